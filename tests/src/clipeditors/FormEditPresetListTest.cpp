// The effect preset editor on a real stack: the list's buttons and state icons, the strength bar and
// a page slider's drag, each as the undo steps it leaves.
#include "platform/gr32/Levels.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/clipeditors/curves/FormCurves.h"
#include "src/clipeditors/curves/FormLevels.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoOverlayEffect.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/src/clipeditors/EditPresetTestHost.h"

#include <QElapsedTimer>
#include <QSlider>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using testsupport::EditPresetTestHost;

namespace
{

// Runs the form against a host that keeps the effect stack and counts what reaches it. Writes
// counts saves, Undo holds one stored text per step, and Joined counts saves merged into the
// newest step. A test fills the stack first and then calls Open, because the list is built from
// the stack there.
class EditPresetList : public ::testing::Test
{
protected:
    // The main window's opening steps.
    void Open()
    {
        // The order matters: the list has to be filled before a line can be selected, and the page
        // and its values follow from that line. On an empty stack the index stays -1 and passes
        // through the same calls. Calling Open again replaces the form but keeps the host with its
        // stack and steps.
        Form = std::make_unique<TFormEditPreset>(nullptr, &Host);
        Form->SetBounds(0, 0, 316, 581);
        Form->Show();
        Form->UpdatePreset();
        if (List().Items().Count() > 0)
            List().SetItemIndex(0);
        Form->SetOldSelectedIDX(List().ItemIndex());
        Form->ShowEffPage();
        Form->EffectParamsToForm(Host.Stack.GetImageEffect(List().ItemIndex()));
        Form->UpdateBtns();
    }
    TListBox &List() { return *Form->ListBoxApplyedEffects; }
    void Select(int32_t Line)
    {
        // The index is set first and the click handler then called by hand, since the handler is
        // what brings the page and the strength bar to the new line.
        List().SetItemIndex(Line);
        Form->ListBoxApplyedEffectsClick();
    }
    static void Pause(int32_t Ms)
    {
        // Waits inside WaitUntil so that the main loop keeps turning; a plain sleep would hold
        // back the very timers whose late writes the tests look for.
        QElapsedTimer t;
        t.start();
        testsupport::WaitUntil([&] { return t.elapsed() >= Ms; });
    }

    // Declared before Form, so it is destroyed after it: the form holds a pointer to the host.
    EditPresetTestHost Host;
    std::unique_ptr<TFormEditPreset> Form;
};

TEST_F(EditPresetList, AnEmptyStackOffersOnlyAdding)
{
    Open();
    EXPECT_EQ(List().Items().Count(), 0);
    EXPECT_TRUE(Form->BtnAddEffect->Enabled());
    for (TButton *b : {Form->BtnDeleteEffectApply, Form->BtnPresetItemUp, Form->BtnPresetItemDown,
                       Form->BtnClearEffectsApply})
        EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(Form->PanelCurrentAlpha->Visible());
    // Page 0 is the one shown when no effect is selected; clearing the stack comes back to it.
    EXPECT_EQ(Form->PageControlEffectsParams->ActivePage(), Form->Pages[0]);
    EXPECT_TRUE(Host.Undo.empty());
}

TEST_F(EditPresetList, OnlyTheIconColumnTogglesAnEffect)
{
    Host.Add(eftGrayScaleEffect);
    Host.Add(eftSepiaEffect);
    Open();
    const TRect line = List().ItemRect(1);
    // The icon column runs from X 4 to X 20, both included, and the cases stand on either side of
    // each border. The two hits turn the effect off and then on again, so the state is compared
    // with the one just before the click and not with a fixed value.
    const struct {
        int32_t X;
        bool Toggles;
    } cases[] = {{3, false}, {4, true}, {20, true}, {21, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.X);
        const bool before = Host.Stack.GetEffState(1);
        const size_t steps = Host.Undo.size();
        List().SetItemIndex(1);
        Form->ListBoxApplyedEffectsMouseUp(c.X, line.Top + 5);
        EXPECT_EQ(Host.Stack.GetEffState(1), c.Toggles ? !before : before);
        EXPECT_EQ(Host.Undo.size(), steps + (c.Toggles ? 1 : 0));
        // The first effect must stay on throughout: a click on the second line may not reach its
        // neighbour.
        EXPECT_TRUE(Host.Stack.GetEffState(0));
    }
}

TEST_F(EditPresetList, AddingAFourthAsksAndASecondOverlayIsRefused)
{
    Open();
    int32_t asked = 0;
    bool answer = false;
    QString chosen = QStringLiteral("eftGrayScaleEffect");
    QStringList infos;
    // These three hooks stand in for the question, the type list and the message box, so no modal
    // dialog stops the test. They capture by reference, which lets the steps below change the
    // answer and the chosen type between clicks.
    Form->AskAddEffect = [&] {
        ++asked;
        return answer;
    };
    Form->ChooseEffectType = [&] { return chosen; };
    Form->ShowInfo = [&](const QString &Text) { infos << Text; };

    for (const char *type : {"eftGrayScaleEffect", "eftVideoOverlayEffect", "eftSepiaEffect"}) {
        chosen = QString::fromLatin1(type);
        Form->BtnAddEffect->Click();
    }
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(Host.Stack.ImageEffectsCount(), 3);
    EXPECT_EQ(Host.Undo.size(), 3u);
    // The new effect is selected and shown.
    EXPECT_EQ(List().ItemIndex(), 2);
    EXPECT_EQ(Form->OldSelectedIDX, 2);
    EXPECT_EQ(Form->PageControlEffectsParams->ActivePage(), Form->Pages[5]);

    // Three effects are in the stack now, so this click asks first. A no adds nothing, and neither
    // does a yes when no type is chosen afterwards; both leave the undo list at three.
    Form->BtnAddEffect->Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Host.Stack.ImageEffectsCount(), 3);
    answer = true;
    chosen.clear(); // the list dialog cancelled
    Form->BtnAddEffect->Click();
    EXPECT_EQ(Host.Stack.ImageEffectsCount(), 3);
    EXPECT_EQ(Host.Undo.size(), 3u);

