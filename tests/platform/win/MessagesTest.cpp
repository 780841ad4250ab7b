// Window messages: posting order, delivery on the main thread, sending across threads, dead receivers.
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{

struct TRecorder : TMessageReceiver {
    std::vector<TMessage> Got;
    std::vector<uint32_t> Threads;
    QByteArray CopiedData;
    void WndProc(TMessage &Message) override
    {
        Threads.push_back(GetCurrentThreadId());
        if (Message.Msg == WM_COPYDATA) {
            const auto *cds = reinterpret_cast<const COPYDATASTRUCT *>(Message.LParam);
            CopiedData = QByteArray(static_cast<const char *>(cds->lpData), cds->cbData);
            Message.Result = LRESULT(cds->dwData) + 1;
        } else {
            Message.Result = LRESULT(Message.WParam) * 2;
        }
        Got.push_back(Message);
    }
};

// Runs the event loop until Done() or a generous deadline.
template <class F> void PumpUntil(F Done)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(Messages, PostedMessagesArriveInOrderOnTheMainThread)
{
    TRecorder r;
    const int fromMain = 100, fromWorker = 100;
    for (int i = 0; i < fromMain; ++i)
        ASSERT_TRUE(PostMessage(&r, WM_USER + 1, WPARAM(i), LPARAM(-i)));
    std::thread worker([&] {
        for (int i = 0; i < fromWorker; ++i)
            PostMessage(&r, WM_USER + 2, WPARAM(i), 0);
    });
    worker.join();
    EXPECT_TRUE(r.Got.empty()); // nothing is delivered before the event loop runs
    PumpUntil([&] { return r.Got.size() == size_t(fromMain + fromWorker); });
    ASSERT_EQ(r.Got.size(), size_t(fromMain + fromWorker));
    for (int i = 0; i < fromMain; ++i) {
        EXPECT_EQ(r.Got[i].Msg, WM_USER + 1);
        EXPECT_EQ(r.Got[i].WParam, WPARAM(i));
        EXPECT_EQ(r.Got[i].LParam, LPARAM(-i));
    }
    for (int i = 0; i < fromWorker; ++i)
        EXPECT_EQ(r.Got[fromMain + i].WParam, WPARAM(i));
    for (uint32_t id : r.Threads)
        EXPECT_EQ(id, MainThreadID);
}

TEST(Messages, DestroyedReceiverGetsNoQueuedMessages)
{
    EXPECT_FALSE(PostMessage(nullptr, WM_CLOSE, 0, 0));
    EXPECT_EQ(SendMessage(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(nullptr));

    auto first = std::make_unique<TRecorder>();
    HWND old = first.get();
    ASSERT_TRUE(PostMessage(old, WM_CLOSE, 0, 0));
    first.reset();
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(PostMessage(old, WM_CLOSE, 0, 0));
    // New receivers, likely one at the freed address: none may get the old message.
    std::vector<std::unique_ptr<TRecorder>> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.push_back(std::make_unique<TRecorder>());
    TRecorder marker;
    PostMessage(&marker, WM_NULL, 0, 0);
    PumpUntil([&] { return !marker.Got.empty(); });
    for (const auto &r : fresh)
        EXPECT_TRUE(r->Got.empty());
}

TEST(Messages, SendMessageFromAWorkerWaitsForTheMainThread)
{
    TRecorder r;
    EXPECT_EQ(SendMessage(&r, WM_USER, 21, 0), 42); // on the main thread: called at once
    ASSERT_EQ(r.Got.size(), 1u);

    std::atomic<bool> finished{false};
    LRESULT result = 0, copyResult = 0;
    std::thread worker([&] {
        result = SendMessage(&r, WM_USER + 10, 5, 0);
        // The data only lives on this thread's stack for the duration of the call.
        QByteArray payload("project.qvp");
        COPYDATASTRUCT cds;
        cds.dwData = 6;
        cds.cbData = uint32_t(payload.size());
        cds.lpData = payload.data();
        copyResult = SendMessage(&r, WM_COPYDATA, 0, LPARAM(&cds));
        finished = true;
    });
    PumpUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(result, 10);
    EXPECT_EQ(copyResult, 7);
    EXPECT_EQ(r.CopiedData, QByteArray("project.qvp"));
    for (uint32_t id : r.Threads)
        EXPECT_EQ(id, MainThreadID);
}

TEST(Messages, SendMessageToAReceiverThatDiesReturnsZero)
{
    auto r = std::make_unique<TRecorder>();
    HWND target = r.get();
    std::atomic<bool> finished{false};
    std::atomic<bool> sending{false};
    LRESULT result = -1;
    std::thread worker([&] {
        sending = true;
        result = SendMessage(target, WM_USER, 1, 0);
        finished = true;
    });
    while (!sending)
        std::this_thread::yield();
    Sleep(50); // the main thread does not pump, so the message waits in the queue
    r.reset();
    worker.join(); // returns without the main thread ever handling it
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, 0);
    QCoreApplication::processEvents(); // the queued message is dropped, not delivered to freed memory
}
