#pragma once
// The codec and container model of the older export dialogs. Each codec object holds its current
// values (frame size, rate and bitrate; channels, sample rate and bitrate), keeps them inside what
// the codec allows, recognises itself in an output-options record and reads and writes one.
// Encoder names are those of the stored presets ("libfaac", "divx", "xvid" too): the option text
// of the media engine maps them to the encoders at hand.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct TOldOutputOptions;
class TStrings;

namespace wz
{

class TVideoCodec
{
public:
    TVideoCodec();
    virtual ~TVideoCodec() = default;
    TVideoCodec(const TVideoCodec &) = delete;
    TVideoCodec &operator=(const TVideoCodec &) = delete;

    const QString &FrameSize() const { return FFrameSize; }
    const QString &FrameRate() const { return FFrameRate; }
    int32_t Bitrate() const { return FBitrate; }
    bool IsSmoothFrameRate() const { return FIsSmoothFrameRate; }
    void SetIsSmoothFrameRate(bool Value) { FIsSmoothFrameRate = Value; }
    // May encode frames wider than 1920.
    bool Support4K() const { return FSupport4K; }

    // Each side kept in 32..3600; unreadable parts count as 0.
    virtual void SetFrameSize(const QString &Value);
    // Point or comma; 25 when the text is no number.
    virtual void SetFrameRate(const QString &Value);
    // Kept in 200000..50000000 bits per second.
    virtual void SetBitrate(int32_t Value);
    virtual bool IsThisCodec(const TOldOutputOptions &OO) const;
    virtual void LoadParams(const TOldOutputOptions &OO);
    virtual void SaveParams(TOldOutputOptions &OO) const;
    // Clear Strings, add the choices and return whether the choice is open to the user.
    virtual bool GetFrameSizeValues(TStrings &Strings) const;
    virtual bool GetFrameRateValues(TStrings &Strings) const;
    virtual QString GetUserName() const;
    // Takes the other codec's values through this codec's setters (re-clamped).
    virtual void CopyFrom(const TVideoCodec *Codec);

    QString Name;

protected:
    QString FFrameSize;
    QString FFrameRate;
    int32_t FBitrate = 0;
    bool FIsSmoothFrameRate = false;
    bool FSupport4K = false;
};

class TMPEG4Codec : public TVideoCodec
{
public:
    TMPEG4Codec();
};

class TH264MobileCodec : public TVideoCodec
{
public:
    TH264MobileCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
};

class TH264HighCodec : public TVideoCodec
{
public:
    TH264HighCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    // Keeps a preset file chosen elsewhere; only an empty or mobile one becomes the default.
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
};

class TH265HighCodec : public TVideoCodec
{
public:
    TH265HighCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
};

class TXVIDCodec : public TVideoCodec
{
public:
    TXVIDCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
};

class TXVIDH263Codec : public TVideoCodec
{
public:
    TXVIDH263Codec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
};

class TDIVXCodec : public TVideoCodec
{
public:
    TDIVXCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
};

class TMSMPEG4Codec : public TVideoCodec
{
public:
    TMSMPEG4Codec();
};

class TWMV7Codec : public TVideoCodec
{
public:
    TWMV7Codec();
};

class TWMV8Codec : public TVideoCodec
{
public:
    TWMV8Codec();
};

class TFLVCodec : public TVideoCodec
{
public:
    TFLVCodec();
};

class TMJPEGCodec : public TVideoCodec
{
public:
    TMJPEGCodec();
};

class THVP8Codec : public TVideoCodec
{
public:
    THVP8Codec();
};

class THVP9Codec : public TVideoCodec
{
public:
    THVP9Codec();
};

class TMPEG1NTSCCodec : public TVideoCodec
{
public:
    TMPEG1NTSCCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
};

class TMPEG1PALCodec : public TVideoCodec
{
public:
    TMPEG1PALCodec();
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
};

class TMPEG2NTSCCodec : public TVideoCodec
{
public:
    explicit TMPEG2NTSCCodec(bool AIsDVD);
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
    bool IsDVD;
};

class TMPEG2PALCodec : public TVideoCodec
{
public:
    explicit TMPEG2PALCodec(bool AIsDVD);
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    QString GetUserName() const override;
    bool IsDVD;
};

// H.263 allows only two sizes and two rates; other values go to the nearest allowed one.
class TH263NormalCodec : public TVideoCodec
{
public:
    TH263NormalCodec();
    void SetFrameSize(const QString &Value) override;
    void SetFrameRate(const QString &Value) override;
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    bool GetFrameSizeValues(TStrings &Strings) const override;
    bool GetFrameRateValues(TStrings &Strings) const override;
};

// H.263+ allows three sizes and three rates.
class TH263PlusCodec : public TVideoCodec
{
public:
    TH263PlusCodec();
    void SetFrameSize(const QString &Value) override;
    void SetFrameRate(const QString &Value) override;
    bool IsThisCodec(const TOldOutputOptions &OO) const override;
    void SaveParams(TOldOutputOptions &OO) const override;
    bool GetFrameSizeValues(TStrings &Strings) const override;
    bool GetFrameRateValues(TStrings &Strings) const override;
};

class TAudioCodec
{
public:
    TAudioCodec();
    virtual ~TAudioCodec() = default;
    TAudioCodec(const TAudioCodec &) = delete;
    TAudioCodec &operator=(const TAudioCodec &) = delete;

