/*
 * Plays a still picture, an animated GIF or a title as if it were a video, with a timing thread in
 * place of a decoder. Open loads the source into FBitmapOrig; FastResetBitmap derives the
 * corrected, filtered or censored variants from it, writes the output to FBitmap and hands the
 * hook thread a copy or, for pan-zoom photos, a render request. OnTick moves FPTS and reports
 * position and end. Refreshes run on the caller's thread while the hook thread works beside them,
 * so the shared bitmaps are used under CS_Hook, and where CS is needed too it is taken second.
 */
#include "src/media/PlayerImage.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/RenderOpenGL.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerNewFrameHook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Marks a position that is not set. No real frame time equals it, so a comparison with FOldPTS is
// sure to differ.
constexpr int64_t NoValueTime = std::numeric_limits<int64_t>::min();

using rtl::OnMainThread;

using applog::LogI;

// Makes the work bitmaps, which all get the draft resampler; the output bitmap FOwnBitmap is
// created without it.
std::unique_ptr<TBitmap32> NewDraftBitmap()
{
    auto b = std::make_unique<TBitmap32>();
    b->SetResampler(std::make_unique<TDraftResampler>());
    return b;
}
} // namespace

// The base class's FBitmap is a plain pointer into FOwnBitmap and has to follow it. No thread is
// made here; that waits for the first Open that finds its file.
TPlayerImage::TPlayerImage(TTickCountFunc TickCount) : FTickCount(std::move(TickCount))
{
    _BitmapTmp = NewDraftBitmap();
    FBitmapOrig = NewDraftBitmap();
    FOwnBitmap = std::make_unique<TBitmap32>();
    FBitmap = FOwnBitmap.get();
}

TPlayerImage::~TPlayerImage()
{
    if (ThreadRGBFilters)
        ThreadRGBFilters->Stop();
    // The threads have to be gone before the members are destroyed, because the tick callback and
    // the hook thread work on this object.
    StopThread();
    FBitmap = nullptr;
}

void TPlayerImage::StopThread()
{
    if (!FThreadPlayerImage)
        return;
    FThreadPlayerImage->Stop();
    // Joins the timing thread and, through it, the hook thread.
    FThreadPlayerImage.reset();
}

// Null when there is no item or the item is of another class, so users of the clip's settings have
// to test for it.
TPlayClip *TPlayerImage::Clip() const
{
    return AsPlayClip(FVideoItem);
}

bool TPlayerImage::IsPhotoPanZoom() const
{
    const TPlayClip *c = Clip();
    return c && c->IsPhotoPanZoom();
}

// The thread object keeps its own copy of the flag, so a running one is updated here; Open passes
// the value on when it creates the thread later.
void TPlayerImage::SetTriggerEventInMainThread(bool Value)
{
    FTriggerEventInMainThread = Value;
    if (FThreadPlayerImage)
        FThreadPlayerImage->FTriggerEventInMainThread = Value;
}

int32_t TPlayerImage::FrameWidth()
{
    return FBitmap ? FBitmap->Width() : 0;
}

int32_t TPlayerImage::FrameHeight()
{
    return FBitmap ? FBitmap->Height() : 0;
}

// Runs F at once, or on the main thread through Synchronize. Callers rely on F being finished on
// return: Open passes a lambda that captures locals by reference. No lock that the main thread may
// want should be held during the call, or the two threads would wait for each other.
void TPlayerImage::Deliver(const std::function<void()> &F)
{
    if (FTriggerEventInMainThread && !OnMainThread())
        TThread::Synchronize(nullptr, F);
    else
        F();
}

void TPlayerImage::FireState()
{
    // Copied first, so that the handler is told the state this event is about even if the field
    // changes while the call waits.
    const TPlayState s = FPlayState;
    if (FStateEvent)
        Deliver([this, s] { FStateEvent(this, s); });
}

void TPlayerImage::FirePosition()
{
    const int64_t p = FPTS;
    if (FPositionEvent)
        Deliver([this, p] { FPositionEvent(this, p); });
}

void TPlayerImage::FireVideoHookSelf()
{
    // Pan-zoom frames of photo clips come from the hook thread only.
    if (!FVideoHookEvent || IsPhotoPanZoom())
        return;
    DeliverFrame(FPTS);
}

// Gives the hook a private copy of FBitmap. The copy is made under both locks, which are released
// before the event is raised, so a slow handler or one that calls back into the player does not
// hold up the hook thread. The shared pointer keeps the picture alive until the handler has
// returned.
void TPlayerImage::DeliverFrame(int64_t Pts)
{
    if (!FVideoHookEvent)
        return;
    auto frame = std::make_shared<TBitmap32>();
    CS_Hook.Enter();
    CS.Enter();
    try {
        frame->Assign(*FBitmap);
    } catch (...) {
        CS.Leave();
        CS_Hook.Leave();
        // Copying can fail for lack of memory; both locks are given back before the exception goes
        // on.
        throw;
    }
    CS.Leave();
    CS_Hook.Leave();
    Deliver([this, frame, Pts] {
        bool update = false;
        // Tested again, because the hook may have been cleared while the call waited for the main
        // thread.
        if (FVideoHookEvent)
            FVideoHookEvent(this, frame.get(), Pts, update);
    });
}

