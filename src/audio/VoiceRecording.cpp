/*
 * Turns a recorder's format choice into encoder options, keeps that choice as a short text, and
 * fits a finished record into the voice track list. The format travels as list indexes: parsing
 * replaces just the valid ones, and the getters look them up in the constant tables below.
 * Placement either splits one track around the record or clears the interval, and in both cases
 * ends by inserting a new track. Nothing is kept between calls; lasting changes go into the track
 * list passed in.
 */
#include "src/audio/VoiceRecording.h"

#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QFileInfo>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The stored text holds positions in these tables, so reordering or inserting entries changes what
// saved settings mean.
constexpr std::array<int32_t, 4> Rates{48000, 44100, 32000, 22050};
constexpr std::array<int32_t, 8> Bitrates{48, 64, 96, 128, 160, 192, 256, 320};

struct TCodecInfo {
    const char *Extension;
    const char *Encoder;
};
// Indexed by Codec. HasBitrate names positions 0 and 2 directly, so moving an entry means changing
// that test as well.
constexpr std::array<TCodecInfo, 5> Codecs{{
    {".wav", "pcm_s16le"},
    {".mp3", "libmp3lame"},
    {".flac", "flac"},
    {".m4a", "aac"},
    {".ogg", "libvorbis"},
}};

// Count must be at least 1, since an empty table would give std::clamp an upper bound below its
// lower one.
int32_t Clamped(int32_t Index, size_t Count)
{
    return std::clamp<int32_t>(Index, 0, int32_t(Count) - 1);
}

} // namespace

int32_t TVoiceRecordFormat::Channels() const
{
    return Mode == 0 ? 1 : 2;
}

int32_t TVoiceRecordFormat::SampleRate() const
{
    return Rates[size_t(Clamped(Sample, Rates.size()))];
}

int32_t TVoiceRecordFormat::BitrateKbit() const
{
    return Bitrates[size_t(Clamped(Bitrate, Bitrates.size()))];
}

bool TVoiceRecordFormat::HasBitrate() const
{
    return Codec != 0 && Codec != 2;
}

QString TVoiceRecordFormat::Extension() const
{
    return QString::fromLatin1(Codecs[size_t(Clamped(Codec, Codecs.size()))].Extension);
}

QByteArray TVoiceRecordFormat::EncoderOptions() const
{
    // The default format 1,1,1,6 gives "-vn -acodec libmp3lame -ar 44100 -ac 2 -b:a 256k"; -vn
    // keeps video streams out.
    QByteArray O = "-vn -acodec ";
    O += Codecs[size_t(Clamped(Codec, Codecs.size()))].Encoder;
    O += " -ar " + QByteArray::number(SampleRate()) + " -ac " + QByteArray::number(Channels());
    if (HasBitrate())
        O += " -b:a " + QByteArray::number(BitrateKbit()) + "k";
    return O;
}

QString FormatVoiceRecordParams(const TVoiceRecordFormat &Format)
{
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(Format.Codec)
        .arg(Format.Mode)
        .arg(Format.Sample)
        .arg(Format.Bitrate)
        .arg(Format.BlockVisible ? QStringLiteral("-1") : QStringLiteral("0"));
}

