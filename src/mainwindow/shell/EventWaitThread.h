#pragma once
// Waits for the hand-over event of another copy of the program and posts WM_INSTANCE_PARAMS to the
// main window for each signal. The wait runs in slices so that the owner can stop and join it.
#include <atomic>
#include <thread>

class TInstanceEvent;
class TWinControl;

class TEventWaitThread
{
public:
    TEventWaitThread(TInstanceEvent &Event, TWinControl *Window);
    // Stops and joins.
    ~TEventWaitThread();
    TEventWaitThread(const TEventWaitThread &) = delete;
    TEventWaitThread &operator=(const TEventWaitThread &) = delete;

    void Stop();

private:
    void Execute();

    TInstanceEvent &FEvent;
    TWinControl *FWindow;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