// Replaces the current picture by another file. The running hook round is waited for before any
// field changes, then the old state is reset through Stop, the source is loaded by kind, and the
// first frame is built and announced. On failure the file name is empty, FLastErrMsg tells the
// reason, OnOpenFailed is raised and the result is false.
bool TPlayerImage::Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle,
                        HWND AScreenHandlePanZoom, bool APaused, int32_t Width, int32_t Height)
{
    LogI(QStringLiteral("TPlayerImage.Open bgn"));
    FOpenLoadFlag = true;
    bool result = false;
    if (FThreadPlayerImage) {
        FThreadPlayerImage->Pause();
        FThreadPlayerImage->Hook()->FHook = false;
        // The owner frees the item it opened before once this returns: no round may still read it.
        FThreadPlayerImage->Hook()->WaitRoundEnd();
    }
    FVideoItem = AVideoItem;
    FScreenHandle = AScreenHandle;
    FScreenHandlePZ = AScreenHandlePanZoom;
    FLastErrMsg.clear();
    FFileName.clear();
    // Set before Stop is called below, which makes that call a quiet reset: Pause returns at once
    // and no state event is raised for the picture being replaced.
    FPlayState = psStop;
    // Ten seconds in microseconds unless a photo clip brings its own length in milliseconds: 4000
    // becomes 4000000.
    FDuration = 10000000;
    if (TPlayClip *c = Clip(); c && c->Kind == pckPhoto)
        FDuration = c->Duration * 1000;
    FLayersAnimation = false;
    // Microseconds per frame: a rate of 25/1 gives 1000000 / 25 = 40000, the same value that
    // stands in when the rate has a zero part.
    FDurFrame = FFrameRate.num && FFrameRate.den ? 1e6 / (double(FFrameRate.num) / FFrameRate.den) : 40000;
    Stop(false);

    const QString ext = QFileInfo(AFileName).suffix().toLower();
    // A title is not loaded as a picture: it starts as a black canvas of Width x Height, so the
    // file's existence is not tested and no pan-zoom window is kept.
    FIsTitle = ext == QLatin1String("brtz");
    if (FIsTitle)
        FScreenHandlePZ = nullptr;
    else if (!QFileInfo::exists(AFileName))
        FLastErrMsg = QStringLiteral("Open file error: file not exists");

    if (FLastErrMsg.isEmpty()) {
        // The thread is made by the first open that gets this far and reused by later ones.
        if (!FThreadPlayerImage) {
            FThreadPlayerImage = std::make_unique<TThreadPlayerImage>(this, FTickCount);
            FThreadPlayerImage->SetOnTick([this](TObject *, int64_t Elapsed) { OnTick(Elapsed); });
            FThreadPlayerImage->FTriggerEventInMainThread = FTriggerEventInMainThread;
        }
        ClearGifInfo(FGifParams);
        FAnimatedGIF = false;
        FGifFrames.clear();
        FGifDelays.clear();
        if (FIsTitle) {
            CS_Hook.Enter();
            FBitmapOrig->SetSize(std::max(Width, 0), std::max(Height, 0));
            FBitmapOrig->Clear(clBlack32);
            CS_Hook.Leave();
        } else if (ext == QLatin1String("gif")) {
            try {
                auto reader = std::make_unique<TGifReader>();
                if (!reader->LoadFromFile(AFileName) || reader->Width() < 1 || reader->Height() < 1) {
                    FLastErrMsg = QStringLiteral("Invalid image format");
                } else if (reader->ImageCount() > 1) {
                    // LoadAnimatedGif tests both FGif and FAnimatedGIF, so they are set before it
                    // is called.
                    FGif = std::move(reader);
                    FAnimatedGIF = true;
                    FFileName = AFileName;
                    if (!LoadAnimatedGif())
                        FLastErrMsg = QStringLiteral("Invalid image format");
                } else {
                    CS_Hook.Enter();
                    reader->RenderFrame(0, *FBitmapOrig);
                    // Only a picture higher than the wanted height is scaled; 3840 is the width
                    // passed when none is set.
                    if (DesiredMaxHeightOpen > 0 && DesiredMaxHeightOpen < FBitmapOrig->Height())
                        ResizeBitmap32(FBitmapOrig.get(),
                                       DesiredMaxWidthOpen > 0 ? DesiredMaxWidthOpen : 3840,
                                       DesiredMaxHeightOpen, true);
                    CS_Hook.Leave();
                }
            } catch (const std::exception &E) {
                FLastErrMsg = QStringLiteral("LoadPictureToBitmap32: ") + QString::fromUtf8(E.what());
                FFileName.clear();
            }
        } else {
            CS_Hook.Enter();
            FBitmapOrig->SetSize(0, 0);
            // The limits count only as a pair: a width of 1000 with a height of 0 is loaded with
            // 3840 x 2160.
            const bool noLimit = DesiredMaxWidthOpen < 1 || DesiredMaxHeightOpen < 1;
            FLastErrMsg =
                LoadPictureToBitmap32(FBitmapOrig.get(), AFileName, noLimit ? 3840 : DesiredMaxWidthOpen,
                                      noLimit ? 2160 : DesiredMaxHeightOpen);
            CS_Hook.Leave();
        }
    }

    if (FLastErrMsg.isEmpty()) {
        if (IsPhotoPanZoom() && FThreadPlayerImage)
            FThreadPlayerImage->Hook()->ReCreateFrameTexture = true;
        // This runs while FPTS is still NoValueTime from Stop; the refresh treats that as time 0.
        FastResetBitmap();
        FFileName = AFileName;
        FPlayState = psPause;
        FPTS = 0;
        if (FFileOpenEvent) {
            // The handler gets the source size and, as the screen size it may change, the size of
            // the output bitmap. The duration passed is 0.
            int32_t sw = FrameWidth(), sh = FrameHeight();
            const int32_t ow = FBitmapOrig->Width(), oh = FBitmapOrig->Height();
            Deliver([&] { FFileOpenEvent(this, 0, ow, oh, sw, sh); });
        }
        FOldPTS = 0;
        FireVideoHookSelf();
        result = true;
        FOpenLoadFlag = false;
        // Resume raises a state event of its own, so psPause is reported only when playback is not
        // to start.
        if (APaused)
            FireState();
        else
            Resume();
    } else {
        FFileName.clear();
        FOpenLoadFlag = false;
        if (FOpenFailedEvent)
            Deliver([this] { FOpenFailedEvent(this); });
    }
    LogI(QStringLiteral("TPlayerImage.Open end"));
    return result;
}

// Works only from psPause with an open file, so a second call while playing does nothing. Playback
// goes on from FPTS, which is left as it is.
void TPlayerImage::Resume()
{
    if (FPlayState == psStop || FPlayState != psPause || FFileName.isEmpty() || !FThreadPlayerImage)
        return;
    // Keeps the first ticks from reporting the frame already shown: from 80000 at 40000 per frame,
    // times up to 119999 round down to 80000 and raise no position event.
    FOldPTS = FPTS;
    FPlayState = psResume;
    FireState();
    FThreadPlayerImage->Run();
    if (FThreadPlayerImage->Suspended()) {
        FThreadPlayerImage->Start();
        FThreadPlayerImage->FOldTime = FTickCount();
    }
}

