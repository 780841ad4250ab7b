/*
 * Moves a recording format between the combo boxes of a window and a TVoiceRecordFormat, and keeps
 * the chosen microphone in the settings by name. The fields struct only borrows the controls, so
 * its const methods still change what the window shows. Apply sets the lists but not their enabled
 * state or the summary line; Update does that and has to be called after a change of choice.
 */
#include "src/audiotools/VoiceFormatFields.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/SettingsKey.h"

#include <algorithm>
#include <initializer_list>

namespace
{
const QString KDeviceValue = QStringLiteral("AudioRecordDevice");
} // namespace

void FillRecordDevices(TComboBox *List, const TCaptureDeviceTable &Devices, const QString &Stored)
{
    List->Items().Clear();
    QStringList Names;
    // The items keep the order of Names, because the index found in Names is used as the item
    // index below.
    EnumDirectShowDevices(Names, ckAudio, false, Devices);
    for (const QString &N : Names)
        List->Items().Add(N);
    // A device unplugged since it was chosen gives way to the default.
    List->SetItemIndex(Names.isEmpty() ? -1 : std::max<int32_t>(0, int32_t(Names.indexOf(Stored))));
    List->SetEnabled(!Names.isEmpty());
}

QString StoredRecordDevice()
{
    // A failed read is logged and ends as an empty name, so the caller goes on with the default
    // device.
    try {
        TRegistry Reg;
        if (OpenSettingsKey(&Reg) && Reg.ValueExists(KDeviceValue))
            return Reg.ReadString(KDeviceValue);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Recording device setting: ") + QString::fromUtf8(E.what()));
    }
    return QString();
}

void StoreRecordDevice(const QString &Name)
{
    // A failed write is logged and not passed on: the choice is lost, the caller continues.
    try {
        TRegistry Reg;
        if (OpenSettingsKey(&Reg))
            Reg.WriteString(KDeviceValue, Name);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Recording device setting: ") + QString::fromUtf8(E.what()));
    }
}

QString ComboItemText(const TComboBox *C)
{
    const int32_t I = C->ItemIndex();
    return I >= 0 && I < C->Items().Count() ? C->Items().Get(I) : QString();
}

TVoiceRecordFormat TVoiceFormatFields::Read(bool BlockVisible) const
{
    TVoiceRecordFormat F;
    // A list without a choice reports -1, which is read as its first entry.
    F.Codec = std::max(0, Codec->ItemIndex());
    F.Mode = std::max(0, Mode->ItemIndex());
    F.Sample = std::max(0, Sample->ItemIndex());
    F.Bitrate = std::max(0, Bitrate->ItemIndex());
    F.BlockVisible = BlockVisible;
    return F;
}

void TVoiceFormatFields::Apply(const TVoiceRecordFormat &Value) const
{
    // Only the codec is limited here: with CodecCount 3, a stored 5 chooses entry 2. CodecCount
    // has to be at least 1, since std::clamp needs a lower bound not above the upper one.
    Codec->SetItemIndex(std::clamp(Value.Codec, 0, CodecCount - 1));
    Mode->SetItemIndex(Value.Mode);
    Sample->SetItemIndex(Value.Sample);
    Bitrate->SetItemIndex(Value.Bitrate);
}

QString TVoiceFormatFields::Update(bool Locked) const
{
    // Everything is switched together first; the microphone and bit rate lists are narrowed
    // afterwards, so this loop has to stay ahead of them.
    for (TControl *C : std::initializer_list<TControl *>{LabelCodec, LabelMode, LabelSample, LabelBitrate,
                                                         Codec, Mode, Sample, Bitrate})
        C->SetEnabled(!Locked);
    if (Device)
        Device->SetEnabled(!Locked && Device->Items().Count() > 0);
    if (Locked)
        return QString();
    // WAV and FLAC have no bit rate to choose.
    const int32_t codec = Codec->ItemIndex();
    // The label's state carries the decision: the list copies it, and the summary below names a
    // bit rate only if the list is enabled.
    LabelBitrate->SetEnabled(codec != 0 && codec != 2);
    Bitrate->SetEnabled(LabelBitrate->Enabled());
    QString info = ComboItemText(Codec) + QStringLiteral(" (") + ComboItemText(Mode) + QStringLiteral("), ") +
                   ComboItemText(Sample);
    if (Bitrate->Enabled())
        info += QStringLiteral(", ") + ComboItemText(Bitrate);
    return info;
}
