// Input that the window routes before any control sees it: the wheel over a control without the
// focus, Space, Delete, Esc and Alt+Enter, and the menu bar's highlight.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Messages.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/audiotools/RemovePausesHost.h"
#include "src/censor/FormCensorship.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/cutting/VolumePopup.h"
#include "src/cutting/ruler/WavePosbar.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/shell/ExceptionLog.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWidget>
#include <functional>
#include <memory>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

// Feeds hand-made messages to the main window's message handler and looks at two things: whether
// the handler took the message, and what happened as a result. Play and delete are replaced by
// counters, so a key that arrives where it should not shows as a number and not as a change to the
// project.
class InputRoutingTest : public MainWindowTest
{
protected:
    // The window shown and active, without its start-up steps, with three clips, the second selected.
    TMainForm &MakeActive()
    {
        TMainForm &f = Make();
        // The timer is switched off on both sides of Show, so the start-up steps do not run even
        // if showing the window switches it on again.
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        f.Show();
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
        f.Widget()->activateWindow();
        // Activation arrives through the event loop, so it is awaited for up to three seconds.
        // Running out of time raises no failure here; a test that depends on the active form has
        // to assert it.
        const QDeadlineTimer deadline(3000);
        while (Screen->ActiveForm() != &f && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 3; ++i)
            f.TimeLineModel()->AddEmptyFrame();
        f.TimeLineModel()->SelectFrame(1, false, false);
        // These handlers stand in for the real ones and keep a pointer to the fixture, whose
        // counters they raise.
        FindNamed<TSpeedButton>(f, "ButtonPlay")->OnClick = [this](TObject *) { ++Plays; };
        f.MenuBar().Item("MenuItemEditDelete")->OnClick = [this](TObject *) { ++Deletes; };
        return f;
    }

    // Gives the handler's verdict: true means the message was taken and goes no further, false
    // that it carries on to its target.
    bool Route(UINT Message, WPARAM WParam, HWND Target = nullptr, TPoint At = {})
    {
        TMsg msg;
        msg.hwnd = Target;
        msg.message = Message;
        msg.wParam = WParam;
        msg.pt = At;
        // X goes in the low 16 bits and Y in the high ones. The cast to 16 bits keeps a negative
        // coordinate inside its own half: -5000 becomes 0xEC78, where a sign-extended X would
        // overwrite Y.
        msg.lParam = LPARAM((uint32_t(uint16_t(At.Y)) << 16) | uint16_t(At.X));
        bool handled = false;
        Form->ApplicationEventsMessage(msg, handled);
        return handled;
    }

    int Plays = 0;
    int Deletes = 0;
};

} // namespace

