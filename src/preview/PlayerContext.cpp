/*
 * Opens one storyboard item in a preview slot and keeps that slot's ring of frames composed while
 * it plays. An open copies the item into a request, then, under the open lock, stops the old
 * player, publishes the item snapshot, loads the effect stack and opens the video or image player.
 * This runs on the caller's thread or, after waiting for a running open, on a loader thread that a
 * newer open cancels. Other threads read the snapshot through a shared pointer that is replaced
 * whole, and each ring frame has its own lock. While the slot plays, a worker thread composes
 * coming frames ahead of the painters.
 */
#include "src/preview/PlayerContext.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/LockOrder.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Thread.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/Censors.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SystemRoutines.h"
#include "src/media/MediaEngineUtils.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/media/PlayerNew.h"
#include "src/media/PlayerNewFrameHook.h"
#include "src/preview/Players.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QThread>
#include <chrono>

namespace
{

using applog::LogI;

using applog::LogW;

using rtl::OnMainThread;

} // namespace

// Everything an open reads of the item, copied on the main thread.
struct TOpenRequest {
    TContextItem Item;
    std::unique_ptr<TPlayClip> Clip;
    // Owned here because the clip holds a plain pointer to it; the two have to be handed on
    // together.
    std::unique_ptr<TCensors> Censors; // the clip's areas, when they are in force
    TFilterTextInput Filter;
    QString EffectsData;
    TUpdateVideo Update;
    int32_t Angle = 0;
    QString LayersData, TempDir;
    // Width and height limit for decoding a photo; it stays -1, -1 for the other kinds.
    TPoint DecodeLimit{-1, -1};
    QString EffectsQtData;
    // Stays 1:1 unless the file gives a ratio with both terms non-zero.
    TPoint DARInfo{1, 1};
};

namespace
{

// The class of the item, not its type number, decides which path is taken; an item of another
// class gives an empty string.
QString ItemFileName(const TVideoItem &Item)
{
    if (const auto *F = dynamic_cast<const TVideoItemFile *>(&Item))
        return F->VideoFile;
    if (const auto *P = dynamic_cast<const TVideoItemPhoto *>(&Item))
        return P->PhotoFile;
    if (const auto *S = dynamic_cast<const TVideoItemSlide *>(&Item))
        return S->SlideTemplateFile;
    if (const auto *T = dynamic_cast<const TVideoItemTitles *>(&Item)) {
        if (!T->TitleTemplateFile.isEmpty() || T->TitleFile.isEmpty())
            return T->TitleTemplateFile;
        // A title without a template has its path put together from the picture's folder and the
        // title file's base name: a picture in "work/img" and a title file "intro.dat" give
        // "work/img/intro.brtz".
        return QFileInfo(T->PathImage).path() + QLatin1Char('/') +
               QFileInfo(T->TitleFile).completeBaseName() + QStringLiteral(".brtz");
    }
    return QString();
}

// Copies the item and its volume envelope into a request that holds no pointer back to the item,
// so the open can run on another thread while the item is edited or deleted. The timeline may be
// null and the index out of range; the request then has no envelope.
std::unique_ptr<TOpenRequest> MakeOpenRequest(const TVideoItem &Item, const TTimeLineModel *TimeLine,
                                              int32_t AIndexVideo, int32_t AWidth, int32_t AHeight)
{
    auto R = std::make_unique<TOpenRequest>();
    TContextItem &C = R->Item;
    C.FID = Item.ID();
    C.Stamp = ItemOpenStamp(Item);
    C.Kind = Item.TypeItem;
    // Type numbers outside 1 to 4 get an empty name, for which the open skips the player and
    // reports failure.
    C.FileName = (Item.TypeItem >= 1 && Item.TypeItem <= 4) ? ItemFileName(Item) : QString();
    C.Compose = ComposeItemOf(Item);
    C.TransitionIndex = Item.Transition.Index;
    C.Mute = Item.Mute;
    C.AudioUnplugged = Item.AudioUnplugged;
    C.Volume = Item.Volume;
    C.GainVolume = Item.GainVolume;
    C.Duration = Item.Duration;
    // The whole duration is the cut end for items without a file; a file item replaces it with its
    // own cut below.
    C.CutEnd = Item.Duration;
    // A zero or negative speed means normal speed, so readers of the snapshot get a positive
    // factor.
    C.Speed = Item.UpdateVideo.SpeedVideo > 0 ? Item.UpdateVideo.SpeedVideo : 1.0;
    if (TimeLine && AIndexVideo >= 0 && AIndexVideo < TimeLine->FrameList()->Count()) {
        const TFrame *F = TimeLine->FrameList()->GetFrame(AIndexVideo);
        if (F && F->VolumeMapControl() && F->VolumeMapControl()->Count() > 0) {
            // The envelope is copied rather than shared with the timeline, since the audio hook
            // reads it during playback while the timeline goes on changing. An empty envelope is
            // left null, which the hook takes as 100 percent.
            auto Env = std::make_shared<TVolumeMapControl>();
            Env->Assign(F->VolumeMapControl());
            C.Envelope = Env;
        }
    }
    auto Clip = std::make_unique<TPlayClip>();
    const auto *File = dynamic_cast<const TVideoItemFile *>(&Item);
    // Both the class and the type number have to say video before the clip is handled as one.
    Clip->Kind = File && Item.TypeItem == 1 ? pckVideoFile : Item.TypeItem == 2 ? pckPhoto : pckOther;
    Clip->PanZoomInfo.Apply = Item.PanZoomInfo.Apply;
    Clip->PanZoomInfo.TpMotion = Item.PanZoomInfo.TpMotion;
    Clip->PanZoomInfo.RectBgn = Item.PanZoomInfo.RectBgn;
    Clip->PanZoomInfo.RectEnd = Item.PanZoomInfo.RectEnd;
    Clip->PanZoomInfo.TimeBgn = Item.PanZoomInfo.TimeBgn;
    Clip->PanZoomInfo.Duration = Item.PanZoomInfo.Duration;
    Clip->PanZoomInfo.FilterMode = Item.PanZoomInfo.FilterMode;
    Clip->BlurInfo.UseBackgroundBlur = Item.BlurInfo.UseBackgroundBlur;
    Clip->BlurInfo.BlurRadius = int32_t(Item.BlurInfo.BlurRadius);
    Clip->BlurInfo.BlurScale = Item.BlurInfo.BlurScale;
    Clip->BlurInfo.BlurFlip = Item.BlurInfo.BlurFlip;
    Clip->BlurInfo.BlurTransparent = Item.BlurInfo.BlurTransparent;
    Clip->BlurInfo.OutRatio = Item.BlurInfo.OutRatio;
    Clip->CropInfo = TPlayCropInfo{Item.CropInfo.FApply, Item.CropInfo.SrcSize, Item.CropInfo.X,
                                   Item.CropInfo.Y,      Item.CropInfo.W,       Item.CropInfo.H};
    Clip->SharpnessFilter = Item.UpdateVideo.SharpnessFilter;
    Clip->NoiseReductionFilter = Item.UpdateVideo.NoiseReductionFilter;
    Clip->PositionTp = Item.PositionInfo.Tp;
    bool HF = false, VF = false;
    // Fills HF and VF by reference, so it has to run before the flips are copied below.
    R->Angle = Item.GetAngleRotate(HF, VF);
    Clip->Angle = R->Angle;
    Clip->FlipH = HF;
    Clip->FlipV = VF;
    Clip->Duration = Item.Duration;
    Clip->FBackgroundColor = Item.BackgroundColor();
    Clip->FUseBackgroundColor = Item.UseBackgroundColor();
    Clip->EffectsQtData = Item.EffectsQtData;
    // Inactive areas are left out entirely, so a null pointer in the clip means that there is
    // nothing to cover.
    if (Item.Censors() && Item.Censors()->Active()) {
        R->Censors = std::make_unique<TCensors>();
        R->Censors->Assign(*Item.Censors());
        Clip->FCensors = R->Censors.get();
    }
    if (File) {
        C.CutBegin = File->CutBegin;
        C.CutEnd = File->CutEnd;
        C.HasAudio = File->AudioStreamCount() > 0;
        Clip->DARInfo = File->DARInfo;
        Clip->DARUserInfo = File->DARUserInfo;
        Clip->CutBegin = File->CutBegin;
        // The clip takes a length where the item stores an end: a cut from 2000 to 5000 gives
        // 3000.
        Clip->CutDuration = File->CutEnd - File->CutBegin;
        Clip->VideoSize = File->VideoSize;
        Clip->FFrameDuration = File->FrameDuration();
        if (File->DARInfo.X != 0 && File->DARInfo.Y != 0)
            R->DARInfo = File->DARInfo;
    }
    R->Clip = std::move(Clip);

    TFilterTextInput &In = R->Filter;
    const TUpdateVideo &U = Item.UpdateVideo;
    In.Brightness = U.Brightness;
    In.Contrast = U.Contrast;
    In.Saturation = U.Saturation;
    In.Hue = U.Hue;
    In.AutoContrastAndSatur = U.AutoContrastAndSatur;
    In.VideoStabFilter = U.VideoStabFilter;
    In.OrigSize = Item.OrigSize;
    In.ItemSize = Item.Size;
    In.Crop = Item.CropInfo.FApply;
    In.CropSrcSize = Item.CropInfo.SrcSize;
    In.CropAngle = Item.CropInfo.AngleRotate;
    In.CropW = Item.CropInfo.W;
    In.CropH = Item.CropInfo.H;
    // The angle read above goes to the filter input, the clip and the effect stack alike, so that
    // the three agree on the rotation.
    In.ItemAngle = R->Angle;
    In.FrameWidth_ = AWidth;
    In.FrameHeight_ = AHeight;
    In.MaxFilterHeight = MaxFrameFilterHeight;
    if (File) {
        In.Dvd = File->isDVD;
        In.VideoSize = File->VideoSize;
        // A clip reopened from a project records no picture size: the file's own gives the decode
        // size, or every picture would be decoded whole and shrunk on the painting thread.
        if ((In.OrigSize.X == 0 || In.OrigSize.Y == 0) && !File->isDVD)
            In.OrigSize = File->VideoSize;
        In.MetaAngle = File->MetaInfo.AngleRotate;
        In.Deinterlace = File->Interlaced() == 1; // the engine's switch is added at open
    }
    R->EffectsData = Item.EffectsData;
    R->Update = U;
    R->LayersData = Item.LayersData;
    R->TempDir = Item.VyqTempDir();
    R->EffectsQtData = Item.EffectsQtData;
    if (const auto *P = dynamic_cast<const TVideoItemPhoto *>(&Item)) {
        // The decode limit is worked out from the oriented JPEG size, the item's original size and
        // the photo size, so that a large photo need not be decoded whole.
        TSize J{-1, -1};
        GetJpegSizeOriented(P->PhotoFile, J);
        R->DecodeLimit = PhotoDecodeLimit(J.cx, J.cy, Item.OrigSize, P->PhotoSize);
    }
    return R;
}

} // namespace