    // 0 mono, 1 stereo, 2 the 5.1 layout.
    int32_t ChannelsIndex() const { return FChannelsIndex; }
    int32_t SampleRate() const { return FSampleRate; }
    int32_t Bitrate() const { return FBitrate; }

    // Kept in 0..2.
    void SetChannelsIndex(int32_t Value);
    // Kept in 8000..192000 Hz.
    void SetSampleRate(int32_t Value);
    // Kept in the codec's range.
    virtual void SetBitrate(int32_t Value);
    virtual bool IsThisCodec(const TOldOutputOptions &OO) const;
    virtual void LoadParams(const TOldOutputOptions &OO);
    virtual void SaveParams(TOldOutputOptions &OO) const;
    virtual bool GetChannelsValues(TStrings &Strings) const;
    virtual bool GetSampleValues(TStrings &Strings) const;
    virtual bool GetBitrateValues(TStrings &Strings) const;
    // Bounds in kbit/s for the quality page; -1 when the codec has no bitrate to choose.
    virtual int32_t GetMinBitrate() const;
    virtual int32_t GetMaxBitrate() const;
    QString GetUserName() const;
    void CopyFrom(const TAudioCodec *Codec);

    QString Name;

protected:
    // The range SetBitrate keeps to, in bits per second.
    virtual int32_t BitrateCeiling() const { return 320000; }

    int32_t FChannelsIndex = 1;
    int32_t FSampleRate = 44100;
    int32_t FBitrate = 128000;
};

class TAACCodec : public TAudioCodec
{
public:
    bool GetSampleValues(TStrings &Strings) const override;
};

class TMP2Codec : public TAudioCodec
{
public:
    TMP2Codec();
};

class TMP3Codec : public TAudioCodec
{
public:
    TMP3Codec();
};

class TWMA7Codec : public TAudioCodec
{
public:
    TWMA7Codec();
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMaxBitrate() const override;

protected:
    int32_t BitrateCeiling() const override { return 512000; }
};

class TWMA8Codec : public TWMA7Codec
{
public:
    TWMA8Codec();
};

// AMR-NB has fixed values whatever the object holds.
class TAMRCodec : public TAudioCodec
{
public:
    TAMRCodec();
    void SaveParams(TOldOutputOptions &OO) const override;
    bool GetChannelsValues(TStrings &Strings) const override;
    bool GetSampleValues(TStrings &Strings) const override;
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMinBitrate() const override;
    int32_t GetMaxBitrate() const override;
};

class TAC3Codec : public TAudioCodec
{
public:
    TAC3Codec();
    bool GetChannelsValues(TStrings &Strings) const override;
    bool GetSampleValues(TStrings &Strings) const override;
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMaxBitrate() const override;

protected:
    int32_t BitrateCeiling() const override { return 640000; }
};

class TFLACCodec : public TAudioCodec
{
public:
    TFLACCodec();
    void SaveParams(TOldOutputOptions &OO) const override;
    bool GetSampleValues(TStrings &Strings) const override;
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMinBitrate() const override;
    int32_t GetMaxBitrate() const override;
};

class TOGGCodec : public TAudioCodec
{
public:
    TOGGCodec();
    bool GetChannelsValues(TStrings &Strings) const override;
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMaxBitrate() const override;

protected:
    int32_t BitrateCeiling() const override { return 500000; }
};

class TPCMCodec : public TAudioCodec
{
public:
    TPCMCodec();
    // The bitrate follows from channels and sample rate.
    void SaveParams(TOldOutputOptions &OO) const override;
    bool GetSampleValues(TStrings &Strings) const override;
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMinBitrate() const override;
    int32_t GetMaxBitrate() const override;
};

class TDTSCodec : public TAudioCodec
{
public:
    TDTSCodec();
    void SaveParams(TOldOutputOptions &OO) const override;
    bool GetChannelsValues(TStrings &Strings) const override;
    bool GetSampleValues(TStrings &Strings) const override;
    bool GetBitrateValues(TStrings &Strings) const override;
    int32_t GetMinBitrate() const override;
    int32_t GetMaxBitrate() const override;
};

// One container with the codecs it offers and the ones chosen in it.
class TMediaFormat
{
public:
    TMediaFormat();
    ~TMediaFormat();
    TMediaFormat(const TMediaFormat &) = delete;
    TMediaFormat &operator=(const TMediaFormat &) = delete;

