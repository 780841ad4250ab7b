/*
 * Opens the latest requested footage from a waiting thread, passing each open through Synchronize.
 * SetLoadFileName overwrites one pending name and raises FRequest, so requests replace each other
 * instead of queueing. FLock guards the name, the counter and the stop flag, and is not held
 * during Synchronize, so a new request can come in meanwhile. FootageDisplaySize is a separate
 * calculation.
 */
#include "src/mediapanels/FootageLoader.h"

#include "platform/rtl/SwallowedException.h"

#include <numeric>

TThreadLoaderFootageFile::TThreadLoaderFootageFile(TFootageOpener &Opener) : TThread(false), FOpener(Opener)
{
    SetPriority(tpLower);
}

TThreadLoaderFootageFile::~TThreadLoaderFootageFile()
{
    // Execute uses this object's members: it must end before they go.
    Stop();
    Terminate();
    if (!Finished()) {
        // A thread that never ran could not finish; once started, it finds itself stopped and
        // returns.
        if (!Started())
            Start();
        WaitFor();
    }
}

void TThreadLoaderFootageFile::SetLoadFileName(const QString &File)
{
    {
        std::lock_guard lock(FLock);
        if (FStop)
            return;
        FLoadFileName = File;
        // The counter lets a repeated request for the same file count as new.
        ++FRequest;
    }
    FWake.notify_all();
}

QString TThreadLoaderFootageFile::LoadFileName() const
{
    std::lock_guard lock(FLock);
    return FLoadFileName;
}

bool TThreadLoaderFootageFile::ClearFileNameIfEqual(const QString &File)
{
    std::lock_guard lock(FLock);
    // A name set since then by a newer request differs from File and is kept.
    if (FLoadFileName.isEmpty() || FLoadFileName != File)
        return false;
    FLoadFileName.clear();
    return true;
}

void TThreadLoaderFootageFile::Stop()
{
    {
        std::lock_guard lock(FLock);
        FStop = true;
    }
    FWake.notify_all();
}

void TThreadLoaderFootageFile::Execute()
{
    uint64_t served = 0;
    while (!Terminated()) {
        QString file;
        uint64_t request = 0;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [&] { return FStop || (FRequest != served && !FLoadFileName.isEmpty()); });
            if (FStop)
                return;
            file = FLoadFileName;
            request = FRequest;
        }
        // Marks the request as taken even if every attempt fails; only a new SetLoadFileName wakes
        // the loop again.
        served = request;
        for (int32_t attempt = 0; attempt < kOpenAttempts; ++attempt) {
            bool done = false;
            try {
                Synchronize([&] {
                    // Footage that is already current counts as done without another open.
                    if (FOpener.IsCurrentFootage(file)) {
                        done = true;
                        return;
                    }
                    ++FOpenCount;
                    done = FOpener.OpenFootage(file);
                });
            } catch (...) {
                // The main loop has ended or the player failed: this request cannot be served.
                LogSwallowedException("TThreadLoaderFootageFile.LoadFootage", file);
            }
            if (done) {
                ClearFileNameIfEqual(file);
                break;
            }
            std::unique_lock lock(FLock);
            // A new request or Stop ends the pause and the retries of this one.
            if (FWake.wait_for(lock, kRetryDelay, [&] { return FStop || FRequest != request; }))
                break;
        }
    }
}

TPoint FootageDisplaySize(int32_t Width, int32_t Height, int32_t SarNum, int32_t SarDen)
{
    if (Width <= 0 || Height <= 0)
        return {};
    if (SarNum <= 0 || SarDen <= 0)
        SarNum = SarDen = 1;
    // Worked in 64 bits because the products can exceed 32. For 720 x 480 with pixels of 32:27,
    // 23040 / 12960 reduces to 16 / 9, the width comes to 853 and is lowered to the even 852.
    int64_t num = int64_t(Width) * SarNum;
    int64_t den = int64_t(Height) * SarDen;
    const int64_t g = std::gcd(num, den);
    num /= g;
    den /= g;
    // Rounded to nearest, then even.
    const int64_t width = (int64_t(Height) * num * 2 + den) / (den * 2);
    return {static_cast<int32_t>(width & ~int64_t(1)), Height};
}
