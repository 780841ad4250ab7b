/*
 * Checks TFFDecoder against generated clips whose pictures carry their own frame number, so a test
 * can tell exactly which picture came out. A test loads a clip, may seek, then calls Decode or
 * DecodeAudio and reads the result from FrameInfo, WaveInfo or the current bitmap. Times are in
 * microseconds, and at 25 pictures a second frame N of the counter clip starts at N * 40000. Two
 * parameterised suites run the same checks over several containers and over files that must not
 * load. Two further tests call ffcore directly, for the filter text clean-up and for the scaler.
 */
#include "platform/ffmedia/FFDecoder.h"
#include "MediaFixtures.h"
#include "platform/ffmedia/FFCore.h"
#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace mediafixtures;

namespace
{

// Reads the frame number out of the decoder's current picture, or gives -1 when there is none. The
// row length comes from bmWidthBytes because rows may be longer than their pixels.
int Counter(const TFFDecoder &D)
{
    const TBitmapDesc *B = D.GetBitmapPtr();
    if (!B)
        return -1;
    return ReadCounter(static_cast<const uint8_t *>(B->bmBits), B->bmWidthBytes, B->bmWidth, B->bmHeight);
}

// Decodes until the picture at or after Time (microseconds); its frame number, or -1.
int CounterAt(TFFDecoder &D, int64_t Time)
{
    // Goes forward from wherever the decoder stands and drops the pictures before Time. At 40000
    // us a picture, Time 4000000 stops at frame 100. A failed Decode, the end of the file
    // included, ends the search.
    while (D.Decode(-1)) {
        if (D.FrameInfo().PTS >= Time)
            return Counter(D);
    }
    return -1;
}

} // namespace

TEST(FFDecoderProbe, RotatedClipWithoutSound)
{
    const QString File = RotatedClip();
    ASSERT_FALSE(File.isEmpty());
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(File)) << D.LastErrMsg().toStdString();
    EXPECT_EQ(D.FileName(), File);
    EXPECT_TRUE(D.FormatName().contains(QStringLiteral("mp4")));
    EXPECT_EQ(D.VideoStreamCount(), 1);
    EXPECT_EQ(D.FirstVideoStreamIndex(), 0);
    EXPECT_EQ(D.AudioStreamCount(), 0);
    EXPECT_EQ(D.FirstAudioStreamIndex(), -1);
    EXPECT_EQ(D.SubtitleStreamCount(), 0);

    TVideoStreamInfo V;
    ASSERT_TRUE(D.GetFirstVideoStreamInfo(V));
    // The size is the stored one: the 90 degree rotation is reported in the info text and does not
    // swap width and height.
    EXPECT_EQ(V.Width, 640);
    EXPECT_EQ(V.Height, 480);
    EXPECT_EQ(V.CodecName, QStringLiteral("h264"));
    EXPECT_EQ(V.FrameRate.num / V.FrameRate.den, 25);
    // The tolerance is the length of one picture, 1 s / 25 = 40000 us.
    EXPECT_NEAR(double(V.DurationScaled), 5000000.0, 40000.0);
    // Square pixels make the display ratio the same as the picture's: 640:480 reduces to 4:3.
    EXPECT_EQ(V.DAR.num, 4);
    EXPECT_EQ(V.DAR.den, 3);
    EXPECT_NEAR(V.DisplayAspectRatio, 4.0f / 3.0f, 1e-4);
    EXPECT_NEAR(double(D.GetFileStreamInfo().Duration), 5000000.0, 40000.0);

    TAudioStreamInfo A;
    // Starting from 7 shows that the failed call itself resets the record to -1 and does not just
    // leave it alone.
    A.Channels = 7;
    EXPECT_FALSE(D.GetFirstAudioStreamInfo(A));
    EXPECT_EQ(A.Channels, -1);
    EXPECT_EQ(A.SampleRate, -1);

    const QString Text = D.FileInfoText();
    EXPECT_TRUE(Text.startsWith(QStringLiteral("Input #0, ")));
    EXPECT_TRUE(Text.contains(QStringLiteral("[SAR 1:1 DAR 4:3]"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("rotate          : 90\r\n"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("Duration: 00:00:05.00")));

    // Closing must bring back the empty state: no name, no streams, index -1 and no info text.
    D.CloseFile();
    EXPECT_TRUE(D.FileName().isEmpty());
    EXPECT_EQ(D.VideoStreamCount(), 0);
    EXPECT_EQ(D.FirstVideoStreamIndex(), -1);
    EXPECT_TRUE(D.FileInfoText().isEmpty());
}

TEST(FFDecoderProbe, ClipWithTone)
{
    const QString File = ToneClip();
    ASSERT_FALSE(File.isEmpty());
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(File));
    EXPECT_EQ(D.AudioStreamCount(), 1);
    TAudioStreamInfo A;
    ASSERT_TRUE(D.GetAudioStreamInfos(A, D.FirstAudioStreamIndex()));
    EXPECT_EQ(A.Channels, 2);
    EXPECT_EQ(A.SampleRate, 44100);
    EXPECT_EQ(A.CodecName, QStringLiteral("aac"));
    // A stream index of the other kind is not an audio stream.
    EXPECT_FALSE(D.GetAudioStreamInfos(A, D.FirstVideoStreamIndex()));
    // The rotate line belongs to clips that have a rotation; RotatedClip above is the opposite
    // case.
    EXPECT_FALSE(D.FileInfoText().contains(QStringLiteral("rotate")));
}

