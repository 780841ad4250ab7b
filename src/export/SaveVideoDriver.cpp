/*
 * Takes an export from the chosen output name to a running job and down again. CanStartSaveVideo
 * stores the request in ParamConvert and checks it; StartSaveVideo then has RunSaveVideo build a
 * TExportJob from the stored values and starts it, so the check comes first. The open tool window
 * decides what is exported: the cutting tool's fragments, the stretches between pauses, or the
 * project's timeline. FinishSaveVideo reports and frees the job, while StopSaveVideo asks and then
 * stops and frees it through AbortSaveVideo. The free functions hold the rules for names, sizes,
 * stretches and files that must not be overwritten.
 */
#include "src/export/SaveVideoDriver.h"

#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/export/ItemLayerPictures.h"
#include "src/export/PresetOutputOptions.h"
#include "src/export/WizardFormatRules.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/EditorUtils.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"
#include "src/render/RenderClipList.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/tracking/TrackingAPI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace
{

// Blanks around the number are accepted; an empty text, letters or a value beyond 32 bits give
// Default.
int32_t IntOr(const QString &Text, int32_t Default)
{
    bool ok = false;
    const int32_t value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

// A path as the file system knows it, so that two spellings of one file compare equal.
QString CanonicalPath(const QString &Path)
{
    if (Path.isEmpty())
        return QString();
    const QFileInfo info(Path);
    // canonicalFilePath is empty for a file that does not exist, which is normal for an output not
    // yet written. Such a path is only made absolute and tidied, with its links left unresolved.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A tool clip of the source: the whole file read from TimeStart for TimeLength.
void FillToolClip(TExportJob &Job, TVideo &Video, const TVideoItemFile &Source, int64_t TimeStart,
                  int64_t TimeLength)
{
    // Tool clips follow one another without transition or effects, so both are cleared here.
    Video.Transition.Duration = 0;
    Video.Transition.Index = 0;
    Video.EffectsData.clear();
    Video.isVideo = true;
    Video.TypeItem = 1;
    // One entry is added per clip, so a source cut into three fragments is listed three times.
    Job.Input.ClipNames.append(Source.VideoFile);
    Video.FileName = Source.VideoFile;
    Video.TimeStart = TimeStart;
    Video.TimeLength = TimeLength;
    Video.PARInfo = Source.PARInfo;
    Video.DARInfo = TFloatPoint{float(Source.DARInfo.X), float(Source.DARInfo.Y)};
    Video.UpdateVideo = Source.UpdateVideo;
    Video.lcPTS = 0;
    // An item without an AudioList gets an empty EndFile.
    Video.Audio->EndFile = Source.AudioList ? Source.AudioList->EndFile : QString();
    Video.Audio->Mode = render::tmMixing;
}

} // namespace

// Gives the size the job renders at, from a text such as "1280x720". A part that is no number
// falls to 640 or 480, and without an "x" the height is 480. The rounding depends on the encoder,
// so VideoCodec should be the mapped name, as RunSaveVideo passes it.
TPoint ExportFrameSize(const QString &FrameSize, const QString &VideoCodec)
{
    const int32_t x = FrameSize.indexOf(QLatin1Char('x'));
    int32_t w = IntOr(x < 0 ? FrameSize : FrameSize.left(x), 640);
    int32_t h = x < 0 ? 480 : IntOr(FrameSize.mid(x + 1), 480);
    if (VideoCodec == QLatin1String("libx264") || VideoCodec == QLatin1String("h264") ||
        VideoCodec == QLatin1String("mpeg4")) {
        // The height is rounded to an even number first and the width follows at the old ratio.
        // 853x481 has the ratio 1.773; the height becomes 2 * 240 = 480, as halves go to the even
        // neighbour in the default rounding mode, and the width 2 * 426 = 852. The test for zero
        // height avoids a division by zero.
        const double ratio = h != 0 ? double(w) / double(h) : 1.0;
        h = 2 * int32_t(std::nearbyint(h / 2.0));
        w = 2 * int32_t(std::nearbyint(h * ratio / 2.0));
    } else {
        // Other encoders get each side cut down to a multiple of 4 on its own: 854x481 becomes
        // 852x480, and the ratio may shift a little.
        w = 4 * (w / 4);
        h = 4 * (h / 4);
    }
    return TPoint{w, h};
}

// Index counts from 0, the number in the name from 1. With index 0, "clip#XX.mp4" gives
// "clip01.mp4" and "clip.mp4" gives "clip 01.mp4"; two digits are the minimum, so index 99 gives
// "100". CanStartSaveVideo and FillCuttingJob both use this function, so the names checked follow
// the same rule as the names written.
QString CuttingFragmentFileName(const QString &ConvertFileName, int32_t Index)
{
    const QFileInfo info(ConvertFileName);
    // The folder is taken from the text as given, separator included, so a relative path stays
    // relative.
    const QString folder = ConvertFileName.left(ConvertFileName.size() - info.fileName().size());
    QString name = info.fileName();
    const int32_t dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    if (!ext.isEmpty())
        name.remove(ext);
    // "#XX" is the number's place; a name without it takes the number after a blank.
    const QString number = QStringLiteral("%1").arg(Index + 1, 2, 10, QLatin1Char('0'));
    if (name.contains(QLatin1String("#XX")))
        return folder + name.replace(QLatin1String("#XX"), number) + ext;
    return folder + name.trimmed() + QLatin1Char(' ') + number + ext;
}

// Turns pauses in milliseconds into the kept stretches in microseconds. The pauses must be in
// order and must not overlap, since pos just takes the end of the pause last passed. Pauses
// 2000-3000 and 5000-6000 in a source of 10000 ms give the stretches 0-2000, 3000-5000 and
// 6000-10000 ms, tagged 0, 1 and 2.
std::vector<TSourceStretch> StretchesBetweenPauses(const std::vector<TCutRec> &Pauses, int64_t DurationMs)
{
    std::vector<TSourceStretch> result;
    // Without pauses the whole source is kept.
    if (Pauses.empty()) {
        // A length of zero or less gives an empty list, and so no clip.
        if (DurationMs > 0)
            result.push_back({0, DurationMs * 1000, 0});
        return result;
    }
    int64_t pos = 0;
    // The extra round makes the tail after the last pause. If that pause reaches the end of the
    // source there is none, so no empty stretch is added.
    const int32_t extra = Pauses.back().CutEnd < DurationMs ? 1 : 0;
    const int32_t last = int32_t(Pauses.size()) - 1 + extra;
    for (int32_t j = 0; j <= last; ++j) {
        const bool pastLast = j >= int32_t(Pauses.size());
        if (pastLast || Pauses[size_t(j)].CutBegin * 1000 > pos) {
            TSourceStretch stretch;
            stretch.TimeStart = pos;
            // The tag is the index of the pause that ends the stretch, or the number of pauses for
            // the tail. It skips a value where a pause leaves no stretch before it: with a first
            // pause at 0 the first tag is 1.
            stretch.Tag = j;
            if (!pastLast) {
                stretch.TimeLength = Pauses[size_t(j)].CutBegin * 1000 - pos;
                pos = Pauses[size_t(j)].CutEnd * 1000;
            } else {
                pos = DurationMs * 1000;
                stretch.TimeLength = pos - stretch.TimeStart;
            }
            result.push_back(stretch);
        } else {
            // This pause begins at or before pos, so nothing is kept ahead of it and only the
            // position moves on.
            pos = Pauses[size_t(j)].CutEnd * 1000;
        }
    }
    return result;
}

bool SameFile(const QString &A, const QString &B)
{
    // An empty name matches nothing; without this test two empty names would count as the same
    // file in the path comparison below.
    if (A.isEmpty() || B.isEmpty())
        return false;
    // A hard link or a second mount of the file has another name: the file system knows it as one.
    struct stat a {
    };
    struct stat b {
    };
    if (::stat(QFile::encodeName(A).constData(), &a) == 0 &&
        ::stat(QFile::encodeName(B).constData(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // Reached when stat fails for either name, as it does for an output that does not exist yet.
    // Then only the resolved or tidied paths can be compared.
    return CanonicalPath(A) == CanonicalPath(B);
}

namespace
{

// A text of the output checks, with the output's name in place of %S.
QString OutputText(const char *Key, const char *English, const QString &FileName)
{
    return ReadLangString(QStringLiteral("SaveVideo"), QLatin1String(Key), QString::fromUtf8(English))
        .replace(QLatin1String("%S"), FileName);
}

} // namespace

// Returns the text of the first obstacle found, or an empty text when there is none. A null Preset
// maps no options, so no container is forced by it. CanStartSaveVideo passes no Inputs, because it
// has already compared the outputs with its own list of input files.
QString OutputFileProblem(const QString &FileName, const Qorv::TPreset *Preset, const QStringList &Inputs)
{
    const QFileInfo info(FileName);
    if (info.isDir())
        return OutputText("MSG_OUTPUT_IS_FOLDER", "The output is a folder: %S", FileName);
    // The container comes from the name unless the preset forces one; then the name must be one of
    // that container's, so that no other kind of file is ever written over.
    TOldOutputOptions options;
    if (Preset != nullptr)
        PresetToOldOutputOptions(options, *Preset);
    if (!FFOutputFormatExists(FileName))
        return OutputText("MSG_OUTPUT_NO_FORMAT",
                          "No video or sound format has the extension of the output file: %S", FileName);
    if (!options.ForceFormat.isEmpty() && !FFOutputFormatFitsFile(options.ForceFormat, FileName))
        return OutputText("MSG_OUTPUT_OTHER_FORMAT",
                          "The extension of the output file is not one of the preset's format: %S", FileName);
    if (std::any_of(Inputs.begin(), Inputs.end(),
                    [&FileName](const QString &In) { return SameFile(FileName, In); }))
        return OutputText("MSG_OUTPUT_IS_INPUT",
                          "The output file is a file the export reads and is not replaced: %S", FileName);
    // Only an existing file can be read-only itself; whether a new one can be created depends on
    // the folder, which CanStartSaveVideo tests.
    if (info.exists() && FileIsReadOnly(FileName))
        return OutputText("MSG_OUTPUT_READ_ONLY", "The output file is read-only and is not replaced: %S",
                          FileName);
    return QString();
}

// Tests the values as they are after mapping, so corrections made there count: aac at 96000 Hz is
// tested at 48000. A disabled stream is not tested at all, and the first problem found is the one
// returned.
QString PresetProblem(const Qorv::TPreset &Preset)
{
    TOldOutputOptions options;
    PresetToOldOutputOptions(options, Preset);
    const Qorv::TVideoEncodeParams &p = Preset.OO;
    if (!p.DisableVideo) {
        if (p.VideoFrameW < 16 || p.VideoFrameH < 16 || p.VideoFrameW > 8192 || p.VideoFrameH > 8192)
            return QStringLiteral("The frame size %1 is out of range.").arg(p.FrameSizeToStr());
        bool ok = false;
        // A rate may be a number or a fraction: "30000/1001" fails as a number, is split at the
        // slash and gives about 29.97. A missing or zero denominator gives 0 and is refused. An
        // empty rate is accepted, because FilmFrameRate fills it in later.
        QString rate = p.VideoFrameRate.trimmed();
        double fps = rate.toDouble(&ok);
        if (!ok && rate.contains(QLatin1Char('/'))) {
            const double num = rate.section(QLatin1Char('/'), 0, 0).toDouble(&ok);
            const double den = ok ? rate.section(QLatin1Char('/'), 1, 1).toDouble(&ok) : 0;
            fps = ok && den > 0 ? num / den : 0;
        }
        if (!rate.isEmpty() && (fps < 1 || fps > 240))
            return QStringLiteral("The frame rate %1 is out of range.").arg(rate);
        // The mapped name is looked up, so an h264 preset is refused when the FFmpeg build has no
        // libx264.
        if (options.VideoCodec.isEmpty() || !FFEncoderExists(options.VideoCodec))
            return QStringLiteral("The video encoder \"%1\" is not available.").arg(options.VideoCodec);
    }
    if (!p.DisableAudio) {
        if (options.AudioSampleRate < 8000 || options.AudioSampleRate > 192000)
            return QStringLiteral("The sample rate %1 is out of range.").arg(p.AudioSampleRate);
        if (options.AudioChannels < 1 || options.AudioChannels > 8)
            return QStringLiteral("The channel count %1 is out of range.").arg(p.AudioChannels);
        if (options.AudioCodec.isEmpty() || !FFEncoderExists(options.AudioCodec))
            return QStringLiteral("The audio encoder \"%1\" is not available.").arg(options.AudioCodec);
    }
    return QString();
}

TSaveVideoDriver::TSaveVideoDriver(TRenderHost &AHost) : FHost(AHost)
{
    InitOldOutputOptions(ConvertOptions);
}

TSaveVideoDriver::~TSaveVideoDriver() = default;

// The host is asked at each call and the cutting tool goes first if both windows are open.
// RunSaveVideo calls this several times, so the window must stay open until it returns, or the
// options and the clips would come from different sources.
TSaveVideoDriver::TSource TSaveVideoDriver::Source() const
{
    if (FHost.IsFormCuttingVideoOpen())
        return TSource::Cutting;
    if (FHost.IsFormRemovingPausesOpen())
        return TSource::RemovePauses;
    return TSource::Project;
}

// Collects the files an output must not replace, as canonical paths. The project's files are added
// even while a tool window is open, so a tool's export cannot replace a file the open project
// uses. Empty names are dropped; a file used twice is listed twice, which does not change the
// comparison.
std::vector<QString> ExportInputFiles(TExportSource &Source, const TVideoItemFile *Cutting,
                                      const TVideoItemFile *RemovePauses)
{
    std::vector<QString> files;
    auto add = [&files](const QString &Path) {
        const QString canonical = CanonicalPath(Path);
        if (!canonical.isEmpty())
            files.push_back(canonical);
    };
    if (Source.IsFormRemovingPausesOpen() && RemovePauses != nullptr)
        add(RemovePauses->VideoFile);
    if (Source.IsFormCuttingVideoOpen() && Cutting != nullptr)
        add(Cutting->VideoFile);
    if (const TProjectVideoEditor *editor = Source.Editor())
        add(editor->PrjFileName());
    if (TTimeLineModel *timeline = Source.TimeLine()) {
        const TFrameList *slides = timeline->FrameList();
        // The null test sits in the loop condition, so a timeline without a frame list adds
        // nothing here and its layers and tracks are still visited.
        for (int32_t i = 0; slides != nullptr && i < slides->Count(); ++i)
            if (const TVideoItem *item = slides->GetFrame(i)->DataPointer())
                if (item->TypeItem >= 1 && item->TypeItem <= 4)
                    add(ItemFile(*item));
        if (const TlayersList *layers = timeline->VideoLayersList())
            for (int32_t i = 0; i < layers->Count(); ++i)
                if (const TVideoLayerTrack *layer = layers->GetVideoLayer(i))
                    add(layer->VideoFileName);
        // The two sound lists are separate and either may be null.
        for (const TTrackList *tracks : {timeline->TrackList(), timeline->RecordsTrackList()})
            if (tracks != nullptr)
                for (const auto &track : tracks->List())
                    add(track->FileName);
    }
    return files;
}

// Compares each output with each input through SameFile, so links are noticed too. The result is
// the message to show, the same whichever file clashes, or an empty text when nothing does.
QString OutputsReadByExport(const std::vector<QString> &Outputs, const std::vector<QString> &Inputs)
{
    const bool clash = std::any_of(Outputs.begin(), Outputs.end(), [&Inputs](const QString &Out) {
        return std::any_of(Inputs.begin(), Inputs.end(),
                           [&Out](const QString &In) { return SameFile(Out, In); });
    });
    if (!clash)
        return QString();
    return ReadLangString(QStringLiteral("VERSION260"),
                          QStringLiteral("MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE"),
                          QStringLiteral("Нельзя перезаписать указанный файл.\r\nЗадайте другое имя "
                                         "файла."));
}

// Both tool videos are handed over as they are; ExportInputFiles uses one only if its window is
// open and its pointer is set.
std::vector<QString> TSaveVideoDriver::InputFiles() const
{
    return ExportInputFiles(FHost, CuttingVideo, RemovePausesVideo);
}

// The request is stored before it is checked, so it stays in ParamConvert even after a refusal,
// and the caller must heed the result before calling StartSaveVideo. By the time false is
// returned, the reason has been shown. The preset is kept as a pointer and has to live until the
// start.
bool TSaveVideoDriver::CanStartSaveVideo(TObject *Sender, const QString &DstFileName,
                                         const Qorv::TPreset *Preset, int32_t PresetMode, bool LogoActive)
{
    ParamConvert.DstFileName = DstFileName;
    ParamConvert.Preset = Preset;
    ParamConvert.PresetMode = PresetMode;
    ParamConvert.LogoActive = LogoActive;

    // The outputs: one file, or one per fragment of the cutting tool.
    std::vector<QString> outputs;
    if (FHost.IsFormCuttingVideoOpen())
        for (size_t i = 0; i < CutArray.size(); ++i)
            outputs.push_back(CanonicalPath(CuttingFragmentFileName(DstFileName, int32_t(i))));
    // The name as typed is tested for the cutting tool too, so three cuts make four entries.
    outputs.push_back(CanonicalPath(DstFileName));

    if (const QString clash = OutputsReadByExport(outputs, InputFiles()); !clash.isEmpty()) {
        Say(Sender, clash, 0x40);
        return false;
    }
    for (const QString &out : outputs) {
        const QString problem = OutputFileProblem(out, Preset);
        if (!problem.isEmpty()) {
            Say(Sender, problem, 0x10);
            return false;
        }
    }
    // A null preset is refused only here, after the outputs have been tested without one.
    const QString problem =
        Preset != nullptr ? PresetProblem(*Preset) : QStringLiteral("No preset was chosen.");
    if (!problem.isEmpty()) {
        Say(Sender, problem, 0x10);
        return false;
    }
    // A bare name such as "clip.mp4" resolves to the current folder. The folder itself must be
    // writable, even when the output exists already, because the job writes its parts beside the
    // output.
    const QFileInfo folder(QFileInfo(DstFileName).absolutePath());
    if (DstFileName.isEmpty() || !folder.isDir() || !folder.isWritable()) {
        Say(Sender, QStringLiteral("The folder of the output file cannot be written: ") + folder.filePath(),
            0x10);
        return false;
    }
    return true;
}

// A rate in the preset wins, and a preset without video returns its text unchanged, even an empty
// one. A tool's source with no rate of its own gives "25". With no tool open, or with its video
// pointer null, the rate comes from the timeline.
QString TSaveVideoDriver::FilmFrameRate(const Qorv::TPreset &Preset) const
{
    if (!Preset.OO.VideoFrameRate.trimmed().isEmpty() || Preset.OO.DisableVideo)
        return Preset.OO.VideoFrameRate;
    // A preset that leaves the rate open keeps the film's own: the source's for the tools.
    const TVideoItemFile *tool = Source() == TSource::Cutting        ? CuttingVideo
                                 : Source() == TSource::RemovePauses ? RemovePausesVideo
                                                                     : nullptr;
    if (tool != nullptr) {
        const QString rate = ClipFrameRateText(*tool);
        return rate.isEmpty() ? QStringLiteral("25") : rate;
    }
    return ProjectFrameRateText(FHost.TimeLine());
}

// Builds the job but does not start it. The options are mapped first, then aspect ratio, fragment
// size and frame rate are adjusted, and only then do they go into the job's input; a later change
// to ConvertOptions would not reach the job.
bool TSaveVideoDriver::RunSaveVideo(TObject *Sender, const QString &FileName, const Qorv::TPreset *Preset)
{
    if (Preset == nullptr)
        return false;
    // Frees the old job before a new one is made; the assignment below alone would construct the
    // new job while the old one still exists.
    FreeRenderForm();
    FJob = std::make_unique<TExportJob>(FHost, FHost);
    TExportInput &input = FJob->Input;
    ConvertFileName = FileName;
    FHost.SetGauge(egWizardPrepare, 1000);
    PresetToOldOutputOptions(ConvertOptions, *Preset);
    // In this wizard mode the host's DVD setting replaces the preset's aspect ratio, so the test
    // has to follow the mapping, which writes that field.
    if (FHost.VideoWizardOpen() && FHost.VideoWizardMode() == 4)
        ConvertOptions.FrameAspectRatio =
            FHost.DvdFormat16x9() ? QStringLiteral("16:9") : QStringLiteral("4:3");
    // A format's fixed size would scale the fragments: they keep their source's unless the user chose.
    if (Source() == TSource::Cutting && !CuttingInSourceFormat && CuttingFrameSize.X > 0 &&
        CuttingFrameSize.Y > 0 && ConvertOptions.TargetType == ttIgnore && !IsUserPreset(*Preset))
        ConvertOptions.FrameSize = QStringLiteral("%1x%2")
                                       .arg(CuttingFrameSize.X - CuttingFrameSize.X % 2)
                                       .arg(CuttingFrameSize.Y - CuttingFrameSize.Y % 2);
    // May fill in a rate the preset left open. Both input.Rate and input.Options are taken after
    // this line, so that they agree on the rate.
    ConvertOptions.FrameRate = FilmFrameRate(*Preset);
    input.Rate = render::FrameRateOf(ConvertOptions.FrameRate);
    input.Options = ConvertOptions;
    // Only Width and Height get the rounded size; FrameSize keeps its text. A fragment size of
    // 1921x1081 was made "1920x1080" above and passes through here unchanged for libx264.
    const TPoint size = ExportFrameSize(ConvertOptions.FrameSize, ConvertOptions.VideoCodec);
    input.Width = size.X;
    input.Height = size.Y;
    input.ClipNames.clear();

    switch (Source()) {
    case TSource::Cutting:
        if (CuttingVideo == nullptr || CutArray.empty()) {
            Say(Sender, QStringLiteral("The cutting tool has no fragment to save."), 0x40);
            return false;
        }
        FillCuttingJob(*FJob, *CuttingVideo, CutArray, ConvertFileName, CuttingInSourceFormat);
        break;
    case TSource::RemovePauses:
        if (RemovePausesVideo == nullptr) {
            Say(Sender, QStringLiteral("The remove-pauses tool has no video to save."), 0x40);
            return false;
        }
        input.Kind = TExportKind::RemovePauses;
        input.Pauses = Pauses;
        FillRemovePausesClipList();
        input.ToolSource = RemovePausesVideo;
        break;
    case TSource::Project: {
        TProjectVideoEditor *editor = FHost.Editor();
        TTimeLineModel *timeline = FHost.TimeLine();
        if (editor == nullptr || timeline == nullptr || timeline->FrameList()->Count() == 0) {
            Say(Sender, QStringLiteral("The project has no clip to save."), 0x40);
            return false;
        }
        input.Kind = TExportKind::Project;
        // The items' own layers go with them: an item whose layers cannot be read stops the export.
        // The job draws them itself, so no picture of them is written.
        QStringList images;
        QString error;
        const TPoint imageSize = ItemPicturesSize(FHost.CreateVideoOpen(), ConvertOptions.FrameSize);
        if (!GetImages(*editor, *timeline, imageSize, images, error, TItemPictures::LayersChecked)) {
            Say(Sender, error, 0x10);
            return false;
        }
        if (!FillProjectClipList(*FJob, *editor, *timeline, TransitionStyleOfIndex))
            return false;
        FJob->Images = images;
        break;
    }
    }

    FJob->TaskCountPrepared = 0;
    FJob->TaskCountPreparedOld = 0;
    FJob->FConverterFinished = false;
    FJob->FConverterFinishedOld = false;
    // For the cutting tool this is only the pattern: its clips already carry their own names in
    // CutFileName.
    input.OutputFile = ConvertFileName;
    return true;
}

// Makes one clip per cut, all reading the same file, each with its own output name and with its
// index as tag. The job keeps a pointer to Source, so that item has to outlive the job.
void FillCuttingJob(TExportJob &Job, const TVideoItemFile &Source, const std::vector<TCutRec> &Cuts,
                    const QString &OutputName, bool InSourceFormat)
{
    TExportInput &input = Job.Input;
    input.Kind = TExportKind::Cutting;
    input.Cuts = Cuts;
    input.ToolSource = &Source;
    input.CuttingInSourceFormat = InSourceFormat;
    for (size_t i = 0; i < Cuts.size(); ++i) {
        const TCutRec &cut = Cuts[i];
        Job.VideoList.push_back(std::make_unique<TVideo>(&Job));
        TVideo &video = *Job.VideoList.back();
        // An encoding counts its frames from its start: from the fragment's own pictures it keeps
        // them all and no other. A copy takes the pictures from the begin up to the end itself.
        const bool pictures = !InSourceFormat && cut.PicturesFromUs >= 0 && cut.PicturesLengthUs > 0;
        // Cut bounds are in milliseconds and the picture bounds in microseconds. A cut from 1500
        // to 4000 without picture bounds gives the start 1500000 and the length 2500000.
        FillToolClip(Job, video, Source, pictures ? cut.PicturesFromUs : cut.CutBegin * 1000,
                     pictures ? cut.PicturesLengthUs : (cut.CutEnd - cut.CutBegin) * 1000);
        // A fragment counts as a file of its own length, whereas the clips of the remove-pauses
        // tool carry the duration of the whole source.
        video.FileDuration = video.TimeLength;
        video.SetTag(int32_t(i));
        video.CutFileName = CuttingFragmentFileName(OutputName, int32_t(i));
    }
}

// Needs FJob and RemovePausesVideo to be set, which RunSaveVideo sees to before the call. Duration
// goes in as milliseconds, and the stretches come back in microseconds, ready for the clips.
void TSaveVideoDriver::FillRemovePausesClipList()
{
    TExportJob &job = *FJob;
    for (const TSourceStretch &stretch : StretchesBetweenPauses(Pauses, RemovePausesVideo->Duration)) {
        job.VideoList.push_back(std::make_unique<TVideo>(&job));
        TVideo &video = *job.VideoList.back();
        FillToolClip(job, video, *RemovePausesVideo, stretch.TimeStart, stretch.TimeLength);
        video.FileDuration = RemovePausesVideo->FileDuration();
        video.SetTag(stretch.Tag);
    }
}

// Runs the request CanStartSaveVideo stored. Frame size, codecs and start tick are kept in the
// driver because SendSaveVideoEvents reads them at the end. The tick is taken once the job is
// filled, so that work is not counted as export time.
bool TSaveVideoDriver::StartSaveVideo(TObject *Sender)
{
    if (!RunSaveVideo(Sender, ParamConvert.DstFileName, ParamConvert.Preset))
        return false;
    ConvertFrameSize = ConvertOptions.FrameSize;
    ConvertVideoCodec = ConvertOptions.VideoCodec;
    ConvertAudioCodec = ConvertOptions.AudioCodec;
    ConvertStartTick = GetTickCount();
    return FJob->Start();
}

// Returns true when the export was given up, and false when it goes on or no wizard is open. The
// user is also asked when there is no job, since only an existing job that has ended skips the
// question.
bool TSaveVideoDriver::StopSaveVideo(TObject *Sender)
{
    if (!FHost.VideoWizardOpen())
        return false;
    // A job that has ended by itself is not asked about; one whose film is encoded but not yet in
    // place is (its encoder's end sets StopConvert too).
    const bool stopped = FJob && FJob->Ended();
    if (!stopped) {
        // The job waits while asked: nothing is written meanwhile and a late Yes still stops it.
        TExportJob *asked = FJob.get();
        if (asked != nullptr)
            asked->Pause();
        const int32_t answer =
            Say(Sender,
                ReadLangString(QStringLiteral("VERSION240"), QStringLiteral("MSG_VW_QUE_STOP_CONVERT"),
                               QStringLiteral("Прервать сохранение видео?")),
                0x24);
        if (answer != 6) {
            // The job may have been freed or replaced while the question was open, so the kept
            // pointer is used only if it is still the current job; otherwise Resume would act on a
            // destroyed object.
            if (asked != nullptr && asked == FJob.get())
                asked->Resume();
            return false;
        }
    }
    AbortSaveVideo();
    return true;
}

// A Sender that is null or no TComponent fails the cast, and the host shows the box instead. The
// result is the button chosen, which only StopSaveVideo looks at.
int32_t TSaveVideoDriver::Say(TObject *Sender, const QString &Text, uint32_t Flags)
{
    // A box of the dialog's own, so that it is drawn above it with or without a window manager.
    if (auto *owner = dynamic_cast<TComponent *>(Sender)) {
        TMessageDialogStyle style;
        InitMessageDialogStyle(style);
        style.Owner = owner;
        return ShowMessageBoxStyled(Text, Flags, QString(), &style);
    }
    return FHost.MessageBox(Text, Flags, QString());
}

// Stop has to come before the job is freed. Without a job nothing happens, so a second call has no
// effect.
void TSaveVideoDriver::AbortSaveVideo()
{
    if (FJob) {
        // A stopped export leaves no part of its output behind, and the file that was at the
        // output stays: the job writes beside it and removes its parts as it goes.
        FJob->Stop();
        FreeRenderForm();
    }
}

// Unlike AbortSaveVideo this does not call Stop, so it belongs after the job's own end.
void TSaveVideoDriver::FinishSaveVideo(TObject *)
{
    SendSaveVideoEvents();
    FreeRenderForm();
}

// Returns the duration bucket, the button and the slide bucket, in that order. ConvBtn is changed
// in place: "HD" stays for "film.mp4", becomes "AVI" for "film.avi" and "Other" for "film.mkv";
// another value is left alone.
QStringList SaveVideoEventValues(int64_t DurationSeconds, QString &ConvBtn, const QString &FileName,
                                 int32_t SlideCount)
{
    // Each bound belongs to the next bucket: 4 slides fall in the first, 5 and 10 in "5-10", 11 in
    // "11-20".
    const QString count = SlideCount < 5    ? QStringLiteral("Менее 5")
                          : SlideCount < 11 ? QStringLiteral("5-10")
                          : SlideCount < 21 ? QStringLiteral("11-20")
                          : SlideCount < 51 ? QStringLiteral("21-50")
                                            : QStringLiteral("Более 50");
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    if (ConvBtn == QLatin1String("HD") && ext != QLatin1String("MP4"))
        ConvBtn = ext == QLatin1String("AVI") ? QStringLiteral("AVI") : QStringLiteral("Other");
    return {DurationBucketText(DurationSeconds), ConvBtn, count};
}

void TSaveVideoDriver::SendSaveVideoEvents()
{
    const int64_t elapsed = int64_t(double(GetTickCount() - ConvertStartTick) / 1000.0);
    // FinalDuration is in microseconds; 90500000 gives 90 seconds, the fraction dropped.
    const int64_t duration = FinalDuration / 1000000;
    // Tool exports are not reported.
    if (FHost.IsFormCuttingVideoOpen() || FHost.IsFormRemovingPausesOpen())
        return;
    TTimeLineModel *timeline = FHost.TimeLine();
    const int32_t slides = timeline != nullptr ? timeline->FrameList()->Count() : 0;
    // Runs before the TrackingAPI test, so ConvBtn gets its final value even when nothing is sent.
    // Both events below use that changed value.
    const QStringList values = SaveVideoEventValues(duration, ConvBtn, ConvertFileName, slides);
    if (TrackingAPI == nullptr)
        return;
    TrackingAPI->SendEvent(QStringLiteral("SaveVideo"), values[0], values[1], values[2]);
    TrackingAPI->SendEvent(QStringLiteral("CreateVideo"), ConvBtn, ConvertVideoCodec, ConvertAudioCodec,
                           ConvertFrameSize, DurationBucketText(duration), DurationBucketText(elapsed));
}

// The failure flag must be read before the reset destroys the job. It is only raised here and not
// cleared, so it outlives the job and callers can still read it afterwards.
void TSaveVideoDriver::FreeRenderForm()
{
    if (FJob && FJob->CutSourceFormatFailed)
        CutSourceFormatFailed = true;
    FJob.reset();
}
