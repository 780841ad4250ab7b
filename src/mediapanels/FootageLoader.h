#pragma once
// The footage preview's loader: the browser asks for a clip and moves on; a thread takes the newest
// request and has the player open it on the main thread. It then waits for the next request: a
// clip already playing is not opened again, and a clip that fails to open is tried a few times more
// before the request is dropped, so a bad file never keeps the main thread busy.
#include "platform/rtl/Types.h"
#include "platform/vcl/Thread.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// What the loader needs of the player; called on the main thread only.
class TFootageOpener
{
public:
    virtual ~TFootageOpener() = default;
    // The player has File open and is not stopped.
    virtual bool IsCurrentFootage(const QString &File) const = 0;
    // Opens and plays File; false when it cannot.
    virtual bool OpenFootage(const QString &File) = 0;
};

class TThreadLoaderFootageFile final : public TThread
{
public:
    static constexpr int32_t kOpenAttempts = 3;
    static constexpr std::chrono::milliseconds kRetryDelay{100};

    explicit TThreadLoaderFootageFile(TFootageOpener &Opener);
    ~TThreadLoaderFootageFile() override;

    // Any thread: the clip to show next, replacing a request not yet taken; ignored once stopped.
    void SetLoadFileName(const QString &File);
    QString LoadFileName() const;
    // Clears the request when it is File; true when it did.
    bool ClearFileNameIfEqual(const QString &File);
    // Ends the loop; the destructor waits for it.
    void Stop();
    // Opens tried so far, for the caller's log and for tests.
    int32_t OpenCount() const { return FOpenCount; }

protected:
    void Execute() override;

private:
    TFootageOpener &FOpener;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    QString FLoadFileName;
    // Bumped with every request, so a retry pause ends when a new one comes.
    uint64_t FRequest = 0;
    bool FStop = false;
    std::atomic<int32_t> FOpenCount{0};
};

// The size a video shows at: its height, and the width its sample aspect gives (rounded, then made
// even). A sample aspect that is not positive counts as square; (0, 0) for no picture.
TPoint FootageDisplaySize(int32_t Width, int32_t Height, int32_t SarNum, int32_t SarDen);