// Packs the settings that shape the picture into bytes, so that two states of an item can be
// compared with one equality test. A new setting that changes the picture has to be added here, or
// editing it leaves the stamp equal. Mute, volume and gain are not written, so a change to those
// alone does not alter the stamp.
QByteArray ItemOpenStamp(const TVideoItem &Item)
{
    QByteArray Bytes;
    QDataStream S(&Bytes, QIODevice::WriteOnly);
    const auto Point = [&S](const TPoint &P) { S << P.X << P.Y; };
    const auto Rect = [&S](const TFloatRect &R) { S << R.Left << R.Top << R.Right << R.Bottom; };
    // The qint64 casts fix the width and the stream overload, whichever built-in type int64_t is
    // on the platform.
    S << Item.TypeItem << qint64(Item.Duration) << Item.EffectsData << Item.EffectsQtData << Item.LayersData
      << Item.Transition.Index << Item.BackgroundColor() << Item.UseBackgroundColor();
    Point(Item.Size);
    Point(Item.OrigSize);
    const TCropInfo &C = Item.CropInfo;
    S << C.FApply << C.AngleRotate << C.X << C.Y << C.W << C.H;
    Point(C.SrcSize);
    const TPositionInfo &P = Item.PositionInfo;
    S << P.Tp << P.X << P.Y << P.Width << P.Height;
    const TPanZoomInfo &Z = Item.PanZoomInfo;
    S << Z.Apply << int32_t(Z.TpMotion) << qint64(Z.TimeBgn) << qint64(Z.Duration) << int32_t(Z.FilterMode);
    Rect(Z.RectBgn);
    Rect(Z.RectEnd);
    const TBlurInfo &B = Item.BlurInfo;
    S << B.UseBackgroundBlur << B.BlurRadius << B.BlurScale << B.BlurFlip << B.BlurTransparent;
    Point(B.OutRatio);
    const TUpdateVideo &U = Item.UpdateVideo;
    S << U.Brightness << U.Contrast << U.Saturation << U.Hue << U.AutoLevels << U.AutoContrastAndSatur
      << U.VideoStabFilter << U.SpeedVideo;
    const TSharpnessFilter &Sh = U.SharpnessFilter;
    S << int32_t(Sh.FilterType) << Sh.alpha << Sh.TypeCoreConvolution << Sh.Radius << Sh.Threshold
      << Sh.Strength;
    const TNoiseReductionFilter &N = U.NoiseReductionFilter;
    S << int32_t(N.FilterType) << N.Radius << N.SpatialSigma << N.ColorSigma << N.MaxWindowSize;
    // Every area setting counts: a moved key point must show on the preview as much as a new area.
    const TCensors *Censors = Item.Censors();
    // The count goes in before the areas, and each area's point count before its points, so that
    // lists of different lengths cannot run together into the same bytes. An item without areas
    // writes false and 0.
    S << (Censors && Censors->Active()) << (Censors ? Censors->Count() : 0);
    if (Censors) {
        S << Censors->AngleRotate << Censors->HFlip << Censors->VFlip;
        for (int32_t I = 0; I < Censors->Count(); ++I) {
            const TCensorArea &A = *Censors->GetCensorArea(I);
            S << uint8_t(A.FCensorShape) << uint8_t(A.FCensorMode) << A.Visible << A.Pixelization
              << A.BlurRadius << A.Intensity << uint32_t(A.Color) << qint32(A.Count());
            for (const TCensorKeyPoint &K : A.FCensorKeyPoints) {
                const TFloatRect R = K.Rect; // unpacked: the point's fields are byte-aligned
                S << qint64(K.Time) << bool(K.Visible);
                Rect(R);
            }
        }
    }
    S << ItemFileName(Item);
    if (const auto *File = dynamic_cast<const TVideoItemFile *>(&Item)) {
        S << qint64(File->CutBegin) << qint64(File->CutEnd);
        Point(File->DARUserInfo);
    }
    return Bytes;
}

