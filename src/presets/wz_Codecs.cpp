/*
 * Describes which video and audio codecs each output container offers, and moves their settings to
 * and from TOldOutputOptions. TFormatManager builds its TMediaFormat objects from one table; each
 * format owns its codec objects in list order and remembers the selected ones by index. Loading
 * asks the codecs through IsThisCodec which of them a record means, and saving writes the fields
 * by which that test finds the codec again, so the two methods of a class must change together.
 * Switching a codec or a format copies the current values across through the setters, which apply
 * their limits.
 */
#include "src/presets/wz_Codecs.h"

#include "platform/rtl/StringList.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/FFmpegOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace wz
{

namespace
{

// This preset name tells the two libx264 codecs apart: TH264MobileCodec needs it in VideoPreset
// and TH264HighCodec refuses it.
const QString Mobile = QStringLiteral("mobile.ffpreset");

struct TVideoRow {
    QString Id, Name;
    float Factor;
};

const std::array<TVideoRow, VideoCodecCount> &VideoRows()
{
    // Built on the first call, so the table is ready even when a static object of another file
    // asks for it. The array length is VideoCodecCount: a row too many does not compile, while a
    // missing row leaves an entry with empty texts.
    static const std::array<TVideoRow, VideoCodecCount> Rows{{
        {QStringLiteral("libx265"), QStringLiteral("HEVC"), 1.85f},
        {QStringLiteral("libvpx"), QStringLiteral("Google VP8"), 1.4f},
        {QStringLiteral("libvpx-vp9"), QStringLiteral("Google VP9"), 1.55f},
        {QStringLiteral("mpeg4"), QStringLiteral("MPEG4"), 0.8f},
        {QStringLiteral("libx264"), QStringLiteral("H.264"), 0.89f},
        {QStringLiteral("h263"), QStringLiteral("H.263"), 0.8f},
        {QStringLiteral("h263p"), QStringLiteral("H.263+"), 0.8f},
        {QStringLiteral("libxvid"), QStringLiteral("XviD"), 0.78f},
        {QStringLiteral("divx"), QStringLiteral("DivX"), 0.7f},
        {QStringLiteral("mjpeg"), QStringLiteral("MJPEG"), 1.0f},
        {QStringLiteral("mpeg1video"), QStringLiteral("MPEG1"), 1.0f},
        {QStringLiteral("mpeg2video"), QStringLiteral("MPEG2"), 1.1f},
        {QStringLiteral("wmv2"), QStringLiteral("WMV8"), 0.9f},
        {QStringLiteral("wmv1"), QStringLiteral("WMV7"), 0.8f},
        {QStringLiteral("flv"), QStringLiteral("FLV"), 1.0f},
        {QStringLiteral("dvvideo"), QStringLiteral("DV"), 1.0f},
        {QStringLiteral("msmpeg4"), QStringLiteral("MS MPEG4"), 0.8f},
        {QStringLiteral("xvid"), QStringLiteral("XviD (H.263)"), 1.0f},
    }};
    return Rows;
}

struct TAudioRow {
    QString Id, Name, Ext;
};

const std::array<TAudioRow, AudioCodecCount> &AudioRows()
{
    static const std::array<TAudioRow, AudioCodecCount> Rows{{
        {QStringLiteral("libfaac"), QStringLiteral("AAC"), QStringLiteral(".mp4")},
        {QStringLiteral("libmp3lame"), QStringLiteral("MP3"), QStringLiteral(".mp3")},
        {QStringLiteral("libopencore_amrnb"), QStringLiteral("AMR"), QStringLiteral(".amr")},
        {QStringLiteral("mp2"), QStringLiteral("MP2"), QStringLiteral(".mp2")},
        {QStringLiteral("ac3"), QStringLiteral("AC3"), QStringLiteral(".ac3")},
        {QStringLiteral("libvorbis"), QStringLiteral("OGG"), QStringLiteral(".ogg")},
        {QStringLiteral("wmav1"), QStringLiteral("WMAV1"), QStringLiteral(".wma")},
        {QStringLiteral("wmav2"), QStringLiteral("WMAV2"), QStringLiteral(".wma")},
        {QStringLiteral("flac"), QStringLiteral("FLAC"), QStringLiteral(".flac")},
        {QStringLiteral("pcm_s16le"), QStringLiteral("PCM"), QStringLiteral(".wav")},
        {QStringLiteral("dts"), QStringLiteral("DTS"), QStringLiteral(".dts")},
    }};
    return Rows;
}

// Appends without clearing, so a codec can extend the list its base has just filled.
void Fill(TStrings &Strings, std::initializer_list<const char *> Values)
{
    for (const char *V : Values)
        Strings.Add(QLatin1String(V));
}

// The shortest decimal text of the number, with a point.
QString RateText(double Value)
{
    // Fifteen significant digits give back the decimal text a rate was read from: 29.97 stays
    // 29.97, where 17 digits would show 29.969999999999999.
    return QString::number(Value, 'g', 15);
}

// Infinity and NaN count as unreadable and give Default, so later rounding and comparing work on
// an ordinary number.
double ReadRate(const QString &Text, double Default)
{
    const double V = StrToFloatDefAnySep(Text, Default);
    return std::isfinite(V) ? V : Default;
}

// The H.263 rules: a rate or size outside the allowed texts goes to the step its number falls in.
QString H263Rate(const QString &Given, bool Plus)
{
    // In the default rounding mode nearbyint takes halves to the even number, so both 13.5 and
    // 14.5 become 14 and give 15 frames. Text that cannot be read counts as 15.
    const double Rounded = std::nearbyint(ReadRate(Given, 15));
    if (!Plus)
        return Rounded >= 14 ? QStringLiteral("15") : QStringLiteral("12");
    // The plus codec has a third step: 13 gives 12, 18 gives 15 and 25 gives 23.97.
    if (Rounded < 14)
        return QStringLiteral("12");
    return Rounded <= 20 ? QStringLiteral("15") : QStringLiteral("23.97");
}

// Compares texts, not numbers: 15.0 is not among them and goes through H263Rate, which returns it
// as 15.
bool IsH263Rate(const QString &Given, bool Plus)
{
    return Given == QLatin1String("12") || Given == QLatin1String("15") ||
           (Plus && Given == QLatin1String("23.97"));
}

QString H263Size(const QString &Given, bool Plus)
{
    // Only the width decides and the height is dropped: 320x240 gives 176x144, or 352x288 with
    // Plus, while 160x400 gives 176x144 in both cases.
    const int32_t W = ParseSizeText(Given).X;
    if (!Plus)
        return W >= 151 ? QStringLiteral("176x144") : QStringLiteral("128x96");
    if (W <= 150)
        return QStringLiteral("128x96");
    return W <= 220 ? QStringLiteral("176x144") : QStringLiteral("352x288");
}

bool IsH263Size(const QString &Given, bool Plus)
{
    return Given == QLatin1String("128x96") || Given == QLatin1String("176x144") ||
           (Plus && Given == QLatin1String("352x288"));
}

// Works on the options record after the general SaveParams has filled it, so the saved size and
// rate are allowed texts whatever the fields held.
void NormaliseH263(TOldOutputOptions &OO, bool Plus)
{
    if (!IsH263Size(OO.FrameSize, Plus))
        OO.FrameSize = H263Size(OO.FrameSize, Plus);
    if (!IsH263Rate(OO.FrameRate, Plus))
        OO.FrameRate = H263Rate(OO.FrameRate, Plus);
}

int32_t ChannelsOfIndex(int32_t Index)
{
    // The index is a position in the channel list of mono, stereo and 5.1, so 0, 1 and 2 give 1, 2
    // and 6 channels; another index gives stereo.
    return Index == 0 ? 1 : Index == 2 ? 6 : 2;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tables

const QString &VideoCodecId(int32_t Index)
{
    // at() checks the range: a negative Index turns into a huge size_t and throws
    // std::out_of_range. A result of the IndexOf functions therefore needs a test for -1 before it
    // comes here; the other table getters behave the same.
    return VideoRows().at(size_t(Index)).Id;
}

const QString &VideoCodecName(int32_t Index)
{
    return VideoRows().at(size_t(Index)).Name;
}

float VideoCodecFactor(int32_t Index)
{
    return VideoRows().at(size_t(Index)).Factor;
}

const QString &AudioCodecId(int32_t Index)
{
    return AudioRows().at(size_t(Index)).Id;
}

const QString &AudioCodecName(int32_t Index)
{
    return AudioRows().at(size_t(Index)).Name;
}

const QString &AudioCodecExt(int32_t Index)
{
    return AudioRows().at(size_t(Index)).Ext;
}

// Letter case is ignored here, whereas the IsThisCodec methods compare the id exactly.
int32_t IndexOfVideoCodecId(const QString &Id)
{
    const auto &Rows = VideoRows();
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Id.compare(Id, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

int32_t IndexOfAudioCodecId(const QString &Id)
{
    const auto &Rows = AudioRows();
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Id.compare(Id, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

QString GetAudioCodecFileExt(const QString &AudioCodec)
{
    const int32_t i = IndexOfAudioCodecId(AudioCodec);
    return i >= 0 ? AudioCodecExt(i) : QString();
}

// ---------------------------------------------------------------------------------------------
// Video codecs

TVideoCodec::TVideoCodec() : Name(QStringLiteral("mpeg4"))
{
    // Names the base setters outright: while this constructor runs, the derived part does not
    // exist yet and its own limits cannot take part.
    TVideoCodec::SetFrameSize(QStringLiteral("320x240"));
    TVideoCodec::SetFrameRate(QStringLiteral("30"));
    TVideoCodec::SetBitrate(768000);
}

void TVideoCodec::SetFrameSize(const QString &Value)
{
    const TPoint S = ParseSizeText(Value);
    // Each side is limited on its own, so the proportions can change: 4000x20 becomes 3600x32. The
    // text is built anew from the two numbers, which drops whatever else Value held.
    const int32_t W = std::clamp(S.X, 32, 3600);
    const int32_t H = std::clamp(S.Y, 32, 3600);
    FFrameSize = QString::number(W) + QLatin1Char('x') + QString::number(H);
}

void TVideoCodec::SetFrameRate(const QString &Value)
{
    // Rates have no limits here; an unreadable text becomes 25.
    FFrameRate = RateText(ReadRate(Value, 25));
}

void TVideoCodec::SetBitrate(int32_t Value)
{
    FBitrate = std::clamp(Value, 200000, 50000000);
}

bool TVideoCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    // Looks at the id alone. Classes that share an id, such as the two for libx264, add a second
    // field to the test.
    return OO.VideoCodec == Name;
}

void TVideoCodec::LoadParams(const TOldOutputOptions &OO)
{
    SetFrameSize(OO.FrameSize);
    SetFrameRate(OO.FrameRate);
    SetBitrate(OO.VideoBitrate);
}

void TVideoCodec::SaveParams(TOldOutputOptions &OO) const
{
    OO.VideoCodec = Name;
    // Tag, preset, norm and extra options are reset so that marks of a codec saved earlier into
    // the same record do not stay. Derived classes that call this method do so first and then set
    // their own marks; the other order would wipe them. TargetType is left alone here.
    OO.VideoTag.clear();
    OO.VideoPreset.clear();
    OO.FrameSize = FFrameSize;
    OO.FrameRate = FFrameRate;
    OO.VideoBitrate = FBitrate;
    OO.NormType = ntAuto;
    OO.NormDefault = ntPAL;
    OO.ExtOptions.clear();
}

bool TVideoCodec::GetFrameSizeValues(TStrings &Strings) const
{
    Strings.Clear();
    Strings.Add(CAPTION_ORIGINAL_1);
    Fill(Strings, {"176x144", "320x240", "352x288", "480x320", "640x480", "720x480", "720x576", "800x480",
                   "800x600", "852x480", "1024x600", "1280x720", "1920x1080"});
    return true;
}

bool TVideoCodec::GetFrameRateValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"10", "15", "20", "23.97", "24", "25", "29.97", "30", "50", "60"});
    return true;
}

QString TVideoCodec::GetUserName() const
{
    const int32_t i = IndexOfVideoCodecId(Name);
    return i >= 0 ? VideoCodecName(i) : Name;
}

void TVideoCodec::CopyFrom(const TVideoCodec *Codec)
{
    // Name and the 4K flag are not copied, since they belong to the codec and not to the user's
    // settings. The values pass the setters again, because the source may follow other limits than
    // the target.
    if (!Codec)
        return;
    SetFrameSize(Codec->FFrameSize);
    SetFrameRate(Codec->FFrameRate);
    SetBitrate(Codec->FBitrate);
}

TMPEG4Codec::TMPEG4Codec()
{
    FSupport4K = true;
    SetFrameSize(QStringLiteral("1920x1080"));
}

TH264MobileCodec::TH264MobileCodec()
{
    Name = QStringLiteral("libx264");
}

bool TH264MobileCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return TVideoCodec::IsThisCodec(OO) && OO.VideoPreset == Mobile;
}

void TH264MobileCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    // Set after the base call, which clears VideoPreset; without it the record would load as
    // TH264HighCodec.
    OO.VideoPreset = Mobile;
}

QString TH264MobileCodec::GetUserName() const
{
    return QStringLiteral("H.264");
}

TH264HighCodec::TH264HighCodec()
{
    Name = QStringLiteral("libx264");
}

bool TH264HighCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return TVideoCodec::IsThisCodec(OO) && OO.VideoPreset != Mobile;
}

