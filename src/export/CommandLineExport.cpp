#include "src/export/CommandLineExport.h"

#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/AudioConverter.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/export/HardwareProbe.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvPresetFile.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>

namespace
{

// How long an export waits for the storyboard's pictures before its pictures' pass starts anyway.
constexpr int32_t SlidePicturesWaitMs = 60000;

struct TArguments {
    QString Project;
    QString Preset;
    QString Out;
};

bool ParseArguments(const QStringList &Args, TArguments &A)
{
    for (int i = 0; i < Args.size(); ++i) {
        const QString &key = Args[i];
        QString *target = key == QLatin1String("--export")   ? &A.Project
                          : key == QLatin1String("--preset") ? &A.Preset
                          : key == QLatin1String("--out")    ? &A.Out
                                                             : nullptr;
        if (target == nullptr || i + 1 >= Args.size() || !target->isEmpty() || Args[i + 1].isEmpty())
            return false;
        *target = Args[++i];
    }
    if (A.Project.isEmpty() || A.Preset.isEmpty() || A.Out.isEmpty())
        return false;
    // The user's relative paths are read against the working directory here, once; everything
    // after this point sees absolute paths. A preset that names no file is a catalogue name.
    A.Project = QFileInfo(A.Project).absoluteFilePath();
    A.Out = QFileInfo(A.Out).absoluteFilePath();
    if (QFileInfo(A.Preset).isFile())
        A.Preset = QFileInfo(A.Preset).absoluteFilePath();
    return true;
}

void Print(FILE *Stream, const QString &Text)
{
    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fputs(text.toLocal8Bit().constData(), Stream);
    std::fputc('\n', Stream);
    std::fflush(Stream);
}

// A text of the command line from the language file; %1 ... in it are filled by the caller.
QString Text(const char *Key, const char *English)
{
    return ReadLangString(QStringLiteral("CommandLineExport"), QLatin1String(Key),
                          QString::fromUtf8(English));
}

// The write end of the pipe the stop signals are told through; the handler may touch nothing else.
volatile sig_atomic_t StopSignalPipe = -1;

void OnStopSignal(int Signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(Signal);
    if (StopSignalPipe >= 0)
        (void)!::write(StopSignalPipe, &number, 1);
    errno = saved;
}

// SIGTERM and SIGINT while the object lives: instead of ending the process at once they are told
// through a pipe to the event loop, so the job is stopped and its part removed. The handlers that
// were there come back at the end.
class TStopSignals
{
public:
    TStopSignals()
    {
        if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            FPipe[0] = FPipe[1] = -1;
            return;
        }
        StopSignalPipe = FPipe[1];
        struct sigaction action {
        };
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &FOldTerm);
        ::sigaction(SIGINT, &action, &FOldInt);
        FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
            unsigned char number = 0;
            while (::read(FPipe[0], &number, 1) == 1)
                if (FSignal == 0)
                    FSignal = number;
            if (OnSignal)
                OnSignal();
        });
    }
    ~TStopSignals()
    {
        if (FPipe[0] < 0)
            return;
        ::sigaction(SIGTERM, &FOldTerm, nullptr);
        ::sigaction(SIGINT, &FOldInt, nullptr);
        StopSignalPipe = -1;
        FNotifier.reset();
        ::close(FPipe[0]);
        ::close(FPipe[1]);
    }
    TStopSignals(const TStopSignals &) = delete;
    TStopSignals &operator=(const TStopSignals &) = delete;

    // The first signal that came (also one not yet seen by the event loop), 0 when none.
    int Signal()
    {
        unsigned char number = 0;
        while (FPipe[0] >= 0 && ::read(FPipe[0], &number, 1) == 1)
            if (FSignal == 0)
                FSignal = number;
        return FSignal;
    }
    // The status of a run ended by the signal, as a shell gives it.
    int Status() { return 128 + Signal(); }

    std::function<void()> OnSignal;

private:
    int FPipe[2] = {-1, -1};
    int FSignal = 0;
    struct sigaction FOldTerm {
    };
    struct sigaction FOldInt {
    };
    std::unique_ptr<QSocketNotifier> FNotifier;
};

void PrintStopped(FILE *Err, int Signal)
{
    Print(Err, Text("MSG_STOPPED", "The export was stopped by signal %1; no file was written.").arg(Signal));
}