TEST(FFDecoderDecode, FramesInOrderWithTheirTimes)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    // Loading decodes no picture for the caller, so there is no bitmap until the first Decode.
    EXPECT_EQ(D.GetBitmapPtr(), nullptr);
    for (int N = 0; N < 3; ++N) {
        ASSERT_TRUE(D.Decode(-1));
        EXPECT_EQ(Counter(D), N);
        EXPECT_EQ(D.FrameInfo().PTS, N * 40000);
        EXPECT_TRUE(D.FrameInfo().Ready);
    }
    const TBitmapDesc *B = D.GetBitmapPtr();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->bmWidth, 640);
    EXPECT_EQ(B->bmHeight, 480);
    // Only a lower bound, since a decoded row may carry padding after its 640 pixels of 4 bytes.
    EXPECT_GE(B->bmWidthBytes, 640 * 4);
    EXPECT_EQ(B->bmBitsPixel, 32);

    TBitmap32 Bmp;
    ASSERT_TRUE(D.CopyToBitmap(Bmp));
    ASSERT_EQ(Bmp.Width(), 640);
    ASSERT_EQ(Bmp.Height(), 480);
    // The copy has packed rows, so the row length is exactly 640 * 4 here. The loop ended on frame
    // 2, and the copy must show that one.
    EXPECT_EQ(ReadCounter(reinterpret_cast<const uint8_t *>(Bmp.Bits()), 640 * 4, 640, 480), 2);
    // The top byte is the alpha of the pixel at column 100, row 100, which must be opaque.
    EXPECT_EQ(Bmp.Bits()[640 * 100 + 100] >> 24, 255u);
}

TEST(FFDecoderDecode, EveryFrameThenEnd)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    int Count = 0;
    while (D.Decode(-1))
        ++Count;
    // 5 seconds at 25 pictures a second. Pictures the codec still holds at the end of the file
    // must come out too, or the count falls short.
    EXPECT_EQ(Count, 125);
    // The end is lasting: asking again fails again.
    EXPECT_FALSE(D.Decode(-1));
}

TEST(FFDecoderSeek, FrameAtTwoSecondsIsFifty)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    ASSERT_TRUE(D.Seek(2000000, {}));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 50);
    EXPECT_EQ(D.FrameInfo().PTS, 2000000);
    // A time inside a frame gives the frame shown at that time.
    ASSERT_TRUE(D.Seek(2030000, {sfBackward}));
    // Frame 50 is shown from 2000000 up to 2040000, so 2030000 still belongs to it.
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 50);
}

