/*
 * Drives a running Qt program from a second thread with real pointer and key input, and checks
 * what the screen shows. Questions about widgets go through OnMain, which queues a call on the
 * application object held by TMainThread and polls for the answer, so the lookup helpers in the
 * unnamed namespace run on the window's thread. The rectangles they give back are turned into
 * moves and clicks on FDisplay. Post accepts calls only between Started and Gone. A wait that runs
 * out ends in Fail, whose TStepFailed either leaves Run or is counted there as pending. The pixel
 * functions at the end judge grabbed images.
 */
#include "GuiDriver.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScreen>
#include <QStyleHints>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>

namespace gui
{

// ---- the window's thread ----

struct TMainThread::TState {
    // Guards App, Ended and Status, which the window's thread and the driver's thread both use.
    // Mutable, so that the const getters can lock it.
    mutable std::mutex Lock;
    std::condition_variable Changed;
    // Null before Started and again after Gone; Post takes null as "nobody to call".
    QCoreApplication *App = nullptr;
    bool Ended = false;
    int Status = 0;
};

TMainThread::TMainThread() : FState(std::make_unique<TState>()) {}

TMainThread::~TMainThread() = default;

// The application object must exist by now, since instance() is read here. The connection captures
// this, so the TMainThread has to outlive the application object.
void TMainThread::Started()
{
    QCoreApplication *app = QCoreApplication::instance();
    {
        std::lock_guard<std::mutex> g(FState->Lock);
        FState->App = app;
    }
    // Direct: runs in the application's destructor, before its posted calls are dropped, so that
    // nothing is posted to an object that is going.
    QObject::connect(
        app, &QObject::destroyed, app, [this] { Gone(); }, Qt::DirectConnection);
    FState->Changed.notify_all();
}

// Takes the same lock as Post, so it waits for a Post in progress. Once it returns, no later Post
// can reach the dying object.
void TMainThread::Gone()
{
    {
        std::lock_guard<std::mutex> g(FState->Lock);
        FState->App = nullptr;
    }
    FState->Changed.notify_all();
}

bool TMainThread::WaitStarted(int TimeoutMs)
{
    std::unique_lock<std::mutex> g(FState->Lock);
    // The predicate is also true on Ended, so a program that quits before making its application
    // object stops the wait early. The second test of App then turns that case into false. A
    // Started that came before this call is seen at once, because the predicate is checked before
    // sleeping.
    return FState->Changed.wait_for(g, std::chrono::milliseconds(TimeoutMs), [this] {
        return FState->App != nullptr || FState->Ended;
    }) && FState->App != nullptr;
}

bool TMainThread::Post(std::function<void()> Fn)
{
    std::lock_guard<std::mutex> g(FState->Lock);
    if (!FState->App)
        return false;
    // Posted with the lock still held, so that App cannot go away between the test and the call.
    // Queued, so Fn never runs inside Post: Fn may therefore use this object without meeting its
    // own lock.
    QMetaObject::invokeMethod(FState->App, std::move(Fn), Qt::QueuedConnection);
    return true;
}

// Status and Ended change under one lock, so a thread that sees Ended true reads the final status.
// Until then Status() gives 0, which says nothing about the outcome; ask Ended first.
void TMainThread::SetEnded(int Status)
{
    {
        std::lock_guard<std::mutex> g(FState->Lock);
        FState->Ended = true;
        FState->Status = Status;
    }
    FState->Changed.notify_all();
}

bool TMainThread::Ended() const
{
    std::lock_guard<std::mutex> g(FState->Lock);
    return FState->Ended;
}

int TMainThread::Status() const
{
    std::lock_guard<std::mutex> g(FState->Lock);
    return FState->Status;
}

// ---- lookups on the window's thread ----
namespace
{

// Lets a caption with a shortcut mark be compared as the user reads it: "&Open" becomes "Open".
QString WithoutAmpersands(QString Text)
{
    return Text.remove(QLatin1Char('&'));
}

// The Name of the form or window a widget sits in: its control's name, else its object name.
QString WindowName(const QWidget *W)
{
    const QWidget *window = W->window();
    if (TControl *c = TControl::FromWidget(window); c && c->Widget() == window)
        return c->Name();
    return window->objectName();
}

// "Main.Open" asks for a control Open in the window Main; only the first dot splits, so "A.B.C"
// means B.C in A. A name without a dot, or with one in first place, is matched whole in whichever
// window. Control and form names ignore case, while a plain widget's object name must match
// exactly.
bool NameMatches(const QWidget *W, const QString &Name)
{
    QString form;
    QString control = Name;
    if (const qsizetype dot = Name.indexOf(QLatin1Char('.')); dot > 0) {
        form = Name.left(dot);
        control = Name.mid(dot + 1);
    }
    if (!form.isEmpty() && WindowName(W).compare(form, Qt::CaseInsensitive) != 0)
        return false;
    // Widget() must be W itself, or else a widget inside a control could pass for the control.
    if (TControl *c = TControl::FromWidget(W); c && c->Widget() == W)
        return c->Name().compare(control, Qt::CaseInsensitive) == 0;
    return W->objectName() == control;
}

// The part of the widget a user sees, on the screen; empty when hidden or covered by its parents.
QRect ShownRect(const QWidget *W)
{
    if (!W->isVisible() || W->window()->isMinimized())
        return {};
    // A control's own inner widgets (a list's viewport, its scroll bars) are part of it, though Qt
    // takes them out of its visible region.
    QRegion visible = W->visibleRegion();
    // Only direct children are added, moved by pos() into W's coordinates. A child that is a
    // control of its own is left out: where it lies over W, a click would reach the child.
    for (QObject *o : W->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && c->isVisible() && !c->isWindow()) {
            const TControl *own = TControl::FromWidget(c);
            if (!own || own->Widget() != c)
                visible += c->visibleRegion().translated(c->pos());
        }
    // Empty here means visible to Qt but with nothing showing, for example scrolled out of its
    // parent. Callers treat that as not shown.
    if (visible.isEmpty())
        return {};
    // The whole widget shows, so its full size is returned; IsFullyShown relies on this when it
    // compares sizes.
    if (visible == QRegion(W->rect()))
        return QRect(W->mapToGlobal(QPoint(0, 0)), W->size());
    // The largest visible piece, so that a click lands on what shows, not on a covered part.
    QRect best;
    for (const QRect &r : visible)
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    return QRect(W->mapToGlobal(best.topLeft()), best.size());
}

// Call on the window's thread only, and do not carry the pointer to another: the widget may be
// deleted as soon as the call ends. Callers therefore reduce it to a rectangle, a text or a flag
// first. allWidgets has no promised order, so a name used in several windows needs the "Form."
// prefix to pick one surely.
QWidget *FindShownWidget(const QString &Name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (NameMatches(w, Name) && !ShownRect(w).isEmpty())
            return w;
    return nullptr;
}

// Depth first, the root included: a component is tested before those it holds, and the first match
// ends the search.
TComponent *FindComponentDeep(TComponent *Root, const QString &Name)
{
    if (!Root)
        return nullptr;
    if (Root->Name().compare(Name, Qt::CaseInsensitive) == 0)
        return Root;
    for (int32_t i = 0; i < Root->ComponentCount(); ++i)
        if (TComponent *found = FindComponentDeep(Root->Components(i), Name))
            return found;
    return nullptr;
}

// The screen rectangle of a menu item as an open menu shows it; empty while no menu shows it.
QRect ShownMenuItemRect(const QString &Name)
{
    // Two searches are needed: the forms' component trees turn the Name into a QAction, then the
    // open QMenu windows are asked which of them holds that action. When no menu shows this form's
    // item, the next form is tried, as two forms may use the same item name.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        TControl *form = TControl::FromWidget(top);
        if (!form || form->Widget() != top)
            continue;
        auto *item = dynamic_cast<TMenuItem *>(FindComponentDeep(form, Name));
        if (!item || !item->Action())
            continue;
        QAction *action = item->Action();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(w);
            if (!menu || !menu->isVisible() || !menu->actions().contains(action) || !action->isVisible())
                continue;
            // actionGeometry is relative to the menu, hence the mapping to the screen below.
            const QRect r = menu->actionGeometry(action);
            if (!r.isEmpty())
                return QRect(menu->mapToGlobal(r.topLeft()), r.size());
        }
    }
    return {};
}

