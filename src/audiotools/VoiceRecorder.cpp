/*
 * Holds the steps a microphone recorder goes through around its encoder: listing devices, naming
 * the file, preparing the task, pausing and telling of a failure. The window that derives from it
 * creates the controls and sets FDefaultFileName and FRecordFileName, which NewRecordFileName and
 * PrepareTask read. The format is read from the lists each time it is needed, so the lists must
 * not change between choosing the file name and preparing the task, or the extension and the
 * encoding would differ.
 */
#include "src/audiotools/VoiceRecorder.h"

#include "src/audiotools/VoiceFormatFields.h"

#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"

#include <QFileInfo>

#include <algorithm>

TVoiceRecorder::TVoiceRecorder(TCaptureDeviceTable Devices, int32_t CodecCount, QString LogName)
    : FFEncoder(std::make_unique<TFFEncoder>()), FDevices(std::move(Devices)), FCodecCount(CodecCount),
      FLogName(std::move(LogName))
{
}

// Defined here, where TFFEncoder is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TVoiceRecorder::~TVoiceRecorder() = default;

bool TVoiceRecorder::Working() const
{
    return FFEncoder->Working();
}

TVoiceFormatFields TVoiceRecorder::FormatFields() const
{
    // The values are matched by position, so their order has to follow the members of
    // TVoiceFormatFields.
    return {LabelCodec,   LabelMode,      LabelSample,     LabelBitrate, ComboBoxCodec,
            ComboBoxMode, ComboBoxSample, ComboBoxBitrate, FCodecCount,  ComboBoxADevice};
}

void TVoiceRecorder::FillDeviceList()
{
    FillRecordDevices(ComboBoxADevice, FDevices, StoredRecordDevice());
}

bool TVoiceRecorder::SelectedDevice(TCaptureDevice &Device) const
{
    return FDevices.Device(ckAudio, ComboBoxADevice ? ComboBoxADevice->ItemIndex() : -1, Device);
}

bool TVoiceRecorder::HasDevice() const
{
    return !FDevices.Devices(ckAudio).empty();
}

QString TVoiceRecorder::NoMicrophoneText()
{
    return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_MIC_NOT_FOUND"),
                          QString::fromUtf16(u"Микрофон не найден: подключите его, чтобы записать голос"));
}

QString TVoiceRecorder::NewRecordFileName(const QString &Folder) const
{
    const QString Dir = IncludeTrailingPathDelimiter(Folder);
    const QString Ext = FormatFields().Read(false).Extension();
    QString Name = Dir + FDefaultFileName + Ext;
    // With "voice.mp3" taken the next tries are "voice_2.mp3", "voice_3.mp3" and so on up to
    // _9999. No file is created, so a second call before recording gives the same name.
    for (int32_t N = 2; QFileInfo::exists(Name) && N < 10000; ++N)
        Name = Dir + FDefaultFileName + QStringLiteral("_%1").arg(N) + Ext;
    return Name;
}

QString TVoiceRecorder::PrepareTask(const TCaptureDevice &Device)
{
    // The device gives its own format; the output options turn it into the chosen one.
    const int32_t Task = FFEncoder->AddTask(CaptureInputName(Device), CaptureInputOptions(Device));
    TOutputOptions Out;
    Out.Options = FormatFields().Read(false).EncoderOptions();
    // SetOutput needs a valid task number, so it is skipped when AddTask failed; either failure
    // leaves its text in the encoder.
    if (Task < 0 || FFEncoder->SetOutput(Task, FRecordFileName, Out) < 0)
        return FFEncoder->LastErrMsg();
    return QString();
}

void TVoiceRecorder::TogglePause()
{
    // exchange gives the old value: 0 means it was running and now has to pause.
    if (FWavePauseFlag.exchange(FWavePauseFlag.load() ? 0 : 1) == 0)
        FFEncoder->Pause();
    else
        FFEncoder->Resume();
}

void TVoiceRecorder::ReportError(const QString &Message)
{
    // Kept and logged before the box is shown, so the message is on record by then.
    FLastError = Message;
    if (AppLog)
        AppLog->LogE(FLogName + QStringLiteral(": ") + Message);
    ShowMessageBoxStyled(MSG_ERR_PROC_RECORD + QLatin1Char('\n') + Message, 0x30, QString(), nullptr);
}

QString FormatRecordTime(int64_t Milliseconds)
{
    // Negative times count as zero and part seconds are dropped: 3725999 ms gives 3725 s, shown as
    // "01:02:05".
    const int64_t S = std::max<int64_t>(0, Milliseconds) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(S / 3600, 2, 10, QLatin1Char('0'))
        .arg(S / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(S % 60, 2, 10, QLatin1Char('0'));
}
