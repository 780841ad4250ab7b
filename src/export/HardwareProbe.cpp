/*
 * Fills the global HardwareCodecSupport by trial. Vendor ids read from the DRM folder become
 * descriptive texts, the texts become vendor flags, and the flags decide which encoders and
 * decoders get a trial run on the clip. Each answer is stored as soon as it is known, so an early
 * return or an exception keeps those already found and leaves the others false. The probe blocks
 * its caller while a trial encode runs.
 */
#include "src/export/HardwareProbe.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <condition_variable>
#include <mutex>

THardwareCodecSupport HardwareCodecSupport;

TAdapterFlags AdapterFlagsFromDescriptions(const QStringList &Descriptions)
{
    // The tests are independent, so a machine with two adapters can set two flags.
    TAdapterFlags Flags;
    for (const QString &Text : Descriptions) {
        const QString Lower = Text.left(128).toLower();
        if (Lower.contains(QLatin1String("nvidia")))
            Flags.Nvidia = true;
        // "AMD Radeon graphics adapter" sets the flag, while a text with "amd" alone does not.
        if (Lower.contains(QLatin1String("amd radeon")))
            Flags.Amd = true;
        if (Lower.contains(QLatin1String("intel")))
            Flags.Intel = true;
    }
    return Flags;
}

QStringList DisplayDeviceDescriptions(const QString &DrmFolder)
{
    QStringList Result;
    const QDir Dir(DrmFolder);
    // "card0", "card1" ...: the connector entries ("card0-HDMI-A-1") name the same device again.
    const QStringList Cards =
        Dir.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &Card : Cards) {
        if (Card.contains(QLatin1Char('-')))
            continue;
        QFile Vendor(Dir.filePath(Card + QStringLiteral("/device/vendor")));
        if (!Vendor.open(QIODevice::ReadOnly))
            continue;
        // The text is trimmed because the file's line ends with a line break: "0x10de" plus that
        // break would match no id below.
        const QString Id = QString::fromLatin1(Vendor.readAll()).trimmed().toLower();
        // These texts must keep the words AdapterFlagsFromDescriptions looks for, or the vendor's
        // flag stays false. An unknown id is still listed, but its text sets no flag.
        if (Id == QLatin1String("0x10de"))
            Result << QStringLiteral("NVIDIA graphics adapter");
        else if (Id == QLatin1String("0x8086"))
            Result << QStringLiteral("Intel graphics adapter");
        else if (Id == QLatin1String("0x1002"))
            Result << QStringLiteral("AMD Radeon graphics adapter");
        else
            Result << QStringLiteral("Graphics adapter ") + Id;
    }
    return Result;
}

namespace
{

// Whether a tenth of a second of the clip encodes with the options; the output is removed.
bool TestEncode(const QString &ClipFile, const QString &OptionText)
{
    TFFEncoder Encoder;
    // The thread that calls this blocks in wait_for below, so an end event that had to go through
    // that thread's event loop could not arrive in time.
    Encoder.TriggerEventInMainThread = false;
    const int32_t Task = Encoder.AddTask(ClipFile);
    if (Task < 0)
        return false;
    const QString Output =
        GetTempPath() + NewGuidString().replace(QLatin1Char('-'), QLatin1Char('_')) + QStringLiteral(".mp4");
    TOutputOptions Options;
    Options.FileName = Output;
    Options.Options = OptionText.toLatin1();
    bool Answer = false;
    if (Encoder.SetOutput(Task, Output, Options) >= 0) {
        std::mutex Lock;
        std::condition_variable Ended;
        bool Done = false;
        bool Failed = false;
        // The handler works on local variables by reference. An exception in any task marks the
        // failure, but only the call with TaskIndex -1 ends the wait: an exception for task 0
        // followed by -1 leaves both Done and Failed true, and the answer is false.
        Encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &Info) {
            std::lock_guard<std::mutex> Guard(Lock);
            if (Info.Exception)
                Failed = true;
            if (Info.TaskIndex == -1) {
                Done = true;
                Ended.notify_all();
            }
        };
        if (Encoder.Start(1)) {
            // If the handler has already run, Done is true and the wait returns at once. The
            // guard's scope closes before Stop, so a handler still waiting for the lock can
            // finish.
            std::unique_lock<std::mutex> Guard(Lock);
            // A driver that hangs is a failed test; the encoder is stopped below.
            Ended.wait_for(Guard, std::chrono::seconds(20), [&] { return Done; });
            Answer = Done && !Failed;
        }
        // Stop first, then detach the handler: it must not run once Lock, Ended and the flags have
        // gone out of scope.
        Encoder.Stop(true);
        Encoder.OnTerminate = nullptr;
    }
    if (QFileInfo::exists(Output))
        QFile::remove(Output);
    Encoder.ClearTasks();
    return Answer;
}

} // namespace

void ProbeHardwareEncoders(const QString &DrmFolder, const QString &ClipFile)
{
    // Starts from all false, so a second run keeps no old answers and a missing clip means no
    // hardware support.
    HardwareCodecSupport = THardwareCodecSupport();
    const TAdapterFlags Flags = AdapterFlagsFromDescriptions(DisplayDeviceDescriptions(DrmFolder));
    const QString Clip =
        ClipFile.isEmpty() ? ProgramFolder + QStringLiteral("Resources/Qorv Software.265") : ClipFile;
    if (!QFileInfo::exists(Clip))
        return;
    // Begins with a space because it is appended directly to the codec option.
    const QString Tail = QStringLiteral(" -t 00:00:00.100 -s 256x144 -b:v 100K -r 3 -an -pix_fmt yuv420p");
    try {
        // An encode is tried only for a vendor whose adapter is present: without it the answer is
        // false whatever the encode does.
        if (Flags.Intel)
            HardwareCodecSupport.IntelEncoder = TestEncode(Clip, QStringLiteral(" -c:v h264_qsv") + Tail);
        if (Flags.Nvidia)
            HardwareCodecSupport.NvidiaEncoder = TestEncode(Clip, QStringLiteral(" -c:v h264_nvenc") + Tail);
        if (Flags.Amd)
            HardwareCodecSupport.AmdEncoder = TestEncode(Clip, QStringLiteral(" -c:v h264_amf") + Tail);

        // The encoder answers are stored by now, so a clip the decoder cannot load costs only the
        // decoder answers.
        TFFDecoder Decoder;
        if (!Decoder.LoadFile(Clip))
            return;
        // The decoder is tried only when the library has it and the vendor's adapter is present; a
        // negative test result counts as not working.
        if (FFDecoderExists(QStringLiteral("hevc_cuvid")))
            HardwareCodecSupport.NvidiaDecoder =
                Flags.Nvidia && Decoder.TestGPUVideoDecoder(-1, QStringLiteral("hevc_cuvid")) >= 0;
        if (FFDecoderExists(QStringLiteral("hevc_qsv")))
            HardwareCodecSupport.IntelDecoder =
                Flags.Intel && Decoder.TestGPUVideoDecoder(-1, QStringLiteral("hevc_qsv")) >= 0;
        Decoder.CloseFile();
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("ProbeHardwareEncoders exception: ") + QString::fromUtf8(E.what()));
    }
}
