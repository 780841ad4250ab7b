// Frame hooks of the clip decoders: each decoded frame waits until the compositor asks its clip for
// one, is placed at the output size in the shared picture VyqBitMap2 and handed over. A frame that
// covers the output is drawn into the shared picture once and copied nowhere else.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/Censors.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/media/EncoderOld.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/layers/LayerFilters.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMainShared.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"
#include "src/render/VideoPassRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace
{

// How long a frame waits for the filter thread before it goes on unfiltered.
using frmmain::FilterTimeoutMs;

using frmmain::RoundPixel;

using frmmain::GpuFilterWanted;

bool CensorsActive(const TVideo &Video)
{
    return Video.FCensors != nullptr && Video.FCensors->Active();
}

bool AspectKnown(const TVideo &Video)
{
    return Video.DARInfo.X > 0 && Video.DARInfo.Y > 0 &&
           !(Video.DARInfo.X == 1.0f && Video.DARInfo.Y == 1.0f);
}

bool Rotated(const TVideo &Video)
{
    return Video.AngleRotate != 0 && Video.AngleRotate != 180;
}

// Clips placed by their own position rather than fitted into a centred rectangle.
bool Positioned(const TVideo &Video)
{
    const int32_t tp = Video.PositionInfo.Tp;
    return tp == 0 || tp == 2 || (tp == 1 && Video.CropInfo.FApply);
}

TPoint PlacePosition(const TVideo &Video, TPoint Frame, int32_t FrameW, int32_t FrameH, TPoint CanvasSize)
{
    if (Video.PositionInfo.Tp != 2)
        return TPoint{RoundPixel((FrameW - Frame.X) / 2.0), RoundPixel((FrameH - Frame.Y) / 2.0)};
    const double dw = CanvasSize.X > 0 ? CanvasSize.X : FrameW;
    const double dh = CanvasSize.Y > 0 ? CanvasSize.Y : FrameH;
    int32_t h = FrameH;
    int32_t w = RoundPixel(FrameH / dh * dw);
    if (w > FrameW) {
        w = FrameW;
        h = RoundPixel(FrameW / dw * dh);
    }
    const float sx = float(w / dw), sy = float(h / dh);
    return TPoint{RoundPixel((FrameW - w) / 2.0 + Video.PositionInfo.X * sx),
                  RoundPixel((FrameH - h) / 2.0 + Video.PositionInfo.Y * sy)};
}

// The clip's background around Inner, Picture drawn into it (traded whole with Exchange).
void PlaceOnBackground(const TVideo &Video, TBitmap32 &Target, const TRect &Inner, TBitmap32 &Picture,
                       bool Exchange = false)
{
    compose::PlaceOnBackground(Target, Inner, Picture,
                               compose::BackgroundColour(Video.FUseBackgroundColor, Video.FBackgroundColor),
                               Exchange);
}

void ColourCorrect(TVideo &Video, TBitmap32 &Picture)
{
    if (!Video.EffectsQtData.isEmpty() && Video.FEffectsQt)
        compose::ColourCorrect(*Video.FEffectsQt, Picture);
}

void RunFilters(TExportJob &Form, const TVideo &Video, TBitmap32 &Frame)
{
    const TUpdateVideo &U = Video.UpdateVideo;
    TLayerFilters settings;
    settings.FSharpnessFilter = U.SharpnessFilter;
    settings.FNoiseReductionFilter = U.NoiseReductionFilter;
    // One picture at a time on the filter thread.
    struct THold {
        TCriticalSection &C;
        explicit THold(TCriticalSection &A) : C(A) { C.Enter(); }
        ~THold() { C.Leave(); }
    } hold(Form.fCSFilters);
    if (!ImproveLayerFrame(Form.FThreadRGBFilters, settings, Frame, FilterTimeoutMs, {}, &Form.fRGBWork))
        Form.FilterLeftOut(frmmain::ClipMessageName(Video.FileName, Video.Tag()));
}

void LogHookFailure(const QString &Routine, const QString &What)
{
    if (AppLog != nullptr)
        AppLog->LogE(Routine + QStringLiteral(": ") + What);
}

} // namespace

int32_t TExportJob::ClipIndexOf(const TFFEncoder *Sender) const
{
    // The list is fixed while the decoders run; the decoder's own tag is written by other threads.
    for (size_t i = 0; i < VideoList.size(); ++i)
        if (VideoList[i]->EncoderNew.get() == Sender)
            return int32_t(i);
    return -1;
}

