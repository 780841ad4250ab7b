// The undo hint balloon: its shape at two screen scales, when it closes and how, what closing
// remembers, where it stands after its owner moves it, and that it is drawn inside its window and
// leaves the window its keys.
#include "src/sharedforms/FormHintHistory.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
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
        Main = std::make_unique<TForm>(nullptr);
        Main->SetBorderStyle(bsNone);
        Main->SetColor(clWhite);
        Main->SetBounds(0, 0, 640, 480);
        Main->Show();
        Panel = std::make_unique<TsPanel>(nullptr);
        Undo = std::make_unique<TsPanel>(nullptr);
        Redo = std::make_unique<TsPanel>(nullptr);
        Redo->SetEnabled(false);
        Targets = {Panel.get(), Undo.get(), Redo.get(), nullptr};
    }
    void TearDown() override
    {
        FreeFormHintHistory();
        Main.reset();
        ScreenScale = 1.0f;
        ProgramOptions.FormHintHistory = false;
        FApplication.reset();
    }
    // The bubble's bottom-left corner on the screen.
    static TPoint Corner(const TFormHintHistory &F)
    {
        return F.Image->ClientToScreen({0, F.Image->Height()});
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
        ShowFormHintHistory(Main.get(), 100, 400, Targets);
        TFormHintHistory *f = FormHintHistory();
        while (f->TimerShow->Enabled())
            f->TimerShowTimer(f->TimerShow);
        return *f;
    }

    std::unique_ptr<TForm> Main;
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
        ShowFormHintHistory(Main.get(), 10, 300, Targets);
        TFormHintHistory *f = FormHintHistory();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Image->Width(), c.Width) << c.Scale;
        EXPECT_EQ(f->Image->Height(), c.Height) << c.Scale;
        // The bottom-left corner at the point asked for, the shape around the bubble there.
        EXPECT_EQ(Corner(*f), (TPoint{10, 300})) << c.Scale;
        const QPoint at(f->Image->Left(), f->Image->Top());
        const QRegion shape = f->Widget()->mask();
        EXPECT_TRUE(shape.contains(c.InsideBody + at)) << c.Scale;
        EXPECT_FALSE(shape.contains(c.BelowBody + at)) << c.Scale;
        EXPECT_TRUE(shape.contains(c.InPointer + at)) << c.Scale;
        EXPECT_FALSE(shape.contains(c.BesidePointer + at)) << c.Scale;
        EXPECT_EQ(shape.boundingRect(), QRect(at, QSize(c.Width, c.Height))) << c.Scale;
    }
}

TEST_F(FormHintHistoryTest, OfferingFadesInAndMarksTheUndoPanel)
{
    ShowFormHintHistory(Main.get(), 100, 400, Targets);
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
    ShowFormHintHistory(Main.get(), 100, 400, Targets);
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
    ShowFormHintHistory(Main.get(), 100, 400, Targets);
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
    ShowFormHintHistory(nullptr, 100, 400, Targets); // no window to draw in
    EXPECT_EQ(FormHintHistory(), nullptr);
    TFormHintHistory &f = ShownAndFadedIn();
    PlaceFormHintHistory(260, 410);
    EXPECT_EQ(Corner(f), (TPoint{260, 410}));
    EXPECT_TRUE(IsFormHintHistoryVisible());
}

TEST_F(FormHintHistoryTest, TheHintIsDrawnInsideItsWindowAsBigAsItsBubble)
{
    TFormHintHistory &f = ShownAndFadedIn();
    // A child of the window, not a window of its own: no compositor needed to see the window.
    EXPECT_FALSE(f.Widget()->isWindow());
    EXPECT_EQ(f.Widget()->parentWidget(), Main->Widget());
    const QRect bubble(100, 400 - f.Image->Height(), f.Image->Width(), f.Image->Height());
    EXPECT_EQ(f.Widget()->geometry(), bubble);
    QCoreApplication::processEvents();
    const QImage shot = Main->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint body = bubble.topLeft() + QPoint(5, 40);
    EXPECT_EQ(QColor(shot.pixel(body)), QColor(0x33, 0x3D, 0x61));
    // Beside the bubble, under its pointer and far away the window shows as it is.
    for (const QPoint p : {QPoint(90, 395), QPoint(100 + 5, 400 - 4), QPoint(500, 100), QPoint(5, 470)})
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(Qt::white)) << p.x() << "," << p.y();

    // The window's size changes; the bubble stays where it was put.
    Main->SetBounds(0, 0, 700, 520);
    EXPECT_EQ(f.Widget()->geometry(), bubble);
    EXPECT_EQ(Corner(f), (TPoint{100, 400}));
}

// Half faded in, the bubble shows where it was put and nothing of it at the window's corner.
TEST_F(FormHintHistoryTest, WhileItFadesInTheBubbleShowsAtItsPlace)
{
    ShowFormHintHistory(Main.get(), 100, 400, Targets);
    TFormHintHistory *f = FormHintHistory();
    ASSERT_NE(f, nullptr);
    while (f->TimerShow->Enabled() && f->AlphaBlendValue() < 128)
        f->TimerShowTimer(f->TimerShow);
    QCoreApplication::processEvents();
    const QImage shot = Main->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TPoint body = Main->ScreenToClient(f->Image->ClientToScreen({40, 30}));
    EXPECT_NE(QColor(shot.pixel(body.X, body.Y)), QColor(Qt::white));
    for (const QPoint p : {QPoint(40, 30), QPoint(5, 5), QPoint(200, 40)})
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(Qt::white)) << p.x() << "," << p.y();
}

TEST_F(FormHintHistoryTest, KeysStayWithTheWindowAndAPressBesideTheBubbleClosesIt)
{
    int saves = 0;
    Main->OnShortCut = [&saves](TWMKey &Msg, bool &Handled) {
        if (Msg.CharCode == 'S' && Msg.Shift.Contains(ssCtrl)) {
            ++saves;
            Handled = true;
        }
    };
    TFormHintHistory &f = ShownAndFadedIn();
    QCoreApplication::processEvents();
    // The key goes where the system sends it: the focused widget, else the active window.
    QWidget *target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    if (target == nullptr)
        target = Main->Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(IsFormHintHistoryVisible());

    const auto pressOn = [](QWidget *W, QPoint At) {
        QMouseEvent down(QEvent::MouseButtonPress, At, W->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(W, &down);
        QCoreApplication::processEvents();
    };
    pressOn(f.Image->Widget(), QPoint(100, 20)); // on the bubble
    EXPECT_TRUE(IsFormHintHistoryVisible());
    pressOn(Main->Widget(), QPoint(500, 100));
    EXPECT_FALSE(IsFormHintHistoryVisible());
    EXPECT_TRUE(f.AnimClose());
    EXPECT_TRUE(Remembered());
}