TEST(FFDecoderSeek, BackwardLandsOnTheRightFrame)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    // Moves the decoder far ahead first, so that the next seek really has to go back.
    ASSERT_EQ(CounterAt(D, 4000000), 100);
    // Key frames come every 12 frames: frame 25 is decoded from the key frame 24.
    ASSERT_TRUE(D.Seek(1000000, {sfBackward}));
    // Frame 24, at 960000, has to be decoded as the base for 25 but must not be handed out.
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 25);
    EXPECT_EQ(D.FrameInfo().PTS, 1000000);
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 26);
    // Back to the start, and past the end.
    ASSERT_TRUE(D.Seek(0, {sfBackward}));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 0);
    // 124 * 40000 = 4960000 is the start of the last picture, so one Decode succeeds and the next
    // fails.
    ASSERT_TRUE(D.Seek(4960000, {sfBackward}));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 124);
    EXPECT_FALSE(D.Decode(-1));
}

TEST(FFDecoderSeek, TimesCountFromTheStartOfTheFile)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(CounterTs()));
    // The checks below prove something only if the file's own clock starts above zero. The first
    // picture must still get time 0, and seek targets count from that same point.
    ASSERT_GT(D.GetFileStreamInfo().StartTime, 0);
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 0);
    EXPECT_EQ(D.FrameInfo().PTS, 0);
    ASSERT_TRUE(D.Seek(2000000, {sfBackward}));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 50);
    EXPECT_EQ(D.FrameInfo().PTS, 2000000);
    // A byte position is taken as it is: byte 0 is the start.
    ASSERT_TRUE(D.Seek(0, {sfByte}));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 0);
}

TEST(FFDecoderSeek, AudioStartsAtTheTarget)
{
    TFFDecoder D;
    D.DesireAudioSampleRate = 44100;
    ASSERT_TRUE(D.LoadFile(ToneClip()));
    ASSERT_TRUE(D.Seek(1000000, {sfBackward}));
    ASSERT_TRUE(D.DecodeAudio(-1));
    // An AAC block of 1024 samples at 44100 Hz lasts about 23 ms. Landing within 100 us therefore
    // means that sound before the target is cut off inside a block, not just at a block's edge.
    EXPECT_NEAR(double(D.WaveInfo().PTS), 1000000.0, 100.0);
    // The same seek serves both streams: the picture is at the target too, although sound was read
    // first.
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(D.FrameInfo().PTS, 1000000);
}

// Name ends up in the test's name, so it must be unique and hold letters and digits. Make is a
// function so that the clip is asked for when the test runs, not when the suite is registered.
struct TSeekClip {
    const char *Name;
    QString (*Make)();
};

// Carries one clip per test; the list of containers is at the instantiation below.
class FFDecoderExactSeek : public ::testing::TestWithParam<TSeekClip>
{
};

// The times of the pictures come from a decode from the start, where each picture's counter is its
// place; a seek to a time must give the picture shown at that time.
TEST_P(FFDecoderExactSeek, GivesThePictureShownAtTheTime)
{
    const QString File = GetParam().Make();
    ASSERT_FALSE(File.isEmpty());
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(File)) << D.LastErrMsg().toStdString();
    std::vector<int64_t> Times;
    while (D.Decode(-1)) {
        // Ties place and counter together, so Times[N] is the start of the picture that shows N.
        ASSERT_EQ(Counter(D), int(Times.size()));
        Times.push_back(D.FrameInfo().PTS);
    }
    ASSERT_EQ(Times.size(), 125u);
    const int Last = int(Times.size()) - 1;
    // The first frame, inside the first group, the last of a group (shown before the next key frame
    // in open groups), just after a key frame, further on, the last; going forward and back.
    for (int N : {62, 0, 13, 5, Last, 11, 24, 25}) {
        // How long picture N is shown: up to the start of the next. The last has no next one, so
        // it gets the nominal 40000. With that length the offsets tried are 0 and 20000.
        const int64_t Length = N < Last ? Times[size_t(N) + 1] - Times[size_t(N)] : 40000;
        for (int64_t Into : {int64_t(0), Length / 2}) {
            SCOPED_TRACE(testing::Message() << "frame " << N << " + " << Into << " us");
            ASSERT_TRUE(D.Seek(Times[size_t(N)] + Into)) << D.LastErrMsg().toStdString();
            ASSERT_TRUE(D.Decode(-1));
            EXPECT_EQ(Counter(D), N);
            // The time reported is the picture's own start, not the time asked for, also when the
            // target lies halfway into it.
            EXPECT_EQ(D.FrameInfo().PTS, Times[size_t(N)]);
            // After a seek, decoding must go on with the next picture, with none skipped or
            // repeated.
            if (N < Last) {
                ASSERT_TRUE(D.Decode(-1));
                EXPECT_EQ(Counter(D), N + 1);
            }
        }
    }
    // Before the first picture, and after the last: the first and the last picture.
    ASSERT_TRUE(D.Seek(0));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), 0);
    // Ten seconds past the last picture the seek still succeeds and gives that picture once, then
    // the end.
    ASSERT_TRUE(D.Seek(Times.back() + 10000000));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(Counter(D), Last);
    EXPECT_FALSE(D.Decode(-1));
}

