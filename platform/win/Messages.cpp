#include "platform/win/Messages.h"

#include "platform/rtl/LockOrder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace
{

// A sent message crossing threads. Once Started, the handler runs and the sender waits for Done,
// so data the message points at (WM_COPYDATA) stays valid for the whole call.
struct TPendingSend {
    bool Started = false;
    bool Cancelled = false;
    bool Done = false;
    LRESULT Result = 0;
};

std::mutex GMutex;
std::condition_variable GChanged;
// Live receivers with a serial each, so a new receiver at a freed address is a different window.
std::unordered_map<const TMessageReceiver *, uint64_t> GLive;
uint64_t GNextSerial = 0;
bool GQuitting = false;
std::once_flag GQuitHook;

bool AliveLocked(HWND Wnd, uint64_t Serial)
{
    auto it = GLive.find(Wnd);
    return it != GLive.end() && it->second == Serial;
}

bool SerialOf(HWND Wnd, uint64_t &Serial)
{
    std::lock_guard lock(GMutex);
    auto it = GLive.find(Wnd);
    if (it == GLive.end())
        return false;
    Serial = it->second;
    return true;
}

bool QuittingLocked()
{
    return GQuitting || QCoreApplication::closingDown();
}

void EnsureQuitHook(QCoreApplication *App)
{
    std::call_once(GQuitHook, [App] {
        QObject::connect(App, &QCoreApplication::aboutToQuit, [] {
            std::lock_guard lock(GMutex);
            GQuitting = true;
            GChanged.notify_all();
        });
    });
}

// Runs on the main thread from the event loop.
void Deliver(HWND Wnd, uint64_t Serial, TMessage Msg, const std::shared_ptr<TPendingSend> &Pending)
{
    {
        std::lock_guard lock(GMutex);
        if (!AliveLocked(Wnd, Serial) || (Pending && Pending->Cancelled)) {
            if (Pending) {
                Pending->Done = true;
                GChanged.notify_all();
            }
            return;
        }
        if (Pending)
            Pending->Started = true;
    }
    try {
        Wnd->WndProc(Msg);
    } catch (const std::exception &e) {
        // An exception must not unwind through the event loop; the sender just gets 0.
        qWarning("Message %u handler raised: %s", Msg.Msg, e.what());
        Msg.Result = 0;
    } catch (...) {
        qWarning("Message %u handler raised", Msg.Msg);
        Msg.Result = 0;
    }
    if (Pending) {
        std::lock_guard lock(GMutex);
        Pending->Result = Msg.Result;
        Pending->Done = true;
        GChanged.notify_all();
    }
}

} // namespace

TMessageReceiver::TMessageReceiver()
{
    std::lock_guard lock(GMutex);
    GLive[this] = ++GNextSerial;
}

TMessageReceiver::~TMessageReceiver()
{
    std::lock_guard lock(GMutex);
    GLive.erase(this);
    GChanged.notify_all();
}

void TMessageReceiver::WndProc(TMessage &Message)
{
    Message.Result = 0;
}

bool IsWindow(HWND Wnd)
{
    if (!Wnd)
        return false;
    std::lock_guard lock(GMutex);
    return GLive.count(Wnd) != 0;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    QCoreApplication *app = QCoreApplication::instance();
    uint64_t serial = 0;
    if (!app || !Wnd || !SerialOf(Wnd, serial))
        return false;
    EnsureQuitHook(app);
    TMessage m{Msg, WParam, LParam, 0};
    // Queued calls on the application object keep their posting order.
    return QMetaObject::invokeMethod(
        app, [Wnd, serial, m] { Deliver(Wnd, serial, m, nullptr); }, Qt::QueuedConnection);
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!Wnd)
        return 0;
    QCoreApplication *app = QCoreApplication::instance();
    TMessage m{Msg, WParam, LParam, 0};
    if (!app || QThread::currentThread() == app->thread()) {
        if (!IsWindow(Wnd))
            return 0;
        Wnd->WndProc(m);
        return m.Result;
    }
    lockorder::BeforeMainThreadWait("a message waits for the main thread");
    uint64_t serial = 0;
    if (!SerialOf(Wnd, serial))
        return 0;
    EnsureQuitHook(app);
    auto pending = std::make_shared<TPendingSend>();
    {
        std::lock_guard lock(GMutex);
        if (QuittingLocked())
            return 0;
    }
    if (!QMetaObject::invokeMethod(
            app, [Wnd, serial, m, pending] { Deliver(Wnd, serial, m, pending); }, Qt::QueuedConnection))
        return 0;
    std::unique_lock lock(GMutex);
    while (!pending->Done) {
        if (!pending->Started && (!AliveLocked(Wnd, serial) || QuittingLocked())) {
            pending->Cancelled = true;
            return 0;
        }
        // Timed, because closingDown() flips without a notification.
        GChanged.wait_for(lock, std::chrono::milliseconds(50));
    }
    return pending->Result;
}
