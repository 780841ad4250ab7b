// The animation controls of the editor's tabs: the times typed against the layer's span, the
// boxes that follow the chosen animation, and the switch that plays animations in the editor.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/AnimationTimes.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// FitAnimTime takes the typed time in seconds and answers in whole milliseconds. The typed side is
// cut to its range first and the partner gives way second: 2.5 s in a 3000 ms span leaves 500 ms
// of the partner's 2000. A partner that is on keeps at least its own minimum, so 5 s ends at 2900
// and 100.
TEST(FitAnimTimeTest, TheTypedTimeAndItsPartnerShareTheSpan)
{
    // Typed is in seconds as the user enters it; the other times are milliseconds. PartnerTime is
    // the stored time before the fit, Partner the one expected after it.
    struct TCase {
        double Typed;
        bool PartnerOn;
        int64_t PartnerTime;
        int64_t Own;
        int64_t Partner;
    };
    // A 3 s span; both edits run from 0.1 s to the span.
    for (const TCase c : {TCase{2.5, true, 2000, 2500, 500}, TCase{5, true, 2000, 2900, 100},
                          TCase{0.05, true, 1000, 100, 1000}, TCase{1.2349, true, 1000, 1234, 1000},
                          TCase{5, false, 2000, 3000, 2000}, TCase{1, true, 1500, 1000, 1500}}) {
        // The two ranges are in seconds, while the span and the partner's time are in
        // milliseconds. 1.2349 s gives 1234, so the fraction of a millisecond is dropped, and 0.05
        // s is raised to the range's lower end, 100 ms.
        const TAnimTimeFit fit = FitAnimTime(c.Typed, {0.1, 3}, {0.1, 3}, c.PartnerOn, 3000, c.PartnerTime);
        EXPECT_EQ(fit.Own, c.Own) << c.Typed;
        // A partner that is off is neither shortened nor counted: 5 s then fills the whole 3000 ms
        // and the partner's 2000 stays as it was, though the two together exceed the span.
        EXPECT_EQ(fit.Partner, c.Partner) << c.Typed;
        // The flag must tell exactly whether the partner's time moved. With 1 s typed and 1500 ms
        // on the other side the sum is 2500, which fits, so it has to stay false.
        EXPECT_EQ(fit.PartnerChanged, c.Partner != c.PartnerTime) << c.Typed;
    }
}

// Builds a fresh editor frame for each test. The tests set a control's value and then call the
// frame's handler themselves, so they check what the handlers do and not how events reach them.
class TemplateAnimationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The comma expression makes the registration run when the static is first initialised, so
        // once per process for this fixture however many tests use it.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        // A global application that already exists is used as it is; FApplication then stays null
        // and its reset in TearDown does nothing.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        F = std::make_unique<TFrameTitleTemplate>(nullptr, nullptr);
        F->SetDuration(5000);
        F->LoadVyqTemplateFromString(F->ProjectViewMenu, QString());
    }
    void TearDown() override
    {
        // The frame goes before the application it was built under; the other order would destroy
        // its controls with no application left.
        F.reset();
        FApplication.reset();
    }
    // A text layer shown from 1 s to 4 s, made active.
    TLayerAnimationRec &AddText()
    {
        // The handler leaves the new layer active, which is why the record can be fetched from
        // GetActiveLayer() straight afterwards. The returned reference points at the layer's own
        // record, so it is good only while that layer lives.
        F->ButtonAddTextClick(nullptr);
        TLayerAnimationRec &rec = *LayerAnimationRecOf(F->ProjectViewMenu->GetActiveLayer());
        // The cut from 1000 to 4000 gives a span of 3000 ms, the limit behind the expected times
        // in the tests below.
        rec.LayerCutBegin = 1000;
        rec.LayerCutEnd = 4000;
        // The cut was written straight into the record, so the panel has to be filled from it
        // again before a test uses the edits.
        F->SettingsAnimationToPanel();
        return rec;
    }
    void PressEnter(TsWzDecimalSpinEdit *Edit, const QString &Text)
    {
        // The text must be in place before the key handler runs, because the handler reads the
        // edit when it sees VK_RETURN.
        Edit->SetText(Text);
        F->DecimalSpinEditAnimTimeKeyDown(TEditLayerKind::Text, Edit, VK_RETURN);
    }

    // Declared before the frame so that, with members destroyed in reverse order, the application
    // outlives the frame even without TearDown.
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TFrameTitleTemplate> F;
};