INSTANTIATE_TEST_SUITE_P(Containers, FFDecoderExactSeek,
                         ::testing::Values(TSeekClip{"MpegPs", &CounterPs},
                                           TSeekClip{"MpegTs", &CounterTsBFrames},
                                           TSeekClip{"Mp4", &CounterClip}, TSeekClip{"Mkv", &CounterMkv},
                                           TSeekClip{"Avi", &CounterAvi}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(FFDecoderFilters, FilterTextShapesThePicture)
{
    TFFDecoder D;
    // With h=-1 the filter works out the height that keeps the shape: 480 * 320 / 640 = 240.
    D.SetVideoFilters(QStringLiteral("scale=w=320:h=-1"));
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    ASSERT_TRUE(D.Decode(-1));
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(D.FrameInfo().Width, 320);
    EXPECT_EQ(D.FrameInfo().Height, 240);
    EXPECT_EQ(D.FrameInfo().PTS, 40000);
    EXPECT_EQ(Counter(D), 1);
    TBitmap32 Bmp;
    ASSERT_TRUE(D.CopyToBitmap(Bmp));
    EXPECT_EQ(Bmp.Width(), 320);

    // A flip gives rows bottom-up inside the filter; the picture still comes out top-down.
    D.SetVideoFilters(QStringLiteral("vflip,vflip"));
    // The new filter text takes effect at the next Decode without a reload or a seek. The picture
    // is back at 640 wide, and it is frame 2, so the change has lost none.
    ASSERT_TRUE(D.Decode(-1));
    EXPECT_EQ(D.FrameInfo().Width, 640);
    EXPECT_EQ(Counter(D), 2);

    // Every frame comes out of the filter, the last ones too.
    int Count = 3;
    // Frames 0, 1 and 2 are already taken, so counting on from 3 must reach the clip's 125.
    while (D.Decode(-1))
        ++Count;
    EXPECT_EQ(Count, 125);
}

TEST(FFDecoderFilters, ColourFiltersThatChangeNoPictureAreLeftOut)
{
    // Text is the filter line as given, Built the line expected after the clean-up.
    struct TRow {
        const char *Text, *Built;
    };
    // Values are compared as numbers, so s=1.00 is as neutral as s=1, and eq is understood both by
    // position and by name. Something extra, such as a fourth value of 1.5, an h=90 or an
    // expression like sin(t), keeps the filter. Where filters are left out the rest is joined with
    // a comma and a space; where none is, as in "vflip,vflip", the text comes back unchanged.
    const TRow Rows[] = {
        {"eq=1:0:1, hue=b=0:s=1:H=0", ""},
        {"setpts=0.5*PTS, eq=1:0:1, hue=b=0.00:s=1.00:H=0.00, scale=1920:1080",
         "setpts=0.5*PTS, scale=1920:1080"},
        {" yadif,  deshake, eq=1:0:1, hue=b=0:s=1:H=0", "yadif, deshake"},
        {"eq=contrast=1:saturation=1:gamma=1", ""},
        // any change of colour stays
        {"eq=1.2:0:1, hue=b=0:s=1:H=0", "eq=1.2:0:1"},
        {"eq=1:0:1, hue=b=0:s=1.5:H=0", "hue=b=0:s=1.5:H=0"},
        {"eq=1:0:1:1.5", "eq=1:0:1:1.5"},
        {"hue=b=0:s=1:H=0:h=90", "hue=b=0:s=1:H=0:h=90"},
        {"hue=s=sin(t)", "hue=s=sin(t)"},
        {"eq=1:0:1:eval=frame", "eq=1:0:1:eval=frame"},
        // a graph with labels or escapes is not taken apart
        {"[in]eq=1:0:1[out]", "[in]eq=1:0:1[out]"},
        {"drawtext=text='a\\, b', eq=1:0:1", "drawtext=text='a\\, b', eq=1:0:1"},
        {"vflip,vflip", "vflip,vflip"},
        {"", ""},
    };
    for (const TRow &R : Rows)
        EXPECT_EQ(ffcore::WithoutNeutralFilters(QString::fromLatin1(R.Text)), QLatin1String(R.Built))
            << R.Text;
}

TEST(FFDecoderFilters, BadFilterTextFailsDecode)
{
    TFFDecoder D;
    D.SetVideoFilters(QStringLiteral("nosuchfilter=3"));
    // An unknown filter does not stop the file from loading; the error comes with the first
    // Decode.
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    EXPECT_FALSE(D.Decode(-1));
    EXPECT_FALSE(D.LastErrMsg().isEmpty());
    EXPECT_EQ(D.GetBitmapPtr(), nullptr);
}

TEST(FFDecoderAudio, DecodesToRequestedFormat)
{
    TFFDecoder D;
    // The wanted sound format is set before LoadFile. Format 1 gives the 2-byte samples that are
    // read as int16_t below.
    D.DesireAudioChannels = 1;
    D.DesireAudioSampleRate = 22050;
    D.DesireAudioSampleFormat = 1;
    ASSERT_TRUE(D.LoadFile(ToneClip()));
    ASSERT_TRUE(D.DecodeAudio(-1));
    EXPECT_EQ(D.WaveInfo().SampleRate, 22050);
    EXPECT_EQ(D.WaveInfo().Channels, 1);
    EXPECT_EQ(D.WaveInfo().BytesPerSample, 2);
    // The first block is already decoded, so its size and time are taken before the loop starts
    // with the second.
    int64_t Bytes = D.WaveInfo().Size;
    int64_t LastPts = D.WaveInfo().PTS;
    int Peak = 0;
    while (D.DecodeAudio(-1)) {
        EXPECT_GT(D.WaveInfo().PTS, LastPts);
        LastPts = D.WaveInfo().PTS;
        Bytes += D.WaveInfo().Size;
        const int16_t *S = reinterpret_cast<const int16_t *>(D.WaveInfo().Buffer);
        for (int I = 0; I < D.WaveInfo().Size / 2; ++I)
            Peak = std::max(Peak, std::abs(int(S[I])));
    }
    // 2 s * 22050 samples * 2 bytes = 88200 bytes, give or take a tenth of a second.
    EXPECT_NEAR(double(Bytes), 2.0 * 22050 * 2, 22050 * 2 * 0.1);
    EXPECT_GT(Peak, 1000); // the tone is there
}

// A mono sound asked for in stereo is as loud on each side as it is alone, not 3 dB lower.
TEST(FFDecoderAudio, MonoMadeStereoKeepsItsLevel)
{
    // Gives the highest level of the first channel on a scale of 0 to 1, stepping by Channels to
    // pass over the other side. No sample format is asked for, so this relies on 16-bit samples
    // being the default. A clip that does not load gives 0, which the check on mono catches.
    const auto peakOf = [](int32_t Channels) {
        TFFDecoder D;
        D.DesireAudioChannels = Channels;
        double Peak = 0;
        if (!D.LoadFile(MonoToneClip()))
            return Peak;
        while (D.DecodeAudio(-1)) {
            const int16_t *S = reinterpret_cast<const int16_t *>(D.WaveInfo().Buffer);
            for (int I = 0; I < D.WaveInfo().Size / 2; I += Channels)
                Peak = std::max(Peak, std::abs(int(S[I])) / 32768.0);
        }
        return Peak;
    };
    const double mono = peakOf(1);
    ASSERT_GT(mono, 0.5);
    // A loss of 3 dB would multiply the peak by about 0.71, turning 0.5 into 0.35, far outside the
    // 0.02 allowed.
    EXPECT_NEAR(peakOf(2), mono, 0.02);
}

TEST(FFDecoderAudio, ReadAudioPeeksAndTakes)
{
    TFFDecoder D;
    D.DesireAudioChannels = 2;
    D.DesireAudioSampleRate = 48000;
    ASSERT_TRUE(D.LoadFile(ToneClip()));
    // A null buffer asks how many bytes are ready, up to the given size, without taking them. That
    // is why the second call gives the same number, and a size of 10 gives 10.
    const int32_t Ready = D.ReadAudio(nullptr, 1 << 20);
    ASSERT_GT(Ready, 0);
    EXPECT_EQ(D.ReadAudio(nullptr, 1 << 20), Ready);
    EXPECT_EQ(D.ReadAudio(nullptr, 10), 10);
    std::vector<uint8_t> Buf(4096);
    int64_t Total = 0;
    for (;;) {
        // A negative result is the end of the sound; 0 would only mean that nothing came this
        // time, so the loop goes on.
        int32_t N = D.ReadAudio(Buf.data(), int32_t(Buf.size()));
        if (N < 0)
            break;
        ASSERT_LE(N, int32_t(Buf.size()));
        Total += N;
    }
    // 2 s * 48000 * 4 bytes (two channels of 2 bytes) = 384000. The peeks before the loop must not
    // have used up any of it.
    EXPECT_NEAR(double(Total), 2.0 * 48000 * 4, 48000 * 4 * 0.1);
    EXPECT_EQ(D.ReadAudio(nullptr, 100), -1);
}

TEST(FFDecoderAudio, VideoAndAudioFromOneFile)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(ToneClip()));
    int Frames = 0;
    int Chunks = 0;
    // Alternate: packets of the other stream are held, not lost.
    bool MoreVideo = true, MoreAudio = true;
    // Each stream is no longer asked after its first failure, while the other goes on to its own
    // end.
    while (MoreVideo || MoreAudio) {
        if (MoreVideo && (MoreVideo = D.Decode(-1)))
            ++Frames;
        if (MoreAudio && (MoreAudio = D.DecodeAudio(-1)))
            ++Chunks;
    }
    EXPECT_EQ(Frames, 50);
    // 2 * 44100 / 1024 = 86 in whole numbers, the full AAC blocks in two seconds.
    EXPECT_GE(Chunks, 2 * 44100 / 1024);
}

