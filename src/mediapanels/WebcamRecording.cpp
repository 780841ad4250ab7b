/*
 * Covers the web-cam tool's work outside its windows: naming the recording file, keeping settings
 * in the registry, preparing camera values for controls, and starting the encoder. Settings are
 * kept at two levels, one set for the whole tool and one per camera under a key ending in the
 * camera's name. A recording starts from a TRecordOptions and two device names, which are looked
 * up, turned into a TWebcamTask of inputs and option strings, and handed to the encoder. The
 * camera is shared with the preview through the single TCaptureGraph, so it has to be stopped
 * there before the encoder can open it. Registry errors are logged and not passed on, leaving
 * callers with defaults or whatever was read so far.
 */
#include "src/mediapanels/WebcamRecording.h"

#include "platform/rtl/FileUtils.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <set>

namespace
{

using applog::LogW;

const QString SettingsKey = QStringLiteral("\\Software\\QORV Software\\Quorvel\\Settings");
// Ends in a backslash because the camera's name is appended directly as the last key part.
const QString DeviceKeyBase = QStringLiteral("\\Software\\QORV Software\\Quorvel\\WebCamSettings\\");

// The device's format name becomes the input's -f option, as a device cannot be probed by file
// extension.
TInputOptions DeviceOptions(const TCaptureDevice &D)
{
    TInputOptions O;
    O.Options = "-f " + D.Format.toUtf8();
    return O;
}

} // namespace

// Each piece starts with a space, so pieces can be joined in any combination. Video at 25 with
// sound gives " -c:v mpeg4 -b:v 9000k -r 25 -c:a libmp3lame -b:a 256k -ar 44100 -async 1 -vsync
// 1"; an FPS of 0 or less is written as 30.
QByteArray WebcamOutputOptions(bool Video, int32_t FPS, bool Audio)
{
    QByteArray O;
    if (Video)
        O += " -c:v mpeg4 -b:v 9000k -r " + QByteArray::number(FPS >= 1 ? FPS : 30);
    if (Audio)
        O += " -c:a libmp3lame -b:a 256k -ar 44100";
    // Live sources deliver unevenly: -vsync 1 repeats or drops frames to hold a constant rate, and
    // -async 1 corrects the start of the sound.
    O += " -async 1 -vsync 1";
    return O;
}

// A null device means that stream is not recorded: its input stays empty, which Start tests later,
// and its codec options are left out.
TWebcamTask WebcamRecordingTask(const TRecordOptions &Options, const TCaptureDevice *Video,
                                const TCaptureDevice *Audio)
{
    TWebcamTask T;
    if (Video) {
        T.VideoInput = Video->Url;
        T.VideoOptions = DeviceOptions(*Video);
    }
    if (Audio) {
        T.AudioInput = Audio->Url;
        T.AudioOptions = DeviceOptions(*Audio);
    }
    T.OutputOptions = WebcamOutputOptions(Video != nullptr, Options.FPS, Audio != nullptr);
    return T;
}

// Gives a name not yet on disk, or an empty string when there is no folder. For 5 March 2024,
// 14:07:09, the name is 20240305_140709.mkv.
QString MakeRecordFileName(const QString &Folder, const QDateTime &Now)
{
    // No folder would put the file at the root.
    if (Folder.isEmpty())
        return QString();
    QString Base = Folder;
    if (!Base.endsWith(QLatin1Char('/')))
        Base += QLatin1Char('/');
    Base += Now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString Name = Base + QStringLiteral(".mkv");
    // Two recordings within one second would share a name, so the later one gets " 1", then " 2",
    // until a free name is found.
    for (int N = 1; QFileInfo::exists(Name); ++N)
        Name = Base + QStringLiteral(" %1.mkv").arg(N);
    return Name;
}

// The stored folder is used only if it still exists; otherwise a folder under the temp path is
// created. The result ends in a slash, or is empty when no folder could be made.
QString WebcamRecordsFolder(const QString &Stored)
{
    if (!Stored.isEmpty() && QFileInfo(Stored).isDir())
        return Stored.endsWith(QLatin1Char('/')) ? Stored : Stored + QLatin1Char('/');
    try {
        const QString Folder = GetTempPath() + QStringLiteral("WebCamRecords/");
        return ForceDirectories(Folder) ? Folder : QString();
    } catch (const std::exception &E) {
        LogW(QStringLiteral("No folder for recordings: ") + QString::fromUtf8(E.what()));
        return QString();
    }
}