namespace
{

// A frame whose clip cannot be told is dropped: nobody takes it, and nothing of it stays on the
// decoder's picture.
void DropUnknownFrame(TExportJob &Form, const void *Sender, const char *ClassName, THookInfo *Info)
{
    const QString line = QStringLiteral("ошибка получения tag [Sender = %1 ClassName = %2]")
                             .arg(quintptr(Sender))
                             .arg(QLatin1String(ClassName));
    Form.LogMemo(line);
    LogHookFailure(QStringLiteral("TfrmMain.VideoListVideoHook"), line);
    if (Info == nullptr)
        return;
    if (Info->Bitmap != nullptr)
        Info->Bitmap->Clear(clBlack32);
    Info->Update = false;
}

} // namespace

void TExportJob::VideoListVideoHook1(TFFEncoder *Sender, THookInfo *Info)
{
    VideoListVideoHook2(Sender, Info);
}

void TExportJob::VideoListVideoHook2(TFFEncoder *Sender, THookInfo *Info)
{
    // The bank follows the clip's place in the list, not the hook that runs.
    const int32_t index = ClipIndexOf(Sender);
    if (index < 0)
        DropUnknownFrame(*this, Sender, "TFFEncoder", Info);
    else
        ClipVideoOutputHook(index, Info);
}

void TExportJob::VideoListVideoInputHook1(TFFEncoder *Sender, THookInfo *Info)
{
    ClipVideoInputHook(ClipIndexOf(Sender), Info);
}

void TExportJob::VideoListVideoInputHook2(TFFEncoder *Sender, THookInfo *Info)
{
    ClipVideoInputHook(ClipIndexOf(Sender), Info);
}

void TExportJob::VideoListVideoHookOld(void *Sender, THookInfo *Info)
{
    const int32_t tag = OldEncoderGetTag(Sender);
    if (tag == INT32_MIN)
        DropUnknownFrame(*this, Sender, "TEncoderOld", Info);
    else
        ClipVideoOutputHook(tag, Info);
}

void TExportJob::WakeClipHooks()
{
    for (auto &video : VideoList)
        video->WakeFrameWaiters();
}

void TExportJob::ClipVideoInputHook(int32_t Index, THookInfo *Info)
{
    if (Index < 0 || Index >= int32_t(VideoList.size()) || Info == nullptr || Info->Bitmap == nullptr)
        return;
    TVideo &video = *VideoList[size_t(Index)];
    try {
        if (video.TypeItem == 1 && GpuFilterWanted(video.UpdateVideo))
            RunFilters(*this, video, *Info->Bitmap);
        if (CensorsActive(video)) {
            const int64_t t = std::max<int64_t>(0, (video.OrigTimeStart + Info->PTS) / 1000);
            video.FCensors->DrawCensure(*Info->Bitmap, t, int32_t(FFrameDuration), 0, false, false);
        }
    } catch (const std::exception &E) {
        LogHookFailure(QStringLiteral("TfrmMain.VideoListVideoInputHook"), QString::fromUtf8(E.what()));
    }
}

void TExportJob::ClipVideoOutputHook(int32_t Index, THookInfo *Info)
{
    if (Index < 0 || Index >= int32_t(VideoList.size()) || Info == nullptr || Info->Bitmap == nullptr)
        return;
    TVideo &video = *VideoList[size_t(Index)];
    video.lcPTS = Info->PTS;
    Info->Update = false;
    if ((!video.isDVD && !video.EncoderNew) || (video.isDVD && !video.EncoderOld) || !VyqBitMap2 ||
        !VyqPicture2)
        return;
    // A plain frame is handed over as decoded; any other is converted while it waits to be asked for.
    bool plain = false;
    try {
        if (Info->Picture != nullptr) {
            plain = PlainFrame(video, Index, *Info->Picture);
            if (!plain && (!Info->FillBitmap || !Info->FillBitmap()))
                throw std::runtime_error("the decoded picture cannot be converted");
        }
    } catch (const std::exception &E) {
        LogHookFailure(QStringLiteral("TfrmMain.VideoListVideoHook"), QString::fromUtf8(E.what()));
        Info->Bitmap->SetSize(FFrameWidth, FFrameHeight);
        Info->Bitmap->Clear(clBlack32);
    }
    // A stop releases the decoder without a frame: nobody takes one any more.
    if (video.WaitForRequest(StopConvert, NumberActiv, Index) != TVideo::TRequestWait::Requested)
        return;

    try {
        if (plain) {
            *VyqPicture2 = *Info->Picture;
        } else {
            VyqPicture2->Reset();
            if (VyqBitMap2->Width() != FFrameWidth || VyqBitMap2->Height() != FFrameHeight)
                VyqBitMap2->SetSize(FFrameWidth, FFrameHeight);
            if (video.TypeItem == 1 && !CensorsActive(video) && GpuFilterWanted(video.UpdateVideo))
                RunFilters(*this, video, *Info->Bitmap);
            // A still's placement and effects are set by the main thread when it loads the picture.
            std::lock_guard<std::mutex> photo(video.PhotoLock());
            PlaceClipFrame(video, Index, *Info->Bitmap, Info->PTS);
        }
    } catch (const std::exception &E) {
        // A black frame rather than what the shared picture held before.
        VyqPicture2->Reset();
        VyqBitMap2->Clear(clBlack32);
        LogHookFailure(QStringLiteral("TfrmMain.VideoListVideoHook"), QString::fromUtf8(E.what()));
    }
    video.FrameDelivered();
    // The output encoder may be waiting to ask again for the frame it was told was not ready.
    if (FIA)
        FIA->WakeReader();
}

