/*
 * Opens real modal message boxes and operates them from inside their own event loop.
 * ShowMessageBoxStyled does not return until the box is answered, so RunBox queues a timer
 * beforehand; it finds the shown form and hands it to the test's action, which sends keys, clicks
 * or closes the box. The action copies what it sees into local variables, and the test compares
 * these and the returned button code after the box has ended. The caption strings are globals
 * shared between the tests.
 */
#include "src/foundation/MessageBox.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/StringTable.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{

// Searches the top-level widgets for a visible one whose control is a message form. Other windows
// fail the cast and are passed over; null tells the caller that the box is not up yet.
TMessageForm *ShownMessageForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto *form = dynamic_cast<TMessageForm *>(TControl::FromWidget(w)))
                return form;
    return nullptr;
}

// Runs Action on the box once it is shown. A box the action leaves open is closed with -1 after a
// few seconds, so a broken key path fails the test instead of hanging it.
int32_t RunBox(const QString &Text, uint32_t Flags, const QString &Caption, const TMessageDialogStyle *Style,
               std::function<void(TMessageForm &)> Action)
{
    // The function has to queue itself again, so it lives behind a shared pointer that it also
    // captures. The pending timers hold copies of that pointer, which keeps the function alive
    // between tries.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [poll, Action](int Left) {
        TMessageForm *form = ShownMessageForm();
        if (!form) {
            // Starting from 500 tries at 10 ms intervals, the search goes on for about five
            // seconds and then ends without running Action.
            if (Left > 0)
                QTimer::singleShot(10, QCoreApplication::instance(), [poll, Left] { (*poll)(Left - 1); });
            return;
        }
        // The timer below belongs to the application and can fire long after this box has closed,
        // even during a later test. The guarded pointer is null once the widget is destroyed, so a
        // late timer cannot touch a dead form or close another test's box.
        QPointer<QWidget> alive = form->Widget();
        Action(*form);
        QTimer::singleShot(3000, QCoreApplication::instance(), [alive] {
            if (alive)
                if (auto *f = dynamic_cast<TMessageForm *>(TControl::FromWidget(alive)))
                    f->SetModalResult(-1);
        });
    };
    // This must be queued before the next call, which blocks. The timer can first fire when the
    // box's own loop starts to process events.
    QTimer::singleShot(0, QCoreApplication::instance(), [poll] { (*poll)(500); });
    const int32_t result = ShowMessageBoxStyled(Text, Flags, Caption, Style);
    *poll = nullptr; // breaks the self-reference
    return result;
}

// Sends the key to the focused widget if it belongs to the box, otherwise to the box itself, so
// that focus in another window cannot divert it. Events are delivered synchronously: when this
// returns, the form has already handled the key and its state can be checked. Text carries the
// control character that a keyboard would produce, such as \x03 for Ctrl+C.
void SendKey(TMessageForm &Form, int Key, Qt::KeyboardModifiers Modifiers, const QString &Text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != Form.Widget())
        target = Form.Widget();
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(target, &release);
}

