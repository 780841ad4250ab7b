#pragma once
// The thread that draws an effect-preset browser's thumbnails: each item's ".eff" preset applied
// to one source frame. Every thumbnail is drawn on this thread from a private copy of the frame;
// the browser and the owner's thumbnail list are touched on the main thread only (through
// Synchronize), which receives just the finished picture. The shared texts are kept under a lock
// and the flags are atomic.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Thread.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TBitmap32;
class TBitmap32List;
class TImageEnMView;
class TVideoEffectsManager;

enum TTypeFramePreview { tfpUnknown, tfpSlide, tfpVideoLayer };

struct TPreviewEffectsParams {
    int32_t Index = -1;
    TTypeFramePreview TypeFramePreview = tfpUnknown;
    int64_t PTS = -1;
};
using PPreviewEffectsParams = TPreviewEffectsParams *;

// Size of a stored thumbnail; the main window sets them at its creation.
extern int32_t PresetThumbWidth;
extern int32_t PresetThumbHeight;

// What the thread needs of the window whose browser it fills; every call is on the main thread.
class IPresetThumbnailHost
{
public:
    virtual ~IPresetThumbnailHost() = default;
    // The caption of the category the user looks at now.
    virtual QString PresetCategoryCaption() = 0;
    // Puts the finished thumbnail of item Index into the owner's list (StorePresetThumbnailAt).
    virtual void StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail) = 0;
    // The timeline's current clip index, written into the owner's parameter record after a pass.
    virtual int32_t PresetFrameIndex() = 0;
};

// Stores a finished thumbnail at its own Index of List, growing a shorter list with empty pictures
// first, and shows it in the browser's item Index when there is one (Browser may be null). A
// negative Index stores nothing.
void StorePresetThumbnailAt(TBitmap32List &List, TImageEnMView *Browser, int32_t Index,
                            const TBitmap32 &Thumbnail);

class TUpdaterCurrPresetPage : public TThread
{
public:
    // Browser tags: 0 to draw, 1 in work, 2 done.
    static constexpr intptr_t TagToDraw = 0;
    static constexpr intptr_t TagBusy = 1;
    static constexpr intptr_t TagDone = 2;

    TUpdaterCurrPresetPage(bool CreateSuspended, TImageEnMView *ABrowser, IPresetThumbnailHost *AHost);
    // Stops the thread and waits for it (bounded: the body checks its exit flag every 30 ms).
    ~TUpdaterCurrPresetPage() override;

    // Main-thread operations.
    void BreakCurUpdate();
    void CheckBreak();
    void NewUpdate(const TBitmap32 &Bitmap);
    void PauseExecute() { FPause = true; }
    void ResumeExecute() { FPause = false; }
    bool ExecutePaused() const { return FPause; }
    // Asks the body to leave and waits for it.
    void Stop();

    // The source frame and the size it is rendered at (-1 x -1: 160 x 160).
    void SetOriginalBitmap(const TBitmap32 &Bitmap);
    void SetCategoryStartName(const QString &Value);
    QString CategoryStartName() const;
    void SetBackground(TColor Value) { FBackground = Value; }
    TColor Background() const { return FBackground; }

    // The owner's request; the thread never reads FIndex or fTypeFramePreview.
    int32_t FIndex = -1;
    TTypeFramePreview fTypeFramePreview = tfpUnknown;
    std::atomic<int64_t> FPTS{0};
    PPreviewEffectsParams FPreviewEffectsParams = nullptr;

protected:
    void Execute() override;

private:
    bool Leaving() const { return FExit || NeedExit; }
    void SetAllTags(intptr_t Tag);
    bool AnyTagToDraw(int32_t Count);
    void RunPass();
    // Refreshes the private copy of the source frame when a new one came; returns its generation.
    uint64_t TakeSourceFrame();
    // Renders the loaded preset over the private copy into PreviewIMG.
    void EffectsGetPreview();
    std::unique_ptr<TBitmap32> MakeThumbnail();
    void SyncStoreThumbnail(int32_t Index, const TBitmap32 &Thumbnail, uint64_t Generation);

    TImageEnMView *FBrowser;
    IPresetThumbnailHost *FHost;
    std::unique_ptr<TBitmap32> PreviewIMG;
    std::unique_ptr<TBitmap32> OriginalBitmap;
    std::unique_ptr<TVideoEffectsManager> Effects;
    std::mutex LockOriginalBitmap; // OriginalBitmap, W, H, FFrameGeneration
    int32_t W = -1;
    int32_t H = -1;
    // Counts the source frames given; a thumbnail drawn from an older one is not stored.
    std::atomic<uint64_t> FFrameGeneration{0};
    // The thread's own copy of the source frame, taken when the generation moved on.
    std::unique_ptr<TBitmap32> WorkBitmap;
    int32_t WorkW = -1;
    int32_t WorkH = -1;
    uint64_t WorkGeneration = 0;
    mutable std::mutex FTextLock; // CategoryStartName, CurrentCategoryName
    QString FCategoryStartName;
    QString FCurrentCategoryName;
    std::atomic<int32_t> ImageCount{0};
    std::atomic<bool> NeedExit{false};
    std::atomic<bool> FPause{false};
    std::atomic<bool> FNewUpdate{false};
    std::atomic<bool> FExit{false};
    std::atomic<TColor> FBackground{0};
};
