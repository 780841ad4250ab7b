/*
 * Pins down how the codec and container classes turn loose input into values an encoder record can
 * hold. Codec tests push text and numbers through the setters, then check which records a codec
 * claims and what it writes into one. Container tests start from a TFormatManager, reach a
 * TMediaFormat by table index and then its current codecs, so row numbers and codec positions are
 * part of what is checked. TOldOutputOptions is the record passed between the two sides:
 * SaveParams fills it and LoadParams reads it back. Several tests deliberately reuse one record or
 * manager, so the order of their steps matters.
 */
#include "platform/rtl/StringList.h"
#include "src/media/FFmpegOptions.h"
#include "src/presets/wz_Codecs.h"

#include <gtest/gtest.h>

#include <functional>

using namespace wz;

namespace
{

using TVideoFactory = std::function<std::unique_ptr<TVideoCodec>()>;

// Returns a factory instead of a codec, so a table row can be copied and still yield a fresh
// object at each call. The arguments are captured by value and outlive the call to Make, as with
// the true in Make<TMPEG2PALCodec>(true).
template <class T, class... Args> TVideoFactory Make(Args... A)
{
    return [=] { return std::make_unique<T>(A...); };
}

// Copies the strings into a Qt list so that a test can compare a whole list, order included, in
// one expectation.
QStringList ListOf(const TStrings &S)
{
    QStringList L;
    for (int32_t i = 0; i < S.Count(); ++i)
        L << S[i];
    return L;
}

} // namespace

TEST(WzCodecs, VideoSettersClampAndNormalise)
{
    // What labels the row in failure output. Size and Rate are the raw text given to the setters,
    // and the Want fields are the text the getters must return.
    struct TCase {
        const char *What;
        TVideoFactory Codec;
        const char *Size;
        const char *Rate;
        const char *WantSize;
        const char *WantRate;
    };
    // The WMV8 rows show the general rules: both sides are held within 32 to 3600, a decimal comma
    // becomes a point, and text without digits gives 32x32 and rate 25, while a numeric rate of 0
    // is kept. The H.263 rows choose from fixed sets instead: 13.4 becomes 12, and for H.263+ a
    // width of 220 still gives 176x144 where 221 gives 352x288.
    const TCase Cases[] = {
        {"colon separator", Make<TWMV8Codec>(), "1920:1080", "30", "1920x1080", "30"},
        {"upper-case X", Make<TWMV8Codec>(), "1280X720", "25", "1280x720", "25"},
        {"Cyrillic x", Make<TWMV8Codec>(), "640\u0445480", "29,97", "640x480", "29.97"},
        {"too wide", Make<TWMV8Codec>(), "4000x2000", "60", "3600x2000", "60"},
        {"no digits", Make<TWMV8Codec>(), "big", "fast", "32x32", "25"},
        {"zero", Make<TWMV8Codec>(), "0x0", "0", "32x32", "0"},
        {"huge", Make<TWMV8Codec>(), "99999x99999", "99999", "3600x3600", "99999"},
        {"H.263 rate and size", Make<TH263NormalCodec>(), "320x240", "25", "176x144", "15"},
        {"H.263 small", Make<TH263NormalCodec>(), "150x100", "13.4", "128x96", "12"},
        {"H.263 words", Make<TH263NormalCodec>(), "words", "words", "128x96", "15"},
        {"H.263 allowed text kept", Make<TH263NormalCodec>(), "128x96", "12", "128x96", "12"},
        {"H.263+ large", Make<TH263PlusCodec>(), "800x600", "30", "352x288", "23.97"},
        {"H.263+ middle", Make<TH263PlusCodec>(), "220x200", "20", "176x144", "15"},
        {"H.263+ step", Make<TH263PlusCodec>(), "221x200", "13", "352x288", "12"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.What);
        auto V = C.Codec();
        // The input is decoded as UTF-8 because one row holds a Cyrillic letter, which takes two
        // bytes; a Latin-1 reading would turn it into two characters. The expected texts are plain
        // ASCII, so Latin-1 is enough for them.
        V->SetFrameSize(QString::fromUtf8(C.Size));
        V->SetFrameRate(QString::fromUtf8(C.Rate));
        EXPECT_EQ(V->FrameSize(), QLatin1String(C.WantSize));
        EXPECT_EQ(V->FrameRate(), QLatin1String(C.WantRate));
    }
    // Video bitrates are clamped at both ends: 1000 rises to 200000 and 99999999 falls to
    // 50000000.
    TMPEG4Codec M;
    M.SetBitrate(1000);
    EXPECT_EQ(M.Bitrate(), 200000);
    M.SetBitrate(99999999);
    EXPECT_EQ(M.Bitrate(), 50000000);
    // Creation values pass the class's own rules.
    EXPECT_EQ(M.FrameSize(), QStringLiteral("1920x1080"));
    // Nothing is set here, so these are creation values, and they must already belong to the
    // codec's own fixed sizes and rates.
    TH263NormalCodec H;
    EXPECT_EQ(H.FrameSize(), QStringLiteral("176x144"));
    EXPECT_EQ(H.FrameRate(), QStringLiteral("15"));
    EXPECT_EQ(TXVIDCodec().FrameSize(), QStringLiteral("320x240"));
    EXPECT_EQ(TXVIDCodec().Bitrate(), 768000);
}