void TExportJob::PanZoomClipFrame(TVideo &Video, int32_t Index, const TBitmap32 &Frame, int64_t PTS)
{
    const TPanZoomInfo &pz = Video.PanZoomInfo;
    const TFloatRect r = compose::PanZoomWindowAt(pz, PTS, Video.TimeStart, Video.OrigTimeLength);

    // The source in its display aspect; the rectangle is in fractions, so only the output size
    // depends on it and the frame itself needs no resizing.
    double w = Frame.Width(), h = Frame.Height();
    if (AspectKnown(Video))
        w = Rotated(Video) ? RoundPixel(h * Video.DARInfo.Y / Video.DARInfo.X)
                           : RoundPixel(h * Video.DARInfo.X / Video.DARInfo.Y);
    int32_t rw = RoundPixel(w * (pz.RectBgn.Right - pz.RectBgn.Left));
    int32_t rh = RoundPixel(h * (pz.RectBgn.Bottom - pz.RectBgn.Top));
    if (rw <= 0 || rh <= 0) {
        rw = int32_t(w);
        rh = int32_t(h);
    }
    const TPoint out = compose::PanZoomOutputSize(rw, rh, FFrameWidth, FFrameHeight);
    const int32_t ow = out.X, oh = out.Y;

    std::unique_ptr<TBitmap32> &own = Index % 2 == 0 ? fBmp32_1 : fBmp32_2;
    if (!own)
        own = std::make_unique<TBitmap32>();
    TThreadOpenGLRender *render = Index % 2 == 0 ? FThreadOpenGLRender1.get() : FThreadOpenGLRender2.get();
    TPanZoomRequest request;
    request.CurRectPanZoom = r;
    request.Width = ow;
    request.Height = oh;
    request.FilterMode = pz.FilterMode;
    // The render thread's frame stays this clip's until its next request: it is placed from there.
    // Drawn here, a picture that fills the frame is drawn straight into the shared picture, which
    // it covers whole: no picture of our own is kept beside it.
    TBitmap32 *result = own.get();
    if (render != nullptr && render->Paint(request, &Frame, StopConvert)) {
        result = &render->Frame();
    } else if (ow == FFrameWidth && oh == FFrameHeight) {
        own->SetSize(0, 0);
        compose::DrawPanZoomFrame(Frame, r, ow, oh, *VyqBitMap2);
        result = VyqBitMap2.get();
    } else {
        compose::DrawPanZoomFrame(Frame, r, ow, oh, *own);
    }
    (Index % 2 == 0 ? fCurRectPanZoom1 : fCurRectPanZoom2) = r;

    ColourCorrect(Video, *result);
    const int32_t x0 = RoundPixel((FFrameWidth - result->Width()) / 2.0);
    const int32_t y0 = RoundPixel((FFrameHeight - result->Height()) / 2.0);
    const TRect place{x0, y0, x0 + result->Width(), y0 + result->Height()};
    // Our own picture is drawn anew for each frame: a frame it fills takes its pixels, no copy.
    if (result != VyqBitMap2.get())
        PlaceOnBackground(Video, *VyqBitMap2, place, *result, result == own.get());
    if (!Video.EffectsData.isEmpty() && Video.FManagerEffect) {
        Video.FManagerEffect->SetEffectRect(place);
        Video.FManagerEffect->SetCurrentPTS(PTS);
        Video.FManagerEffect->OnOutputPaint(*VyqBitMap2, true);
    }
}