// ---- ring

TFrameRec::TFrameRec() : BmpOrig(std::make_unique<TBitmap32>()), BmpEff(std::make_unique<TBitmap32>()) {}
TFrameRec::~TFrameRec() = default;

// Holds one ring frame for the life of the object and records who holds it. The pictures, time and
// processed flag of a frame are changed under this lock.
TSlotLock::TSlotLock(TFrameRec &Slot, const QString &Holder) : FSlot(Slot)
{
    // The rank is entered before the lock is taken, so the lock order is recorded before this
    // thread can block on the frame.
    lockorder::Enter(&FSlot.FCS, TLockRank::FrameSlot);
    FSlot.FCS.lock();
    FSlot.FCS_WorkPrc = Holder;
}

TSlotLock::~TSlotLock()
{
    // The name is cleared while the lock is still held; cleared after the unlock, it could wipe
    // the name of the next holder.
    FSlot.FCS_WorkPrc.clear();
    FSlot.FCS.unlock();
    lockorder::Leave(&FSlot.FCS);
}

// ---- loader thread

// Opens one item in the slot once the slot is ready, unless a later open cancelled it.
struct TPlayerContext::TLoader {
    std::unique_ptr<TOpenRequest> Request;
    int32_t IndexVideo = -1, Width = 0, Height = 0;
    // The slot's open count when the loader was started. Once the count has moved on, the loader
    // is out of date and does not start its open.
    uint64_t Generation = 0;
    // Set under FLoadersLock, so that a loader waiting between attempts cannot miss it.
    std::atomic<bool> Cancel{false};
    // Set as the thread's last step. From then on the thread takes no lock, so joining it is short
    // even with FLoadersLock held.
    std::atomic<bool> Done{false};
    std::thread Thread;
};

// Opens the item without blocking the caller: the item is copied here, on the calling thread, and
// a new thread waits for its turn, stops the player, tries the open up to three times and moves a
// video to its cut start. The open count is not raised here; the loader carries the count it
// finds.
void TPlayerContext::StartLoader(const TVideoItem &VideoItem, int32_t AIndexVideo, int32_t AWidth,
                                 int32_t AHeight)
{
    auto L = std::make_unique<TLoader>();
    L->Request =
        MakeOpenRequest(VideoItem, FOwner ? FOwner->TimeLine() : nullptr, AIndexVideo, AWidth, AHeight);
    L->IndexVideo = AIndexVideo;
    L->Width = AWidth;
    L->Height = AHeight;
    L->Generation = FOpenCount;
    // The plain pointer stays good after the owner is moved into the list, because the loader
    // itself does not move; it is freed after Done is set and the thread joined.
    TLoader *Raw = L.get();
    // Held until the loader is in the list. The new thread's own waits need the same lock, so they
    // cannot get ahead of the insertion.
    std::lock_guard G(FLoadersLock);
    // Finished loaders are joined and dropped here.
    for (auto It = FLoaders.begin(); It != FLoaders.end();) {
        if ((*It)->Done) {
            if ((*It)->Thread.joinable())
                (*It)->Thread.join();
            It = FLoaders.erase(It);
        } else {
            ++It;
        }
    }
    Raw->Thread = std::thread([this, Raw] {
        try {
            // An upper bound on the wait. When it runs out the loader goes on, and the try-lock on
            // FOpenLock below decides whether it may open.
            const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            // Waits for an open that runs to end; a later open cancels this one.
            while (FOpenVideoFlag && !Raw->Cancel && FOpenCount == Raw->Generation &&
                   std::chrono::steady_clock::now() < Deadline) {
                std::unique_lock W(FLoadersLock);
                // The open flag changes outside this lock, so a notification can fall between the
                // test and the wait; the 10 ms limit makes the loop look again.
                FLoaderCond.wait_for(W, std::chrono::milliseconds(10));
            }
            if (!Raw->Cancel && FOpenCount == Raw->Generation) {
                FReady = false;
                FPlayer()->Stop(true);
                for (int Attempt = 0; Attempt < 3 && !Raw->Cancel; ++Attempt) {
                    // Only tried, not waited for: when another open holds the lock, this loader
                    // gives up instead of queuing behind it.
                    std::unique_lock Open(FOpenLock, std::try_to_lock);
                    if (!Open.owns_lock() || Raw->Cancel)
                        break;
                    // Tells OpenFile that the lock is held by a loader, which is worth waiting for
                    // because it can be cancelled.
                    FLoaderOpening = true;
                    const bool Ok = OpenFileLocked(*Raw->Request, Raw->IndexVideo, Raw->Width, Raw->Height);
                    FLoaderOpening = false;
                    if (Ok)
                        break;
                    // A missing file is not retried at full speed.
                    std::unique_lock W(FLoadersLock);
                    FLoaderCond.wait_for(W, std::chrono::milliseconds(100),
                                         [Raw] { return Raw->Cancel.load(); });
                }
                FCurrentPTS = 0;
                // A cut start of 0 needs no seek. Item times are in milliseconds and player times
                // in microseconds, so a cut at 2500 seeks to 2500000.
                if (FReady && Raw->Request->Item.Kind == 1 && Raw->Request->Item.CutBegin > 0 && !Raw->Cancel)
                    FPlayer()->Seek(Raw->Request->Item.CutBegin * 1000, TSeekFlags{sfBackward}, false);
            }
        } catch (...) {
            LogSwallowedException("TLoadVideoThread.Execute");
        }
        // Placed after the catch so that a failed open counts as finished too; otherwise the
        // destructor would wait for this loader without end.
        Raw->Done = true;
    });
    FLoaders.push_back(std::move(L));
}

// Counts the loaders whose thread has not reached its end. One that is finished but not yet joined
// is still in the list and is not counted.
int32_t TPlayerContext::LoadersRunning() const
{
    std::lock_guard G(FLoadersLock);
    int32_t N = 0;
    for (const auto &L : FLoaders)
        N += L->Done ? 0 : 1;
    return N;
}