TEST(WzCodecs, RecognisesRecordsByEncoderAndOtherFields)
{
    // One record and the codec asked about it. Want tells whether IsThisCodec must claim the
    // record, so a refusal is tested as firmly as a match.
    struct TCase {
        const char *What;
        TVideoFactory Codec;
        const char *VideoCodec;
        const char *Preset;
        const char *Tag;
        TOptionNormType_ Norm;
        TOptionTargetType_ Target;
        bool Want;
    };
    // Many records appear twice, once with the codec that claims them and once with a near
    // relative that must not. The XVID tag is claimed by two classes, so a container holding both
    // has to settle it by order. The DVD flag works both ways: the DVD codec refuses ttIgnore and
    // the plain PAL codec refuses ttDVD. Encoder names are matched with case, so "MPEG4" is
    // refused.
    const TCase Cases[] = {
        {"mobile x264", Make<TH264MobileCodec>(), "libx264", "mobile.ffpreset", "", ntAuto, ttIgnore, true},
        {"mobile x264 not HQ", Make<TH264HighCodec>(), "libx264", "mobile.ffpreset", "", ntAuto, ttIgnore,
         false},
        {"HQ x264", Make<TH264HighCodec>(), "libx264", "libx264-hq", "", ntAuto, ttIgnore, true},
        {"HQ x264 not mobile", Make<TH264MobileCodec>(), "libx264", "libx264-hq", "", ntAuto, ttIgnore,
         false},
        {"HEVC by preset", Make<TH265HighCodec>(), "other", "libx265-default", "", ntAuto, ttIgnore, true},
        {"XVID tag, XviD", Make<TXVIDCodec>(), "mpeg4", "", "XVID", ntAuto, ttIgnore, true},
        {"XVID tag, XviD H.263", Make<TXVIDH263Codec>(), "mpeg4", "", "XVID", ntAuto, ttIgnore, true},
        {"DIVX tag", Make<TDIVXCodec>(), "mpeg4", "", "DIVX", ntAuto, ttIgnore, true},
        {"DIVX tag not XviD", Make<TXVIDCodec>(), "mpeg4", "", "DIVX", ntAuto, ttIgnore, false},
        {"no tag, MPEG4", Make<TMPEG4Codec>(), "mpeg4", "", "", ntAuto, ttIgnore, true},
        {"no tag not XviD", Make<TXVIDCodec>(), "mpeg4", "", "", ntAuto, ttIgnore, false},
        {"case counts", Make<TMPEG4Codec>(), "MPEG4", "", "", ntAuto, ttIgnore, false},
        {"DVD PAL", Make<TMPEG2PALCodec>(true), "mpeg2video", "", "", ntPAL, ttDVD, true},
        {"DVD PAL needs DVD", Make<TMPEG2PALCodec>(true), "mpeg2video", "", "", ntPAL, ttIgnore, false},
        {"PAL not DVD", Make<TMPEG2PALCodec>(false), "mpeg2video", "", "", ntPAL, ttDVD, false},
        {"PAL", Make<TMPEG2PALCodec>(false), "mpeg2video", "", "", ntPAL, ttIgnore, true},
        {"NTSC norm", Make<TMPEG1NTSCCodec>(), "mpeg1video", "", "", ntNTSC, ttIgnore, true},
        {"NTSC not PAL", Make<TMPEG1PALCodec>(), "mpeg1video", "", "", ntNTSC, ttIgnore, false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.What);
        // A new record for each row keeps a tag, norm or target from leaking into the next one.
        TOldOutputOptions OO;
        OO.VideoCodec = QLatin1String(C.VideoCodec);
        OO.VideoPreset = QLatin1String(C.Preset);
        OO.VideoTag = QLatin1String(C.Tag);
        OO.NormType = C.Norm;
        OO.TargetType = C.Target;
        EXPECT_EQ(C.Codec()->IsThisCodec(OO), C.Want);
    }
}

