// The animation sub-pages: browsers filled from the icon folders, chosen animations and typed
// durations stored in the layer's record as single undo steps.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/SkinControls.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/HistoryManager.h"

#include <QDir>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::TempDir;

namespace
{
class LayerAnimationsTest : public LayerPagesTest
{
protected:
    static TVyqRec &Rec(TMainForm &F) { return *TrackOf(F, 0)->FirtsVyqRec(); }
    static TImageEnMView *Browser(TMainForm &F, const char *Name)
    {
        return FindNamed<TImageEnMView>(F, Name);
    }
    static TsWzDecimalSpinEdit *Edit(TMainForm &F, const char *Name)
    {
        return FindNamed<TsWzDecimalSpinEdit>(F, Name);
    }
};
} // namespace

TEST_F(LayerAnimationsTest, BrowsersListNumberedIconsAndFillTheRest)
{
    TMainForm &f = Start();
    TImageEnMView *b = Browser(f, "BrowserTextAnimationIn");
    TempDir dir;
    QImage icon(71, 59, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    for (int32_t i = 0; i <= 12; ++i)
        ASSERT_TRUE(icon.save(dir.file(QStringLiteral("%1.png").arg(i))));
    f.LayerOptions().LoadAnimationBrowser(b, dir.path() + QLatin1Char('/'), 12);
    ASSERT_EQ(b->ImageCount(), 13);
    for (int32_t i = 0; i <= 12; ++i)
        EXPECT_EQ(b->ImageBottomText(i), QString::number(i));
    EXPECT_EQ(b->SelectedImage(), 0);
    EXPECT_EQ(b->GetImage(12).pixelColor(30, 30), QColor(Qt::red));

    // A missing folder still gives every item, drawn in place of the icons.
    f.LayerOptions().LoadAnimationBrowser(b, dir.file(QStringLiteral("none/")), 9);
    EXPECT_EQ(b->ImageCount(), 10);
    EXPECT_FALSE(b->GetImage(3).isNull());
}

TEST_F(LayerAnimationsTest, ARunningLineResetsTheOutAnimationInTheTextStepAndInAStepOfItsOwnForPictures)
{
    struct Case {
        bool Text;
        const char *In;
        const char *Out;
        int32_t Steps;
    };
    const Case cases[] = {{true, "BrowserTextAnimationIn", "BrowserTextAnimationOut", 1},
                          {false, "BrowserClipartAnimationIn", "BrowserClipartAnimationOut", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.In);
        TMainForm &f = Start();
        TVyqLayer *layer = c.Text ? static_cast<TVyqLayer *>(AddText(f)) : AddPicture(f);
        Open(f, layer);
        auto choose = [&](const char *Name, int32_t Idx) {
            Browser(f, Name)->SetSelectedImage(Idx);
            if (Browser(f, Name) == Browser(f, c.Out))
                c.Text ? f.LayerOptions().BrowserTextAnimationOutImageSelect(Browser(f, Name), Idx)
                       : f.LayerOptions().BrowserClipartAnimationOutImageSelect(Browser(f, Name), Idx);
            else
                c.Text ? f.LayerOptions().BrowserTextAnimationInImageSelect(Browser(f, Name), Idx)
                       : f.LayerOptions().BrowserClipartAnimationInImageSelect(Browser(f, Name), Idx);
        };
        choose(c.Out, 2);
        ASSERT_EQ(Rec(f).AnimationOut, TLayerAnimation{atRollOutRight});
        f.ClearHistory();
        choose(c.In, 7);
        EXPECT_EQ(Rec(f).AnimationIn, TLayerAnimation{atRunLineVert});
        EXPECT_TRUE(Rec(f).AnimationOut.Empty());
        EXPECT_EQ(Browser(f, c.Out)->SelectedImage(), 0);
        EXPECT_EQ(f.History()->Count(), c.Steps);
        for (int32_t i = 0; i < c.Steps; ++i)
            f.SpeedButtonUndoClick();
        EXPECT_EQ(Rec(f).AnimationOut, TLayerAnimation{atRollOutRight});
        EXPECT_TRUE(Rec(f).AnimationIn.Empty());
        // The same choice again changes nothing and records nothing.
        f.ClearHistory();
        choose(c.Out, 2);
        EXPECT_EQ(f.History()->Count(), 0);
        Form.reset();
    }
}

TEST_F(LayerAnimationsTest, TypedDurationsShortenTheOtherSideAsOneStep)
{
    TMainForm &f = Start();
    auto *layer = VyqCreate<TVyqLayerText>(testsupport::PreviewPage(f)->Layers());
    f.AddVyqObjectToTimeLine(layer, 1500);
    Open(f, layer);
    TLayerOptionsPanel &p = f.LayerOptions();
    Browser(f, "BrowserTextAnimationIn")->SetSelectedImage(1);
    p.BrowserTextAnimationInImageSelect(Browser(f, "BrowserTextAnimationIn"), 1);
    Browser(f, "BrowserTextAnimationOut")->SetSelectedImage(1);
    p.BrowserTextAnimationOutImageSelect(Browser(f, "BrowserTextAnimationOut"), 1);
    Rec(f).AnimTimeIn = 1000;
    Rec(f).AnimTimeOut = 400;
    f.ClearHistory();

    TsWzDecimalSpinEdit *out = Edit(f, "DecimalSpinEditTextAnimTimeOut");
    TsWzDecimalSpinEdit *in = Edit(f, "DecimalSpinEditTextAnimTimeIn");
    p.AnimTimeEnter(out);
    out->SetValue(1.0);
    uint16_t enter = 13;
    out->OnKeyDown(out, enter, TShiftState{});
    EXPECT_EQ(Rec(f).AnimTimeOut, 1000);
    EXPECT_EQ(Rec(f).AnimTimeIn, 500);
    EXPECT_DOUBLE_EQ(in->Value(), 0.5);
    // Further changes before leaving the edit join the step.
    out->SetValue(0.9);
    p.AnimTimeExit(out);
    EXPECT_EQ(Rec(f).AnimTimeOut, 900);
    EXPECT_EQ(f.History()->Count(), 1);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(Rec(f).AnimTimeOut, 400);
    EXPECT_EQ(Rec(f).AnimTimeIn, 1000);

    // Below the minimum: stored as 100 ms and shown as 0.10 (the undone layer chosen again).
    Open(f, TrackOf(f, 0)->GetVyqLayerFromIndex(0));
    p.AnimTimeEnter(in);
    in->SetValue(0.05);
    p.AnimTimeExit(in);
    EXPECT_EQ(Rec(f).AnimTimeIn, 100);
    EXPECT_EQ(in->Text().left(4), QStringLiteral("0.10"));
}

TEST_F(LayerAnimationsTest, APictureDirectionIsOneStepAndTheSameChoiceNone)
{
    TMainForm &f = Start();
    Open(f, AddPicture(f));
    auto *combo = FindNamed<TsComboBox>(f, "ClipartTypeDrawDirection");
    f.ClearHistory();
    combo->SetItemIndex(2);
    f.LayerOptions().ClipartDirectionChange(combo);
    EXPECT_EQ(Rec(f).TypeDirectionIn, tdTopToBottom);
    EXPECT_EQ(f.History()->Count(), 1);
    f.LayerOptions().ClipartDirectionChange(combo);
    EXPECT_EQ(f.History()->Count(), 1);
}