void TH264HighCodec::SaveParams(TOldOutputOptions &OO) const
{
    // Repeats the base assignments instead of calling the base, because that would clear
    // VideoPreset, and a preset already chosen in the record has to survive.
    OO.VideoCodec = Name;
    OO.VideoTag.clear();
    OO.FrameSize = FFrameSize;
    OO.FrameRate = FFrameRate;
    OO.VideoBitrate = FBitrate;
    OO.NormType = ntAuto;
    OO.NormDefault = ntPAL;
    OO.ExtOptions.clear();
    // An empty preset gets the default. The mobile one must go too, or the next load would take
    // this record for TH264MobileCodec.
    if (OO.VideoPreset.isEmpty() || OO.VideoPreset == Mobile)
        OO.VideoPreset = QStringLiteral("libx264-default");
}

QString TH264HighCodec::GetUserName() const
{
    return QStringLiteral("H.264 HQ");
}

TH265HighCodec::TH265HighCodec()
{
    Name = QStringLiteral("libx265");
    FSupport4K = true;
}

bool TH265HighCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    // Either sign is enough: a record with the x265 preset is accepted whatever its VideoCodec
    // says. The first match in a format's list wins, so codecs placed before this one are asked
    // first.
    return TVideoCodec::IsThisCodec(OO) || OO.VideoPreset == QLatin1String("libx265-default");
}