// Acts only while playing or resuming, so pausing twice raises one event. The timing thread is
// halted before the new state is reported.
void TPlayerImage::Pause()
{
    if (FPlayState != psPlay && FPlayState != psResume)
        return;
    if (FThreadPlayerImage)
        FThreadPlayerImage->Pause();
    FPlayState = psPause;
    FireState();
}

void TPlayerImage::TogglePause()
{
    // OnTick turns psEnd into psPause right after reporting it, so this test matters for a toggle
    // made during that report.
    if (FPlayState == psEnd)
        return;
    if (FPlayState == psPause)
        Resume();
    else
        Pause();
}

// The argument is ignored. Because Pause runs first, a playing picture reports psPause and then
// psStop; one already stopped reports nothing.
void TPlayerImage::Stop(bool)
{
    Pause();
    FFileName.clear();
    FLastErrMsg.clear();
    FPTS = NoValueTime;
    FOldPTS = NoValueTime;
    if (FPlayState != psStop) {
        FPlayState = psStop;
        FireState();
    }
    // A stopped player keeps no hold on its item, which the owner may free now; an open in
    // progress (which stops first) has set the item it opens already.
    if (FThreadPlayerImage && !FOpenLoadFlag.exchange(true)) {
        // The exchange has claimed the flag, so a second Stop does not enter here meanwhile.
        // Clearing the item has to come after the wait, since a hook round may still be reading
        // it.
        FThreadPlayerImage->Hook()->WaitRoundEnd();
        FVideoItem = nullptr;
        FOpenLoadFlag = false;
    }
}

// Refreshes the picture and then reports it and the position, whether the player is paused or
// playing. An exception from the refresh or from a handler is logged and goes no further.
void TPlayerImage::Seek(int64_t APTS, TSeekFlags, bool)
{
    try {
        FPTS = std::clamp<int64_t>(APTS, 0, std::max<int64_t>(FDuration, 0));
        // Makes the next tick report its position even when it falls into the same frame as before
        // the seek.
        FOldPTS = NoValueTime;
        // A paused title shows its layers as they stand at the new time, not where it last played.
        if (FLayersAnimation)
            RefreshTemplateLayersAtPosition();
        FastResetBitmap();
        FireVideoHookSelf();
        FirePosition();
    } catch (...) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TPlayerImage.Seek exception"));
    }
}

// Moves a paused player to a frame boundary Dir frames away. A part frame is dropped before Dir is
// added: from 100000 at 40000 per frame, a step of 1 gives 120000 and a step of -1 gives 40000.
void TPlayerImage::Step(int Dir)
{
    if (FPlayState != psPause)
        return;
    // A GIF steps by FDurFrame, which LoadAnimatedGif sets from the file's delays, not by
    // FFrameRate.
    if (FAnimatedGIF) {
        const int64_t d = std::llround(FDurFrame);
        if (d > 0)
            FPTS = d * (FPTS / d + Dir);
        FastResetBitmap();
        return;
    }
    if (FFrameRate.num == 0 || FFrameRate.den == 0)
        return;
    const int64_t d = std::llround(1e6 / (double(FFrameRate.num) / FFrameRate.den));
    // Floor division, so that stepping back from 0 gives minus one frame.
    int64_t q = FPTS / d;
    // C++ division rounds toward zero: -50000 / 40000 gives -1 with a remainder, so q is lowered
    // to -2.
    if (FPTS % d != 0 && FPTS < 0)
        --q;
    FPTS = d * (q + Dir);
    if (FLayersAnimation)
        RefreshTemplateLayersAtPosition();
    FastResetBitmap();
    FireVideoHookSelf();
    FirePosition();
}

// Called through the timing thread's tick event with the milliseconds since the last tick. The
// position event is limited to one per frame; past the end, FPTS is held at FDuration, the thread
// is paused and psEnd is reported.
void TPlayerImage::OnTick(int64_t ElapsedMs)
{
    FPTS += ElapsedMs * 1000;
    if (FPTS > FDuration) {
        FPTS = FDuration;
        FOldPTS = FDuration;
        FirePosition();
        if (FThreadPlayerImage)
            FThreadPlayerImage->Pause();
        FPlayState = psEnd;
        FireState();
    } else {
        // Rounds down to the start of the frame: 130000 at 40000 per frame gives 120000. The work
        // is done in double because a frame need not be a whole number, as with 33333.33 at 30
        // frames per second.
        const int64_t p = std::llround(std::trunc(double(FPTS) / FDurFrame) * FDurFrame);
        if (p != FOldPTS) {
            FOldPTS = p;
            FirePosition();
        }
    }
    // psEnd is only passed through; the player then rests at psPause. The state is read again
    // because a handler may have changed it meanwhile, for example by opening another file, and
    // that state must stand.
    if (FPlayState == psEnd) {
        FPlayState = psPause;
        FireState();
    }
}

void TPlayerImage::RefrCurrentFrame()
{
    LogI(QStringLiteral("TPlayerImage.RefrCurrentFrame bgn"));
    FastResetBitmap();
    // FastResetBitmap handles its own exceptions, so this guards the call into the hook.
    try {
        FireVideoHookSelf();
    } catch (...) {
        LogSwallowedException("TPlayerImage.RefrCurrentFrame");
    }
    LogI(QStringLiteral("TPlayerImage.RefrCurrentFrame end"));
}

// Changes the frame length that OnTick and Step count in; the position and the duration stay as
// they are.
void TPlayerImage::SetFrameRate(TAVRational Value)
{
    if (Value.num == FFrameRate.num && Value.den == FFrameRate.den)
        return;
    FFrameRate = Value;
    FDurFrame = Value.num && Value.den ? 1e6 / (double(Value.num) / Value.den) : 40000;
}

