// The animation sub-pages: browsers filled from the icon folders, chosen animations and typed
// durations stored in the layer's record as single undo steps.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/titles/LayerPropertyRules.h"
#include "tests/common/ProgramFolderScope.h"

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

TEST_F(LayerAnimationsTest, BrowsersNameEachAnimationUnderItsIconAndFillTheRest)
{
    TMainForm &f = Start();
    TImageEnMView *b = Browser(f, "BrowserTextAnimationIn");
    TempDir dir;
    QImage icon(71, 59, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    for (int32_t i = 0; i <= 12; ++i)
        ASSERT_TRUE(icon.save(dir.file(QStringLiteral("%1.png").arg(i))));
    f.LayerOptions().LoadAnimationBrowser(b, dir.path() + QLatin1Char('/'), 14);
    ASSERT_EQ(b->ImageCount(), 15);
    for (int32_t i = 0; i <= 14; ++i)
        EXPECT_EQ(b->ImageBottomText(i), AnimationItemName(i, true)) << i;
    EXPECT_EQ(b->ImageBottomText(0), QString::fromUtf16(u"Без анимации"));
    EXPECT_EQ(b->ImageBottomText(14), QString::fromUtf16(u"Печатная машинка"));
    EXPECT_EQ(b->SelectedImage(), 0);
    EXPECT_EQ(b->GetImage(12).pixelColor(30, 30), QColor(Qt::red));
    // Two caption lines under each icon, so that names of a few words show whole.
    EXPECT_GE(b->TextHeight(), 32);

    // A missing folder still gives every item, drawn in place of the icons; the out-browser names
    // the disappearances.
    TImageEnMView *out = Browser(f, "BrowserTextAnimationOut");
    f.LayerOptions().LoadAnimationBrowser(out, dir.file(QStringLiteral("none/")), 10);
    EXPECT_EQ(out->ImageCount(), 11);
    EXPECT_FALSE(out->GetImage(3).isNull());
    EXPECT_EQ(out->ImageBottomText(10), QString::fromUtf16(u"Вылет в угол"));

    // An icon past the named animations keeps its number.
    ASSERT_TRUE(icon.save(dir.file(QStringLiteral("20.png"))));
    f.LayerOptions().LoadAnimationBrowser(b, dir.path() + QLatin1Char('/'), 12);
    EXPECT_EQ(b->ImageBottomText(b->ImageCount() - 1), QStringLiteral("20"));
}

// With the shipped English file loaded the browsers name the animations in English, as the list
// of the window shown after a text is added does.
TEST_F(LayerAnimationsTest, TheBrowsersNamesComeFromTheLanguageFile)
{
    TMainForm &f = Start();
    testsupport::ProgramFolderScope programFolder;
    // The built-in texts come back at the end, as the other tests of the process expect them.
    struct TEnglish {
        int32_t Old = LanguageIndex;
        TEnglish() { LoadLanguageFile(LANG_ENGLISH); }
        ~TEnglish()
        {
            LangIni.reset();
            LangFileName.clear();
            LanguageIndex = Old;
        }
    } english;
    ASSERT_TRUE(LangIni);
    // The names do not depend on the icons: a missing folder gives every item.
    TempDir dir;
    const struct {
        const char *Browser;
        int32_t Item;
        const char *Name;
    } cases[] = {{"BrowserTextAnimationIn", 0, "No animation"},
                 {"BrowserTextAnimationIn", 2, "Fly in from the right"},
                 {"BrowserTextAnimationIn", 14, "Typewriter"},
                 {"BrowserClipartAnimationIn", 13, "Fly in from a corner"},
                 {"BrowserTextAnimationOut", 6, "Shrink to a point"},
                 {"BrowserClipartAnimationOut", 10, "Fly out to a corner"}};
    for (const auto &c : cases) {
        TImageEnMView *b = Browser(f, c.Browser);
        f.LayerOptions().LoadAnimationBrowser(b, dir.file(QStringLiteral("none/")), c.Item);
        ASSERT_EQ(b->ImageCount(), c.Item + 1) << c.Browser;
        EXPECT_EQ(b->ImageBottomText(c.Item), QString::fromLatin1(c.Name)) << c.Browser << " " << c.Item;
    }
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

// A typed duration joins the step of its edit's visit only while that step is the newest: after
// another step it is a step of its own, and one Undo takes back only it.
TEST_F(LayerAnimationsTest, ATypedDurationAfterAnotherStepIsAStepOfItsOwn)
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
    const struct {
        const char *Edit;
        bool In;
        double First, Second;
    } cases[] = {{"DecimalSpinEditTextAnimTimeOut", false, 0.3, 0.2},
                 {"DecimalSpinEditTextAnimTimeIn", true, 0.4, 0.3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Edit);
        Rec(f).AnimTimeIn = 500;
        Rec(f).AnimTimeOut = 500;
        f.ClearHistory();
        const auto time = [&] { return c.In ? Rec(f).AnimTimeIn : Rec(f).AnimTimeOut; };
        TsWzDecimalSpinEdit *edit = Edit(f, c.Edit);
        const auto typed = [&](double Value) {
            edit->SetValue(Value);
            uint16_t enter = 13;
            edit->OnKeyDown(edit, enter, TShiftState{});
        };
        p.AnimTimeEnter(edit);
        typed(c.First);
        ASSERT_EQ(time(), int64_t(c.First * 1000 + 0.5));
        // Another step while the edit keeps the focus.
        {
            TEditTransaction other(f.History(), hssrtOnlyLayers);
            other.Commit();
        }
        typed(c.Second);
        p.AnimTimeExit(edit);
        EXPECT_EQ(time(), int64_t(c.Second * 1000 + 0.5));
        EXPECT_EQ(f.History()->Count(), 3);
        f.SpeedButtonUndoClick();
        EXPECT_EQ(time(), int64_t(c.First * 1000 + 0.5));
        Open(f, TrackOf(f, 0)->GetVyqLayerFromIndex(0));
    }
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