// The hardware switches of the settings, each only when the probe found the vendor's codecs.
void ReadHardwareSwitches()
{
    ProgramOptions.GPU_Nvidia = false;
    ProgramOptions.GPU_Intel = false;
    ProgramOptions.GPU_Amd = false;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(SettingsValuesKeyPath()))
        return;
    const THardwareCodecSupport &s = HardwareCodecSupport;
    auto read = [&reg](const char *Name) {
        const QString name = QLatin1String(Name);
        return reg.ValueExists(name) && reg.ReadBool(name);
    };
    ProgramOptions.GPU_Nvidia = (s.NvidiaDecoder || s.NvidiaEncoder) && read("GPU_Nvidia");
    ProgramOptions.GPU_Intel = (s.IntelDecoder || s.IntelEncoder) && read("GPU_Intel");
    ProgramOptions.GPU_Amd = (s.AmdDecoder || s.AmdEncoder) && read("GPU_Amd");
}

// The device of the shipped catalogue whose full or short name is Name (case ignored).
Qorv::TDevicePresets *FindDevice(const QString &Name, QStringList &Names)
{
    Qorv::TDatabasePresets &db = Qorv::PresetDatabase();
    Qorv::TDevicePresets *found = nullptr;
    for (int32_t s = 0; s < db.CountSections(); ++s)
        for (int32_t g = 0; g < db.CountGroups(s); ++g) {
            Qorv::TGroupDevices *group = db.GetGroup(s, g);
            for (int32_t d = 0; d < group->CountDevices(); ++d) {
                Qorv::TDevicePresets *device = group->GetDevice(d);
                if (device->CountPresets() == 0)
                    continue;
                if (!Names.contains(device->FullName))
                    Names << device->FullName;
                if (found == nullptr && (device->FullName.compare(Name, Qt::CaseInsensitive) == 0 ||
                                         device->ShortName.compare(Name, Qt::CaseInsensitive) == 0))
                    found = device;
            }
        }
    return found;
}

// The command line's side of the job: the headless host, which also hears the job's stages,
// progress and end and passes each on to the run waiting for them.
class TCommandLineHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;

    void ExportStage(TExportStage Stage) override
    {
        if (Stage == TExportStage::Video && BeforePictures)
            std::exchange(BeforePictures, nullptr)();
        FStage = Stage;
        FShare = 0;
        Tell();
    }
    void ExportProgress(TExportStage Stage, double Share) override
    {
        FStage = Stage;
        FShare = Share;
        Tell();
    }
    void ExportError(const QString &Text) override { Errors << Text; }
    void SetGauge(TExportGauge Which, int32_t Value) override
    {
        // A gauge that moves is progress too: the sound mixed beside the pictures moves its own.
        const bool moved = Gauge(Which) != Value;
        THeadlessRenderHost::SetGauge(Which, Value);
        if (moved && OnGaugeMoved)
            OnGaugeMoved();
    }
    void ExportFinished(const QString &FileName, bool Success) override
    {
        THeadlessRenderHost::ExportFinished(FileName, Success);
        Tell();
    }

    TExportStage Stage() const { return FStage; }
    double Share() const { return FShare; }
    QStringList Errors;
    // Called on every stage, progress and the end.
    std::function<void()> OnEvent;
    // Called once, as the pictures' pass begins.
    std::function<void()> BeforePictures;
    // Called when a gauge of the job moves.
    std::function<void()> OnGaugeMoved;

private:
    void Tell()
    {
        if (OnEvent)
            OnEvent();
    }

    TExportStage FStage = TExportStage::Idle;
    double FShare = 0;
};

// The project load's host on the command line: what the load tells the user goes to standard error.
class TCommandLineProjectHost final : public TProjectHost
{
public:
    explicit TCommandLineProjectHost(FILE *AErr) : FErr(AErr) {}
    void ShowMessage(const QString &Text, uint32_t) override { Print(FErr, Text); }
    // The rows' "On" switches the project was saved with.
    TRowsOn RowsOn() const override { return FRowsOn; }
    void SetRowsOn(const TRowsOn &Value) override { FRowsOn = Value; }

private:
    FILE *FErr;
    TRowsOn FRowsOn;
};