// A title is refitted at once and a pan-zoom photo gets a new render size. For other pictures only
// the value is stored, and it takes effect at the next refresh.
void TPlayerImage::SetFilterHeight(int32_t Value)
{
    if (Value == FFilterHeight)
        return;
    FFilterHeight = Value;
    if (FFileName.isEmpty() || !FThreadPlayerImage)
        return;
    if (FIsTitle && FVyqView) {
        RefitTemplate(Value);
        return;
    }
    TPlayClip *c = Clip();
    TThreadPlayerImageHook *hook = FThreadPlayerImage->Hook();
    if (c && c->IsPhotoPanZoom() && hook->FRenderOpenGL && (FScreenHandlePZ || PanZoomPainter.Draw)) {
        CS_Hook.Enter();
        const double sw = FBitmapOrig->Width(), sh = FBitmapOrig->Height();
        CS_Hook.Leave();
        const TFloatRect &r = c->PanZoomInfo.RectBgn;
        if (sh > 0 && r.Height() > 0) {
            hook->FRenderOpenGL->mX = 0;
            hook->FRenderOpenGL->mY = 0;
            // Keeps the shape of the start window in source pixels: for a 4000 x 3000 photo, a
            // window of 0.5 x 0.5 and a Value of 600, the width is 600 / 1500 * 2000 = 800.
            hook->FRenderOpenGL->mWidth = int32_t(std::lround(Value / (sh * r.Height()) * (sw * r.Width())));
            hook->FRenderOpenGL->mHeight = Value;
        }
    }
}

// With no active video hook, a GIF's frame is picked when it is asked for, at the hook thread's
// time if there is a thread and otherwise at FPTS. Other pictures come back as the last refresh
// left them.
TBitmap32 *TPlayerImage::CurrentFrame()
{
    if (FAnimatedGIF && (!FVideoHookEvent || !FVideoHook)) {
        const int64_t t = FThreadPlayerImage ? FThreadPlayerImage->Hook()->PTSHook.load() : FPTS.load();
        CS_Hook.Enter();
        PrepareGifFrameAt(t);
        FBitmap->Assign(*FBitmapOrig);
        CS_Hook.Leave();
    }
    return FBitmap;
}

// Clamps APTS in place and makes it the position, with an event only if it differs. The picture is
// not rebuilt here.
TBitmap32 *TPlayerImage::CurrentFramePTS(int64_t &APTS)
{
    APTS = std::clamp<int64_t>(APTS, 0, std::max<int64_t>(FDuration, 0));
    if (APTS != FPTS) {
        FPTS = APTS;
        FirePosition();
    }
    return FBitmap;
}

TVideoStreamInfo TPlayerImage::VideoStreamInfo(int32_t Index)
{
    return Index == 0 ? FirstVideoStreamInfo() : TVideoStreamInfo();
}

// Describes the picture as a video stream, with the size of the output bitmap rather than that of
// the file. Without an open file the record keeps its defaults.
TVideoStreamInfo TPlayerImage::FirstVideoStreamInfo()
{
    TVideoStreamInfo r;
    if (FFileName.isEmpty())
        return r;
    r.FrameRate = FFrameRate;
    r.StartTime = r.StartTimeScaled = 0;
    r.Duration = r.DurationScaled = FDuration;
    r.Width = FrameWidth();
    r.Height = FrameHeight();
    // The rate of one uncompressed 24-bit picture: 1920 x 1080 gives 49766400.
    r.BitRate = int32_t(std::lround(double(r.Width) * r.Height * 8 * 3));
    r.SampleAspectRatio = r.DisplayAspectRatio = 1.0f;
    r.PixFmt = -1;
    return r;
}

// ---- Frame preparation ----

TBitmap32 *TPlayerImage::BestBitmap() const
{
    // The most processed picture wins: colour correction first, then the censored picture, which
    // was itself drawn over the filtered one, then the filtered one, and last the plain source.
    // Callers hold CS_Hook for as long as they use the pointer, because these bitmaps are replaced
    // under it.
    for (TBitmap32 *b : {FBitmapQt.get(), FBitmapCensure.get(), FBitmapFilters.get()})
        if (b && b->Width() > 0 && b->Height() > 0)
            return b;
    return FBitmapOrig.get();
}

// The width that keeps the source's shape at height H: for 1920 x 1080, a height of 720 gives
// 1280. An empty source gives 0.
int32_t TPlayerImage::ScaledWidth(int32_t H) const
{
    const int32_t sh = FBitmapOrig->Height();
    return sh > 0 ? int32_t(std::lround(double(H) / sh * FBitmapOrig->Width())) : 0;
}

// Copies _BitmapTmp to the output. The caller already holds CS_Hook, which protects _BitmapTmp; CS
// is added here.
void TPlayerImage::DrawTmpToBitmap()
{
    CS.Enter();
    TPlayClip *c = Clip();
    if (c && !c->BlurInfo.UseBackgroundBlur && !FLayersAnimation && c->FBackgroundColor != 0) {
        // Transparent parts show the clip's background colour.
        FBitmap->SetSize(_BitmapTmp->Width(), _BitmapTmp->Height());
        FBitmap->Clear(ColorToColor32Alpha(c->FBackgroundColor, 255));
        // Blending is wanted for this one draw only; the mode is set back because _BitmapTmp
        // serves later frames too.
        _BitmapTmp->SetDrawMode(dmBlend);
        FBitmap->Draw(0, 0, *_BitmapTmp);
        _BitmapTmp->SetDrawMode(dmOpaque);
    } else {
        FBitmap->Assign(*_BitmapTmp);
    }
    CS.Leave();
}

void TPlayerImage::AssignBestToBitmap()
{
    CS_Hook.Enter();
    CS.Enter();
    FBitmap->Assign(*BestBitmap());
    CS.Leave();
    CS_Hook.Leave();
}

// Puts out the source without correction, filters or censor areas. A set aspect ratio decides the
// width, so a height of 720 and a ratio of 1.5 give 1080 x 720; otherwise the source's shape is
// kept.
void TPlayerImage::PlainRefresh()
{
    CS_Hook.Enter();
    const int32_t h = FFilterHeight > 0 ? FFilterHeight : FBitmapOrig->Height();
    CS.Enter();
    if (FAspectRatio > 0) {
        ResizeBitmap32To(FBitmapOrig.get(), FBitmap, int32_t(std::lround(h * FAspectRatio)), h, false);
    } else if (FFilterHeight > 0) {
        ResizeBitmap32To(FBitmapOrig.get(), FBitmap, ScaledWidth(FFilterHeight), FFilterHeight, true);
    } else {
        FBitmap->Assign(*FBitmapOrig);
    }
    CS.Leave();
    if (FThreadPlayerImage) {
        // The hook thread gets a copy of its own, which keeps the source's shape even when
        // FAspectRatio stretches FBitmap.
        TBitmap32 &hb = *FThreadPlayerImage->Hook()->FBmp32;
        hb.Assign(*FBitmapOrig);
        if (FFilterHeight > 0)
            ResizeBitmap32(&hb, ScaledWidth(FFilterHeight), FFilterHeight, true);
    }
    CS_Hook.Leave();
}

