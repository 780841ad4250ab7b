#include "src/mainwindow/editing/ItemRefreshHandler.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/ItemRefresh.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"
#include "src/media/MediaEngineUtils.h"
#include "src/preview/ItemPreviewRender.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>

namespace
{

constexpr TColor32 OpaqueBlack = 0xFF000000;

int32_t RoundI(double V)
{
    return int32_t(std::nearbyint(V));
}

bool Sized(TPoint P)
{
    return P.X > 0 && P.Y > 0;
}

using rtl::OnMainThread;

bool FlipOn(const TImageEffect *E)
{
    return E && E->Enabled;
}

// The clip's file read for its rotation and length; false when it does not open.
bool ProbeClip(TVideoItemFile &Video, TItemRefreshIcons &Icons)
{
    std::unique_ptr<TDecoderCustom> D = CreateDecoderForFile(Video.VideoFile);
    if (!D || !DecoderLoadFile(Video.VideoFile, D.get()))
        return false;
    int32_t Rotate = 0;
    const TVideoStreamInfo Info = GetDecoderVideoStreamInfo(D.get(), &Rotate);
    if (Video.MetaInfo.AngleRotate != Rotate)
        Video.MetaInfo.AngleRotate = Rotate;
    Icons.CutKnown = true;
    Icons.Cut = ItemCutIconShown(Video.CutBegin, Video.CutEnd, Info.DurationScaled);
    return true;
}

// The frame the picture goes on: the frame size brought into the output limits, at the project's
// ratio when it has one.
TPoint PlacementCanvas(TPoint Size, TPoint &Ratio, const TItemRefreshSizes &Sizes)
{
    LimitVideoFrameSize(Size, false, 0, 0, true);
    if (Ratio.X == 0 || Ratio.Y == 0) {
        Ratio = Sizes.VideoFrame;
        return Size;
    }
    const int32_t W = RoundI(double(Size.Y) / Ratio.Y * Ratio.X);
    return {W, RoundI(double(W) / Ratio.X * Ratio.Y)};
}

} // namespace