    chosen = QStringLiteral("eftVideoOverlayEffect");
    Form->BtnAddEffect->Click();
    EXPECT_EQ(Host.Stack.ImageEffectsCount(), 3);
    EXPECT_EQ(infos, QStringList{MSG__VIDEO_EFFECT_EXIST});
    EXPECT_EQ(List().ItemIndex(), 1);
    EXPECT_EQ(Form->OldSelectedIDX, 2);
    EXPECT_EQ(Host.Undo.size(), 3u);

    // No clip on the storyboard: nothing is added and no step is left.
    Host.Clips = 0;
    chosen = QStringLiteral("eftNegativeEffect");
    Form->BtnAddEffect->Click();
    EXPECT_EQ(Host.Stack.ImageEffectsCount(), 3);
    EXPECT_EQ(Host.Undo.size(), 3u);
}

TEST_F(EditPresetList, DeletingSelectsTheLineBefore)
{
    // After a deletion the line before is selected, so 2 gives 1 and 1 gives 0. Deleting the first
    // line has none before it and stays at 0, now the former second effect. Deleting the only
    // effect gives -1.
    const struct {
        int32_t Count, Deleted, Selected;
    } cases[] = {{3, 0, 0}, {3, 2, 1}, {3, 1, 0}, {1, 0, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " delete " << c.Deleted);
        Host.Stack.ClearImageEffects();
        const TEffTypes kinds[] = {eftGrayScaleEffect, eftSepiaEffect, eftNegativeEffect};
        for (int32_t i = 0; i < c.Count; ++i)
            Host.Add(kinds[i]);
        // The host is shared by the cases, so the step left by the previous deletion is removed
        // before this one is counted.
        Host.Undo.clear();
        Open();
        Select(c.Deleted);
        // The line selected afterwards shows the effect that stood at the same place or before.
        const QString expected =
            c.Selected >= 0 ? Host.Stack.GetEffName(c.Deleted == 0 ? 1 : c.Selected) : QString();
        Form->BtnDeleteEffectApply->Click();
        EXPECT_EQ(Host.Stack.ImageEffectsCount(), c.Count - 1);
        EXPECT_EQ(List().ItemIndex(), c.Selected);
        if (c.Selected >= 0) {
            EXPECT_EQ(Form->OldSelectedIDX, c.Selected);
        }
        // The index is tested before the list is read, because after the last effect is gone it is
        // -1 and names no line.
        EXPECT_EQ(c.Selected >= 0 ? List().Items()[c.Selected] : QString(), expected);
        EXPECT_EQ(Form->BtnDeleteEffectApply->Enabled(), c.Selected >= 0);
        EXPECT_EQ(Host.Undo.size(), 1u);
    }
}

