#pragma once
// The codec and container model of the newer presets: one class per codec with the values it offers
// and accepts, the containers with the codecs each allows, and the manager that builds the table.
// Identifiers are this program's own codec names; encoder names are chosen where options are built.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TStrings;

namespace Qorv
{

class TVideoEncodeParams;

class TVideoCodec
{
public:
    TVideoCodec() = default;
    virtual ~TVideoCodec() = default;
    TVideoCodec(const TVideoCodec &) = delete;
    TVideoCodec &operator=(const TVideoCodec &) = delete;

    // Each list operation clears Strings and adds its values in order; a caption that is not empty
    // follows every value after a blank. The result tells whether the choice is available.
    virtual bool GetFrameSizeValues(TStrings *Strings);
    virtual bool GetFrameRateValues(TStrings *Strings, const QString &CaptionFPS);
    virtual bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit);
    // The base leaves Strings untouched and answers false.
    virtual bool GetPresetsValues(TStrings *Strings);
    // The shown name of VideoCodec, or the identifier itself when it is not a known codec.
    virtual QString GetUserName() const;
    virtual bool SupportFrameRate(const QString &FrameRate) const;
    virtual bool SupportFrameSize(int32_t VideoFrameW, int32_t VideoFrameH) const;

    QString VideoCodec = QStringLiteral("mpeg4");
    // Callers may raise this for one query when the source is wider than full HD.
    bool Support4K = true;
    bool Support60FPS = true;
    bool SupportPresets = false;
    bool SupportFreeFrameSize = true;

protected:
    TVideoCodec(const char16_t *Id, bool Has4K, bool Has60FPS, bool HasPresets, bool FreeFrameSize)
        : VideoCodec(QString::fromUtf16(Id)), Support4K(Has4K), Support60FPS(Has60FPS),
          SupportPresets(HasPresets), SupportFreeFrameSize(FreeFrameSize)
    {
    }
};

class TMPEG4Codec : public TVideoCodec
{
public:
    TMPEG4Codec() : TVideoCodec(u"mpeg4", true, true, false, true) {}
};

class TH264Codec : public TVideoCodec
{
public:
    TH264Codec() : TVideoCodec(u"h264", true, true, true, true) {}
    bool GetPresetsValues(TStrings *Strings) override;
};

class TH265Codec : public TVideoCodec
{
public:
    TH265Codec() : TVideoCodec(u"h265", true, true, false, true) {}
};

class TDIVXCodec : public TVideoCodec
{
public:
    TDIVXCodec() : TVideoCodec(u"divx", false, false, false, true) {}
};

class TXVIDCodec : public TVideoCodec
{
public:
    TXVIDCodec() : TVideoCodec(u"xvid", true, true, false, true) {}
};

class THVP8Codec : public TVideoCodec
{
public:
    THVP8Codec() : TVideoCodec(u"vp8", true, true, false, true) {}
};

class THVP9Codec : public TVideoCodec
{
public:
    THVP9Codec() : TVideoCodec(u"vp9", true, true, false, true) {}
};

class TMPEG1NTSCCodec : public TVideoCodec
{
public:
    TMPEG1NTSCCodec() : TVideoCodec(u"mpeg1ntsc", false, false, false, true) {}
};

class TMPEG1PALCodec : public TVideoCodec
{
public:
    TMPEG1PALCodec() : TVideoCodec(u"mpeg1pal", false, false, false, true) {}
};

class TMPEG2NTSCCodec : public TVideoCodec
{
public:
    TMPEG2NTSCCodec() : TVideoCodec(u"mpeg2ntsc", false, false, false, true) {}
};

class TMPEG2PALCodec : public TVideoCodec
{
public:
    TMPEG2PALCodec() : TVideoCodec(u"mpeg2pal", false, false, false, true) {}
};

class TWMV7Codec : public TVideoCodec
{
public:
    TWMV7Codec() : TVideoCodec(u"wmv7", true, true, false, true) {}
};

class TWMV8Codec : public TVideoCodec
{
public:
    TWMV8Codec() : TVideoCodec(u"wmv8", true, true, false, true) {}
};

class TFLVCodec : public TVideoCodec
{
public:
    TFLVCodec() : TVideoCodec(u"flv", true, true, false, true) {}
};

class TMJPEGCodec : public TVideoCodec
{
public:
    TMJPEGCodec() : TVideoCodec(u"mjpeg", true, true, false, true) {}
};

class TDVCodec : public TVideoCodec
{
public:
    TDVCodec() : TVideoCodec(u"dvvideo", false, false, false, true) {}
};

// H.263 takes only its few standard picture sizes and rates.
class TH263NormalCodec : public TVideoCodec
{
public:
    TH263NormalCodec() : TVideoCodec(u"h263", false, false, false, false) {}
    bool GetFrameSizeValues(TStrings *Strings) override;
    bool GetFrameRateValues(TStrings *Strings, const QString &CaptionFPS) override;
    bool SupportFrameRate(const QString &FrameRate) const override;
    bool SupportFrameSize(int32_t VideoFrameW, int32_t VideoFrameH) const override;
};

class TH263PlusCodec : public TVideoCodec
{
public:
    TH263PlusCodec() : TVideoCodec(u"h263plus", false, false, false, false) {}
    bool GetFrameSizeValues(TStrings *Strings) override;
    bool GetFrameRateValues(TStrings *Strings, const QString &CaptionFPS) override;
    bool SupportFrameRate(const QString &FrameRate) const override;
    bool SupportFrameSize(int32_t VideoFrameW, int32_t VideoFrameH) const override;
};

