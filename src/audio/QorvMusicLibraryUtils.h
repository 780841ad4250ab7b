#pragma once
// The music library's download thread, and file helpers: free names for downloads, and a title,
// author and length guessed for an audio file the user adds.
#include "platform/vcl/Thread.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TBassPlayer;
class TIdHTTP;

// Main thread. Progress in percent; setting Stop cancels the download.
using TDownloadProgressEvent = std::function<void(TObject *Sender, int32_t Progress, bool &Stop)>;
// Main thread, once, unless the thread was terminated.
using TDownloadFinalEvent = std::function<void(TObject *Sender, bool IsStopped)>;

// Downloads URL into TempFile and, on a 200 answer with a body, stores it as FinalFile. Frees itself
// when it ends: the owner forgets it in its final handler, or calls StopThread and Terminate before
// going away (a terminated thread reports nothing).
class TDownloadTemplateThread final : public TThread
{
public:
    static constexpr int32_t ReadTimeout = 10000;
    // A track is a few megabytes; a server sending more is wrong.
    static constexpr int64_t MaxDownloadSize = int64_t(512) << 20;

    TDownloadTemplateThread(bool CreateSuspended, const QString &URL, const QString &TempFile,
                            const QString &FinalFile, TDownloadProgressEvent DownloadProgressEvent,
                            TDownloadFinalEvent DownloadFinalEvent);
    ~TDownloadTemplateThread() override;

    // Any thread: the transfer is cut at once.
    void StopThread();

    // Read in the final handler.
    int32_t ResponseCode = 0;
    QString ResponseText;
    QString ErrMessage;

protected:
    void Execute() override;

private:
    void DoProgress();
    void DoFinal();

    QString URL;
    QString TempFile;
    QString FinalFile;
    std::atomic<int32_t> DownloadStop{0};
    TDownloadProgressEvent DownloadProgressEvent;
    TDownloadFinalEvent DownloadFinalEvent;
    std::unique_ptr<TIdHTTP> IdHTTPDownloader;
    int64_t LastMax = 0;
    std::atomic<int32_t> LastProgress{0};
};

// False unless Source exists and Destination's folder does; then Source replaces Destination.
bool StoreDownloadedFile(const QString &Source, const QString &Destination);

// Folder + Name + Ext, or, while that exists, Folder + Name + Separator + 0, 1, ... + Ext.
QString GetUniqueFilePath(const QString &Folder, const QString &Name, const QString &Ext,
                          const QString &Separator);
// Player may be null (no length). A leading track number is dropped and "Author - Title" split.
void GetAudioFileInfo(const QString &FileName, TBassPlayer *Player, int64_t &Duration, QString &Author,
                      QString &Title);