// An empty Text falls through to Caption, but an empty Caption is a final answer. The Qt classes
// below are reached only by plain widgets and by controls that yield neither property.
QString ShownText(const QWidget *W)
{
    if (TControl *c = TControl::FromWidget(W); c && c->Widget() == W) {
        QString v;
        if (c->GetPropertyText(QStringLiteral("Text"), v) && !v.isEmpty())
            return v;
        if (c->GetPropertyText(QStringLiteral("Caption"), v))
            return v;
    }
    if (auto *l = qobject_cast<const QLabel *>(W))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(W))
        return e->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(W))
        return b->text();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(W))
        return t->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(W))
        return t->toPlainText();
    return {};
}

} // namespace

// ---- the driver ----

TGuiDriver::TGuiDriver(TXDisplay &Display, TMainThread &Main, QString ShotsDir, QString Prefix)
    : FDisplay(Display), FMain(Main), FShotsDir(std::move(ShotsDir)), FPrefix(std::move(Prefix))
{
    QDir().mkpath(FShotsDir);
}

void TGuiDriver::Step(const QString &What)
{
    FStep = What;
    std::fprintf(stderr, "[gui %s] %s\n", qPrintable(FPrefix), qPrintable(What));
    std::fflush(stderr);
}

// With WaitsFor empty, the exception leaves Run and the caller ends the phase. Otherwise only
// TStepFailed is turned into a pending count; other exceptions still get out. FLastPending is
// cleared first, so it speaks of this step alone.
void TGuiDriver::Run(const QString &What, const std::function<void()> &Body, const QString &WaitsFor)
{
    Step(What);
    FLastPending = false;
    if (WaitsFor.isEmpty()) {
        Body();
        return;
    }
    try {
        Body();
        std::fprintf(stderr, "[gui %s] step passes although it waits for \"%s\": take that off the list\n",
                     qPrintable(FPrefix), qPrintable(WaitsFor));
    } catch (const TStepFailed &E) {
        ++FPendingCount;
        FLastPending = true;
        std::fprintf(stderr, "[gui %s] PENDING (waits for %s): %s\n", qPrintable(FPrefix),
                     qPrintable(WaitsFor), E.what());
        Shot(QStringLiteral("pending"));
    }
}