void PrintUnreadable(FILE *Err, const QString &Project, const QString &Reason)
{
    Print(Err, Text("MSG_PROJECT_UNREADABLE", "The project cannot be read: %1").arg(Project));
    if (!Reason.isEmpty())
        Print(Err, Reason);
}

int32_t RunJob(TSaveVideoDriver &driver, TProjectVideoEditor &editor, TCommandLineHost &host,
               const QString &output, TStopSignals &stopSignals, FILE *Out, FILE *Err);

// The project's ratio; with none of its own, the size of its first video clip as it is shown
// (turned a quarter with the clip), or else of its first item; (0, 0) when nothing gives one.
TPoint ProjectShape(const TProjectVideoEditor &Editor, const TTimeLineModel &Timeline)
{
    if (const TPoint r = Editor.Ratio(); !Editor.AutoRatio() && r.X > 0 && r.Y > 0)
        return r;
    const TFrameList *frames = Timeline.FrameList();
    TPoint first{0, 0};
    for (int32_t i = 0; frames != nullptr && i < frames->Count(); ++i) {
        const TFrame *frame = frames->GetFrame(i);
        const TVideoItem *item = frame != nullptr ? frame->DataPointer() : nullptr;
        if (item == nullptr)
            continue;
        TPoint size{0, 0};
        if (const auto *video = dynamic_cast<const TVideoItemFile *>(item))
            size = video->VideoSize;
        else if (const auto *photo = dynamic_cast<const TVideoItemPhoto *>(item))
            size = photo->PhotoSize;
        const int32_t angle = item->GetAngleRotate();
        if (angle == 90 || angle == -90 || angle == 270)
            size = TPoint{size.Y, size.X};
        if (item->TypeItem == 1 && size.X > 0 && size.Y > 0)
            return size;
        if (first.X <= 0 || first.Y <= 0)
            first = size;
    }
    return first;
}

// The run from the project's load to the file; throws what the load or the job throws.
int32_t ExportProject(const TArguments &args, const Qorv::TPreset &preset, const QStringList &OwnFiles,
                      TStopSignals &stopSignals, FILE *Out, FILE *Err);

} // namespace

bool IsCommandLineExport(const QStringList &Args)
{
    return Args.contains(QStringLiteral("--export"));
}

bool LoadPresetFile(const QString &FileName, Qorv::TPreset &Preset)
{
    Qorv::TPresetFile file;
    file.SetFileName(FileName);
    file.OpenFile(true, 0, false);
    if (file.FileState() != Qorv::pfsOpen || file.GetElementXML(QStringLiteral("Preset"), nullptr) == nullptr)
        return false;
    Preset.LoadFromXML(&file, QStringLiteral("Preset"), nullptr);
    return !Preset.OO.VideoCodec.isEmpty() || !Preset.OO.AudioCodec.isEmpty();
}