TRect TExportJob::ClipFramePlace(const TVideo &Video, int32_t Index, TPoint Frame) const
{
    // Centring and fitting measure the output frame.
    const int32_t wr = FFrameWidth, hr = FFrameHeight;
    const bool positioned = Positioned(Video);
    const TPoint canvas = size_t(Index) < FVYQSize.size() ? FVYQSize[size_t(Index)] : TPoint{0, 0};
    const TPoint p = positioned ? PlacePosition(Video, Frame, wr, hr, canvas) : TPoint{0, 0};

    TRect place;
    if (AspectKnown(Video)) {
        const bool turned = Rotated(Video);
        const double u = turned ? Video.DARInfo.Y : Video.DARInfo.X;
        const double v = turned ? Video.DARInfo.X : Video.DARInfo.Y;
        int32_t w, h;
        if (Frame.Y < hr) {
            w = wr;
            h = RoundPixel(w / u * v);
        } else {
            h = Frame.Y;
            w = RoundPixel(h * u / v);
        }
        if (wr < w) {
            w = wr;
            h = RoundPixel(w / u * v);
        }
        if (hr < h) {
            h = hr;
            w = RoundPixel(h / v * u);
        }
        const int32_t x0 = RoundPixel((wr - w) / 2.0), y0 = RoundPixel((hr - h) / 2.0);
        place = positioned ? TRect{p.X, p.Y, p.X + Frame.X, p.Y + Frame.Y} : TRect{x0, y0, x0 + w, y0 + h};
    } else {
        const int32_t x0 = RoundPixel((wr - Frame.X) / 2.0), y0 = RoundPixel((hr - Frame.Y) / 2.0);
        place = positioned ? TRect{p.X, p.Y, p.X + Frame.X, p.Y + Frame.Y}
                           : TRect{x0, y0, x0 + Frame.X, y0 + Frame.Y};
    }
    return place;
}

bool TExportJob::PlainFrame(const TVideo &Video, int32_t Index, const TVideoPicture &Picture) const
{
    // Only a file clip's frame can be plain; a still's settings are the main thread's to change.
    if (Video.TypeItem != 1 || Video.isDVD)
        return false;
    compose::TPlainFrameFacts facts;
    facts.FileClip = true;
    facts.PanZoom = Video.PanZoomInfo.Apply;
    facts.Filters = GpuFilterWanted(Video.UpdateVideo) || CensorsActive(Video);
    facts.ColourCorrection = !Video.EffectsQtData.isEmpty() && Video.FEffectsQt;
    facts.BackgroundBlur = Video.FUseBackgroundBlur && Video.PositionInfo.Tp == 1;
    facts.Effects = !Video.EffectsData.isEmpty() && Video.FManagerEffect;
    facts.StandardYuv = Picture.StandardYuv();
    facts.Frame = TPoint{Picture.Width(), Picture.Height()};
    facts.Output = TPoint{FFrameWidth, FFrameHeight};
    facts.Place = ClipFramePlace(Video, Index, facts.Frame);
    return compose::PlainClipFrame(facts);
}

void TExportJob::PlaceClipFrame(TVideo &Video, int32_t Index, TBitmap32 &Frame, int64_t PTS)
{
    if (Video.PanZoomInfo.Apply && Video.TypeItem == 1) {
        PanZoomClipFrame(Video, Index, Frame, PTS);
        return;
    }
    const TRect place = ClipFramePlace(Video, Index, TPoint{Frame.Width(), Frame.Height()});
    ColourCorrect(Video, Frame);
    const bool blur = Video.FUseBackgroundBlur && Video.PositionInfo.Tp == 1;
    // The decoder's width is whole blocks of 8: the margins go around the picture at the size it
    // takes, never around the decoded frame, which would stand cut and out of its aspect.
    if (blur && place.Width() > 0 && place.Height() > 0 &&
        (Frame.Width() != place.Width() || Frame.Height() != place.Height()))
        ResizeBitmap32(&Frame, place.Width(), place.Height(), false);
    const bool blurred = blur && BackgroundBlur(Frame, *VyqBitMap2, Video);
    // The decoder's picture is not used again once the hook returns: a frame that fills the output
    // is handed over rather than copied.
    if (!blurred)
        PlaceOnBackground(Video, *VyqBitMap2, place, Frame, true);
    if (!Video.EffectsData.isEmpty() && Video.FManagerEffect && Video.TypeItem != 4) {
        Video.FManagerEffect->SetEffectRect(blurred ? VyqBitMap2->BoundsRect() : place);
        Video.FManagerEffect->SetCurrentPTS(PTS);
        Video.FManagerEffect->OnOutputPaint(*VyqBitMap2, true);
    }
}
