// The decode task of each clip of an export: its input (the file, or a frame input that draws a
// still), the size it scales to, its filter chain and the crossfade window into the next clip.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gl/WGL.h"
#include "src/effects/Censors.h"
#include "src/effects/RGBFilters.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/foundation/AppLog.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/render/ClipFileFacts.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMainShared.h"
#include "src/render/RenderHost.h"
#include "src/render/ThreadOpenGLRender.h"
#include "src/render/Video.h"
#include "src/render/VideoPassRules.h"

namespace
{

using frmmain::GpuFilterWanted;

} // namespace

bool TExportJob::PrepareClipTask(int32_t Index, int64_t &RunningTime)
{
    TVideo &video = *VideoList[size_t(Index)];
    const int32_t fw = FFrameWidth, fh = FFrameHeight;
    const bool even = Index % 2 == 0;

    // Workers the clip needs; where the filters run on the processor they need none.
    if (GpuFilterWanted(video.UpdateVideo))
        RGBFilterThread(FThreadRGBFilters);
    // A software OpenGL draws on the processor as DrawPanZoomFrame does, but holds a shader
    // compiler, a mipmapped texture and surfaces besides: that memory is the encoder's then.
    if (video.PanZoomInfo.Apply && !GLSoftware()) {
        std::unique_ptr<TThreadOpenGLRender> &render = even ? FThreadOpenGLRender1 : FThreadOpenGLRender2;
        if (!render) {
            render = std::make_unique<TThreadOpenGLRender>(TThreadOpenGLRender::Offscreen);
            render->Start();
        }
    }

    if (video.isDVD)
        return PrepareDiscClipTask(Index, RunningTime);

    // Input: the file itself, or a frame input that draws the still at the output size.
    const bool fileInput = video.TypeItem == 1 || video.TypeItem == 3;
    const render::TFrameRate rate = Input.Rate;
    TInputOptions input;
    QString inputName;
    if (fileInput) {
        if (video.OrigTimeStart > 0)
            input.Options = (QStringLiteral(" -ss ") + MicrosecondsToFFmpegTime(video.OrigTimeStart) +
                             QStringLiteral(" -accurate_seek"))
                                .toLocal8Bit();
        inputName = video.FileName;
    } else {
        auto adapter = std::make_unique<TFrameInputAdapter>();
        adapter->Tag = Index;
        if (even)
            adapter->OnReadFrameCanvas = [this](TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                                const TInputFrameInfo &Info) {
                return FIAReadFramePhotoCanvas1(Sender, Canvas, Info);
            };
        else
            adapter->OnReadFrameCanvas = [this](TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                                const TInputFrameInfo &Info) {
                return FIAReadFramePhotoCanvas2(Sender, Canvas, Info);
            };
        adapter->DisableFPUExceptions();
        input.Options = (QStringLiteral("-f frameinput -input_type canvas -pix_fmt bgr24 -r ") +
                         render::FrameRateOption(rate) + QStringLiteral(" -s %1x%2").arg(fw).arg(fh))
                            .toLocal8Bit();
        inputName = adapter->Name();
        FIAs.push_back(std::move(adapter));
    }

    // A restarted job: the clip's decoder is stopped and emptied, its events kept.
    if (video.EncoderNew->TasksCount() > 0) {
        WithEncoderEventsHeld(*video.EncoderNew, [&] {
            video.EncoderNew->Stop(true);
            video.EncoderNew->ClearTasks();
        });
    }
    // A file's decoded pictures reach the hook before their conversion: a plain one needs none.
    video.EncoderNew->HookPicture = fileInput;
    if (video.Tag() < 0)
        video.SetTag(Index);
    else
        video.EncoderNew->Tag = video.Tag();
    const int32_t task = video.EncoderNew->AddTask(inputName, input);
    if (task < 0)
        LogMemo(QStringLiteral("Last error add task: ") + video.EncoderNew->LastErrMsg());

    // The source as shown, measured from the file.
    TPoint shown{-1, -1};
    if (fileInput) {
        const TClipFileFacts &file = ClipFiles->Find(video.FileName);
        const TVideoStreamInfo &info = file.Video;
        const bool readable =
            file.Opened && file.VideoStreams > 0 && file.VideoRead && info.Width > 0 && info.Height > 0;
        if (!readable) {
            VideoSetupFailed(QStringLiteral("The clip has no picture that can be read: ") + video.FileName);
            return false;
        }
        shown = render::ClipShownSize(info.Width, info.Height, video.AngleRotate, video.DARInfo);
    }

    TProjectVideoEditor *editor = FExportSource.Editor();
    const TPoint ratio = editor != nullptr ? editor->Ratio() : TPoint{0, 0};
    TPoint canvas = FVYQSize[size_t(Index)];
    const TPoint size = render::ClipDecodeSize(video, shown, fw, fh, ratio, canvas);
    FVYQSize[size_t(Index)] = canvas;
    if (size.X <= 0 || size.Y <= 0 || size.X > 4 * 8192 || size.Y > 4 * 8192) {
        VideoSetupFailed(QStringLiteral("The clip cannot be sized for the output: ") + video.FileName);
        return false;
    }

    TOldOutputOptions options;
    InitOldOutputOptions(options);
    options.VideoOutputHook = true;
    options.FrameSize = QStringLiteral("%1x%2").arg(size.X).arg(size.Y);
    options.FrameRate = render::FrameRateOption(rate);
    options.TimeLength = video.TimeLength;
    options.VideoFilters = render::ClipFilterText(video, Input.Deinterlace);
    options.VideoCodec = QStringLiteral("rawvideo");
    options.VideoInputHook =
        (video.FCensors != nullptr && video.FCensors->Active()) || GpuFilterWanted(video.UpdateVideo);
    options.DisableAudio = true;

    AddFadeWindow(Index, video, RunningTime);

    TOutputOptions output;
    OldOutputOptionsToParams(options, output, 1.0);
    output.Options += " -f rawrgb -pix_fmt bgr32  -async 1 -vsync 1";
    output.VideoOutputHook = true;
    output.VideoInputHook = options.VideoInputHook;
    if (AppLog != nullptr) {
        AppLog->LogI(QStringLiteral("_______________________________"));
        AppLog->LogI(QStringLiteral("VideoList[%1].EncoderNew").arg(Index));
        AppLog->LogI(QStringLiteral("FileName = ") + video.FileName);
        AppLog->LogI(QString::fromLocal8Bit(output.Options));
        AppLog->LogI(QStringLiteral("_______________________________"));
    }
    if (task < 0 || video.EncoderNew->SetOutput(task, video.FOA->Name(), output) < 0) {
        const QString error = video.EncoderNew->LastErrMsg();
        if (task >= 0)
            video.EncoderNew->RemoveTask(task);
        LogMemo(QStringLiteral("Не удалось добавить задачу #%1").arg(Index));
        LogMemo(QStringLiteral("Last error: ") + error);
        VideoSetupFailed(QStringLiteral("The clip cannot be decoded: %1 (%2)").arg(video.FileName, error));
        return false;
    }
    return true;
}

void TExportJob::AddFadeWindow(int32_t Index, const TVideo &video, int64_t &RunningTime)
{
    // The crossfade window into the next clip; a run again keeps the windows of the first.
    RunningTime += video.TimeLength;
    if (FFadePositions.size() <= size_t(Index) && Index != int32_t(VideoList.size()) - 1) {
        FFadePositions.resize(size_t(Index) + 1);
        const int64_t transition = std::max<int64_t>(video.Transition.Duration, 0);
        FFadePositions[size_t(Index)] = render::TFade{RunningTime - transition, RunningTime};
        RunningTime -= transition;
    }
}