namespace
{
// Holds a critical section for a scope.
class THold
{
public:
    explicit THold(TCriticalSection &C) : FC(C) { FC.Enter(); }
    ~THold() { FC.Leave(); }
    // A copied holder would leave the section a second time for a single Enter.
    THold(const THold &) = delete;
    THold &operator=(const THold &) = delete;

private:
    TCriticalSection &FC;
};

bool Valid(const std::unique_ptr<TBitmap32> &B)
{
    return B && B->Width() > 0 && B->Height() > 0;
}

// Turns B as a clip of the given angle is turned (only quarter turns change it); Back undoes it.
void TurnLikeClip(TBitmap32 &B, int32_t Angle, bool Back)
{
    const int32_t a = std::abs(Angle);
    if (a == 90)
        Back ? B.Rotate270() : B.Rotate90();
    else if (a == 270)
        Back ? B.Rotate90() : B.Rotate270();
}
} // namespace

// Limits the size for the median filter to 1920 x 1080, or 1080 x 1920 for upright pictures,
// keeping the shape. The height decides when it exceeds its limit, otherwise the width: 4000 x
// 3000 becomes 1440 x 1080, and 4000 x 1000 becomes 1920 x 480. Smaller and empty sizes come back
// unchanged.
TSize MedianFilterSize(int32_t W, int32_t H)
{
    if (W < 1 || H < 1)
        return TSize{W, H};
    auto byWidth = [&](int32_t NW) {
        return TSize{NW, std::max(1, int32_t(std::lround(double(H) * NW / W)))};
    };
    auto byHeight = [&](int32_t NH) {
        return TSize{std::max(1, int32_t(std::lround(double(W) * NH / H))), NH};
    };
    if (H <= W) {
        if (W > 1920 || H > 1080)
            return H <= 1080 ? byWidth(1920) : byHeight(1080);
    } else if (W > 1080 || H > 1920) {
        return H <= 1920 ? byWidth(1080) : byHeight(1920);
    }
    return TSize{W, H};
}

// The crop is given in pixels of SrcSize, while Src may have been resized since, so it is scaled
// first: with SrcSize 1920 x 1080 and a Src of 960 x 540, X = 200 and W = 400 become 100 and 200.
// A zero part of SrcSize is replaced by the crop's own size, and that is written back into Crop.
void CutCropRect(TPlayCropInfo &Crop, const TBitmap32 &Src, TBitmap32 &Dst)
{
    if (Crop.SrcSize.X == 0)
        Crop.SrcSize.X = Crop.W;
    if (Crop.SrcSize.Y == 0)
        Crop.SrcSize.Y = Crop.H;
    // Without a usable reference size the whole picture is passed on uncut.
    if (Crop.SrcSize.X <= 0 || Crop.SrcSize.Y <= 0 || Src.Empty()) {
        Dst.Assign(Src);
        return;
    }
    const double sx = double(Src.Width()) / Crop.SrcSize.X, sy = double(Src.Height()) / Crop.SrcSize.Y;
    const int32_t x = int32_t(std::lround(Crop.X * sx)), y = int32_t(std::lround(Crop.Y * sy));
    const int32_t w = std::max(1, int32_t(Crop.W * sx)), h = std::max(1, int32_t(Crop.H * sy));
    Dst.SetSize(w, h);
    Dst.Clear(clBlack32);
    // Only the part inside the source is copied; the rest stays black.
    TRect src = Bounds(x, y, w, h), inside;
    if (!IntersectRect(inside, src, Src.BoundsRect()))
        return;
    // Subtracting x and y turns source coordinates into places in Dst: a crop starting at x = -50
    // is copied to column 50, which leaves a black strip on the left.
    Dst.Draw(Bounds(inside.Left - x, inside.Top - y, inside.Right - inside.Left, inside.Bottom - inside.Top),
             inside, Src);
    Dst.ResetAlpha();
}

// Leaves _BitmapTmp alone when the clip has no usable output ratio, so the caller has to put a
// fallback there first. B must be a different bitmap, as it is read while _BitmapTmp is written.
void TPlayerImage::FitToOutRatio(const TBitmap32 &B)
{
    TPlayClip *c = Clip();
    if (!c || c->BlurInfo.OutRatio.X < 1 || c->BlurInfo.OutRatio.Y < 1)
        return;
    TPlayerNewFrameHook::BlurBackgroundFrame(*c, B, *_BitmapTmp);
}

// Starts from a new copy of the source, so repeated refreshes do not add up. False means that no
// setting is active, that painting failed or that an exception was logged; FastResetBitmap then
// drops FBitmapQt.
bool TPlayerImage::PrepareColorCorrection(TPlayClip &C)
{
    THold g(CS_Hook);
    try {
        if (!FEffectsQt)
            FEffectsQt = std::make_unique<TQorvQtEffects>();
        if (!FBitmapQt)
            FBitmapQt = NewDraftBitmap();
        FBitmapQt->Assign(*FBitmapOrig);
        FEffectsQt->LoadFromString(C.EffectsQtData);
        FEffectsQt->Prepare(*FBitmapQt);
        return FEffectsQt->IsActive() && FEffectsQt->OnPaint(*FBitmapQt);
    } catch (...) {
        LogSwallowedException("TPlayerImage.PrepareColorCorrection");
        return false;
    }
}

