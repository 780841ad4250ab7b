// The decode task of a disc-title clip: the older media library reads the title and hands each frame
// to the same output hook as the other clips' decoders, and its end releases the clip as theirs does.
// Also the measure of a title's cut for the clip-by-clip sound job.
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFTypes.h"
#include "platform/win/Messages.h"
#include "src/foundation/AppLog.h"
#include "src/media/DecoderOld.h"
#include "src/media/EncoderOld.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/OldMediaLibrary.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/render/DiscClipRules.h"
#include "src/render/ExportJob.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"
#include "src/render/VideoPassRules.h"

namespace
{

// The width and height of the title's first video stream; false when it cannot be read.
bool MeasureTitle(TDecoderOld &Decoder, const QString &FileName, TPoint &Size)
{
    bool readable = Decoder.LoadFile(FileName);
    if (readable) {
        const int32_t stream = Decoder.FirstVideoStreamIndex();
        const TVideoStreamInfo info = stream >= 0 ? Decoder.VideoStreamInfo(stream) : TVideoStreamInfo();
        Size = TPoint{info.Width, info.Height};
        readable = stream >= 0 && info.Width > 0 && info.Height > 0;
    }
    Decoder.CloseFile();
    return readable;
}

} // namespace

void TExportJob::BindDiscTitleLibrary()
{
    // The older library is bound for the first disc title; what was made of it before then holds
    // no handle of it and is made again.
    if (OldMediaLibraryHandle() == nullptr)
        BindOldMediaLibrary();
    if (!FFDecoder1Old || !FFDecoder1Old->AVLibLoaded())
        FFDecoder1Old = std::make_unique<TDecoderOld>();
}

bool TExportJob::MeasureDiscClipSound(TVideo &Clip)
{
    BindDiscTitleLibrary();
    TDecoderOld &decoder = *FFDecoder1Old;
    decoder.CloseFile();
    if (!decoder.LoadFile(Clip.FileName)) {
        LogMemo(QStringLiteral("Ошибка открытия файла ") + Clip.FileName);
        return false;
    }
    const bool sound = decoder.AudioStreamCount() > 0;
    const int32_t stream = decoder.FirstVideoStreamIndex();
    const TVideoStreamInfo video = stream >= 0 ? decoder.VideoStreamInfo(stream) : TVideoStreamInfo();
    const int64_t duration = video.DurationScaled > 0 ? video.DurationScaled : video.Duration;
    // The cut is moved to the frames the title really has at its ends.
    if (Clip.TimeStart != 0) {
        decoder.Seek(Clip.TimeStart, TSeekFlags{sfAny});
        if (decoder.Decode(-1, Clip.TimeStart) && decoder.FrameInfo().PTS >= 0)
            Clip.TimeStart = decoder.FrameInfo().PTS;
    }
    if (Clip.TimeLength == -1) {
        Clip.TimeLength = duration - Clip.TimeStart;
    } else {
        decoder.Seek(Clip.TimeStart + Clip.TimeLength, TSeekFlags{sfAny});
        const int64_t pts =
            decoder.Decode(-1, Clip.TimeStart + Clip.TimeLength) ? decoder.FrameInfo().PTS : int64_t(-1);
        if (pts > 0 && pts > Clip.TimeLength - 1000000) {
            Clip.TimeLength = pts - Clip.TimeStart;
        } else if (pts <= 0 && duration - Clip.TimeStart < Clip.TimeLength) {
            Clip.TimeLength = duration - Clip.TimeStart;
            if (Clip.TimeLength <= 0)
                Clip.TimeLength = decoder.FileStreamInfo().Duration;
        }
    }
    decoder.CloseFile();
    return sound;
}