// Asks the loaders to give up and returns at once. A loader inside a player open notices the flag
// when that call returns; one waiting between attempts is woken here.
void TPlayerContext::CancelLoaders()
{
    std::lock_guard G(FLoadersLock);
    for (auto &L : FLoaders)
        L->Cancel = true;
    FLoaderCond.notify_all();
}

// ---- the slot

TPlayerContext::TPlayerContext(TPlayers *Owner, int32_t Index, bool UseFilters)
    : FOwner(Owner), FIndex(Index),
      FThreadRGBFilters(UseFilters ? std::make_unique<TThreadRGBFilters>(nullptr) : nullptr),
      FPlayerNew(std::make_unique<TPlayerNew>()), FPlayerImg(std::make_unique<TPlayerImage>()),
      FEffectsManager(std::make_unique<TVideoEffectsManager>())
{
    // No panels: pictures reach the engine only through the hooks. The tag holds the slot's index.
    FPlayerNew->SetVideoHookBitsPixel(32);
    FPlayerNew->SetTriggerEventInMainThread(true);
    FPlayerNew->SetDisableSubtitle(true);
    FPlayerNew->SetTag(Index);
    FPlayerNew->SetOnAudioHook([this](TObject *, int64_t APTS, uint8_t *ASample, int32_t ASize, int32_t,
                                      int32_t) { AudioHookEvent(APTS, ASample, ASize); });
    FPlayerNew->SetAudioHook(true);
    FPlayerNew->SetVideoFilters(QString());
    // Both players borrow the one filter object of the slot, which is null when the slot was made
    // without filters.
    FPlayerNew->SetThreadRGBFilters(FThreadRGBFilters.get());
    FPlayerImg->ThreadRGBFilters = FThreadRGBFilters.get();
    FPlayerImg->SetVideoHookBitsPixel(32);
    FPlayerImg->SetTag(Index);
    FPlayerImg->SetTriggerEventInMainThread(true);
    FPlayerImg->PanZoomPainter = compose::PlayerPanZoomPainter();
    FPlayerNew->FrameHook().PanZoomPainter = compose::PlayerPanZoomPainter();
    // Does nothing for a slot without an owner, whose players then raise no events here.
    InstallHandlers(FPlayerNew.get());
    InstallHandlers(FPlayerImg.get());
    // NoPTS marks a frame as holding no picture, which keeps the effect thread from choosing it.
    for (TFrameRec &F : FFrames)
        F.PTS = NoPTS;
    // Started last, because the thread begins to read the slot's members as soon as it exists.
    FEffectThread = std::make_unique<TFrameApplyEffectsThread>(*this);
}

// Takes the slot down from the outside in: loaders first, since they use the players, then the
// effect thread, which uses the frames and effects, then the players.
TPlayerContext::~TPlayerContext()
{
    CancelLoaders();
    // A loader that still waits for its turn now finds another count and ends without opening.
    ++FOpenCount;
    for (;;) {
        // A loader may be stopping a player whose threads wait for the main thread.
        if (LoadersRunning() == 0)
            break;
        // The main thread has to go on serving synchronized calls here; if it only waited, a
        // player thread waiting for it and the loader stopping that player would hold each other
        // up.
        if (OnMainThread())
            CheckSynchronize(5);
        else
            std::this_thread::yield();
    }
    {
        std::lock_guard G(FLoadersLock);
        for (auto &L : FLoaders)
            if (L->Thread.joinable())
                L->Thread.join();
        FLoaders.clear();
    }
    FEffectThread.reset();
    for (TPlayerCustom *P :
         {static_cast<TPlayerCustom *>(FPlayerNew.get()), static_cast<TPlayerCustom *>(FPlayerImg.get())}) {
        try {
            // The handlers lead into the owner, so they are taken off before the stop, which could
            // otherwise raise events during the teardown.
            P->SetOnPosition(nullptr);
            P->SetOnState(nullptr);
            P->SetOnVideoHook(nullptr);
            P->SetOnFileOpen(nullptr);
            P->SetOnOpenFailed(nullptr);
            P->Stop(true);
        } catch (...) {
            LogSwallowedException("TPlayerContext.Destroy");
        }
    }
    // The players go before the other members, while the filter object, clip and censor areas they
    // borrow still exist.
    FPlayerNew.reset();
    FPlayerImg.reset();
}

// Routes a player's events to the owner. The handlers capture the owner and not the slot; the
// owner is given the sending player, whose tag is the slot's index.
void TPlayerContext::InstallHandlers(TPlayerCustom *P)
{
    if (!FOwner)
        return;
    TPlayers *E = FOwner;
    P->SetOnState([E](TObject *S, TPlayState St) { E->PlayerStateEvent(S, St); });
    P->SetOnPosition([E](TObject *S, int64_t Pts) { E->PlayerPositionEvent(S, Pts); });
    // SW and SH are references, so the owner can give sizes back to the player through them.
    P->SetOnFileOpen([E](TObject *S, int64_t D, int32_t W, int32_t H, int32_t &SW, int32_t &SH) {
        E->PlayerFileOpenEvent(S, D, W, H, SW, SH);
    });
    P->SetOnVideoHook(
        [E](TObject *S, TBitmap32 *B, int64_t Pts, bool &U) { E->PlayerVideoHookEvent(S, B, Pts, U); });
    P->SetOnOpenFailed([E](TObject *S) { E->PlayerOpenFailedEvent(S); });
    // Switched on after the handler is in place, so that the first hooked picture already has a
    // receiver.
    P->SetVideoHook(true);
}

// The player of the current kind. An open changes FIsImg halfway through, so calls before and
// after that point can return different players.
TPlayerCustom *TPlayerContext::FPlayer() const
{
    if (FIsImg)
        return FPlayerImg.get();
    return FPlayerNew.get();
}

// Hands out the current snapshot, or null when nothing is open. The caller's shared pointer keeps
// its copy alive and unchanged even if another open replaces it a moment later.
std::shared_ptr<const TContextItem> TPlayerContext::Item() const
{
    std::lock_guard G(FItemLock);
    return FItem;
}

// Opens at once on the calling thread. Loaders are cancelled first, and one already inside its
// open is waited for up to 15 seconds; when another direct open holds the lock, the call returns
// false without touching the slot.
bool TPlayerContext::OpenFile(const TVideoItem &VideoItem, int32_t AIndexVideo, int32_t AWidth,
                              int32_t AHeight)
{
    // A new open cancels the loaders started before it, and only those.
    ++FOpenCount;
    CancelLoaders();
    std::unique_lock Open(FOpenLock, std::try_to_lock);
    // A cancelled loader still in its open is waited for (it gives up at its next check).
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Open.owns_lock() && FLoaderOpening && std::chrono::steady_clock::now() < Until) {
        // On the main thread the wait serves synchronized calls, which the loader's player may
        // need before its open can end.
        if (OnMainThread())
            CheckSynchronize(5);
        else
            std::this_thread::yield();
        Open.try_lock();
    }
    if (!Open.owns_lock()) {
        LogI(QStringLiteral("TPlayerContext.OpenFile FOpenVideoFlag = true -> exit"));
        return false;
    }
    // The item is copied after the lock is won, so settings changed during the wait are included.
    auto Request =
        MakeOpenRequest(VideoItem, FOwner ? FOwner->TimeLine() : nullptr, AIndexVideo, AWidth, AHeight);
    return OpenFileLocked(*Request, AIndexVideo, AWidth, AHeight);
}