// Filters a private copy and stores it in FBitmapFilters. CS_Hook is held only to copy the source
// and to put the result in place, so the hook thread is not blocked while the filters run. False
// leaves FBitmapFilters as it was; the caller discards it.
bool TPlayerImage::PrepareFilters(TPlayClip &C)
{
    const TSharpnessFilter &sh = C.SharpnessFilter;
    const TNoiseReductionFilter &nr = C.NoiseReductionFilter;
    TThreadRGBFilters *f = ThreadRGBFilters;
    const bool wanted =
        (sh.FilterType != sftNone && sh.Radius > 0) || (nr.FilterType != nftNone && nr.Radius > 0);
    // A player without a filter thread shows its pictures unfiltered.
    if (!wanted || !f)
        return false;
    auto work = NewDraftBitmap();
    {
        THold g(CS_Hook);
        work->Assign(*FBitmapOrig);
    }
    const int32_t ow = work->Width(), oh = work->Height();
    if (ClipWantsGpuFilters(C)) {
        if (nr.FilterType == nftMedian && nr.MaxWindowSize >= 0) {
            const TSize s = MedianFilterSize(ow, oh);
            if (s.cx != ow || s.cy != oh)
                ResizeBitmap32(work.get(), s.cx, s.cy, true);
        }
        // Only a filter left out leaves the picture unfiltered.
        if (!RunGpuFilters(f, C, *work, 2000))
            return false;
        // The median filter may have worked on a reduced picture; it goes back to the source's
        // size, which the later steps count on.
        if (work->Width() != ow || work->Height() != oh)
            ResizeBitmap32(work.get(), ow, oh, false);
    }
    // An extra sharpening pass on top of whatever ran before; if it throws, that is logged and the
    // filtered picture is still used.
    if (sh.FilterType == sftSharpen && sh.alpha > 1.0f) {
        try {
            SharpenBitmap32(*work, sh.alpha);
        } catch (...) {
            LogSwallowedException("TPlayerImage.PrepareFilters");
        }
    }
    THold g(CS_Hook);
    FBitmapFilters = std::move(work);
    return true;
}

// Builds the output at FFilterHeight for pictures without pan-zoom. A plain picture is simply
// scaled, a cropped one stays uncut but large enough for the later cut, and one with a blurred
// background is cut, turned and fitted here.
void TPlayerImage::NonPanZoomOutput(TPlayClip *C)
{
    THold g(CS_Hook);
    TBitmap32 *src = Valid(FBitmapCensure)   ? FBitmapCensure.get()
                     : Valid(FBitmapFilters) ? FBitmapFilters.get()
                                             : FBitmapOrig.get();
    _BitmapTmp->Assign(*src);
    const int32_t sw = FBitmapOrig->Width(), sh = FBitmapOrig->Height();
    const bool crop = C && C->CropInfo.FApply;
    if (crop && C->CropInfo.SrcSize.Y > 0 && sh > 0) {
        // Keep the crop area at least as high as the output: the consumer cuts it later.
        const double sy = double(sh) / C->CropInfo.SrcSize.Y;
        // For a 4000 x 3000 source with the same SrcSize, a crop 1500 high and a filter height of
        // 600, k is 600 / 1500 = 0.4. The whole picture becomes 1600 x 1200, and the crop area in
        // it is exactly 600 high.
        if (FFilterHeight < sy * C->CropInfo.H) {
            const double k = FFilterHeight / (sy * C->CropInfo.H);
            const int32_t h = std::max(1, int32_t(std::lround(sh * k)));
            ResizeBitmap32(_BitmapTmp.get(), int32_t(std::lround(double(h) / sh * sw)), h, true);
        }
    }
    const bool blur = C && C->BlurInfo.UseBackgroundBlur && !FLayersAnimation;
    if (!blur) {
        if (!crop && !_BitmapTmp->Empty())
            ResizeBitmap32(_BitmapTmp.get(), ScaledWidth(FFilterHeight), FFilterHeight, true);
    } else {
        TBitmap32 work;
        if (crop) {
            const int32_t bw = _BitmapTmp->Width(), bh = _BitmapTmp->Height();
            // Cut from src in full size, since _BitmapTmp may already have been reduced above.
            CutCropRect(C->CropInfo, *src, *_BitmapTmp);
            if (FFilterHeight < 1)
                ResizeBitmap32(_BitmapTmp.get(), bw, bh, true);
            else
                ResizeBitmap32(_BitmapTmp.get(), ScaledWidth(FFilterHeight), FFilterHeight, true);
            work.Assign(*_BitmapTmp);
        } else {
            // The censored or filtered picture, so that the margins show what the frame shows.
            work.Assign(*src);
        }
        work.ResetAlpha();
        // The background is fitted around the picture as it will be seen. The turn is undone
        // afterwards, so that the clip's own rotation does not apply twice.
        TurnLikeClip(work, C->Angle, false);
        if (FFilterHeight > 0 && !work.Empty())
            ResizeBitmap32(&work, ScaledWidth(FFilterHeight), FFilterHeight, true);
        // An output aspect with a zero part builds no background: the fitted picture goes on.
        _BitmapTmp->Assign(work);
        FitToOutRatio(work);
        TurnLikeClip(*_BitmapTmp, C->Angle, true);
        if (FThreadPlayerImage)
            FThreadPlayerImage->Hook()->FBmp32->Assign(*_BitmapTmp);
    }
    // With layer animation the source takes over the output's size, so the next refresh starts
    // from that.
    if (FLayersAnimation &&
        (FBitmapOrig->Width() != _BitmapTmp->Width() || FBitmapOrig->Height() != _BitmapTmp->Height()))
        FBitmapOrig->Assign(*_BitmapTmp);
    DrawTmpToBitmap();
}