TEST_F(EditPresetList, MovingCarriesTheSelectionAndClearingEmptiesTheStack)
{
    Host.Add(eftGrayScaleEffect);
    Host.Add(eftSepiaEffect);
    Host.Add(eftNegativeEffect);
    Open();
    Select(2);
    // The negative effect climbs from 2 to 1 to 0 and then goes back to 1. The selection follows
    // it, so the next click moves the same effect, and the three clicks make three steps.
    Form->BtnPresetItemUp->Click();
    EXPECT_EQ(Host.Stack.GetImageEffect(1)->EFType(), eftNegativeEffect);
    EXPECT_EQ(List().ItemIndex(), 1);
    EXPECT_EQ(Form->OldSelectedIDX, 1);
    Form->BtnPresetItemUp->Click();
    EXPECT_EQ(List().ItemIndex(), 0);
    EXPECT_FALSE(Form->BtnPresetItemUp->Enabled());
    EXPECT_TRUE(Form->BtnPresetItemDown->Enabled());
    Form->BtnPresetItemDown->Click();
    EXPECT_EQ(Host.Stack.GetImageEffect(1)->EFType(), eftNegativeEffect);
    EXPECT_EQ(Host.Undo.size(), 3u);

    Form->BtnClearEffectsApply->Click();
    EXPECT_EQ(Host.Stack.ImageEffectsCount(), 0);
    EXPECT_EQ(List().Items().Count(), 0);
    EXPECT_FALSE(Form->PanelCurrentAlpha->Visible());
    EXPECT_EQ(Form->PageControlEffectsParams->ActivePage(), Form->Pages[0]);
    EXPECT_EQ(Host.Undo.size(), 4u);
}

TEST_F(EditPresetList, AStrengthDragIsOneStepOnTheSelectedEffectOnly)
{
    Host.Add(eftGrayScaleEffect);
    Host.Add(eftSepiaEffect);
    Open();
    // Another line chosen by keys: the strength goes to it alone.
    Select(1);
    auto *slider = static_cast<QSlider *>(Form->TrackBarCurrentAlpha->Widget());
    // Holding the slider down is what makes the following positions one drag. The first value
    // opens the step and the next two join it, hence at least two joins and a single entry in the
    // undo list.
    slider->setSliderDown(true);
    for (int32_t p : {250, 200, 120})
        Form->TrackBarCurrentAlpha->SetPosition(p);
    slider->setSliderDown(false);
    EXPECT_EQ(Host.Stack.GetImageEffect(1)->FMasterAlpha, 120);
    EXPECT_EQ(Host.Stack.GetImageEffect(0)->FMasterAlpha, 255);
    EXPECT_EQ(Host.Undo.size(), 1u);
    EXPECT_GE(Host.Joined, 2);
    // A key step is a step of its own.
    Form->TrackBarCurrentAlpha->SetPosition(100);
    EXPECT_EQ(Host.Undo.size(), 2u);
}

TEST_F(EditPresetList, ADebouncedDragWritesAtRestAndAtItsEndAsOneStep)
{
    Host.Add(eftBCSHEffect);
    Open();
    auto *slider = static_cast<QSlider *>(Form->TrackBarBrightness->Widget());
    slider->setSliderDown(true);
    Form->TrackBarBrightness->SetPosition(10);
    Form->TrackBarBrightness->SetPosition(20);
    // Neither 10 nor 20 is written at once; both changes only leave the timer running, and its one
    // tick writes the value reached by then.
    EXPECT_EQ(Host.Writes, 0);
    // At rest the debounce timer writes once.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Host.Writes > 0; }));
    EXPECT_EQ(Host.Writes, 1);
    Form->TrackBarBrightness->SetPosition(30);
    Form->TrackBarBrightness->SetPosition(40);
    // Letting go writes the pending 40 at once and stops the timer, so the later pause brings no
    // third write. Both writes belong to the same drag and share one undo step.
    slider->setSliderDown(false);
    EXPECT_EQ(Host.Writes, 2);
    EXPECT_FALSE(Form->TimerApplyEff->Enabled());
    EXPECT_EQ(static_cast<TBCSHEffect *>(Host.Stack.GetImageEffect(0))->Values().Brightness, 40);
    EXPECT_EQ(Host.Undo.size(), 1u);
    Pause(250);
    EXPECT_EQ(Host.Writes, 2);
}