TVoiceRecordFormat ParseVoiceRecordParams(const QString &Text, const TVoiceRecordFormat &Current,
                                          int32_t CodecCount)
{
    TVoiceRecordFormat F = Current;
    const QStringList Items = Text.split(QLatin1Char(','));
    if (Items.size() < 5)
        return F;
    // The pointers lead into the local copy F, in the order FormatVoiceRecordParams writes the
    // fields. CodecCount comes from the caller, so it can offer fewer codecs than the table has.
    const std::array<std::pair<int32_t *, int32_t>, 4> Lists{{{&F.Codec, CodecCount},
                                                              {&F.Mode, 2},
                                                              {&F.Sample, int32_t(Rates.size())},
                                                              {&F.Bitrate, int32_t(Bitrates.size())}}};
    // With five codecs, "9,0,x,3,0" keeps the current codec and rate, and sets mono and 128
    // kbit/s.
    for (size_t I = 0; I < Lists.size(); ++I) {
        bool Ok = false;
        const int32_t V = Items[qsizetype(I)].trimmed().toInt(&Ok);
        if (Ok && V >= 0 && V < Lists[I].second)
            *Lists[I].first = V;
    }
    // A number is tried first, and nonzero means visible, which covers the written "-1"; the words
    // true and false are accepted in any case.
    const QString B = Items[4].trimmed();
    bool Ok = false;
    const int32_t V = B.toInt(&Ok);
    if (Ok)
        F.BlockVisible = V != 0;
    else if (B.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        F.BlockVisible = true;
    else if (B.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        F.BlockVisible = false;
    return F;
}

QString DefaultRecordName(const QString &Base, const TTrackList &Voices)
{
    // Gaps are filled: beside Rec1.mp3 and rec3.wav, the base "Rec" gives Rec2.
    for (int32_t N = 1; N <= 999; ++N) {
        const QString Name = Base + QString::number(N);
        bool Taken = false;
        for (int32_t I = 0; I < Voices.Count() && !Taken; ++I)
            Taken = QFileInfo(Voices.GetTrack(I)->FileName)
                        .completeBaseName()
                        .compare(Name, Qt::CaseInsensitive) == 0;
        if (!Taken)
            return Name;
    }
    return Base + QStringLiteral("999");
}

TPeakLevels MeasurePeakLevels(const void *Data, int32_t Bytes, int32_t Channels)
{
    TPeakLevels P;
    if (!Data || Bytes <= 0 || Channels <= 0)
        return P;
    const auto *S = static_cast<const int16_t *>(Data);
    // Integer division drops an incomplete last frame: 10 bytes of stereo hold 2 whole frames, and
    // the fifth sample is ignored.
    const int32_t Frames = Bytes / 2 / Channels;
    for (int32_t F = 0; F < Frames; ++F)
        for (int32_t J = 0; J < Channels; ++J) {
            // Widened before abs, because the magnitude of -32768 does not fit in 16 bits.
            const int32_t M = std::abs(int32_t(S[F * Channels + J]));
            int32_t &Peak = (J % 2 == 0) ? P.Left : P.Right;
            if (M > Peak)
                Peak = M;
        }
    return P;
}

int32_t PeakMeterLevel(const TPeakLevels &Peaks)
{
    // A peak of 16384 gives 50 and the largest, 32768, gives 100.
    return int32_t(std::lround(double(std::max(Peaks.Left, Peaks.Right) * 100) / 32768.0));
}

int32_t PlaceVoiceRecording(TTrackList &Voices, const QString &FileName, int64_t Old, int64_t Len)
{
    int32_t Idx = Voices.GetTrackIndexToInterval(Old, Old + Len, -1);
    bool Split = false;
    if (Idx >= 0) {
        TMusicTrack *T = Voices.GetTrack(Idx);
        const int64_t Start = T->TimeStart();
        const double Speed = T->Speed() > 0 ? double(T->Speed()) : 1.0;
        // Both comparisons are strict, so a piece remains on each side of the record. Cut
        // positions are source time, hence the division by speed: a 10000 ms cut at speed 2 lasts
        // 5000 ms on the timeline.
        if (Start < Old && double(Old + Len) < double(Start) + double(T->CutEnd - T->CutBegin) / Speed) {
            auto C = std::make_unique<TMusicTrack>(&Voices);
            C->FileName = T->FileName;
            C->Title = T->Title;
            C->Duration = T->Duration;
            C->FaderIn = T->FaderIn;
            C->FaderOut = T->FaderOut;
            C->FadersEnabled = T->FadersEnabled;
            C->VolumeTrack = T->VolumeTrack;
            C->Mute = T->Mute;
            C->SetSpeed(T->Speed());
            // Timeline offset converted to source time. With Start 1000, Old 3000 and speed 2, K
            // is 4000: T keeps the first 4000 ms of its cut and C takes the rest, starting at Old
            // + Len. The later part is thus moved back by the record's length, not overwritten.
            const int64_t K = std::llround(double(Old - Start) * double(C->Speed()));
            C->CutBegin = T->CutBegin + K;
            C->CutEnd = T->CutEnd;
            C->SetTimeStart(Old + Len);
            C->SetLevel(T->Level());
            // Must follow the copy of CutEnd into C, which needs the untrimmed end.
            T->CutEnd = T->CutBegin + K;
            if (T->VolumeMapControl() && T->WavePaintData() && !T->WavePaintData()->FileName.isEmpty()) {
                if (C->WavePaintData())
                    C->WavePaintData()->Assign(T->WavePaintData());
                TVolumeMapControl *M = C->VolumeMapControl();
                M->Clear();
                M->SetMaxDuration(T->VolumeMapControl()->MaxDuration());
                for (int32_t I = 0; I < T->VolumeMapControl()->Count(); ++I)
                    M->AddPoint(T->VolumeMapControl()->Points(I), false);
                M->Sort();
            }
            int32_t Overlay = -1;
            // Once inserted, the list owns C, so the pointer is released; otherwise it is freed
            // here. Idx then names C's slot, and inserting the record there puts it between the
            // two halves.
            if (Voices.InsertTrack(Idx + 1, C.get(), true, Overlay)) {
                C.release();
                ++Idx;
                Split = true;
            }
        }
    }
    if (!Split) {
        Idx = Voices.GetLastIndex(Old, -1) + 1;
        // Read before the deletion, which may remove that very track. 0 stands for no track at
        // Idx, so for any Old above 0 the index is looked up again afterwards.
        const int64_t Before = Idx < Voices.Count() ? Voices.GetTrack(Idx)->TimeStart() : 0;
        Voices.DeleteTracksToInterval(Old, Old + Len);
        if (Before < Old)
            Idx = Voices.GetLastIndex(Old, -1) + 1;
    }
    auto R = std::make_unique<TMusicTrack>(&Voices);
    R->FileName = FileName;
    R->Duration = Len;
    R->CutBegin = 0;
    R->CutEnd = Len;
    R->SetTimeStart(Old);
    R->VolumeMapControl()->AddDefPoint(R->CutBegin);
    R->VolumeMapControl()->AddDefPoint(R->CutEnd);
    R->FadersEnabled = Voices.FadersEnabled();
    R->FaderIn = Voices.FadersEnabled() ? Voices.FadersStart() : 0;
    R->FaderOut = Voices.FadersEnabled() ? Voices.FadersEnd() : 0;
    R->VolumeTrack = Voices.Volume();
    // Deleting tracks may have left Idx beyond the end of the list.
    Idx = std::clamp<int32_t>(Idx, 0, Voices.Count());
    int32_t Overlay = -1;
    TMusicTrack *Raw = R.get();
    // When the list refuses the track, R still owns and frees it, and the caller gets -1 instead
    // of an index.
    if (!Voices.InsertTrack(Idx, Raw, true, Overlay))
        return -1;
    R.release();
    Raw->SetLevel(0);
    return Idx;
}
