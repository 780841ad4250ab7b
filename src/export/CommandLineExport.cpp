#include "src/export/CommandLineExport.h"

#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/audio/AudioConverter.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/export/HardwareProbe.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/presets/QorvPresetFile.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <memory>

namespace
{

const char Usage[] = "usage: quorvel --export PROJECT --preset NAME --out FILE\n";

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
    std::fputs(Text.toLocal8Bit().constData(), Stream);
    std::fputc('\n', Stream);
    std::fflush(Stream);
}

// The hardware switches of the settings, each only when the probe found the vendor's codecs.
void ReadHardwareSwitches()
{
    ProgramOptions.GPU_Nvidia = false;
    ProgramOptions.GPU_Intel = false;
    ProgramOptions.GPU_Amd = false;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(SettingsKeyPath() + QStringLiteral("\\Settings")))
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
    TArguments args;
    if (!ParseArguments(Args, args)) {
        std::fputs(Usage, Err);
        return esBadArguments;
    }

    // The preset: a preset container file, or a device of the shipped catalogue by name.
    Qorv::TPreset preset(nullptr);
    if (QFileInfo(args.Preset).isFile()) {
        if (!LoadPresetFile(args.Preset, preset)) {
            Print(Err, QStringLiteral("The preset file holds no preset: ") + args.Preset);
            return esBadArguments;
        }
    } else {
        Qorv::ReloadPresetDatabase(ProgramFolder + QStringLiteral("Presets2/"), QString());
        QStringList names;
        Qorv::TDevicePresets *device = FindDevice(args.Preset, names);
        if (device == nullptr) {
            Print(Err, QStringLiteral("Unknown preset \"%1\". The presets are:").arg(args.Preset));
            for (const QString &name : std::as_const(names))
                Print(Err, QStringLiteral("  ") + name);
            return esBadArguments;
        }
        preset.CopyFrom(device->GetPreset(std::max(0, device->GetDefaultPreset())));
    }

    ProbeHardwareEncoders();
    ReadHardwareSwitches();

    TTimeLineModel timeline;
    TProjectVideoEditor editor;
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
        Print(Err, QStringLiteral("The project cannot be read: ") + args.Project);
        return esFailed;
    }
    if (timeline.FrameList()->Count() == 0) {
        Print(Err, QStringLiteral("The project has no clip: ") + args.Project);
        return esFailed;
    }

    THeadlessRenderHost host(&editor, &timeline);
    TSaveVideoDriver driver(host);
    const QString &output = args.Out;
    if (!driver.CanStartSaveVideo(nullptr, output, &preset, 0, false))
        return esFailed;
    if (!driver.StartSaveVideo(nullptr)) {
        if (driver.RenderForm() != nullptr)
            driver.StopSaveVideo(nullptr);
        return esFailed;
    }

    // The job runs in this thread's event loop; a job that shows no progress for two minutes is
    // taken as stuck and stopped.
    const double totalSeconds = double(editor.GetProjectDuration()) / 1000.0;
    QElapsedTimer sincePrint;
    sincePrint.start();
    QDeadlineTimer stall(120000);
    QString lastLine;
    // The form stops converting when the last frame is read; the finish (file closed, temporary
    // files gone, the host told) follows from its timers, so a stopped form gets time to get there.
    bool stopping = false;
    QDeadlineTimer afterStop;
    auto jobEnded = [&] {
        TfrmMain *form = driver.RenderForm();
        if (host.Finished || form == nullptr)
            return true;
        if (!form->StopConvert)
            return false;
        if (!stopping) {
            stopping = true;
            afterStop = QDeadlineTimer(30000);
        }
        return afterStop.hasExpired();
    };
    // Nobody watches a gauge reach its end here, so the job's finish runs as soon as the last stage
    // arms it instead of a second later.
    if (TfrmMain *form = driver.RenderForm())
        form->TimerFree->SetInterval(1);
    // Wakes every tenth of a second, the encoders keeping the processors, and at once when the job
    // tells its end.
    QEventLoop wait;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &wait, &QEventLoop::quit);
    tick.start(100);
    host.OnFinished = [&wait] { wait.quit(); };
    struct TFinishedReset {
        THeadlessRenderHost &Host;
        ~TFinishedReset() { Host.OnFinished = nullptr; }
    } finishedReset{host};
    while (!jobEnded() && !stall.hasExpired()) {
        wait.exec();
        if (sincePrint.elapsed() < 1000)
            continue;
        sincePrint.restart();
        TfrmMain *form = driver.RenderForm();
        const bool audio = form->FAudioConverter && form->FAudioConverter->Working();
        double percent = 0;
        if (audio) {
            percent =
                form->FAudioConverter->Converter() ? form->FAudioConverter->Converter()->EncodeProgress() : 0;
        } else if (totalSeconds > 0) {
            percent = std::min(100.0, double(form->ProgressVideo) / 100.0 / totalSeconds * 100.0);
        }
        const QString line = QStringLiteral("%1 %2 s of %3 s %4%")
                                 .arg(audio ? QStringLiteral("audio") : QStringLiteral("video"))
                                 .arg(totalSeconds * percent / 100.0, 0, 'f', 1)
                                 .arg(totalSeconds, 0, 'f', 1)
                                 .arg(int(std::floor(percent)));
        Print(Out, line);
        if (line != lastLine)
            stall = QDeadlineTimer(120000);
        lastLine = line;
    }

    const bool done =
        host.Finished && host.FinishedSuccess && QFileInfo(output).isFile() && QFileInfo(output).size() > 0;
    if (!done) {
        if (!host.Finished && !jobEnded())
            Print(Err, QStringLiteral("The export made no progress and was stopped."));
        driver.StopSaveVideo(nullptr);
        Print(Err, QStringLiteral("The export failed: ") + output);
        return esFailed;
    }
    driver.FinishSaveVideo(nullptr);
    Print(Out, QStringLiteral("done %1 s of %1 s 100%").arg(totalSeconds, 0, 'f', 1));
    return esDone;
}