// The line count's values of one focus visit are one step while it is the newest: after another
// step, or without the edit's enter (its arrows, the wheel), a change is a step of its own.
TEST_F(EditPresetList, ALineCountChangeAfterAnotherStepIsAStepOfItsOwn)
{
    Host.Add(eftHorizLineEffect);
    Open();
    TsWzSpinEdit &count = *Form->WzSpinEditHLineCount;
    // The effect is fetched from the stack at each call, so the count read is the one of the
    // object in the stack at that moment.
    const auto lines = [&] {
        return static_cast<THorizLineEffect *>(Host.Stack.GetImageEffect(0))->FCountLines;
    };
    // The enter and exit handlers are called by hand to mark the focus visit. Values 2 and 3 fall
    // inside it and share the first step.
    count.OnEnter(&count);
    count.SetValue(2);
    count.SetValue(3);
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(Host.Undo.size(), 1u);
    // Another step of the window while the edit keeps the focus.
    Host.Undo.push_back(Host.Stored);
    // The newest step is now a foreign one, so 4 may not join it and opens the third step; joining
    // would lose the state between the two.
    count.SetValue(4);
    count.OnExit(&count);
    EXPECT_EQ(lines(), 4);
    EXPECT_EQ(Host.Undo.size(), 3u);
    // No visit is open after the exit, so 1 and 2 make a step each, and three becomes five.
    count.SetValue(1);
    count.SetValue(2);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(Host.Undo.size(), 5u);
}

TEST_F(EditPresetList, LoadingAnEffectWritesNothing)
{
    auto *bcs = static_cast<TBCSHEffect *>(Host.Add(eftBCSHEffect));
    // The values differ from zero so that filling the page really moves the sliders; their change
    // events must not be taken for edits by the user.
    bcs->SetValues({35, -20, 10, 0});
    bcs->FMasterAlpha = 90;
    Host.Stored = Host.Stack.SaveToString();
    Open();
    EXPECT_EQ(Form->TrackBarBrightness->Position(), 35);
    EXPECT_EQ(Form->TrackBarContrast->Position(), -20);
    EXPECT_EQ(Form->TrackBarCurrentAlpha->Position(), 90);
    // A write started by the filling would come only when the debounce timer ticks, so the
    // counters are read after it has had time to.
    Pause(250);
    EXPECT_EQ(Host.Writes, 0);
    EXPECT_TRUE(Host.Undo.empty());
}

TEST_F(EditPresetList, TheLevelsPageDocksAFrameWithTheEffectsLevels)
{
    auto *levels = static_cast<TLevelsEffect *>(Host.Add(eftLevelsEffect));
    levels->FActiveLevels->InputMinValues[0] = 12;
    Host.Add(eftGrayScaleEffect);
    Host.Stored = Host.Stack.SaveToString();
    Open();
    // The frame is looked up among the page's children each time, because it exists only while the
    // levels page is shown; a pointer kept from before the page change would dangle.
    const auto frame = [this]() -> TFormLevels * {
        TTabSheet *page = Form->Pages[11];
        for (int32_t i = 0; i < page->ControlCount(); ++i)
            if (auto *f = dynamic_cast<TFormLevels *>(page->Controls(i)))
                return f;
        return nullptr;
    };
    ASSERT_NE(frame(), nullptr);
    ASSERT_NE(frame()->LevelsTool, nullptr);
    EXPECT_EQ(frame()->LevelsTool->f_Levels.low_input[0], 12);
    // Another page frees it.
    Select(1);
    EXPECT_EQ(frame(), nullptr);
    // Called while no levels frame is docked, so it has to cope with the frame being gone.
    LocalizeEditPresetForms(Form.get());
    EXPECT_TRUE(Host.Undo.empty());
}

