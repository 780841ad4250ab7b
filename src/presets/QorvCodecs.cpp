/*
 * Fills the choice lists of the export settings and answers which container or codec a set of
 * parameters names. The manager's constructor turns a static table into containers, each holding
 * fresh codec objects made by two factory functions. A caller finds a container by extension, then
 * a codec in it by identifier, and asks that codec for its sizes, rates and bitrates. Codec
 * classes change the base lists either by replacing them or by calling the base first and
 * appending. Lists hand out bare pointers, while the containers and the manager keep ownership.
 */
#include "src/presets/QorvCodecs.h"

#include "platform/rtl/StringList.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvVideoEncodeParams.h"

#include <initializer_list>

namespace Qorv
{

namespace
{

// Pairs the identifier stored in a codec object with the text shown to the user. The texts are
// UTF-16 literals, so the tables can be constexpr and become QString only when looked up.
struct TCodecName {
    const char16_t *Id;
    const char16_t *Name;
};

// Shown names, in the order of the video and audio codec tables.
constexpr TCodecName VideoCodecNames[] = {
    {u"mpeg4", u"MPEG4"},        {u"h264", u"H.264"},
    {u"h265", u"HEVC"},          {u"divx", u"DivX"},
    {u"xvid", u"XviD"},          {u"vp8", u"Google VP8"},
    {u"vp9", u"Google VP9"},     {u"mpeg1ntsc", u"MPEG1 NTSC"},
    {u"mpeg1pal", u"MPEG1 PAL"}, {u"mpeg2ntsc", u"MPEG2 NTSC"},
    {u"mpeg2pal", u"MPEG2 PAL"}, {u"wmv7", u"WMV7"},
    {u"wmv8", u"WMV8"},          {u"flv", u"FLV"},
    {u"mjpeg", u"MJPEG"},        {u"dvvideo", u"DV"},
    {u"h263", u"H.263"},         {u"h263plus", u"H.263+"},
};

constexpr TCodecName AudioCodecNames[] = {
    {u"aac", u"AAC"},    {u"mp2", u"MP2"}, {u"mp3", u"MP3"}, {u"wma7", u"WMAV7"},
    {u"wma8", u"WMAV8"}, {u"amr", u"AMR"}, {u"ac3", u"AC3"}, {u"flac", u"FLAC"},
    {u"ogg", u"OGG"},    {u"pcm", u"PCM"}, {u"dts", u"DTS"},
};

// Scans the table in order and ignores letter case, so "H264" gives "H.264". An identifier missing
// from the table comes back unchanged, so a codec added without a row here shows its raw
// identifier.
template <size_t N> QString UserName(const TCodecName (&Names)[N], const QString &Id)
{
    for (const TCodecName &n : Names)
        if (Id.compare(QString::fromUtf16(n.Id), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(n.Name);
    return Id;
}

// Keeps what the list already holds, which lets overrides extend a base list. With the caption
// "fps", the value "24" becomes "24 fps"; with an empty one it stays "24". The constant true lets
// callers return the result directly as "choice available".
bool Append(TStrings *Strings, std::initializer_list<const char *> Values, const QString &Caption = QString())
{
    for (const char *v : Values) {
        QString line = QString::fromLatin1(v);
        if (!Caption.isEmpty())
            line += QLatin1Char(' ') + Caption;
        Strings->Add(line);
    }
    return true;
}

// Clears the list and adds the values, each followed by the caption when there is one.
bool Fill(TStrings *Strings, std::initializer_list<const char *> Values, const QString &Caption = QString())
{
    Strings->Clear();
    return Append(Strings, Values, Caption);
}

} // namespace

// Video codecs

bool TVideoCodec::GetFrameSizeValues(TStrings *Strings)
{
    Fill(Strings, {"176x144", "320x240", "352x288", "480x320", "640x480", "720x480", "720x576", "800x480",
                   "800x600", "852x480", "1024x600", "1280x720", "1920x1080"});
    // The flag is read at each call, so a change to the public field takes effect the next time
    // the list is filled.
    if (Support4K)
        Append(Strings, {"2560x1440", "3840x2160"});
    return true;
}

bool TVideoCodec::GetFrameRateValues(TStrings *Strings, const QString &CaptionFPS)
{
    Fill(Strings, {"10", "15", "20", "23.97", "24", "25", "29.97", "30"}, CaptionFPS);
    // These follow "30", so the list stays in ascending order, and they need the caption too or
    // they would look different from the rows above.
    if (Support60FPS)
        Append(Strings, {"50", "60"}, CaptionFPS);
    return true;
}

bool TVideoCodec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    return Fill(Strings,
                {"200", "512", "768", "1024", "1576", "1800", "2048", "3000", "4000", "5000", "7000", "8000",
                 "10000", "12000", "15000", "20000", "25000"},
                CaptionKBit);
}

bool TVideoCodec::GetPresetsValues(TStrings *)
{
    return false;
}

QString TVideoCodec::GetUserName() const
{
    return UserName(VideoCodecNames, VideoCodec);
}

// The base takes any text, even a rate outside its own list; only the H.263 classes narrow this.
bool TVideoCodec::SupportFrameRate(const QString &) const
{
    return true;
}

bool TVideoCodec::SupportFrameSize(int32_t VideoFrameW, int32_t VideoFrameH) const
{
    if (VideoFrameW < 8 || VideoFrameH < 0)
        return false;
    // The limit applies to each side separately, not to the area or orientation. Without 4K
    // support 1920x1080 and 1080x1920 both pass while 2560x1440 fails; with it, either side may
    // reach 8192.
    const int32_t limit = Support4K ? 8192 : 1920;
    return VideoFrameW <= limit && VideoFrameH <= limit;
}

bool TH264Codec::GetPresetsValues(TStrings *Strings)
{
    // These are preset identifiers rather than translated captions, so they go in without one.
    return Fill(Strings,
                {"h264_mobile", "h264_default", "h264_hq", "h264_medium", "h264_fast", "h264_ultrafast"});
}

bool TH263NormalCodec::GetFrameSizeValues(TStrings *Strings)
{
    // Replaces the base list entirely, so the 4K flag has no influence here. SupportFrameSize must
    // accept exactly these pairs; change the two together.
    return Fill(Strings, {"128x96", "176x144"});
}

bool TH263NormalCodec::GetFrameRateValues(TStrings *Strings, const QString &CaptionFPS)
{
    return Fill(Strings, {"12", "15"}, CaptionFPS);
}

bool TH263NormalCodec::SupportFrameRate(const QString &FrameRate) const
{
    // Compares the bare text, so "12" is accepted but a list row that carries a caption, such as
    // "12 fps", is not. Strip the caption before asking.
    return FrameRate == QLatin1String("12") || FrameRate == QLatin1String("15");
}

bool TH263NormalCodec::SupportFrameSize(int32_t VideoFrameW, int32_t VideoFrameH) const
{
    return (VideoFrameW == 128 && VideoFrameH == 96) || (VideoFrameW == 176 && VideoFrameH == 144);
}

bool TH263PlusCodec::GetFrameSizeValues(TStrings *Strings)
{
    // One size more than plain H.263; the same three pairs are repeated in SupportFrameSize.
    return Fill(Strings, {"128x96", "176x144", "352x288"});
}

bool TH263PlusCodec::GetFrameRateValues(TStrings *Strings, const QString &CaptionFPS)
{
    return Fill(Strings, {"12", "15", "23.97"}, CaptionFPS);
}

bool TH263PlusCodec::SupportFrameRate(const QString &FrameRate) const
{
    // The match is textual, not numeric: "23.97" passes, while "23.976" or "12.0" does not.
    return FrameRate == QLatin1String("12") || FrameRate == QLatin1String("15") ||
           FrameRate == QLatin1String("23.97");
}

bool TH263PlusCodec::SupportFrameSize(int32_t VideoFrameW, int32_t VideoFrameH) const
{
    return (VideoFrameW == 128 && VideoFrameH == 96) || (VideoFrameW == 176 && VideoFrameH == 144) ||
           (VideoFrameW == 352 && VideoFrameH == 288);
}

// Audio codecs

bool TAudioCodec::GetChannelsValues(TStrings *Strings)
{
    // The position carries the meaning here as well: mono is row 0 and stereo row 1, whatever the
    // language of the captions.
    Strings->Clear();
    Strings->Add(CAPTION_VW_MONO);
    Strings->Add(CAPTION_VW_STEREO);
    return true;
}

bool TAudioCodec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    return Fill(Strings, {"8000", "11025", "22050", "32000", "44100", "48000"}, CaptionHz);
}

bool TAudioCodec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    return Fill(Strings, {"32", "56", "64", "96", "128", "160", "192", "224", "256", "320"}, CaptionKBit);
}

