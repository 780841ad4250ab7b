// The exports of the video cutting tool and the remove-pauses tool: one encode task per fragment or
// kept stretch of the source, their progress, previews and ends, and the join of the remove-pauses
// parts into the output file.
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/SystemRoutines.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"
#include "src/render/FrmMainShared.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>

namespace
{

const QString CrLf = QStringLiteral("\r\n");
// The terminate handlers compare encoder error texts with this one. In a coded cut, in removing
// pauses and in the join, a failure whose message contains it is dropped: nothing is recorded and
// the job goes on.
const QString InvalidFloat = QStringLiteral("Invalid floating point operation");

using frmmain::RoundPixel;

// The key is read as Latin-1 but the default as UTF-8, because the defaults passed in from this
// source are Cyrillic literals; reading them as Latin-1 would garble the text shown when the
// language file has no entry.
QString ToolsLang(const char *Key, const char *Default)
{
    return ReadLangString(QStringLiteral("VERSION935"), QLatin1String(Key), QString::fromUtf8(Default));
}

// This tells that a switch is on, not that a task is coded by hardware: a job in mpeg4 with the
// NVIDIA switch on still gives true. The thread option and the choice of error text both depend on
// it.
bool AnyHardwareSwitch()
{
    return ProgramOptions.GPU_Nvidia || ProgramOptions.GPU_Amd || ProgramOptions.GPU_Intel;
}

// The hardware encoder that takes the place of Codec, by the first switch that is on.
QString HardwareCodec(const QString &Codec)
{
    struct TRow {
        const char *From, *To;
    };
    static const TRow Nvidia[] = {{"libx264", "h264_nvenc"}, {"libx265", "hevc_nvenc"}};
    static const TRow Amd[] = {{"libx264", "h264_amf"}, {"libx265", "hevc_amf"}};
    static const TRow Intel[] = {{"libx264", "h264_qsv"},
                                 {"libx265", "hevc_qsv"},
                                 {"mjpeg", "mjpeg_qsv"},
                                 {"mpeg2video", "mpeg2_qsv"}};
    // A codec without a row comes back unchanged. The match is exact and sees one table: with the
    // NVIDIA switch on, libx265 becomes hevc_nvenc, while mjpeg stays mjpeg even if the Intel
    // switch is on too, because the Intel table is then not reached.
    auto map = [&Codec](const auto &Rows) {
        for (const TRow &row : Rows)
            if (Codec == QLatin1String(row.From))
                return QString::fromLatin1(row.To);
        return Codec;
    };
    if (ProgramOptions.GPU_Nvidia)
        return map(Nvidia);
    if (ProgramOptions.GPU_Amd)
        return map(Amd);
    if (ProgramOptions.GPU_Intel)
        return map(Intel);
    return Codec;
}

using frmmain::IsHardwareCodec;

// The hardware encoders take no mobile preset: the default one, when it is there.
void HardwarePreset(TOldOutputOptions &Options)
{
    // The test looks at the codec name already in the options, so HardwareCodec must have been
    // applied to them first. TaskOutputOptions keeps that order; called the other way round, the
    // mobile preset would stay.
    if (!IsHardwareCodec(Options.VideoCodec) ||
        !Options.VideoPreset.contains(QLatin1String("mobile.ffpreset")))
        return;
    // The name is replaced inside the path, so the folder stays and the default preset is looked
    // for beside the mobile one. If it is not there, the preset is cleared rather than left
    // pointing to a missing file.
    Options.VideoPreset.replace(QStringLiteral("mobile.ffpreset"),
                                QStringLiteral("libx264-default.ffpreset"));
    if (!QFileInfo(Options.VideoPreset).isFile())
        Options.VideoPreset.clear();
}

// The tools' own codec names, and the preset file found in the libraries' folder.
void ToolCodecNames(TOldOutputOptions &Options)
{
    if (Options.VideoCodec == QLatin1String("divx")) {
        Options.VideoCodec = QStringLiteral("mpeg4");
        Options.VideoTag = QStringLiteral("DIVX");
        // The extra options are lines parted by CrLf. The new one goes in front, and whatever the
        // job already had follows it.
        Options.ExtOptions = QStringLiteral("vstrict=unofficial") + CrLf + Options.ExtOptions;
    } else if (Options.VideoCodec == QLatin1String("xvid")) {
        Options.VideoCodec = QStringLiteral("libxvid");
    } else if (Options.VideoCodec == QLatin1String("x264")) {
        Options.VideoCodec = QStringLiteral("h264");
        Options.VideoPreset = QStringLiteral("libx264-default");
    }
    if (Options.VideoPreset.isEmpty())
        return;
    // Of the given preset path only the file name counts here. A file of that name in LibAV2 wins
    // over the path itself, the path is kept if it exists, and otherwise the preset is emptied so
    // that no missing file is passed on.
    const QString inLibs =
        ProgramFolder + QStringLiteral("LibAV2/") + QFileInfo(Options.VideoPreset).fileName();
    if (QFileInfo(inLibs).isFile())
        Options.VideoPreset = inLibs;
    else if (!QFileInfo(Options.VideoPreset).isFile())
        Options.VideoPreset.clear();
}

// The display aspect of the source as "X:Y": the user's choice, the file's, or the picture size
// reduced; the parts exchanged for a source turned by a quarter.
QString SourceAspectText(const TVideoItemFile &Source)
{
    // The user's turn and the turn stored in the file add up, and their sum decides whether the
    // two sides are exchanged. The same sum is used in ShowToolPreview, so a change here belongs
    // there as well.
    const int32_t angle = Source.GetAngleRotate() + Source.MetaInfo.AngleRotate;
    const bool upright = angle == 0 || angle == 180;
    auto text = [upright](int32_t X, int32_t Y) {
        return upright ? QStringLiteral("%1:%2").arg(X).arg(Y) : QStringLiteral("%1:%2").arg(Y).arg(X);
    };
    if (Source.DARUserInfo.X > 0 && Source.DARUserInfo.Y > 0)
        return text(Source.DARUserInfo.X, Source.DARUserInfo.Y);
    if (Source.DARInfo.X > 0 && Source.DARInfo.Y > 0)
        return text(Source.DARInfo.X, Source.DARInfo.Y);
    // For 1920x1080 the divisor is 120 and the text is "16:9", or "9:16" when the sum of the turns
    // is 90. The test for a positive divisor keeps the division from zero; the empty text then
    // means that no aspect is known.
    const int32_t g = GreatestCommonDivisor(Source.VideoSize.X, Source.VideoSize.Y);
    if (g > 0)
        return text(Source.VideoSize.X / g, Source.VideoSize.Y / g);
    return QString();
}

// Exact: to the microsecond, as a fragment's first picture lies, else to the millisecond.
TInputOptions SeekInputOptions(int64_t TimeStart, bool Exact = false)
{
    // These are input options, so FFmpeg seeks before it reads and the output's times, and with
    // them its -t length, count from the seek point. A negative start adds no seek at all, while a
    // start of 0 still writes one.
    TInputOptions options;
    if (TimeStart >= 0)
        options.Options = QByteArray(" -ss ") + (Exact ? MicrosecondsToFFmpegTimeExact(TimeStart)
                                                       : MicrosecondsToFFmpegTime(TimeStart))
                                                    .toLatin1();
    return options;
}

// The encoder options of one task from a work copy of the job's options.
TOutputOptions TaskOutputOptions(TOldOutputOptions Work, bool Deinterlace, const QString &JobCodec)
{
    // Work is a copy, so the changes here do not reach the caller's options and cannot pile up
    // from task to task. The deinterlacer goes in front of the filters already there, so they
    // receive whole pictures and not two mixed fields: "hflip" becomes " yadif, hflip".
    if (Deinterlace)
        Work.VideoFilters = Work.VideoFilters.isEmpty() ? QStringLiteral(" yadif")
                                                        : QStringLiteral(" yadif, ") + Work.VideoFilters;
    Work.VideoCodec = HardwareCodec(Work.VideoCodec);
    HardwarePreset(Work);
    TOutputOptions options;
    OldOutputOptionsToParams(Work, options, 1.0);
    // The pixel format follows the codec the job asked for, not the one put in its place: a
    // libx264 job that runs on h264_nvenc still gets yuv420p, and a libx265 job gets no such
    // option.
    if (JobCodec == QLatin1String("libx264") || JobCodec == QLatin1String("h264") ||
        JobCodec == QLatin1String("h263"))
        AppendOutputOption(QStringLiteral("-pix_fmt yuv420p"), options);
    const QString lower = JobCodec.toLower();
    // A switched-on hardware encoder leaves the thread count out, even when the codec had no row
    // in its table. Without a switch, the two software encoders are given the number of
    // processors.
    if (!AnyHardwareSwitch() && (lower == QLatin1String("libx264") || lower == QLatin1String("libx265")))
        AppendOutputOption(QStringLiteral("-threads %1").arg(GetProcessorCount()), options);
    return options;
}

void LogTaskOptions(const TOutputOptions &Options)
{
    if (AppLog == nullptr)
        return;
    AppLog->LogI(QStringLiteral("___EncoderCutting______________"));
    AppLog->LogI(QString::fromLatin1(Options.Options));
    AppLog->LogI(QStringLiteral("_______________________________"));
}

// A free part name in Folder for the extension: a new GUID, with " n" added while that is taken.
QString MakePartFileName(const QString &Folder, const QString &Ext)
{
    // Folder must end in its separator, since the parts are simply put together. The name is
    // checked against the disk but no file is created, so it is not reserved until the encoder
    // opens it.
    const QString guid = NewGuidString();
    QString name = Folder + guid + Ext;
    for (int32_t n = 1; QFileInfo::exists(name); ++n)
        name = Folder + guid + QStringLiteral(" %1").arg(n) + Ext;
    return name;
}

// The file name with its last extension replaced.
QString WithSuffix(const QString &FileName, const QString &Ext)
{
    // The dot is looked for in the file name alone, so a dot in a folder's name is left in peace:
    // "D:/a.b/clip" with ".mkv" gives "D:/a.b/clip.mkv". Just the last extension goes:
    // "clip.old.avi" becomes "clip.old.mkv". Ext brings its own dot.
    const QFileInfo info(FileName);
    const QString name = info.fileName();
    const int32_t dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return FileName.left(FileName.size() - name.size()) + base + Ext;
}

// Qt's canonical path resolves links and relative parts but is empty for a file that does not
// exist. An output usually does not exist yet, so the cleaned absolute path stands in for it and
// the comparison with the source still works.
QString CanonicalPath(const QString &Path)
{
    const QFileInfo info(Path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// Adds one encoder task per entry of VideoList, in list order, and starts them together at the
// end. With CuttingInSourceFormat the streams are copied, otherwise they are coded with ConvertOO.
// If any task cannot be set up, the job fails before the encoder has started. Afterwards the work
// goes on in the progress, preview and terminate handlers, and the last of these posts the Finish
// step.
void TExportJob::StartCuttingVideo()
{
    EnterStage(TExportStage::Video);
    try {
        fCuttingOldFrameNumber.assign(VideoList.size(), -1);
        // The dialog's gauges run to 100 and the wizard's to 1000. These exports have no separate
        // preparing or sound stage, so those gauges are shown full from the start.
        FExportSink.SetGauge(egDialogPrepare, 100);
        FExportSink.SetGauge(egDialogAudio, 100);
        FExportSink.SetGauge(egWizardPrepare, 1000);
        FExportSink.SetGauge(egWizardAudio, 1000);
        LogMemo(QStringLiteral("Нарезка видео."));
        ConvertDurration = 0;
        // The terminate handlers take a text in here as a failure already reported. One left over
        // from an earlier run would make them swallow the first failure of this run.
        MSG_Convert_Exception.clear();
        if (StopConvert)
            return;
        // The encoder's task numbers are used as indexes into VideoList by the progress and
        // terminate handlers. The list therefore has to be empty here, and the loop below must add
        // exactly one task per fragment, in the same order.
        FFEncoderCutting->ClearTasks();
        ConvertOO.TargetType = ttIgnore;
        ToolCodecNames(ConvertOO);
        ConvertOO.FrameAspectRatio = ToolSource != nullptr ? SourceAspectText(*ToolSource) : QString();
        ConvertOO.VideoInputHook = true;
        ConvertOO.VideoOutputHook = false;
        ConvertOO.FrameRate = Input.Rate.Valid ? render::FrameRateOption(Input.Rate) : QString();

        const QString sourceFile = ToolSource != nullptr ? ToolSource->VideoFile : QString();
        QString copyOptions;
        if (CuttingInSourceFormat) {
            // The fields that a copy depends on are set after this call, so neither the codec
            // names nor the hooks chosen above can reach it.
            InitOldOutputOptions(ConvertOO);
            const QString ext = QStringLiteral(".") + QFileInfo(sourceFile).suffix();
            ConvertOO.FileExt = ext;
            ConvertOO.VideoCodec = QStringLiteral("copy");
            ConvertOO.AudioCodec = QStringLiteral("copy");
            ConvertOO.SubtitleCodec = QStringLiteral("copy");
            ConvertOO.VideoInputHook = false;
            ConvertOO.VideoOutputHook = false;
            // The fragment keeps its name and takes the source's extension; a name that now is
            // the source itself is refused like any output that is an input.
            const QString source = CanonicalPath(sourceFile);
            for (const auto &video : VideoList) {
                video->CutFileName = WithSuffix(video->CutFileName, ext);
                // Canonical paths are compared, so the source is recognised when it is written
                // through a link or a relative path as well. The loop runs before any task is
                // added, so a refusal leaves nothing half set up.
                if (CanonicalPath(video->CutFileName) == source) {
                    FailJob(QStringLiteral("TfrmMain.StartCuttingVideo"),
                            ReadLangString(QStringLiteral("VERSION260"),
                                           QStringLiteral("MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE"),
                                           QStringLiteral("Нельзя перезаписать указанный файл.\r\nЗадайте "
                                                          "другое имя файла.")));
                    return;
                }
            }
            // Every stream of the source is copied: the picture and each sound.
            TFFDecoder &probe = FFEncoderCutting->Decoder();
            // The encoder's own decoder serves as the probe and is closed again before any task is
            // added. If the source cannot be loaded, no -map is written and FFmpeg chooses the
            // streams by its own defaults. A source with a picture and two sounds gives " -map
            // 0:v:0 -map 0:a:0 -map 0:a:1 -c:a copy".
            if (probe.LoadFile(sourceFile)) {
                if (probe.FirstVideoStreamIndex() >= 0)
                    copyOptions += QStringLiteral(" -map 0:v:0");
                const int32_t audioCount = probe.AudioStreamCount();
                for (int32_t k = 0; k < audioCount; ++k)
                    copyOptions += QStringLiteral(" -map 0:a:%1").arg(k);
                TAudioStreamInfo audio;
                // The first sound decides for all of them, because -c:a applies to every mapped
                // sound. IMA ADPCM is the one codec not copied: in an mp4 it becomes AAC with the
                // same channels, sample rate and bit rate, in any other file MP3 with the same
                // channels and sample rate.
                if (audioCount > 0 && probe.GetFirstAudioStreamInfo(audio)) {
                    if (!audio.CodecName.toLower().contains(QLatin1String("adpcm_ima_wav")))
                        copyOptions += QStringLiteral(" -c:a copy");
                    else if (QFileInfo(sourceFile).suffix().toLower() == QLatin1String("mp4"))
                        copyOptions += QStringLiteral(" -ac %1 -ar %2 -c:a aac -b:a %3")
                                           .arg(audio.Channels)
                                           .arg(audio.SampleRate)
                                           .arg(audio.BitRate);
                    else
                        copyOptions += QStringLiteral(" -ac %1 -ar %2 -c:a libmp3lame")
                                           .arg(audio.Channels)
                                           .arg(audio.SampleRate);
                }
                probe.CloseFile();
            }
        }

        // Where the container cannot hide a copy's lead-in, the picture is coded again from the cut.
        bool pictureCoded = false;
        // The first fragment stands for all: the loop above has given every name the source's
        // extension, so they share a container. The test for an empty list guards the call of
        // front().
        const QString pictureOptions =
            CuttingInSourceFormat && !VideoList.empty()
                ? CutPictureOptions(sourceFile, VideoList.front()->CutFileName, &pictureCoded)
                : QString();
        if (pictureCoded)
            LogMemo(QStringLiteral("Picture coded again:") + pictureOptions);
        int64_t longest = 0;
        TskIdx = 0;
        QString lastCodec;
        for (size_t i = 0; i < VideoList.size(); ++i) {
            TVideo &video = *VideoList[i];
            // An encoding's frames count from its start: it starts at the fragment's first picture
            // and lasts as long as its pictures, to the microsecond.
            const int32_t task = FFEncoderCutting->AddTask(
                video.FileName, SeekInputOptions(video.TimeStart, !CuttingInSourceFormat));
            // The size is text such as "1280x720", which gives 1280 and 720. Each side has its own
            // fallback: "1280x" gives 1280x480, and a text without an x gives 640x480, because
            // left(-1) returns the whole text and the test on x then rejects it as a width.
            const int32_t x = ConvertOO.FrameSize.indexOf(QLatin1Char('x'));
            bool okW = false, okH = false;
            const int32_t w = ConvertOO.FrameSize.left(x).toInt(&okW);
            const int32_t h = x < 0 ? 0 : ConvertOO.FrameSize.mid(x + 1).toInt(&okH);
            FFrameWidth = okW && x >= 0 ? w : 640;
            FFrameHeight = okH ? h : 480;
            ConvertOO.TimeLength = video.TimeLength;
            ConvertDurration += video.TimeLength;
            // TskIdx is taken from the longest fragment, as the remainder of its index by two: for
            // lengths of 5, 9 and 7 seconds it is 1, for 5, 7 and 9 it is 0. Of equally long
            // fragments the first one counts.
            if (video.TimeLength > longest && video.TimeLength > 0) {
                longest = video.TimeLength;
                TskIdx = int32_t(i % 2);
            }
            TOutputOptions options;
            if (CuttingInSourceFormat) {
                options.Options = (QStringLiteral("-t ") + MicrosecondsToFFmpegTime(video.TimeLength) +
                                   pictureOptions + copyOptions)
                                      .toLatin1();
                lastCodec = pictureCoded ? QString() : QStringLiteral("copy");
            } else {
                // The length is zeroed in the work copy and added below as an exact -t, so it is
                // not given through the converted options. A fragment whose length is 0 or less
                // gets no -t and runs to the end of the source.
                TOldOutputOptions work = ConvertOO;
                work.TimeLength = 0;
                options = TaskOutputOptions(work, Input.Deinterlace, ConvertOO.VideoCodec);
                if (video.TimeLength > 0)
                    AppendOutputOption(
                        QStringLiteral("-t ") + MicrosecondsToFFmpegTimeExact(video.TimeLength), options);
                // ConvertOO keeps the software name, since TaskOutputOptions changes just its own
                // copy. The mapping is repeated here because the number of parallel tasks below
                // depends on the encoder really used.
                lastCodec = HardwareCodec(ConvertOO.VideoCodec);
            }
            FFEncoderCutting->SetPreviewBitmap(ConvertOO.VideoCodec != QLatin1String("copy"));
            // Each fragment takes its name at the job's successful end; a stopped job leaves none,
            // and a file of that name stays as it was.
            options.FileName = StagedOutput(video.CutFileName);
            LogTaskOptions(options);
            // A negative task number skips SetOutput, and a task that could not get its output is
            // taken out again. Leaving the method here also leaves the tasks added earlier
            // unstarted.
            if (task < 0 || FFEncoderCutting->SetOutput(task, options.FileName, options) < 0) {
                if (task >= 0)
                    FFEncoderCutting->RemoveTask(task);
                const QString error = OutputNames(FFEncoderCutting->LastErrMsg());
                LogMemo(QString());
                LogMemo(QStringLiteral("***Cannot do convert, error: ") + error);
                LogMemo(QString());
                if (CuttingInSourceFormat) {
                    // Set before the job is failed, so that the flag already tells the end of the
                    // job that it was the source format that could not be kept.
                    CutSourceFormatFailed = true;
                    FailJob(
                        QStringLiteral("TfrmMain.StartCuttingVideo"),
                        ToolsLang("MSG_ERR_CUT_SOURCEFORMAT1",
                                  "Сохранение видео в исходном формате не возможно.") +
                            CrLf +
                            ToolsLang("MSG_ERR_CUT_SOURCEFORMAT2", "Процесс конвертации будет остановлен."));
                } else {
                    FailJob(QStringLiteral("TfrmMain.StartCuttingVideo"), error);
                }
                return;
            }
        }
        // Lengths are in microseconds and the gauge counts hundredths of a second, the unit
        // ToolProgress returns: 90 seconds are 90000000 and give a maximum of 9000. The two must
        // be changed together, or the gauge would end early or late.
        VideoGauge.SetMax(RoundPixel(double(ConvertDurration) / 10000.0));
        FExportSink.SetGauge(egDialogVideo, 1);
        FExportSink.SetGauge(egWizardVideo, 10);

        // The events are connected before Start, because a short task may report or end as soon as
        // the encoder runs.
        FFEncoderCutting->OnProgress = [this](TFFEncoder *S, const TProgressInfo &I) {
            FFEncoderCuttingProgress(S, I);
        };
        FFEncoderCutting->OnTerminate = [this](TFFEncoder *S, const TTerminateInfo &I) {
            FFEncoderCuttingTerminate(S, I);
        };
        FFEncoderCutting->OnPreviewBitmap = [this](TFFEncoder *S, const TPreviewInfo &I) {
            FFEncoderCuttingPreviewBitmap(S, I);
        };
        // A hardware encoder gets one task at a time. Otherwise two run side by side, or one on a
        // machine with a single processor; the outer max keeps the number at 1 if the processor
        // count comes back as 0.
        FFEncoderCutting->Start(IsHardwareCodec(lastCodec) ? 1
                                                           : std::max(1, std::min(GetProcessorCount(), 2)));
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.StartCuttingVideo"));
    }
}

// Codes the kept stretches of VideoList, one task each. A single stretch is written straight to
// the staged output and the job can finish after it. Several go into Matroska parts in the
// temporary folder, and FFEncoderRemovePausesTerminate then posts the step that joins them.
// ConvertOO is completed here and must stay as it is until then, since the join codes the final
// file with it.
void TExportJob::StartRemovePauses()
{
    EnterStage(TExportStage::Video);
    try {
        MSG_Convert_Exception.clear();
        const QString folder = GetTempPath();
        const QString ext = QStringLiteral(".") + QFileInfo(EndFileName).suffix();
        ProgressVideo = 0;
        FExportSink.SetGauge(egDialogPrepare, 100);
        FExportSink.SetGauge(egDialogAudio, 100);
        FExportSink.SetGauge(egWizardPrepare, 1000);
        FExportSink.SetGauge(egWizardAudio, 1000);
        LogMemo(QStringLiteral("Удаление пауз."));
        ConvertDurration = 0;
        if (StopConvert)
            return;
        if (VideoList.empty()) {
            FailJob(QStringLiteral("TfrmMain.StartRemovePauses"),
                    QStringLiteral("Nothing of the video is kept."));
            return;
        }
        FFEncoderRemovePauses->ClearTasks();
        // A disc takes only its own frame; any other output is the source's picture.
        const bool discFrame = ConvertOO.TargetType != ttIgnore;
        // Whether the target is a disc has to be read before this line, as the type is overwritten
        // here and the frame size below depends on the answer.
        ConvertOO.TargetType = ttIgnore;
        ToolCodecNames(ConvertOO);
        ConvertOO.FrameAspectRatio = ToolSource != nullptr ? SourceAspectText(*ToolSource) : QString();
        ConvertOO.VideoInputHook = true;
        ConvertOO.VideoOutputHook = false;
        ConvertOO.FrameRate = Input.Rate.Valid ? render::FrameRateOption(Input.Rate) : QString();
        TskIdx = 0;
        // The video without its pauses is the same picture: the source's size, not the format's.
        if (ToolSource != nullptr && !discFrame) {
            // If the source's size cannot be found, the size of the chosen format stays.
            const TPoint size = ToolSourceFrameSize(FFEncoderRemovePauses->Decoder(), *ToolSource);
            if (size.X > 0 && size.Y > 0)
                ConvertOO.FrameSize = QStringLiteral("%1x%2").arg(size.X).arg(size.Y);
        }
        const int32_t x = ConvertOO.FrameSize.indexOf(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int32_t w = ConvertOO.FrameSize.left(x).toInt(&okW);
        const int32_t h = x < 0 ? 0 : ConvertOO.FrameSize.mid(x + 1).toInt(&okH);
        FFrameWidth = okW && x >= 0 ? w : 640;
        FFrameHeight = okH ? h : 480;

        // A source without sound gives a video without sound: the join would find no sound in the
        // parts to put together.
        if (ToolSource != nullptr) {
            TFFDecoder &probe = FFEncoderRemovePauses->Decoder();
            // Sound is switched off in ConvertOO itself, so it holds for the parts and for the
            // join alike. A source that cannot be loaded here leaves the sound as chosen.
            if (probe.LoadFile(ToolSource->VideoFile)) {
                if (probe.AudioStreamCount() == 0)
                    ConvertOO.DisableAudio = true;
                probe.CloseFile();
            }
        }
        const bool several = VideoList.size() > 1;
        // Parts that are joined later keep their sound as plain samples: a coded sound starts and
        // ends on whole blocks with padding, which the join would hear as a gap at every seam and
        // which would put the sound behind the picture. The join codes it once, as chosen.
        TOldOutputOptions partOptions = ConvertOO;
        // Just the copy for the parts is changed. ConvertOO keeps the chosen sound codec, preset,
        // bit rate, tags and container for the join. The preset and the tags go because they
        // belong to codecs and a container that the parts do not use.
        if (several) {
            partOptions.AudioCodec = QStringLiteral("pcm_s16le");
            partOptions.AudioPreset.clear();
            partOptions.AudioTag.clear();
            partOptions.AudioBitrate = -1;
            partOptions.VideoTag.clear();
            partOptions.ForceFormat = QStringLiteral("matroska");
            partOptions.FileExt = QStringLiteral(".mkv");
        }
        const QString partExt = several ? QStringLiteral(".mkv") : ext;
        // Joined parts begin on a frame and last whole frames: a part that begins or ends inside a
        // frame leaves the join a gap in one stream, heard as silence or seen as a repeated picture.
        // A part so takes in at most a frame of the pause before it and after it.
        const double frameUs =
            1000.0 * (Input.Rate.Valid && Input.Rate.FrameDuration > 0 ? Input.Rate.FrameDuration
                      : ToolSource != nullptr                          ? ToolSource->FrameDuration()
                                                                       : 0.0);
        QString lastCodec;
        for (size_t i = 0; i < VideoList.size(); ++i) {
            TVideo &video = *VideoList[i];
            int64_t start = video.TimeStart;
            int64_t length = video.TimeLength;
            if (several && frameUs > 0 && length > 0) {
                // The end is fixed before the start moves, so widening the front does not shift
                // the back. With a frame of 40000, a start of 1010000 and a length of 500000, the
                // end is 1510000, the start drops to frame 25 at 1000000, and the remaining 12.75
                // frames become 13, a length of 520000.
                const int64_t end = start + length;
                start =
                    std::max<int64_t>(std::llround(std::floor(double(start) / frameUs + 1e-6) * frameUs), 0);
                // The 1e-6 of a frame, here and in the start, absorbs floating point error: a
                // quotient of 24.9999999 counts as frame 25 and one of 13.0000001 as 13 frames.
                // Without it a part already on its frames could grow by a whole frame.
                length = std::llround(std::ceil(double(end - start) / frameUs - 1e-6) * frameUs);
            }
            const int32_t task = FFEncoderRemovePauses->AddTask(video.FileName, SeekInputOptions(start));
            partOptions.TimeLength = length;
            // The aligned lengths are summed, not the ones in VideoList. The join later takes this
            // sum as the length of the output, so the frames gained by alignment are not cut off
            // at its end.
            ConvertDurration += length;
            TOutputOptions options = TaskOutputOptions(partOptions, Input.Deinterlace, ConvertOO.VideoCodec);
            lastCodec = HardwareCodec(ConvertOO.VideoCodec);
            FFEncoderRemovePauses->SetPreviewBitmap(ConvertOO.VideoCodec != QLatin1String("copy"));
            // The name is put on the delete list before anything is written, so a part left by a
            // stopped or failed job is already known there. A single stretch gets a name too, but
            // its task writes to the staged output instead.
            video.CutFileName = MakePartFileName(folder, partExt);
            AddFileToDelete(video.CutFileName);
            const QString output = several ? video.CutFileName : StagedOutput(EndFileName);
            LogTaskOptions(options);
            if (task < 0 || FFEncoderRemovePauses->SetOutput(task, output, options) < 0) {
                if (task >= 0)
                    FFEncoderRemovePauses->RemoveTask(task);
                const QString error = OutputNames(FFEncoderRemovePauses->LastErrMsg());
                LogMemo(QString());
                LogMemo(QStringLiteral("***Cannot do convert, error: ") + error);
                LogMemo(QString());
                FailJob(QStringLiteral("TfrmMain.StartRemovePauses"), error);
                return;
            }
        }
        VideoGauge.SetMax(RoundPixel(double(ConvertDurration) / 10000.0));
        FExportSink.SetGauge(egDialogVideo, 1);
        FExportSink.SetGauge(egWizardVideo, 10);
        FJoin = several;

        FFEncoderRemovePauses->OnProgress = [this](TFFEncoder *S, const TProgressInfo &I) {
            FFEncoderRemovePausesProgress(S, I);
        };
        FFEncoderRemovePauses->OnTerminate = [this](TFFEncoder *S, const TTerminateInfo &I) {
            FFEncoderRemovePausesTerminate(S, I);
        };
        FFEncoderRemovePauses->OnPreviewBitmap = [this](TFFEncoder *S, const TPreviewInfo &I) {
            FFEncoderRemovePausesPreviewBitmap(S, I);
        };
        FFEncoderRemovePauses->Start(
            IsHardwareCodec(lastCodec) ? 1 : std::max(1, std::min(GetProcessorCount(), 2)));
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.StartRemovePauses"));
    }
}

void TExportJob::ShowToolPreview(TBitmap32 *Picture)
{
    if (Picture == nullptr)
        return;
    const TVideoItemFile *item = ToolSource;
    // Without a display aspect, or with one of equal sides, the picture is shown as it came.
    if (item == nullptr || item->DARInfo.X <= 0 || item->DARInfo.Y <= 0 ||
        item->DARInfo.X == item->DARInfo.Y) {
        ShowExportPreview(Picture);
        return;
    }
    // The picture at the item's display aspect: the width kept, the height from the aspect.
    const int32_t angle = item->GetAngleRotate() + item->MetaInfo.AngleRotate;
    const double x = item->DARInfo.X, y = item->DARInfo.Y;
    const int32_t width = Picture->Width();
    // A 720x576 picture at 16:9 is shown as 720x405. For a source turned by a quarter the aspect
    // is exchanged: 576 wide gives 1024 high.
    const int32_t height = angle == 0 || angle == 180 ? RoundPixel(width / x * y) : RoundPixel(width / y * x);
    TBitmap32 copy;
    copy.SetResampler(std::make_unique<TLinearResampler>());
    copy.SetSize(width, height);
    copy.Draw(TRect{0, 0, width, height}, TRect{0, 0, Picture->Width(), Picture->Height()}, *Picture);
    // The scaled picture is a local object and is gone when this method returns, so
    // ShowExportPreview must not keep the pointer.
    ShowExportPreview(&copy);
}

void TExportJob::FFEncoderCuttingPreviewBitmap(TFFEncoder *, const TPreviewInfo &Info)
{
    ShowToolPreview(Info.Bitmap);
}

void TExportJob::FFEncoderRemovePausesPreviewBitmap(TFFEncoder *, const TPreviewInfo &Info)
{
    ShowToolPreview(Info.Bitmap);
}

void TExportJob::FFEncoderVideoJoinPreviewBitmap(TFFEncoder *, const TPreviewInfo &Info)
{
    ShowToolPreview(Info.Bitmap);
}

namespace
{

// The task's place and the sum of every task's place, in hundredths of a second.
int64_t ToolProgress(std::vector<std::unique_ptr<TVideo>> &VideoList, const TProgressInfo &Info)
{
    // Each video remembers the last place its task reported, so finished tasks go on counting and
    // the sum covers tasks running side by side: 3 seconds of one and 1.5 of another give 300 +
    // 150 = 450. An index outside the list changes nothing and still returns the sum.
    if (Info.TaskIndex >= 0 && size_t(Info.TaskIndex) < VideoList.size())
        VideoList[size_t(Info.TaskIndex)]->lcPTS = Info.CurrentDuration;
    int64_t sum = 0;
    for (const auto &video : VideoList)
        sum += video->lcPTS / 10000;
    return sum;
}

} // namespace

void TExportJob::FFEncoderCuttingProgress(TFFEncoder *, const TProgressInfo &Info)
{
    // The preview's frame is the source's: the fragment's start plus what the copy has written.
    const bool task = Info.TaskIndex >= 0 && size_t(Info.TaskIndex) < VideoList.size();
    PreviewPTS = (task ? VideoList[size_t(Info.TaskIndex)]->TimeStart : 0) + Info.CurrentDuration;
    ProgressVideo = ToolProgress(VideoList, Info);
    if (!Armed(TJobTimer::UpdateProgress))
        Arm(TJobTimer::UpdateProgress, true);
    // A copy delivers no preview bitmaps, since they were switched off when its task was set up.
    // The timer is armed instead, to show the source at PreviewPTS.
    if (CuttingInSourceFormat)
        Arm(TJobTimer::PreviewUpdate, true);
}

void TExportJob::FFEncoderRemovePausesProgress(TFFEncoder *, const TProgressInfo &Info)
{
    PreviewPTS = Info.CurrentDuration;
    ProgressVideo = ToolProgress(VideoList, Info);
    if (!Armed(TJobTimer::UpdateProgress))
        Arm(TJobTimer::UpdateProgress, true);
}

void TExportJob::FFEncoderVideoJoinProgress(TFFEncoder *, const TProgressInfo &Info)
{
    // Without a known total the fraction below would divide by zero, so such a report is passed
    // over.
    if (Info.TotalDuration <= 0)
        return;
    const double fraction = double(Info.CurrentDuration) / double(Info.TotalDuration);
    // The join fills the second half of the gauges: at 40 percent the dialog shows 70 and the
    // wizard 700. The gauges are moved upwards only, so a late or smaller report does not pull
    // them back.
    const int32_t dialog = 50 + RoundPixel(50 * fraction);
    const int32_t wizard = 500 + RoundPixel(500 * fraction);
    if (FExportSink.CreateVideoOpen() && dialog > FExportSink.Gauge(egDialogVideo))
        FExportSink.SetGauge(egDialogVideo, dialog);
    if (FExportSink.VideoWizardOpen() && wizard > FExportSink.Gauge(egWizardVideo))
        FExportSink.SetGauge(egWizardVideo, wizard);
}

namespace
{

QString ConvertErrorText(const QString &EndFileName, const QString &Error)
{
    // The placeholder is filled before the error is appended, so a "%S" inside the error text
    // itself stays as it is. The file is named without its folder.
    return ToolsLang("MSG_ERROR_CONVERT1", "Ошибка создания  %S.")
               .replace(QStringLiteral("%S"),
                        QStringLiteral("\"") + QFileInfo(EndFileName).fileName() + QStringLiteral("\"")) +
           CrLf + ToolsLang("MSG_ERROR_CONVERT3", "Описание ошибки:") + QStringLiteral(" \"") + Error +
           QStringLiteral("\"");
}

QString GpuOrConvertText(const QString &EndFileName, const QString &Error)
{
    // With a hardware switch on, the general message about the GPU replaces the encoder's own
    // error text, whichever codec failed. The real text is still kept in MSG_Convert_Exception by
    // the callers.
    if (AnyHardwareSwitch())
        return MSG_CONV_WAS_GPU_EXCEPTION;
    return ConvertErrorText(EndFileName, Error);
}

// An encoder's failure ends the job once: its event only records it, and the job is stopped and the
// error shown from this call, once the event has returned. A box shown inside the event would wait
// while the encoder's further events come in under it, each showing a box of its own.
void Later(QObject *Target, std::function<void()> Call)
{
    // The queued call runs from the event loop of Target's thread, and Qt drops it if Target is
    // destroyed first. The callers capture the job itself, so the target must not outlive the job.
    QMetaObject::invokeMethod(Target, std::move(Call), Qt::QueuedConnection);
}

} // namespace

void TExportJob::FFEncoderCuttingTerminate(TFFEncoder *, const TTerminateInfo &Info)
{
    if (Info.Exception) {
        // Only the first failure of the job is reported.
        if (!MSG_Convert_Exception.isEmpty() || FJobStopped)
            return;
        if (CuttingInSourceFormat) {
            // Only the first fragment decides whether the source format can be kept.
            if (Info.TaskIndex != 0)
                return;
            // The encoder is paused at once, because the stop comes only with the queued call and
            // the other fragments would be written on until then.
            FFEncoderCutting->Pause();
            CutSourceFormatFailed = true;
            MSG_Convert_Exception = Info.ExceptionMsg;
            Later(FPostTarget.get(), [this] {
                // Between the event and this call the job may have been stopped, for example by
                // the user; it must not be stopped and reported a second time.
                if (FJobStopped)
                    return;
                // The job is stopped before the box opens, so no encoder is at work while the box
                // waits for an answer.
                ButtonStopClick(nullptr);
                FExportSink.MessageBox(
                    ToolsLang("MSG_ERR_CUT_SOURCEFORMAT1",
                              "Сохранение видео в исходном формате не возможно.") +
                        CrLf +
                        ToolsLang("MSG_ERR_CUT_SOURCEFORMAT2", "Процесс конвертации будет остановлен."),
                    0x40, QString());
                if (FExportSink.VideoWizardOpen())
                    TellEnd(VideoList.empty() ? EndFileName : VideoList.front()->CutFileName, false, -1);
            });
            return;
        }
        if (Info.ExceptionMsg.contains(InvalidFloat))
            return;
        // The failure is recorded now, although the job ends later: failures that arrive before
        // the queued call runs find the text here and are passed over.
        MSG_Convert_Exception = OutputNames(Info.ExceptionMsg);
        Later(FPostTarget.get(), [this, text = GpuOrConvertText(EndFileName, MSG_Convert_Exception)] {
            if (!FJobStopped)
                FailJob(QStringLiteral("TfrmMain.FFEncoderCuttingTerminate"), text);
        });
        return;
    }
    // Index -1 marks the end of the whole run. The end of a single fragment carries that
    // fragment's index and needs no action here.
    if (Info.TaskIndex == -1 && Info.Finished) {
        Arm(TJobTimer::PreviewUpdate, false);
        FExportSink.SetGauge(egDialogVideo, 100);
        FExportSink.SetGauge(egWizardVideo, 1000);
        Post(TJobStep::Finish);
    }
}

void TExportJob::FFEncoderRemovePausesTerminate(TFFEncoder *, const TTerminateInfo &Info)
{
    if (Info.Exception) {
        // Only the first failure of the job is reported; it ends the job.
        if (!MSG_Convert_Exception.isEmpty() || FJobStopped || Info.ExceptionMsg.contains(InvalidFloat))
            return;
        MSG_Convert_Exception = OutputNames(Info.ExceptionMsg);
        Later(FPostTarget.get(), [this, text = GpuOrConvertText(EndFileName, MSG_Convert_Exception)] {
            if (!FJobStopped)
                FailJob(QStringLiteral("TfrmMain.FFEncoderRemovePausesTerminate"), text);
        });
        return;
    }
    // A run that ends after a recorded failure goes no further: the queued call ends the job, and
    // a join must not start from parts that may be incomplete.
    if (Info.TaskIndex != -1 || !Info.Finished || !MSG_Convert_Exception.isEmpty())
        return;
    Arm(TJobTimer::PreviewUpdate, false);
    // A single stretch is already in the staged output, so there is nothing to join. The test
    // matches the one by which StartRemovePauses chose where to write.
    if (VideoList.size() == 1) {
        FExportSink.SetGauge(egDialogVideo, 100);
        FExportSink.SetGauge(egWizardVideo, 1000);
        Post(TJobStep::Finish);
    } else {
        FExportSink.SetGauge(egDialogVideo, 90);
        FExportSink.SetGauge(egWizardVideo, 900);
        Post(TJobStep::StartJoin);
    }
}

void TExportJob::FFEncoderVideoJoinTerminate(TFFEncoder *, const TTerminateInfo &Info)
{
    if (Info.Exception) {
        // A failed task and the end of the run both tell of the failure: it is reported once.
        if (!MSG_Convert_Exception.isEmpty() || FJobStopped || Info.ExceptionMsg.contains(InvalidFloat))
            return;
        MSG_Convert_Exception = OutputNames(Info.ExceptionMsg);
        Later(FPostTarget.get(), [this, text = GpuOrConvertText(EndFileName, MSG_Convert_Exception)] {
            if (!FJobStopped)
                FailJob(QStringLiteral("TfrmMain.FFEncoderVideoJoinTerminate"), text);
        });
        return;
    }
    if (Info.TaskIndex == -1 && Info.Finished && MSG_Convert_Exception.isEmpty()) {
        Arm(TJobTimer::PreviewUpdate, false);
        FExportSink.SetGauge(egDialogVideo, 100);
        FExportSink.SetGauge(egWizardVideo, 1000);
        // The parts are in the output now.
        FFJoiner->Reset();
        for (const auto &video : VideoList)
            if (!video->CutFileName.isEmpty())
                QFile::remove(video->CutFileName);
        Post(TJobStep::Finish);
    }
}

// Runs as its own job step after the parts are coded. FFJoiner collects the parts and is then read
// by one encoder task as a single input, which is coded with the options of ConvertOO into the
// staged output. The parts are deleted once that run has ended without a failure.
void TExportJob::JoinPartsRemovePauses()
{
    try {
        if (!MSG_Convert_Exception.isEmpty())
            return;
        FExportSink.SetGauge(egDialogPrepare, 100);
        FExportSink.SetGauge(egDialogAudio, 100);
        // The part stage left these gauges at 90 and 900. They go back to the middle because
        // FFEncoderVideoJoinProgress raises them from there; left at 90, the dialog's gauge would
        // stand still until the join was past 80 percent.
        FExportSink.SetGauge(egDialogVideo, 50);
        FExportSink.SetGauge(egWizardPrepare, 1000);
        FExportSink.SetGauge(egWizardAudio, 1000);
        FExportSink.SetGauge(egWizardVideo, 500);
        LogMemo(QStringLiteral("Удаление пауз: соединение частей"));
        if (StopConvert)
            return;
        // The encoder of the parts is stopped before its files are opened for reading.
        FFEncoderRemovePauses->Stop(true);
        FFEncoderVideoJoin->ClearTasks();
        FFJoiner->Reset();
        const QString prefix = MSG_CONV_REMOVING_PAUSES_ERROR;
        // The job ends with the parts and the unfinished output gone, then the error is shown.
        auto fail = [this, &prefix](const QString &What, const QString &Error) {
            LogMemo(QString());
            LogMemo(What + Error);
            LogMemo(QString());
            // The error is recorded before the job is failed, so that an encoder event arriving
            // afterwards does not report a second one.
            MSG_Convert_Exception = Error;
            FailJob(QStringLiteral("TfrmMain.JoinPartsRemovePauses"), prefix + Error);
        };
        // The order in which the parts are added is their order in the output, so it has to follow
        // VideoList.
        for (const auto &video : VideoList) {
            if (!FFJoiner->Add(video->CutFileName)) {
                fail(QStringLiteral("FFJoiner.Add error: "), FFJoiner->LastErrMsg());
                return;
            }
            LogMemo(video->CutFileName);
        }
        TInputOptions input;
        // The input is the joiner's name, not a media file, so its format cannot be found by
        // probing and is named here.
        input.Options = QByteArray("-f ffjoin");
        const int32_t task = FFEncoderVideoJoin->AddTask(FFJoiner->Name(), input);
        if (task < 0) {
            fail(QStringLiteral("FFEncoderVideoJoin.AddTask: "), FFEncoderVideoJoin->LastErrMsg());
            return;
        }
        ConvertOO.TimeLength = ConvertDurration;
        // Deinterlacing is off because the parts were already deinterlaced when they were coded; a
        // second pass would only cost sharpness. The sound, plain samples until now, gets its
        // chosen codec here.
        TOutputOptions options = TaskOutputOptions(ConvertOO, false, ConvertOO.VideoCodec);
        FFEncoderVideoJoin->SetPreviewBitmap(ConvertOO.VideoCodec != QLatin1String("copy"));
        if (FFEncoderVideoJoin->SetOutput(task, StagedOutput(EndFileName), options) < 0) {
            fail(QStringLiteral("FFEncoderVideoJoin.SetOutput: "),
                 OutputNames(FFEncoderVideoJoin->LastErrMsg()));
            return;
        }
        FFEncoderVideoJoin->OnProgress = [this](TFFEncoder *S, const TProgressInfo &I) {
            FFEncoderVideoJoinProgress(S, I);
        };
        FFEncoderVideoJoin->OnTerminate = [this](TFFEncoder *S, const TTerminateInfo &I) {
            FFEncoderVideoJoinTerminate(S, I);
        };
        FFEncoderVideoJoin->OnPreviewBitmap = [this](TFFEncoder *S, const TPreviewInfo &I) {
            FFEncoderVideoJoinPreviewBitmap(S, I);
        };
        FFEncoderVideoJoin->Start(std::max(1, GetProcessorCount()));
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.JoinPartsRemovePauses"));
    }
}