void TH265HighCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    OO.VideoPreset = QStringLiteral("libx265-default");
}

QString TH265HighCodec::GetUserName() const
{
    return QStringLiteral("HEVC (H.265)");
}

TXVIDCodec::TXVIDCodec()
{
    Name = QStringLiteral("libxvid");
    FSupport4K = true;
}

bool TXVIDCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    // The form mpeg4 with the tag XVID is also accepted by TMPEG4Codec, which ignores the tag, and
    // by TXVIDH263Codec, so list order decides. In avi XviD stands first and is found; in mp4
    // MPEG4 stands before it and wins.
    return OO.VideoCodec == QLatin1String("libxvid") ||
           (OO.VideoCodec == QLatin1String("mpeg4") && OO.VideoTag == QLatin1String("XVID"));
}

TXVIDH263Codec::TXVIDH263Codec()
{
    Name = QStringLiteral("xvid");
}

bool TXVIDH263Codec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return OO.VideoCodec == QLatin1String("xvid") ||
           (OO.VideoCodec == QLatin1String("mpeg4") && OO.VideoTag == QLatin1String("XVID"));
}

void TXVIDH263Codec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    OO.VideoCodec = QStringLiteral("xvid");
}

TDIVXCodec::TDIVXCodec()
{
    Name = QStringLiteral("divx");
}

bool TDIVXCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    // The tagged form is recognised but not written: SaveParams stores the id divx with an empty
    // tag, so a loaded mpeg4 record with the tag DIVX changes its form on saving.
    return OO.VideoCodec == QLatin1String("divx") ||
           (OO.VideoCodec == QLatin1String("mpeg4") && OO.VideoTag == QLatin1String("DIVX"));
}

void TDIVXCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    OO.VideoCodec = QStringLiteral("divx");
}

TMSMPEG4Codec::TMSMPEG4Codec()
{
    Name = QStringLiteral("msmpeg4");
    FSupport4K = true;
}

TWMV7Codec::TWMV7Codec()
{
    Name = QStringLiteral("wmv1");
    FSupport4K = true;
}

TWMV8Codec::TWMV8Codec()
{
    Name = QStringLiteral("wmv2");
    FSupport4K = true;
}

TFLVCodec::TFLVCodec()
{
    Name = QStringLiteral("flv");
    FSupport4K = true;
}

TMJPEGCodec::TMJPEGCodec()
{
    Name = QStringLiteral("mjpeg");
    FSupport4K = true;
}

THVP8Codec::THVP8Codec()
{
    Name = QStringLiteral("libvpx");
    FSupport4K = true;
}

