#pragma once
// The media bin's background picture makers. TThreadPreview replaces the placeholders of the bin's
// items with thumbnails (the visible ones first) and fills in their durations; TThreadFilePreview
// makes the large still of the selected photo or video. Each owns its decoders and bitmaps and
// reaches the bin only through synchronous calls into the main thread; the bin joins both before
// it frees what they read.
#include "platform/vcl/Thread.h"
#include "src/mediapanels/ProjectFilesList.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TBitmap32;
class TDecoderCustom;

namespace mediabin
{

// Makes one thumbnail with its own decoders; any thread, one caller at a time.
class TBinThumbnailMaker
{
public:
    TBinThumbnailMaker();
    ~TBinThumbnailMaker();
    TBinThumbnailMaker(const TBinThumbnailMaker &) = delete;
    TBinThumbnailMaker &operator=(const TBinThumbnailMaker &) = delete;

    struct TResult {
        bool Ok = false;
        QImage Picture;         // null: keep the placeholder (a sound without cover)
        int64_t DurationUs = 0; // 0: not known
    };
    // Kind is the item's kind; the picture fits inside Size. A photo that cannot be read gives
    // PhotoPlaceholder and still succeeds.
    TResult Make(int32_t Kind, const QString &FileName, QSize Size, const QImage &PhotoPlaceholder);
    // The frame shown at TimeUs (the first frame when that cannot be reached), with the display
    // aspect and the recorded rotation applied. DurationUs receives the video's duration.
    bool DecodeFrameAt(const QString &FileName, int64_t TimeUs, TBitmap32 &Bitmap, int64_t &DurationUs);
    // Microseconds, -1 when the file does not open.
    int64_t GetVideoDuration(const QString &FileName);

private:
    TResult MakePhoto(const QString &FileName, QSize Size, const QImage &PhotoPlaceholder);
    TResult MakeAudio(const QString &FileName, QSize Size);
    TResult MakeVideo(const QString &FileName, QSize Size);
    std::unique_ptr<TDecoderCustom> FDecoder;
    std::unique_ptr<TDecoderCustom> DecoderLoad;
    std::unique_ptr<TBitmap32> BmpTmp;
};

// What the thumbnail thread needs of the bin; called on the main thread only.
class TBinThumbHost
{
public:
    virtual ~TBinThumbHost() = default;
    virtual TBinList &ThumbList() = 0;
    // The first item on screen, -1 when none.
    virtual int32_t FirstVisibleItem() const = 0;
    virtual QSize ThumbSize() const = 0;
    virtual QImage PhotoPlaceholder() const = 0;
    // The item's picture, state or duration changed.
    virtual void ThumbnailChanged(int32_t Index) = 0;
};

class TThreadPreview final : public TThread
{
public:
    // Starts paused.
    explicit TThreadPreview(TBinThumbHost &Host);
    // Stops and joins.
    ~TThreadPreview() override;

    // Any thread. Paused, no job is taken and a job under way is dropped; resuming also tells the
    // thread that the list changed, which wakes it when it had nothing left to do.
    void PauseLoad();
    void ResumeLoad();
    void StopLoad();
    // The index of the job under way, -1 for none.
    int32_t FirstIndex() const { return FFirstIndex.load(); }

protected:
    void Execute() override;

private:
    // False when Stop came first.
    bool WaitFor(std::chrono::milliseconds Time, uint64_t Change);
    TBinThumbHost &FHost;
    TBinThumbnailMaker FMaker;
    std::atomic<bool> FPause{true};
    std::atomic<bool> FStop{false};
    std::atomic<int32_t> FFirstIndex{-1};
    std::mutex FLock;
    std::condition_variable FWake;
    uint64_t FChange = 0;
};

// What the still-preview thread needs of the bin and the main window; main thread only.
class TBinStillHost
{
public:
    virtual ~TBinStillHost() = default;
    // The selected item (the first of a multiple selection); false for none.
    virtual bool StillSelection(TBinJob &Item, int32_t &Tag) = 0;
    // A photo is about to show: the inline video stops and the still is scaled to its control.
    virtual void StillPhotoStarting() = 0;
    // The height of the still's control.
    virtual int32_t StillHeight() = 0;
    // Shows the picture (or, for a given-up item, the project player).
    virtual void ApplyFilePreview(int32_t Tag, const QImage &Picture) = 0;
    // A photo cannot play.
    virtual void DisablePlayFootage() = 0;
    virtual void PreviewTitleSlideShow() = 0;
    virtual void ShowFootagePlayControls() = 0;
};

class TThreadFilePreview final : public TThread
{
public:
    explicit TThreadFilePreview(TBinStillHost &Host);
    ~TThreadFilePreview() override;

    // Any thread: make the still of the current selection.
    void Update();
    void StopLoad();

protected:
    void Execute() override;

private:
    bool LoadPhotoPreview(const QString &FileName, int32_t Height);
    bool LoadVideoPreview(const QString &FileName, int32_t Height);
    TBinStillHost &FHost;
    TBinThumbnailMaker FMaker;
    std::unique_ptr<TBitmap32> fBmp;
    std::atomic<bool> fStop{false};
    std::mutex FLock;
    std::condition_variable FWake;
    bool fUpdate = false;
};

} // namespace mediabin