TEST_F(EditPresetList, TheCurvesButtonIsOneStepAndOnlyForASelectedCurvesEffect)
{
    Host.Add(eftGrayScaleEffect);
    Host.Add(eftCurvesEffect);
    Open();
    int32_t opened = 0;
    uint8_t value = 0;
    bool applied = true;
    Form->OpenCurvesWindow = [&] {
        ++opened;
        auto *e = static_cast<TCurvesEffect *>(Host.Stack.GetImageEffect(1));
        for (uint8_t v : {uint8_t(value + 1), value})
            if (value != 0) {
                e->FCurves.curve[0][100] = v;
                Host.SaveManagerEffect();
            }
        return applied;
    };
    Form->ButtonCurvesClick(); // the grey line is selected
    EXPECT_EQ(opened, 0);
    Select(1);
    Form->ButtonCurvesClick(); // closed without a change
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Host.Undo.empty());
    value = 40;
    Form->ButtonCurvesClick();
    EXPECT_EQ(Host.Undo.size(), 1u);
    // The saves of 41 and 40 end up in one step although neither was counted as joined: the whole
    // visit to the window is one edit, not a series of merged ones.
    EXPECT_EQ(Host.Joined, 0);
    // Cancelled after its opening wrote (the reset of curves never edited): no step stays.
    value = 60;
    applied = false;
    Form->ButtonCurvesClick();
    EXPECT_EQ(Host.Undo.size(), 1u);
    // Only the step is dropped on cancel. What the window wrote stays in the effect, so the form
    // itself does not roll the curve back.
    EXPECT_EQ(static_cast<TCurvesEffect *>(Host.Stack.GetImageEffect(1))->FCurves.curve[0][100], 60);
}

TEST_F(EditPresetList, TheShippedSCurveOpensAsTheClipHasItAndUndoOfADragGivesItBack)
{
    // Made before ProgramFolder is read for the preset's path, and kept until the test ends.
    testsupport::ProgramFolderScope folder;
    Host.Stack.LoadPresetFromFile(ProgramFolder + QStringLiteral("Data/Presets/05_Correction/s_curve.eff"));
    ASSERT_EQ(Host.Stack.ImageEffectsCount(), 1);
    // Returns the curves by value, so preset below is a snapshot that the later drag cannot
    // change.
    const auto curves = [this] {
        return static_cast<TCurvesEffect *>(Host.Stack.GetImageEffect(0))->FCurves;
    };
    const TCurves preset = curves();
    // A straight curve would give 192 here; a value above 200 shows that the preset was really
    // loaded and bends upwards.
    ASSERT_GT(preset.curve[0][192], 200);
    // The preset went straight into the stack, so the host's stored text is brought level by hand.
    // It becomes the undo text of the next step.
    Host.Stored = Host.Stack.SaveToString();
    const QString opened = Host.Stored;
    Open(); // the curves line is selected and its page shown
    EXPECT_TRUE(Host.Undo.empty());
    EXPECT_TRUE(Host.Stored == opened);

    // Starts zeroed, so the comparison below also fails if the window is never opened.
    TCurves shown{};
    Form->OpenCurvesWindow = [&] {
        TFormCurves window(nullptr, &Host, *Form->Tone);
        window.OpenFor(0);
        shown = window.f_GimpCurvesTool->f_curves;
        // The S's lower point, at level 64 and value 48, pulled down to 32.
        TImage32 *g = window.img32Graph;
        // The graph places a level at X = level + 2 and a value at Y = 254 - value: level 64 is X
        // 66, value 48 is Y 206 and value 32 is Y 222. Moving 16 rows down therefore lowers the
        // point by 16.
        g->OnMouseDown(g, mbLeft, {}, 66, 206, nullptr);
        g->OnMouseMove(g, {}, 66, 222, nullptr);
        g->OnMouseUp(g, mbLeft, {}, 66, 222, nullptr);
        window.ButtonApply->Click();
        return true;
    };
    Form->ButtonCurvesClick();
    // The bytes of the whole structure are compared, the points as well as the tables, so a window
    // that rebuilt one from the other with a small difference would fail.
    EXPECT_EQ(std::memcmp(&shown, &preset, sizeof(TCurves)), 0) << "the window opened on other curves";
    EXPECT_EQ(curves().curve[0][64], 32);
    EXPECT_EQ(curves().curve[0][192], preset.curve[0][192]) << "the drag took the S's upper point";
    EXPECT_EQ(curves().curve[0][255], 255);
    // The drag is one step, and its undo text is the S-curve the clip had.
    ASSERT_EQ(Host.Undo.size(), 1u);
    // An undo entry holds the text from before its step, so the newest one must equal the text
    // saved before the window opened.
    EXPECT_TRUE(Host.Undo.back() == opened);
}

} // namespace