TEST(WzCodecs, SaveParamsWritesTheCodecChoice)
{
    TOldOutputOptions OO;
    OO.VideoPreset = QStringLiteral("libx264-hq");
    OO.VideoTag = QStringLiteral("XVID");
    OO.ExtOptions = QStringLiteral("-x");
    // The preset survives because it is one the HQ codec accepts as its own, while the tag and
    // extra options left by an earlier choice are cleared.
    TH264HighCodec().SaveParams(OO);
    EXPECT_EQ(OO.VideoPreset, QStringLiteral("libx264-hq"));
    EXPECT_TRUE(OO.VideoTag.isEmpty());
    EXPECT_TRUE(OO.ExtOptions.isEmpty());
    // This preset belongs to the mobile codec. Saving the HQ codec over it must replace it with
    // libx264-default, or the record would later be recognised as the mobile one.
    OO.VideoPreset = QStringLiteral("mobile.ffpreset");
    TH264HighCodec().SaveParams(OO);
    EXPECT_EQ(OO.VideoPreset, QStringLiteral("libx264-default"));
    TH264MobileCodec().SaveParams(OO);
    EXPECT_EQ(OO.VideoPreset, QStringLiteral("mobile.ffpreset"));

    // The argument true selects the DVD variant, which writes ttDVD as well as the norm.
    TMPEG2NTSCCodec Dvd(true);
    Dvd.SetFrameSize(QStringLiteral("720x480"));
    Dvd.SaveParams(OO);
    EXPECT_EQ(OO.VideoCodec, QStringLiteral("mpeg2video"));
    EXPECT_EQ(OO.NormType, ntNTSC);
    EXPECT_EQ(OO.NormDefault, ntNTSC);
    EXPECT_EQ(OO.TargetType, ttDVD);
    // The record still held mobile.ffpreset from the previous save, so an empty preset here proves
    // that it was cleared.
    EXPECT_TRUE(OO.VideoPreset.isEmpty());
    EXPECT_EQ(OO.FrameSize, QStringLiteral("720x480"));

    // Saved over the NTSC DVD record on purpose: NormType must return to ntAuto and NormDefault to
    // ntPAL instead of keeping ntNTSC.
    TDIVXCodec().SaveParams(OO);
    EXPECT_EQ(OO.VideoCodec, QStringLiteral("divx"));
    EXPECT_EQ(OO.NormType, ntAuto);
    EXPECT_EQ(OO.NormDefault, ntPAL);
    EXPECT_EQ(TH265HighCodec().GetUserName(), QStringLiteral("HEVC (H.265)"));
    EXPECT_EQ(TXVIDH263Codec().GetUserName(), QStringLiteral("XviD (H.263)"));
    EXPECT_EQ(Dvd.GetUserName(), QStringLiteral("MPEG2 DVD NTSC"));
}

