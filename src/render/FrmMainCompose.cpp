// The output frames of a project export: the active clip's frame, or the transition into the next
// clip, with the layers over it, and the frames of the still clips with their pan-zoom motion.
//
// A frame placed by the clip's hook into VyqBitMap2 is handed to the encoder's canvas by trading their
// pixels, so it reaches the encoder's colour conversion with one copy (the canvas into the encoder's
// picture). A plain frame (compose::PlainClipFrame) is handed over as decoded instead, with no colour
// conversion at all, unless layers are drawn on it or it is blended. While a frame is encoded, the
// clip is already asked for its next one.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/TransitionStep.h"
#include "src/effects/VclBitmapFrame.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/EncoderOld.h"
#include "src/media/PlayClipSettings.h"
#include "src/render/ExportJob.h"
#include "src/render/RenderHost.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The output moves to the next clip this long before the end of a transition window.
constexpr int64_t SwitchLeadUs = 10000;
// How long the reader waits on a clip for its frame before the encoder asks again.
constexpr uint32_t FrameWaitMs = 20;
// How long before its transition the next clip's decoder starts, to have opened and sought.
constexpr int64_t StartAheadUs = 1000000;

int32_t RoundNear(double Value)
{
    return int32_t(std::nearbyint(Value));
}

void LogLine(const QString &Line)
{
    if (AppLog != nullptr)
        AppLog->LogI(Line);
}

// Copies Source's pixels into Target, which takes its size; no blending.
void CopyPixels(const TBitmap32 &Source, TBitmap32 &Target)
{
    Target.SetSize(Source.Width(), Source.Height());
    if (!Source.Empty())
        std::memcpy(Target.Bits(), Source.Bits(), size_t(Source.Width()) * size_t(Source.Height()) * 4);
}

// Draws Picture centred on a black Canvas, copied when the sizes agree.
void DrawCentred(const TBitmap32 &Picture, TBitmap32 &Canvas)
{
    if (Picture.Width() == Canvas.Width() && Picture.Height() == Canvas.Height()) {
        CopyPixels(Picture, Canvas);
        return;
    }
    const TRect fit = compose::FitRect(Picture.Width(), Picture.Height(), Canvas.BoundsRect());
    if (Picture.Empty() || Picture.DrawMode() != dmOpaque || fit.Width() != Picture.Width() ||
        fit.Height() != Picture.Height()) {
        Canvas.Clear(clBlack32);
        if (!Picture.Empty())
            Canvas.Draw(fit, Picture.BoundsRect(), Picture);
        return;
    }
    // An opaque picture of its own size covers its place: only the margins around it are cleared.
    const int32_t w = Canvas.Width(), h = Canvas.Height();
    Canvas.FillRectS(0, 0, w, fit.Top, clBlack32);
    Canvas.FillRectS(0, fit.Bottom, w, h, clBlack32);
    Canvas.FillRectS(0, fit.Top, fit.Left, fit.Bottom, clBlack32);
    Canvas.FillRectS(fit.Right, fit.Top, w, fit.Bottom, clBlack32);
    Canvas.Draw(fit, Picture.BoundsRect(), Picture);
}

} // namespace

bool TExportJob::ClipLive(int32_t N) const
{
    return N >= 0 && N < int32_t(VideoList.size()) && VideoList[size_t(N)]->Tag() != -1 &&
           (VideoList[size_t(N)]->isDVD ? bool(VideoList[size_t(N)]->EncoderOld)
                                        : bool(VideoList[size_t(N)]->EncoderNew));
}

bool TExportJob::ClipLiveForTransition(int32_t N) const
{
    return N >= 0 && N < int32_t(VideoList.size()) && VideoList[size_t(N)]->Tag() != -1;
}

void TExportJob::StopClipDecoder(int32_t N)
{
    TVideo &video = *VideoList[size_t(N)];
    if (!video.isDVD && video.EncoderNew) {
        LogMemo(QStringLiteral("VideoList[%1] EncoderNew.Stop(false)").arg(N));
        video.EncoderNew->Stop(false);
    } else if (video.isDVD && video.EncoderOld) {
        video.EncoderOld->Stop(false);
    }
}

