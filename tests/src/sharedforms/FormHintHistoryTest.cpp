// The undo hint balloon: its shape at two screen scales, when it closes and how, what closing
// remembers, and where it stands after its owner moves it.
#include "src/sharedforms/FormHintHistory.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class FormHintHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        ProgramOptions.FormHintHistory = true;
        Panel = std::make_unique<TsPanel>(nullptr);
        Undo = std::make_unique<TsPanel>(nullptr);
        Redo = std::make_unique<TsPanel>(nullptr);
        Redo->SetEnabled(false);
        Targets = {Panel.get(), Undo.get(), Redo.get(), nullptr};
    }
    void TearDown() override
    {
        FreeFormHintHistory();
        ScreenScale = 1.0f;
        ProgramOptions.FormHintHistory = false;
        FApplication.reset();
    }
    static bool Remembered()
    {
        TRegistry reg;
        return reg.OpenKey(SettingsKeyPath(), false) &&
               reg.ValueExists(QStringLiteral("FormHintHistoryShow")) &&
               reg.ReadBool(QStringLiteral("FormHintHistoryShow"));
    }
    // The hint shown and its fade-in run to the end.
    TFormHintHistory &ShownAndFadedIn()
    {
        ShowFormHintHistory(nullptr, 100, 400, Targets);
        TFormHintHistory *f = FormHintHistory();
        while (f->TimerShow->Enabled())
            f->TimerShowTimer(f->TimerShow);
        return *f;
    }

    std::unique_ptr<TsPanel> Panel, Undo, Redo;
    THintHistoryTargets Targets;

private:
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST_F(FormHintHistoryTest, TheShapeIsTheBubbleAndItsPointerAtEachScale)
{
    struct TCase {
        float Scale;
        int Width, Height;
        QPoint InsideBody, BelowBody, InPointer, BesidePointer;
    };
    // At 1.5: 235 x 60 becomes 352 x 90 (halves to even), the body ends at row 76 and the
    // pointer runs from (20, 76) through (32..33, 90) to (45, 76).
    const TCase cases[] = {
        {1.0f, 235, 60, {234, 50}, {100, 52}, {21, 58}, {12, 52}},
        {1.5f, 352, 90, {351, 75}, {100, 77}, {32, 88}, {19, 77}},
    };
    for (const TCase &c : cases) {
        ScreenScale = c.Scale;
        FreeFormHintHistory();
        ShowFormHintHistory(nullptr, 10, 300, Targets);
        TFormHintHistory *f = FormHintHistory();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Width(), c.Width) << c.Scale;
        EXPECT_EQ(f->Height(), c.Height) << c.Scale;
        const QRegion shape = f->Widget()->mask();
        EXPECT_TRUE(shape.contains(c.InsideBody)) << c.Scale;
        EXPECT_FALSE(shape.contains(c.BelowBody)) << c.Scale;
        EXPECT_TRUE(shape.contains(c.InPointer)) << c.Scale;
        EXPECT_FALSE(shape.contains(c.BesidePointer)) << c.Scale;
        EXPECT_EQ(shape.boundingRect(), QRect(0, 0, c.Width, c.Height)) << c.Scale;
        // The bottom-left corner at the point asked for.
        EXPECT_EQ(f->Left(), 10);
        EXPECT_EQ(f->Top() + f->Height(), 300);
    }
}

TEST_F(FormHintHistoryTest, OfferingFadesInAndMarksTheUndoPanel)
{
    ShowFormHintHistory(nullptr, 100, 400, Targets);
    TFormHintHistory *f = FormHintHistory();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(IsFormHintHistoryVisible());
    EXPECT_TRUE(Panel->SkinData().CustomColor());
    EXPECT_FALSE(Redo->Enabled()); // shown enabled for one paint only
    EXPECT_EQ(f->AlphaBlendValue(), 0);
    EXPECT_TRUE(f->TimerClose->Enabled());
    EXPECT_EQ(f->TimerClose->Interval(), 15000u);
    int steps = 0;
    while (f->TimerShow->Enabled() && steps < 100) {
        f->TimerShowTimer(f->TimerShow);
        ++steps;
    }
    EXPECT_EQ(steps, 51);
    EXPECT_EQ(f->AlphaBlendValue(), 255);
}

TEST_F(FormHintHistoryTest, FocusLossClosesOnlyAfterTheFadeInAndWithTheFadeOut)
{
    ShowFormHintHistory(nullptr, 100, 400, Targets);
    TFormHintHistory *f = FormHintHistory();
    f->TimerShowTimer(f->TimerShow);
    f->FormDeactivate(f); // while fading in
    EXPECT_TRUE(IsFormHintHistoryVisible());

    ShownAndFadedIn().FormDeactivate(f);
    EXPECT_FALSE(IsFormHintHistoryVisible());
    EXPECT_TRUE(f->AnimClose());
    EXPECT_FALSE(Panel->SkinData().CustomColor());
    EXPECT_FALSE(ProgramOptions.FormHintHistory);
    EXPECT_TRUE(Remembered());

    // Closed once, never offered again.
    ShowFormHintHistory(nullptr, 100, 400, Targets);
    EXPECT_FALSE(IsFormHintHistoryVisible());
}

// The hint has the focus once faded in; the editor's shortcuts still reach the main window, and a
// key the main window does not take stays with the hint.
TEST_F(FormHintHistoryTest, TheMainWindowsShortcutsPassThroughTheHint)
{
    TForm main(nullptr);
    int32_t saves = 0;
    main.OnShortCut = [&saves](TWMKey &Msg, bool &Handled) {
        if (Msg.CharCode == 'S' && Msg.Shift.Contains(ssCtrl)) {
            ++saves;
            Handled = true;
        }
    };
    Application->SetMainForm(&main);
    TFormHintHistory &hint = ShownAndFadedIn();
    EXPECT_TRUE(hint.IsShortCut('S', TShiftState{ssCtrl}));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(hint.IsShortCut('Q', TShiftState{ssCtrl}));
    EXPECT_EQ(saves, 1);
    Application->SetMainForm(nullptr);
}

TEST_F(FormHintHistoryTest, TheCloseButtonClosesAtOnceAndTheTimerWithTheFadeOut)
{
    TFormHintHistory &f = ShownAndFadedIn();
    f.ButtonCloseHint->OnClick(f.ButtonCloseHint);
    EXPECT_FALSE(IsFormHintHistoryVisible());
    EXPECT_FALSE(f.AnimClose());
    EXPECT_FALSE(f.TimerClose->Enabled());
    EXPECT_TRUE(Remembered());
    // A later focus loss of the closed hint keeps the button's plain close.
    f.FormDeactivate(&f);
    EXPECT_FALSE(f.AnimClose());

    FreeFormHintHistory();
    ProgramOptions.FormHintHistory = true;
    TFormHintHistory &g = ShownAndFadedIn();
    g.TimerCloseTimer(g.TimerClose);
    EXPECT_FALSE(IsFormHintHistoryVisible());
    EXPECT_TRUE(g.AnimClose());
}

TEST_F(FormHintHistoryTest, PlacingMovesTheBottomLeftCornerAndNothingWithoutAHint)
{
    PlaceFormHintHistory(50, 50); // no hint yet: nothing happens
    EXPECT_EQ(FormHintHistory(), nullptr);
    TFormHintHistory &f = ShownAndFadedIn();
    PlaceFormHintHistory(260, 710);
    EXPECT_EQ(f.Left(), 260);
    EXPECT_EQ(f.Top() + f.Height(), 710);
    EXPECT_TRUE(IsFormHintHistoryVisible());
}
