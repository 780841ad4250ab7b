/*
 * Sends Qt events to a small form and checks what TApplicationEvents and the form's handlers make
 * of them. The fixture's OnMessage notes each message in Seen and then lets Rule, if a test has
 * set one, swallow or change it. Input is delivered with sendEvent, which returns after the event
 * is handled, so results can be read at once. Tool tips and focus take longer and are awaited with
 * PumpUntil. Further tests cover application state, exceptions, hints and the form's short cuts.
 */
#include "platform/vcl/ApplicationEvents.h"

#include "VclTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// App is the first member, so it exists before the form and the event object and goes after them.
// The controls get Form as their owner, and the fixture holds them only as plain pointers.
class ApplicationEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(100, 100, 400, 300);
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 200, 24);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 40, 200, 24);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 80, 200, 150);
        Form->Show();
        Edit->SetFocus();
        Events.OnMessage = [this](TMsg &Msg, bool &Handled) {
            // Stored before Rule runs, so Seen holds the message as it arrived, even when Rule
            // goes on to rewrite it.
            Seen.push_back(Msg);
            if (Rule)
                Rule(Msg, Handled);
        };
    }

    // Text is what the key would type; keys without a character leave it empty.
    static void Key(QWidget *W, QEvent::Type Type, int QtKey, Qt::KeyboardModifiers Mods,
                    const QString &Text = {})
    {
        QKeyEvent e(Type, QtKey, Mods, Text);
        QApplication::sendEvent(W, &e);
    }

    TApplication App;
    std::unique_ptr<TForm> Form;
    TEdit *Edit = nullptr;
    TEdit *Other = nullptr;
    TPanel *Panel = nullptr;
    TApplicationEvents Events{nullptr};
    std::vector<TMsg> Seen;
    std::function<void(TMsg &, bool &)> Rule;
};

} // namespace

