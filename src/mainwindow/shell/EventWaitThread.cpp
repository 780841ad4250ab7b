/*
 * Turns signals of an event into window messages on a thread of its own, which the constructor
 * starts and Stop() ends by setting a flag, waking the wait and joining.
 */
#include "src/mainwindow/shell/EventWaitThread.h"

#include "platform/vcl/Controls.h"
#include "platform/win/Mailslot.h"
#include "platform/win/Messages.h"
#include "src/mainwindow/WindowMessages.h"

TEventWaitThread::TEventWaitThread(TInstanceEvent &Event, TWinControl *Window)
    : FEvent(Event), FWindow(Window)
{
    FThread = std::thread([this] { Execute(); });
}

TEventWaitThread::~TEventWaitThread()
{
    Stop();
}

void TEventWaitThread::Stop()
{
    FStop = true;
    // Wakes the wait at once; the signal is not passed on once stopping.
    FEvent.SetEvent();
    // A second call, such as the destructor's after an explicit Stop(), finds nothing to join.
    if (FThread.joinable())
        FThread.join();
}

void TEventWaitThread::Execute()
{
    while (!FStop) {
        if (FEvent.WaitFor(1000) && !FStop)
            PostMessage(FWindow, WM_INSTANCE_PARAMS, 0, 0);
    }
}