// Does the open itself; the caller holds FOpenLock. When the request has a file name, its clip and
// censor areas are moved into the slot. Exceptions are logged and come back as false, so the
// ending below runs in both cases.
bool TPlayerContext::OpenFileLocked(TOpenRequest &R, int32_t AIndexVideo, int32_t AWidth, int32_t AHeight)
{
    LogI(QStringLiteral("TPlayerContext.OpenFile bgn"));
    FOpenVideoFlag = true;
    bool Result = false;
    try {
        // The player in use so far is stopped before FIsImg is changed, since FPlayer() may name
        // the other one afterwards.
        TPlayerCustom *Old = FPlayer();
        if (Old->Seeking())
            Old->SeekAbort();
        if (!Old->FileName().isEmpty() && Old->PlayState() != psStop)
            Old->Stop(true);
        FIsImg = R.Item.Kind != 1;
        // When the kind changes this is the other player, which can have a file of its own still
        // running.
        TPlayerCustom *P = FPlayer();
        if (!P->FileName().isEmpty() && P->PlayState() != psStop)
            P->Stop(true);
        FOpening = true;
        FReady = false;
        FLoaded = false;
        // FWidth and FHeight keep the first size they get, while the frame size follows each open:
        // opened at 800 by 450 and then at 1280 by 720, the player is still given 800 by 450 and
        // the frame size is 1280 by 720.
        if (FWidth == 0)
            FWidth = AWidth;
        if (FHeight == 0)
            FHeight = AHeight;
        FFrameWidth_ = AWidth;
        FFrameHeight_ = AHeight;
        {
            // The copies are made outside the lock and both pointers are changed inside it, so a
            // reader taking both under the lock gets the item and the filter input of the same
            // open.
            auto Item = std::make_shared<TContextItem>(R.Item);
            auto Filter = std::make_shared<TFilterTextInput>(R.Filter);
            std::lock_guard G(FItemLock);
            FItem = Item;
            FFilterInput = Filter;
        }
        // Effect stack.
        {
            // The stack is rebuilt under its own lock, so that other users of that lock do not
            // meet a half-loaded stack.
            std::lock_guard L(FEffectsManager->CS());
            FEffectsManager->SetEffectRect(TRect{0, 0, AWidth, AHeight});
            const TUpdateVideo &U = R.Update;
            // Stills get their automatic contrast and saturation here: a contrast of 10 becomes
            // 30. A video adds 0, because its colour values travel in the decoder's filter text
            // instead.
            const int32_t Add = R.Item.Kind != 1 && U.AutoContrastAndSatur ? 20 : 0;
            if (!R.EffectsData.trimmed().isEmpty()) {
                FEffectsManager->LoadFromString(R.EffectsData, true, false);
                if (FEffectsManager->AutoLevels())
                    FEffectsManager->AutoLevels()->Enabled = U.AutoLevels;
                // A stored stack keeps its own colour values unless the automatic setting is on
                // for a still.
                if (R.Item.Kind != 1 && U.AutoContrastAndSatur && FEffectsManager->SysBCSHEffect())
                    FEffectsManager->SysBCSHEffect()->SetValues(
                        TBCSHValues{U.Brightness, U.Contrast + Add, U.Saturation + Add, U.Hue});
            } else {
                FEffectsManager->ClearEffects();
                // Without a stored stack the colour effect takes the item's values for a still and
                // neutral defaults for a video, whose colours would otherwise be applied twice.
                if (FEffectsManager->SysBCSHEffect())
                    FEffectsManager->SysBCSHEffect()->SetValues(
                        R.Item.Kind == 1
                            ? TBCSHValues{}
                            : TBCSHValues{U.Brightness, U.Contrast + Add, U.Saturation + Add, U.Hue});
            }
            // Set after the loading and before UpdateVideoFilters, which reads the angle back from
            // the stack to size a still.
            FEffectsManager->SetAngleRotate(R.Angle);
        }
        // Only videos use these effects. The object is made on first need and cleared for other
        // items, so that nothing of the previous clip carries over.
        if (R.Item.Kind == 1 && !R.EffectsQtData.isEmpty()) {
            if (!FEffectsQt)
                FEffectsQt = std::make_unique<TQorvQtEffects>();
            FEffectsQt->LoadFromString(R.EffectsQtData);
        } else if (FEffectsQt) {
            FEffectsQt->Clear(true, true, true);
        }
        // Needs the new snapshot, filter input, frame size and angle, all set above, and comes
        // before the open so that the player starts with the right filters.
        UpdateVideoFilters();
        // Marks the old item's pictures as empty, so that none is taken for a frame of the new
        // one.
        ClearFrames(0);
        if (P->framedrop() == 0)
            P->Setframedrop(1);
        // Neutral speed, audio sync and silence hold during the open; the item's own values follow
        // once it has ended.
        P->SetPlaybackSpeed(1.0);
        P->SetSyncType(stAudio);
        P->SetMute(true);
        FDARInfo = R.Item.Kind == 1 ? R.DARInfo : TPoint{1, 1};
        FIndexVideo = AIndexVideo;
        FCurrentPTS = 0;
        if (P == FPlayerImg.get()) {
            FPlayerImg->DesiredMaxWidthOpen = R.DecodeLimit.X;
            FPlayerImg->DesiredMaxHeightOpen = R.DecodeLimit.Y;
        }
        if (!R.Item.FileName.isEmpty()) {
            P->SetBackColor(R.Item.Compose.UseBackgroundColor ? R.Item.Compose.BackgroundColor : 0);
            // The old clip settings stay alive until the player has the new ones.
            std::unique_ptr<TPlayClip> OldClip = std::move(FClip);
            std::unique_ptr<TCensors> OldCensors = std::move(FCensors);
            FClip = std::move(R.Clip);
            FCensors = std::move(R.Censors);
            Result = P->Open(R.Item.FileName, FClip.get(), nullptr, nullptr, true, FWidth, FHeight);
            if (!Result)
                LogW(QStringLiteral("TPlayerContext.OpenFile FPlayer.Open error LastErrMsg = ") +
                     P->LastErrMsg() + QStringLiteral(" AFileName = ") + R.Item.FileName);
        }
        LogI(QStringLiteral("TPlayerContext.OpenFile <Open> end"));
        if (!Result) {
            FIndexVideo = -1;
        } else {
            if (P == FPlayerImg.get()) {
                FCurrentPTS = P->CurrentPTS();
                // The item's duration is in milliseconds and the player's in microseconds: 5000
                // becomes 5000000.
                FPlayerImg->SetDuration(R.Item.Duration * 1000);
                // Kinds 3 and 4 have their picture built from the layer document at the current
                // frame size.
                if (R.Item.Kind == 3 || R.Item.Kind == 4)
                    FPlayerImg->LoadImageFromTemplate(R.LayersData, R.TempDir,
                                                      TPoint{FFrameWidth_, FFrameHeight_});
            }
            P->SetPlaybackSpeed(R.Update.SpeedVideo > 0 ? R.Update.SpeedVideo : 1.0);
            if (R.Item.Kind == 1)
                P->SetSyncType(P->PlaybackSpeed() == 1.0 && R.Item.HasAudio ? stAudio : stExternal);
            else
                P->SetSyncType(stAudio);
            // Read after the open, when the player knows the frame duration of the new file.
            FEffectsManager->FFrameDuration = P->FrameDuration();
            FIndexVideo = AIndexVideo;
            FLoaded = true;
            FReady = true;
            FOpening = false;
        }
    } catch (...) {
        LogSwallowedException("TPlayerContext.OpenFile");
        FIndexVideo = -1;
        FOpening = false;
    }
    // Outside the try block, so the silence set for the open ends after a failure too. The item's
    // mute, its unplugged audio or the owner's mute each keep the player silent.
    FPlayer()->SetMute(R.Item.Mute || R.Item.AudioUnplugged || (FOwner && FOwner->Mute()));
    // Cleared before the notification, so that a waiting loader which wakes finds the slot free.
    FOpenVideoFlag = false;
    FLoaderCond.notify_all();
    // The effect thread may be in its long idle wait; this makes it look at the new state.
    FEffectThread->Wake();
    LogI(QStringLiteral("TPlayerContext.OpenFile end"));
    return Result;
}