TItemRefreshIcons RefreshItemThumbnail(TVideoItem &Item, const TItemRefreshSizes &Sizes, TBitmap32 &Preview)
{
    TItemRefreshIcons Icons;
    auto *Video = Item.TypeItem == 1 ? dynamic_cast<TVideoItemFile *>(&Item) : nullptr;
    Icons.Clip = Video != nullptr;
    if (Video && !Video->isDVD)
        ProbeClip(*Video, Icons);

    TItemPreviewSettings S = CopyItemPreviewSettings(Item);
    S.ProjectRatio = Sizes.ProjectRatio;
    S.VideoFrameSize = Sizes.VideoFrame;
    S.StoryBoardRatio = Sizes.StoryBoardRatio;

    TBitmap32 Paint;
    if (Video) {
        const int64_t Time = Video->CutBegin * 1000;
        DecodePreviewFrame(Video->VideoFile, Time, ItemRefreshFilterText(Item.UpdateVideo), Paint);
        if (S.Censors && S.Censors->Active() && !Paint.Empty())
            S.Censors->DrawCensure(Paint, Video->CutBegin, int32_t(std::trunc(Video->FrameDuration())), 0,
                                   false, false);
    } else if (S.PictureCopy) {
        // Stills draw their own picture; there is no decoder to take the colour values.
        S.PictureCopy->GetPreview(&Paint, QString());
    }
    Paint.SetDrawMode(dmBlend);

    TVideoEffectsManager Stack;
    Stack.VideoOverlayEffectPlayerFlag = false;
    if (S.EffectsData.isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(S.EffectsData, true, false);
    const TItemPreviewIcons Base = ItemPreviewSettingsIcons(S, Stack);
    Icons.Improve = Base.Improve;
    Icons.Effect = Base.Effect;
    Icons.Rotate = Base.Rotate;
    Icons.Sound = Base.Sound;
    Icons.Mute = Base.Mute;
    Icons.Speed = Video && double(Item.UpdateVideo.SpeedVideo) != 1.0;
    Icons.PanZoom = Item.PanZoomInfo.Apply;
    Icons.Crop = Item.CropInfo.FApply;

    const int32_t Angle = Stack.GetAngleRotate();
    const bool FlipH = FlipOn(Stack.FlipHEffect());
    const bool FlipV = FlipOn(Stack.FlipVEffect());
    const TPoint PictureSize{Paint.Width(), Paint.Height()};
    CutPreviewPicture(Paint, S, FlipH, FlipV, Angle, Video ? Video->VideoSize : PictureSize,
                      Video != nullptr);
    if (Video) {
        // A decoded frame is opaque; the cut leaves its alpha behind.
        if (!Paint.Empty() && (Item.PanZoomInfo.Apply || Item.CropInfo.FApply))
            Paint.ResetAlpha(0xFF);
        const TPoint V = Video->VideoSize;
        if ((V.X > 0 && Paint.Width() > V.X) || (V.Y > 0 && Paint.Height() > V.Y))
            Video->VideoSize = {Paint.Width(), Paint.Height()};
    }
    compose::TurnQuarter(Paint, Angle);

    const bool Framed = Item.TypeItem == 1 || Item.TypeItem == 2;
    const bool UseColour = Framed && S.UseBackgroundColor;
    const bool Blur = Framed && S.BlurInfo.UseBackgroundBlur;
    if (!Paint.Empty() && (S.PositionInfo.Tp != 1 || UseColour || Blur)) {
        TPoint Ratio = S.ProjectRatio;
        const TPoint Canvas = PlacementCanvas(Video ? Video->VideoSize : PictureSize, Ratio, Sizes);
        if (Sized(Canvas)) {
            TBitmap32 Page(Canvas.X, Canvas.Y);
            PlacePreviewOnPage(Paint, Page, S, Ratio);
        }
    }

    // Colour values of a still go through the stack's own colour effect; a clip's came with the frame.
    Stack.SysBCSHEffect()->SetValues(Video ? TBCSHValues{}
                                           : TBCSHValues{S.UpdateVideo.Brightness, S.UpdateVideo.Contrast,
                                                         S.UpdateVideo.Saturation, S.UpdateVideo.Hue});
    Stack.SysBCSHEffect()->Enabled = !Video;
    if (!Paint.Empty()) {
        Stack.IgnoreRotate = true;
        Stack.IgnoreFlip = true;
        Stack.SetEffectRect(Rect(0, 0, Paint.Width(), Paint.Height()));
        Stack.SetFrameIndex(0);
        Stack.OnOutputPaint(Paint, false);
        if (FlipH)
            Paint.FlipHorz();
        if (FlipV)
            Paint.FlipVert();
    }

    // The thumbnail keeps the size it was given; without one it takes the storyboard's shape.
    const TPoint Target = Preview.Empty() ? Sizes.StoryBoardRatio : TPoint{Preview.Width(), Preview.Height()};
    PutOnStoryBoardCanvas(Paint, Target,
                          UseColour ? ColorToColor32Alpha(S.BackgroundColor, 0xFF) : OpaqueBlack);
    if (!Paint.Empty())
        Preview.Assign(Paint);
    return Icons;
}

void ShowItemRefreshIcons(TFrame &Slide, const TItemRefreshIcons &Icons)
{
    Slide.SetImproveIconVisible(Icons.Improve);
    // The effect icon is only ever switched on here.
    if (Icons.Effect)
        Slide.SetEffectIconVisible(true);
    Slide.SetRotateIconVisible(Icons.Rotate);
    if (Icons.Clip) {
        if (Icons.CutKnown)
            Slide.SetCutIconVisible(Icons.Cut);
        Slide.SetSpeedIconVisible(Icons.Speed);
        Slide.SetSoundIconVisible(Icons.Sound);
        Slide.SetMuteIconVisible(Icons.Mute);
    }
    Slide.SetPanZoomIconVisible(Icons.PanZoom);
    Slide.SetCropIconVisible(Icons.Crop);
}

TItemRefreshHandler::TItemRefreshHandler(TSlideAt SlideAt, TReadSizes ReadSizes)
    : FSlideAt(std::move(SlideAt)), FReadSizes(std::move(ReadSizes))
{
}

void TItemRefreshHandler::KeepSizes()
{
    if (!FReadSizes)
        return;
    const TItemRefreshSizes Read = FReadSizes();
    std::lock_guard Lock(FLock);
    FSizes = Read;
}

TItemRefreshSizes TItemRefreshHandler::KeptSizes() const
{
    std::lock_guard Lock(FLock);
    return FSizes;
}

void TItemRefreshHandler::operator()(int32_t IndexUpdate, TVideoItemFile *Video, TBitmap32 *Preview)
{
    // Off the main thread nothing of the window is read: neither its sizes nor a slide.
    const bool Main = OnMainThread();
    if (Main)
        KeepSizes();
    TFrame *Slide = Main && IndexUpdate >= 0 && FSlideAt ? FSlideAt(IndexUpdate) : nullptr;
    TVideoItem *Item = Video;
    if (!Item && Slide)
        Item = Slide->DataPointer();
    if (!Item)
        return;
    try {
        TBitmap32 Scratch;
        const TItemRefreshIcons Icons =
            RefreshItemThumbnail(*Item, KeptSizes(), Preview ? *Preview : Scratch);
        if (Slide && Slide->DataPointer() == Item)
            ShowItemRefreshIcons(*Slide, Icons);
    } catch (...) {
        // The thumbnail stays as it was; the edit that asked for it goes on.
        LogSwallowedException("TMainForm.AfterUpdateItem");
    }
}