// Read for its sound alone, a clip gives the same samples, from its start and after a seek; its
// pictures are not decoded.
TEST(FFDecoderAudio, AudioOnlyGivesTheSameSound)
{
    // Reads the sound from From to the end in 4096-byte pieces. A failed load or seek gives an
    // empty result, which the size check below reports.
    auto Sound = [](bool AudioOnly, int64_t From) {
        TFFDecoder D;
        D.AudioOnly = AudioOnly;
        D.DesireAudioChannels = 2;
        D.DesireAudioSampleRate = 48000;
        std::vector<uint8_t> All;
        if (!D.LoadFile(ToneClip()) || (From > 0 && !D.Seek(From, TSeekFlags{sfBackward, sfAny})))
            return All;
        // The video stream is still counted when only the sound is read.
        EXPECT_EQ(D.VideoStreamCount(), 1);
        std::vector<uint8_t> Buf(4096);
        for (int32_t N; (N = D.ReadAudio(Buf.data(), int32_t(Buf.size()))) >= 0;)
            All.insert(All.end(), Buf.begin(), Buf.begin() + N);
        // Reading the sound to its end must leave the pictures available to Decode, except with
        // AudioOnly, where there are none to give.
        EXPECT_EQ(D.Decode(-1), !AudioOnly);
        return All;
    };
    for (int64_t From : {int64_t(0), int64_t(1000000)}) {
        SCOPED_TRACE(From);
        const std::vector<uint8_t> Full = Sound(false, From), Alone = Sound(true, From);
        // From the start that is 384000 bytes and from one second 192000, within 9600. This check
        // also keeps two empty results from passing as equal.
        EXPECT_NEAR(double(Full.size()), (2e6 - double(From)) / 1e6 * 48000 * 4, 48000 * 4 * 0.05);
        EXPECT_TRUE(Full == Alone);
    }
}