// Puts the current step before the message: in step "open file", "no list" becomes "open file: no
// list".
void TGuiDriver::Fail(const QString &Message)
{
    throw TStepFailed(FStep.isEmpty() ? Message : FStep + QStringLiteral(": ") + Message);
}

bool TGuiDriver::PostToMain(std::function<void()> Fn)
{
    return FMain.Post(std::move(Fn));
}

bool TGuiDriver::ProgramEnded() const
{
    return FMain.Ended();
}

int TGuiDriver::ProgramStatus() const
{
    return FMain.Status();
}

bool TGuiDriver::Until(const std::function<bool()> &Condition, int TimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        // Tested before the clock, so Condition gets one try even with a time-out of 0. The
        // time-out does not interrupt a Condition that is itself slow.
        if (Condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TGuiDriver::WaitFor(const QString &What, const std::function<bool()> &Condition, int TimeoutMs)
{
    if (!Until(Condition, TimeoutMs))
        Fail(QStringLiteral("timed out after %1 ms waiting for: %2").arg(TimeoutMs).arg(What));
}

// Two limits apply: OnMain fails by itself when one call gets no answer within TimeoutMs, and
// WaitFor fails when the answers stay false. A call given up on may still run later, so Condition
// must not refer to locals that are gone by then.
void TGuiDriver::WaitForMain(const QString &What, const std::function<bool()> &Condition, int TimeoutMs)
{
    WaitFor(
        What, [&] { return OnMain(Condition, TimeoutMs); }, TimeoutMs);
}

void TGuiDriver::Settle(int Ms)
{
    FDisplay.Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
    // An empty call returns once the window's thread has reached it in its queue. The second gives
    // work that was posted while the first was under way a turn as well.
    OnMain([] {});
    OnMain([] {});
}

void TGuiDriver::PastDoubleClick()
{
    // The interval is read from the running program; with 400 ms the pause is 500 ms.
    const int interval = OnMain([] { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); });
    Settle(interval + 100);
}

// The lambda copies Name, as the lambdas below do, because a call that timed out may still run
// after this method has thrown.
std::optional<QRect> TGuiDriver::FindControl(const QString &Name)
{
    const QRect r = OnMain([Name] {
        QWidget *w = FindShownWidget(Name);
        return w ? ShownRect(w) : QRect();
    });
    if (r.isEmpty())
        return std::nullopt;
    return r;
}

// The rectangle kept is the one from the successful poll. For a partly covered control it is the
// largest visible piece, not the whole control.
QRect TGuiDriver::ControlRect(const QString &Name, int TimeoutMs)
{
    QRect r;
    WaitFor(
        QStringLiteral("control %1 shown").arg(Name),
        [&] {
            const auto found = FindControl(Name);
            if (found)
                r = *found;
            return found.has_value();
        },
        TimeoutMs);
    return r;
}

void TGuiDriver::WaitShown(const QString &Name, int TimeoutMs)
{
    ControlRect(Name, TimeoutMs);
}

// Hidden, minimised, fully covered by parents and deleted all count as gone. So does a control
// that never appeared: wait for it to be shown first if that matters.
void TGuiDriver::WaitGone(const QString &Name, int TimeoutMs)
{
    WaitFor(
        QStringLiteral("control %1 gone").arg(Name), [&] { return !IsShown(Name); }, TimeoutMs);
}

QString TGuiDriver::ControlText(const QString &Name)
{
    // Waits for the control to appear and fails if it does not. The widget is looked up again
    // below, and if it vanished in between the text is empty.
    ControlRect(Name);
    return OnMain([Name] {
        QWidget *w = FindShownWidget(Name);
        return w ? ShownText(w) : QString();
    });
}

QString TGuiDriver::WidgetAtPoint(const QString &Name, QPoint At)
{
    return OnMain([Name, At] {
        QWidget *w = FindShownWidget(Name);
        QWidget *top = QApplication::widgetAt(At);
        if (!w || !top)
            return QStringLiteral("nothing");
        // A part inside the control counts as the control, so a click on a spin box's inner field
        // is not reported as covered.
        if (top == w || w->isAncestorOf(top))
            return QString();
        TControl *c = TControl::FromWidget(top);
        const QString name = c ? c->Name() : top->objectName();
        // An unnamed widget is reported by its class name, because an empty string would mean that
        // nothing is in the way.
        return name.isEmpty() ? QString::fromLatin1(top->metaObject()->className()) : name;
    });
}

bool TGuiDriver::IsFullyShown(const QString &Name)
{
    // The full size and the shown rectangle come from separate calls. If the control is missing
    // the size is invalid, which no shown rectangle equals, so the result is false.
    const QSize whole = OnMain([Name] {
        QWidget *w = FindShownWidget(Name);
        return w ? w->size() : QSize();
    });
    const auto shown = FindControl(Name);
    return shown && shown->size() == whole && WidgetAtPoint(Name, shown->center()).isEmpty();
}

QPoint TGuiDriver::PointOn(const QString &Name, double X, double Y)
{
    // A click on a covered control would land on whatever covers it and test that instead. A window
    // still laying itself out (a busy machine) may cover it for a while: the point gets that while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        // Without a window manager a maximized window fills its screen itself, a moment after it
        // shows: a point taken before that would land where the window no longer is.
        const bool placing = OnMain([Name] {
            QWidget *w = FindShownWidget(Name);
            QWidget *top = w ? w->window() : nullptr;
            return top && (top->windowState() & Qt::WindowMaximized) && top->screen() &&
                   top->geometry() != top->screen()->availableGeometry();
        });
        // Once the deadline has passed, a window still being placed is used as it is, and the
        // cover test below decides.
        if (placing && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const QRect r = ControlRect(Name);
        // Shares run from the first pixel to the last, so 1.0 stays inside: with x 20 and width
        // 101, a share of 0.5 gives 70 and 1.0 gives 120.
        const QPoint at(r.x() + int(X * (r.width() - 1)), r.y() + int(Y * (r.height() - 1)));
        const QString cover = WidgetAtPoint(Name, at);
        if (cover.isEmpty())
            return at;
        if (std::chrono::steady_clock::now() >= deadline)
            Fail(QStringLiteral("%1 is covered by %2 at %3,%4").arg(Name, cover).arg(at.x()).arg(at.y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool TGuiDriver::HasFocus(const QString &Name)
{
    return OnMain([Name] {
        QWidget *w = FindShownWidget(Name);
        QWidget *focus = QApplication::focusWidget();
        return w != nullptr && focus != nullptr && (focus == w || w->isAncestorOf(focus));
    });
}

void TGuiDriver::Click(const QString &Name, double X, double Y, int Button)
{
    FDisplay.Click(PointOn(Name, X, Y), Button);
}

void TGuiDriver::DoubleClick(const QString &Name, double X, double Y)
{
    FDisplay.DoubleClick(PointOn(Name, X, Y));
}

void TGuiDriver::Drag(QPoint From, QPoint To, int Steps)
{
    FDisplay.MoveTo(From);
    Settle(50);
    FDisplay.ButtonDown(1);
    Settle(50);
    for (int i = 1; i <= Steps; ++i) {
        // Multiplied before dividing, so the last step lands exactly on To. From (10,10) to
        // (90,10) in 8 steps moves 10 pixels at a time: 20, 30 and so on up to 90.
        FDisplay.MoveTo(From + (To - From) * i / Steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    Settle(50);
    FDisplay.ButtonUp(1);
    Settle();
}

void TGuiDriver::DragOnto(QPoint From, const std::function<QPoint()> &To, int Steps)
{
    FDisplay.MoveTo(From);
    Settle(50);
    FDisplay.ButtonDown(1);
    Settle(50);
    // Two short moves start the drag before the target is asked for, and the path then goes on
    // from this point rather than from From.
    const QPoint Started = From + QPoint(8, 8);
    FDisplay.MoveTo(From + QPoint(4, 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    FDisplay.MoveTo(Started);
    Settle(100);
    // To runs on the driver's thread with the button still down, so it may call FindControl or
    // ControlRect to learn where things lie now.
    const QPoint Target = To();
    for (int i = 1; i <= Steps; ++i) {
        FDisplay.MoveTo(Started + (Target - Started) * i / Steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    Settle(50);
    FDisplay.ButtonUp(1);
    Settle();
}

void TGuiDriver::ClickButton(const QString &Caption, int TimeoutMs)
{
    QRect r;
    WaitFor(
        QStringLiteral("a button \"%1\" shown").arg(Caption),
        [&] {
            r = OnMain([Caption] {
                for (QWidget *w : QApplication::allWidgets()) {
                    const bool button = qobject_cast<QAbstractButton *>(w) != nullptr ||
                                        (TControl::FromWidget(w) && TControl::FromWidget(w)->Widget() == w);
                    // The match is exact and respects case, and Caption must come without "&". A
                    // caption found on a hidden widget does not end the search, so a shown button
                    // with the same text is still found.
                    if (!button || WithoutAmpersands(ShownText(w)) != Caption)
                        continue;
                    const QRect shown = ShownRect(w);
                    if (!shown.isEmpty())
                        return shown;
                }
                return QRect();
            });
            return !r.isEmpty();
        },
        TimeoutMs);
    FDisplay.Click(r.center());
}

void TGuiDriver::ClickMenu(const QStringList &Path)
{
    if (Path.isEmpty())
        Fail(QStringLiteral("an empty menu path"));
    // The first entry is a control, clicked through PointOn, while the rest are menu items looked
    // up in open menus. A path of one entry just opens the menu.
    Click(Path.front());
    ClickShownMenuItems(Path.mid(1));
}

void TGuiDriver::ContextMenu(QPoint At, const QStringList &Items)
{
    FDisplay.MoveTo(At);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    FDisplay.Click(At, 3);
    ClickShownMenuItems(Items);
}

void TGuiDriver::ClickShownMenuItems(const QStringList &Items)
{
    for (const QString &name : Items)
        ClickShownMenuItem(name);
}

void TGuiDriver::ClickShownMenuItem(const QString &Name)
{
    QRect r;
    WaitFor(
        QStringLiteral("menu item %1 shown").arg(Name),
        [&] {
            r = OnMain([Name] { return ShownMenuItemRect(Name); });
            return !r.isEmpty();
        },
        10000);
    // Hover first: a sub-menu opens on it, and a menu takes a click only on its active item.
    FDisplay.MoveTo(r.center());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    FDisplay.Click(r.center());
}

bool TGuiDriver::WindowShown(const QString &Name)
{
    return OnMain([Name] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            // The form name ignores case, but the title must match exactly.
            if (WindowName(top).compare(Name, Qt::CaseInsensitive) == 0 || top->windowTitle() == Name)
                return true;
        }
        return false;
    });
}

bool TGuiDriver::WindowActive(const QString &Name)
{
    return OnMain([Name] {
        QWidget *top = QApplication::activeWindow();
        return top != nullptr && top->isVisible() &&
               (WindowName(top).compare(Name, Qt::CaseInsensitive) == 0 || top->windowTitle() == Name);
    });
}

void TGuiDriver::WaitWindow(const QString &Name, int TimeoutMs)
{
    WaitFor(
        QStringLiteral("window %1 shown").arg(Name), [&] { return WindowShown(Name); }, TimeoutMs);
}

QImage TGuiDriver::Shot(const QString &Name)
{
    const QImage image = FDisplay.GrabScreen();
    // Counted before saving, so a failed save leaves a gap in the numbers instead of reusing one.
    // The number is padded to two digits: the third shot "menu" of phase "run" is run-03-menu.png.
    ++FShotCount;
    const QString file = QStringLiteral("%1/%2-%3-%4.png")
                             .arg(FShotsDir, FPrefix)
                             .arg(FShotCount, 2, 10, QLatin1Char('0'))
                             .arg(Name);
    if (!image.save(file))
        std::fprintf(stderr, "[gui %s] could not keep the shot %s\n", qPrintable(FPrefix), qPrintable(file));
    return image;
}

void TGuiDriver::DumpControls()
{
    // The lines are built on the window's thread, where widgets may be read, and printed on this
    // one. Sorting groups them by window, since the window name comes first.
    const QStringList lines = OnMain([] {
        QStringList out;
        for (QWidget *w : QApplication::allWidgets()) {
            TControl *c = TControl::FromWidget(w);
            const QString name = c && c->Widget() == w ? c->Name() : w->objectName();
            const QRect r = ShownRect(w);
            if (name.isEmpty() || r.isEmpty())
                continue;
            out << QStringLiteral("%1.%2 at %3,%4 %5x%6 \"%7\"")
                       .arg(WindowName(w), name)
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(ShownText(w).left(40));
        }
        out.sort();
        return out;
    });
    for (const QString &l : lines)
        std::fprintf(stderr, "[gui %s]   %s\n", qPrintable(FPrefix), qPrintable(l));
}

// ProgramEnded reads the shared state and posts nothing, so this still works when the application
// object is gone and OnMain would fail.
void TGuiDriver::WaitProgramEnd(int TimeoutMs)
{
    WaitFor(
        QStringLiteral("the program to end"), [this] { return ProgramEnded(); }, TimeoutMs);
}

// ---- pixels ----

double ShareNotDark(const QImage &Image, const QRect &Area, int Floor)
{
    // Clipping keeps pixel() inside the image; an area wholly outside gives 0, the same as an area
    // that is all dark. QRect's right and bottom are the last pixels inside, hence the <= in the
    // loops.
    const QRect r = Area.intersected(Image.rect());
    if (r.isEmpty())
        return 0;
    qint64 bright = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = Image.pixel(x, y);
            if (qRed(p) > Floor || qGreen(p) > Floor || qBlue(p) > Floor)
                ++bright;
        }
    return double(bright) / double(qint64(r.width()) * r.height());
}

double ShareNear(const QImage &Image, const QRect &Area, const QColor &Colour, int Tolerance)
{
    const QRect r = Area.intersected(Image.rect());
    if (r.isEmpty())
        return 0;
    qint64 near = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = Image.pixel(x, y);
            // Channels are compared one by one, limits included: for a red of 100, Tolerance 40
            // accepts 60 to 140.
            if (std::abs(qRed(p) - Colour.red()) <= Tolerance &&
                std::abs(qGreen(p) - Colour.green()) <= Tolerance &&
                std::abs(qBlue(p) - Colour.blue()) <= Tolerance)
                ++near;
        }
    return double(near) / double(qint64(r.width()) * r.height());
}

QColor MeanColour(const QImage &Image, const QRect &Area)
{
    const QRect r = Area.intersected(Image.rect());
    // The colour returned here is invalid, not black; isValid() tells the two apart.
    if (r.isEmpty())
        return {};
    qint64 red = 0, green = 0, blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = Image.pixel(x, y);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
        }
    const qint64 n = qint64(r.width()) * r.height();
    // Whole-number division rounds down: reds of 3 and 4 average to 3.
    return QColor(int(red / n), int(green / n), int(blue / n));
}

int DifferentPixels(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return A.width() * A.height();
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            n += A.pixel(x, y) != B.pixel(x, y);
    return n;
}

QColor MiddleColour(TGuiDriver &D, const QString &Control)
{
    const QImage shot = D.Grab(D.ControlRect(Control));
    // Starting at 3/8 with a width of 1/4 centres the sample: 80 pixels wide gives columns 30 to
    // 49. Borders and edge shading stay out. Under 4 pixels in either direction the sample is
    // empty and the colour invalid.
    return MeanColour(
        shot, QRect(shot.width() * 3 / 8, shot.height() * 3 / 8, shot.width() / 4, shot.height() / 4));
}

QColor WaitMiddleColour(TGuiDriver &D, const QString &Control, const QString &What,
                        const std::function<bool(const QColor &)> &Fits, const QString &Shot)
{
    QColor c = MiddleColour(D, Control);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Fits(c) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        c = MiddleColour(D, Control);
    }
    // Taken before the check, so that a failure leaves a picture too. The check uses the last
    // colour sampled, not this shot.
    D.Shot(Shot);
    D.Expect(Fits(c), QStringLiteral("the middle of %1 is %2, not %3").arg(Control, c.name(), What));
    return c;
}

double DarkRowAt(TGuiDriver &D, const QString &Control, double X)
{
    const QImage graph = D.Grab(D.ControlRect(Control));
    // X must stay below 1, as 1 would name the column just past the image.
    const int x = int(graph.width() * X);
    int sum = 0, count = 0;
    for (int y = 0; y < graph.height(); ++y) {
        const QColor c = graph.pixelColor(x, y);
        if (std::max({c.red(), c.green(), c.blue()}) < 80) {
            sum += y;
            ++count;
        }
    }
    // Dark rows 50 and 51 in a height of 200 give 101 / 2 / 200 = 0.2525. The result -1 cannot be
    // mistaken for a row, since real shares start at 0.
    return count ? double(sum) / count / graph.height() : -1;
}

QRect ColourBox(const QImage &Image, const QRect &Area, const QColor &Colour, int Tolerance, int MinPixels)
{
    const QRect r = Area.intersected(Image.rect());
    int count = 0;
    // Starting values that the first match replaces on all four sides. A MinPixels of 1 or more
    // makes sure that this has happened before a box is returned.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = Image.pixel(x, y);
            if (std::abs(qRed(p) - Colour.red()) > Tolerance ||
                std::abs(qGreen(p) - Colour.green()) > Tolerance ||
                std::abs(qBlue(p) - Colour.blue()) > Tolerance)
                continue;
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (count < MinPixels)
        return {};
    // Both corners are inside the box: columns 3 to 5 give a width of 3. The coordinates are those
    // of Image, not relative to Area, and one stray match far off is enough to stretch the box.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace gui
