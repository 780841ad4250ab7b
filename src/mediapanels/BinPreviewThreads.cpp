/*
 * Decodes photos, videos and sound covers into small pictures and large stills on two worker
 * threads. Both loops work alike: a Synchronize call copies what the job needs from the host, the
 * decoding runs on the worker, and another Synchronize call hands over the result. TThreadPreview
 * takes job after job until the list has none and then sleeps until a change counter moves;
 * TThreadFilePreview sleeps until Update sets a flag. Stop flags are set under FLock before the
 * wake-up, and each destructor stops and joins its thread before the members go.
 */
#include "src/mediapanels/BinPreviewThreads.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <numeric>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mediabin
{

namespace
{

// Only quarter turns are handled, with -90 the same as 270; any other angle leaves the bitmap as
// it is.
void TurnByRotation(TBitmap32 &Bitmap, int32_t Angle)
{
    if (Angle == 90)
        Bitmap.Rotate90();
    else if (Angle == 180)
        Bitmap.Rotate180();
    else if (Angle == 270 || Angle == -90)
        Bitmap.Rotate270();
}

// Opaque, detached from the bitmap's pixels, so the main thread may keep it.
QImage PictureOf(const TBitmap32 &Bitmap)
{
    if (Bitmap.Empty())
        return {};
    return Bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

void FitTo(TBitmap32 &Bitmap, QSize Size)
{
    // A zero or negative side leaves the bitmap at the size it was decoded.
    if (!Bitmap.Empty() && Size.width() > 0 && Size.height() > 0)
        ResizeBitmap32(&Bitmap, Size.width(), Size.height(), true);
}

// The display aspect from the stream's sample aspect: the picture keeps its width.
void ApplyDisplayAspect(TBitmap32 &Bitmap, const TVideoStreamInfo &Info)
{
    if (Bitmap.Empty())
        return;
    int64_t SarNum = Info.SAR.num, SarDen = Info.SAR.den;
    if (SarNum <= 0 || SarDen <= 0)
        SarNum = SarDen = 1;
    // A 720x576 picture with sample aspect 16:15 gives 11520:8640, reduced to 4:3, so its height
    // becomes 720 / 4 * 3 = 540. A missing sample aspect counts as 1:1. The products are 64-bit so
    // that large sizes do not overflow.
    int64_t N = SarNum * Bitmap.Width(), D = SarDen * Bitmap.Height();
    const int64_t G = std::gcd(N, D);
    if (G == 0)
        return;
    N /= G;
    D /= G;
    if (N > 0 && D > 0 && N != D) {
        const int32_t H = static_cast<int32_t>(std::lround(double(Bitmap.Width()) / double(N) * double(D)));
        if (H > 0)
            ResizeBitmap32(&Bitmap, Bitmap.Width(), H, false);
    }
}

int64_t StreamDuration(TDecoderCustom &Dec)
{
    const int64_t V = Dec.FirstVideoStreamInfo().DurationScaled;
    return V > 0 ? V : Dec.FileStreamInfo().Duration;
}

// The picture a sound file carries as its cover (the decoder leaves such streams out), or null.
QImage ReadCoverPicture(const QString &FileName)
{
    AVFormatContext *Ctx = nullptr;
    // A failed open frees the context itself, so there is nothing to close on this path.
    if (avformat_open_input(&Ctx, QFile::encodeName(FileName).constData(), nullptr, nullptr) < 0)
        return {};
    QImage Cover;
    // Stops at the first attached picture that decodes; one that does not leaves Cover null and
    // the search goes on.
    for (unsigned I = 0; I < Ctx->nb_streams && Cover.isNull(); ++I) {
        const AVStream *St = Ctx->streams[I];
        if ((St->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 && St->attached_pic.size > 0)
            Cover = QImage::fromData(St->attached_pic.data, St->attached_pic.size);
    }
    avformat_close_input(&Ctx);
    return Cover;
}

std::unique_ptr<TDecoderCustom> NewDecoder()
{
    // Any name that is not a disc title gives the file decoder.
    return CreateDecoderForFile(QStringLiteral("thumbnail"));
}

// Scales a still to at least 1080 lines (more when the control is taller), its aspect kept.
void ScaleStill(TBitmap32 &Bitmap, int32_t ControlHeight)
{
    if (Bitmap.Empty())
        return;
    // A 4000x3000 photo for a control 600 high becomes 1440x1080, and a 640x360 one is enlarged to
    // 1920x1080. The width is kept at 1 or more because a very narrow picture could round to 0.
    const int32_t H = std::max(ControlHeight, 1080);
    const int32_t W =
        static_cast<int32_t>(std::lround(double(H) / double(Bitmap.Height()) * double(Bitmap.Width())));
    ResizeBitmap32(&Bitmap, std::max(W, 1), H, true);
}

} // namespace

// DecoderLoad only reads durations and FDecoder does the rest. Either may be null, so the methods
// test them before use.
TBinThumbnailMaker::TBinThumbnailMaker()
    : FDecoder(NewDecoder()), DecoderLoad(NewDecoder()), BmpTmp(std::make_unique<TBitmap32>())
{
}

TBinThumbnailMaker::~TBinThumbnailMaker() = default;

TBinThumbnailMaker::TResult TBinThumbnailMaker::Make(int32_t Kind, const QString &FileName, QSize Size,
                                                     const QImage &PhotoPlaceholder)
{
    // The bitmap is shared by all jobs; emptied here, it cannot pass the last job's picture off as
    // this one's.
    BmpTmp->SetSize(0, 0);
    try {
        switch (Kind) {
        case bkPhoto:
            return MakePhoto(FileName, Size, PhotoPlaceholder);
        case bkAudio:
            return MakeAudio(FileName, Size);
        case bkVideo:
            return MakeVideo(FileName, Size);
        default:
            // An unknown kind, like an exception below, returns Ok false, which makes
            // TThreadPreview mark the job as failed.
            return {};
        }
    } catch (...) {
        LogSwallowedException("TThreadPreview.MakePreview", FileName);
        return {};
    }
}

TBinThumbnailMaker::TResult TBinThumbnailMaker::MakePhoto(const QString &FileName, QSize Size,
                                                          const QImage &PhotoPlaceholder)
{
    TResult R;
    R.Ok = true;
    QString Error;
    try {
        // Read at thumbnail size: a huge picture is never held whole.
        Error = LoadPictureFitted(BmpTmp.get(), FileName, Size.width(), Size.height());
    } catch (...) {
        // Turned into an error text so that a throwing loader also ends in the placeholder; passed
        // on to Make, the exception would fail the item.
        Error = QStringLiteral("Exception Load");
    }
    if (Error.isEmpty() && !BmpTmp->Empty()) {
        FitTo(*BmpTmp, Size);
        R.Picture = PictureOf(*BmpTmp);
    } else {
        R.Picture = PhotoPlaceholder;
    }
    return R;
}

TBinThumbnailMaker::TResult TBinThumbnailMaker::MakeAudio(const QString &FileName, QSize Size)
{
    TResult R;
    if (!FDecoder || !FDecoder->LoadFile(FileName)) {
        if (FDecoder)
            FDecoder->CloseFile();
        return R;
    }
    // Set before the rest: once the file has opened, trouble with the cover costs only the
    // picture, and a duration already read is kept.
    R.Ok = true;
    try {
        // A cover picture is a single frame: its length is not the sound's.
        const int64_t File = FDecoder->FileStreamInfo().Duration;
        R.DurationUs =
            File > 0 ? File : std::max<int64_t>(FDecoder->FirstVideoStreamInfo().DurationScaled, 0);
        // Closed first, since ReadCoverPicture opens the file again by itself.
        FDecoder->CloseFile();
        const QImage Cover = ReadCoverPicture(FileName);
        if (!Cover.isNull() && Size.width() > 0 && Size.height() > 0)
            R.Picture = Cover.scaled(Size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    } catch (...) {
        LogSwallowedException("TThreadPreview.MakeAudioThumbnail", FileName);
        R.Picture = {};
    }
    // Needed for an exception thrown before the close above.
    FDecoder->CloseFile();
    return R;
}

TBinThumbnailMaker::TResult TBinThumbnailMaker::MakeVideo(const QString &FileName, QSize Size)
{
    TResult R;
    // The thumbnail is the middle frame: a duration of 10,000,000 us asks for 5,000,000. A
    // duration of -1 halves to 0 in integer division, which asks for the first frame.
    const int64_t D = GetVideoDuration(FileName);
    int64_t Found = 0;
    if (!DecodeFrameAt(FileName, D / 2, *BmpTmp, Found) || BmpTmp->Empty())
        return R;
    FitTo(*BmpTmp, Size);
    R.Ok = true;
    R.Picture = PictureOf(*BmpTmp);
    // The duration found while decoding wins; otherwise the probed one is used, with -1 turned
    // into 0 for not known.
    R.DurationUs = Found > 0 ? Found : std::max<int64_t>(D, 0);
    return R;
}

int64_t TBinThumbnailMaker::GetVideoDuration(const QString &FileName)
{
    if (!DecoderLoad)
        return -1;
    int64_t Result = -1;
    try {
        if (DecoderLoad->LoadFile(FileName)) {
            const TVideoStreamInfo First = DecoderLoad->FirstVideoStreamInfo();
            if (First.Duration > 0 || First.DurationScaled > 0) {
                Result = First.DurationScaled;
            } else {
                for (int32_t I = 0; I <= DecoderLoad->VideoStreamCount(); ++I) {
                    const TVideoStreamInfo S = DecoderLoad->VideoStreamInfo(I);
                    if (S.Duration > 0 || S.DurationScaled > 0)
                        Result = S.DurationScaled;
                }
                // No stream gave a usable duration, so the container's is taken.
                if (Result <= 0)
                    Result = DecoderLoad->FileStreamInfo().Duration;
            }
        }
    } catch (...) {
        LogSwallowedException("TThreadPreview.GetVideoDuration", FileName);
    }
    DecoderLoad->CloseFile();
    return Result;
}

bool TBinThumbnailMaker::DecodeFrameAt(const QString &FileName, int64_t TimeUs, TBitmap32 &Bitmap,
                                       int64_t &DurationUs)
{
    if (!FDecoder)
        return false;
    bool Taken = false;
    try {
        if (!FDecoder->LoadFile(FileName)) {
            FDecoder->CloseFile();
            return false;
        }
        // Written as soon as the file opens, so the caller may have a duration even when no frame
        // follows and the result is false.
        DurationUs = StreamDuration(*FDecoder);
        // Rotation and stream details are read now because the file may be closed and reopened
        // before they are applied.
        const int32_t Rotate = ParseRotateFromInfoText(FDecoder->FileInfoText());
        const TVideoStreamInfo Info = FDecoder->FirstVideoStreamInfo();
        Bitmap.SetSize(std::max(Info.Width, 0), std::max(Info.Height, 0));
        // The seek flags are tried in turn until one works: backward, none, then any frame. A time
        // of 0 or less skips seeking, as a freshly opened file already stands at its start.
        if (FDecoder->VideoStreamCount() > 0 && !Bitmap.Empty()) {
            // The decoder's seek is exact: the next frame is the one shown at TimeUs.
            if (TimeUs <= 0 || FDecoder->Seek(TimeUs, {sfBackward}) || FDecoder->Seek(TimeUs, {}) ||
                FDecoder->Seek(TimeUs, {sfAny})) {
                // A frame that would not copy still counts as taken.
                if (FDecoder->Decode(-1)) {
                    FDecoder->CopyToBitmap(Bitmap);
                    Taken = true;
                }
            }
            // Seeking or decoding failed. Opening the file afresh returns to the start, and its
            // first frame serves instead.
            if (!Taken) {
                FDecoder->CloseFile();
                if (FDecoder->LoadFile(FileName) && FDecoder->Decode(FDecoder->FirstVideoStreamIndex())) {
                    FDecoder->CopyToBitmap(Bitmap);
                    Taken = true;
                }
            }
        }
        if (Taken) {
            // The aspect comes before the turn because the sample aspect belongs to the stored
            // width and height: 720x576 at 16:15 becomes 720x540 and then, turned by 90, 540x720.
            // The other order would stretch the wrong side.
            ApplyDisplayAspect(Bitmap, Info);
            TurnByRotation(Bitmap, Rotate);
        }
    } catch (...) {
        LogSwallowedException("TThreadPreview.DecodeFrameAt", FileName);
    }
    FDecoder->CloseFile();
    return Taken;
}

TThreadPreview::TThreadPreview(TBinThumbHost &Host) : TThread(false), FHost(Host)
{
    SetPriority(tpLower);
}

TThreadPreview::~TThreadPreview()
{
    // Execute uses this object's members: it must end before they go.
    StopLoad();
    Terminate();
    // A thread that never ran is started just so that it can end: Execute sees FStop, returns at
    // once, and the join has something to wait for.
    if (!Finished()) {
        if (!Started())
            Start();
        // Qualified because this class has its own WaitFor, which hides the base's join.
        TThread::WaitFor();
    }
}

void TThreadPreview::PauseLoad()
{
    // No wake-up is needed: a busy thread meets the flag at its next check, and an idle one may
    // sleep on until ResumeLoad.
    FPause = true;
}

void TThreadPreview::ResumeLoad()
{
    {
        // The counter changes under the lock, so the thread cannot miss it between testing its
        // condition and falling asleep.
        std::lock_guard Lock(FLock);
        FPause = false;
        ++FChange;
    }
    FWake.notify_all();
}

void TThreadPreview::StopLoad()
{
    {
        std::lock_guard Lock(FLock);
        FPause = false;
        FStop = true;
    }
    FWake.notify_all();
}

bool TThreadPreview::WaitFor(std::chrono::milliseconds Time, uint64_t Change)
{
    // Change is the counter as the caller read it earlier. If it was 4 then and ResumeLoad has
    // since made it 5, the wait ends at once instead of sleeping through the news. A negative time
    // waits without limit, until a change or the stop.
    std::unique_lock Lock(FLock);
    auto Done = [&] { return FStop.load() || FChange != Change; };
    if (Time.count() < 0)
        FWake.wait(Lock, Done);
    else
        FWake.wait_for(Lock, Time, Done);
    return !FStop;
}

void TThreadPreview::Execute()
{
    while (!FStop && !Terminated()) {
        uint64_t Change = 0;
        {
            std::lock_guard Lock(FLock);
            // Read before the search for a job, so a change made during the search still cuts
            // short the waits below.
            Change = FChange;
        }
        if (FPause) {
            WaitFor(std::chrono::milliseconds(50), Change);
            continue;
        }
        TBinJob Job;
        bool Found = false;
        QSize Size;
        QImage Placeholder;
        try {
            // Synchronize blocks until the main thread has run the block, so capturing these
            // locals by reference is sound. The flags are tested again inside, as a pause or stop
            // may have come while it was queued.
            Synchronize([&] {
                if (FStop || FPause)
                    return;
                Found = FHost.ThumbList().FindJob(FHost.FirstVisibleItem(), Job);
                Size = FHost.ThumbSize();
                Placeholder = FHost.PhotoPlaceholder();
            });
            // Found is also false when a pause came before the lookup; then the paused branch
            // above does the waiting, not the endless wait.
            if (!Found) {
                // Nothing left to make until the list changes.
                if (!FPause)
                    WaitFor(std::chrono::milliseconds(-1), Change);
                continue;
            }
            FFirstIndex = Job.Index;
            // The slow part runs on this thread, outside Synchronize, so the main thread stays
            // free.
            const TBinThumbnailMaker::TResult R = FMaker.Make(Job.Kind, Job.Path, Size, Placeholder);
            Synchronize([&] {
                // A job paused or stopped half way says nothing about its file.
                if (FStop || FPause)
                    return;
                TBinList &List = FHost.ThumbList();
                // The host is told only when the list reports a change. A dropped job never gets
                // here, so its item is not marked as failed.
                const bool Changed =
                    R.Ok ? List.ApplyThumbnail(Job, R.Picture, R.DurationUs) : List.MarkFailed(Job);
                if (Changed)
                    FHost.ThumbnailChanged(Job.Index);
            });
            FFirstIndex = -1;
            WaitFor(std::chrono::milliseconds(1), Change);
        } catch (...) {
            // The short wait keeps an error that repeats from spinning the loop.
            FFirstIndex = -1;
            LogSwallowedException("TThreadPreview.Execute", Job.Path);
            WaitFor(std::chrono::milliseconds(50), Change);
        }
    }
}

TThreadFilePreview::TThreadFilePreview(TBinStillHost &Host)
    : TThread(false), FHost(Host), fBmp(std::make_unique<TBitmap32>())
{
}

TThreadFilePreview::~TThreadFilePreview()
{
    // StopLoad must come first: Terminate alone does not signal FWake, and Execute may be asleep
    // on it. The rest of the join follows ~TThreadPreview.
    StopLoad();
    Terminate();
    if (!Finished()) {
        if (!Started())
            Start();
        TThread::WaitFor();
    }
}

void TThreadFilePreview::Update()
{
    {
        std::lock_guard Lock(FLock);
        // A flag, not a queue: several calls before the thread gets round to it make one still, of
        // whatever is selected by then.
        fUpdate = true;
    }
    FWake.notify_all();
}

void TThreadFilePreview::StopLoad()
{
    {
        std::lock_guard Lock(FLock);
        fUpdate = false;
        fStop = true;
    }
    FWake.notify_all();
}

bool TThreadFilePreview::LoadPhotoPreview(const QString &FileName, int32_t Height)
{
    QString Error;
    try {
        Error = LoadPictureToBitmap32(fBmp.get(), FileName, -1, -1);
    } catch (...) {
        Error = QStringLiteral("Exception Load");
    }
    // On false fBmp is not to be used; Execute then passes on a null image.
    if (!Error.isEmpty() || fBmp->Empty())
        return false;
    ScaleStill(*fBmp, Height);
    return true;
}

bool TThreadFilePreview::LoadVideoPreview(const QString &FileName, int32_t Height)
{
    int64_t Duration = 0;
    // Time 0 asks for the first frame without a seek; the duration is not needed here.
    if (!FMaker.DecodeFrameAt(FileName, 0, *fBmp, Duration) || fBmp->Empty())
        return false;
    ScaleStill(*fBmp, Height);
    return true;
}

void TThreadFilePreview::Execute()
{
    while (!fStop && !Terminated()) {
        {
            std::unique_lock Lock(FLock);
            FWake.wait(Lock, [&] { return fStop.load() || fUpdate; });
            if (fStop)
                return;
            // Cleared before the work starts, so an Update that arrives meanwhile sets it again
            // and brings another pass.
            fUpdate = false;
        }
        TBinJob Item;
        int32_t Tag = -1;
        try {
            bool Selected = false;
            int32_t Height = 0;
            Synchronize([&] {
                Selected = FHost.StillSelection(Item, Tag);
                Height = FHost.StillHeight();
            });
            // With nothing selected or the file gone, the host gets no call and what it shows
            // stays.
            if (!Selected || !QFileInfo(Item.Path).isFile())
                continue;
            const int32_t Kind = BinKind(Tag);
            if (Kind == bkPhoto) {
                // A separate call, made before the slow load, so the host can get ready while the
                // photo is read.
                Synchronize([&] { FHost.StillPhotoStarting(); });
                const bool Ok = LoadPhotoPreview(Item.Path, Height);
                const QImage Picture = Ok ? PictureOf(*fBmp) : QImage();
                Synchronize([&] {
                    FHost.DisablePlayFootage();
                    FHost.ApplyFilePreview(Tag, Picture);
                    FHost.PreviewTitleSlideShow();
                });
            } else if (Kind == bkVideo) {
                const bool Ok = LoadVideoPreview(Item.Path, Height);
                const QImage Picture = Ok ? PictureOf(*fBmp) : QImage();
                Synchronize([&] {
                    FHost.ApplyFilePreview(Tag, Picture);
                    // A given-up item gets neither the title nor the play controls.
                    if (BinState(Tag) == bsGivenUp)
                        return;
                    FHost.PreviewTitleSlideShow();
                    // Held during the call so that no Update slips in between the test and the
                    // controls; with a newer request waiting they are left out. The mutex is not
                    // recursive, so ShowFootagePlayControls must not call Update or StopLoad.
                    std::lock_guard Lock(FLock);
                    if (!fUpdate)
                        FHost.ShowFootagePlayControls();
                });
            }
        } catch (...) {
            LogSwallowedException("TThreadFilePreview.Execute", Item.Path);
            // Tried again on the next pass, unless the bin is going.
            std::unique_lock Lock(FLock);
            if (!fStop)
                fUpdate = true;
            // Only a stop ends this pause early; a new Update waits out the 50 ms. The next pass
            // asks for the selection again, so it may work on another item.
            FWake.wait_for(Lock, std::chrono::milliseconds(50), [&] { return fStop.load(); });
        }
    }
}

} // namespace mediabin