TEST(WzCodecs, AudioClampsListsAndFixedValues)
{
    // Given and Want are in bits per second, but Min and Max are in kilobits, so a Min of 32
    // matches a clamped value of 32000.
    struct TCase {
        std::function<std::unique_ptr<TAudioCodec>()> Codec;
        const char *User;
        int32_t Given, Want, Min, Max;
    };
    // A Min and Max of -1 mean that the codec reports no range, yet clamping still happens: AMR
    // cuts 400000 to 320000 and FLAC raises 0 to 32000. The upper limit differs by codec, for
    // example 512 for WMAV2, so 600000 becomes 512000.
    const TCase Cases[] = {
        {[] { return std::make_unique<TAACCodec>(); }, "AAC", 1000, 32000, 32, 320},
        {[] { return std::make_unique<TMP3Codec>(); }, "MP3", 400000, 320000, 32, 320},
        {[] { return std::make_unique<TWMA7Codec>(); }, "WMAV1", 512000, 512000, 32, 512},
        {[] { return std::make_unique<TWMA8Codec>(); }, "WMAV2", 600000, 512000, 32, 512},
        {[] { return std::make_unique<TAC3Codec>(); }, "AC3", 700000, 640000, 32, 640},
        {[] { return std::make_unique<TOGGCodec>(); }, "OGG", 500000, 500000, 32, 500},
        {[] { return std::make_unique<TAMRCodec>(); }, "AMR", 400000, 320000, -1, -1},
        {[] { return std::make_unique<TFLACCodec>(); }, "FLAC", 0, 32000, -1, -1},
        {[] { return std::make_unique<TPCMCodec>(); }, "PCM", 128000, 128000, -1, -1},
        {[] { return std::make_unique<TDTSCodec>(); }, "DTS", 128000, 128000, -1, -1},
        {[] { return std::make_unique<TMP2Codec>(); }, "MP2", 128000, 128000, 32, 320},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.User);
        auto A = C.Codec();
        EXPECT_EQ(A->GetUserName(), QLatin1String(C.User));
        A->SetBitrate(C.Given);
        EXPECT_EQ(A->Bitrate(), C.Want);
        EXPECT_EQ(A->GetMinBitrate(), C.Min);
        EXPECT_EQ(A->GetMaxBitrate(), C.Max);
    }

    TAC3Codec Ac3;
    // One list serves all the calls below, so each must replace the old contents and not append to
    // them.
    TStringList L;
    EXPECT_TRUE(Ac3.GetSampleValues(L));
    EXPECT_EQ(ListOf(L), QStringList({"32000", "44100", "48000"}));
    EXPECT_TRUE(Ac3.GetChannelsValues(L));
    EXPECT_EQ(L.Count(), 3);
    EXPECT_TRUE(Ac3.GetBitrateValues(L));
    // The last entry is in kilobits and equals the maximum that AC3 reports.
    EXPECT_EQ(L[L.Count() - 1], QStringLiteral("640"));
    TAMRCodec Amr;
    // A codec without a choice of channels returns false and also empties the list, which still
    // held the AC3 bitrates.
    EXPECT_FALSE(Amr.GetChannelsValues(L));
    EXPECT_EQ(L.Count(), 0);

    // Loading applies the codec's limits too: four channels end at index 1 and a sample rate of
    // 500000 is cut to 192000, while 96000 is within range and stays.
    TOldOutputOptions OO;
    OO.AudioChannels = 4;
    OO.AudioSampleRate = 500000;
    OO.AudioBitrate = 96000;
    TMP3Codec Mp3;
    Mp3.LoadParams(OO);
    EXPECT_EQ(Mp3.ChannelsIndex(), 1);
    EXPECT_EQ(Mp3.SampleRate(), 192000);
    EXPECT_EQ(Mp3.Bitrate(), 96000);

    // PCM has no free bitrate when saved. It follows from two channels of 16 bits at 48000
    // samples, which makes 1536000, and replaces the 96000 in the record.
    TPCMCodec Pcm;
    Pcm.SetSampleRate(48000);
    Pcm.SaveParams(OO);
    EXPECT_EQ(OO.AudioChannels, 2);
    EXPECT_EQ(OO.AudioBitrate, 2 * 16 * 48000);
    // AMR writes its fixed mono, 8000 and 12200 on saving, even though 44100 was set just before.
    Amr.SetSampleRate(44100);
    Amr.SaveParams(OO);
    EXPECT_EQ(OO.AudioCodec, QStringLiteral("libopencore_amrnb"));
    EXPECT_EQ(OO.AudioChannels, 1);
    EXPECT_EQ(OO.AudioSampleRate, 8000);
    EXPECT_EQ(OO.AudioBitrate, 12200);
}