// The animation boxes of every kind list the animations by their names, built in and in English:
// 15 ways in for text (the typewriter is for text only), 14 for pictures and shapes, 11 ways out.
TEST_F(TemplateAnimationsTest, TheAnimationBoxesListTheAnimationsByName)
{
    // The language is global state. It is kept here and put back below, so that later tests in the
    // same process do not see English names.
    const int32_t language = LanguageIndex;
    testsupport::ProgramFolderScope folder;
    LoadLanguageFile(LANG_ENGLISH);
    ASSERT_TRUE(LangIni) << "no English file in " << ProgramFolder.toStdString();
    // This frame has to be built while the English file is loaded, whereas F was built in SetUp
    // before that. Its boxes are read after LangIni is dropped, so they must hold their own copies
    // of the names.
    TFrameTitleTemplate english(nullptr, nullptr);
    LangIni.reset();
    LangFileName.clear();
    LanguageIndex = language;
    struct TCase {
        TEditLayerKind Kind;
        int32_t In;
    };
    // The in boxes differ by one entry between texts and the other kinds, so an index past the
    // typewriter's place need not mean the same animation in both lists.
    for (const TCase c : {TCase{TEditLayerKind::Text, 15}, TCase{TEditLayerKind::Picture, 14},
                          TCase{TEditLayerKind::Shape, 14}}) {
        // Both frames go through the same checks: a language file must not change the number of
        // entries, since the handlers work from the item index.
        for (TFrameTitleTemplate *f : {F.get(), &english}) {
            const TEditorAnimControls &a = c.Kind == TEditLayerKind::Text      ? f->TextAnim
                                           : c.Kind == TEditLayerKind::Picture ? f->ImageAnim
                                                                               : f->ShapeAnim;
            ASSERT_EQ(a.AnimationIn->Items().Count(), c.In);
            ASSERT_EQ(a.AnimationOut->Items().Count(), 11);
            for (TComboBox *box : {a.AnimationIn, a.AnimationOut})
                for (int32_t i = 0; i < box->Items().Count(); ++i) {
                    // Catches entries that were filled with a bare number or left blank: "12"
                    // parses completely and fails, "Fade in" does not parse and passes.
                    const QString name = box->Items().Strings(i).trimmed();
                    bool number = false;
                    name.toInt(&number);
                    EXPECT_TRUE(!name.isEmpty() && !number) << i << ": " << name.toStdString();
                }
        }
        const TEditorAnimControls &a = c.Kind == TEditLayerKind::Text      ? english.TextAnim
                                       : c.Kind == TEditLayerKind::Picture ? english.ImageAnim
                                                                           : english.ShapeAnim;
        // Index 0 stands for no animation in the in box, and real animations start at 1. The other
        // tests pick animations by these positions, so reordering the lists would break them.
        EXPECT_EQ(a.AnimationIn->Items().Strings(0), QStringLiteral("No animation"));
        EXPECT_EQ(a.AnimationIn->Items().Strings(1), QStringLiteral("Fade in"));
        EXPECT_EQ(a.AnimationOut->Items().Strings(1), QStringLiteral("Fade out"));
    }
}