    // Without a dot.
    const QString &Ext() const { return FExt; }
    void SetExt(const QString &Value) { FExt = Value; }
    int32_t IndexVideoCodec() const { return FIndexVideo; }
    int32_t IndexAudioCodec() const { return FIndexAudio; }
    // A new choice takes over the values of the codec chosen before.
    void SetIndexVideoCodec(int32_t Value);
    void SetIndexAudioCodec(int32_t Value);
    int32_t CountVideoCodecs() const { return int32_t(FVideoCodecs.size()); }
    int32_t CountAudioCodecs() const { return int32_t(FAudioCodecs.size()); }

    void AddVideoCodec(std::unique_ptr<TVideoCodec> Codec);
    void AddAudioCodec(std::unique_ptr<TAudioCodec> Codec);
    // Null outside the list.
    TVideoCodec *GetVideoCodec(int32_t Index) const;
    TAudioCodec *GetAudioCodec(int32_t Index) const;
    bool GetAudioCodecs(TStrings &Strings) const;

    // The first codec of each list that recognises the record is chosen and reads it.
    void LoadParams(const TOldOutputOptions &OO);
    // FileExt gets a leading dot.
    void SaveParams(TOldOutputOptions &OO) const;

private:
    QString FExt;
    int32_t FIndexVideo = -1;
    int32_t FIndexAudio = -1;
    std::vector<std::unique_ptr<TVideoCodec>> FVideoCodecs;
    std::vector<std::unique_ptr<TAudioCodec>> FAudioCodecs;
};

// The 24 containers of the older dialogs, each with its default codec choice.
class TFormatManager
{
public:
    TFormatManager();
    ~TFormatManager();
    TFormatManager(const TFormatManager &) = delete;
    TFormatManager &operator=(const TFormatManager &) = delete;

    int32_t IndexFormat() const { return FIndex; }
    // The new container's chosen codecs take over the current ones' values.
    void SetIndexFormat(int32_t Value);
    int32_t CountFormats() const { return int32_t(FFormats.size()); }
    TMediaFormat *GetFormat(int32_t Index) const;
    // Chooses the container whose extension equals FileExt (no dot, exact) and lets every codec
    // of every container read the record.
    void LoadParams(const TOldOutputOptions &OO);

private:
    int32_t FIndex = 0;
    std::vector<std::unique_ptr<TMediaFormat>> FFormats;
};

// The tables keyed by encoder name; names are found without regard to case.
constexpr int32_t VideoCodecCount = 18;
constexpr int32_t AudioCodecCount = 11;
const QString &VideoCodecId(int32_t Index);
const QString &VideoCodecName(int32_t Index);
float VideoCodecFactor(int32_t Index);
const QString &AudioCodecId(int32_t Index);
const QString &AudioCodecName(int32_t Index);
const QString &AudioCodecExt(int32_t Index);
// Position of the encoder name in the table, -1 when absent.
int32_t IndexOfVideoCodecId(const QString &Id);
int32_t IndexOfAudioCodecId(const QString &Id);
// The extension (with its dot) of files of that audio encoder; empty for an unknown name.
QString GetAudioCodecFileExt(const QString &AudioCodec);

} // namespace wz