THVP9Codec::THVP9Codec()
{
    Name = QStringLiteral("libvpx-vp9");
    FSupport4K = true;
}

TMPEG1NTSCCodec::TMPEG1NTSCCodec()
{
    Name = QStringLiteral("mpeg1video");
}

bool TMPEG1NTSCCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    // Both MPEG1 classes share one id and differ by norm, so a record whose norm is ntAuto matches
    // neither of them.
    return TVideoCodec::IsThisCodec(OO) && OO.NormType == ntNTSC;
}

void TMPEG1NTSCCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    // These follow the base call because it sets ntAuto; left so, the record would not be
    // recognised on the next load.
    OO.NormType = ntNTSC;
    OO.NormDefault = ntNTSC;
}

QString TMPEG1NTSCCodec::GetUserName() const
{
    return QStringLiteral("MPEG1 NTSC");
}

TMPEG1PALCodec::TMPEG1PALCodec()
{
    Name = QStringLiteral("mpeg1video");
}

bool TMPEG1PALCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return TVideoCodec::IsThisCodec(OO) && OO.NormType == ntPAL;
}

void TMPEG1PALCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    OO.NormType = ntPAL;
    OO.NormDefault = ntPAL;
}

QString TMPEG1PALCodec::GetUserName() const
{
    return QStringLiteral("MPEG1 PAL");
}

TMPEG2NTSCCodec::TMPEG2NTSCCodec(bool AIsDVD) : IsDVD(AIsDVD)
{
    Name = QStringLiteral("mpeg2video");
}

bool TMPEG2NTSCCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    // Target types other than ttDVD all count as not DVD, so exactly one of the two IsDVD variants
    // accepts an NTSC record of this id.
    return TVideoCodec::IsThisCodec(OO) && OO.NormType == ntNTSC && (OO.TargetType == ttDVD) == IsDVD;
}

void TMPEG2NTSCCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    OO.NormType = ntNTSC;
    OO.NormDefault = ntNTSC;
    // Written in both cases, since the base leaves TargetType as it was: a ttDVD from an earlier
    // save would otherwise turn the plain codec into the DVD one.
    OO.TargetType = IsDVD ? ttDVD : ttIgnore;
}

QString TMPEG2NTSCCodec::GetUserName() const
{
    return IsDVD ? QStringLiteral("MPEG2 DVD NTSC") : QStringLiteral("MPEG2 NTSC");
}

TMPEG2PALCodec::TMPEG2PALCodec(bool AIsDVD) : IsDVD(AIsDVD)
{
    Name = QStringLiteral("mpeg2video");
}

bool TMPEG2PALCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return TVideoCodec::IsThisCodec(OO) && OO.NormType == ntPAL && (OO.TargetType == ttDVD) == IsDVD;
}

void TMPEG2PALCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    OO.NormType = ntPAL;
    OO.NormDefault = ntPAL;
    OO.TargetType = IsDVD ? ttDVD : ttIgnore;
}

QString TMPEG2PALCodec::GetUserName() const
{
    return IsDVD ? QStringLiteral("MPEG2 DVD PAL") : QStringLiteral("MPEG2 PAL");
}

// The base constructor has set the base values; they pass the H.263 rules here.
TH263NormalCodec::TH263NormalCodec()
{
    Name = QStringLiteral("h263");
    // The starting values 320x240 and 30 become 176x144 and 15 here.
    SetFrameSize(FFrameSize);
    SetFrameRate(FFrameRate);
}

void TH263NormalCodec::SetFrameSize(const QString &Value)
{
    // The base stores the clamped text first. The test then looks at Value as given: an allowed
    // text keeps what the base stored, another is replaced by a step, so 640x480 ends as 176x144.
    TVideoCodec::SetFrameSize(Value);
    if (!IsH263Size(Value, false))
        FFrameSize = H263Size(Value, false);
}

void TH263NormalCodec::SetFrameRate(const QString &Value)
{
    TVideoCodec::SetFrameRate(Value);
    if (!IsH263Rate(Value, false))
        FFrameRate = H263Rate(Value, false);
}

bool TH263NormalCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return OO.VideoCodec == QLatin1String("h263");
}

void TH263NormalCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    NormaliseH263(OO, false);
}

bool TH263NormalCodec::GetFrameSizeValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"128x96", "176x144"});
    return true;
}

bool TH263NormalCodec::GetFrameRateValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"12", "15"});
    return true;
}

TH263PlusCodec::TH263PlusCodec()
{
    Name = QStringLiteral("h263p");
    // Under the plus rules the starting values 320x240 and 30 become 352x288 and 23.97.
    SetFrameSize(FFrameSize);
    SetFrameRate(FFrameRate);
}

void TH263PlusCodec::SetFrameSize(const QString &Value)
{
    TVideoCodec::SetFrameSize(Value);
    if (!IsH263Size(Value, true))
        FFrameSize = H263Size(Value, true);
}

void TH263PlusCodec::SetFrameRate(const QString &Value)
{
    TVideoCodec::SetFrameRate(Value);
    if (!IsH263Rate(Value, true))
        FFrameRate = H263Rate(Value, true);
}

bool TH263PlusCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return OO.VideoCodec == QLatin1String("h263p");
}

void TH263PlusCodec::SaveParams(TOldOutputOptions &OO) const
{
    TVideoCodec::SaveParams(OO);
    NormaliseH263(OO, true);
}

bool TH263PlusCodec::GetFrameSizeValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"128x96", "176x144", "352x288"});
    return true;
}

bool TH263PlusCodec::GetFrameRateValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"12", "15", "23.97"});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Audio codecs

TAudioCodec::TAudioCodec() : Name(QStringLiteral("libfaac")) {}

void TAudioCodec::SetChannelsIndex(int32_t Value)
{
    FChannelsIndex = std::clamp(Value, 0, 2);
}