TEST_F(ApplicationEventsTest, InputArrivesAsWindowMessages)
{
    struct TCase {
        const char *Name;
        std::function<void()> Send;
        UINT Message;
        WPARAM WParam;
        LPARAM LParam;
        // An HWND is given as a control here, so the target can be compared directly with Edit or
        // Panel.
        HWND Target;
    };
    QWidget *panel = Panel->Widget();
    // Presses carry the position inside the control in lParam, but the wheel message carries the
    // screen position, so both are needed.
    const QPoint at = panel->mapToGlobal(QPoint(5, 6));
    // For keys the low bits of lParam hold the repeat count 1. Alt adds bit 29, giving 0x20000001,
    // and a release adds bits 30 and 31, giving 0xC0000001. For mouse messages x is in the low
    // word and y in the high one: (6 << 16) | 5 is the point 5, 6.
    const TCase cases[] = {
        {"Space", [&] { Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, " "); },
         WM_KEYDOWN, VK_SPACE, 1, Edit},
        {"Alt+Enter", [&] { Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier); },
         WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29), Edit},
        {"Ctrl+Break", [&] { Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_Pause, Qt::ControlModifier); },
         WM_KEYDOWN, VK_CANCEL, 1, Edit},
        {"Delete released", [&] { Key(Edit->Widget(), QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier); },
         WM_KEYUP, VK_DELETE, LPARAM(1) | (LPARAM(3) << 30), Edit},
        {"left press",
         [&] {
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::ControlModifier);
             QApplication::sendEvent(panel, &e);
         },
         WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, (6 << 16) | 5, Panel},
        {"right press",
         [&] {
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(at), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
             QApplication::sendEvent(panel, &e);
         },
         WM_RBUTTONDOWN, MK_RBUTTON, (6 << 16) | 5, Panel},
        {"wheel down",
         [&] {
             // One notch towards the user is -120, which as a 16-bit value is 0xFF88 and is
             // expected in the high word of wParam. The low word stays 0, as no key or button is
             // down.
             QWheelEvent e(QPointF(5, 6), QPointF(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(panel, &e);
         },
         WM_MOUSEWHEEL, WPARAM(0xFF88) << 16, (LPARAM(at.y()) << 16) | at.x(), Panel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so the size check means exactly one message per event.
        Seen.clear();
        c.Send();
        ASSERT_EQ(Seen.size(), 1u);
        EXPECT_EQ(Seen[0].message, c.Message);
        EXPECT_EQ(Seen[0].wParam, c.WParam);
        EXPECT_EQ(Seen[0].lParam, c.LParam);
        EXPECT_EQ(Seen[0].hwnd, c.Target);
    }
    // Seen still holds the message of the last case, the wheel, so that case has to stay a mouse
    // event at this point for the check to make sense.
    EXPECT_EQ((TPoint{Seen[0].pt.X, Seen[0].pt.Y}), (TPoint{at.x(), at.y()}));
}

TEST_F(ApplicationEventsTest, HandledSwallowsAndRewrittenGoesElsewhere)
{
    // Without a Rule the key goes on to the edit, which is the starting point for the two changes
    // below.
    Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(Edit->Text(), QStringLiteral("a"));

    // wParam holds the key code, which is the capital letter even though the key types a small b.
    Rule = [](TMsg &Msg, bool &Handled) { Handled = Msg.wParam == 'B'; };
    Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(Edit->Text(), QStringLiteral("a"));

    // The message is passed by reference, so a new hwnd sends the key to the other edit, and the
    // focused one gets nothing.
    Rule = [this](TMsg &Msg, bool &) { Msg.hwnd = Other; };
    Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    EXPECT_EQ(Edit->Text(), QStringLiteral("a"));
    EXPECT_EQ(Other->Text(), QStringLiteral("c"));

    // A message sent straight to a control is not seen again.
    Seen.clear();
    // Goes past OnMessage, so Seen stays empty. The key code 'D' still arrives as the typed letter
    // d.
    EXPECT_TRUE(SendInputMessage(Other, WM_KEYDOWN, 'D', 1));
    EXPECT_EQ(Other->Text(), QStringLiteral("cd"));
    EXPECT_TRUE(Seen.empty());
    // Without a target nothing is delivered, and the result says so.
    EXPECT_FALSE(SendInputMessage(nullptr, WM_KEYDOWN, 'D', 1));
}

TEST_F(ApplicationEventsTest, AClickTravellingUpToItsControlCountsOnce)
{
    // A plain widget inside the panel ignores the press; Qt hands it on to the panel.
    auto *inner = new QWidget(Panel->Widget());
    inner->setGeometry(20, 20, 50, 50);
    inner->show();
    const QPoint global = inner->mapToGlobal(QPoint(3, 4));
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    e.ignore();
    QApplication::sendEvent(inner, &e);
    // The event passes the application twice, once for the inner widget and once for the panel,
    // but may be reported only once, for the control.
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].hwnd, Panel);
    // The widget lies at 20, 20 in the panel and is hit at 3, 4, which makes 23, 24.
    EXPECT_EQ(Seen[0].lParam, (24 << 16) | 23); // the panel's client co-ordinates
}

TEST_F(ApplicationEventsTest, ApplicationStateEvents)
{
    QStringList log;
    Events.OnActivate = [&](TObject *) { log << "activate"; };
    Events.OnDeactivate = [&](TObject *) { log << "deactivate"; };
    Events.OnMinimize = [&](TObject *) { log << "minimize"; };
    Events.OnRestore = [&](TObject *) { log << "restore"; };
    Events.OnSettingChange = [&](TObject *, int32_t, const QString &Section, int32_t &) { log << Section; };

    // The second deactivation in a row must not be reported again; after the activation the next
    // one is news once more.
    for (QEvent::Type t : {QEvent::ApplicationDeactivate, QEvent::ApplicationDeactivate,
                           QEvent::ApplicationActivate, QEvent::ApplicationDeactivate}) {
        QEvent e(t);
        QApplication::sendEvent(qApp, &e);
    }
    // Minimising and restoring are expected from the main form's window, so the form has to be set
    // before its state changes.
    App.SetMainForm(Form.get());
    Form->Widget()->setWindowState(Qt::WindowMinimized);
    Form->Widget()->setWindowState(Qt::WindowNoState);
    QEvent font(QEvent::ApplicationFontChange);
    QApplication::sendEvent(qApp, &font);
    // Taken back before the fixture goes, so that App is not left with a main form about to be
    // freed.
    App.SetMainForm(nullptr);

    // The first deactivation depends on whether the offscreen application counted as active.
    QStringList want{"activate", "deactivate", "minimize", "restore", "WindowMetrics"};
    // value(0) gives an empty string for an empty log, so a run without events ends in the
    // comparison below and not in an index error.
    if (log.value(0) == QStringLiteral("deactivate"))
        want.prepend("deactivate");
    EXPECT_EQ(log, want);
}