void SavePresetFile(const QString &FileName, const Qorv::TPreset &Preset)
{
    Qorv::TPresetFile file;
    file.SetFileName(FileName);
    file.OpenFile(false, 0, false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Presets"), nullptr);
    TElementDocXML *element = file.AddElementXML(QStringLiteral("Preset"), root);
    file.WriteBoolean(element, QStringLiteral("Default"), Preset.Default);
    Preset.OO.SaveToXML(&file, element);
    file.FlushXML();
    file.CloseFile();
}

int32_t RunCommandLineExport(const QStringList &Args, FILE *Out, FILE *Err)
{
    // Every text of the run, its own, the job's and the project loader's, is English.
    LoadLanguageFile(LANG_ENGLISH);
    FillStringTable();
    TArguments args;
    if (!ParseArguments(Args, args)) {
        Print(Err, Text("MSG_USAGE", "usage: quorvel --export PROJECT --preset NAME --out FILE"));
        return esBadArguments;
    }
    TStopSignals stopSignals;

    // The preset: a preset container file, or a device of the shipped catalogue by name.
    Qorv::TPreset preset(nullptr);
    if (QFileInfo(args.Preset).isFile()) {
        if (!LoadPresetFile(args.Preset, preset)) {
            Print(Err, Text("MSG_PRESET_FILE_EMPTY", "The preset file holds no preset: %1").arg(args.Preset));
            return esBadArguments;
        }
    } else {
        Qorv::ReloadPresetDatabase(ProgramFolder + QStringLiteral("Presets2/"), QString());
        QStringList names;
        Qorv::TDevicePresets *device = FindDevice(args.Preset, names);
        if (device == nullptr) {
            Print(Err,
                  Text("MSG_UNKNOWN_PRESET", "Unknown preset \"%1\". The presets are:").arg(args.Preset));
            for (const QString &name : std::as_const(names))
                Print(Err, QStringLiteral("  ") + name);
            return esBadArguments;
        }
        preset.CopyFrom(device->GetPreset(std::max(0, device->GetDefaultPreset())));
    }
    // An output that cannot be one is refused before anything is read or written: the project and
    // the preset file here, the project's media once it is read.
    QStringList ownFiles{args.Project};
    if (QFileInfo(args.Preset).isFile())
        ownFiles << args.Preset;
    if (const QString problem = OutputFileProblem(args.Out, &preset, ownFiles); !problem.isEmpty()) {
        Print(Err, problem);
        return esBadArguments;
    }
    // Whatever fails while the project is read or exported ends the run with its reason, never the
    // process.
    try {
        return ExportProject(args, preset, ownFiles, stopSignals, Out, Err);
    } catch (const std::exception &E) {
        PrintUnreadable(Err, args.Project, QString::fromUtf8(E.what()));
    } catch (...) {
        PrintUnreadable(Err, args.Project, QString());
    }
    return esFailed;
}

namespace
{

int32_t ExportProject(const TArguments &args, const Qorv::TPreset &preset, const QStringList &OwnFiles,
                      TStopSignals &stopSignals, FILE *Out, FILE *Err)
{
    ProbeHardwareEncoders();
    ReadHardwareSwitches();

    TTimeLineModel timeline;
    TCommandLineProjectHost projectHost(Err);
    TProjectVideoEditor editor(&projectHost);
    editor.StoryBoard = &timeline;
    // The items read the project's ratio while this run's project exists.
    InstallVideoItemServices([&editor] {
        const TPoint r = editor.StoryBoardRatio;
        return r.X > 0 && r.Y > 0 ? double(r.X) / double(r.Y) : 16.0 / 9.0;
    });
    struct TServicesReset {
        ~TServicesReset() { InstallVideoItemServices(); }
    } servicesReset;
    if (!QFileInfo(args.Project).isFile() || !editor.LoadProject(args.Project)) {
        PrintUnreadable(Err, args.Project, QString());
        return esFailed;
    }
    if (timeline.FrameList()->Count() == 0) {
        Print(Err, Text("MSG_PROJECT_EMPTY", "The project has no clip: %1").arg(args.Project));
        return esFailed;
    }
    if (stopSignals.Signal() != 0) {
        PrintStopped(Err, stopSignals.Signal());
        return stopSignals.Status();
    }

    TCommandLineHost host(&editor, &timeline);
    // The page has the project's shape, as the main window's preview has: its ratio, or without one
    // the shape its first video clip gives it.
    if (const TPoint shape = ProjectShape(editor, timeline); shape.X > 0 && shape.Y > 0) {
        host.FPageSize = TFloatPoint{720.0f, float(720.0 * shape.Y / shape.X)};
        host.FStoryBoardRatio = shape;
    }
    // Rows the main window had switched off stay out of its film: so too here.
    const TRowsOn on = projectHost.RowsOn();
    host.FLayersOn = on.Layers;
    host.FVideoLayersOn = on.VideoLayers;
    host.ActionsMusic()->SetMusicMute(!on.Music);
    host.ActionsMusic()->SetRecordsMute(!on.Records);
    // The storyboard's pictures, begun by the load, are made beside the sound and the items' layer
    // pictures, but not beside the encoder: a photo is read whole for them.
    host.BeforePictures = [&editor] {
        if (!editor.WaitForSlidePictures(SlidePicturesWaitMs) && AppLog)
            AppLog->LogI(QStringLiteral("RunCommandLineExport: the slide pictures are still being made"));
    };
    TSaveVideoDriver driver(host);
    const QString &output = args.Out;
    QStringList inputs = OwnFiles;
    for (const QString &file : driver.InputFiles())
        inputs << file;
    if (const QString problem = OutputFileProblem(output, &preset, inputs); !problem.isEmpty()) {
        Print(Err, problem);
        return esBadArguments;
    }
    if (!driver.CanStartSaveVideo(nullptr, output, &preset, 0, false))
        return esFailed;
    // A job that fails by an exception leaves no part of the output behind.
    try {
        return RunJob(driver, editor, host, output, stopSignals, Out, Err);
    } catch (...) {
        try {
            driver.AbortSaveVideo();
        } catch (...) {
            LogSwallowedException("RunCommandLineExport");
        }
        throw;
    }
}

// The job from its start to its end, waited for in this thread's event loop.
int32_t RunJob(TSaveVideoDriver &driver, TProjectVideoEditor &editor, TCommandLineHost &host,
               const QString &output, TStopSignals &stopSignals, FILE *Out, FILE *Err)
{
    // Nobody is asked anything: a job that cannot start (files of the project missing) has said why.
    if (!driver.StartSaveVideo(nullptr) || driver.Job() == nullptr) {
        driver.AbortSaveVideo();
        return esFailed;
    }
    TExportJob &job = *driver.Job();

    // The job runs in this thread's event loop; the run sleeps in it until the job tells something.
    // A line of progress at most once a second; a job that tells no new progress for two minutes is
    // taken as stuck and stopped.
    const double totalSeconds = double(editor.GetProjectDuration()) / 1000.0;
    QElapsedTimer sincePrint;
    QString lastLine;
    bool stalled = false;
    QEventLoop wait;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(120000);
    QObject::connect(&stall, &QTimer::timeout, &wait, [&] {
        stalled = true;
        wait.quit();
    });
    auto printProgress = [&] {
        const TExportStage stage = host.Stage();
        if (stage != TExportStage::Audio && stage != TExportStage::Video)
            return;
        if (sincePrint.isValid() && sincePrint.elapsed() < 1000)
            return;
        sincePrint.start();
        const double percent = std::min(100.0, host.Share() * 100.0);
        const QString line = Text("MSG_PROGRESS", "%1 %2 s of %3 s %4%")
                                 .arg(stage == TExportStage::Audio ? Text("MSG_PROGRESS_AUDIO", "audio")
                                                                   : Text("MSG_PROGRESS_VIDEO", "video"))
                                 .arg(totalSeconds * percent / 100.0, 0, 'f', 1)
                                 .arg(totalSeconds, 0, 'f', 1)
                                 .arg(int(std::floor(percent)));
        Print(Out, line);
        if (line != lastLine)
            stall.start();
        lastLine = line;
    };
    host.OnEvent = [&] {
        printProgress();
        if (job.Ended())
            wait.quit();
    };
    host.OnGaugeMoved = [&stall] { stall.start(); };
    stopSignals.OnSignal = [&wait] { wait.quit(); };
    struct TEventsReset {
        TCommandLineHost &Host;
        ~TEventsReset()
        {
            Host.OnEvent = nullptr;
            Host.OnGaugeMoved = nullptr;
        }
    } eventsReset{host};
    stall.start();
    while (!job.Ended() && !stalled && stopSignals.Signal() == 0)
        wait.exec();
    stopSignals.OnSignal = nullptr;

    if (const int signal = stopSignals.Signal(); signal != 0 && !(host.Finished && host.FinishedSuccess)) {
        driver.AbortSaveVideo();
        PrintStopped(Err, signal);
        return stopSignals.Status();
    }
    const bool done =
        host.Finished && host.FinishedSuccess && QFileInfo(output).isFile() && QFileInfo(output).size() > 0;
    if (!done) {
        if (stalled)
            Print(Err, Text("MSG_STALLED", "The export made no progress and was stopped."));
        // A failure no message box has told yet is told here.
        if (host.Messages.isEmpty())
            for (const QString &error : std::as_const(host.Errors))
                Print(Err, error);
        driver.AbortSaveVideo();
        Print(Err, Text("MSG_FAILED", "The export failed: %1").arg(output));
        return esFailed;
    }
    driver.FinishSaveVideo(nullptr);
    Print(Out, Text("MSG_DONE", "done %1 s of %1 s 100%").arg(totalSeconds, 0, 'f', 1));
    return esDone;
}

} // namespace