// The index and snapshot are dropped before the player stops, so that a composition started
// meanwhile finds no item. One already running finishes with the snapshot it holds.
void TPlayerContext::Stop(bool AWait)
{
    FIndexVideo = -1;
    {
        std::lock_guard G(FItemLock);
        FItem.reset();
    }
    FPlayer()->Stop(AWait);
}

// Amplifies a video's 16-bit samples in place. A gain of 1.0 or less leaves the buffer as it is,
// envelope included.
void TPlayerContext::AudioHookEvent(int64_t APTS, uint8_t *ASample, int32_t ASize)
{
    try {
        std::shared_ptr<const TContextItem> I = Item();
        if (!I || I->Kind != 1 || I->GainVolume <= 1.0)
            return;
        // The envelope works in milliseconds and the hook in microseconds. With a gain of 2.0, an
        // envelope value of 50 gives a factor of 1.0.
        const int32_t V = I->Envelope ? I->Envelope->GetVolume(APTS / 1000) : 100;
        const double G = I->GainVolume * V / 100.0;
        auto *S = reinterpret_cast<int16_t *>(ASample);
        // The result is held within the 16-bit range, since a plain cast would wrap: 20000 at a
        // factor of 2.0 gives 40000 and is stored as 32767. ASize counts bytes, hence the half.
        for (int32_t K = 0; K < ASize / 2; ++K)
            S[K] = int16_t(std::clamp<int64_t>(Trunc(S[K] * G), -32768, 32767));
    } catch (...) {
        LogSwallowedException("TPlayerContext.AudioHookEvent");
    }
}

// Passes the current settings on to the player: a filter text for a video, a picture height for a
// still. It can be called again after an edit, as it works from the stored snapshot and returns
// early when there is none.
void TPlayerContext::UpdateVideoFilters()
{
    try {
        std::shared_ptr<const TFilterTextInput> In;
        std::shared_ptr<const TContextItem> I;
        {
            std::lock_guard G(FItemLock);
            In = FFilterInput;
            I = FItem;
        }
        if (!In || !I)
            return;
        // A private copy, because the stored input is shared with other readers and must not
        // change.
        TFilterTextInput F = *In;
        F.FrameWidth_ = FFrameWidth_;
        F.FrameHeight_ = FFrameHeight_;
        // Needs both an interlaced source and the owner's switch.
        F.Deinterlace = F.Deinterlace && FOwner && FOwner->Deinterlace();
        F.MaxFilterHeight = MaxFrameFilterHeight;
        if (I->Kind == 1) {
            FPlayerNew->SetVideoFilters(VideoFilterText(F));
            return;
        }
        const int32_t Fh = FFrameHeight_;
        const int32_t EFw = FOwner ? FOwner->FrameWidth() : 800, EFh = FOwner ? FOwner->FrameHeight() : 450;
        const TPoint O = F.OrigSize;
        // True for a quarter turn such as 90 or 270 degrees, where the picture's width and height
        // change places.
        const bool Quarter = (FEffectsManager->AngleRotate() % 180) != 0;
        int32_t H = Fh;
        if (O.X > 0 && O.Y > 0) {
            if (I->Kind == 2 && I->Compose.PositionInfo.Tp == 0 && !F.Crop) {
                // A still in position mode 0 has to fill the frame's width as well. For a 1000 by
                // 2000 picture in an 800 by 450 frame, a height of 450 is only 225 wide, so the
                // height becomes 800 / 1000 * 2000 = 1600.
                if (!Quarter && EFw > double(Fh) / O.Y * O.X)
                    H = int32_t(Round(double(EFw) / O.X * O.Y));
            } else if (Quarter && O.X <= O.Y) {
                // After a quarter turn the width stands upright and has to cover the frame's
                // height. A 1000 by 2000 picture at height 450 is 225 wide, so with a frame height
                // of 450 it is raised to 450 / 1000 * 2000 = 900.
                if (EFh > double(Fh) / O.Y * O.X)
                    H = int32_t(Round(double(EFh) / O.X * O.Y));
            } else if (F.Crop && F.CropH > 0) {
                // The whole picture is enlarged so that the cropped part alone still has the
                // frame's height: a 540 high crop of a 1080 high source at 450 gives 900. The
                // limit of 2160 holds back very small crops.
                H = int32_t(std::min<int64_t>(Round(double(F.CropSrcSize.Y) / F.CropH * Fh), 2160));
            }
        }
        FPlayerImg->SetFilterHeight(H);
    } catch (...) {
        LogSwallowedException("TPlayerContext.UpdateVideoFilters");
    }
}