void TAudioCodec::SetSampleRate(int32_t Value)
{
    FSampleRate = std::clamp(Value, 8000, 192000);
}

void TAudioCodec::SetBitrate(int32_t Value)
{
    // Counted in bits per second, while the lists and GetMaxBitrate count in thousands: 320 there
    // is 320000 here. std::clamp needs its bounds in order, so BitrateCeiling() must not return
    // less than 32000.
    FBitrate = std::clamp(Value, 32000, BitrateCeiling());
}

bool TAudioCodec::IsThisCodec(const TOldOutputOptions &OO) const
{
    return OO.AudioCodec == Name;
}

void TAudioCodec::LoadParams(const TOldOutputOptions &OO)
{
    // Channel counts other than 1, 2 and 6 have no index; such a record leaves the former choice
    // in place.
    if (OO.AudioChannels == 1)
        SetChannelsIndex(0);
    else if (OO.AudioChannels == 2)
        SetChannelsIndex(1);
    else if (OO.AudioChannels == 6)
        SetChannelsIndex(2);
    SetSampleRate(OO.AudioSampleRate);
    SetBitrate(OO.AudioBitrate);
}

void TAudioCodec::SaveParams(TOldOutputOptions &OO) const
{
    OO.AudioCodec = Name;
    OO.AudioChannels = ChannelsOfIndex(FChannelsIndex);
    OO.AudioSampleRate = FSampleRate;
    OO.AudioBitrate = FBitrate;
}

bool TAudioCodec::GetChannelsValues(TStrings &Strings) const
{
    // The position in this list is the channels index, so mono must stay at 0 and stereo at 1, and
    // codecs with 5.1 append it as 2.
    Strings.Clear();
    Strings.Add(CAPTION_MONO);
    Strings.Add(CAPTION_STEREO);
    return true;
}

bool TAudioCodec::GetSampleValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"8000", "11025", "22050", "32000", "44100", "48000"});
    return true;
}

bool TAudioCodec::GetBitrateValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"32", "56", "64", "96", "128", "160", "192", "224", "256", "320"});
    return true;
}

int32_t TAudioCodec::GetMinBitrate() const
{
    // In kilobits per second, matching the first entry of the bitrate list; codecs without a
    // choice of bitrate return -1 instead.
    return 32;
}

int32_t TAudioCodec::GetMaxBitrate() const
{
    return 320;
}

QString TAudioCodec::GetUserName() const
{
    const int32_t i = IndexOfAudioCodecId(Name);
    return i >= 0 ? AudioCodecName(i) : Name;
}

void TAudioCodec::CopyFrom(const TAudioCodec *Codec)
{
    if (!Codec)
        return;
    // A bitrate above this codec's ceiling is cut on copying, so switching to a codec with a lower
    // ceiling and back does not restore it.
    SetChannelsIndex(Codec->FChannelsIndex);
    SetSampleRate(Codec->FSampleRate);
    SetBitrate(Codec->FBitrate);
}

bool TAACCodec::GetSampleValues(TStrings &Strings) const
{
    TAudioCodec::GetSampleValues(Strings);
    Strings.Add(QStringLiteral("96000"));
    return true;
}

TMP2Codec::TMP2Codec()
{
    Name = QStringLiteral("mp2");
}

TMP3Codec::TMP3Codec()
{
    Name = QStringLiteral("libmp3lame");
}

TWMA7Codec::TWMA7Codec()
{
    Name = QStringLiteral("wmav1");
}

bool TWMA7Codec::GetBitrateValues(TStrings &Strings) const
{
    TAudioCodec::GetBitrateValues(Strings);
    Strings.Add(QStringLiteral("512"));
    return true;
}

int32_t TWMA7Codec::GetMaxBitrate() const
{
    return 512;
}

TWMA8Codec::TWMA8Codec()
{
    Name = QStringLiteral("wmav2");
}

TAMRCodec::TAMRCodec()
{
    Name = QStringLiteral("libopencore_amrnb");
}

void TAMRCodec::SaveParams(TOldOutputOptions &OO) const
{
    // AMR narrowband is mono at 8000 Hz and 12200 bit/s is its highest mode, so the fields are not
    // used and the base is not called. The values chosen earlier stay in the object and can still
    // be copied to the next codec.
    OO.AudioCodec = Name;
    OO.AudioChannels = 1;
    OO.AudioSampleRate = 8000;
    OO.AudioBitrate = 12200;
}

bool TAMRCodec::GetChannelsValues(TStrings &Strings) const
{
    // The list is emptied even with nothing to offer, so entries of the former codec do not stay
    // behind; false reports that there is no choice.
    Strings.Clear();
    return false;
}

bool TAMRCodec::GetSampleValues(TStrings &Strings) const
{
    Strings.Clear();
    return false;
}

bool TAMRCodec::GetBitrateValues(TStrings &Strings) const
{
    Strings.Clear();
    return false;
}

int32_t TAMRCodec::GetMinBitrate() const
{
    return -1;
}

int32_t TAMRCodec::GetMaxBitrate() const
{
    return -1;
}

TAC3Codec::TAC3Codec()
{
    Name = QStringLiteral("ac3");
}

bool TAC3Codec::GetChannelsValues(TStrings &Strings) const
{
    // The base call clears the list, so it must come before the added entry, which lands at index
    // 2 and is saved as 6 channels.
    TAudioCodec::GetChannelsValues(Strings);
    Strings.Add(CAPTION_SOUND_5_1);
    return true;
}

bool TAC3Codec::GetSampleValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"32000", "44100", "48000"});
    return true;
}

bool TAC3Codec::GetBitrateValues(TStrings &Strings) const
{
    TAudioCodec::GetBitrateValues(Strings);
    Fill(Strings, {"448", "640"});
    return true;
}

int32_t TAC3Codec::GetMaxBitrate() const
{
    return 640;
}