TEST_F(ApplicationEventsTest, ExceptionsReachTheHandlerAndTheEarlierOneComesBack)
{
    QStringList earlier;
    App.OnException = [&](TObject *, const Exception &E) { earlier << E.Message(); };
    QStringList mine;
    {
        // Takes the place of the handler set on App for as long as it lives. The end of the block
        // destroys it, and the earlier handler must then get the second exception.
        TApplicationEvents events(nullptr);
        events.OnException = [&](TObject *, const Exception &E) { mine << E.Message(); };
        try {
            throw Exception(QStringLiteral("first"));
        } catch (...) {
            // HandleException is not given the exception, so it has to be called inside the catch
            // block, while that exception is still current.
            App.HandleException(nullptr);
        }
    }
    try {
        throw Exception(QStringLiteral("second"));
    } catch (...) {
        App.HandleException(nullptr);
    }
    EXPECT_EQ(mine, QStringList{"first"});
    EXPECT_EQ(earlier, QStringList{"second"});
}

TEST_F(ApplicationEventsTest, HintsCanBeChangedOrRefused)
{
    Panel->SetHint(QStringLiteral("Add a point"));
    Panel->SetShowHint(true);
    // Read by the handler at each call, so changing it later turns the same handler from allowing
    // into refusing.
    bool canShow = true;
    const TControl *control = nullptr;
    Events.OnShowHint = [&](QString &Text, bool &CanShow, THintInfo &Info) {
        control = Info.HintControl;
        // Text is changed in place: the hint "Add a point" comes up with the added mark.
        Text += QStringLiteral("!");
        Info.HideTimeout = 5000;
        CanShow = canShow;
    };
    QWidget *w = Panel->Widget();
    QHelpEvent shown(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &shown);
    EXPECT_EQ(control, Panel);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Add a point!"));

    // Refused: the shown tip goes and the control's own does not come up instead.
    canShow = false;
    QApplication::sendEvent(w, &shown);
    // Qt may take a moment to take a tip down, so the event loop is run until the text is empty.
    EXPECT_TRUE(PumpUntil([] { return QToolTip::text().isEmpty(); }, 3000));
}

TEST_F(ApplicationEventsTest, FormShortCutHandlerSeesKeysBeforeTheFocusedControl)
{
    Form->Widget()->activateWindow();
    Edit->SetFocus();
    // Activation and focus may need the event loop first; without them the keys below would not
    // test the focused control's case.
    ASSERT_TRUE(PumpUntil([this] { return Edit->Focused(); }, 3000));
    std::vector<uint16_t> offered;
    Form->OnShortCut = [&](TWMKey &Msg, bool &Handled) {
        offered.push_back(Msg.CharCode);
        // Only Ctrl+R is taken. X is offered as well but left alone, so it still reaches the edit
        // as typed text.
        Handled = Msg.CharCode == 'R' && Msg.Shift.Contains(ssCtrl);
    };
    Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    Key(Edit->Widget(), QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // Each key is offered once, by its capital key code, in the order pressed.
    EXPECT_EQ(offered, (std::vector<uint16_t>{'R', 'X'}));
    EXPECT_EQ(Edit->Text(), QStringLiteral("x"));
}