void PressEnter(TMessageForm &F)
{
    SendKey(F, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

void PressBoxEscape(TMessageForm &F)
{
    SendKey(F, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
}

// Looks the button up by component name, not by caption, because captions come from the string
// table and can be in another language. The result is null if there is no such component or it is
// not a button.
TButton *ButtonNamed(TMessageForm &F, const QString &Name)
{
    return dynamic_cast<TButton *>(F.FindComponent(Name));
}

QStringList ButtonsLeftToRight(TMessageForm &F)
{
    std::vector<TButton *> buttons;
    for (int32_t i = 0; i < F.ComponentCount(); ++i)
        if (auto *b = dynamic_cast<TButton *>(F.Components(i)))
            buttons.push_back(b);
    // Components are not necessarily listed in the order they appear on screen, so the left edges
    // decide.
    std::sort(buttons.begin(), buttons.end(), [](TButton *a, TButton *b) { return a->Left() < b->Left(); });
    QStringList names;
    for (TButton *b : buttons)
        names << b->Name();
    return names;
}

} // namespace

// One combination of flags with the button names from left to right and the results that Enter and
// Esc must give.
struct TBoxCase {
    uint32_t Flags;
    QStringList Buttons;
    int32_t EnterResult;
    int32_t EscapeResult; // 0: Esc leaves the box open
};

// GoogleTest finds this overload by argument type and uses it to show a failing case as its flags
// in hexadecimal.
void PrintTo(const TBoxCase &Case, std::ostream *Out)
{
    *Out << "flags 0x" << std::hex << Case.Flags;
}

class MessageBoxKeys : public ::testing::TestWithParam<TBoxCase>
{
};

// Needs two boxes for a case, because the Enter that answers the first one also closes it.
TEST_P(MessageBoxKeys, ButtonsInOrderAndTheirKeys)
{
    const TBoxCase c = GetParam();
    QStringList shown;
    EXPECT_EQ(RunBox(QStringLiteral("Go on?"), c.Flags, QString(), nullptr,
                     [&](TMessageForm &F) {
                         shown = ButtonsLeftToRight(F);
                         PressEnter(F);
                     }),
              c.EnterResult);
    EXPECT_EQ(shown, c.Buttons);

    bool stayedOpen = false;
    const int32_t esc = RunBox(QStringLiteral("Go on?"), c.Flags, QString(), nullptr, [&](TMessageForm &F) {
        PressBoxEscape(F);
        if (c.EscapeResult == 0) {
            // Must be read before Close, which sets a result of its own. The key has been handled
            // by now, so an unset result on a visible form means that Esc was ignored.
            stayedOpen = F.Visible() && F.ModalResult() == mrNone;
            F.Close(); // the window's own close
        }
    });
    if (c.EscapeResult == 0) {
        EXPECT_TRUE(stayedOpen);
        // Closing the window answers cancel even though Abort, Retry and Ignore include no such
        // button.
        EXPECT_EQ(esc, IDCANCEL);
    } else {
        EXPECT_EQ(esc, c.EscapeResult);
    }
}

// The low hex digit selects the buttons and the next one the icon: 0x24 is MB_YESNO with
// MB_ICONQUESTION. Enter does not always take the leftmost button: 0x35 shows Cancel first but
// answers Retry, and 0x12 also answers Retry. Esc takes No when there is no Cancel, and OK when
// that is the sole button; adding MB_ESCAPECLOSES to the Yes/No box turns its Esc answer from IDNO
// into IDCANCEL.
INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxKeys,
                         ::testing::Values(TBoxCase{0x24, {"Yes", "No"}, IDYES, IDNO},
                                           TBoxCase{0x35, {"Cancel", "Retry"}, IDRETRY, IDCANCEL},
                                           TBoxCase{0x12, {"Abort", "Retry", "Ignore"}, IDRETRY, 0},
                                           TBoxCase{0x06, {"OK"}, IDOK, IDOK},
                                           TBoxCase{0x43, {"Yes", "No", "Cancel"}, IDYES, IDCANCEL},
                                           TBoxCase{0x31, {"OK", "Cancel"}, IDOK, IDCANCEL},
                                           TBoxCase{0x24 | MB_ESCAPECLOSES, {"Yes", "No"}, IDYES, IDCANCEL}),
                         [](const ::testing::TestParamInfo<TBoxCase> &Info) {
                             // Test names may contain only letters, digits and underscores and
                             // must differ within the suite, so 0x24 becomes x24.
                             return "x" + QString::number(Info.param.Flags, 16).toStdString();
                         });

TEST(MessageBox, RetryIsTheFocusedDefaultOfRetryCancel)
{
    bool retryFocused = false;
    bool retryDefault = false;
    RunBox(QStringLiteral("Again?"), 0x35, QString(), nullptr, [&](TMessageForm &F) {
        TButton *retry = ButtonNamed(F, QStringLiteral("Retry"));
        // If the button is missing, both flags stay false and the checks below fail, instead of a
        // null pointer being followed here.
        retryDefault = retry && retry->Default();
        retryFocused = retry && F.ActiveControl() == retry;
        F.Close();
    });
    EXPECT_TRUE(retryDefault);
    EXPECT_TRUE(retryFocused);
}

TEST(MessageBox, WindowCloseAnswersCancelAndAClickAnswersItsButton)
{
    // Closing a Yes/No box gives IDCANCEL, unlike Esc, which answers IDNO for the same buttons.
    EXPECT_EQ(RunBox(QStringLiteral("Q"), MB_YESNO | MB_ICONQUESTION, QString(), nullptr,
                     [](TMessageForm &F) { F.Perform(WM_CLOSE, 0, 0); }),
              IDCANCEL);
    EXPECT_EQ(RunBox(QStringLiteral("Q"), MB_ABORTRETRYIGNORE, QString(), nullptr,
                     [](TMessageForm &F) { ButtonNamed(F, QStringLiteral("Ignore"))->Click(); }),
              IDIGNORE);
}

TEST(MessageBox, CaptionComesFromTheTypeOrTheCallerButNeverForACustomBox)
{
    struct TCaptionCase {
        uint32_t Flags;
        QString Passed;
        QString Expected;
    };
    // Read at run time so that the test works with or without an Application object.
    const QString title = Application ? Application->Title() : QCoreApplication::applicationName();
    // The icon decides the default caption and a passed one replaces it. Without an icon the
    // passed caption is ignored and the application title is shown, as in the last case.
    const TCaptionCase cases[] = {
        {MB_ICONWARNING, QString(), CaptionDlgWarning},
        {MB_ICONERROR, QString(), CaptionDlgError},
        {MB_ICONINFORMATION, QString(), CaptionDlgInformation},
        {MB_ICONQUESTION, QString(), CaptionDlgConfirm},
        {MB_ICONWARNING, QStringLiteral("Mine"), QStringLiteral("Mine")},
        {MB_OK, QStringLiteral("Mine"), title},
    };
    for (const TCaptionCase &c : cases) {
        QString caption;
        bool hasIcon = false;
        RunBox(QStringLiteral("x"), c.Flags, c.Passed, nullptr, [&](TMessageForm &F) {
            caption = F.Caption();
            hasIcon = F.FindComponent(QStringLiteral("Image")) != nullptr;
            F.Close();
        });
        EXPECT_EQ(caption, c.Expected) << c.Flags;
        // The icon type sits in bits 4 to 7 of the flags, so a non-zero value there must come with
        // an Image component.
        EXPECT_EQ(hasIcon, (c.Flags & 0xF0) != 0) << c.Flags;
    }
}

TEST(MessageBox, LongTextWrapsAtAQuarterScreenAndShortTextIsAtLeast32High)
{
    const int32_t quarter = QGuiApplication::primaryScreen()->geometry().width() / 4;
    // Eighty times five characters make 400, meant to be far more than a quarter of the screen can
    // hold on one line.
    QString longText;
    for (int i = 0; i < 80; ++i)
        longText += QStringLiteral("word ");
    TRect longLabel, shortLabel;
    RunBox(longText, MB_OK, QString(), nullptr, [&](TMessageForm &F) {
        longLabel = F.Message->BoundsRect();
        F.Close();
    });
    RunBox(QStringLiteral("Hi"), MB_OK, QString(), nullptr, [&](TMessageForm &F) {
        shortLabel = F.Message->BoundsRect();
        F.Close();
    });
    EXPECT_LE(longLabel.Width(), quarter);
    // Both labels have a minimum height, so being merely as tall would prove nothing. With a short
    // label of 32 the long one must exceed 3 * 32 / 2 = 48.
    EXPECT_GT(longLabel.Height(), 3 * shortLabel.Height() / 2);
    EXPECT_GE(shortLabel.Height(), 32);
}

TEST(MessageBox, CtrlCCopiesCaptionTextAndButtons)
{
    // The ampersand marks an accelerator key; the copied text must contain the caption without it.
    CaptionDlgYes = QStringLiteral("&Yes");
    RunBox(QStringLiteral("Save now?"), MB_YESNO | MB_ICONQUESTION, QStringLiteral("Saving"), nullptr,
           [](TMessageForm &F) {
               SendKey(F, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
               F.Close();
           });
    // The string table outlives this test and the main window style test measures this caption, so
    // the marked text must not remain in it.
    CaptionDlgYes = QString::fromUtf16(u"Да");
    // The copied text has four rules of 27 dashes, around the caption, the message and the row of
    // buttons. Three spaces follow each button caption, including the last.
    const QString d = QString(27, QLatin1Char('-')) + QStringLiteral("\n");
    EXPECT_EQ(Clipboard()->AsText(), d + QStringLiteral("Saving\n") + d + QStringLiteral("Save now?\n") + d +
                                         QStringLiteral("Yes   ") + CaptionDlgNo + QStringLiteral("   \n") +
                                         d);
}

TEST(MessageBox, MainWindowStyleCentresEqualButtonsWithoutTitleBar)
{
    TMessageDialogStyle style;
    InitMessageDialogStyle(style);
    // With no fixed width, the buttons share one width taken from the longest caption plus the
    // padding on both sides, which is the widest + 60 checked below.
    style.ButtonWidth = 0;
    style.ButtonPadding = 30;
    style.ButtonAlign = 2;
    style.Borderless = true;
    style.BorderColor = static_cast<TColor>(0x707070);
    int32_t widest = 0;
    std::vector<TRect> buttons;
    int32_t clientWidth = 0;
    // Starts with a value other than the expected one, so the check cannot pass unless the action
    // has run.
    TFormBorderStyle border = bsSizeable;
    const int32_t result =
        RunBox(QStringLiteral("Change the ratio?"), MB_YESNOCANCEL | MB_ICONQUESTION, QString(), &style,
               [&](TMessageForm &F) {
                   // The captions are measured with the form's own font while the form exists;
                   // another font would give other widths.
                   const QFontMetrics m(F.Font().ToQFont());
                   for (const QString &c : {CaptionDlgYes, CaptionDlgNo, CaptionDlgCancel})
                       widest = std::max<int32_t>(widest, m.horizontalAdvance(c));
                   for (const char *n : {"Yes", "No", "Cancel"})
                       buttons.push_back(ButtonNamed(F, QLatin1String(n))->BoundsRect());
                   clientWidth = F.ClientWidth();
                   border = F.BorderStyle();
                   TControl *close = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("ButtonClose")));
                   // A failed assertion leaves just this lambda, with the box still open. RunBox's
                   // timer then closes it with -1, so the test still ends.
                   ASSERT_NE(close, nullptr);
                   EXPECT_EQ(close->Width(), 18);
                   close->OnClick(close);
               });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(border, bsNone);
    // Must stop the test here, since front and back below are undefined on an empty vector.
    ASSERT_EQ(buttons.size(), 3u);
    for (const TRect &r : buttons)
        EXPECT_EQ(r.Width(), widest + 60);
    // Centred in the inner panel, which sits one pixel in from the frame.
    const int32_t group = buttons.back().Right - buttons.front().Left;
    // The tolerance of one pixel absorbs the rounding when an odd remainder is halved.
    EXPECT_NEAR(buttons.front().Left + 1, (clientWidth - group) / 2, 1);
}