TEST_F(InputRoutingTest, KeysActWhateverControlHasTheFocus)
{
    TMainForm &f = MakeActive();
    // The routing depends on which form is active, so the table would mean nothing if activation
    // had timed out.
    ASSERT_EQ(Screen->ActiveForm(), &f);
    auto *edit = new TEdit(&f);
    edit->SetParent(FindNamed<TPanel>(f, "PanelWork"));

    struct Case {
        const char *What;
        UINT Message;
        WPARAM Key;
        bool InEdit, Dragging;
        bool Handled;
        int Plays, Deletes;
        bool FullScreen;
    };
    // The rows run in order on one window, and full screen carries over: Alt+Enter enters it, Esc
    // leaves it, and the last two rows go in and out again. Handled is not the same as acted on:
    // Space plays and Alt+Enter switches while the message is still passed on, whereas Delete
    // during a drag is taken and does nothing.
    const Case cases[] = {
        {"Space plays", WM_KEYDOWN, VK_SPACE, false, false, false, 1, 0, false},
        {"Space in an edit never plays", WM_KEYDOWN, VK_SPACE, true, false, false, 0, 0, false},
        {"Delete deletes the selection", WM_KEYDOWN, VK_DELETE, false, false, true, 0, 1, false},
        {"Delete in an edit stays the edit's", WM_KEYDOWN, VK_DELETE, true, false, false, 0, 0, false},
        {"Delete during a drag is swallowed", WM_KEYDOWN, VK_DELETE, false, true, true, 0, 0, false},
        {"Alt+Enter goes full screen", WM_SYSKEYDOWN, VK_RETURN, false, false, false, 0, 0, true},
        {"Esc leaves full screen", WM_KEYDOWN, VK_ESCAPE, false, false, false, 0, 0, false},
        {"Alt+Enter in an edit too", WM_SYSKEYDOWN, VK_RETURN, true, false, false, 0, 0, true},
        {"and back", WM_SYSKEYDOWN, VK_RETURN, true, false, false, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // The counters start again for each row, unlike the full-screen state.
        Plays = Deletes = 0;
        f.SetActiveControl(c.InEdit ? edit : nullptr);
        // A drag is faked by setting the block's mode, without any mouse input.
        f.TimeLineControl()->TimeLineBlock()->MovingMode = c.Dragging ? mmFrame : mmNone;
        EXPECT_EQ(Route(c.Message, c.Key), c.Handled);
        EXPECT_EQ(Plays, c.Plays);
        EXPECT_EQ(Deletes, c.Deletes);
        EXPECT_EQ(f.IsFullScreen(), c.FullScreen);
    }
    f.TimeLineControl()->TimeLineBlock()->MovingMode = mmNone;
}

// Space over the censorship editor plays its own preview, never the project's, and stays an edit's
// in an edit.
TEST_F(InputRoutingTest, SpaceOverTheCensorshipEditorPlaysItsPreview)
{
    TMainForm &f = MakeActive();
    // The form has no owner, so the unique_ptr alone frees it.
    auto censor = std::make_unique<TFormCensorship>(nullptr);
    FormCensorship = censor.get();
    // The guard is declared after the form and so runs before the form is freed, also when an
    // assertion leaves the test early. The global therefore never points at a dead form.
    const auto reset = qScopeGuard([] { FormCensorship = nullptr; });
    auto *edit = new TEdit(censor.get());
    edit->SetParent(censor.get());
    censor->Show();
    censor->Widget()->activateWindow();
    const QDeadlineTimer deadline(3000);
    while (Screen->ActiveForm() != censor.get() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(Screen->ActiveForm(), censor.get());

    censor->SetActiveControl(nullptr);
    // The first Space presses the editor's play button down and the second lets it up again; both
    // are taken.
    EXPECT_TRUE(Route(WM_KEYDOWN, VK_SPACE));
    EXPECT_TRUE(censor->ButtonPlay->Down());
    EXPECT_TRUE(Route(WM_KEYDOWN, VK_SPACE));
    EXPECT_FALSE(censor->ButtonPlay->Down());

    censor->SetActiveControl(edit);
    // With the edit focused the key is passed on, and the button stays up.
    EXPECT_FALSE(Route(WM_KEYDOWN, VK_SPACE));
    EXPECT_FALSE(censor->ButtonPlay->Down());
    // One check at the end covers the three presses, as nothing resets the counter in between.
    EXPECT_EQ(Plays, 0);
    censor->TimerPlayPhoto->SetEnabled(false);
    censor->Hide();
    (void)f;
}

namespace
{

// Does no work: it saves nothing, puts nothing in the project and drops usage events. The tool
// needs a host to be created, and this one lets it open with no project behind it.
class TIdleRemovePausesHost : public TRemovePausesHost
{
public:
    bool DeinterlacingWanted() const override { return false; }
    int32_t SaveWithoutPauses(TForm *, TVideoWizardParams &, TVideoItemFile &,
                              const std::vector<TCutRec> &) override
    {
        return 0;
    }
    bool PutPartsInProject(const TVideoItemFile &, const std::vector<TCutRec> &, bool,
                           const std::function<bool(int32_t)> &) override
    {
        return false;
    }
    void UsageEvent(const QString &, const QString &) override {}
};

} // namespace

TEST_F(InputRoutingTest, TheRemovePausesToolTakesEnterSpaceAndTheWheel)
{
    TMainForm &f = MakeActive();
    // Declared before the tool, so the host is still there when the tool is destroyed.
    TIdleRemovePausesHost host;
    std::unique_ptr<TFormRemovingPauses> tool = TFormRemovingPauses::Create(nullptr, host);
    ASSERT_NE(tool, nullptr);
    // The main window holds a bare pointer to the tool. The guard below clears it before the tool
    // is freed.
    f.EditingHost().RemovingPauses = tool.get();
    const auto reset = qScopeGuard([&f] { f.EditingHost().RemovingPauses = nullptr; });
    tool->SetActivePage(1);
    tool->Show();
    tool->Widget()->activateWindow();
    const QDeadlineTimer deadline(3000);
    while (Screen->ActiveForm() != tool.get() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(Screen->ActiveForm(), tool.get());

    // Enter in a search edit reaches the edit, which keeps its value in range.
    tool->EditMinPause->SetText(QStringLiteral("30"));
    tool->SetActiveControl(tool->EditMinPause);
    // The key counts as taken by the routing and still has its effect in the edit: the text 30
    // comes back as a value starting with 10. The events are run before the text is read.
    EXPECT_TRUE(Route(WM_KEYDOWN, VK_RETURN));
    QApplication::processEvents();
    EXPECT_TRUE(tool->EditMinPause->Text().startsWith(QStringLiteral("10")))
        << tool->EditMinPause->Text().toStdString();
    // Space plays the tool's video unless an edit has the focus.
    EXPECT_FALSE(Route(WM_KEYDOWN, VK_SPACE));
    // With no control focused the same Space is taken by the tool; a moment earlier, with the edit
    // focused, it was passed on. The project's play count stays at zero in both.
    tool->SetActiveControl(nullptr);
    EXPECT_TRUE(Route(WM_KEYDOWN, VK_SPACE));
    EXPECT_EQ(Plays, 0);
    // The wheel over the ruler goes to the ruler, whatever has the focus.
    tool->SetActiveControl(tool->EditMinPause);
    // The routing finds the control under the pointer by screen position, so the ruler's own point
    // has to be converted.
    const TPoint at = tool->AudioWavePosbar->ClientToScreen(TPoint{50, 20});
    // The wheel distance sits in the high word as a signed value, -120 for one notch down. The
    // message is addressed to the focused edit, so being taken shows that the pointer's place
    // decides.
    EXPECT_TRUE(Route(WM_MOUSEWHEEL, WPARAM(uint32_t(-120) << 16), tool->EditMinPause, at));
    tool->Hide();
}

// While the cutting tool's sound popup is up, Escape or a press elsewhere only closes it: the press
// and its release reach nothing under the pointer, so the selected fragment stays selected.
TEST_F(InputRoutingTest, TheCuttingToolsSoundPopupClosesOnEscapeOrAPressThatGoesNoFurther)
{
    TMainForm &f = MakeActive();
    std::unique_ptr<TFormCuttingVideo> tool = TFormCuttingVideo::Create(&f, nullptr);
    ASSERT_NE(tool, nullptr);
    f.EditingHost().CuttingVideo = tool.get();
    // The popup outlives a test that stops early unless it is freed here, along with the pointer
    // to the tool.
    const auto reset = qScopeGuard([&f] {
        f.EditingHost().CuttingVideo = nullptr;
        FreeVolumeCuttingPopup();
    });
    ASSERT_TRUE(tool->OpenSourceVideo(mediafixtures::CounterClip()));
    tool->CutEndEdit->SetText(QStringLiteral("00:00:02.000"));
    // Setting the text from code does not leave the edit, so its exit handler is called by hand
    // before the fragment is added.
    tool->CutEndEditExit();
    tool->AddFragment();
    TListBox &list = *tool->ListBoxCutting;
    // The second row has to be the selected one, or a press on the first would change nothing and
    // the checks below could not fail.
    ASSERT_EQ(list.ItemIndex(), 1);
    tool->Show();
    QApplication::processEvents();

    auto *view = static_cast<QListWidget *>(list.Widget());
    // Sends a press and its release to the list's viewport, the widget that takes the mouse in an
    // item view. Both are sent through the application, so an event filter can stop them on the
    // way.
    const auto pressFirstRow = [view] {
        const QPoint at = view->visualItemRect(view->item(0)).center();
        const QPointF global = view->viewport()->mapToGlobal(at);
        QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &up);
    };
    // The key goes to the tool's window and not to the popup, so the popup has to catch it from
    // outside.
    const auto escape = [&tool] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(tool->Widget(), &key);
    };
    const struct {
        const char *What;
        std::function<void()> Act;
    } ways[] = {{"a press on the other fragment", pressFirstRow}, {"Escape in the tool", escape}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.What);
        // The mute button brings the popup up again for each way of closing it.
        tool->ButtonMuteClick();
        ASSERT_TRUE(IsVolumeCuttingPopupActive());
        way.Act();
        EXPECT_FALSE(IsVolumeCuttingPopupActive());
        // The popup closing is only half of it: had the press or its release gone through, the
        // selection would have moved to row 0.
        EXPECT_EQ(list.ItemIndex(), 1);
    }
    // Without the popup the same press picks the fragment.
    pressFirstRow();
    // This is the counter-check: the press used above does select the first row when nothing
    // intercepts it.
    EXPECT_EQ(list.ItemIndex(), 0);
    tool->Hide();
}