void TExportJob::LayerStep(int64_t TimeMs)
{
    if (TimeMs <= FVyqPrevTime || TimeMs >= FVyqNextTime) {
        if (fDecoderVideoLayers)
            fDecoderVideoLayers->UpdateImageCurrentLevels(TimeMs, nullptr);
        VyqUpdateVisibleLayer(VyqConv.get(), TimeMs, FVyqPrevTime, FVyqNextTime, BmpVyqConv.get(), FVyqVis);
    } else if (fDecoderVideoLayers) {
        fDecoderVideoLayers->UpdateImageCurrentLevels(TimeMs, BmpVyqConv.get());
    }
}

void TExportJob::OutputFrame(TBitmap32 &Frame, TBitmap32 &Canvas, bool Exchange)
{
    if (Exchange && Frame.Width() == Canvas.Width() && Frame.Height() == Canvas.Height())
        Canvas.ExchangeStorage(Frame);
    else
        DrawCentred(Frame, Canvas);
    ShowExportPreview(&Canvas);
}

void TExportJob::UnpackPlainFrame()
{
    if (VyqPicture2->Empty())
        return;
    // The hook's own conversion of the picture, so the frame is the one it would have placed.
    if (!FPlainConverter->Convert(*VyqPicture2, *VyqBitMap2)) {
        LogLine(QStringLiteral("TfrmMain.UnpackPlainFrame: the picture cannot be converted"));
        VyqBitMap2->SetSize(FFrameWidth, FFrameHeight);
        VyqBitMap2->Clear(clBlack32);
    }
    VyqPicture2->Reset();
}

void TExportJob::ShowPlainPreview(const TVideoPicture &Picture)
{
    // The preview shows a frame a second: only then is a plain one converted for it.
    if (!HasPreview() || (TimePreview != 0 && GetTickCount() - TimePreview <= 1000))
        return;
    if (FPlainConverter->Convert(Picture, *VyqBitMap2))
        ShowExportPreview(VyqBitMap2.get());
}

void TExportJob::TakeMixFrame(TVideoPicture &Kept, TBitmap &Target)
{
    if (VyqPicture2->Empty()) {
        Kept.Reset();
        FrameToVclBitmap(*VyqBitMap2, Target);
    } else {
        Kept = std::move(*VyqPicture2);
    }
}

void TExportJob::UnpackMixFrame(TVideoPicture &Kept, TBitmap &Target)
{
    if (Kept.Empty())
        return;
    *VyqPicture2 = std::move(Kept);
    UnpackPlainFrame();
    FrameToVclBitmap(*VyqBitMap2, Target);
}

void TExportJob::SizeMixPictures()
{
    for (TBitmap *bitmap : {FSource.get(), FDestination.get()})
        bitmap->SetSize(FFrameWidth, FFrameHeight);
}

void TExportJob::FreeMixPictures()
{
    for (TBitmap *bitmap : {FSource.get(), FDestination.get()})
        bitmap->SetSize(0, 0);
}

void TExportJob::OutputMixedFrame(TBitmap32 &Canvas)
{
    // The layers go straight onto the encoder's frame: no frame-sized picture of their own.
    VclBitmapToFrame(*FSource, Canvas);
    if (FVyqVis)
        DrawLayerBitmap(&Canvas);
    ShowExportPreview(&Canvas);
}