TEST(MessageBox, BorderlessBoxIsDraggedByItsText)
{
    TMessageDialogStyle style;
    InitMessageDialogStyle(style);
    style.Borderless = true;
    TPoint before, after;
    bool movingWhileHeld = false, movingAfterRelease = true;
    RunBox(QStringLiteral("Drag me"), MB_OK | MB_ICONINFORMATION, QString(), &style, [&](TMessageForm &F) {
        before = Point(F.Left(), F.Top());
        QWidget *label = F.Message->Widget();
        // The global position is worked out anew for each event because the label moves with the
        // box. The real pointer is put there too, so code that reads the cursor sees the same
        // place as code that reads the event.
        auto send = [label](QEvent::Type Type, QPoint Local, Qt::MouseButton Button, Qt::MouseButtons Held) {
            const QPoint global = label->mapToGlobal(Local);
            QCursor::setPos(global);
            QMouseEvent e(Type, QPointF(Local), QPointF(global), Button, Held, Qt::NoModifier);
            QApplication::sendEvent(label, &e);
        };
        send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(25, 15), Qt::NoButton, Qt::LeftButton);
        movingWhileHeld = F.IsTitleMoving;
        after = Point(F.Left(), F.Top());
        // The box has followed the pointer by (25 - 5, 15 - 5) = (20, 10), so the pointer is over
        // label point (5, 5) again, the point where it was pressed.
        send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        movingAfterRelease = F.IsTitleMoving;
        F.Close();
    });
    EXPECT_TRUE(movingWhileHeld);
    EXPECT_FALSE(movingAfterRelease);
    EXPECT_EQ(after.X - before.X, 20);
    EXPECT_EQ(after.Y - before.Y, 10);
}