QString TAudioCodec::GetUserName() const
{
    return UserName(AudioCodecNames, AudioCodec);
}

namespace
{

// Shared by the AC3, OGG and DTS classes. It extends the mono and stereo order of the base with
// 5.1 as row 2, so the first two rows mean the same for every codec that offers them.
bool SurroundChannels(TStrings *Strings)
{
    Strings->Clear();
    Strings->Add(CAPTION_VW_MONO);
    Strings->Add(CAPTION_VW_STEREO);
    Strings->Add(CAPTION_SOUND_5_1);
    return true;
}

} // namespace

bool TAACCodec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    // The base call has to come first because it clears the list; appending before it would lose
    // the extra rate. The result ends in "48000", "96000".
    const bool result = TAudioCodec::GetSampleValues(Strings, CaptionHz);
    Append(Strings, {"96000"}, CaptionHz);
    return result;
}

bool TWMA7Codec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    const bool result = TAudioCodec::GetBitrateValues(Strings, CaptionKBit);
    Append(Strings, {"512"}, CaptionKBit);
    return result;
}

bool TWMA8Codec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    const bool result = TAudioCodec::GetBitrateValues(Strings, CaptionKBit);
    Append(Strings, {"512"}, CaptionKBit);
    return result;
}

bool TAMRCodec::GetChannelsValues(TStrings *Strings)
{
    // Mono alone, in line with SupportStereo being false for this codec.
    Strings->Clear();
    Strings->Add(CAPTION_VW_MONO);
    return true;
}