// Make gives a path that LoadFile must refuse; it need not belong to a file that exists.
struct TBadFile {
    const char *Name;
    QString (*Make)();
};

class FFDecoderBadFiles : public ::testing::TestWithParam<TBadFile>
{
};

TEST_P(FFDecoderBadFiles, FailWithReason)
{
    const QString File = GetParam().Make();
    ASSERT_FALSE(File.isEmpty());
    TFFDecoder D;
    // After a failed load the object must act as if nothing were open: each call below reports
    // failure or an empty value, and only the error text remains.
    EXPECT_FALSE(D.LoadFile(File));
    EXPECT_FALSE(D.LastErrMsg().isEmpty());
    EXPECT_TRUE(D.FileName().isEmpty());
    EXPECT_EQ(D.VideoStreamCount(), 0);
    EXPECT_EQ(D.FirstVideoStreamIndex(), -1);
    EXPECT_FALSE(D.Decode(-1));
    EXPECT_FALSE(D.DecodeAudio(-1));
    EXPECT_EQ(D.ReadAudio(nullptr, 10), -1);
    EXPECT_FALSE(D.Seek(0));
    EXPECT_EQ(D.GetBitmapPtr(), nullptr);
    TVideoStreamInfo V;
    EXPECT_FALSE(D.GetFirstVideoStreamInfo(V));
    EXPECT_EQ(V.Width, -1);
}