// FieldsReset tells the caller whether stored settings were applied. It is set first and cleared
// only after the last value is read, so it stays true when the camera has no key or reading throws
// midway.
void LoadWebcamDeviceOptions(const QString &Device, TRecordOptions &Options)
{
    Options.VideoDevice = Device;
    if (Device.isEmpty())
        return;
    Options.FieldsReset = true;
    Options.FPS = 30;
    Options.FrameSize = {-1, -1};
    Options.FrameSizeName.clear();
    try {
        TRegistry R;
        R.SetRootKey(HKEY_CURRENT_USER);
        if (!R.OpenKeyReadOnly(DeviceKeyBase + Device)) {
            // A camera without stored settings keeps the size it is using now.
            Options.FrameSize = TCaptureGraph::Instance().GetCurrentFrameSize(Device);
            return;
        }
        // An absent value leaves its target as it was: the defaults above for size and rate, the
        // caller's own values for the camera controls and flip mode.
        auto Int = [&](const QString &Name, int32_t &Out) {
            if (R.ValueExists(Name))
                Out = R.ReadInteger(Name);
        };
        if (R.ValueExists(QStringLiteral("FrameSizeName")))
            Options.FrameSizeName = R.ReadString(QStringLiteral("FrameSizeName"));
        int32_t W = Options.FrameSize.x(), H = Options.FrameSize.y();
        Int(QStringLiteral("FrameWidth"), W);
        Int(QStringLiteral("FrameHeight"), H);
        Options.FrameSize = {W, H};
        Int(QStringLiteral("FPS"), Options.FPS);
        if (Options.FPS < 1)
            Options.FPS = 30;
        for (int32_t C = 0; C < ccControlCount; ++C) {
            const QString Name = QString::fromLatin1(CameraControlName(C));
            Int(Name + QStringLiteral("Flag"), Options.Flag(C));
            Int(Name, Options.Value(C));
        }
        Int(QStringLiteral("FlipMode"), Options.FFlipMode);
        Options.FieldsReset = false;
    } catch (const std::exception &E) {
        LogW(QStringLiteral("Camera settings of %1 not read: %2").arg(Device, QString::fromUtf8(E.what())));
    }
}

void SaveWebcamDeviceOptions(const TRecordOptions &Options)
{
    // Without a name the values would land in the parent key shared by all cameras.
    if (Options.VideoDevice.isEmpty())
        return;
    try {
        TRegistry R;
        R.SetRootKey(HKEY_CURRENT_USER);
        if (!R.OpenKey(DeviceKeyBase + Options.VideoDevice, true))
            return;
        R.WriteString(QStringLiteral("FrameSizeName"), Options.FrameSizeName);
        R.WriteInteger(QStringLiteral("FrameWidth"), Options.FrameSize.x());
        R.WriteInteger(QStringLiteral("FrameHeight"), Options.FrameSize.y());
        R.WriteInteger(QStringLiteral("FPS"), Options.FPS);
        for (int32_t C = 0; C < ccControlCount; ++C) {
            const QString Name = QString::fromLatin1(CameraControlName(C));
            R.WriteInteger(Name + QStringLiteral("Flag"), Options.Flag(C));
            R.WriteInteger(Name, Options.Value(C));
        }
        R.WriteInteger(QStringLiteral("FlipMode"), Options.FFlipMode);
    } catch (const std::exception &E) {
        LogW(QStringLiteral("Camera settings not stored: ") + QString::fromUtf8(E.what()));
    }
}

TWebcamToolSettings LoadWebcamToolSettings()
{
    TWebcamToolSettings S;
    try {
        TRegistry R;
        R.SetRootKey(HKEY_CURRENT_USER);
        if (R.OpenKeyReadOnly(SettingsKey)) {
            S.RecordPath = R.ReadString(QStringLiteral("RecordPath"));
            S.DeviceName = R.ReadString(QStringLiteral("DeviceName"));
            S.ADeviceName = R.ReadString(QStringLiteral("ADeviceName"));
        }
    } catch (const std::exception &E) {
        LogW(QStringLiteral("Recording settings not read: ") + QString::fromUtf8(E.what()));
    }
    return S;
}

void SaveWebcamToolSettings(const TWebcamToolSettings &Settings)
{
    try {
        TRegistry R;
        R.SetRootKey(HKEY_CURRENT_USER);
        if (!R.OpenKey(SettingsKey, true))
            return;
        R.WriteString(QStringLiteral("RecordPath"), Settings.RecordPath);
        // An empty camera name leaves the last stored camera in place, while an empty audio name
        // is written, so a choice without sound is remembered.
        if (!Settings.DeviceName.isEmpty())
            R.WriteString(QStringLiteral("DeviceName"), Settings.DeviceName);
        R.WriteString(QStringLiteral("ADeviceName"), Settings.ADeviceName);
    } catch (const std::exception &E) {
        LogW(QStringLiteral("Recording settings not stored: ") + QString::fromUtf8(E.what()));
    }
}

// Converts a camera range to bar positions counted in steps: -100 to 100 in steps of 5 becomes -20
// to 20 with a tick every 4. A position must be multiplied by the step to get the camera value
// back. Out is untouched when the step is not positive.
bool ControlBarFor(const TCameraRange &Range, TControlBar &Out)
{
    if (Range.Step <= 0)
        return false;
    Out.Min = Range.Min / Range.Step;
    Out.Max = Range.Max / Range.Step;
    // Short ranges would give a tick distance of 0, so it is at least 1.
    Out.Frequency = std::max(1, (Out.Max - Out.Min) / 10);
    return true;
}