// Follows one typed time from the edit through the fit into the record and back to the partner's
// edit.
TEST_F(TemplateAnimationsTest, ATypedInTimeShortensTheOutTimeToTheSpan)
{
    TLayerAnimationRec &rec = AddText();
    TEditorAnimControls &a = F->TextAnim;
    a.AnimationOut->SetItemIndex(1);
    F->ComboBoxAnimationOutChange(TEditLayerKind::Text);
    EXPECT_EQ(rec.AnimationOut, TLayerAnimation{atDeparture});
    a.AnimationIn->SetItemIndex(1);
    F->ComboBoxAnimationInChange(TEditLayerKind::Text);
    // The out time is set to 2000 ms after both animations are chosen, because choosing one refits
    // the times. It is larger than the 500 ms that will be left, so the fit has something to
    // shorten.
    rec.AnimTimeOut = 2000;
    F->SettingsAnimationToPanel();

    PressEnter(a.AnimTimeIn, QStringLiteral("2.5"));
    EXPECT_EQ(rec.AnimTimeIn, 2500);
    EXPECT_EQ(rec.AnimTimeOut, 500);
    // The shortened partner has to appear in its edit too, in seconds: 500 ms reads 0.5. An edit
    // left at 2.0 would disagree with the record.
    EXPECT_DOUBLE_EQ(a.AnimTimeOut->Value(), 0.5);
    EXPECT_EQ(a.AnimTimeOut->Tag(), 0);

    // 5 s is beyond the span. The in time stops at 2900 and not 3000, because the out animation is
    // on and keeps its least time of 100 ms.
    PressEnter(a.AnimTimeIn, QStringLiteral("5"));
    EXPECT_EQ(rec.AnimTimeIn, 2900);
    EXPECT_EQ(rec.AnimTimeOut, 100);
    // Other keys leave the typed text alone.
    a.AnimTimeIn->SetText(QStringLiteral("1"));
    // The edit now says 1, but without Enter the record must still hold the 2900 ms of the last
    // accepted entry.
    F->DecimalSpinEditAnimTimeKeyDown(TEditLayerKind::Text, a.AnimTimeIn, 'A');
    EXPECT_EQ(rec.AnimTimeIn, 2900);
}

// The buttons go through the same limits as typing. Both starting values lie so near an end of the
// range that one step is cut off there: 2.8 s up gives 3000 ms, 0.3 s down gives 100 ms.
TEST_F(TemplateAnimationsTest, SpinButtonsStepWithinTheEditsRange)
{
    TLayerAnimationRec &rec = AddText();
    TEditorAnimControls &a = F->TextAnim;
    a.AnimationIn->SetItemIndex(3);
    F->ComboBoxAnimationInChange(TEditLayerKind::Text);
    EXPECT_EQ(rec.AnimationIn, TLayerAnimation{atRollInLeft});
    a.AnimTimeIn->SetValue(2.8);
    F->DecimalSpinEditAnimTimeUpClick(TEditLayerKind::Text, a.AnimTimeIn);
    // The full 3000 ms is reachable because no out animation was chosen; with one, 100 ms would
    // stay reserved for it.
    EXPECT_EQ(rec.AnimTimeIn, 3000) << "the span's end bounds the step";
    a.AnimTimeIn->SetValue(0.3);
    F->DecimalSpinEditAnimTimeDownClick(TEditLayerKind::Text, a.AnimTimeIn);
    EXPECT_EQ(rec.AnimTimeIn, 100);
}

// A running line excludes an out animation, so choosing one has to empty the record's out set and
// also reset and lock the out controls.
TEST_F(TemplateAnimationsTest, ARunLineClearsTheOutAnimation)
{
    TLayerAnimationRec &rec = AddText();
    TEditorAnimControls &a = F->TextAnim;
    // An out animation is chosen first so that there is something to clear.
    a.AnimationOut->SetItemIndex(2);
    F->ComboBoxAnimationOutChange(TEditLayerKind::Text);
    EXPECT_EQ(rec.AnimationOut, TLayerAnimation{atRollOutRight});
    a.AnimationIn->SetItemIndex(6);
    F->ComboBoxAnimationInChange(TEditLayerKind::Text);
    EXPECT_EQ(rec.AnimationIn, TLayerAnimation{atRunLineHoriz});
    // The record, the box's index and the enabled states are checked apart: a box reset to 0 with
    // the record still set would go on playing the out animation.
    EXPECT_TRUE(rec.AnimationOut.Empty());
    EXPECT_EQ(a.AnimationOut->ItemIndex(), 0);
    EXPECT_FALSE(a.AnimationOut->Enabled());
    EXPECT_FALSE(a.AnimTimeOut->Enabled());
    // Of the direction boxes only the one that fits the chosen animation shows. The panel must be
    // visible as well, since a visible box in a hidden panel is not seen.
    EXPECT_TRUE(a.PanelRunLineDirection->Visible());
    EXPECT_TRUE(a.RunLineHorizDirection->Visible());
    EXPECT_FALSE(a.TypeDrawDirection->Visible());
}