TFLACCodec::TFLACCodec()
{
    Name = QStringLiteral("flac");
}

void TFLACCodec::SaveParams(TOldOutputOptions &OO) const
{
    TAudioCodec::SaveParams(OO);
    // Replaces the bitrate the base has just written, as this codec offers none to choose;
    // FBitrate itself keeps its value.
    OO.AudioBitrate = 1000000;
}

bool TFLACCodec::GetSampleValues(TStrings &Strings) const
{
    TAudioCodec::GetSampleValues(Strings);
    Fill(Strings, {"96000", "192000"});
    return true;
}

bool TFLACCodec::GetBitrateValues(TStrings &Strings) const
{
    Strings.Clear();
    return false;
}

int32_t TFLACCodec::GetMinBitrate() const
{
    return -1;
}

int32_t TFLACCodec::GetMaxBitrate() const
{
    return -1;
}

TOGGCodec::TOGGCodec()
{
    Name = QStringLiteral("libvorbis");
}

bool TOGGCodec::GetChannelsValues(TStrings &Strings) const
{
    TAudioCodec::GetChannelsValues(Strings);
    Strings.Add(CAPTION_SOUND_5_1);
    return true;
}

bool TOGGCodec::GetBitrateValues(TStrings &Strings) const
{
    TAudioCodec::GetBitrateValues(Strings);
    Strings.Add(QStringLiteral("500"));
    return true;
}

int32_t TOGGCodec::GetMaxBitrate() const
{
    return 500;
}

TPCMCodec::TPCMCodec()
{
    Name = QStringLiteral("pcm_s16le");
}

void TPCMCodec::SaveParams(TOldOutputOptions &OO) const
{
    TAudioCodec::SaveParams(OO);
    // Derived from channels and rate at 16 bits a sample, so it needs the values the base call has
    // just written: stereo at 44100 Hz gives 2 * 16 * 44100 = 1411200. The largest case, 6
    // channels at 192000 Hz, is 18432000 and fits int32_t.
    OO.AudioBitrate = OO.AudioChannels * 16 * OO.AudioSampleRate;
}

bool TPCMCodec::GetSampleValues(TStrings &Strings) const
{
    TAudioCodec::GetSampleValues(Strings);
    Fill(Strings, {"96000", "192000"});
    return true;
}

bool TPCMCodec::GetBitrateValues(TStrings &Strings) const
{
    Strings.Clear();
    return false;
}

int32_t TPCMCodec::GetMinBitrate() const
{
    return -1;
}

int32_t TPCMCodec::GetMaxBitrate() const
{
    return -1;
}

TDTSCodec::TDTSCodec()
{
    Name = QStringLiteral("dts");
}

void TDTSCodec::SaveParams(TOldOutputOptions &OO) const
{
    TAudioCodec::SaveParams(OO);
    // The bitrate list of this codec is empty, so a fixed value takes the place of FBitrate in the
    // record.
    OO.AudioBitrate = 1000000;
}

bool TDTSCodec::GetChannelsValues(TStrings &Strings) const
{
    TAudioCodec::GetChannelsValues(Strings);
    Strings.Add(CAPTION_SOUND_5_1);
    return true;
}

bool TDTSCodec::GetSampleValues(TStrings &Strings) const
{
    Strings.Clear();
    Fill(Strings, {"32000", "44100", "48000"});
    return true;
}

bool TDTSCodec::GetBitrateValues(TStrings &Strings) const
{
    Strings.Clear();
    return false;
}

int32_t TDTSCodec::GetMinBitrate() const
{
    return -1;
}

