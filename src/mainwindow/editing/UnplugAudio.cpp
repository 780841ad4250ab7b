// A clip's sound as a file of its own.
#include "src/mainwindow/editing/UnplugAudio.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/SystemRoutines.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/layers/EditorUtils.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <memory>

namespace
{

// ac3 takes at most 5.1.
constexpr int32_t Ac3MaxChannels = 6;
// An earlier result is the same sound when its length is within this of the source's (ms).
constexpr int64_t LengthWindowMs = 1000;

// No separator is added here, so ProgramFolder has to end with one.
QString LibAVFolder()
{
    return ProgramFolder + QStringLiteral("LibAV2");
}

// The first audio stream's facts and its length in microseconds; false when there is none.
bool ProbeAudio(const QString &FileName, TAudioStreamInfo &Info, int64_t &Duration)
{
    // The checks run in order and stop at the first failure: library, file, then stream. Info and
    // Duration are of use only when the answer is true.
    TFFDecoder decoder;
    if (!decoder.LoadAVLib(LibAVFolder()) || !decoder.LoadFile(FileName) ||
        !decoder.GetFirstAudioStreamInfo(Info))
        return false;
    // A stream that states no length of its own (below 1) takes the length of the whole file
    // instead.
    Duration = Info.DurationScaled >= 1 ? Info.DurationScaled : decoder.GetFileStreamInfo().Duration;
    decoder.CloseFile();
    return true;
}

// An existing result stands for this source: the record beside it names the same file, and its
// sound has the rate, length (and for a copy the codec) the source's has.
bool SameResult(const QString &Result, const QByteArray &Record, const TAudioStreamInfo &Source,
                int64_t SourceDuration, bool Copy)
{
    // The record is compared before the decoder is opened. It must match byte for byte, so a
    // source edited or moved since then no longer matches, and a result with no readable record
    // counts as someone else's.
    QFile record(UnplugRecordName(Result));
    if (!record.open(QIODevice::ReadOnly) || record.readAll() != Record)
        return false;
    TAudioStreamInfo info;
    int64_t duration = 0;
    if (!ProbeAudio(Result, info, duration))
        return false;
    // Microseconds to milliseconds. For a source of 60000 ms, a result from 59000 to 61000 ms
    // passes, both ends included. The codec is compared for a copy alone, because a re-encoded
    // result need not have the source's codec.
    const int64_t had = duration / 1000;
    const int64_t want = SourceDuration / 1000;
    return info.SampleRate == Source.SampleRate && (!Copy || info.CodecName == Source.CodecName) &&
           had - LengthWindowMs <= want && want <= had + LengthWindowMs;
}

// The record goes with the sound, so none is left beside a later file of the same name. A file
// that does not exist is no problem here.
void RemoveResult(const QString &Result)
{
    QFile::remove(Result);
    QFile::remove(UnplugRecordName(Result));
}

// The log and the message box get the same text. Detail follows in brackets on a second line;
// without it the plain message stands alone.
void TellFailure(const QString &Detail)
{
    QString text = MSG_ERR_TRACK_UNLINK;
    if (!Detail.isEmpty())
        text += QStringLiteral("\r\n(") + Detail + QStringLiteral(")");
    if (AppLog)
        AppLog->LogE(QStringLiteral("UnplugAudioToFile: ") + text);
    ShowMessageBoxStyled(text, MB_ICONINFORMATION, QString(), nullptr);
}

} // namespace

// Apart from "copy", the value of Codec is ignored and the channel count picks the encoder. Two
// channels at 192000 bit/s and 48000 Hz give "-vn -sn -c:a libmp3lame -ac 2 -b:a 192000 -ar
// 48000"; eight channels give ac3 with "-ac 6".
TUnplugOutput UnplugAudioOutput(const TAudioStreamInfo &Source, const QString &Codec)
{
    TUnplugOutput out;
    if (Codec == QLatin1String("copy")) {
        out.Codec = Source.CodecName.toLower();
        out.Extension = AudioCodecToExtension(out.Codec);
        out.Options = " -c:a copy -vn -sn";
        return out;
    }
    out.Codec = Source.Channels > 2 ? QStringLiteral("ac3") : QStringLiteral("libmp3lame");
    out.Extension = AudioCodecToExtension(out.Codec);
    out.Options = "-vn -sn -c:a " + out.Codec.toLatin1();
    int32_t channels = Source.Channels;
    if (out.Codec == QLatin1String("ac3"))
        channels = std::min(channels, Ac3MaxChannels);
    // A channel count of 0 leaves the option out altogether.
    if (channels > 0)
        out.Options += " -ac " + QByteArray::number(channels);
    // The decoder gives -1 for a rate it does not know.
    out.Options +=
        Source.BitRate > 0 ? " -b:a " + QByteArray::number(Source.BitRate) : QByteArray(" -b:a 256k");
    out.Options +=
        Source.SampleRate > 0 ? " -ar " + QByteArray::number(Source.SampleRate) : QByteArray(" -ar 44100");
    return out;
}

// Three lines, each ended by a line feed, with the time in milliseconds. SameResult compares the
// bytes, so a change to this layout makes every earlier result count as foreign.
QByteArray UnplugSourceRecord(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.absoluteFilePath().toUtf8() + '\n' + QByteArray::number(info.size()) + '\n' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
}

QString UnplugRecordName(const QString &Result)
{
    return Result + QStringLiteral(".source");
}

