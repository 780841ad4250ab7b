#pragma once
// The save-video job driver: answers the export dialog's four events (may it start, start, stop,
// finish) for the project, the video cutting tool and the remove-pauses tool. It creates the export
// job, fills its input with the output options of the chosen preset, the output size, the rate and
// one clip per segment of the output, starts it and frees it at the end. What it reads of the windows goes
// through the render host; the tools hand it their source item, fragments or pauses.
#include "platform/rtl/Types.h"
#include "src/media/FFmpegOptions.h"
#include "src/render/ExportInput.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TExportSource;
class TObject;
class TRenderHost;
class TVideoItemFile;
class TExportJob;
namespace Qorv
{
class TPreset;
}

// The dialog's can-start values kept for the start.
struct TParamConvert {
    QString DstFileName;
    const Qorv::TPreset *Preset = nullptr; // not owned
    int32_t PresetMode = 0;
    bool LogoActive = false;
};

// One stretch of output taken from a tool's source, in microseconds; Tag is the clip's tag.
struct TSourceStretch {
    int64_t TimeStart = 0;
    int64_t TimeLength = 0;
    int32_t Tag = 0;
};

// The output size for a frame size text "WxH" (640 and 480 for parts that are no numbers): even
// sizes at the same ratio for the H.264 and MPEG-4 encoders, multiples of 4 for the others.
TPoint ExportFrameSize(const QString &FrameSize, const QString &VideoCodec);
// The file of cutting fragment Index (from 0) for the output name: the extension and "#XX" taken out
// of the name, a blank and the two-digit number put before the extension.
QString CuttingFragmentFileName(const QString &ConvertFileName, int32_t Index);
// The stretches kept between pauses (in the tool's order) of a source of DurationMs; without
// pauses the whole source.
std::vector<TSourceStretch> StretchesBetweenPauses(const std::vector<TCutRec> &Pauses, int64_t DurationMs);
// Fills Job's input with one clip per fragment of Source, each written to its numbered file of
// OutputName; InSourceFormat copies the streams.
void FillCuttingJob(TExportJob &Job, const TVideoItemFile &Source, const std::vector<TCutRec> &Cuts,
                    const QString &OutputName, bool InSourceFormat);

// Whether A and B name one file: the same device and inode, else (a file not there) the same path.
bool SameFile(const QString &A, const QString &B);
// Why FileName cannot be an output of Preset (a folder, an extension of no container or not of the
// container the preset forces, one of Inputs under any name, a read-only file); empty when it can.
QString OutputFileProblem(const QString &FileName, const Qorv::TPreset *Preset,
                          const QStringList &Inputs = {});

// The files an export from Source reads, each once, as canonical paths: the project's and, while
// their tools are open, the cutting and remove-pauses sources.
std::vector<QString> ExportInputFiles(TExportSource &Source, const TVideoItemFile *Cutting,
                                      const TVideoItemFile *RemovePauses);
// The message for outputs of which one is among Inputs under any name (it would be written over
// while it is read); empty when none is.
QString OutputsReadByExport(const std::vector<QString> &Outputs, const std::vector<QString> &Inputs);

// Why the preset cannot make a file (a frame size, frame rate, sample rate or channel count out of
// range, or an encoder the libraries do not have); empty when it can.
QString PresetProblem(const Qorv::TPreset &Preset);

// The values of the "SaveVideo" usage report of a finished project export: the project length's
// bucket, the export kind (ConvBtn, which an "HD" export to a container other than MP4 turns into
// "AVI" or "Other") and the bucket of the slide count.
QStringList SaveVideoEventValues(int64_t DurationSeconds, QString &ConvBtn, const QString &FileName,
                                 int32_t SlideCount);

class TSaveVideoDriver
{
public:
    // Host must outlive the driver.
    explicit TSaveVideoDriver(TRenderHost &AHost);
    ~TSaveVideoDriver();
    TSaveVideoDriver(const TSaveVideoDriver &) = delete;
    TSaveVideoDriver &operator=(const TSaveVideoDriver &) = delete;

    // Keeps the values; false, after telling the user, when the output is one of the export's own
    // files or its folder cannot be written, or the preset cannot make a file.
    bool CanStartSaveVideo(TObject *Sender, const QString &DstFileName, const Qorv::TPreset *Preset,
                           int32_t PresetMode, bool LogoActive);
    // Builds the export job from the kept values and starts it; false when it could not be built.
    bool StartSaveVideo(TObject *Sender);
    // Asks first unless the job has stopped by itself (a No keeps it running); then stops and frees
    // the job. False when the dialog is not open or the user said No.
    bool StopSaveVideo(TObject *Sender);
    // The stop without the question, for a run that has nobody to ask.
    void AbortSaveVideo();
    // The job has ended: a project export is reported, the job is freed.
    void FinishSaveVideo(TObject *Sender);
    // Frees the job left behind when it ended without its finish (failed); call only once the
    // export dialog has closed.
    void ReleaseRenderForm() { FreeRenderForm(); }

    TExportJob *Job() const { return FJob.get(); }
    // The files the export reads, each once, as canonical paths.
    std::vector<QString> InputFiles() const;

    // The tools' sources: set while the tool's window is open (the host says which is).
    TVideoItemFile *CuttingVideo = nullptr;
    std::vector<TCutRec> CutArray;
    TVideoItemFile *RemovePausesVideo = nullptr;
    std::vector<TCutRec> Pauses;
    // The cutting tool saves in the source's own format (stream copy).
    bool CuttingInSourceFormat = false;
    // Set when saving in the source format failed; the tool then offers it no more.
    bool CutSourceFormatFailed = false;
    // The size re-encoded fragments are written at unless the user set one in the wizard: the
    // source's as the tool shows it. The preset decides when zero.
    TPoint CuttingFrameSize;

    TParamConvert ParamConvert;
    TOldOutputOptions ConvertOptions;
    QString ConvertFileName;
    QString ConvertVideoCodec;
    QString ConvertAudioCodec;
    QString ConvertFrameSize;
    uint32_t ConvertStartTick = 0;
    // What the main window records of the export for the usage report: its kind ("HD", "Device",
    // "Internet", "DVD" ...) and the project length in microseconds.
    QString ConvBtn;
    int64_t FinalDuration = 0;

private:
    enum class TSource { Project, Cutting, RemovePauses };
    TSource Source() const;
    bool RunSaveVideo(TObject *Sender, const QString &FileName, const Qorv::TPreset *Preset);
    // The preset's rate, or the film's own when the preset leaves it open.
    QString FilmFrameRate(const Qorv::TPreset &Preset) const;
    void FillRemovePausesClipList();
    // Frees the job, keeping what the tools read of its end.
    void FreeRenderForm();
    void SendSaveVideoEvents();
    // A message or question about the export: owned by Sender when it is a window (the dialog),
    // else through the host.
    int32_t Say(TObject *Sender, const QString &Text, uint32_t Flags);

    TRenderHost &FHost;
    std::unique_ptr<TExportJob> FJob;
};
