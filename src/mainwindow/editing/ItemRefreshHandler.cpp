#include "src/mainwindow/editing/ItemRefreshHandler.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/ItemRefresh.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"
#include "src/media/MediaEngineUtils.h"
#include "src/preview/ItemPreviewRender.h"
#include "src/project/SlidePictureWorker.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>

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

// A clip's file read for its rotation and whether the cut leaves part of it out; false when it does
// not open. Reads nothing else, so it runs on any thread.
bool ProbeFile(const QString &File, int64_t CutBegin, int64_t CutEnd, int32_t &Rotate, bool &Cut)
{
    std::unique_ptr<TDecoderCustom> D = CreateDecoderForFile(File);
    if (!D || !DecoderLoadFile(File, D.get()))
        return false;
    Rotate = 0;
    const TVideoStreamInfo Info = GetDecoderVideoStreamInfo(D.get(), &Rotate);
    Cut = ItemCutIconShown(CutBegin, CutEnd, Info.DurationScaled);
    return true;
}

// The clip's file read for its rotation and length; false when it does not open.
bool ProbeClip(TVideoItemFile &Video, TItemRefreshIcons &Icons)
{
    int32_t Rotate = 0;
    bool Cut = false;
    if (!ProbeFile(Video.VideoFile, Video.CutBegin, Video.CutEnd, Rotate, Cut))
        return false;
    if (Video.MetaInfo.AngleRotate != Rotate)
        Video.MetaInfo.AngleRotate = Rotate;
    Icons.CutKnown = true;
    Icons.Cut = Cut;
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

TVideoItemFile *ClipOf(TVideoItem &Item)
{
    return Item.TypeItem == 1 ? dynamic_cast<TVideoItemFile *>(&Item) : nullptr;
}

// The item's effect stack as the thumbnail uses it.
void LoadStack(TVideoEffectsManager &Stack, const TItemPreviewSettings &S)
{
    Stack.VideoOverlayEffectPlayerFlag = false;
    if (S.EffectsData.isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(S.EffectsData, true, false);
}

// A clip's file is read for the icons, unless it is a disc's.
bool ProbedClip(TVideoItem &Item)
{
    const TVideoItemFile *Video = ClipOf(Item);
    return Video && !Video->isDVD;
}

// What a thumbnail is drawn from: the item's settings with the window's sizes, read once its file
// was probed when Probe. Works out the icons on the way (without Probe, a probed clip's turn and cut
// icons are left unknown), and the stack's turn.
TItemPreviewSettings ThumbnailSettings(TVideoItem &Item, const TItemRefreshSizes &Sizes, bool Probe,
                                       TItemRefreshIcons &Icons, int32_t &StackAngle)
{
    TVideoItemFile *Video = ClipOf(Item);
    Icons.Clip = Video != nullptr;
    if (ProbedClip(Item)) {
        if (Probe)
            ProbeClip(*Video, Icons);
        else
            Icons.RotateKnown = false;
    }

    TItemPreviewSettings S = CopyItemPreviewSettings(Item);
    S.ProjectRatio = Sizes.ProjectRatio;
    S.VideoFrameSize = Sizes.VideoFrame;
    S.StoryBoardRatio = Sizes.StoryBoardRatio;

    TVideoEffectsManager Stack;
    LoadStack(Stack, S);
    const TItemPreviewIcons Base = ItemPreviewSettingsIcons(S, Stack);
    Icons.Improve = Base.Improve;
    Icons.Effect = Base.Effect;
    Icons.Rotate = Base.Rotate;
    Icons.Sound = Base.Sound;
    Icons.Mute = Base.Mute;
    Icons.Speed = Video && double(S.UpdateVideo.SpeedVideo) != 1.0;
    Icons.PanZoom = S.PanZoomInfo.Apply;
    Icons.Crop = S.CropInfo.FApply;
    StackAngle = Stack.GetAngleRotate();
    return S;
}

// The thumbnail of S (a clip's when Clip) drawn at Target, the storyboard's shape when that is
// empty; no other thread's data is read, so it runs on any thread. VideoSize starts as the clip's
// picture size and grows to a larger decoded picture.
void DrawThumbnail(const TItemPreviewSettings &S, bool Clip, const TItemRefreshSizes &Sizes, TPoint Target,
                   TPoint &VideoSize, TBitmap32 &Paint)
{
    if (Clip) {
        DecodePreviewFrame(S.VideoFile, S.CutBegin * 1000, ItemRefreshFilterText(S.UpdateVideo), Paint);
        if (S.Censors && S.Censors->Active() && !Paint.Empty())
            S.Censors->DrawCensure(Paint, S.CutBegin, int32_t(std::trunc(S.FrameDuration)), 0, false, false);
    } else if (S.PictureCopy) {
        // Stills draw their own picture; there is no decoder to take the colour values.
        S.PictureCopy->GetPreview(&Paint, QString());
    }
    Paint.SetDrawMode(dmBlend);

    TVideoEffectsManager Stack;
    LoadStack(Stack, S);
    const int32_t Angle = Stack.GetAngleRotate();
    const bool FlipH = FlipOn(Stack.FlipHEffect());
    const bool FlipV = FlipOn(Stack.FlipVEffect());
    const TPoint PictureSize{Paint.Width(), Paint.Height()};
    CutPreviewPicture(Paint, S, FlipH, FlipV, Angle, Clip ? VideoSize : PictureSize, Clip);
    if (Clip) {
        // A decoded frame is opaque; the cut leaves its alpha behind.
        if (!Paint.Empty() && (S.PanZoomInfo.Apply || S.CropInfo.FApply))
            Paint.ResetAlpha(0xFF);
        const TPoint V = VideoSize;
        if ((V.X > 0 && Paint.Width() > V.X) || (V.Y > 0 && Paint.Height() > V.Y))
            VideoSize = {Paint.Width(), Paint.Height()};
    }
    compose::TurnQuarter(Paint, Angle);

    const bool Framed = S.TypeItem == 1 || S.TypeItem == 2;
    const bool UseColour = Framed && S.UseBackgroundColor;
    const bool Blur = Framed && S.BlurInfo.UseBackgroundBlur;
    if (!Paint.Empty() && (S.PositionInfo.Tp != 1 || UseColour || Blur)) {
        TPoint Ratio = S.ProjectRatio;
        const TPoint Canvas = PlacementCanvas(Clip ? VideoSize : PictureSize, Ratio, Sizes);
        if (Sized(Canvas)) {
            TBitmap32 Page(Canvas.X, Canvas.Y);
            PlacePreviewOnPage(Paint, Page, S, Ratio);
        }
    }

    // Colour values of a still go through the stack's own colour effect; a clip's came with the frame.
    Stack.SysBCSHEffect()->SetValues(Clip ? TBCSHValues{}
                                          : TBCSHValues{S.UpdateVideo.Brightness, S.UpdateVideo.Contrast,
                                                        S.UpdateVideo.Saturation, S.UpdateVideo.Hue});
    Stack.SysBCSHEffect()->Enabled = !Clip;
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
    PutOnStoryBoardCanvas(Paint, Sized(Target) ? Target : Sizes.StoryBoardRatio,
                          UseColour ? ColorToColor32Alpha(S.BackgroundColor, 0xFF) : OpaqueBlack);
}

// How long a wait for the thread serves the main thread's queue between looks.
constexpr std::chrono::milliseconds WaitSlice{10};

} // namespace

TItemRefreshIcons RefreshItemThumbnail(TVideoItem &Item, const TItemRefreshSizes &Sizes, TBitmap32 &Preview)
{
    TItemRefreshIcons Icons;
    int32_t StackAngle = 0;
    const TItemPreviewSettings S = ThumbnailSettings(Item, Sizes, true, Icons, StackAngle);
    TVideoItemFile *Video = ClipOf(Item);
    TPoint VideoSize = S.VideoSize;
    TBitmap32 Paint;
    DrawThumbnail(S, Video != nullptr, Sizes, {Preview.Width(), Preview.Height()}, VideoSize, Paint);
    if (Video)
        Video->VideoSize = VideoSize;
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
    if (Icons.RotateKnown)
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

// One slide's thumbnail to draw on the thread.
struct TItemRefreshHandler::TJob {
    // Which item it is for: compared on the main thread only, never read by the thread.
    const TVideoItem *Item = nullptr;
    int32_t ItemID = -1;
    QString Source;
    TItemPreviewSettings S;
    bool Clip = false;
    // The clip's file is read on the thread, for the draw and for the slide's turn and cut icons,
    // which the main thread shows when the picture comes (ProbeShown). Probed: the file opened,
    // S.MetaAngleRotate then holds its turn.
    bool Probe = false;
    bool Probed = false;
    bool Cut = false;
    bool ProbeShown = false;
    int32_t StackAngle = 0;
    TItemRefreshSizes Sizes;
    TPoint Target{0, 0};
    // The clip's picture size as the copy had it, and as the picture leaves it.
    TPoint VideoSizeBefore{0, 0};
    TPoint VideoSize{0, 0};
    TBitmap32 Picture;
    bool Made = false;
    // The size of the picture the slide kept, once the main thread looked; then Picture is what the
    // slide takes (Fitted).
    TPoint Fit{0, 0};
    bool Fitted = false;
};

struct TItemRefreshHandler::TShared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::unique_ptr<TJob>> Waiting;
    // Made pictures to bring to the slide's size: before any drawing, in order.
    std::deque<std::unique_ptr<TJob>> Fitting;
    std::deque<std::unique_ptr<TJob>> Made;
    bool Stop = false;
    bool Drawing = false;
    // A call to deliver is queued for the main loop and has not run yet.
    bool DeliveryQueued = false;
    // Main thread only.
    TItemRefreshHandler *Owner = nullptr;
};

namespace
{

// Picture as a slide keeps it at Fit: what the slide's own SetBitmap32 and resize make of it.
void FitAsSlide(TBitmap32 &Picture, TPoint Fit)
{
    TFrame Slide(nullptr);
    Slide.SetBitmap32(&Picture);
    if (Fit.X != Picture.Width() || Fit.Y != Picture.Height())
        ResizeBitmap32(Slide.EditBitmap32(), Fit.X, Fit.Y, false);
    Picture.Assign(*Slide.Bitmap32());
}

} // namespace

TItemRefreshHandler::TItemRefreshHandler(TSlideAt SlideAt, TReadSizes ReadSizes)
    : FSlideAt(std::move(SlideAt)), FReadSizes(std::move(ReadSizes)), FShared(std::make_shared<TShared>())
{
    FShared->Owner = this;
}

TItemRefreshHandler::~TItemRefreshHandler()
{
    FShared->Owner = nullptr;
    {
        std::lock_guard L(FShared->Lock);
        FShared->Stop = true;
    }
    FShared->Changed.notify_all();
    if (FThread.joinable())
        FThread.join();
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

void TItemRefreshHandler::SetOnThumbnailShown(std::function<void()> Shown)
{
    FShown = std::move(Shown);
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
        // A slide's own thumbnail, which its caller keeps on the slide: the decode would hold up the
        // main thread (and a playing preview), so the thread draws it and the slide takes it later.
        if (Slide && Slide->DataPointer() == Item && Preview && !Preview->Empty()) {
            auto Job = std::make_unique<TJob>();
            Job->Item = Item;
            Job->ItemID = Item->ID();
            Job->Source = SlidePictureSource(*Item);
            Job->Sizes = KeptSizes();
            TItemRefreshIcons Icons;
            // Opening the file would hold up the main thread too: the thread reads it.
            Job->Probe = ProbedClip(*Item);
            Job->S = ThumbnailSettings(*Item, Job->Sizes, !Job->Probe, Icons, Job->StackAngle);
            Job->Clip = ClipOf(*Item) != nullptr;
            Job->Target = {Preview->Width(), Preview->Height()};
            Job->VideoSizeBefore = Job->S.VideoSize;
            ShowItemRefreshIcons(*Slide, Icons);
            Start(std::move(Job));
            return;
        }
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

void TItemRefreshHandler::Start(std::unique_ptr<TJob> Job)
{
    {
        std::lock_guard L(FShared->Lock);
        FShared->Waiting.push_back(std::move(Job));
    }
    FShared->Changed.notify_all();
    if (!FThread.joinable())
        FThread = std::thread([S = FShared] { Run(S); });
}

void TItemRefreshHandler::Run(const std::shared_ptr<TShared> &S)
{
    // The last picture's item and the size it left the clip: a thumbnail of the same clip asked for
    // before that reached the item starts from it, as it would have drawn one after the other.
    const TVideoItem *LastItem = nullptr;
    int32_t LastID = -1;
    TPoint LastBefore{0, 0}, LastAfter{0, 0};
    for (;;) {
        std::unique_ptr<TJob> Job;
        {
            std::unique_lock L(S->Lock);
            S->Changed.wait(L, [&] { return S->Stop || !S->Fitting.empty() || !S->Waiting.empty(); });
            if (S->Stop)
                return;
            std::deque<std::unique_ptr<TJob>> &From = S->Fitting.empty() ? S->Waiting : S->Fitting;
            Job = std::move(From.front());
            From.pop_front();
            S->Drawing = true;
        }
        try {
            if (Job->Made) {
                FitAsSlide(Job->Picture, Job->Fit);
                Job->Fitted = true;
            } else {
                if (Job->Item == LastItem && Job->ItemID == LastID && Job->VideoSizeBefore == LastBefore)
                    Job->S.VideoSize = LastAfter;
                if (Job->Probe) {
                    int32_t Rotate = 0;
                    Job->Probed =
                        ProbeFile(Job->S.VideoFile, Job->S.CutBegin, Job->S.CutEnd, Rotate, Job->Cut);
                    if (Job->Probed)
                        Job->S.MetaAngleRotate = Rotate;
                }
                Job->VideoSize = Job->S.VideoSize;
                LastItem = Job->Item;
                LastID = Job->ItemID;
                LastBefore = Job->VideoSizeBefore;
                DrawThumbnail(Job->S, Job->Clip, Job->Sizes, Job->Target, Job->VideoSize, Job->Picture);
                LastAfter = Job->VideoSize;
                Job->Made = !Job->Picture.Empty();
            }
        } catch (...) {
            Job->Made = false;
            LogSwallowedException("TItemRefreshHandler.Run");
        }
        bool QueueDelivery = false;
        {
            std::lock_guard L(S->Lock);
            S->Drawing = false;
            S->Made.push_back(std::move(Job));
            QueueDelivery = !S->DeliveryQueued;
            S->DeliveryQueued = true;
        }
        S->Changed.notify_all();
        if (QueueDelivery) {
            try {
                TThread::Queue(nullptr, [S] {
                    {
                        std::lock_guard L(S->Lock);
                        S->DeliveryQueued = false;
                    }
                    if (S->Owner)
                        S->Owner->Deliver();
                });
            } catch (...) {
                // No main loop serves the queue any more; a wait still delivers.
                LogSwallowedException("TItemRefreshHandler.Run");
            }
        }
    }
}

void TItemRefreshHandler::Deliver()
{
    for (;;) {
        std::unique_ptr<TJob> Job;
        {
            std::lock_guard L(FShared->Lock);
            if (FShared->Made.empty())
                return;
            Job = std::move(FShared->Made.front());
            FShared->Made.pop_front();
        }
        try {
            Show(Job);
        } catch (...) {
            LogSwallowedException("TItemRefreshHandler.Deliver");
        }
    }
}

TFrame *TItemRefreshHandler::SlideShowing(const TJob &Job) const
{
    if (!FSlideAt)
        return nullptr;
    // Slides point at live items only: the one showing the job's item, found by address, may be read.
    TFrame *Slide = nullptr;
    for (int32_t i = 0; !Slide; ++i) {
        TFrame *F = FSlideAt(i);
        if (!F)
            return nullptr; // the item went
        if (F->DataPointer() == Job.Item)
            Slide = F;
    }
    const TVideoItem &Item = *Slide->DataPointer();
    // Another item took the freed one's place, or the item took another file.
    if (Item.ID() != Job.ItemID || SlidePictureSource(Item) != Job.Source)
        return nullptr;
    return Slide;
}

void TItemRefreshHandler::Show(std::unique_ptr<TJob> &Job)
{
    TFrame *Slide = SlideShowing(*Job);
    if (!Slide)
        return;
    if (Job->Probe && !Job->ProbeShown) {
        Job->ProbeShown = true;
        TVideoItemFile *Video = ClipOf(*Slide->DataPointer());
        if (Job->Probed && Video) {
            Video->MetaInfo.AngleRotate = Job->S.MetaAngleRotate;
            Slide->SetCutIconVisible(Job->Cut);
        }
        Slide->SetRotateIconVisible(Job->StackAngle - Job->S.MetaAngleRotate != 0);
    }
    if (!Job->Made)
        return;
    // The caller kept the picture it gave on the slide, brought down to the thumbnail bound: the
    // thumbnail takes the same size.
    const TBitmap32 *Kept = Slide->Bitmap32();
    if (!Kept || Kept->Empty())
        return;
    const TPoint Fit{Kept->Width(), Kept->Height()};
    if (!Job->Fitted) {
        // The picture's size goes to the clip unless an edit gave it another meanwhile.
        if (TVideoItemFile *Video = ClipOf(*Slide->DataPointer());
            Video && Job->Clip &&
            (Video->VideoSize == Job->VideoSizeBefore || Video->VideoSize == Job->S.VideoSize))
            Video->VideoSize = Job->VideoSize;
        // Resizing a full picture is the thread's work too; the pictures reach the slides in order.
        std::lock_guard L(FShared->Lock);
        if (Fit.X != Job->Picture.Width() || Fit.Y != Job->Picture.Height() || !FShared->Fitting.empty() ||
            FShared->Drawing) {
            Job->Fit = Fit;
            FShared->Fitting.push_back(std::move(Job));
            FShared->Changed.notify_all();
            return;
        }
    }
    // Not fitted yet, or the slide's picture changed its size meanwhile.
    if (!Job->Fitted || Job->Fit != Fit)
        FitAsSlide(Job->Picture, Fit);
    Slide->EditBitmap32()->Assign(Job->Picture);
    if (FShown)
        FShown();
}

bool TItemRefreshHandler::Wait(int32_t TimeoutMs)
{
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
    for (;;) {
        Deliver();
        {
            std::unique_lock L(FShared->Lock);
            if (FShared->Waiting.empty() && FShared->Fitting.empty() && !FShared->Drawing &&
                FShared->Made.empty())
                return true;
            if (std::chrono::steady_clock::now() >= Deadline)
                return false;
            FShared->Changed.wait_until(L, std::min(Deadline, std::chrono::steady_clock::now() + WaitSlice),
                                        [&] { return !FShared->Made.empty(); });
        }
    }
}

bool TItemRefreshHandler::ThumbnailsPending() const
{
    std::lock_guard L(FShared->Lock);
    return !FShared->Waiting.empty() || !FShared->Fitting.empty() || FShared->Drawing ||
           !FShared->Made.empty();
}