TEST(WzFormats, DefaultsOfTheContainerTable)
{
    // Index is the position in the container table; Video and Audio are the user names of the
    // codecs a new container starts with.
    struct TCase {
        int32_t Index;
        const char *Ext;
        const char *Video;
        const char *Audio;
    };
    // These positions are addressed by number, so inserting or moving a container shifts the rows
    // after it and breaks this table.
    const TCase Cases[] = {
        {0, "mp4", "H.264", "AAC"},     {2, "avi", "XviD", "MP3"},        {3, "mkv", "H.264 HQ", "AAC"},
        {8, "mpg", "MPEG2 PAL", "MP2"}, {10, "asf", "MS MPEG4", "WMAV2"}, {11, "wmv", "WMV8", "WMAV2"},
        {12, "3gp", "H.263", "AMR"},    {15, "ts", "H.264", "AC3"},       {22, "wav", "", "PCM"},
        {23, "wma", "", "WMAV2"},
    };
    TFormatManager M;
    EXPECT_EQ(M.CountFormats(), 24);
    EXPECT_EQ(M.IndexFormat(), 0);
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Ext);
        TMediaFormat *F = M.GetFormat(C.Index);
        // An assertion rather than an expectation, because the next lines use the pointer.
        ASSERT_NE(F, nullptr);
        EXPECT_EQ(F->Ext(), QLatin1String(C.Ext));
        TVideoCodec *V = F->GetVideoCodec(F->IndexVideoCodec());
        // Sound-only containers have a video index of -1 and yield no codec. The guard turns that
        // into an empty name, which compares equal to the empty text in the row.
        EXPECT_EQ(V ? V->GetUserName() : QString(), QLatin1String(C.Video));
        EXPECT_EQ(F->GetAudioCodec(F->IndexAudioCodec())->GetUserName(), QLatin1String(C.Audio));
    }
    EXPECT_EQ(M.GetFormat(22)->IndexVideoCodec(), -1);
    // With 24 formats the last valid index is 23, so 24 is the first that must give null.
    EXPECT_EQ(M.GetFormat(24), nullptr);
    // The extension comes back with its dot, unlike Ext() above, and an unknown codec gives an
    // empty string.
    EXPECT_EQ(GetAudioCodecFileExt(QStringLiteral("WMAV2")), QStringLiteral(".wma"));
    EXPECT_EQ(GetAudioCodecFileExt(QStringLiteral("libfaac")), QStringLiteral(".mp4"));
    EXPECT_EQ(GetAudioCodecFileExt(QStringLiteral("pcm_s16le")), QStringLiteral(".wav"));
    EXPECT_EQ(GetAudioCodecFileExt(QStringLiteral("nothing")), QString());
    // The id is given in capitals on purpose: this lookup ignores case, unlike IsThisCodec.
    EXPECT_FLOAT_EQ(VideoCodecFactor(IndexOfVideoCodecId(QStringLiteral("LIBX265"))), 1.85f);
}