// Takes over an edit of the item already open, without opening its file again; another item, or an
// empty slot, is left alone. The effect stack is not reloaded here.
void TPlayerContext::RefreshItem(const TVideoItem &VideoItem)
{
    try {
        const std::shared_ptr<const TContextItem> Old = Item();
        // Compared by ID, as the slot may have moved on to another item since the edit.
        if (!Old || Old->FID != VideoItem.ID())
            return;
        auto R = MakeOpenRequest(VideoItem, FOwner ? FOwner->TimeLine() : nullptr, FIndexVideo, FFrameWidth_,
                                 FFrameHeight_);
        auto Copy = std::make_shared<TContextItem>(std::move(R->Item));
        auto Filter = std::make_shared<TFilterTextInput>(R->Filter);
        {
            std::lock_guard G(FItemLock);
            // The snapshot is replaced rather than edited, so threads that hold the old one go on
            // with consistent values.
            FItem = std::move(Copy);
            FFilterInput = std::move(Filter);
        }
        // The graph a later seek builds carries the new colours too, and no picture filtered
        // before the edit is shown again from the player's cache.
        if (Old->Kind == 1)
            UpdateVideoFilters();
        if (!FClip)
            return;
        // The players' hooks read these records while they filter a picture.
        const auto Write = [&] {
            // Only these two records are changed in the live clip; its other settings stay as they
            // were at the open.
            FClip->SharpnessFilter = VideoItem.UpdateVideo.SharpnessFilter;
            FClip->NoiseReductionFilter = VideoItem.UpdateVideo.NoiseReductionFilter;
        };
        if (FIsImg) {
            // Each player guards its hook with its own lock, so the one in use decides which is
            // taken.
            TCriticalSection &CS = FPlayerImg->CSHook();
            CS.Enter();
            Write();
            CS.Leave();
        } else {
            std::lock_guard L(FPlayerNew->CS());
            Write();
        }
    } catch (...) {
        LogSwallowedException("TPlayerContext.RefreshItem");
    }
}

// Fills the ring with one colour and marks each frame as empty. For kinds 1 and 2 the item's own
// background colour takes precedence over the argument.
void TPlayerContext::ClearFrames(TColor Color)
{
    try {
        std::shared_ptr<const TContextItem> I = Item();
        if (I && (I->Kind == 1 || I->Kind == 2) && I->Compose.UseBackgroundColor)
            Color = I->Compose.BackgroundColor;
        for (TFrameRec &F : FFrames) {
            TSlotLock L(F, QStringLiteral("ClearFrames"));
            // A frame that never held a picture gets the slot's size, at least 1 by 1, so that
            // there is something to fill and compose.
            if (F.BmpOrig->Empty())
                F.BmpOrig->SetSize(std::max<int32_t>(FWidth, 1), std::max<int32_t>(FHeight, 1));
            F.PTS = NoPTS;
            F.BmpOrig->Clear(Color32(Color));
            F.BmpEff->Assign(*F.BmpOrig);
            F.processed = false;
        }
        // Reading starts at frame 0, and -1 says that nothing has been written yet.
        IdxFramePlay = 0;
        IdxFrameWrite = -1;
    } catch (...) {
        LogSwallowedException("TPlayerContext.ClearFrames");
    }
}

// Has the frames composed again while keeping their pictures and times; the ring positions go back
// to the start.
void TPlayerContext::ResetProcessedFlags()
{
    for (TFrameRec &F : FFrames) {
        TSlotLock L(F, QStringLiteral("ResetProcessedFlags"));
        F.processed = false;
    }
    IdxFramePlay = 0;
    IdxFrameWrite = -1;
}

// Replaces the composed pictures with plain compositions of the original ones and marks them as
// unprocessed. Times and ring positions stay, and without an open item default settings are used.
void TPlayerContext::ResetProcessedFrames()
{
    try {
        std::shared_ptr<const TContextItem> I = Item();
        TComposeItem C;
        if (I && FIndexVideo >= 0)
            C = I->Compose;
        TComposeEnv Env;
        Env.FrameWidth = FOwner ? FOwner->FrameWidth() : 800;
        Env.FrameHeight = FOwner ? FOwner->FrameHeight() : 450;
        Env.DARInfo = FDARInfo;
        Env.IsImage = FIsImg;
        for (TFrameRec &F : FFrames) {
            TSlotLock L(F, QStringLiteral("ResetProcessedFrames"));
            ComposePlain(*F.BmpOrig, *F.BmpEff, C, Env);
            F.processed = false;
        }
    } catch (...) {
        LogSwallowedException("TPlayerContext.ResetProcessedFrames");
    }
}

// Puts the owner's handlers back on both players, in place of others set since.
void TPlayerContext::SetDefProcEvents()
{
    InstallHandlers(FPlayerNew.get());
    InstallHandlers(FPlayerImg.get());
}

// Copies the player's current picture into the frame to be shown next, for use when no hook has
// delivered it. Without a current picture the frame is left as it was.
void TPlayerContext::InitCurrFrame()
{
    // Read once, so the frame that is locked and the one that is filled are the same even if
    // playback moves the index on.
    const int32_t I = IdxFramePlay;
    TBitmap32 *P = FPlayer()->CurrentFrame();
    if (!P || P->Empty())
        return;
    TFrameRec &F = FFrames[size_t(I)];
    TSlotLock L(F, QStringLiteral("InitCurrFrame"));
    F.BmpOrig->Assign(*P);
    F.PTS = FPlayer()->CurrentPTS();
    F.processed = false;
    // The player's picture comes before its hook: a still frame gets the clip's areas as a played
    // one does (a pan-zoom clip draws them inside its own pass).
    if (FClip && FClip->Kind == pckVideoFile && FClip->FCensors && FClip->FCensors->Active() &&
        !FClip->PanZoomInfo.Apply)
        FClip->FCensors->DrawCensure(*F.BmpOrig, std::max<int64_t>(F.PTS / 1000, 0),
                                     int32_t(FClip->FFrameDuration), 0, false, false);
}

// Composes one ring frame with the item's effects; the caller holds the frame's lock. The result
// does not report success: true means that the transition mask has to be prepared, false that it
// need not be or that nothing was composed.
bool TPlayerContext::FrameApplyEffects(TFrameRec &Slot)
{
    std::shared_ptr<const TContextItem> I = Item();
    if (!I || FIndexVideo < 0 || Slot.BmpOrig->Empty())
        return false;
    TComposeEnv Env;
    Env.FrameWidth = FOwner ? FOwner->FrameWidth() : 800;
    Env.FrameHeight = FOwner ? FOwner->FrameHeight() : 450;
    Env.DARInfo = FDARInfo;
    Env.IsImage = FIsImg;
    // Anything but playing or resuming counts as paused, stopped included.
    Env.Paused = FLastState != psPlay && FLastState != psResume;
    Env.PTS = Slot.PTS;
    Env.Effects = FEffectsManager.get();
    Env.Qt = FEffectsQt.get();
    TComposeItem C = I->Compose;
    ComposeFrame(*Slot.BmpOrig, *Slot.BmpEff, C, Env);
    return MaskWanted();
}

// True while the item's transition has a mask file and the mask held is of another number or
// another width. A change of the owner's frame width therefore asks for a new mask.
bool TPlayerContext::MaskWanted() const
{
    std::shared_ptr<const TContextItem> I = Item();
    if (!I)
        return false;
    const int32_t N = TransitionNumberOf(I->TransitionIndex);
    if (TransitionMaskFile(N).isEmpty())
        return false;
    const int32_t Fw = FOwner ? FOwner->FrameWidth() : 800;
    return !(FMaskIndex == N && FMaskWidth == TransitionMaskWidth(Fw));
}