bool TAMRCodec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    return Fill(Strings, {"8000"}, CaptionHz);
}

bool TAMRCodec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    // A fractional value, so code that reads bitrates back from the list cannot assume whole
    // numbers.
    return Fill(Strings, {"12.2"}, CaptionKBit);
}

bool TAC3Codec::GetChannelsValues(TStrings *Strings)
{
    return SurroundChannels(Strings);
}

bool TAC3Codec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    return Fill(Strings, {"32000", "44100", "48000"}, CaptionHz);
}

bool TAC3Codec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    const bool result = TAudioCodec::GetBitrateValues(Strings, CaptionKBit);
    // Placed after the base's last value, "320", which keeps the list ascending.
    Append(Strings, {"448", "640"}, CaptionKBit);
    return result;
}

bool TFLACCodec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    const bool result = TAudioCodec::GetSampleValues(Strings, CaptionHz);
    Append(Strings, {"96000", "192000"}, CaptionHz);
    return result;
}

bool TFLACCodec::GetBitrateValues(TStrings *Strings, const QString &)
{
    // Clearing matters even though the answer is false: a list reused from another codec would
    // otherwise keep that codec's bitrates on show.
    Strings->Clear();
    return false;
}

bool TOGGCodec::GetChannelsValues(TStrings *Strings)
{
    return SurroundChannels(Strings);
}

bool TOGGCodec::GetBitrateValues(TStrings *Strings, const QString &CaptionKBit)
{
    const bool result = TAudioCodec::GetBitrateValues(Strings, CaptionKBit);
    Append(Strings, {"500"}, CaptionKBit);
    return result;
}

