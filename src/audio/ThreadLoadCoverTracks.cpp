/*
 * Loads pictures on a worker thread and paints them from a bounded list in memory. A paint request
 * for an unknown name appends an empty slot and wakes the worker, which takes the first such slot,
 * loads the file and stores the picture if the name is still listed. It then notifies the main
 * thread, which can paint again. Names and pictures are parallel lists that must change together
 * under CriticalSection.
 */
#include "src/audio/ThreadLoadCoverTracks.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

#include <QFileInfo>
#include <chrono>

TThreadLoadCoverTracks::TThreadLoadCoverTracks(bool CreateSuspended, const QString &MusicLibraryPath)
    : TThread(true), CoverPath(MusicLibraryPath + QStringLiteral("Cover/"))
{
    if (!CreateSuspended)
        Start();
}

TThreadLoadCoverTracks::~TThreadLoadCoverTracks()
{
    // Cleared before the wait, so that a notification still running during the shutdown finds no
    // handler.
    OnLoadCover = nullptr;
    try {
        Terminate();
        FWake.notify_all();
        if (Started())
            WaitFor();
        RemoveQueuedEvents(this);
    } catch (...) {
        LogSwallowedException("TThreadLoadCoverTracks.Destroy");
    }
    ClearCovers();
}

void TThreadLoadCoverTracks::Execute()
{
    while (!Terminated()) {
        try {
            QString Name;
            {
                std::unique_lock Lock(CriticalSection);
                for (size_t k = 0; k < CoverPngImages.size() && Name.isEmpty(); ++k)
                    if (!CoverPngImages[k])
                        Name = CoverFiles[qsizetype(k)];
                if (Name.isEmpty()) {
                    // The destructor notifies without the lock, so a wake-up can fall just before
                    // this wait; the time limit bounds the delay to 100 ms.
                    FWake.wait_for(Lock, std::chrono::milliseconds(100));
                    continue;
                }
            }
            // Read and decoded outside the lock; a missing or broken file leaves an empty picture,
            // so that it is not tried again.
            auto Png = std::make_unique<QImage>();
            if (QFileInfo(CoverPath + Name).isFile()) {
                try {
                    TPngImage File;
                    File.LoadFromFile(CoverPath + Name);
                    *Png = File.ToImage();
                } catch (...) {
                    *Png = QImage();
                }
            }
            {
                std::lock_guard Lock(CriticalSection);
                // The position is looked up again because the list may have been trimmed or
                // cleared during the load; the picture of a vanished name is dropped.
                const qsizetype Index = CoverFiles.indexOf(Name);
                if (Index >= 0 && !CoverPngImages[size_t(Index)])
                    CoverPngImages[size_t(Index)] = std::move(Png);
            }
            // Called without the lock: the handler may paint, and DrawCoverPngImage takes the same
            // non-recursive mutex.
            Synchronize([this] { CallOnLoadCover(); });
        } catch (...) {
            LogSwallowedException("TThreadLoadCoverTracks.Execute");
            std::unique_lock Lock(CriticalSection);
            FWake.wait_for(Lock, std::chrono::milliseconds(1));
        }
    }
}

void TThreadLoadCoverTracks::CallOnLoadCover()
{
    if (!OnLoadCover)
        return;
    try {
        OnLoadCover(this);
    } catch (...) {
        LogSwallowedException("TThreadLoadCoverTracks.CallOnLoadCover");
    }
}

bool TThreadLoadCoverTracks::DrawCoverPngImage(const QString &FileName, TCanvas &Canvas, int32_t X, int32_t Y)
{
    // The worker opens the file under this lower-case name too, which matters on a case-sensitive
    // file system.
    const QString Name = FileName.toLower();
    if (Name.isEmpty())
        return false;
    std::lock_guard Lock(CriticalSection);
    const qsizetype Index = CoverFiles.indexOf(Name);
    if (Index < 0) {
        CoverFiles << Name;
        CoverPngImages.emplace_back();
        // The new name is last, so it survives: with 50 covers held, the 51st pushes out the
        // first. Drawing a cover does not renew its age.
        TrimCovers();
        FWake.notify_all();
        return false;
    }
    const QImage *Png = CoverPngImages[size_t(Index)].get();
    if (!Png || Png->width() <= 0)
        return false;
    try {
        Canvas.Draw(X, Y, *Png);
        return true;
    } catch (...) {
        LogSwallowedException("TThreadLoadCoverTracks.DrawCoverPngImage");
        return false;
    }
}

// Under the lock.
void TThreadLoadCoverTracks::TrimCovers()
{
    while (CoverPngImages.size() > size_t(MaxCovers)) {
        CoverPngImages.erase(CoverPngImages.begin());
        CoverFiles.removeFirst();
    }
}

void TThreadLoadCoverTracks::ClearCovers()
{
    std::lock_guard Lock(CriticalSection);
    CoverPngImages.clear();
    CoverFiles.clear();
}