// Blocks until the sound is written, refused or cancelled: probe the source, look for an earlier
// result or a free name, encode under the modal window, then either remove the leftovers or write
// the record.
QString TAudioUnplugger::Run(const QString &FileName, const QString &Codec)
{
    TAudioStreamInfo source;
    int64_t duration = 0;
    if (!QFileInfo(FileName).isFile() || !ProbeAudio(FileName, source, duration)) {
        TellFailure(QString());
        return QString();
    }
    const bool copy = Codec == QLatin1String("copy");
    const TUnplugOutput out = UnplugAudioOutput(source, Codec);

    const QString folder = AppDataFolder + QStringLiteral("Audio/Unlink/");
    if (!ForceDirectories(folder)) {
        TellFailure(QString());
        return QString();
    }
    // The plain name first, then " 1", " 2" ...: an earlier result of this very file is taken as it is.
    const QString base = folder + QFileInfo(FileName).completeBaseName();
    // Taken before the encode, so a source that changes meanwhile will not match this result next
    // time.
    const QByteArray record = UnplugSourceRecord(FileName);
    QString output;
    // For "clip.mp4" the names tried are "clip", "clip 1", "clip 2" and so on, each with the
    // extension. The loop ends at the first free name, or returns early with a matching result.
    for (int32_t n = 0; output.isEmpty(); ++n) {
        const QString name = base + (n ? QStringLiteral(" %1").arg(n) : QString()) + out.Extension;
        if (!QFileInfo::exists(name))
            output = name;
        else if (SameResult(name, record, source, duration, copy))
            return name;
    }

    TFFEncoder encoder;
    // The handlers below touch the progress window's controls, which belong to the main thread.
    encoder.TriggerEventInMainThread = true;
    if (!encoder.LoadAVLib(LibAVFolder()))
        return QString();
    encoder.Stop();
    encoder.ClearTasks();
    const int32_t task = encoder.AddTask(FileName);
    if (task < 0) {
        TellFailure(QString());
        return QString();
    }
    TOutputOptions options;
    // Joined without a space, so ExtraOptions must bring its own leading one.
    options.Options = out.Options + ExtraOptions;
    if (encoder.SetOutput(task, output, options) < 0) {
        const QString error = encoder.LastErrMsg();
        encoder.RemoveTask(task);
        TellFailure(error);
        return QString();
    }
    encoder.ProgressInterval = 250;

    auto progress = std::make_unique<TProgressForm>(FParent);
    ProgressForm = progress.get();
    bool ended = false;
    bool failed = false;
    QString error;
    // The handlers hold references to this method's locals, so they must be taken off the encoder
    // before it returns. 15 s done of 60 s shows as 25.
    encoder.OnProgress = [&](TFFEncoder *, const TProgressInfo &Info) {
        if (progress && Info.TotalDuration > 0)
            progress->ProgressBar->SetPosition(
                int32_t(std::lround(double(Info.CurrentDuration) / double(Info.TotalDuration) * 100.0)));
    };
    // A single task's normal end (an index other than -1) is passed over. The end of the whole
    // run, or any exception, closes the window; the first exception message that is not empty is
    // the one kept.
    encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &Info) {
        if (Info.Exception) {
            failed = true;
            if (error.isEmpty())
                error = Info.ExceptionMsg;
        }
        if (Info.TaskIndex != -1 && !Info.Exception)
            return;
        ended = true;
        if (progress) {
            progress->CancelBtn->SetEnabled(false);
            progress->Close();
        }
    };
    // Cancel only marks the window; the window goes when the mark is seen.
    QTimer cancelWatch;
    cancelWatch.setInterval(50);
    QObject::connect(&cancelWatch, &QTimer::timeout, [&] {
        if (progress && progress->Stop && !ended)
            progress->Close();
    });

    Screen->SetCursor(crHourGlass);
    progress->ProgressBar->SetMax(100);
    progress->ProgressBar->SetPosition(0);
    progress->SetSettingsDlg(FParent, true);
    progress->SetCaption(CAPTION_WAIT_PROCESSING);
    // At least one thread, whatever the processor count says.
    bool started = encoder.Start(std::max(1, GetProcessorCount()));
    if (started) {
        cancelWatch.start();
        // The end comes as a queued event: one that comes before the window shows still closes it.
        if (!ended)
            progress->ShowModal();
        cancelWatch.stop();
    } else {
        failed = true;
        error = encoder.LastErrMsg();
    }
    Screen->SetCursor(crDefault);
    // Read while the window still exists. A cancel that comes after the encoder has ended does not
    // count, and the finished file is kept.
    const bool cancelled = progress->Stop && !ended;
    ProgressForm = nullptr;
    // From here a late handler finds progress null and leaves the window alone.
    progress.reset();
    encoder.Stop();
    encoder.OnProgress = nullptr;
    encoder.OnTerminate = nullptr;
    encoder.ClearTasks();

    if (cancelled) {
        RemoveResult(output);
        ShowMessageBoxStyled(MSG_TRACK_UNLINK_STOP, MB_ICONINFORMATION, QString(), nullptr);
        return QString();
    }
    // A run that ends without an exception but leaves no file is a failure too.
    if (failed || !QFileInfo(output).isFile()) {
        RemoveResult(output);
        TellFailure(error);
        return QString();
    }
    // Written last, so a result that was cut short has no record and cannot be taken for a
    // finished one.
    QFile recordFile(UnplugRecordName(output));
    if (!recordFile.open(QIODevice::WriteOnly) || recordFile.write(record) != record.size()) {
        // Without its record the result is never reused; the file itself is good.
        if (AppLog)
            AppLog->LogE(QStringLiteral("UnplugAudioToFile: no record beside ") + output);
    }
    return output;
}

QString TMainForm::UnplugAudioToFile(const QString &FileName, const QString &Codec)
{
    return TAudioUnplugger(this).Run(FileName, Codec);
}