// Keeps the camera's order and the first entry of each size, within the current pixel format only.
std::vector<TCameraFormat> ListedFrameSizes(const std::vector<TCameraFormat> &Caps, uint32_t CurrentFourCC)
{
    std::vector<TCameraFormat> Out;
    std::set<std::pair<int32_t, int32_t>> Seen;
    for (const TCameraFormat &F : Caps)
        if (F.Width >= 1 && F.Height >= 1 && F.FourCC == CurrentFourCC &&
            Seen.insert({F.Width, F.Height}).second)
            Out.push_back(F);
    return Out;
}

QStringList FrameRateTexts(const TCameraFormat &Format)
{
    QStringList L;
    for (int64_t I : Format.Intervals)
        if (I > 0)
            L << QString::number(IntervalToFPS(I));
    return L;
}

// Returns an empty string once the encoder runs, otherwise the message to show.
QString TWebcamRecorder::Start(const TRecordOptions &Options, const QString &Video, const QString &Audio,
                               const QString &OutFile)
{
    if (Video.isEmpty() && Audio.isEmpty())
        return QStringLiteral("No video device or audio device.");
    if (FEncoder.Working())
        return QStringLiteral("A recording runs already.");
    TCaptureGraph &G = TCaptureGraph::Instance();
    const TCaptureDeviceTable Table = G.Devices();
    TCaptureDevice VideoDevice, AudioDevice;
    if (!Video.isEmpty()) {
        if (!Table.Find(ckVideo, Video, VideoDevice))
            return QStringLiteral("The camera %1 is not connected.").arg(Video);
        // The camera is the preview's: free it, and read it in the stored mode.
        G.Stop();
        if (G.DeviceName() != Video)
            G.CreateGraph(Video, nullptr, false);
        // Looks for the frame interval matching the wanted size and rate in the camera's current
        // pixel format. The first match wins, and 0 remains when the camera offers none. A rate
        // below 1 counts as 30, as in the output options.
        int64_t Interval = 0;
        if (const std::optional<TCameraFormat> Cur = G.GetCurrentVideoMode(Video))
            for (const TCameraFormat &F : G.Camera() ? G.Camera()->Formats() : std::vector<TCameraFormat>())
                if (F.FourCC == Cur->FourCC && F.Width == Options.FrameSize.x() &&
                    F.Height == Options.FrameSize.y())
                    for (int64_t I : F.Intervals)
                        if (IntervalToFPS(I) == (Options.FPS >= 1 ? Options.FPS : 30) && !Interval)
                            Interval = I;
        // An unset size of -1 by -1 leaves the camera in its present mode.
        if (Options.FrameSize.x() >= 1 && Options.FrameSize.y() >= 1 && G.Camera()) {
            TCameraFormat Mode;
            if (G.Camera()->CurrentFormat(Mode))
                G.Camera()->SetFormat(Mode.FourCC, Options.FrameSize.x(), Options.FrameSize.y(), Interval);
        }
        // Taken after the mode is set, replacing the entry from the device table; with no open
        // camera the table entry is used.
        if (G.Camera())
            VideoDevice = G.Camera()->Input();
    }
    if (!Audio.isEmpty() && !Table.Find(ckAudio, Audio, AudioDevice))
        return QStringLiteral("The microphone %1 is not connected.").arg(Audio);
    const TWebcamTask T = WebcamRecordingTask(Options, Video.isEmpty() ? nullptr : &VideoDevice,
                                              Audio.isEmpty() ? nullptr : &AudioDevice);
    FEncoder.ClearTasks();
    const bool HasVideo = !T.VideoInput.isEmpty();
    // The task needs a first input: the camera if there is one, otherwise the microphone. With
    // both, the microphone is added as a second input below.
    const int32_t Task = HasVideo ? FEncoder.AddTask(T.VideoInput, T.VideoOptions)
                                  : FEncoder.AddTask(T.AudioInput, T.AudioOptions);
    if (Task < 0)
        return FEncoder.LastErrMsg();
    if (HasVideo && !T.AudioInput.isEmpty() && FEncoder.AddInput(Task, T.AudioInput, T.AudioOptions) < 0) {
        // The message is copied before the tasks are cleared, so clearing cannot affect it.
        const QString E = FEncoder.LastErrMsg();
        FEncoder.ClearTasks();
        return E;
    }
    TOutputOptions O;
    O.Options = T.OutputOptions;
    if (FEncoder.SetOutput(Task, OutFile, O) < 0) {
        const QString E = FEncoder.LastErrMsg();
        FEncoder.ClearTasks();
        return E;
    }
    FEncoder.SetPreviewBitmap(true);
    if (!FEncoder.Start(1)) {
        const QString E = FEncoder.LastErrMsg();
        FEncoder.ClearTasks();
        // An empty string means success to the caller, so a failure without a message gets a
        // general one.
        return E.isEmpty() ? QStringLiteral("The recording did not start.") : E;
    }
    return QString();
}
