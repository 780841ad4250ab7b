/*
 * Computes where a clip's picture goes, paints it with its effects onto a page, and wraps the
 * players and the seek timer that feed the preview. PaintClipOf reduces a clip to the values
 * PaintPreviewPage needs, and that painter uses the geometry functions for the block cut, aspect
 * and placement. TClipPlayback passes player events on to replaceable callbacks, after recording
 * them. TDebouncedSeek turns a burst of moves into one delayed seek to the latest target.
 */
#include "src/clipeditors/curves/CurvesPreview.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Timer.h"
#include "src/compose/FramePlacement.h"
#include "src/cutting/ClipPlayer.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace curvespreview
{

namespace
{

// Nearest integer, halves to even.
int32_t R(double Value)
{
    return int32_t(std::nearbyint(Value));
}

} // namespace

TPoint PreviewRatio(TPoint ProjectRatio, TPoint OrigSize)
{
    return ProjectRatio.X == 0 || ProjectRatio.Y == 0 ? OrigSize : ProjectRatio;
}

// A 400 x 300 panel at 16:9 would need width 533, so the width becomes 400 and the height 225,
// with top 37. An unusable ratio or panel gives the whole panel, negative sizes counted as 0.
TRect PreviewControlRect(int32_t PanelW, int32_t PanelH, TPoint Ratio)
{
    if (Ratio.X <= 0 || Ratio.Y <= 0 || PanelW <= 0 || PanelH <= 0)
        return Bounds(0, 0, std::max(PanelW, 0), std::max(PanelH, 0));
    int32_t w = R(double(PanelH) * Ratio.X / Ratio.Y), h = PanelH;
    if (PanelW < w) {
        w = PanelW;
        h = R(double(PanelW) * Ratio.Y / Ratio.X);
    }
    return Bounds((PanelW - w) / 2, (PanelH - h) / 2, w, h);
}

TRect EightColumnBlock(int32_t W, int32_t H)
{
    // A frame narrower than 8 columns is kept whole rather than cut to nothing.
    if (W < 8 || H <= 0 || W % 8 == 0)
        return Bounds(0, 0, std::max(W, 0), std::max(H, 0));
    // For 1366 x 768 this keeps 1360 columns and 765 rows, starting at row 1.
    const int32_t w = W / 8 * 8;
    const int32_t h = R(double(w) / W * H);
    return Bounds(0, (H - h) / 2, w, h);
}

TPoint DisplayAspectSize(int32_t W, int32_t H, TPoint Dar)
{
    if (Dar.X <= 0 || Dar.Y <= 0 || Dar.X == Dar.Y)
        return TPoint{W, H};
    // The width stays and the height follows: 720 x 576 at 16:9 becomes 720 x 405.
    return TPoint{W, R(double(W) / Dar.X * Dar.Y)};
}

std::optional<TPlayButtonsPlace> PlayButtonsPlace(double S, int32_t BarHeight)
{
    if (S <= 1)
        return std::nullopt;
    // The shift is 0 at S = 1, so the buttons do not jump there. At S = 1.5 it is 54 - 69 + 22 =
    // 7, giving lefts 8 and 45.
    const int32_t b = R(24 * S * S - 46 * S + 22);
    return TPlayButtonsPlace{15 - b, BarHeight, 52 - b, 33, (BarHeight - 33) / 2};
}

TPoint PageSize(double FormatWidth, TPoint Ratio)
{
    // Height 0 makes an empty page, on which PaintPreviewPage draws nothing.
    if (Ratio.X <= 0 || Ratio.Y <= 0)
        return TPoint{R(FormatWidth), 0};
    return TPoint{R(FormatWidth), R(FormatWidth / Ratio.X * Ratio.Y)};
}

TRect PicturePlace(const TPositionInfo &Position, TPoint Picture, TPoint Page)
{
    const TRect page = Bounds(0, 0, Page.X, Page.Y);
    switch (Position.Tp) {
    case 0: {
        const TPoint s = compose::CoverSize(Picture.X, Picture.Y, Page.X, Page.Y);
        // The offsets are negative where the picture exceeds the page: a cover size of 1600 x 1200
        // on a 1600 x 900 page starts at top -150.
        return Bounds(R((Page.X - s.X) / 2.0), R((Page.Y - s.Y) / 2.0), s.X, s.Y);
    }
    case 2:
        return compose::FitRect(Picture.X, Picture.Y,
                                Bounds(Position.X, Position.Y, Position.Width, Position.Height));
    default:
        return compose::FitRect(Picture.X, Picture.Y, page);
    }
}

TPaintClip PaintClipOf(const TVideoItem &Item)
{
    TPaintClip c;
    c.VideoFrame = Item.TypeItem == 1;
    // Other items keep Dar at 0:0, which DisplayAspectSize treats as no change.
    if (const auto *File = dynamic_cast<const TVideoItemFile *>(&Item))
        c.Dar = File->DARInfo;
    c.CropApply = Item.CropInfo.FApply;
    c.Crop = Bounds(Item.CropInfo.X, Item.CropInfo.Y, Item.CropInfo.W, Item.CropInfo.H);
    c.PositionTp = Item.PositionInfo.Tp;
    c.PositionRect =
        Bounds(Item.PositionInfo.X, Item.PositionInfo.Y, Item.PositionInfo.Width, Item.PositionInfo.Height);
    return c;
}

void PaintPreviewPage(const TBitmap32 &Frame, const TPaintClip &Clip, TVideoEffectsManager &Effects,
                      bool Paused, TPoint PageSizeWanted, TBitmap32 &Work, TBitmap32 &Page)
{
    const TRect block = Clip.VideoFrame ? EightColumnBlock(Frame.Width(), Frame.Height())
                                        : Bounds(0, 0, Frame.Width(), Frame.Height());
    // Copied as it stands: a still the image player hands over blends, and blended onto the new work
    // bitmap it would keep that bitmap's empty alpha and vanish from the page.
    Work.SetSize(block.Width(), block.Height());
    Work.SetDrawMode(dmOpaque);
    // Rows are copied one at a time because the block can be narrower than the frame and start
    // below its top. Frame itself stays unchanged, as all later steps work on the copy.
    for (int32_t y = 0; y < Work.Height(); ++y)
        std::memcpy(Work.ScanLine(y), Frame.PixelPtr(block.Left, block.Top + y),
                    size_t(Work.Width()) * sizeof(TColor32));
    if (Clip.VideoFrame) {
        const TPoint s = DisplayAspectSize(Work.Width(), Work.Height(), Clip.Dar);
        if (s.Y != Work.Height() && s.Y > 0)
            ResizeBitmap32(&Work, s.X, s.Y, false);
    }
    // The crop comes after the aspect change, so its rectangle counts in pixels of the corrected
    // picture.
    if (Clip.CropApply && Clip.Crop.Width() > 0 && Clip.Crop.Height() > 0)
        compose::CutArea(Work, Clip.Crop, false);

    // Resizing and cropping may have changed Work, so the effect rectangle is taken from its final
    // size.
    Effects.SetEffectRect(Bounds(0, 0, Work.Width(), Work.Height()));
    // The flag belongs to the caller's effects manager and must not stay off after this paint, so
    // it is set back to true on both the normal and the exception path.
    if (Paused)
        Effects.FDinamicEffectPaint = false;
    try {
        Effects.OnOutputPaint(Work, false);
    } catch (...) {
        Effects.FDinamicEffectPaint = true;
        throw;
    }
    Effects.FDinamicEffectPaint = true;

    Page.SetSize(std::max(PageSizeWanted.X, 0), std::max(PageSizeWanted.Y, 0));
    Page.Clear(0);
    // The page is already cleared here, so an empty Work leaves a transparent page rather than the
    // previous picture.
    if (Page.Empty() || Work.Empty())
        return;
    TPositionInfo pos;
    pos.Tp = Clip.PositionTp;
    pos.X = Clip.PositionRect.Left;
    pos.Y = Clip.PositionRect.Top;
    pos.Width = Clip.PositionRect.Width();
    pos.Height = Clip.PositionRect.Height();
    const TRect place =
        PicturePlace(pos, TPoint{Work.Width(), Work.Height()}, TPoint{Page.Width(), Page.Height()});
    // Interpolation is needed only when the picture is scaled; at equal size the pixels map one to
    // one.
    if (place.Width() != Work.Width() || place.Height() != Work.Height())
        Work.SetResampler(std::make_unique<TLinearResampler>());
    Page.Draw(place, Work.BoundsRect(), Work);
}

std::unique_ptr<TMyFFPlayer> NewClipPlayer()
{
    auto p = std::make_unique<TMyFFPlayer>();
    p->SetDirectDrawMode(false);
    p->NoRotateApplyFilter = true;
    p->MSG_Prepare_Subtitle.clear();
    p->SetTriggerEventInMainThread(true);
    return p;
}

void AskForPicture(TMyFFPlayer &Player)
{
    Player.ForceRefresh();
}

TClipPlayback::TClipPlayback() : FPlayer(NewClipPlayer())
{
    // The handlers capture this, which is why the class cannot be copied and the destructor
    // detaches them.
    FPlayer->SetOnState([this](TObject *, TPlayState State) {
        PlayState = State;
        // The player is paused and sent back to 0 before OnState hears of psEnd, while PlayState
        // already holds the new state.
        if (State == psEnd) {
            FPlayer->Pause();
            FPlayer->Seek(0, true);
        }
        if (OnState)
            OnState(State);
    });
    FPlayer->SetOnPosition([this](TObject *, int64_t PTS) {
        fPTS = PTS;
        if (OnPosition)
            OnPosition(PTS);
    });
}

TClipPlayback::~TClipPlayback()
{
    // Closing the file still delivers the last events: none may reach the window going away.
    OnState = nullptr;
    // The player is destroyed after this body has run, so both the window's callbacks and the
    // player's handlers are detached by then.
    OnPosition = nullptr;
    FPlayer->SetOnState(nullptr);
    FPlayer->SetOnPosition(nullptr);
}

bool TClipPlayback::Open(const QString &FileName)
{
    return FPlayer->OpenFile(FileName, false);
}

// A frame of zero width counts as none. Nothing waits for the refresh, so the caller has to try
// again later. The returned bitmap stays the player's.
TBitmap32 *TClipPlayback::FrameOrAsk()
{
    TBitmap32 *f = FPlayer->CurrentFrame();
    if (f && f->Width() > 0)
        return f;
    AskForPicture(*FPlayer);
    return nullptr;
}

std::unique_ptr<TPlayerImage> NewPhotoPlayer(std::function<void(const TBitmap32 &Frame)> Hook)
{
    auto p = std::make_unique<TPlayerImage>();
    p->SetTriggerEventInMainThread(true);
    p->SetVideoHook(true);
    p->SetOnVideoHook([Hook = std::move(Hook)](TObject *, TBitmap32 *ABitmap, int64_t, bool &AUpdate) {
        // Set before the null check, so the player is told not to show the frame even when there
        // is nothing to hand to Hook.
        AUpdate = false;
        if (ABitmap && Hook)
            Hook(*ABitmap);
    });
    return p;
}

std::unique_ptr<TPlayClip> PhotoPlayClip(const TVideoItem &Item)
{
    // Crop is left unset because PaintPreviewPage applies it from TPaintClip; doing it in both
    // places would crop twice.
    auto c = std::make_unique<TPlayClip>();
    c->Kind = Item.TypeItem == 2 ? pckPhoto : pckOther;
    c->PositionTp = Item.PositionInfo.Tp;
    c->Duration = Item.Duration;
    return c;
}

TDebouncedSeek::TDebouncedSeek(TSeek Seek, std::function<int64_t()> Landed,
                               std::function<int64_t()> FrameDuration, std::function<bool()> Paused)
    : FSeek(std::move(Seek)), FLanded(std::move(Landed)), FFrameDuration(std::move(FrameDuration)),
      FPaused(std::move(Paused)), FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(200);
    FTimer->SetOnTimer([this](TObject *) { Tick(); });
}

TDebouncedSeek::~TDebouncedSeek() = default;

void TDebouncedSeek::MoveTo(int64_t Target)
{
    FTarget = Target;
    // Switching off and on restarts the wait, so moves less than 200 ms apart keep postponing the
    // seek and only the last target is used.
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
}

void TDebouncedSeek::Cancel()
{
    FTimer->SetEnabled(false);
}

bool TDebouncedSeek::Pending() const
{
    return FTimer->Enabled();
}

void TDebouncedSeek::Tick()
{
    FRunning = true;
    // Switched off before the seek, not after it, so a MoveTo arriving while the seek waits can
    // arm the timer again without being undone here.
    FTimer->SetEnabled(false);
    try {
        FSeek(FTarget);
        // With 40000 microsecond frames, landing at 950000 for target 1000000 is 50000 off and
        // arms another try. This repeats until the landing is within a frame or playback is no
        // longer paused.
        if (FPaused() && std::llabs(FLanded() - FTarget) > FFrameDuration())
            FTimer->SetEnabled(true);
    } catch (...) {
        // The exception stops here, so FRunning is reset below even when the seek fails.
        LogSwallowedException("TDebouncedSeek.Tick");
    }
    FRunning = false;
}

} // namespace curvespreview