bool TPCMCodec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    const bool result = TAudioCodec::GetSampleValues(Strings, CaptionHz);
    Append(Strings, {"192000"}, CaptionHz);
    return result;
}

bool TPCMCodec::GetBitrateValues(TStrings *Strings, const QString &)
{
    Strings->Clear();
    return false;
}

bool TDTSCodec::GetChannelsValues(TStrings *Strings)
{
    return SurroundChannels(Strings);
}

bool TDTSCodec::GetSampleValues(TStrings *Strings, const QString &CaptionHz)
{
    return Fill(Strings, {"32000", "44100", "48000"}, CaptionHz);
}

bool TDTSCodec::GetBitrateValues(TStrings *Strings, const QString &)
{
    Strings->Clear();
    return false;
}

// Containers

TVideoCodec *TMediaFormat::GetVideoCodec(int32_t Index) const
{
    // The range is tested before the cast to size_t, so a search result of -1 can be passed in and
    // gives null. The container still owns the codec returned.
    return Index >= 0 && Index < CountVideoCodecs() ? FVideoCodecs[size_t(Index)].get() : nullptr;
}

TAudioCodec *TMediaFormat::GetAudioCodec(int32_t Index) const
{
    return Index >= 0 && Index < CountAudioCodecs() ? FAudioCodecs[size_t(Index)].get() : nullptr;
}

bool TMediaFormat::GetVideoCodecs(TStrings *Strings) const
{
    Strings->Clear();
    // Each row carries a bare pointer to a codec the container owns, so the list must not free it
    // or be used after the container is gone. In an unsorted list, row i is also the codec
    // GetVideoCodec(i) returns.
    for (const auto &codec : FVideoCodecs)
        Strings->AddObject(codec->GetUserName(), codec.get());
    return !FVideoCodecs.empty();
}

bool TMediaFormat::GetAudioCodecs(TStrings *Strings) const
{
    Strings->Clear();
    for (const auto &codec : FAudioCodecs)
        Strings->AddObject(codec->GetUserName(), codec.get());
    return !FAudioCodecs.empty();
}

