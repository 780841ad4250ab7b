#include "platform/vcl/Forms.h"
#include "VclTestSupport.h"
#include "platform/vcl/Application.h"

#include "platform/rtl/Exceptions.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace
{

void ClickAt(TControl *C, int X, int Y)
{
    const QPointF local(X, Y);
    const QPointF global = C->Widget()->mapToGlobal(local);
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(C->Widget(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(C->Widget(), &up);
}

// Runs Body from the event loop that ShowModal is about to start.
void Later(std::function<void()> Body, int Ms = 0)
{
    QTimer::singleShot(Ms, QCoreApplication::instance(), std::move(Body));
}

// A dialog with one button that sets the form's ModalResult, as a dialog's OK button does.
class TDialog : public TForm
{
public:
    explicit TDialog(TComponent *AOwner, TModalResult ButtonResult) : TForm(AOwner)
    {
        SetBounds(0, 0, 200, 120);
        Button = new TCustomControl(this);
        Button->SetParent(this);
        Button->SetBounds(10, 10, 80, 25);
        Button->OnClick = [this, ButtonResult](TObject *) { SetModalResult(ButtonResult); };
    }
    TCustomControl *Button;
};

} // namespace

TEST(FormsModal, ShowModalReturnsTheResultTheButtonSets)
{
    TDialog dlg(nullptr, mrYes);
    bool wasModalAndShown = false;
    Later([&] {
        wasModalAndShown = dlg.Modal() && dlg.Showing() && dlg.Widget()->isModal();
        ClickAt(dlg.Button, 5, 5);
    });
    EXPECT_EQ(dlg.ShowModal(), mrYes);
    EXPECT_TRUE(wasModalAndShown);
    EXPECT_FALSE(dlg.Visible());
    EXPECT_FALSE(dlg.Modal());
    EXPECT_EQ(dlg.ModalResult(), mrYes);
    // A second run starts from no result.
    Later([&] { dlg.Close(); });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

TEST(FormsModal, CloseQueryCanRefuseTheResultAndTheLoopGoesOn)
{
    TDialog dlg(nullptr, mrOk);
    int asked = 0;
    std::vector<TCloseAction> closes;
    dlg.OnCloseQuery = [&](TObject *, bool &CanClose) { CanClose = ++asked > 1; };
    dlg.OnClose = [&](TObject *, TCloseAction &Action) { closes.push_back(Action); };
    Later([&] {
        ClickAt(dlg.Button, 5, 5); // refused
        Later([&] {
            EXPECT_TRUE(dlg.Visible());
            EXPECT_EQ(dlg.ModalResult(), mrNone);
            ClickAt(dlg.Button, 5, 5);
        });
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closes, std::vector<TCloseAction>{caHide});
}

// A modal window stays over the form that owns it; one without an owning form (a message box is
// owned by the application) stays over the active form while it runs, so it blocks that form and
// cannot slip behind it.
TEST(FormsModal, AModalStaysOverItsOwnerOrElseTheActiveForm)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    main.Show();
    PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000);
    TComponent notAForm(nullptr);
    struct TCase {
        const char *Name;
        TComponent *Owner;
        TCustomForm *Over;
    };
    const TCase cases[] = {
        {"owned by the active form", &main, &main},
        {"no owner", nullptr, &main},
        {"owned by a component that is no form", &notAForm, &main},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        main.Widget()->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
        TDialog dlg(c.Owner, mrOk);
        const QWindow *over = nullptr;
        bool windowModal = false;
        Later([&] {
            over = dlg.Widget()->windowHandle() ? dlg.Widget()->windowHandle()->transientParent() : nullptr;
            windowModal = dlg.Widget()->windowModality() == Qt::WindowModal;
            dlg.SetModalResult(mrOk);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over, c.Over->Widget()->windowHandle());
        EXPECT_TRUE(windowModal);
        // Borrowed for the run only.
        if (c.Over != c.Owner) {
            EXPECT_EQ(dlg.Widget()->parentWidget(), nullptr);
        }
    }
    main.Hide();
}

// Without a window manager only the program keeps a modal window over the window it blocks: the
// owner raised or activated by anything must not cover it.
TEST(FormsModal, AModalComesBackOverItsOwnerWhenTheOwnerIsRaisedOrActivated)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    main.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
    TDialog dlg(nullptr, mrOk);
    struct TRaiseCounter : QObject {
        int Raised = 0;
        bool eventFilter(QObject *, QEvent *E) override
        {
            Raised += E->type() == QEvent::ZOrderChange;
            return false;
        }
    } counter;
    bool raisedAgain = false, activeAgain = false;
    Later([&] {
        PumpUntil([&] { return QApplication::activeWindow() == dlg.Widget(); }, 3000);
        dlg.Widget()->installEventFilter(&counter);
        main.Widget()->raise();
        raisedAgain = PumpUntil([&] { return counter.Raised > 0; }, 3000);
        main.Widget()->activateWindow();
        activeAgain = PumpUntil(
            [&] { return counter.Raised > 1 && QApplication::activeWindow() == dlg.Widget(); }, 3000);
        dlg.Widget()->removeEventFilter(&counter);
        dlg.SetModalResult(mrOk);
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_TRUE(raisedAgain);
    EXPECT_TRUE(activeAgain);
    // The run is over: the owner comes forward on its own again.
    counter.Raised = 0;
    dlg.Widget()->installEventFilter(&counter);
    main.Widget()->raise();
    PumpUntil([] { return false; }, 100);
    dlg.Widget()->removeEventFilter(&counter);
    EXPECT_EQ(counter.Raised, 0);
    main.Hide();
}

// A balloon or drag picture may hold the activation when a box comes up; the box must block the
// window under it all the same, and keep a window to stay over when the one it stays over goes.
TEST(FormsModal, AModalStaysOverTheMainFormRatherThanABalloonOrAWindowThatWent)
{
    TApplication app;
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    app.SetMainForm(&main);
    main.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
    const auto transientOf = [](TCustomForm &F) {
        return F.Widget()->windowHandle() ? F.Widget()->windowHandle()->transientParent() : nullptr;
    };

    TForm balloon(nullptr);
    balloon.SetBorderStyle(bsNone);
    balloon.SetFormStyle(fsStayOnTop);
    balloon.SetTranslucent(true);
    balloon.SetBounds(10, 10, 100, 40);
    balloon.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == balloon.Widget(); }, 3000));
    {
        TDialog dlg(nullptr, mrOk);
        const QWindow *over = nullptr;
        Later([&] {
            over = transientOf(dlg);
            dlg.SetModalResult(mrOk);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        EXPECT_EQ(over, main.Widget()->windowHandle());
    }
    balloon.Hide();

    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(20, 20, 200, 100);
    other->Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == other->Widget(); }, 3000));
    {
        TDialog dlg(nullptr, mrOk);
        const QWindow *before = nullptr, *after = nullptr;
        bool stillShown = false;
        Later([&] {
            before = transientOf(dlg);
            other.reset();
            PumpUntil([&] { return transientOf(dlg) != nullptr; }, 1000);
            after = transientOf(dlg);
            stillShown = dlg.Widget()->isVisible() && dlg.Widget()->isModal();
            dlg.SetModalResult(mrOk);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        EXPECT_NE(before, nullptr);
        EXPECT_EQ(after, main.Widget()->windowHandle());
        EXPECT_TRUE(stillShown);
    }
    app.SetMainForm(nullptr);
    main.Hide();
}

// A box or dialog shown while a modal window runs stays over that window, the top one, whatever
// owns it: left over a window the modal one blocks, a window manager that hands the focus to the
// box's owner has it relayed back to the box at once, and the two never stop. A focus race can
// leave the blocked window the active one when the box comes up.
TEST(FormsModal, ABoxShownWhileAModalWindowRunsStaysOverTheTopModalWindow)
{
    TApplication app;
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    app.SetMainForm(&main);
    main.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
    const auto transientOf = [](TCustomForm &F) {
        return F.Widget()->windowHandle() ? F.Widget()->windowHandle()->transientParent() : nullptr;
    };
    enum TOwnerKind { OwnedBy, PopupOver, ActiveBlocked };
    struct TCase {
        const char *Name;
        TOwnerKind Kind;
        // The box's owner: 0 the main form, 1 the outer modal window, 2 the inner one.
        int Owner;
        int Levels;
    };
    const TCase cases[] = {
        {"owned by the main form under a modal window", OwnedBy, 0, 1},
        {"set to stay over the main form under a modal window", PopupOver, 0, 1},
        {"unowned, the main form under a modal window active", ActiveBlocked, 0, 1},
        {"owned by the modal window itself", OwnedBy, 1, 1},
        {"owned by the main form under two modal windows", OwnedBy, 0, 2},
        {"owned by the outer of two modal windows", OwnedBy, 1, 2},
        {"set to stay over the outer of two modal windows", PopupOver, 1, 2},
        {"unowned, the outer of two modal windows active", ActiveBlocked, 1, 2},
        {"owned by the inner of two modal windows", OwnedBy, 2, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        main.Widget()->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
        // The tool window is owned by the main form; a second level is owned by the main form too
        // (a wizard opened from the tool): it must stay over the tool, not beside it.
        TDialog outer(&main, mrOk);
        TDialog inner(&main, mrOk);
        TCustomForm *const levels[] = {&main, &outer, &inner};
        TCustomForm *const top = levels[c.Levels];
        TCustomForm *const owner = levels[c.Owner];
        const QWindow *innerOver = nullptr, *boxOver = nullptr;
        const QWidget *boxParent = nullptr;
        const QWidget *boxParentAfter = nullptr;
        const auto showBox = [&] {
            TDialog box(c.Kind == OwnedBy ? owner : nullptr, mrOk);
            if (c.Kind == PopupOver)
                box.SetPopupParent(owner);
            if (c.Kind == ActiveBlocked)
                QApplication::setActiveWindow(owner->Widget());
            Later([&] {
                boxOver = transientOf(box);
                boxParent = box.Widget()->parentWidget();
                box.SetModalResult(mrOk);
            });
            EXPECT_EQ(box.ShowModal(), mrOk);
            boxParentAfter = box.Widget()->parentWidget();
        };
        Later([&] {
            PumpUntil([&] { return QApplication::activeWindow() == outer.Widget(); }, 3000);
            if (c.Levels == 1) {
                showBox();
            } else {
                Later([&] {
                    innerOver = transientOf(inner);
                    PumpUntil([&] { return QApplication::activeWindow() == inner.Widget(); }, 3000);
                    showBox();
                    inner.SetModalResult(mrOk);
                });
                inner.ShowModal();
            }
            outer.SetModalResult(mrOk);
        });
        EXPECT_EQ(outer.ShowModal(), mrOk);
        if (c.Levels == 2) {
            EXPECT_EQ(innerOver, outer.Widget()->windowHandle());
        }
        EXPECT_EQ(boxOver, top->Widget()->windowHandle());
        EXPECT_EQ(boxParent, top->Widget());
        // Once the box is gone, it stays over what its owner says again.
        EXPECT_EQ(boxParentAfter, c.Kind == ActiveBlocked ? nullptr : owner->Widget());
    }
    app.SetMainForm(nullptr);
    main.Hide();
}

// A window that goes while it is the active one hands the activation to the window it stood over:
// without that (no window manager gives it back) the first click there only activates it.
TEST(FormsModal, AWindowThatGoesWhileActiveGivesTheActivationBackToTheWindowUnderIt)
{
    TApplication app;
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    app.SetMainForm(&main);
    main.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));

    {
        SCOPED_TRACE("a modal window over the main form");
        TDialog dlg(&main, mrOk);
        Later([&] {
            PumpUntil([&] { return QApplication::activeWindow() == dlg.Widget(); }, 3000);
            dlg.SetModalResult(mrOk);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
    }
    {
        SCOPED_TRACE("a modal window over a modal window");
        TDialog outer(nullptr, mrOk);
        bool outerActiveAgain = false;
        Later([&] {
            PumpUntil([&] { return QApplication::activeWindow() == outer.Widget(); }, 3000);
            TDialog inner(nullptr, mrOk);
            Later([&] {
                PumpUntil([&] { return QApplication::activeWindow() == inner.Widget(); }, 3000);
                inner.SetModalResult(mrOk);
            });
            inner.ShowModal();
            outerActiveAgain =
                PumpUntil([&] { return QApplication::activeWindow() == outer.Widget(); }, 3000);
            outer.SetModalResult(mrOk);
        });
        EXPECT_EQ(outer.ShowModal(), mrOk);
        EXPECT_TRUE(outerActiveAgain);
        EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 3000));
    }
    {
        SCOPED_TRACE("a modal run that ends while another window is active leaves it so");
        TForm other(nullptr);
        other.SetBounds(50, 50, 120, 80);
        TDialog dlg(&main, mrOk);
        Later([&] {
            PumpUntil([&] { return QApplication::activeWindow() == dlg.Widget(); }, 3000);
            other.Show();
            PumpUntil([&] { return QApplication::activeWindow() == other.Widget(); }, 3000);
            dlg.SetModalResult(mrOk);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), other.Widget());
        other.Hide();
    }
    app.SetMainForm(nullptr);
    main.Hide();
}

TEST(FormsModal, ShowModalOfAVisibleFormIsRefused)
{
    TForm form(nullptr);
    form.Show();
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
    form.Hide();
}

TEST(FormsModal, QuittingTheApplicationEndsTheLoopWithCancel)
{
    TApplication app;
    TDialog dlg(nullptr, mrOk);
    Later([&] { app.Terminate(); });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_FALSE(dlg.Visible());
}

TEST(FormsModal, TheWindowCloseButtonAsksCloseQuery)
{
    TDialog dlg(nullptr, mrOk);
    int asked = 0;
    dlg.OnCloseQuery = [&](TObject *, bool &) { ++asked; };
    Later([&] { dlg.Widget()->close(); });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(asked, 1);
}

struct TCloseCase {
    const char *Name;
    bool Allow;
    TCloseAction Action;
    bool VisibleAfter;
    bool FreedAfter;
};

void PrintTo(const TCloseCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class TFormsCloseTest : public ::testing::TestWithParam<TCloseCase>
{
};

TEST_P(TFormsCloseTest, CloseFollowsCloseQueryAndTheAction)
{
    const TCloseCase &c = GetParam();
    TForm owner(nullptr);
    auto *form = new TForm(&owner);
    int hidden = 0;
    form->OnHide = [&](TObject *) { ++hidden; };
    form->OnCloseQuery = [&](TObject *, bool &CanClose) { CanClose = c.Allow; };
    form->OnClose = [&](TObject *, TCloseAction &Action) {
        EXPECT_EQ(Action, caHide);
        Action = c.Action;
    };
    form->Show();
    form->Close();
    if (c.FreedAfter) {
        EXPECT_TRUE(PumpUntil([&] { return owner.ComponentCount() == 0; }, 3000));
        return;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(form->Visible(), c.VisibleAfter);
    EXPECT_EQ(hidden, c.VisibleAfter ? 0 : 1);
    if (c.Action == caMinimize) {
        EXPECT_EQ(form->WindowState(), wsMinimized);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, TFormsCloseTest,
                         ::testing::Values(TCloseCase{"Refused", false, caHide, true, false},
                                           TCloseCase{"Hide", true, caHide, false, false},
                                           TCloseCase{"None", true, caNone, true, false},
                                           TCloseCase{"Minimize", true, caMinimize, true, false},
                                           TCloseCase{"Free", true, caFree, false, true}),
                         [](const ::testing::TestParamInfo<TCloseCase> &I) {
                             return std::string(I.param.Name);
                         });

TEST(FormsWindow, ClosingTheMainFormEndsTheRun)
{
    TApplication app;
    TForm form(nullptr);
    app.SetMainForm(&form);
    form.Show();
    form.Close();
    EXPECT_TRUE(app.Terminated());
    app.SetMainForm(nullptr);
}

TEST(FormsWindow, ShowHideEventsPlacementAndWindowFlags)
{
    TForm form(nullptr);
    std::vector<std::string> log;
    form.OnShow = [&](TObject *) { log.push_back("show"); };
    form.OnHide = [&](TObject *) { log.push_back("hide"); };
    form.SetBounds(0, 0, 200, 100);
    form.SetPosition(poScreenCenter);
    form.SetBorderStyle(bsNone);
    form.SetFormStyle(fsStayOnTop);
    form.Show();
    form.Show(); // already shown: no second OnShow
    form.Hide();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "hide"}));
    const TRect work = Screen->WorkAreaRect();
    EXPECT_EQ(form.Left(), work.Left + (work.Width() - 200) / 2);
    EXPECT_EQ(form.Top(), work.Top + (work.Height() - 100) / 2);
    const Qt::WindowFlags flags = form.Widget()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
}

TEST(FormsWindow, AnOwnedFormStaysOverItsOwnerAndOutlivesItsWindow)
{
    auto owner = std::make_unique<TForm>(nullptr);
    auto child = std::make_unique<TForm>(owner.get());
    EXPECT_EQ(child->PopupParent(), owner.get());
    EXPECT_EQ(child->Widget()->parentWidget(), owner->Widget());
    EXPECT_TRUE(child->Widget()->isWindow());
    // A dialog type, so that X window managers are told whose window it stays over; it keeps the
    // buttons of a plain window.
    EXPECT_EQ(child->Widget()->windowType(), Qt::Dialog);
    EXPECT_TRUE(child->Widget()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    auto plain = std::make_unique<TForm>(nullptr);
    EXPECT_EQ(plain->Widget()->windowType(), Qt::Window);
    // A borderless owned window (a popup) stays over its owner without a frame, whichever is set first.
    for (const bool styleFirst : {false, true}) {
        auto popup = std::make_unique<TForm>(styleFirst ? nullptr : owner.get());
        popup->SetBorderStyle(bsNone);
        if (styleFirst)
            popup->SetPopupParent(owner.get());
        popup->SetFormStyle(fsStayOnTop);
        EXPECT_EQ(popup->Widget()->windowType(), Qt::Dialog) << styleFirst;
        EXPECT_TRUE(popup->Widget()->windowFlags().testFlag(Qt::FramelessWindowHint)) << styleFirst;
        EXPECT_FALSE(popup->Widget()->windowFlags().testFlag(Qt::WindowTitleHint)) << styleFirst;
    }
    // The owner's list no longer holds the child once it is freed on its own.
    child.reset();
    EXPECT_EQ(owner->ComponentCount(), 0);

    // Freed with its owner: its window goes with it, once.
    int destroyed = 0;
    auto *owned = new TForm(owner.get());
    owned->OnDestroy = [&](TObject *) { ++destroyed; };
    owned->DoDestroy();
    owner.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(FormsWindow, ResizingTheWindowRealignsTheForm)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto *client = new TCustomControl(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    int resized = 0;
    form.OnResize = [&](TObject *) { ++resized; };
    form.Show();
    form.Widget()->resize(400, 250); // as the window system would
    ASSERT_TRUE(PumpUntil([&] { return form.Width() == 400; }, 3000));
    EXPECT_EQ(form.Height(), 250);
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 400, 250));
    EXPECT_GE(resized, 1);
    form.Hide();
}

// A form that counts the ends of moves and sizes it is told of.
class TSizeMoveForm : public TForm
{
public:
    using TForm::TForm;
    int Ends = 0;
    void WndProc(TMessage &Message) override
    {
        if (Message.Msg == WM_EXITSIZEMOVE)
            ++Ends;
        TForm::WndProc(Message);
    }
};

TEST(FormsWindow, AMoveOrSizeThatComesToRestEndsWithOneExitSizeMove)
{
    TSizeMoveForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return form.Widget()->isVisible(); }, 3000));
    // What showing the window brings settles first.
    PumpUntil([] { return false; }, 600);
    // The window moved and sized through its window, as the window system does under a drag.
    QWindow *window = form.Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    const struct {
        const char *Case;
        std::function<void()> Drag;
    } drags[] = {
        {"move", [&] { window->setPosition(window->position() + QPoint(40, 30)); }},
        {"size", [&] { window->resize(window->size() + QSize(50, 20)); }},
    };
    for (const auto &d : drags) {
        form.Ends = 0;
        // A drag is many small steps; only its end counts.
        for (int step = 0; step < 4; ++step) {
            d.Drag();
            PumpUntil([] { return false; }, 40);
            EXPECT_EQ(form.Ends, 0) << d.Case;
        }
        EXPECT_TRUE(PumpUntil([&] { return form.Ends > 0; }, 3000)) << d.Case;
        PumpUntil([] { return false; }, 600);
        EXPECT_EQ(form.Ends, 1) << d.Case;
    }
    // The program's own move is no drag, and a hidden window is not being dragged.
    form.Ends = 0;
    form.SetBounds(form.Left() + 5, form.Top() + 5, 330, 220);
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(form.Ends, 0);
    form.Hide();
    form.Ends = 0;
    form.SetBounds(10, 10, 320, 210);
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(form.Ends, 0);
}

TEST(FormsScreen, ScreenReportsMonitorsActiveFormAndCursor)
{
    ASSERT_NE(Screen, nullptr);
    ASSERT_GE(Screen->MonitorCount(), 1);
    const TMonitor m = Screen->Monitors(0);
    EXPECT_FALSE(m.BoundsRect.IsEmpty());
    EXPECT_FALSE(Screen->WorkAreaRect().IsEmpty());
    EXPECT_GT(Screen->PixelsPerInch(), 0);
    EXPECT_EQ(Screen->Width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_THROW(Screen->Monitors(Screen->MonitorCount()), EListError);

    Mouse->SetCursorPos(TPoint{12, 34});
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{12, 34}));

    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crHandPoint);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    TForm form(nullptr);
    int activated = 0;
    form.OnActivate = [&](TObject *) { ++activated; };
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == &form; }, 3000));
    EXPECT_GE(activated, 1);
    form.Hide();
}

TEST(FormsWindow, AFormWithoutAFocusedControlGetsTheKeys)
{
    TForm form(nullptr);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }, 3000));
    uint16_t got = 0;
    form.OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { got = Key; };
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(form.Widget(), &e);
    EXPECT_EQ(got, VK_RETURN);
    form.Hide();
}