void TPlayerContext::PrepareTransitionMask()
{
    if (!FTransitionData.TransitionMask)
        FTransitionData.TransitionMask = std::make_unique<TBitmap32>();
    // The old mask is made invalid before the first early return, so a failed load leaves an empty
    // mask with index -1 instead of the mask of another transition.
    FTransitionData.TransitionIndex = -1;
    FTransitionData.TransitionMask->SetSize(0, 0);
    FMaskIndex = -1;
    std::shared_ptr<const TContextItem> I = Item();
    if (!I)
        return;
    const int32_t N = TransitionNumberOf(I->TransitionIndex);
    const QString File = TransitionMaskFile(N);
    const int32_t Fw = FOwner ? FOwner->FrameWidth() : 800;
    const int32_t Fh = FOwner ? FOwner->FrameHeight() : 450;
    if (File.isEmpty() || !QFileInfo::exists(File))
        return;
    TBitmap32 Pic;
    // The loader returns an error text; an empty one means success.
    if (!LoadPictureToBitmap32(&Pic, File, 0, 0).isEmpty() || Pic.Empty())
        return;
    const int32_t Mw = TransitionMaskWidth(Fw);
    ResizeBitmap32To(&Pic, FTransitionData.TransitionMask.get(), Mw, Fh, false);
    TBitmap32 &M = *FTransitionData.TransitionMask;
    // Grey levels from the blue channel.
    for (int32_t Y = 0; Y < M.Height(); ++Y) {
        TColor32 *Row = M.ScanLine(Y);
        for (int32_t X = 0; X < M.Width(); ++X) {
            const uint32_t B = Row[X] & 0xFF;
            // Copies blue into red and green and makes the pixel opaque: 0xFF204060 becomes
            // 0xFF606060.
            Row[X] = 0xFF000000u | (B << 16) | (B << 8) | B;
        }
    }
    // The number is recorded after the pixels are finished; it is what marks the mask as usable.
    FTransitionData.TransitionIndex = N;
    FMaskIndex = N;
    FMaskWidth = Mw;
}

// ---- effect thread

TFrameApplyEffectsThread::TFrameApplyEffectsThread(TPlayerContext &Context) : FContext(Context)
{
    FThread = std::thread([this] { Execute(); });
}

TFrameApplyEffectsThread::~TFrameApplyEffectsThread()
{
    Stop();
    if (FThread.joinable())
        FThread.join();
}

// Ends the thread ahead of the destructor; the joinable test lets the destructor run the same
// steps again without harm.
void TFrameApplyEffectsThread::Join()
{
    Stop();
    if (FThread.joinable())
        FThread.join();
}

// Asks the thread to end without waiting for it. The flag is set before the wake, so that the
// woken thread sees it.
void TFrameApplyEffectsThread::Stop()
{
    FStop = true;
    Wake();
}

void TFrameApplyEffectsThread::Resume_()
{
    FPaused = false;
    Wake();
}

void TFrameApplyEffectsThread::Wake()
{
    std::lock_guard L(FLock);
    // Remembers the wake even when the thread is not waiting yet, so one that comes just before a
    // wait is not lost.
    FWoken = true;
    FCond.notify_all();
}

// Picks the next frame to compose, from the play position to the ring's end and, with SecondPass,
// on from its start; -1 when there is none. A frame qualifies when it is unprocessed, has a time,
// is not the one last written, and is either later than P or directly before Write. With times 0,
// 40, 80, 120, 160, Play 1 and Write 4, P = 60 picks frame 2; P = 130 picks frame 3, which is late
// but directly before Write.
int32_t ChooseEffectSlot(const std::array<TFrameRec, 5> &Ring, int32_t Play, int32_t Write, int64_t P,
                         bool SecondPass)
{
    // The step around the ring, from the last frame back to 0. A Write of -1 also steps to 0,
    // which excludes the last frame.
    const auto Next = [](int32_t K) { return K + 1 > RingSize - 1 ? 0 : K + 1; };
    const auto Eligible = [&](int32_t I) {
        const TFrameRec &F = Ring[size_t(I)];
        // Read once, so that both tests use the same value; the ring is searched without the
        // frames' locks.
        const int64_t Pts = F.PTS;
        return Next(I) != Next(Write) && Pts != NoPTS && (Pts > P || Next(I) == Write) && !F.processed;
    };
    for (int32_t I = std::max(Play, 0); I < RingSize; ++I)
        if (Eligible(I))
            return I;
    if (SecondPass)
        for (int32_t I = 0; I <= Play && I < RingSize; ++I)
            if (Eligible(I))
                return I;
    return -1;
}

// Loops until Stop: while the slot plays, it chooses a frame, locks it, composes it and looks for
// the next at once. It waits when there is nothing to do, and an exception is logged without
// ending the thread.
void TFrameApplyEffectsThread::Execute()
{
    // Below 3 processors the painters compose every picture themselves.
    if (GetProcessorCount() < 3)
        return;
    // Every change that can give work wakes the thread, so a long idle wait costs nothing.
    const auto Idle = [this](int Ms) {
        std::unique_lock L(FLock);
        FCond.wait_for(L, std::chrono::milliseconds(Ms), [this] { return FStop.load() || FWoken; });
        // The wake is used up here, still under the lock; left set, it would make the next wait
        // return at once.
        FWoken = false;
    };
    while (!FStop) {
        try {
            TPlayers *E = FContext.FOwner;
            // Only what the main thread keeps for it: the players belong to the main thread.
            const TPlayState S = FContext.LastState();
            if (S != psPlay && S != psResume) {
                // Not playing: nothing to compose ahead, so the thread sleeps up to a second
                // unless it is woken.
                Idle(1000);
                continue;
            }
            // Composing ahead is left out while the thread is paused, there is no owner, the seek
            // tag is not 1, or the stack has dynamic effects. These can change during playback,
            // hence the short wait.
            if (FPaused || !E || E->SeekTimerTag() != 1 || FContext.FEffectsManager->UsedDinamicEffects()) {
                Idle(5);
                continue;
            }
            FBusy = true;
            const int64_t P = FContext.CurrentPTS();
            const int32_t Write = FContext.IdxFrameWrite;
            const int32_t Play = FContext.IdxFramePlay;
            const int32_t Chosen = ChooseEffectSlot(FContext.FFrames, Play, Write, P, !FPaused);
            if (Chosen >= 0) {
                TFrameRec &F = FContext.FFrames[size_t(Chosen)];
                // Taken after the choice, so the search does not hold up painters, and kept for
                // the whole composition, so that nobody reads a half-drawn picture.
                TSlotLock L(F, QStringLiteral("TFrameApplyEffectsTherad.Execute"));
                if (!F.BmpEff->Empty()) {
                    FContext.FrameApplyEffects(F);
                    // Set while the frame is still locked, so whoever locks it next sees the
                    // picture and its flag together.
                    F.processed = true;
                }
            }
            FBusy = false;
            if (Chosen < 0)
                Idle(5);
        } catch (...) {
            FBusy = false;
            LogSwallowedException("TFrameApplyEffectsThread.Execute");
        }
    }
}
