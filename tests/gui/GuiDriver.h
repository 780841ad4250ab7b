#pragma once
// The hand and eye of the end-to-end test. It runs on a thread of its own inside the program's
// process: it finds controls by the Name the code gives them (asking the window's own thread, with a
// time-out), moves the pointer and presses keys through the X server, and reads what the screen
// shows. A failed check throws TStepFailed; the phase runner keeps a screenshot and ends the process.
#include "XDisplay.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace gui
{

class TStepFailed : public std::runtime_error
{
public:
    explicit TStepFailed(const QString &Message) : std::runtime_error(Message.toStdString()) {}
};

// The window's own thread, as the driver reaches it: calls queued to the application object, answered
// or given up after a time-out. Lives from the application's start to its end.
class TMainThread;

class TGuiDriver
{
public:
    // Shots go to ShotsDir, numbered in the order taken; Prefix names the phase.
    TGuiDriver(TXDisplay &Display, TMainThread &Main, QString ShotsDir, QString Prefix);

    TXDisplay &Display() { return FDisplay; }

    // ---- the story ----
    // Names the step that follows (printed, and used for the shot kept when it fails).
    void Step(const QString &What);
    // Runs one step. WaitsFor names a fix the step needs that is not in yet: its failure is then
    // reported as PENDING with a shot and the story goes on; empty makes a failure fail the phase.
    void Run(const QString &What, const std::function<void()> &Body, const QString &WaitsFor = {});
    int PendingCount() const { return FPendingCount; }
    // True when the last step run failed as pending.
    bool LastStepPending() const { return FLastPending; }
    [[noreturn]] void Fail(const QString &Message);
    void Expect(bool Condition, const QString &Message)
    {
        if (!Condition)
            Fail(Message);
    }

    // Runs Fn on the window's thread and returns its result; fails when no answer comes in time
    // (a window that does not answer is a hung window).
    template <class F> auto OnMain(F Fn, int TimeoutMs = 30000) -> decltype(Fn());

    // Polls Condition (on this thread) until it holds; false after the time-out, for a caller that
    // shows more before it fails.
    bool Until(const std::function<bool()> &Condition, int TimeoutMs = 15000);
    // Polls Condition (on this thread) until it holds; fails with What after the time-out.
    void WaitFor(const QString &What, const std::function<bool()> &Condition, int TimeoutMs = 15000);
    // The same with the condition evaluated on the window's thread.
    void WaitForMain(const QString &What, const std::function<bool()> &Condition, int TimeoutMs = 15000);
    // Lets the window handle what was sent: a short pause and two round trips to its thread.
    void Settle(int Ms = 150);
    // Paces input: waits out the double-click time, so that the next click on the same spot is a
    // click of its own.
    void PastDoubleClick();

    // ---- controls ----
    // Name is a control's Name (or a Qt widget's object name); "Form.Control" picks the control of
    // one window. Only shown controls count. Screen coordinates.
    std::optional<QRect> FindControl(const QString &Name);
    QRect ControlRect(const QString &Name, int TimeoutMs = 10000);
    bool IsShown(const QString &Name) { return FindControl(Name).has_value(); }
    // Shown whole: not cut off by its parents and not covered at its centre by another control.
    bool IsFullyShown(const QString &Name);
    // Empty when a click at At (screen) reaches the control; else what it would reach instead.
    QString WidgetAtPoint(const QString &Name, QPoint At);
    void WaitShown(const QString &Name, int TimeoutMs = 15000);
    void WaitGone(const QString &Name, int TimeoutMs = 15000);
    // True when the keyboard goes to the control (or to a part of it, as a spin edit's field).
    bool HasFocus(const QString &Name);
    // The text the control shows (caption, label or edit text).
    QString ControlText(const QString &Name);
    // Clicks at a point of the control given as a share of its width and height.
    void Click(const QString &Name, double X = 0.5, double Y = 0.5, int Button = 1);
    void DoubleClick(const QString &Name, double X = 0.5, double Y = 0.5);
    // Presses the left button at From (screen), moves it to To in Steps with the button held and
    // releases it there, as a hand drags.
    void Drag(QPoint From, QPoint To, int Steps = 8);
    // The same with the target asked for once the drag has started (the pointer a few pixels off
    // From, the button held): starting a drag may move what lies under it.
    void DragOnto(QPoint From, const std::function<QPoint()> &To, int Steps = 8);
    // The first shown button whose caption, without "&", is Caption (message boxes, wizards).
    void ClickButton(const QString &Caption, int TimeoutMs = 15000);
    // Opens a menu the way a user does: Path[0] is the control that opens it (a menu bar label or a
    // button), the rest are menu item Names, each clicked once its menu shows it.
    void ClickMenu(const QStringList &Path);
    // Clicks the item Name of a menu already open (a context menu), once the menu shows it.
    void ClickShownMenuItem(const QString &Name);
    // Right-clicks At (screen) and clicks the context menu's items by Name, as ClickMenu does.
    void ContextMenu(QPoint At, const QStringList &Items);
    // A top-level window shown now whose form Name or title is Name.
    bool WindowShown(const QString &Name);
    void WaitWindow(const QString &Name, int TimeoutMs = 15000);
    // The same window shown and active: the keys go to it.
    bool WindowActive(const QString &Name);

    // ---- keyboard ----
    void Type(const QString &Text) { FDisplay.TypeText(Text); }
    void Keys(const QString &Chord) { FDisplay.PressKeys(Chord); }

    // ---- the screen ----
    QImage Grab(const QRect &Area) { return FDisplay.Grab(Area); }
    // The whole screen, kept as NN-Name.png in the shots folder.
    QImage Shot(const QString &Name);
    const QString &ShotsDir() const { return FShotsDir; }
    // Prints every shown control with a Name and its screen rectangle (for writing new steps).
    void DumpControls();

    // ---- the program ----
    // True once the program's main returned; its status then.
    bool ProgramEnded() const;
    int ProgramStatus() const;
    void WaitProgramEnd(int TimeoutMs = 20000);

private:
    bool PostToMain(std::function<void()> Fn);
    // Clicks each item once its menu shows it.
    void ClickShownMenuItems(const QStringList &Items);
    // The screen point at shares X, Y of the control; fails when another control covers it there.
    QPoint PointOn(const QString &Name, double X, double Y);

    TXDisplay &FDisplay;
    TMainThread &FMain;
    QString FShotsDir;
    QString FPrefix;
    QString FStep;
    int FShotCount = 0;
    int FPendingCount = 0;
    bool FLastPending = false;
};

// ---- the window's thread ----

class TMainThread
{
public:
    TMainThread();
    ~TMainThread();
    TMainThread(const TMainThread &) = delete;
    TMainThread &operator=(const TMainThread &) = delete;

    // Waits until the program made its application object.
    bool WaitStarted(int TimeoutMs);
    // False once the application object is gone (or before it came).
    bool Post(std::function<void()> Fn);
    void SetEnded(int Status);
    bool Ended() const;
    int Status() const;
    // The application object came or went (called on the window's thread).
    void Started();
    void Gone();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// ---- pixels ----

// Share of pixels in Area of Image brighter than Floor in any channel (0 … 1).
double ShareNotDark(const QImage &Image, const QRect &Area, int Floor = 32);
// Share of pixels in Area within Tolerance of Colour in every channel.
double ShareNear(const QImage &Image, const QRect &Area, const QColor &Colour, int Tolerance = 40);
// Average colour of Area.
QColor MeanColour(const QImage &Image, const QRect &Area);
// The box around the pixels of Area within Tolerance of Colour; empty when fewer than MinPixels match.
QRect ColourBox(const QImage &Image, const QRect &Area, const QColor &Colour, int Tolerance, int MinPixels);

// How many pixels of two pictures differ; all of them when the sizes differ.
int DifferentPixels(const QImage &A, const QImage &B);
// Average colour of the middle quarter of Control on the screen.
QColor MiddleColour(TGuiDriver &D, const QString &Control);
// Waits up to 10 s for the middle of Control to satisfy Fits, takes the shot Shot and expects Fits
// (What names the colour wanted); gives the colour last seen.
QColor WaitMiddleColour(TGuiDriver &D, const QString &Control, const QString &What,
                        const std::function<bool(const QColor &)> &Fits, const QString &Shot);
// The mean row, as a share of the height, of the dark pixels in the column at share X of Control; -1
// when the column shows none. A curve drawn in black over lighter grid lines reads this way.
double DarkRowAt(TGuiDriver &D, const QString &Control, double X);

template <class F> auto TGuiDriver::OnMain(F Fn, int TimeoutMs) -> decltype(Fn())
{
    using R = decltype(Fn());
    struct TCall {
        std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> Value;
        bool Done = false;
    };
    auto call = std::make_shared<TCall>();
    auto lock = std::make_shared<std::mutex>();
    const bool posted = PostToMain([call, lock, Fn]() mutable {
        if constexpr (std::is_void_v<R>) {
            Fn();
            std::lock_guard<std::mutex> g(*lock);
            call->Value = true;
        } else {
            R v = Fn();
            std::lock_guard<std::mutex> g(*lock);
            call->Value = std::move(v);
        }
        call->Done = true;
    });
    if (!posted)
        Fail(QStringLiteral("the program has no window thread any more"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> g(*lock);
            if (call->Done) {
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return std::move(*call->Value);
            }
        }
        if (ProgramEnded())
            Fail(QStringLiteral("the program ended while the test waited for its window"));
        if (std::chrono::steady_clock::now() >= deadline)
            Fail(QStringLiteral("the window did not answer within %1 ms (hung?)").arg(TimeoutMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace gui