bool TExportJob::PrepareDiscClipTask(int32_t Index, int64_t &RunningTime)
{
    TVideo &video = *VideoList[size_t(Index)];
    BindDiscTitleLibrary();
    if (!video.EncoderOld || video.EncoderOld->Encoder() == nullptr)
        video.EncoderOld = std::make_unique<TEncoderOld>();
    if (!video.FOA_Old || video.FOA_Old->FOA() == nullptr)
        video.FOA_Old = std::make_unique<TFOA_Old>();
    TEncoderOld *decoder = video.EncoderOld.get();
    if (decoder->Encoder() == nullptr || !FFDecoder1Old->AVLibLoaded() || video.FOA_Old->FOA() == nullptr) {
        VideoSetupFailed(
            QStringLiteral("Disc titles cannot be read: the older media library is not loaded (") +
            video.FileName + QLatin1Char(')'));
        return false;
    }

    // A restarted job: the decoder stopped and emptied first; its end must not release the clip.
    // Its hook may be waiting for a request that never comes: the tag lets it go.
    decoder->SetOnTerminate(nullptr);
    if (decoder->TasksCount() > 0) {
        video.SetTag(-1);
        decoder->Stop(true);
        decoder->ClearTasks();
    }
    decoder->SetOnTerminate(
        [this](void *Sender, const TTerminateInfo &Info) { DiscClipTerminate(Sender, Info); });
    decoder->SetOnVideoOutputHook(
        [this](void *Sender, THookInfo *Info) { VideoListVideoHookOld(Sender, Info); });
    if (video.Tag() < 0)
        video.SetTag(Index);
    else
        decoder->Settag(video.Tag());

    // The title is sought ahead of the cut and decoded up to it, so that the clip starts on the cut's
    // frame rather than on the next group of frames.
    const render::TDiscSeek seek = render::DiscClipSeek(video.OrigTimeStart);
    TOldInputOptions input;
    InitOldInputOptions(input);
    if (seek.Seek > 0) {
        input.TimeStart = seek.Seek;
        input.ExtOptions = QStringLiteral("-accurate_seek");
    }
    const int32_t task = decoder->AddTask(video.FileName, &input);
    if (task < 0)
        LogMemo(QStringLiteral("Last error add task: ") + decoder->LastErrMsg());

    TPoint stored{-1, -1};
    if (!MeasureTitle(*FFDecoder1Old, video.FileName, stored)) {
        if (task >= 0)
            decoder->RemoveTask(task);
        VideoSetupFailed(QStringLiteral("The disc title has no picture that can be read: ") + video.FileName);
        return false;
    }

    TProjectVideoEditor *editor = FExportSource.Editor();
    const TPoint ratio = editor != nullptr ? editor->Ratio() : TPoint{0, 0};
    TPoint canvas = FVYQSize[size_t(Index)];
    const TPoint size = render::ClipDecodeSize(video, render::DiscClipSourceSize(video, stored.X, stored.Y),
                                               FFrameWidth, FFrameHeight, ratio, canvas);
    FVYQSize[size_t(Index)] = canvas;
    if (size.X <= 0 || size.Y <= 0 || size.X > 4 * 8192 || size.Y > 4 * 8192) {
        if (task >= 0)
            decoder->RemoveTask(task);
        VideoSetupFailed(QStringLiteral("The clip cannot be sized for the output: ") + video.FileName);
        return false;
    }

    TOldOutputOptions options;
    InitOldOutputOptions(options);
    options.VideoOutputHook = true;
    options.FrameSize = QStringLiteral("%1x%2").arg(size.X).arg(size.Y);
    options.FrameRate = render::FrameRateOption(Input.Rate);
    options.ForceFormat = QStringLiteral("rawrgb");
    options.VideoCodec = QStringLiteral("rawvideo");
    options.VideoFilters = render::DiscClipFilterText(video, Input.Deinterlace);
    if (seek.Drop > 0)
        options.TimeStart = seek.Drop;
    options.TimeLength = video.TimeLength;
    options.DisableAudio = true;

    AddFadeWindow(Index, video, RunningTime);

    if (AppLog != nullptr) {
        AppLog->LogI(QStringLiteral("VideoList[%1].EncoderOld").arg(Index));
        AppLog->LogI(QStringLiteral("FileName = ") + video.FileName);
        AppLog->LogI(QStringLiteral("FrameSize = ") + options.FrameSize +
                     QStringLiteral(", VideoFilters = ") + options.VideoFilters);
    }
    if (task < 0 || !decoder->SetOutputFile(task, video.FOA_Old->OutputName(), &options)) {
        const QString error = decoder->LastErrMsg();
        if (task >= 0)
            decoder->RemoveTask(task);
        LogMemo(QStringLiteral("Не удалось добавить задачу #%1").arg(Index));
        LogMemo(QStringLiteral("Last error: ") + error);
        VideoSetupFailed(QStringLiteral("The clip cannot be decoded: %1 (%2)").arg(video.FileName, error));
        return false;
    }
    return true;
}

void TExportJob::DiscClipTerminate(void *Sender, const TTerminateInfo &Info)
{
    // Raised on the library's worker thread: only the stop flag, the wake-ups, the clip's tag and
    // the posted failure are touched, all of which take that.
    if (Info.TaskIndex != -1 || Sender == nullptr)
        return;
    const int32_t tag = OldEncoderGetTag(Sender);
    if (tag < 0 || tag >= int32_t(VideoList.size()))
        return;
    // A title that fails part way stops the job as a file clip does; the stop joins this thread,
    // so the main thread does it. The clip is not released: its reader waits for the stop.
    if (JudgeClipEnd(tag, Info))
        return;
    TVideo &video = *VideoList[size_t(tag)];
    // A final frame not yet taken by the output reader is still written: the reader ends the
    // output itself once it has taken it.
    if (tag == int32_t(VideoList.size()) - 1 && !video.FrameInHand()) {
        StopConvert = true;
        WakeClipHooks();
    }
    video.SetTag(-1);
}