// The central refresh, run after a change of file, time or settings. It derives new variants from
// the source, drops outdated ones, writes the output and then supplies the hook thread. CS_Hook is
// taken step by step rather than throughout, so that filtering does not block that thread.
// Exceptions are logged and not passed on.
void TPlayerImage::FastResetBitmap()
{
    LogI(QStringLiteral("TPlayerImage.FastResetBitmap bgn"));
    try {
        TPlayClip *c = Clip();
        // Colour correction replaces filters and censor areas on still pictures.
        const bool qtOn = c && !c->EffectsQtData.isEmpty();
        bool qtApplied = false, filtered = false, censored = false;
        if (qtOn) {
            qtApplied = PrepareColorCorrection(*c);
        } else {
            THold g(CS_Hook);
            FBitmapQt.reset();
            // The frame for the current time has to be in FBitmapOrig before the filters and
            // censor areas copy it. FPTS can be NoValueTime during Open, hence the lower bound of
            // 0.
            if (FAnimatedGIF)
                PrepareGifFrameAt(std::max<int64_t>(FPTS, 0));
        }
        if (c && !qtOn) {
            filtered = PrepareFilters(*c);
            // A pan-zoom photo can skip the output stage below, so its filtered picture is put
            // into FBitmap here.
            if (filtered && IsPhotoPanZoom() && FThreadPlayerImage) {
                THold g(CS_Hook);
                _BitmapTmp->Assign(*FBitmapFilters);
                DrawTmpToBitmap();
            }
            // Censor areas at time 0.
            if (c->FCensors && c->FCensors->Active()) {
                auto work = NewDraftBitmap();
                {
                    THold g(CS_Hook);
                    work->Assign(filtered && FBitmapFilters ? *FBitmapFilters : *FBitmapOrig);
                }
                c->FCensors->DrawCensure(*work, 0, 0, 0, false, false);
                THold g(CS_Hook);
                FBitmapCensure = std::move(work);
                censored = true;
                if (IsPhotoPanZoom() && FThreadPlayerImage) {
                    _BitmapTmp->Assign(*FBitmapCensure);
                    DrawTmpToBitmap();
                }
            }
        }
        {
            THold g(CS_Hook);
            // BestBitmap takes any variant it finds, so results of an earlier refresh must go: a
            // leftover FBitmapCensure would hide the current picture.
            if (!qtApplied) {
                FBitmapQt.reset();
                if (FEffectsQt)
                    FEffectsQt->Clear(true, true, true);
            }
            if (!filtered)
                FBitmapFilters.reset();
            if (!censored)
                FBitmapCensure.reset();
        }
        const bool derived = qtApplied || filtered || censored;
        if (derived && IsPhotoPanZoom() && FThreadPlayerImage)
            FThreadPlayerImage->Hook()->ReCreateFrameTexture = true;
        // Output.
        bool blurredTmp = false;
        // A fixed aspect ratio comes first, then unscaled output for a zero filter height or a
        // colour-corrected picture, then scaled output. A pan-zoom photo with a filter height and
        // no correction matches none of these; the render request below takes care of it.
        if (FAspectRatio > 0) {
            const int32_t h = FFilterHeight > 0 ? FFilterHeight : FBitmapOrig->Height();
            const int32_t w = int32_t(std::lround(h * FAspectRatio));
            if (w == FBitmapOrig->Width() && h == FBitmapOrig->Height()) {
                AssignBestToBitmap();
            } else {
                THold g(CS_Hook);
                ResizeBitmap32To(BestBitmap(), _BitmapTmp.get(), w, h, false);
                DrawTmpToBitmap();
            }
        } else if (FFilterHeight == 0 || qtApplied) {
            THold g(CS_Hook);
            _BitmapTmp->Assign(*BestBitmap());
            DrawTmpToBitmap();
        } else if (!IsPhotoPanZoom()) {
            NonPanZoomOutput(c);
            blurredTmp = c && c->BlurInfo.UseBackgroundBlur && !FLayersAnimation;
        }
        // Hand-over to the hook thread.
        if (FThreadPlayerImage) {
            TThreadPlayerImageHook *hook = FThreadPlayerImage->Hook();
            if (c && c->IsPhotoPanZoom() && hook->FRenderOpenGL && (FScreenHandlePZ || PanZoomPainter.Draw)) {
                double sw, sh;
                {
                    THold g(CS_Hook);
                    sw = FBitmapOrig->Width();
                    sh = FBitmapOrig->Height();
                }
                const TFloatRect &b = c->PanZoomInfo.RectBgn, &e = c->PanZoomInfo.RectEnd;
                // The narrower window sets the render size. With a start of 1 x 1 and an end of
                // 0.5 x 0.5 on 1920 x 1080, the end window covers 960 x 540; at a height of 720
                // the width is 720 / 540 * 960 = 1280.
                const TFloatRect &chosen = e.Width() <= b.Width() ? e : b;
                const double cw = chosen.Width() * sw, ch = chosen.Height() * sh;
                const int32_t h = FFilterHeight > 0 ? FFilterHeight : int32_t(sh);
                if (ch > 0) {
                    hook->FRenderOpenGL->mX = 0;
                    hook->FRenderOpenGL->mY = 0;
                    hook->FRenderOpenGL->mWidth = int32_t(std::lround(h / ch * cw));
                    hook->FRenderOpenGL->mHeight = h;
                }
                // Only the time is passed; the drawing itself belongs to the hook thread.
                hook->Request(std::max<int64_t>(FPTS, 0));
            } else {
                THold g(CS_Hook);
                // A blurred-background frame already carries the censored or filtered picture.
                if (!blurredTmp) {
                    hook->FBmp32->Assign(*BestBitmap());
                    if (FFilterHeight != 0 && !hook->FBmp32->Empty())
                        ResizeBitmap32(hook->FBmp32.get(), ScaledWidth(FFilterHeight), FFilterHeight, true);
                } else {
                    hook->FBmp32->Assign(*_BitmapTmp);
                }
            }
        }
    } catch (...) {
        LogSwallowedException("TPlayerImage.FastResetBitmap");
    }
    LogI(QStringLiteral("TPlayerImage.FastResetBitmap end"));
}

// ---- Animated GIF ----

