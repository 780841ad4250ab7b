// Decode-only sound streams on our own decoder.
#include "platform/audio/Bass.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Decodes a generated two-second stereo sine and checks lengths, positions, volume, sample formats
// and the errors of refused calls. No test here calls BASS_Init, so the streams carry
// BASS_STREAM_DECODE and the test itself pulls their data. ReadAll drains a stream from its
// current position, so a seek before it decides how much it returns.
QString Sine()
{
    return mediafixtures::Make(QStringLiteral("sine440.wav"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=f=440:r=44100:d=2"), QStringLiteral("-ac"),
                                QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("wav")});
}

// Reads a stream to its end; the RMS of its 16-bit samples in Rms.
QWORD ReadAll(HSTREAM H, double *Rms = nullptr)
{
    std::vector<int16_t> Buf(4096);
    QWORD Total = 0;
    double Sum = 0;
    // DWORD(-1) marks the end as well as an error, so a caller that must tell them apart asks
    // BASS_ErrorGetCode.
    for (DWORD R; (R = BASS_ChannelGetData(H, Buf.data(), DWORD(Buf.size() * 2))) != DWORD(-1);) {
        Total += R;
        for (DWORD i = 0; i < R / 2; ++i)
            Sum += double(Buf[i]) * Buf[i];
    }
    // Total is in bytes, so half of it is the number of samples; an empty read gives 0 rather than
    // a division by zero.
    if (Rms)
        *Rms = Total ? std::sqrt(Sum / double(Total / 2)) : 0;
    return Total;
}

} // namespace

TEST(Bass, DecodeStreamReadsPositionsAndVolume)
{
    const QString File = Sine();
    ASSERT_FALSE(File.isEmpty());
    HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
    ASSERT_NE(H, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO Info;
    ASSERT_TRUE(BASS_ChannelGetInfo(H, &Info));
    EXPECT_EQ(Info.freq, 44100u);
    EXPECT_EQ(Info.chans, 2u);
    const QWORD Length = BASS_ChannelGetLength(H, BASS_POS_BYTE);
    // Two seconds of 44100 frames at 4 bytes are 352800 bytes, give or take 64 frames.
    EXPECT_NEAR(double(Length), 2 * 44100 * 4, 4 * 64);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(H, 44100 * 4), 1.0);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(H, 0.5), QWORD(22050 * 4));

    double Full = 0;
    const QWORD All = ReadAll(H, &Full);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
    EXPECT_NEAR(double(All), double(Length), 4 * 64);
    EXPECT_EQ(BASS_ChannelGetPosition(H, BASS_POS_BYTE), All);

    // The stream has ended by now, so this also shows that a seek makes it readable again.
    ASSERT_TRUE(BASS_ChannelSetPosition(H, BASS_ChannelSeconds2Bytes(H, 1.5), BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelSetAttribute(H, BASS_ATTRIB_VOL, 0.5f));
    double Half = 0;
    EXPECT_NEAR(double(ReadAll(H, &Half)), 0.5 * 44100 * 4, 4 * 64) << "the last half second";
    // Both are RMS values of the same steady sine, so half the volume gives half the RMS, although
    // Full covers two seconds and Half only the last half second.
    EXPECT_NEAR(Half, Full / 2, Full * 0.01);
    float V = 0;
    EXPECT_TRUE(BASS_ChannelGetAttribute(H, BASS_ATTRIB_VOL, &V));
    EXPECT_FLOAT_EQ(V, 0.5f);

    EXPECT_TRUE(BASS_StreamFree(H));
    EXPECT_FALSE(BASS_StreamFree(H));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(Bass, FloatSamplesAndRefusals)
{
    const QString File = Sine();
    ASSERT_FALSE(File.isEmpty());
    HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    ASSERT_NE(H, 0u);
    std::vector<float> F(2048);
    // The size is in bytes, 4 for each float, and a full buffer is expected, as the file holds far
    // more.
    ASSERT_EQ(BASS_ChannelGetData(H, F.data(), DWORD(F.size() * 4)), DWORD(F.size() * 4));
    float Peak = 0;
    for (float X : F)
        Peak = std::max(Peak, std::fabs(X));
    EXPECT_GT(Peak, 0.05f);
    EXPECT_LE(Peak, 1.0f);
    EXPECT_TRUE(BASS_StreamFree(H));

    struct {
        QString File;
        DWORD Flags;
        int Error;
    } Refused[] = {{QStringLiteral("/nonexistent.wav"), BASS_STREAM_DECODE, BASS_ERROR_FILEOPEN},
                   {File, 0, BASS_ERROR_INIT}};
    // The second case is a file that exists but lacks the decode flag: it would need an output.
    for (const auto &C : Refused) {
        EXPECT_EQ(BASS_StreamCreateFile(false, C.File, 0, 0, C.Flags), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), C.Error);
    }
    EXPECT_EQ(BASS_ChannelGetData(12345, F.data(), 16), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}