TEST_F(TemplateAnimationsTest, ChoosingAnInAnimationEnablesItsTimeAndRefitsTheOutTime)
{
    TLayerAnimationRec &rec = AddText();
    TEditorAnimControls &a = F->TextAnim;
    a.AnimationOut->SetItemIndex(1);
    F->ComboBoxAnimationOutChange(TEditLayerKind::Text);
    // With the in box still at no animation its time cannot be edited, even though an out
    // animation is on.
    EXPECT_FALSE(a.AnimTimeIn->Enabled());
    // The times add up to 4500 ms in a 3000 ms span. That can stand while the in animation is off;
    // turning it on makes the two compete.
    rec.AnimTimeIn = 2500;
    rec.AnimTimeOut = 2000;
    // The record was written directly, so the edit is brought to the same 2 s before the handler
    // weighs that time again.
    a.AnimTimeOut->SetValue(2.0);
    a.AnimationIn->SetItemIndex(3);
    F->ComboBoxAnimationInChange(TEditLayerKind::Text);
    EXPECT_TRUE(a.AnimTimeIn->Enabled());
    // The out time is weighed against the span again: it keeps 2 s and the in time gives way.
    EXPECT_EQ(rec.AnimTimeOut, 2000);
    // Here the out time is the one being fitted and the in time its partner: 3000 - 2000 = 1000,
    // down from 2500.
    EXPECT_EQ(rec.AnimTimeIn, 1000);
}

// One frame passes through all the cases in turn, so each choice has to set the boxes right
// whatever the previous one left visible.
TEST_F(TemplateAnimationsTest, OutBoxesFollowTheOutAnimation)
{
    AddText();
    TEditorAnimControls &a = F->TextAnim;
    struct TCase {
        int32_t Out;
        bool Erase;
        bool Corner;
        bool Motion;
    };
    // Index 1 has a motion type but no erase direction, 7 and 9 use the erase direction box, and
    // 10 swaps it for the corner box in the same panel.
    for (const TCase c :
         {TCase{0, false, false, false}, TCase{1, false, false, true}, TCase{7, true, false, true},
          TCase{9, true, false, true}, TCase{10, true, true, true}}) {
        a.AnimationOut->SetItemIndex(c.Out);
        F->ComboBoxAnimationOutChange(TEditLayerKind::Text);
        EXPECT_EQ(a.PanelTypeEraseDirection->Visible(), c.Erase) << c.Out;
        // The two direction boxes matter only while their panel shows, so their own visibility is
        // left open when it is hidden.
        if (c.Erase) {
            EXPECT_EQ(a.MoveToCornerDirection->Visible(), c.Corner) << c.Out;
            EXPECT_EQ(a.TypeEraseDirection->Visible(), !c.Corner) << c.Out;
        }
        EXPECT_EQ(a.PanelTypeOutDirection->Visible(), c.Motion) << c.Out;
        // The time edit follows the index alone: 0 disables it, any real animation enables it.
        EXPECT_EQ(a.AnimTimeOut->Enabled(), c.Out > 0) << c.Out;
    }
}