TEST_F(InputRoutingTest, TheWheelOverAnUnfocusedListScrollsIt)
{
    TMainForm &f = MakeActive();
    auto *list = new TListBox(&f);
    list->SetParent(FindNamed<TPanel>(f, "PanelWork"));
    list->SetBounds(10, 10, 200, 100);
    // The wheel goes to the control under the pointer, so no other control of the panel may cover
    // the list.
    list->BringToFront();
    // A hundred rows are far more than a height of 100 can show, so there is room to scroll.
    for (int i = 0; i < 100; ++i)
        list->Items().Add(QStringLiteral("Item %1").arg(i));
    auto *edit = new TEdit(&f);
    edit->SetParent(FindNamed<TPanel>(f, "PanelWork"));
    f.SetActiveControl(edit);
    QApplication::processEvents();
    ASSERT_EQ(list->TopIndex(), 0);

    const TPoint at = list->ClientToScreen(TPoint{100, 50});
    // Three notches down, addressed to the focused edit while the pointer is over the list. The
    // list moves all the same.
    EXPECT_TRUE(Route(WM_MOUSEWHEEL, WPARAM(uint32_t(-120 * 3) << 16), edit, at));
    EXPECT_GT(list->TopIndex(), 0);
    // Over no control of the program the wheel goes its own way.
    EXPECT_FALSE(Route(WM_MOUSEWHEEL, WPARAM(uint32_t(-120) << 16), edit, TPoint{-5000, -5000}));
}