int32_t TMediaFormat::SearchVideoCodec(const TVideoEncodeParams &OO) const
{
    // The index counts within this container only. For "h264" it is 1 in mp4 but 2 in avi, so it
    // must not be carried over to another format.
    for (size_t i = 0; i < FVideoCodecs.size(); ++i)
        if (FVideoCodecs[i]->VideoCodec.compare(OO.VideoCodec, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

int32_t TMediaFormat::SearchAudioCodec(const TVideoEncodeParams &OO) const
{
    for (size_t i = 0; i < FAudioCodecs.size(); ++i)
        if (FAudioCodecs[i]->AudioCodec.compare(OO.AudioCodec, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

// The manager

namespace
{

// Short tags that keep the container table readable. Their numeric values are not used, so the
// order is free, but a new tag needs a case in MakeVideo.
enum class V {
    MPEG4,
    H264,
    HEVC,
    DivX,
    XviD,
    VP8,
    VP9,
    MPEG1PAL,
    MPEG1NTSC,
    MPEG2PAL,
    MPEG2NTSC,
    WMV7,
    WMV8,
    FLV,
    MJPEG,
    DV,
    H263,
    H263Plus
};
enum class A { AAC, MP2, MP3, WMA7, WMA8, AMR, AC3, FLAC, OGG, PCM, DTS };

// Makes a new object on every call, so containers never share one and a flag changed on one
// container's codec leaves the others alone. Null is reached only for a value without a case, and
// the lists would store that null and later dereference it.
std::unique_ptr<TVideoCodec> MakeVideo(V Kind)
{
    switch (Kind) {
    case V::MPEG4:
        return std::make_unique<TMPEG4Codec>();
    case V::H264:
        return std::make_unique<TH264Codec>();
    case V::HEVC:
        return std::make_unique<TH265Codec>();
    case V::DivX:
        return std::make_unique<TDIVXCodec>();
    case V::XviD:
        return std::make_unique<TXVIDCodec>();
    case V::VP8:
        return std::make_unique<THVP8Codec>();
    case V::VP9:
        return std::make_unique<THVP9Codec>();
    case V::MPEG1PAL:
        return std::make_unique<TMPEG1PALCodec>();
    case V::MPEG1NTSC:
        return std::make_unique<TMPEG1NTSCCodec>();
    case V::MPEG2PAL:
        return std::make_unique<TMPEG2PALCodec>();
    case V::MPEG2NTSC:
        return std::make_unique<TMPEG2NTSCCodec>();
    case V::WMV7:
        return std::make_unique<TWMV7Codec>();
    case V::WMV8:
        return std::make_unique<TWMV8Codec>();
    case V::FLV:
        return std::make_unique<TFLVCodec>();
    case V::MJPEG:
        return std::make_unique<TMJPEGCodec>();
    case V::DV:
        return std::make_unique<TDVCodec>();
    case V::H263:
        return std::make_unique<TH263NormalCodec>();
    case V::H263Plus:
        return std::make_unique<TH263PlusCodec>();
    }
    return nullptr;
}

std::unique_ptr<TAudioCodec> MakeAudio(A Kind)
{
    switch (Kind) {
    case A::AAC:
        return std::make_unique<TAACCodec>();
    case A::MP2:
        return std::make_unique<TMP2Codec>();
    case A::MP3:
        return std::make_unique<TMP3Codec>();
    case A::WMA7:
        return std::make_unique<TWMA7Codec>();
    case A::WMA8:
        return std::make_unique<TWMA8Codec>();
    case A::AMR:
        return std::make_unique<TAMRCodec>();
    case A::AC3:
        return std::make_unique<TAC3Codec>();
    case A::FLAC:
        return std::make_unique<TFLACCodec>();
    case A::OGG:
        return std::make_unique<TOGGCodec>();
    case A::PCM:
        return std::make_unique<TPCMCodec>();
    case A::DTS:
        return std::make_unique<TDTSCodec>();
    }
    return nullptr;
}

// An initializer_list only refers to its elements and does not own them. They live as long as the
// local array in the constructor, so a row must not be copied out and kept.
struct TContainerRow {
    const char *Ext;
    std::initializer_list<V> Video;
    std::initializer_list<A> Audio;
};

} // namespace

TFormatManager::TFormatManager()
{
    // Row order gives the index that GetFormat and SearchFormat use, and the order inside a row is
    // the one shown to the user. Reordering therefore changes what a stored index means.
    // Extensions are written without a dot and must be unique, since a search stops at the first
    // match.
    const TContainerRow rows[] = {
        {"mp4", {V::MPEG4, V::H264, V::HEVC, V::XviD}, {A::AAC, A::MP3, A::DTS}},
        {"m4v", {V::MPEG4, V::H264, V::HEVC}, {A::AAC, A::MP3}},
        {"avi",
         {V::XviD, V::DivX, V::H264, V::WMV8, V::WMV7, V::MPEG4, V::MJPEG, V::H263, V::H263Plus},
         {A::MP3, A::AC3, A::WMA7, A::WMA8, A::PCM}},
        {"mkv", {V::MPEG4, V::XviD, V::H264, V::HEVC}, {A::AAC, A::AC3, A::MP3, A::DTS}},
        {"webm", {V::VP8, V::VP9}, {A::OGG}},
        {"flv", {V::FLV, V::H264}, {A::MP3}},
        {"f4v", {V::H264}, {A::MP3}},
        {"swf", {V::FLV}, {A::MP3}},
        {"mpg", {V::MPEG2PAL, V::MPEG2NTSC, V::MPEG1PAL, V::MPEG1NTSC}, {A::MP2, A::MP3, A::AC3}},
        {"vob", {V::MPEG2PAL, V::MPEG2NTSC}, {A::MP2, A::AC3, A::DTS}},
        {"asf", {V::WMV7, V::WMV8}, {A::WMA7, A::WMA8}},
        {"wmv", {V::WMV7, V::WMV8}, {A::WMA7, A::WMA8}},
        {"3gp", {V::H263, V::MPEG4, V::H264}, {A::AMR, A::AAC}},
        {"3g2", {V::H264, V::H263}, {A::AMR, A::AAC}},
        {"mov", {V::MPEG4, V::H264, V::MJPEG}, {A::AAC, A::DTS}},
        {"ts", {V::MPEG2PAL, V::MPEG2NTSC, V::H264}, {A::AC3}},
        {"aac", {}, {A::AAC}},
        {"m4a", {}, {A::AAC}},
        {"ac3", {}, {A::AC3}},
        {"flac", {}, {A::FLAC}},
        {"mp3", {}, {A::MP3}},
        {"ogg", {}, {A::OGG}},
        {"wav", {}, {A::PCM}},
        {"wma", {}, {A::WMA7, A::WMA8}},
    };
    // The row for "webm", for example, becomes a format with two video codecs, VP8 at 0 and VP9 at
    // 1, and OGG as its one audio codec. Audio-only rows have an empty video list, so their
    // GetVideoCodecs answers false.
    for (const TContainerRow &row : rows) {
        auto format = std::make_unique<TMediaFormat>();
        format->SetExt(QString::fromLatin1(row.Ext));
        for (V v : row.Video)
            format->AddVideoCodec(MakeVideo(v));
        for (A a : row.Audio)
            format->AddAudioCodec(MakeAudio(a));
        FFormats.push_back(std::move(format));
    }
    // A second set of objects, independent of those in the containers. It also holds DV, which no
    // row above offers, so SearchVideoCodec can find "dvvideo" although no container search will.
    for (V v : {V::MPEG4, V::H264, V::HEVC, V::DivX, V::XviD, V::VP8, V::VP9, V::MPEG1PAL, V::MPEG1NTSC,
                V::MPEG2PAL, V::MPEG2NTSC, V::WMV7, V::WMV8, V::FLV, V::MJPEG, V::DV, V::H263, V::H263Plus})
        FVideoCodecs.push_back(MakeVideo(v));
    for (A a : {A::AAC, A::MP2, A::MP3, A::WMA7, A::WMA8, A::AMR, A::AC3, A::FLAC, A::OGG, A::PCM, A::DTS})
        FAudioCodecs.push_back(MakeAudio(a));
}

TFormatManager::~TFormatManager() = default;

TMediaFormat *TFormatManager::GetFormat(int32_t Index) const
{
    // An index of -1 from SearchFormat gives null here, so callers can chain the two and test
    // once.
    return Index >= 0 && Index < CountFormats() ? FFormats[size_t(Index)].get() : nullptr;
}

int32_t TFormatManager::SearchFormat(const TVideoEncodeParams &OO) const
{
    // The dot is not stripped: "MP4" finds the first container, while ".mp4" gives -1.
    const QString ext = OO.FileExt.toLower();
    for (size_t i = 0; i < FFormats.size(); ++i)
        if (FFormats[i]->Ext().toLower() == ext)
            return int32_t(i);
    return -1;
}

TVideoCodec *TFormatManager::SearchVideoCodec(const TVideoEncodeParams &OO) const
{
    // The comparison respects letter case, unlike the search in a container, so "H264" is found
    // there but gives null here. The object returned is the manager's own, and changing its flags
    // does not affect any container's codec.
    for (const auto &codec : FVideoCodecs)
        if (codec->VideoCodec == OO.VideoCodec)
            return codec.get();
    return nullptr;
}

TFormatManager &FormatManager()
{
    // A function-local static is built once, even when first calls race, and lives until the
    // program exits. Pointers to its formats and codecs stay valid that long, but the objects are
    // shared and changes to them are not synchronised.
    static TFormatManager manager;
    return manager;
}

} // namespace Qorv