// The lambda for "Missing" captures nothing, so it converts to the plain function pointer in
// TBadFile, and Folder() is called when the test runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, FFDecoderBadFiles,
    ::testing::Values(TBadFile{"Missing", [] { return Folder() + QStringLiteral("/no-such-file.mp4"); }},
                      TBadFile{"TextNamedMp4", &TextFileNamedMp4}, TBadFile{"Truncated", &TruncatedClip}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(FFDecoderBadFiles, HalfFileDecodesWhatItHas)
{
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(HalfToneClip()));
    int Frames = 0;
    // The limit of 1000 turns a decoder that never reports the end into a failed check and not a
    // hang. The whole clip has 50 pictures, so half of it must give fewer.
    while (D.Decode(-1) && Frames < 1000)
        ++Frames;
    EXPECT_LT(Frames, 50);
    int Chunks = 0;
    while (D.DecodeAudio(-1) && Chunks < 1000)
        ++Chunks;
    EXPECT_LT(Chunks, 1000);
}

TEST(FFScaler, WritesNothingPastAPictureOfAnyWidth)
{
    // The scaler works in blocks of 16 pixels; a picture whose rows end inside a block must still get
    // exactly its own bytes.
    for (const int W : {232, 200, 33, 320}) {
        // 232 and 200 leave 8 pixels over after the last full block, 33 leaves 1, and 320 divides
        // evenly.
        SCOPED_TRACE(W);
        constexpr int H = 18;
        ffcore::TFramePtr F(av_frame_alloc());
        F->width = W;
        F->height = H;
        F->format = AV_PIX_FMT_YUV420P;
        ASSERT_GE(av_frame_get_buffer(F.get(), 0), 0);
        // Plane 0 has H rows and the two colour planes (18 + 1) / 2 = 9. Whole rows are filled by
        // linesize, padding included, so the scaler reads no unset bytes.
        for (int P = 0; P < 3; ++P)
            memset(F->data[P], 90 + 40 * P, size_t(F->linesize[P]) * size_t(P ? (H + 1) / 2 : H));
        constexpr size_t Guard = 256;
        // The picture's bytes come first, then 256 guard bytes. For W = 33 the picture takes 33 *
        // 18 * 4 = 2376 bytes, so the guard starts at offset 2376 and must keep its 0xAB.
        std::vector<uint8_t> Exact(size_t(W) * H * 4 + Guard, 0xAB);
        ffcore::TScaler S;
        // With rows of exactly W * 4 bytes, an overrun in the last row lands in the guard. In
        // earlier rows it would land in the next row, where this test does not look.
        ASSERT_TRUE(S.Convert(F.get(), Exact.data(), W * 4));
        for (size_t K = size_t(W) * H * 4; K < Exact.size(); ++K)
            ASSERT_EQ(Exact[K], 0xAB) << "written past the picture at " << K;
        // For W = 33 the last pixel starts at (594 - 1) * 4 = 2372. Its fourth byte must have
        // changed, which rules out a scaler that spares the guard by stopping short.
        const uint8_t *Last = Exact.data() + (size_t(W) * H - 1) * 4;
        EXPECT_NE(Last[3], 0xAB); // the last pixel itself is written
    }
}
