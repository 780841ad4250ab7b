#include "src/audiotools/VoiceFormatFields.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <initializer_list>

QString ComboItemText(const TComboBox *C)
{
    const int32_t I = C->ItemIndex();
    return I >= 0 && I < C->Items().Count() ? C->Items().Get(I) : QString();
}

TVoiceRecordFormat TVoiceFormatFields::Read(bool BlockVisible) const
{
    TVoiceRecordFormat F;
    F.Codec = std::max(0, Codec->ItemIndex());
    F.Mode = std::max(0, Mode->ItemIndex());
    F.Sample = std::max(0, Sample->ItemIndex());
    F.Bitrate = std::max(0, Bitrate->ItemIndex());
    F.BlockVisible = BlockVisible;
    return F;
}

void TVoiceFormatFields::Apply(const TVoiceRecordFormat &Value) const
{
    Codec->SetItemIndex(std::clamp(Value.Codec, 0, CodecCount - 1));
    Mode->SetItemIndex(Value.Mode);
    Sample->SetItemIndex(Value.Sample);
    Bitrate->SetItemIndex(Value.Bitrate);
}

QString TVoiceFormatFields::Update(bool Locked) const
{
    for (TControl *C : std::initializer_list<TControl *>{LabelCodec, LabelMode, LabelSample, LabelBitrate,
                                                         Codec, Mode, Sample, Bitrate})
        C->SetEnabled(!Locked);
    if (Locked)
        return QString();
    // WAV and FLAC have no bit rate to choose.
    const int32_t codec = Codec->ItemIndex();
    LabelBitrate->SetEnabled(codec != 0 && codec != 2);
    Bitrate->SetEnabled(LabelBitrate->Enabled());
    QString info = ComboItemText(Codec) + QStringLiteral(" (") + ComboItemText(Mode) + QStringLiteral("), ") +
                   ComboItemText(Sample);
    if (Bitrate->Enabled())
        info += QStringLiteral(", ") + ComboItemText(Bitrate);
    return info;
}
