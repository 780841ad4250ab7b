#pragma once
// The preview of the curves windows: where the clip's picture goes on the preview page (pure
// geometry), the painter that makes one page picture from a player frame through the clip's
// effect stack, the two players opened without a surface of their own, and the photo window's
// debounced seek.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TBitmap32;
class TMyFFPlayer;
class TPlayClip;
class TPlayerImage;
class TTimer;
class TVideoEffectsManager;
class TVideoItem;
struct TCropInfo;
struct TPositionInfo;

namespace curvespreview
{

// The preview's ratio: the project's, or the clip's own size when a part of it is 0.
TPoint PreviewRatio(TPoint ProjectRatio, TPoint OrigSize);
// The preview control in a PanelW x PanelH panel: as high as the panel at Ratio, or as wide when the
// panel is narrower, centred.
TRect PreviewControlRect(int32_t PanelW, int32_t PanelH, TPoint Ratio);
// The part of a W x H frame the painter uses: the whole frame when W is a multiple of 8, else the
// left W div 8 * 8 columns with the height cut in proportion around the middle.
TRect EightColumnBlock(int32_t W, int32_t H);
// The size of a W x H frame shown at the display aspect Dar (unchanged without one or at 1:1).
TPoint DisplayAspectSize(int32_t W, int32_t H, TPoint Dar);
// The page picture of a document FormatWidth wide at Ratio.
TPoint PageSize(double FormatWidth, TPoint Ratio);
// Where a Picture-sized picture is drawn on a Page-sized page by the clip's placement: 0 fill
// (covers the page, centred, the rest cut), 1 fit (inside, centred), 2 inside the clip's rectangle.
TRect PicturePlace(const TPositionInfo &Position, TPoint Picture, TPoint Page);

// The play and stop buttons on a screen scaled by S above 1 (none at 1 or below): moved left by
// Round(24 S² - 46 S + 22), the play button as high as the bar, the stop button 33 high, centred.
struct TPlayButtonsPlace {
    int32_t PlayLeft = 0;
    int32_t PlayHeight = 0;
    int32_t StopLeft = 0;
    int32_t StopHeight = 0;
    int32_t StopTop = 0;
};
std::optional<TPlayButtonsPlace> PlayButtonsPlace(double S, int32_t BarHeight);

// What the painter reads of the clip.
struct TPaintClip {
    // Video file frames get the multiple-of-8 cut and the display aspect; stills do not.
    bool VideoFrame = true;
    TPoint Dar{0, 0};
    bool CropApply = false;
    TRect Crop{};
    int32_t PositionTp = 1;
    TRect PositionRect{};
};
TPaintClip PaintClipOf(const TVideoItem &Item);

// One painter tick after the frame is known: Frame through the block cut, aspect, crop and the effect
// stack (time-dependent effects held while Paused) into Page, sized PageW x PageH and cleared to
// transparent black first. Work is the painter's scratch picture, kept between ticks.
void PaintPreviewPage(const TBitmap32 &Frame, const TPaintClip &Clip, TVideoEffectsManager &Effects,
                      bool Paused, TPoint PageSizeWanted, TBitmap32 &Work, TBitmap32 &Page);

// The clip player of the curves window: no surface (pictures are read from its current frame),
// events on the main thread, no rotate filter of its own, no subtitle message.
std::unique_ptr<TMyFFPlayer> NewClipPlayer();
// The window asks for a picture when the player has none yet: the current frame is refreshed.
void AskForPicture(TMyFFPlayer &Player);

// The clip window's playback: its player opened paused without a surface, the last state and
// position it reported, and the end of the file rewound to the start. The window's own reactions
// follow through OnState and OnPosition.
class TClipPlayback
{
public:
    TClipPlayback();
    ~TClipPlayback();
    TClipPlayback(const TClipPlayback &) = delete;
    TClipPlayback &operator=(const TClipPlayback &) = delete;

    TMyFFPlayer &Player() const { return *FPlayer; }
    bool Open(const QString &FileName);
    // The player's picture on show; without one the player is asked for it and null is returned.
    TBitmap32 *FrameOrAsk();

    TPlayState PlayState = psStop;
    int64_t fPTS = 0;
    std::function<void(TPlayState State)> OnState;
    std::function<void(int64_t PTS)> OnPosition;

private:
    std::unique_ptr<TMyFFPlayer> FPlayer;
};

// The image player of the photo window: no surface, every frame handed to Hook and not shown by the
// player itself. Events on the main thread.
std::unique_ptr<TPlayerImage> NewPhotoPlayer(std::function<void(const TBitmap32 &Frame)> Hook);
// The settings the image player reads of a photo, slide or title clip (no pan-zoom, no crop: the
// painter does both the window's way).
std::unique_ptr<TPlayClip> PhotoPlayClip(const TVideoItem &Item);

// The photo window's seek: a move stores the target and restarts a 200 ms one-shot timer, whose tick
// seeks there once; while paused a landing more than one frame away is tried again 200 ms later.
class TDebouncedSeek
{
public:
    using TSeek = std::function<void(int64_t Target)>;
    // Seek runs the seek (waiting for its end); Landed gives the position after it, FrameDuration
    // the player's frame length and Paused its state (all microseconds).
    TDebouncedSeek(TSeek Seek, std::function<int64_t()> Landed, std::function<int64_t()> FrameDuration,
                   std::function<bool()> Paused);
    ~TDebouncedSeek();
    TDebouncedSeek(const TDebouncedSeek &) = delete;
    TDebouncedSeek &operator=(const TDebouncedSeek &) = delete;

    void MoveTo(int64_t Target);
    // A drop seeks at once; a pending seek is dropped.
    void Cancel();
    bool Pending() const;
    // True during a tick.
    bool Running() const { return FRunning; }
    int64_t Target() const { return FTarget; }

private:
    void Tick();

    TSeek FSeek;
    std::function<int64_t()> FLanded, FFrameDuration;
    std::function<bool()> FPaused;
    std::unique_ptr<TTimer> FTimer;
    int64_t FTarget = 0;
    bool FRunning = false;
};

} // namespace curvespreview