TEST_F(InputRoutingTest, TheFirstMessageAfterAMenuClosedDropsTheHighlightAndAltEnterArrivesForReal)
{
    TMainForm &f = MakeActive();
    TsLabel *label = f.MenuBar().Label(1);
    // Sets up by hand what an open menu leaves behind: an opaque label and a tag other than zero
    // on the bar.
    label->SetTransparent(false);
    f.MenuBarPanel()->SetTag(2);
    // A plain mouse move is enough, since the cleaning up does not depend on what the message is.
    Route(WM_MOUSEMOVE, 0);
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(f.MenuBarPanel()->Tag(), 0);

    // The real key goes through the application's event filter.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    // Sent to the widget and not through Route, so it also tests the step from a real key event to
    // the message that the handler gets.
    QApplication::sendEvent(f.Widget(), &press);
    EXPECT_TRUE(f.IsFullScreen());
    f.SetFullScreenPlayer(false);
}

TEST_F(InputRoutingTest, ADesktopFontChangeReLaysTheMenuBarForWindowMetricsOnly)
{
    TMainForm &f = Make();
    const int32_t system = TMainForm::GetSystemMenuFontSize();
    // The labels as a larger font left them.
    f.MenuBar().SetFontSize(system + 12);
    std::vector<int32_t> wide;
    // Each label's width for its caption alone, without the bar's padding.
    for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
        wide.push_back(f.MenuBar().Label(i)->Width() - 20);
    int32_t result = 0;
    // A change in another section of the settings leaves the size alone.
    f.ApplicationEventsSettingChange(&f, 0, QStringLiteral("Policy"), result);
    EXPECT_EQ(f.MenuBar().FontSize(), system + 12);

    // The section name is matched without regard to case.
    f.ApplicationEventsSettingChange(&f, 0, QStringLiteral("windowMETRICS"), result);
    EXPECT_EQ(f.MenuBar().FontSize(), system);
    // The labels must sit edge to edge: each one starts where the widths before it add up to.
    int32_t left = 0;
    for (size_t i = 0; i < size_t(f.MenuBar().Count()); ++i) {
        SCOPED_TRACE(i);
        TsLabel *label = f.MenuBar().Label(int32_t(i));
        EXPECT_EQ(label->Font().Size, system);
        // Adding the 20 back gives the label's old full width, and the new one has to be smaller.
        EXPECT_LT(label->Width(), wide[i] + 20);
        EXPECT_EQ(label->Left(), left);
        left += label->Width();
    }
}

TEST_F(InputRoutingTest, UnhandledExceptionsAreRecordedButConversionErrorsAndThoseDuringAReportShowNothing)
{
    TMainForm &f = Make();
    ASSERT_NE(f.ExceptionLog(), nullptr);
    // Counted relative to the start, as the log may already hold records by the time the window is
    // up.
    const size_t before = f.ExceptionLog()->Info().size();
    // A conversion error is logged and recorded, and no report shows (the call would not return
    // while one did).
    f.ApplicationEventsException(&f, EConvertError(QStringLiteral("not a number")));
    EXPECT_EQ(f.ExceptionLog()->Info().size(), before + 1);
    EXPECT_EQ(ExceptionForm, nullptr);

    // While a report is on screen, another exception is not even recorded.
    auto report = std::make_unique<TExceptionForm>(nullptr);
    // Setting the global by hand is what makes the window believe that a report is on screen.
    ExceptionForm = report.get();
    report->Show();
    f.ApplicationEventsException(&f, Exception(QStringLiteral("second")));
    EXPECT_EQ(f.ExceptionLog()->Info().size(), before + 1);
    // Cleared while the report still exists; it is freed at the end of the test, and the global
    // must not be left pointing at it.
    ExceptionForm = nullptr;
}