bool TPlayerImage::LoadAnimatedGif()
{
    if (!FAnimatedGIF || !FGif || FGif->ImageCount() < 1)
        return false;
    const int32_t n = FGif->ImageCount();
    FGifParams.Width = FGif->Width();
    FGifParams.Height = FGif->Height();
    FGifParams.ImageIndex = 0;
    const int32_t d0 = FGif->Frame(0).DelayTime;
    // GIF delays count hundredths of a second and DelayTime counts milliseconds: 7 becomes 70, and
    // a missing delay becomes 40.
    FGifParams.DelayTime = d0 * 10 == 0 ? 40 : d0 * 10;
    const TGifFrameInfo &f0 = FGif->Frame(0);
    FGifParams.FlagTranspColor = f0.Transparent;
    if (f0.Transparent) {
        FGifParams.TranspColor.r = RedComponent(f0.TranspColor);
        FGifParams.TranspColor.g = GreenComponent(f0.TranspColor);
        FGifParams.TranspColor.b = BlueComponent(f0.TranspColor);
        FGifParams.TranspColor32 =
            FGifParams.TranspColor.r + FGifParams.TranspColor.g * 256u + FGifParams.TranspColor.b * 65536u;
    }

    // Every frame composed once onto the full screen.
    FGifFrames.clear();
    FGifDelays.clear();
    // TranspColor32 has red in the low byte, while TColor32 has blue there, so the two are swapped
    // and full alpha is added: 0x00CC8844 becomes 0xFF4488CC.
    const TColor32 transp = 0xFF000000u | (FGifParams.TranspColor32 & 0xFF00u) |
                            ((FGifParams.TranspColor32 & 0xFFu) << 16) |
                            ((FGifParams.TranspColor32 >> 16) & 0xFFu);
    for (int32_t i = 0; i < n; ++i) {
        try {
            TBitmap32 composed;
            FGif->RenderFrame(i, composed);
            auto frame = NewDraftBitmap();
            frame->SetSize(composed.Width(), composed.Height());
            // Transparent parts are filled with the transparency colour, which lets
            // ApplyTranspColorRule find and replace them later.
            frame->Clear(transp);
            composed.SetDrawMode(dmBlend);
            frame->Draw(0, 0, composed);
            frame->ResetAlpha();
            FGifFrames.push_back(std::move(frame));
            // Stored together with its frame, so a frame that fails to render is left out of both
            // lists and the indexes still match.
            FGifDelays.push_back(FGif->Frame(i).DelayTime);
        } catch (...) {
            LogSwallowedException("TPlayerImage.LoadAnimatedGif");
        }
    }
    if (FGifFrames.empty())
        return false;

    FDurFrame = FGifParams.DelayTime * 1000.0;
    FGifParams.FrameRatMode = frmConst;
    int32_t dmin = d0 != 0 ? d0 : -1;
    int64_t sum = 0;
    // Adds up the length of one loop in milliseconds and looks for the shortest non-zero delay.
    // Delays of 10, 5 and 10 give 100 + 50 + 100 = 250 and a shortest delay of 5, so FDurFrame
    // becomes 50000.
    for (int32_t i = int32_t(FGifDelays.size()) - 1; i >= 0; --i) {
        const int32_t d = FGifDelays[size_t(i)];
        if (d != d0) {
            FGifParams.FrameRatMode = frmVar;
            sum += int64_t(d) * 10;
            if (d != 0 && (dmin < 0 || d < dmin))
                dmin = d;
        } else {
            sum += FGifParams.DelayTime;
        }
    }
    FGifParams.Duration = int32_t(sum);
    if (FGifParams.FrameRatMode == frmVar && dmin > 0)
        FDurFrame = dmin * 10000.0;
    FGifParams.ImageCount = int32_t(FGifFrames.size());

    CS_Hook.Enter();
    FBitmapOrig->Assign(*FGifFrames[0]);
    ApplyTranspColorRule(*FBitmapOrig);
    CS_Hook.Leave();
    return true;
}

// Turns a time in microseconds into a frame index, repeating the animation without end. The answer
// is -1 when no animated GIF is open.
int32_t TPlayerImage::GifFrameIndex(int64_t T)
{
    if (!FAnimatedGIF)
        return -1;
    const int64_t m = T / 1000;
    const int32_t count = int32_t(FGifFrames.size());
    if (count == 0) {
        FGifParams.Duration = FGifParams.DelayTime * FGifParams.ImageCount;
        if (FGifParams.Duration <= 0 || FGifParams.DelayTime <= 0)
            return 0;
        return int32_t((m % FGifParams.Duration) / FGifParams.DelayTime);
    }
    if (m < 0 || FGifParams.DelayTime == 0)
        return 0;
    if (FGifParams.FrameRatMode == frmConst) {
        FGifParams.Duration = FGifParams.DelayTime * count;
        // With three frames of 100 ms, T = 750000 is 750 ms; 750 % 300 leaves 150, which falls
        // into frame 1.
        return int32_t((m % FGifParams.Duration) / FGifParams.DelayTime);
    }
    if (FGifParams.Duration <= 0)
        return 0;
    const int64_t c = m % FGifParams.Duration;
    int64_t run = 0;
    // Finds the first frame whose end is not before c: with delays of 10, 5 and 10, c = 120 gives
    // frame 1, since 100 is too little and 150 is enough. A time exactly on a boundary, such as
    // 100, still belongs to the earlier frame.
    for (int32_t i = 0; i < count; ++i) {
        run += int64_t(FGifDelays[size_t(i)]) * 10;
        if (run >= c)
            return i;
    }
    // One past the last frame, so the caller has to clamp the index.
    return count;
}

// Shows the transparent parts in the clip's background colour if it uses one. B is changed in
// place, so it is given FBitmapOrig and not a stored frame; the frames keep the transparency
// colour, and a new background takes effect the next time a frame is prepared.
void TPlayerImage::ApplyTranspColorRule(TBitmap32 &B)
{
    if (!FGifParams.FlagTranspColor)
        return;
    const TColor32 t = FGifParams.TranspColor32;
    const TColor32 find = (t & 0xFF00u) | ((t & 0xFFu) << 16) | ((t >> 16) & 0xFFu);
    TColor32 repl = find;
    if (TPlayClip *c = Clip(); c && c->FUseBackgroundColor && c->FBackgroundColor != 0)
        repl = ColorToColor32Alpha(c->FBackgroundColor, 255);
    ReplaceBitmap32Color(B, find, repl);
}

// Puts the frame for time T into FBitmapOrig and tells the hook thread its index. The caller holds
// CS_Hook, as the source bitmap is overwritten. Without composed frames nothing changes.
void TPlayerImage::PrepareGifFrameAt(int64_t T)
{
    if (FGifFrames.empty())
        return;
    const int32_t idx = std::clamp(GifFrameIndex(std::max<int64_t>(T, 0)), 0, int32_t(FGifFrames.size()) - 1);
    FGifParams.ImageIndex = idx;
    if (FThreadPlayerImage)
        FThreadPlayerImage->Hook()->FCurGifIdx = idx;
    FBitmapOrig->Assign(*FGifFrames[size_t(idx)]);
    FBitmapOrig->ResetAlpha();
    ApplyTranspColorRule(*FBitmapOrig);
}
