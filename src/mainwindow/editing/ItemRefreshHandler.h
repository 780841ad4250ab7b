#pragma once
// The project's answer to an updated storyboard item: the slide's icons from the item's settings and
// its thumbnail drawn as the preview shows the first frame. The project may raise it from a worker
// (index -1, a clip's own preview): that call reads only the copy of the window's sizes the main
// thread keeps and touches no slide. Raised on the main thread for a slide, the icons are set at once
// and the thumbnail, a decode of the clip's frame, is drawn on the handler's own thread from a copy of
// the item's settings; the slide takes it later on the main thread, if it still shows that item. A
// clip's file is read there too: the slide's turn and cut icons, which depend on it, come with the
// thumbnail.
#include "platform/rtl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TBitmap32;
class TFrame;
class TVideoItem;
class TVideoItemFile;

// What the refresh reads from the window.
struct TItemRefreshSizes {
    TPoint ProjectRatio{0, 0};
    TPoint VideoFrame{0, 0};      // the editor's frame size, the ratio when the project has none
    TPoint StoryBoardRatio{0, 0}; // the thumbnail's shape
};

// The slide's icons worked out by a refresh; Cut is left out when the file could not be read.
struct TItemRefreshIcons {
    bool Clip = false; // a video file's clip: the speed, sound, mute and cut icons are its own
    bool Improve = false;
    bool Effect = false;
    bool Rotate = false;
    bool Speed = false;
    bool Sound = false;
    bool Mute = false;
    bool PanZoom = false;
    bool Crop = false;
    bool CutKnown = false;
    bool Cut = false;
    // Left out while the clip's file was not read yet.
    bool RotateKnown = true;
};

// Draws Item's thumbnail into Preview and works out its icons. A clip's frame at its cut start is
// decoded through its colour filter (its rotation and, when larger, the picture's size written back
// to the clip); photos, slides and title cards start from their own picture. A file that cannot be
// read leaves the picture black and Cut unknown.
TItemRefreshIcons RefreshItemThumbnail(TVideoItem &Item, const TItemRefreshSizes &Sizes, TBitmap32 &Preview);
// The slide shows Icons (the cut icon only when known).
void ShowItemRefreshIcons(TFrame &Slide, const TItemRefreshIcons &Icons);

class TItemRefreshHandler
{
public:
    using TSlideAt = std::function<TFrame *(int32_t Index)>;
    using TReadSizes = std::function<TItemRefreshSizes()>;
    // Both are called on the main thread only.
    TItemRefreshHandler(TSlideAt SlideAt, TReadSizes ReadSizes);
    // Stops the thumbnail thread after the picture in hand and joins it; what was not given to a
    // slide yet is dropped.
    ~TItemRefreshHandler();
    TItemRefreshHandler(const TItemRefreshHandler &) = delete;
    TItemRefreshHandler &operator=(const TItemRefreshHandler &) = delete;

    // Main thread: takes a fresh copy of the window's sizes.
    void KeepSizes();
    TItemRefreshSizes KeptSizes() const;
    // The project's after-update event; any thread.
    void operator()(int32_t IndexUpdate, TVideoItemFile *Video, TBitmap32 *Preview);

    // Main thread: runs after a slide took its thumbnail (the storyboard is drawn again).
    void SetOnThumbnailShown(std::function<void()> Shown);
    // Main thread: gives the slides the thumbnails as they are made, for up to TimeoutMs; true once
    // none is left to make.
    bool Wait(int32_t TimeoutMs);
    // Main thread: thumbnails asked for that no slide has taken yet.
    bool ThumbnailsPending() const;

private:
    struct TJob;
    struct TShared;
    void Start(std::unique_ptr<TJob> Job);
    // Main thread: the made thumbnails to the slides still showing their items.
    void Deliver();
    // The slide still showing Job's item; null when it went or changed its file.
    TFrame *SlideShowing(const TJob &Job) const;
    // Job's picture to its slide, or back to the thread to be brought to the slide's size.
    void Show(std::unique_ptr<TJob> &Job);
    static void Run(const std::shared_ptr<TShared> &S);

    TSlideAt FSlideAt;
    TReadSizes FReadSizes;
    mutable std::mutex FLock;
    TItemRefreshSizes FSizes;
    std::function<void()> FShown;
    std::shared_ptr<TShared> FShared;
    std::thread FThread;
};