TEST(WzFormats, SwitchingContainersCarriesValuesOver)
{
    TFormatManager M;
    TMediaFormat *Mp4 = M.GetFormat(0);
    Mp4->GetVideoCodec(Mp4->IndexVideoCodec())->SetFrameSize(QStringLiteral("1280x720"));
    Mp4->GetAudioCodec(Mp4->IndexAudioCodec())->SetBitrate(256000);
    // Switching copies the current codecs' values into those of the new container, so the values
    // must be set on mp4 before this call.
    M.SetIndexFormat(2);
    TMediaFormat *Avi = M.GetFormat(2);
    EXPECT_EQ(Avi->GetVideoCodec(Avi->IndexVideoCodec())->FrameSize(), QStringLiteral("1280x720"));
    EXPECT_EQ(Avi->GetAudioCodec(Avi->IndexAudioCodec())->Bitrate(), 256000);
    M.SetIndexFormat(12);
    TMediaFormat *Gp = M.GetFormat(12);
    // The carried 1280x720 passes through the H.263 rules on arrival and comes out as 176x144.
    EXPECT_EQ(Gp->GetVideoCodec(Gp->IndexVideoCodec())->FrameSize(), QStringLiteral("176x144"));
    // The current index and one past the table change nothing.
    M.SetIndexFormat(12);
    M.SetIndexFormat(24);
    EXPECT_EQ(M.IndexFormat(), 12);

    // Within a container a new codec takes over the old one's values.
    TMediaFormat *Mkv = M.GetFormat(3);
    // The manager still stands at container 12. Codecs can be switched in a container that is not
    // the current one.
    Mkv->GetVideoCodec(3)->SetBitrate(3000000);
    Mkv->SetIndexVideoCodec(4);
    EXPECT_EQ(Mkv->GetVideoCodec(4)->Bitrate(), 3000000);
    TOldOutputOptions OO;
    Mkv->SaveParams(OO);
    // Saving writes the extension with a dot, whereas the next test selects a container by an
    // extension without one.
    EXPECT_EQ(OO.FileExt, QStringLiteral(".mkv"));
    EXPECT_EQ(OO.VideoCodec, QStringLiteral("libx265"));
}

TEST(WzFormats, LoadParamsChoosesTheFirstMatch)
{
    TFormatManager M;
    TOldOutputOptions OO;
    // The extension picks the container first; the encoder names then pick the codecs inside it.
    OO.FileExt = QStringLiteral("avi");
    OO.VideoCodec = QStringLiteral("wmv2");
    OO.AudioCodec = QStringLiteral("libmp3lame");
    OO.FrameSize = QStringLiteral("640x480");
    OO.VideoBitrate = 1500000;
    M.LoadParams(OO);
    EXPECT_EQ(M.IndexFormat(), 2);
    TMediaFormat *Avi = M.GetFormat(2);
    EXPECT_EQ(Avi->GetVideoCodec(Avi->IndexVideoCodec())->GetUserName(), QStringLiteral("WMV8"));
    EXPECT_EQ(Avi->GetAudioCodec(Avi->IndexAudioCodec())->GetUserName(), QStringLiteral("MP3"));

    // XviD comes before XviD (H.263) in "avi".
    OO.VideoCodec = QStringLiteral("mpeg4");
    // Both XviD codecs claim this tag, so index 0 shows that the search stops at the first match.
    OO.VideoTag = QStringLiteral("XVID");
    M.LoadParams(OO);
    EXPECT_EQ(Avi->IndexVideoCodec(), 0);

    // With a dot no container is chosen, yet every codec takes the record's values.
    TFormatManager M2;
    OO.FileExt = QStringLiteral(".avi");
    M2.LoadParams(OO);
    EXPECT_EQ(M2.IndexFormat(), 0);
    // Container 4 was not selected, yet its first codec holds the record's size. The 3gp codec
    // below got the same size but reduced it by its own rules.
    EXPECT_EQ(M2.GetFormat(4)->GetVideoCodec(0)->FrameSize(), QStringLiteral("640x480"));
    EXPECT_EQ(M2.GetFormat(12)->GetVideoCodec(0)->FrameSize(), QStringLiteral("176x144"));

    TOldOutputOptions Dvd;
    Dvd.FileExt = QStringLiteral("mpg");
    Dvd.VideoCodec = QStringLiteral("mpeg2video");
    // The encoder name alone would fit several MPEG2 codecs; norm and target together single out
    // the DVD NTSC one. The same manager is reused, so this also moves it off container 0.
    Dvd.NormType = ntNTSC;
    Dvd.TargetType = ttDVD;
    M2.LoadParams(Dvd);
    TMediaFormat *Mpg = M2.GetFormat(8);
    EXPECT_EQ(M2.IndexFormat(), 8);
    EXPECT_EQ(Mpg->GetVideoCodec(Mpg->IndexVideoCodec())->GetUserName(), QStringLiteral("MPEG2 DVD NTSC"));
}