int32_t TExportJob::FIAReadFrameCanvas(TFrameInputAdapter *, TBitmap32 &Canvas, const TInputFrameInfo &Info)
{
    const int64_t t = Info.TimeStamp;
    const int64_t tms = t / 1000;
    try {
        FMixing = false;
        const int32_t high = int32_t(VideoList.size()) - 1;
        int32_t n = NumberActiv;
        // The end of the output, or the move to the next clip; a clip whose decoder has ended
        // before its window gives way to the next one at once.
        for (;;) {
            n = NumberActiv;
            // A clip's decoder may end (its end event sets the tag) before its last delivered frame
            // is taken: that frame still belongs to the output.
            const bool serves = n >= 0 && n <= high && (ClipLive(n) || VideoList[size_t(n)]->FrameInHand());
            if (StopConvert || t >= FinishConvert || n > high || (n == high && !serves)) {
                if (n >= 0 && n <= high) {
                    StopClipDecoder(n);
                    VideoList[size_t(n)]->GetFrame = false;
                    VideoList[size_t(n)]->SetTag(-1);
                }
                FreeEncodersToActiv();
                LogLine(QStringLiteral("**********************************"));
                LogLine(QStringLiteral("FIAReadFrameCanvas Result -> -1"));
                LogLine(QStringLiteral("StopConvert = %1").arg(StopConvert ? 1 : 0));
                LogLine(QStringLiteral("AFrameInfo.TimeStamp = %1").arg(t));
                LogLine(QStringLiteral("FinishConvert = %1").arg(FinishConvert.load()));
                LogLine(QStringLiteral("NumberActiv = %1").arg(n));
                if (n <= high)
                    LogLine(QStringLiteral("EncoderNew.Tag = %1").arg(VideoList[size_t(n)]->Tag()));
                LogLine(QStringLiteral("**********************************"));
                return ReadEnd;
            }
            const bool windowOver =
                size_t(n) < FFadePositions.size() && t >= FFadePositions[size_t(n)].EndTime - SwitchLeadUs;
            if (!windowOver && serves)
                break;
            TVideo &a = *VideoList[size_t(n)];
            StopClipDecoder(n);
            const bool still = a.Tag() >= 0 && a.DrawnFromStill();
            a.SetTag(-1);
            a.GetFrame = false;
            FreeEncodersToActiv();
            // A still's pictures are freed once its decoder, which draws from them, has been joined.
            if (still) {
                TVideo *photo = &a;
                TThread::Synchronize(nullptr, [photo] { photo->FreePhotoData(); });
            }
            if (a.FManagerEffect && a.FManagerEffect->VideoOverlayEffect() != nullptr)
                a.FreeManagerEffect();
            FreeMixPictures();
            NumberActiv = n + 1;
            FOldTimeStamp = 0;
        }

        TVideo &a = *VideoList[size_t(n)];
        FMixing = n < high && size_t(n) < FFadePositions.size() && FFadePositions[size_t(n)].StartTime <= t &&
                  t <= FFadePositions[size_t(n)].EndTime - SwitchLeadUs && ClipLiveForTransition(n + 1);

        if (FMixing) {
            const render::TFade w = FFadePositions[size_t(n)];
            TVideo &b = *VideoList[size_t(n + 1)];
            SizeMixPictures();
            // The outgoing frame first: the shared picture holds one clip's frame at a time.
            if (!a.FrameFind) {
                if (GetFrameFrom(n) != 0 && !a.WaitFrameFound(StopConvert, FrameWaitMs))
                    return ReadTryAgain;
            }
            if (!a.LoadFrame) {
                TakeMixFrame(*FMixOld, *FSource);
                a.LoadFrame = true;
            }
            if (!b.FrameFind) {
                if (GetFrameFrom(n + 1) != 0 && !b.WaitFrameFound(StopConvert, FrameWaitMs)) {
                    if (n + 1 >= Images.size())
                        FOldTimeStamp = t;
                    return ReadTryAgain;
                }
            }
            if (!b.LoadFrame) {
                TakeMixFrame(*FMixNew, *FDestination);
                b.LoadFrame = true;
            }
            a.FrameFind = false;
            a.LoadFrame = false;
            b.FrameFind = false;
            b.LoadFrame = false;
            const int64_t length = w.EndTime - w.StartTime;
            int64_t position = t - w.StartTime;
            if (FOldTimeStamp > 0 && FinishConvert < 2 * t - FOldTimeStamp)
                position = length;
            FOldTimeStamp = t;
            const double progress = length > 0 ? double(position) / double(length) : 1.0;
            if (!(tms > FVyqPrevTime && tms < FVyqNextTime && !FVyqVis))
                LayerStep(tms);
            // Two plain frames cross-fade as decoded, into the encoder's own format.
            const int32_t weight = FVyqVis || Info.Picture == nullptr || FMixOld->Empty() || FMixNew->Empty()
                                       ? -1
                                       : CrossFadeWeight(progress, TransitionStyle());
            if (weight >= 0 && FBlender->Blend(*FMixOld, *FMixNew, weight, *Info.Picture)) {
                FMixOld->Reset();
                FMixNew->Reset();
                ShowPlainPreview(*Info.Picture);
            } else {
                UnpackMixFrame(*FMixOld, *FSource);
                UnpackMixFrame(*FMixNew, *FDestination);
                GenerateTransition(progress);
                OutputMixedFrame(Canvas);
            }
            // The outgoing clip's next frame is placed while this one is encoded when the next
            // output frame is a blend too; the incoming clip's is asked for once that one is taken.
            const int64_t next = t + FOutputFrameStep;
            if (FOutputFrameStep > 0 && next < FinishConvert && next >= w.StartTime &&
                next < w.EndTime - SwitchLeadUs)
                GetFrameFrom(n);
            return ReadFrameOk;
        }

        // One clip alone.
        try {
            if (!a.FrameFind) {
                const int32_t asked = GetFrameFrom(n);
                if (asked == ReadEnd)
                    return ReadTryAgain;
                if (asked != 0 && !a.WaitFrameFound(StopConvert, FrameWaitMs))
                    return ReadTryAgain;
            }
            LayerStep(tms);
            const bool plain = !FVyqVis && Info.Picture != nullptr && !VyqPicture2->Empty();
            if (!plain)
                UnpackPlainFrame();
            if (FVyqVis)
                DrawLayerBitmap(VyqBitMap2.get());
            a.FrameFind = false;
            a.LoadFrame = false;
            if (plain) {
                ShowPlainPreview(*VyqPicture2);
                *Info.Picture = std::move(*VyqPicture2);
            } else {
                OutputFrame(*VyqBitMap2, Canvas, true);
            }

            // The next frame of this clip is placed while this one is encoded, unless the next
            // output frame is a transition's or another clip's.
            const int64_t next = t + FOutputFrameStep;
            if (FOutputFrameStep > 0 && next < FinishConvert) {
                const bool inWindow = size_t(n) < FFadePositions.size() &&
                                      (next >= FFadePositions[size_t(n)].StartTime ||
                                       next >= FFadePositions[size_t(n)].EndTime - SwitchLeadUs);
                if (!inWindow)
                    GetFrameFrom(n);
            }
            if (n < high && size_t(n) < FFadePositions.size() &&
                t + StartAheadUs >= FFadePositions[size_t(n)].StartTime)
                StartClipAhead(n + 1);
            return ReadFrameOk;
        } catch (const std::exception &E) {
            if (AppLog != nullptr)
                AppLog->LogE(QStringLiteral("TfrmMain.FIAReadFrameCanvas: ") + QString::fromUtf8(E.what()));
            return ReadTryAgain;
        }
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.FIAReadFrameCanvas: ") + QString::fromUtf8(E.what()));
        return ReadTryAgain;
    }
}