int32_t TDTSCodec::GetMaxBitrate() const
{
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Containers

TMediaFormat::TMediaFormat() : FExt(QStringLiteral("mp4")) {}

TMediaFormat::~TMediaFormat() = default;

void TMediaFormat::SetIndexVideoCodec(int32_t Value)
{
    // Values out of range are ignored, so -1 does not clear a selection; an audio-only format has
    // no video codecs and takes its default of -1 without effect.
    if (Value == FIndexVideo || Value < 0 || Value >= CountVideoCodecs())
        return;
    // Runs before FIndexVideo changes, while it still names the former codec. With no former codec
    // the new one keeps its own values.
    if (TVideoCodec *Old = GetVideoCodec(FIndexVideo))
        FVideoCodecs[size_t(Value)]->CopyFrom(Old);
    FIndexVideo = Value;
}

void TMediaFormat::SetIndexAudioCodec(int32_t Value)
{
    if (Value == FIndexAudio || Value < 0 || Value >= CountAudioCodecs())
        return;
    if (TAudioCodec *Old = GetAudioCodec(FIndexAudio))
        FAudioCodecs[size_t(Value)]->CopyFrom(Old);
    FIndexAudio = Value;
}

void TMediaFormat::AddVideoCodec(std::unique_ptr<TVideoCodec> Codec)
{
    // The format owns its codecs. A null is dropped, so it takes no index, and the loops can call
    // through the stored pointers without a test.
    if (Codec)
        FVideoCodecs.push_back(std::move(Codec));
}

void TMediaFormat::AddAudioCodec(std::unique_ptr<TAudioCodec> Codec)
{
    if (Codec)
        FAudioCodecs.push_back(std::move(Codec));
}

TVideoCodec *TMediaFormat::GetVideoCodec(int32_t Index) const
{
    return Index >= 0 && Index < CountVideoCodecs() ? FVideoCodecs[size_t(Index)].get() : nullptr;
}

TAudioCodec *TMediaFormat::GetAudioCodec(int32_t Index) const
{
    return Index >= 0 && Index < CountAudioCodecs() ? FAudioCodecs[size_t(Index)].get() : nullptr;
}

bool TMediaFormat::GetAudioCodecs(TStrings &Strings) const
{
    Strings.Clear();
    for (const auto &C : FAudioCodecs)
        Strings.Add(C->GetUserName());
    return !FAudioCodecs.empty();
}

void TMediaFormat::LoadParams(const TOldOutputOptions &OO)
{
    // The first accepting codec wins, so list order settles records that several accept. No match
    // leaves -1, and the codecs then keep their values.
    FIndexVideo = -1;
    for (size_t i = 0; i < FVideoCodecs.size(); ++i)
        if (FVideoCodecs[i]->IsThisCodec(OO)) {
            FIndexVideo = int32_t(i);
            break;
        }
    FIndexAudio = -1;
    for (size_t i = 0; i < FAudioCodecs.size(); ++i)
        if (FAudioCodecs[i]->IsThisCodec(OO)) {
            FIndexAudio = int32_t(i);
            break;
        }
    if (TVideoCodec *V = GetVideoCodec(FIndexVideo))
        V->LoadParams(OO);
    if (TAudioCodec *A = GetAudioCodec(FIndexAudio))
        A->LoadParams(OO);
}

void TMediaFormat::SaveParams(TOldOutputOptions &OO) const
{
    OO.FileExt = QLatin1Char('.') + FExt;
    // Without a selected codec its fields in the record stay as they were: saving an mp3 format
    // leaves the old video settings in OO.
    if (TVideoCodec *V = GetVideoCodec(FIndexVideo))
        V->SaveParams(OO);
    if (TAudioCodec *A = GetAudioCodec(FIndexAudio))
        A->SaveParams(OO);
}

namespace
{

// Finer than the codec ids: H264 and H264HQ share libx264, and the four MPEG2 kinds share
// mpeg2video and differ by norm and DVD target.
enum class V {
    MPEG4,
    H264,
    H264HQ,
    XviD,
    HEVC,
    DivX,
    WMV8,
    WMV7,
    XviDH263,
    MSMPEG4,
    MJPEG,
    H263,
    H263P,
    VP8,
    VP9,
    FLV,
    MPEG2PAL,
    MPEG2NTSC,
    MPEG2DVDPAL,
    MPEG2DVDNTSC,
    MPEG1PAL,
    MPEG1NTSC
};
enum class A { AAC, MP3, DTS, AC3, WMAV1, WMAV2, PCM, OGG, MP2, AMR, FLAC };

std::unique_ptr<TVideoCodec> NewVideo(V Kind)
{
    switch (Kind) {
    case V::MPEG4:
        return std::make_unique<TMPEG4Codec>();
    case V::H264:
        return std::make_unique<TH264MobileCodec>();
    case V::H264HQ:
        return std::make_unique<TH264HighCodec>();
    case V::XviD:
        return std::make_unique<TXVIDCodec>();
    case V::HEVC:
        return std::make_unique<TH265HighCodec>();
    case V::DivX:
        return std::make_unique<TDIVXCodec>();
    case V::WMV8:
        return std::make_unique<TWMV8Codec>();
    case V::WMV7:
        return std::make_unique<TWMV7Codec>();
    case V::XviDH263:
        return std::make_unique<TXVIDH263Codec>();
    case V::MSMPEG4:
        return std::make_unique<TMSMPEG4Codec>();
    case V::MJPEG:
        return std::make_unique<TMJPEGCodec>();
    case V::H263:
        return std::make_unique<TH263NormalCodec>();
    case V::H263P:
        return std::make_unique<TH263PlusCodec>();
    case V::VP8:
        return std::make_unique<THVP8Codec>();
    case V::VP9:
        return std::make_unique<THVP9Codec>();
    case V::FLV:
        return std::make_unique<TFLVCodec>();
    case V::MPEG2PAL:
        return std::make_unique<TMPEG2PALCodec>(false);
    case V::MPEG2NTSC:
        return std::make_unique<TMPEG2NTSCCodec>(false);
    case V::MPEG2DVDPAL:
        return std::make_unique<TMPEG2PALCodec>(true);
    case V::MPEG2DVDNTSC:
        return std::make_unique<TMPEG2NTSCCodec>(true);
    case V::MPEG1PAL:
        return std::make_unique<TMPEG1PALCodec>();
    case V::MPEG1NTSC:
        return std::make_unique<TMPEG1NTSCCodec>();
    }
    // Reached only by a value that is no enumerator; AddVideoCodec drops the null.
    return nullptr;
}

std::unique_ptr<TAudioCodec> NewAudio(A Kind)
{
    switch (Kind) {
    case A::AAC:
        return std::make_unique<TAACCodec>();
    case A::MP3:
        return std::make_unique<TMP3Codec>();
    case A::DTS:
        return std::make_unique<TDTSCodec>();
    case A::AC3:
        return std::make_unique<TAC3Codec>();
    case A::WMAV1:
        return std::make_unique<TWMA7Codec>();
    case A::WMAV2:
        return std::make_unique<TWMA8Codec>();
    case A::PCM:
        return std::make_unique<TPCMCodec>();
    case A::OGG:
        return std::make_unique<TOGGCodec>();
    case A::MP2:
        return std::make_unique<TMP2Codec>();
    case A::AMR:
        return std::make_unique<TAMRCodec>();
    case A::FLAC:
        return std::make_unique<TFLACCodec>();
    }
    return nullptr;
}

// One container: its extension, the codecs in the order in which loading asks them, and the
// default positions counted from 0, with -1 for an empty list. The lists do not own their
// elements, which live as long as Rows in the constructor, so a row must not be kept beyond it.
struct TFormatRow {
    const char *Ext;
    std::initializer_list<V> Video;
    int32_t DefaultVideo;
    std::initializer_list<A> Audio;
    int32_t DefaultAudio;
};

} // namespace

TFormatManager::TFormatManager()
{
    // The default is a position, not a kind: the 3 of mkv is H264HQ and the 1 of wmv is WMV8. A
    // codec inserted in front of it shifts the default to another kind, and can also change which
    // codec a loaded record finds.
    const TFormatRow Rows[] = {
        {"mp4", {V::MPEG4, V::H264, V::H264HQ, V::XviD, V::HEVC}, 1, {A::AAC, A::MP3, A::DTS}, 0},
        {"m4v", {V::MPEG4, V::H264, V::H264HQ}, 1, {A::AAC, A::AC3}, 0},
        {"avi",
         {V::XviD, V::DivX, V::H264, V::H264HQ, V::WMV8, V::WMV7, V::XviDH263, V::MPEG4, V::MSMPEG4, V::MJPEG,
          V::H263, V::H263P},
         0,
         {A::MP3, A::AC3, A::WMAV1, A::WMAV2, A::PCM},
         0},
        {"mkv", {V::MPEG4, V::XviD, V::H264, V::H264HQ, V::HEVC}, 3, {A::AAC, A::AC3, A::MP3, A::DTS}, 0},
        {"webm", {V::VP8, V::VP9}, 0, {A::OGG}, 0},
        {"flv", {V::FLV, V::H264}, 0, {A::MP3}, 0},
        {"f4v", {V::H264}, 0, {A::MP3}, 0},
        {"swf", {V::FLV}, 0, {A::MP3}, 0},
        {"mpg",
         {V::MPEG2PAL, V::MPEG2NTSC, V::MPEG2DVDPAL, V::MPEG2DVDNTSC, V::MPEG1PAL, V::MPEG1NTSC},
         0,
         {A::MP2, A::MP3, A::AC3},
         0},
        {"vob", {V::MPEG2DVDPAL, V::MPEG2DVDNTSC}, 0, {A::MP2, A::AC3, A::DTS}, 0},
        {"asf", {V::MSMPEG4, V::WMV7, V::WMV8}, 0, {A::WMAV1, A::WMAV2}, 1},
        {"wmv", {V::WMV7, V::WMV8}, 1, {A::WMAV1, A::WMAV2}, 1},
        {"3gp", {V::H263, V::MPEG4, V::H264}, 0, {A::AMR, A::AAC}, 0},
        {"3g2", {V::H264, V::H263}, 0, {A::AMR, A::AAC}, 0},
        {"mov", {V::MPEG4, V::H264, V::H264HQ, V::MJPEG, V::XviDH263}, 1, {A::AAC, A::DTS}, 0},
        {"ts", {V::MPEG2PAL, V::MPEG2NTSC, V::H264, V::H264HQ}, 2, {A::AC3}, 0},
        {"aac", {}, -1, {A::AAC}, 0},
        {"m4a", {}, -1, {A::AAC}, 0},
        {"ac3", {}, -1, {A::AC3}, 0},
        {"flac", {}, -1, {A::FLAC}, 0},
        {"mp3", {}, -1, {A::MP3}, 0},
        {"ogg", {}, -1, {A::OGG}, 0},
        {"wav", {}, -1, {A::PCM}, 0},
        {"wma", {}, -1, {A::WMAV1, A::WMAV2}, 1},
    };
    for (const TFormatRow &Row : Rows) {
        auto F = std::make_unique<TMediaFormat>();
        F->SetExt(QLatin1String(Row.Ext));
        for (V Kind : Row.Video)
            F->AddVideoCodec(NewVideo(Kind));
        for (A Kind : Row.Audio)
            F->AddAudioCodec(NewAudio(Kind));
        // The indexes come after the codecs, because the setters refuse a position the list does
        // not have yet.
        F->SetIndexVideoCodec(Row.DefaultVideo);
        F->SetIndexAudioCodec(Row.DefaultAudio);
        FFormats.push_back(std::move(F));
    }
}

TFormatManager::~TFormatManager() = default;

TMediaFormat *TFormatManager::GetFormat(int32_t Index) const
{
    return Index >= 0 && Index < CountFormats() ? FFormats[size_t(Index)].get() : nullptr;
}

void TFormatManager::SetIndexFormat(int32_t Value)
{
    if (Value == FIndex || Value < 0 || Value >= CountFormats())
        return;
    TMediaFormat *Old = GetFormat(FIndex);
    // Value has passed the range test, so New is not null; Old is null when FIndex names no
    // format.
    TMediaFormat *New = GetFormat(Value);
    if (Old) {
        // Each side is copied only when both formats have it: going from mp4 to mp3 carries the
        // audio values alone, and mp4 keeps its video values for a return. The codec selected in
        // the new format does not change.
        TVideoCodec *OldV = Old->GetVideoCodec(Old->IndexVideoCodec());
        if (TVideoCodec *NewV = New->GetVideoCodec(New->IndexVideoCodec()); NewV && OldV)
            NewV->CopyFrom(OldV);
        TAudioCodec *OldA = Old->GetAudioCodec(Old->IndexAudioCodec());
        if (TAudioCodec *NewA = New->GetAudioCodec(New->IndexAudioCodec()); NewA && OldA)
            NewA->CopyFrom(OldA);
    }
    FIndex = Value;
}

void TFormatManager::LoadParams(const TOldOutputOptions &OO)
{
    for (int32_t i = 0; i < CountFormats(); ++i) {
        TMediaFormat *F = FFormats[size_t(i)].get();
        if (F->Ext() == OO.FileExt) {
            F->LoadParams(OO);
            SetIndexFormat(i);
        }
        // Every codec of every format takes the values, selected or not, through its own
        // LoadParams. This follows SetIndexFormat because that call copies the former format's
        // values into the new codecs, and the load here puts those of OO back.
        for (int32_t v = 0; v < F->CountVideoCodecs(); ++v)
            F->GetVideoCodec(v)->LoadParams(OO);
        for (int32_t a = 0; a < F->CountAudioCodecs(); ++a)
            F->GetAudioCodec(a)->LoadParams(OO);
    }
}

} // namespace wz