class TAudioCodec
{
public:
    TAudioCodec() = default;
    virtual ~TAudioCodec() = default;
    TAudioCodec(const TAudioCodec &) = delete;
    TAudioCodec &operator=(const TAudioCodec &) = delete;

    // Channel entries are the user-interface texts for mono, stereo and 5.1.
    virtual bool GetChannelsValues(TStrings *Strings);
    virtual bool GetSampleValues(TStrings *Strings, const QString &CaptionHz);
    virtual bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit);
    QString GetUserName() const;

    QString AudioCodec = QStringLiteral("aac");
    QString AudioPreset;
    bool SupportStereo = true;

protected:
    explicit TAudioCodec(const char16_t *Id) : AudioCodec(QString::fromUtf16(Id)) {}
};

class TAACCodec : public TAudioCodec
{
public:
    TAACCodec() : TAudioCodec(u"aac") {}
    bool GetSampleValues(TStrings *Strings, const QString &CaptionHz) override;
};

class TMP2Codec : public TAudioCodec
{
public:
    TMP2Codec() : TAudioCodec(u"mp2") {}
};

class TMP3Codec : public TAudioCodec
{
public:
    TMP3Codec() : TAudioCodec(u"mp3") {}
};

class TWMA7Codec : public TAudioCodec
{
public:
    TWMA7Codec() : TAudioCodec(u"wma7") {}
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TWMA8Codec : public TAudioCodec
{
public:
    TWMA8Codec() : TAudioCodec(u"wma8") {}
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TAMRCodec : public TAudioCodec
{
public:
    TAMRCodec() : TAudioCodec(u"amr") { SupportStereo = false; }
    bool GetChannelsValues(TStrings *Strings) override;
    bool GetSampleValues(TStrings *Strings, const QString &CaptionHz) override;
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TAC3Codec : public TAudioCodec
{
public:
    TAC3Codec() : TAudioCodec(u"ac3") {}
    bool GetChannelsValues(TStrings *Strings) override;
    bool GetSampleValues(TStrings *Strings, const QString &CaptionHz) override;
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TFLACCodec : public TAudioCodec
{
public:
    TFLACCodec() : TAudioCodec(u"flac") {}
    bool GetSampleValues(TStrings *Strings, const QString &CaptionHz) override;
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TOGGCodec : public TAudioCodec
{
public:
    TOGGCodec() : TAudioCodec(u"ogg") {}
    bool GetChannelsValues(TStrings *Strings) override;
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TPCMCodec : public TAudioCodec
{
public:
    TPCMCodec() : TAudioCodec(u"pcm") {}
    bool GetSampleValues(TStrings *Strings, const QString &CaptionHz) override;
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

class TDTSCodec : public TAudioCodec
{
public:
    TDTSCodec() : TAudioCodec(u"dts") {}
    bool GetChannelsValues(TStrings *Strings) override;
    bool GetSampleValues(TStrings *Strings, const QString &CaptionHz) override;
    bool GetBitrateValues(TStrings *Strings, const QString &CaptionKBit) override;
};

// One container: its extension (no dot) and the codecs it allows, in the order shown to the user.
class TMediaFormat
{
public:
    TMediaFormat() = default;

    const QString &Ext() const { return FExt; }
    void SetExt(const QString &Value) { FExt = Value; }

    // Null outside the list.
    TVideoCodec *GetVideoCodec(int32_t Index) const;
    TAudioCodec *GetAudioCodec(int32_t Index) const;
    int32_t CountVideoCodecs() const { return int32_t(FVideoCodecs.size()); }
    int32_t CountAudioCodecs() const { return int32_t(FAudioCodecs.size()); }
    // The user names with their codec objects; false when the container has none of the kind.
    bool GetVideoCodecs(TStrings *Strings) const;
    bool GetAudioCodecs(TStrings *Strings) const;
    // First allowed codec named by the parameters, letter case ignored; -1 when none.
    int32_t SearchVideoCodec(const TVideoEncodeParams &OO) const;
    int32_t SearchAudioCodec(const TVideoEncodeParams &OO) const;

    void AddVideoCodec(std::unique_ptr<TVideoCodec> Codec) { FVideoCodecs.push_back(std::move(Codec)); }
    void AddAudioCodec(std::unique_ptr<TAudioCodec> Codec) { FAudioCodecs.push_back(std::move(Codec)); }

private:
    QString FExt = QStringLiteral("mp4");
    std::vector<std::unique_ptr<TVideoCodec>> FVideoCodecs;
    std::vector<std::unique_ptr<TAudioCodec>> FAudioCodecs;
};

// The 24 containers, each with codec objects of its own, and one object of every codec class.
class TFormatManager
{
public:
    TFormatManager();
    ~TFormatManager();
    TFormatManager(const TFormatManager &) = delete;
    TFormatManager &operator=(const TFormatManager &) = delete;

    TMediaFormat *GetFormat(int32_t Index) const;
    int32_t CountFormats() const { return int32_t(FFormats.size()); }
    // The container of the parameters' extension, letter case ignored; -1 when none.
    int32_t SearchFormat(const TVideoEncodeParams &OO) const;
    // The codec of that exact identifier among all codec classes, whatever the container.
    TVideoCodec *SearchVideoCodec(const TVideoEncodeParams &OO) const;

private:
    std::vector<std::unique_ptr<TMediaFormat>> FFormats;
    std::vector<std::unique_ptr<TVideoCodec>> FVideoCodecs;
    std::vector<std::unique_ptr<TAudioCodec>> FAudioCodecs;
};

// The program's shared manager, built on first use.
TFormatManager &FormatManager();

} // namespace Qorv