void TExportJob::FIAReadClose(TFrameInputAdapter *)
{
    try {
        const bool retry = !FGPUConvOff && NumberActiv == 0 &&
                           ((ProgramOptions.GPU_Nvidia && GPU_Nvidia_Error_Count < 2) ||
                            (ProgramOptions.GPU_Amd && GPU_Amd_Error_Count < 2) ||
                            (ProgramOptions.GPU_Intel && GPU_Intel_Error_Count < 2));
        NumberActiv = int32_t(VideoList.size()) - 1;
        if (retry)
            return;
        LogMemo(QStringLiteral("Convert Stop"));
        FreeEncodersToActiv();
        StopConvert = true;
        WakeClipHooks();
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.FIAReadClose: ") + QString::fromUtf8(E.what()));
    }
}

int32_t TExportJob::FIAReadFramePhotoCanvas1(TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                             const TInputFrameInfo &Info)
{
    return PhotoClipFrame(0, Sender, Canvas, Info);
}

int32_t TExportJob::FIAReadFramePhotoCanvas2(TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                             const TInputFrameInfo &Info)
{
    return PhotoClipFrame(1, Sender, Canvas, Info);
}

int32_t TExportJob::PhotoClipFrame(int32_t Bank, TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                   const TInputFrameInfo &Info)
{
    if (StopConvert || Sender == nullptr || Sender->Tag < 0 || Sender->Tag >= int32_t(VideoList.size()))
        return ReadEnd;
    try {
        const int32_t index = Sender->Tag;
        TVideo &v = *VideoList[size_t(index)];
        const int64_t t = Info.TimeStamp, tms = t / 1000;
        const int32_t fw = FFrameWidth, fh = FFrameHeight;
        bool loaded;
        {
            std::lock_guard<std::mutex> photo(v.PhotoLock());
            loaded = (v.BmpOrigPhoto && v.BmpOrigPhoto->Width() != 0) ||
                     (v.BmpPhotoPanZoom && !v.BmpPhotoPanZoom->Empty());
        }
        if (!loaded) {
            TVideo *still = &v;
            QString failure;
            TThread::Synchronize(nullptr, [still, &failure] {
                still->LoadOrigPhoto();
                failure = still->PhotoFailure;
            });
            // A picture that cannot be read fails the film rather than leave black seconds in it.
            if (!failure.isEmpty()) {
                PostClipFailure(index, failure);
                return ReadEnd;
            }
        }
        if (StopConvert)
            return ReadEnd;
        // The main thread loads and frees what is drawn here: not while a frame is drawn.
        std::lock_guard<std::mutex> photo(v.PhotoLock());
        const TPoint ratio = v.Ratio;
        const bool dvd = FExportSink.VideoWizardOpen() && FExportSink.VideoWizardMode() == 4;
        if (!v.BitMap)
            v.BitMap = std::make_unique<TBitmap32>();

        if (v.FAnimatedGIF) {
            v.FTimeStamp = t;
            v.UpdateGifFrame();
        } else if (v.FAnimated && !(tms > v.FVyqPrevTime && tms < v.FVyqNextTime)) {
            v.RenderTitleFrame(v.OrigTimeLength / 1000, tms);
            if (v.ManagerStaticEffect && v.ManagerStaticEffect->IsActive().any())
                v.ManagerStaticEffect->OnOutputPaint(*v.BmpOrigPhoto, true);
            if (dvd) {
                v.BitMap->Assign(*v.BmpOrigPhoto);
                ResizeBitmap32(v.BitMap.get(), fw, fh, false);
            } else {
                if (v.BitMap->Width() != fw || v.BitMap->Height() != fh) {
                    v.BitMap->SetSize(fw, fh);
                    v.BitMap->Clear(clBlack32);
                }
                const TRect fit = compose::FitRect(v.BmpOrigPhoto->Width(), v.BmpOrigPhoto->Height(),
                                                   v.BitMap->BoundsRect());
                v.BmpOrigPhoto->SetDrawMode(dmOpaque);
                v.BitMap->Draw(fit, v.BmpOrigPhoto->BoundsRect(), *v.BmpOrigPhoto);
            }
        }

        const bool effects =
            v.FManagerEffect && !v.EffectsData.isEmpty() && v.FManagerEffect->IsActive().any();
        TBitmap32 *picture = v.BitMap.get();
        if (v.PanZoomInfo.Apply && v.BmpPhotoPanZoom && !v.BmpPhotoPanZoom->Empty()) {
            const TPanZoomInfo &pz = v.PanZoomInfo;
            const TFloatRect r = compose::PanZoomWindowAt(pz, t, v.TimeStart, v.OrigTimeLength);
            const std::shared_ptr<const TBitmap32> shared = v.BmpPhotoPanZoom;
            const TBitmap32 &source = *shared;
            const int32_t cw = std::max(1, RoundNear(source.Width() * double(r.Right - r.Left)));
            const int32_t ch = std::max(1, RoundNear(source.Height() * double(r.Bottom - r.Top)));
            const TPoint out = compose::PanZoomOutputSize(cw, ch, fw, fh);
            const int32_t w = out.X, h = out.Y;
            TThreadOpenGLRender *render = Bank == 0 ? FThreadOpenGLRender1.get() : FThreadOpenGLRender2.get();
            std::unique_ptr<TBitmap32> &own = Bank == 0 ? fBmp32_1 : fBmp32_2;
            TPanZoomRequest request;
            request.CurRectPanZoom = r;
            request.Width = w;
            request.Height = h;
            request.FilterMode = pz.FilterMode;
            const bool upload = t == 0 || v.FAnimatedGIF || FPanZoomClip[size_t(Bank)] != index;
            if (render != nullptr && render->PaintShared(request, upload ? shared : nullptr, StopConvert)) {
                FPanZoomClip[size_t(Bank)] = index;
                picture = &render->Frame();
            } else {
                if (StopConvert)
                    return ReadEnd;
                compose::DrawPanZoomFrame(source, r, w, h, *own);
                picture = own.get();
            }
            if (v.ManagerStaticEffect && v.ManagerStaticEffect->IsActive().any()) {
                const TRect whole = picture->BoundsRect();
                if (v.ManagerStaticEffect->EffectRect() != whole) {
                    v.ManagerStaticEffect->Prepare(TPoint{whole.Right, whole.Bottom});
                    v.ManagerStaticEffect->SetEffectRect(whole);
                }
                v.ManagerStaticEffect->OnOutputPaint(*picture, true);
            }
            // Framed in the project's aspect when the frame has another; the picture otherwise.
            const int32_t framed =
                ratio.X > 0 && ratio.Y > 0 ? RoundNear(double(fw) / ratio.X * ratio.Y) : fh;
            if (dvd || std::abs(framed - fh) > 1) {
                // Both pictures keep their blocks from frame to frame. With no clip effects to
                // come, the frame is resized straight onto the canvas.
                TBitmap32 &resized =
                    !effects && Canvas.Width() == fw && Canvas.Height() == fh ? Canvas : *v.BitMap;
                if (!v.LetterboxFrame)
                    v.LetterboxFrame = std::make_unique<TBitmap32>();
                TBitmap32 &letterbox = *v.LetterboxFrame;
                picture->SetDrawMode(dmOpaque);
                if (picture == own.get() && picture->Height() >= fh) {
                    // As tall as the frame already: the letterbox would be a copy of it, so its
                    // pixels are lent to the letterbox for the resize instead.
                    letterbox.SetSize(0, 0);
                    letterbox.ExchangeStorage(*own);
                    ResizeBitmap32Into(letterbox, resized, fw, fh);
                    letterbox.ExchangeStorage(*own);
                } else {
                    letterbox.SetSize(picture->Width(), std::max(picture->Height(), fh));
                    letterbox.Clear(clBlack32);
                    letterbox.Draw(0, (letterbox.Height() - picture->Height()) / 2, *picture);
                    ResizeBitmap32Into(letterbox, resized, fw, fh);
                }
                picture = &resized;
            }
        }

        if (effects) {
            // A bitmap of fresh settings each frame over the pixels of the last one: no new block.
            if (!v.EffectFrame)
                v.EffectFrame = std::make_unique<TBitmap32>();
            TBitmap32 copy;
            copy.ExchangeStorage(*v.EffectFrame);
            CopyPixels(*picture, copy);
            v.FManagerEffect->SetCurrentPTS(t);
            v.FManagerEffect->OnOutputPaint(copy, true);
            DrawCentred(copy, Canvas);
            v.EffectFrame->ExchangeStorage(copy);
        } else if (picture != &Canvas) {
            DrawCentred(*picture, Canvas);
        }
        return ReadFrameOk;
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("TfrmMain.FIAReadFramePhotoCanvas: ") + QString::fromUtf8(E.what()));
        return ReadEnd;
    }
}