TEST_F(TemplateAnimationsTest, BoxesStoreTheirChoiceInTheActiveLayersRecord)
{
    TLayerAnimationRec &rec = AddText();
    // The item's position decides the stored value, so the order of the box's items has to match
    // the enum: index 3 must become scdRightBottom.
    F->TextAnim.StartCornerDirection->SetItemIndex(3);
    F->AnimationDirectionChange(TEditLayerKind::Text, F->TextAnim.StartCornerDirection);
    EXPECT_EQ(rec.CornerDirectionIn, scdRightBottom);
    F->TextAnim.TypeEraseDirection->SetItemIndex(4);
    F->AnimationDirectionChange(TEditLayerKind::Text, F->TextAnim.TypeEraseDirection);
    EXPECT_EQ(rec.TypeDirectionOut, tdFromCenter);
    // A picture tab's box stores nothing into a text layer; its motion type box does.
    const TRunLineVertDirection vert = rec.RunLineVertDirection;
    // Picks the entry that differs from the stored direction. Choosing the same one would let the
    // test pass even if the handler did write to the text layer.
    F->ImageAnim.RunLineVertDirection->SetItemIndex(vert == vTopToBottom ? 1 : 0);
    F->AnimationDirectionChange(TEditLayerKind::Picture, F->ImageAnim.RunLineVertDirection);
    EXPECT_EQ(rec.RunLineVertDirection, vert);
    F->ImageAnim.TypeInDirection->SetItemIndex(2);
    // This handler is given the box but no layer kind, so nothing ties it to the picture tab, and
    // index 2 reaches the active text layer as tadBounceOut.
    F->TextTypeInDirectionChange(F->ImageAnim.TypeInDirection);
    EXPECT_EQ(rec.TypeAnimationIn, tadBounceOut);
}

TEST_F(TemplateAnimationsTest, APictureTimeWhoseTextWasErasedIgnoresEnter)
{
    auto *view = F->ProjectViewMenu->View();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    // The picture is created straight in the page's layer list, without a file, so the selection
    // and the change handler below are needed to make it the layer the frame edits.
    auto *picture = VyqCreate<TVyqLayerPicture>(page->Layers());
    picture->DefaultLocation(0.3f, 0.3f);
    view->SelectLayer(picture, false);
    F->ProjectViewMenuChangeActiveLayer();
    // Fetched only after the frame has taken up the new active layer; the reference needs a record
    // to exist by then.
    TLayerAnimationRec &rec = *LayerAnimationRecOf(picture);
    TEditorAnimControls &a = F->ImageAnim;
    EXPECT_EQ(a.AnimationIn->Items().Count(), 14) << "the typewriter is for texts only";
    a.AnimationIn->SetItemIndex(1);
    F->ComboBoxAnimationInChange(TEditLayerKind::Picture);
    // Read after the animation is chosen, since that step may itself refit the time.
    const int64_t before = rec.AnimTimeIn;
    // Empty text is no number. Enter must then keep the stored time and not take it for 0, which
    // would be raised to the least allowed time.
    a.AnimTimeIn->SetText(QString());
    F->DecimalSpinEditAnimTimeKeyDown(TEditLayerKind::Picture, a.AnimTimeIn, VK_RETURN);
    EXPECT_EQ(rec.AnimTimeIn, before);
}

TEST_F(TemplateAnimationsTest, SwitchingAnimationsOffWhilePlayingShowsTheLayersAtRestAndPlaysOn)
{
    TLayerAnimationRec &rec = AddText();
    // The fade starts with the layer's cut at 1000 ms and lasts 2000, so at 2000 ms it is (2000 -
    // 1000) / 2000 = half done.
    rec.AnimationIn = {atArrival};
    rec.AnimTimeIn = 2000;
    auto *layer = F->ProjectViewMenu->GetActiveLayer();
    F->ProjectViewMenu->View()->UnSelectLayer(true);
    F->UpdateVisibleLayersAt(2000);
    // Makes sure the fade really changed the layer; without this the comparison at rest below
    // would prove nothing.
    EXPECT_NE(layer->Transparent(), rec.Transparent) << "half way through its fade";
    F->ButtonPlayClick(nullptr);
    ASSERT_TRUE(F->Playing());
    // No handler is called here: the check box itself has to bring about the change while the
    // preview is running.
    F->CheckBoxLayersAnimation->SetChecked(false);
    EXPECT_EQ(layer->LayerAnimation(), laNone);
    // The layer must go back to the transparency in its record, not keep the half-faded value it
    // had when the animations were switched off.
    EXPECT_FLOAT_EQ(layer->Transparent(), rec.Transparent);
    EXPECT_TRUE(F->Playing()) << "the preview plays on";
    // Play is pressed again to end the preview before TearDown destroys the frame.
    F->ButtonPlayClick(nullptr);
}

} // namespace
