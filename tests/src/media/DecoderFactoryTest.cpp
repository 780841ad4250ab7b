/*
 * Checks how a back end is chosen for a file name, how stream information, aspect ratio, rotation
 * and duration are worked out, and which picture comes out for a given time. The information
 * chains run on a fake decoder filled from a table, which allows combinations that are hard to get
 * from real files. The remaining tests use clips from the media fixtures, many of them with a
 * frame counter readable from the pixels, so a decoded bitmap itself tells which frame it is.
 * Times are in microseconds, and the counter clips run at 25 frames per second, so frame N starts
 * at N * 40000.
 */
#include "src/media/DecoderFactory.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/DecoderNew.h"
#include "src/media/DecoderOld.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mediafixtures;

namespace
{

// A decoder answering from a list of streams, for the information chains.
class TFakeDecoder : public TDecoderCustom
{
public:
    QString Name = QStringLiteral("fake.mp4");
    QString Text;
    // -1 stands for an unknown duration, as it does in the streams.
    int64_t FileDuration = -1;
    std::vector<TVideoStreamInfo> Streams; // all video, stream indexes 0..

    TFrameInfo FrameInfo() const override { return {}; }
    bool AVLibLoaded() override { return true; }
    bool LoadFile(const QString &) override { return true; }
    bool LoadAVLib(const QString &, bool) override { return true; }
    void CloseFile() override {}
    QString FileName() override { return Name; }
    QString ForceFormat() override { return {}; }
    TFileStreamInfo FileStreamInfo() override
    {
        // Only the duration is filled in; the chains under test get it from here as the file's
        // duration.
        TFileStreamInfo F;
        F.Duration = FileDuration;
        return F;
    }
    QString FormatName() override { return {}; }
    int32_t VideoStreamCount() override { return int32_t(Streams.size()); }
    int32_t FirstVideoStreamIndex() override { return Streams.empty() ? -1 : 0; }
    // An index outside the list gives a default information instead of failing.
    // FirstVideoStreamInfo relies on this when there are no streams, and the caller then sees a
    // width of -1.
    TVideoStreamInfo VideoStreamInfo(int32_t I) override
    {
        return I >= 0 && I < int32_t(Streams.size()) ? Streams[size_t(I)] : TVideoStreamInfo();
    }
    int32_t AudioStreamCount() override { return 0; }
    int32_t FirstAudioStreamIndex() override { return -1; }
    TAudioStreamInfo AudioStreamInfo(int32_t) override { return {}; }
    int32_t SubtitleStreamCount() override { return 0; }
    int32_t FirstSubtitleStreamIndex() override { return -1; }
    TSubtitleStreamInfo SubtitleStreamInfo(int32_t) override { return {}; }
    // The text in which the chains look for the rotation.
    QString FileInfoText() override { return Text; }
    void *FileHandle() override { return nullptr; }
    TVideoStreamInfo FirstVideoStreamInfo() override { return VideoStreamInfo(0); }
    TAudioStreamInfo FirstAudioStreamInfo() override { return {}; }
    // Decoding, seeking and copying fail throughout, so a result obtained from this class can come
    // only from the stream information and the text.
    bool Decode(int32_t) override { return false; }
    bool Decode(int32_t, int64_t) override { return false; }
    bool Seek(int64_t, TSeekFlags) override { return false; }
    bool CopyToBitmap(TBitmap32 &) override { return false; }
    bool CopyToBitmap(TBitmap32 &, int64_t) override { return false; }
    const TBitmapDesc *GetBitmapPtr() override { return nullptr; }
};

// Tag is stored as the bit rate, only to recognise afterwards which stream was returned. Both
// duration fields start with the same value, so a test can see which of them was replaced by the
// file's duration.
TVideoStreamInfo Stream(int32_t W, int32_t H, int32_t DarN, int32_t DarD, int64_t Duration, int32_t Tag = 0)
{
    TVideoStreamInfo S;
    S.Width = W;
    S.Height = H;
    S.DAR = {DarN, DarD};
    S.Duration = S.DurationScaled = Duration;
    S.BitRate = Tag;
    return S;
}

// The row length is given as width * 4 bytes, because the bitmap has 32-bit pixels and no padding
// between rows.
int CounterOf(const TBitmap32 &B)
{
    return ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(), B.Height());
}

TEST(DvdSourceTest, Names)
{
    // The prefix counts in any case, but only at the start of the name and with its colon.
    // "opendvd" alone is an ordinary name, and so is a path that contains the prefix further on.
    const std::pair<const char *, bool> Cases[] = {
        {"opendvd:/dev/sr0|1", true}, {"OpenDVD:x", true}, {"OPENDVD:", true},
        {"opendvd", false},           {"", false},         {"/home/a/opendvd:x", false},
    };
    for (const auto &[Name, Dvd] : Cases)
        EXPECT_EQ(IsOpenDvdSource(QLatin1String(Name)), Dvd) << Name;
}

TEST(DecoderFactory, PicksBackEnd)
{
    // The temporary decoder lives until the end of the full expression, so the cast pointer may be
    // compared here but not kept. An empty name also selects TDecoderNew.
    EXPECT_NE(dynamic_cast<TDecoderNew *>(CreateDecoderForFile(QString()).get()), nullptr);
    EXPECT_NE(dynamic_cast<TDecoderNew *>(CreateDecoderForFile(QStringLiteral("a.mp4")).get()), nullptr);
    EXPECT_NE(dynamic_cast<TDecoderOld *>(CreateDecoderForFile(QStringLiteral("opendvd:/dev/sr0")).get()),
              nullptr);
}

TEST(DecoderFactory, GuardedQueries)
{
    // Without a decoder the load reports false and the counts report -1, which keeps "nothing to
    // ask" apart from a file with 0 streams.
    EXPECT_FALSE(DecoderLoadFile(CounterClip(), nullptr));
    EXPECT_EQ(DecoderAudioStreamCount(nullptr), -1);
    EXPECT_EQ(DecoderVideoStreamCount(nullptr), -1);
    auto D = CreateDecoderForFile(ToneClip());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(DecoderVideoStreamCount(D.get()), -1); // nothing open yet
    // The values 9:9 are there to show that a failed query leaves both arguments as they were.
    TPoint Par = Point(9, 9), Dar = Point(9, 9);
    EXPECT_FALSE(GetDecoderAspectRatios(D.get(), Par, Dar));
    EXPECT_EQ(Par, Point(9, 9));
    ASSERT_TRUE(DecoderLoadFile(ToneClip(), D.get()));
    EXPECT_EQ(DecoderAudioStreamCount(D.get()), 1);
    EXPECT_EQ(DecoderVideoStreamCount(D.get()), 1);
    EXPECT_TRUE(GetDecoderAspectRatios(D.get(), Par, Dar));
    EXPECT_EQ(Par, Point(1, 1));
    EXPECT_EQ(Dar, Point(4, 3));
    // Closing brings back the state from before the load, so the count is -1 again and not 0.
    D->CloseFile();
    EXPECT_EQ(DecoderAudioStreamCount(D.get()), -1);
}

TEST(AspectRatioText, Table)
{
    struct TCase {
        const char *Text;
        bool Result;
        TPoint Par, Dar;
    };
    // True with 0:0 means that the text was understood but gives no usable pair, as when PAR or
    // DAR is missing. False means that a ratio was begun but cannot be read: PAR without a closing
    // bracket, or a letter where a number belongs. A DAR without a PAR before it is not used.
    const TCase Cases[] = {
        {"Stream #0.0: Video: mpeg2video, yuv420p, 720x576 [PAR 64:45 DAR 16:9], 9800 kb/s", true,
         Point(64, 45), Point(16, 9)},
        {"Video: mpeg2video, 720x480 [PAR 8:9 DAR 4:3]", true, Point(8, 9), Point(4, 3)},
        {"Video: mpeg2video, 720x576 [PAR 1:1]", true, Point(0, 0), Point(0, 0)},
        {"Video: mpeg2video, 720x576, PAR 1:1 and nothing else", false, Point(0, 0), Point(0, 0)},
        {"Video: mpeg2video, 720x576", true, Point(0, 0), Point(0, 0)},
        {"Video: 720x576 DAR 16:9", true, Point(0, 0), Point(0, 0)},
        {"[PAR x:1 DAR 4:3]", false, Point(0, 0), Point(0, 0)},
        {"[PAR 1:1 DAR 4:y]", false, Point(0, 0), Point(0, 0)},
    };
    for (const TCase &C : Cases) {
        TPoint Par, Dar;
        const bool R = ParseInfoTextAspectRatios(QLatin1String(C.Text), Par, Dar);
        EXPECT_EQ(R, C.Result) << C.Text;
        // The ratios are compared only after a success; for a false result the table makes no
        // promise about them.
        if (R && C.Result) {
            EXPECT_EQ(Par, C.Par) << C.Text;
            EXPECT_EQ(Dar, C.Dar) << C.Text;
        }
    }
}

TEST(AspectRatioFile, ReadsDisplayRatio)
{
    TPoint Par, Dar;
    ASSERT_TRUE(ReadVideoAspectRatios(CounterClip(), Par, Dar));
    EXPECT_EQ(Par, Point(1, 1));
    EXPECT_EQ(Dar, Point(4, 3));
    // The file has the name of a video but holds text, so no stream information can be read from
    // it.
    EXPECT_FALSE(ReadVideoAspectRatios(TextFileNamedMp4(), Par, Dar));
}

TEST(RotateText, Table)
{
    // The number ends at the first character that is not a digit, so "180 degrees" gives 180. A
    // missing and an unreadable value both give 0, so the result alone does not tell them from a
    // real rotation of 0.
    const std::pair<const char *, int32_t> Cases[] = {
        {"    Metadata:\r\n      rotate          : 90\r\n      handler_name    : VideoHandler\r\n", 90},
        {"rotate: 270", 270},
        // The word in a file name is not the value.
        {"Input #0, mov, from '/clips/rotate90.mp4':\r\n    Metadata:\r\n      rotate          : 180\r\n",
         180},
        {"Input #0, mov, from '/clips/rotated.mp4':\r\n", 0},
        {"rotate : 180 degrees", 180},
        {"rotate          : abc\r\n", 0},
        {"no turn here", 0},
        {"", 0},
    };
    for (const auto &[Text, Angle] : Cases)
        EXPECT_EQ(ParseRotateFromInfoText(QLatin1String(Text)), Angle) << Text;
}

TEST(StreamInfoChain, Cases)
{
    // Height is what remains after the display ratio is applied to the width: 720 at 16:9 becomes
    // 720 * 9 / 16 = 405. Ratios of 0:0 and 1:1 keep the coded height. In the case of the second
    // stream, its width of 320 is combined with the first stream's 16:9, giving 180.
    struct TCase {
        const char *Name;
        std::vector<TVideoStreamInfo> Streams;
        int64_t FileDuration;
        int32_t Height, Tag;
        int64_t DurationScaled, Duration;
    };
    const TCase Cases[] = {
        // The first stream has a duration: its information with the file's duration.
        {"FirstHasDuration", {Stream(640, 480, 4, 3, 4000000, 1)}, 5000000, 480, 1, 5000000, 4000000},
        {"Dar16by9", {Stream(720, 576, 16, 9, 4000000, 1)}, 5000000, 405, 1, 5000000, 4000000},
        {"Dar0Keeps", {Stream(720, 576, 0, 0, 4000000, 1)}, 5000000, 576, 1, 5000000, 4000000},
        {"Dar1Keeps", {Stream(720, 576, 1, 1, 4000000, 1)}, 5000000, 576, 1, 5000000, 4000000},
        // Only the second stream has one: its information as it is; the ratio is the first stream's.
        {"SecondHasDuration",
         {Stream(720, 576, 16, 9, -1, 1), Stream(320, 240, 4, 3, 3000000, 2)},
         5000000,
         180,
         2,
         3000000,
         3000000},
        // None has one: the first stream with the file's duration in both fields.
        {"NoneHasDuration",
         {Stream(640, 480, 4, 3, -1, 1), Stream(320, 240, 4, 3, -1, 2)},
         5000000,
         480,
         1,
         5000000,
         5000000},
    };
    for (const TCase &C : Cases) {
        TFakeDecoder D;
        D.Streams = C.Streams;
        D.FileDuration = C.FileDuration;
        D.Text = QStringLiteral("rotate : 90\r\n");
        // Starts from a value that no case expects, so the 90 below must have been written by the
        // call.
        int32_t Rotate = -5;
        const TVideoStreamInfo R = GetDecoderVideoStreamInfo(&D, &Rotate);
        EXPECT_EQ(R.Height, C.Height) << C.Name;
        EXPECT_EQ(R.BitRate, C.Tag) << C.Name;
        EXPECT_EQ(R.DurationScaled, C.DurationScaled) << C.Name;
        EXPECT_EQ(R.Duration, C.Duration) << C.Name;
        EXPECT_EQ(Rotate, 90) << C.Name;
    }
}

TEST(StreamInfoChain, DefaultsAndUntouchedRotation)
{
    // Both arguments may be null. The unknown fields are then -1, the same answer as for a decoder
    // without video streams.
    const TVideoStreamInfo Def = GetDecoderVideoStreamInfo(nullptr, nullptr);
    EXPECT_EQ(Def.Width, -1);
    EXPECT_EQ(Def.FrameRate.num, -1);
    EXPECT_EQ(Def.FrameRate.den, -1);
    EXPECT_EQ(Def.DisplayAspectRatio, -1.0f);

    TFakeDecoder NoVideo;
    EXPECT_EQ(GetDecoderVideoStreamInfo(&NoVideo, nullptr).Width, -1);

    TFakeDecoder D;
    D.Streams = {Stream(640, 480, 4, 3, 1000)};
    // An unreadable rotation leaves the caller's variable alone instead of setting it to 0, so
    // callers have to initialise it before the call.
    D.Text = QStringLiteral("rotate : x\r\n");
    int32_t Rotate = 33;
    GetDecoderVideoStreamInfo(&D, &Rotate);
    EXPECT_EQ(Rotate, 33);
}

TEST(StreamInfoFile, RotatedClip)
{
    int32_t Rotate = 0;
    const TVideoStreamInfo R = GetFileVideoStreamInfo(RotatedClip(), QString(), &Rotate);
    EXPECT_EQ(Rotate, 90);
    // The rotation is only reported. Width and height stay those of the unrotated picture, so a
    // caller that turns the picture must swap them itself.
    EXPECT_EQ(R.Width, 640);
    EXPECT_EQ(R.Height, 480);
    // The tolerance of 40000 is the length of one frame at 25 frames per second.
    EXPECT_NEAR(double(R.DurationScaled), 5000000.0, 40000.0);
    EXPECT_EQ(R.FrameRate.num / R.FrameRate.den, 25);

    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(RotatedClip()));
    Rotate = 0;
    // The same answers are expected when the caller already has an open decoder.
    const TVideoStreamInfo R2 = GetFFDecoderVideoStreamInfo(&D, &Rotate);
    EXPECT_EQ(Rotate, 90);
    EXPECT_EQ(R2.Height, 480);
    EXPECT_NEAR(double(R2.DurationScaled), 5000000.0, 40000.0);

    // For a file that cannot be read the information is the default one, and the rotation keeps
    // its earlier value.
    Rotate = 7;
    EXPECT_EQ(GetFileVideoStreamInfo(TextFileNamedMp4(), QString(), &Rotate).Width, -1);
    EXPECT_EQ(Rotate, 7);
}

TEST(MediaDuration, Files)
{
    EXPECT_NEAR(double(GetMediaFileDuration(CounterClip())), 5000000.0, 40000.0);
    EXPECT_NEAR(double(GetMediaFileDuration(ToneClip())), 2000000.0, 60000.0);
    // An unreadable file and a missing one give the same -1.
    EXPECT_EQ(GetMediaFileDuration(TextFileNamedMp4()), -1);
    EXPECT_EQ(GetMediaFileDuration(Folder() + QStringLiteral("/missing.mp4")), -1);
}

TEST(DecodeFrame, FrameAtTime)
{
    // The frame shown is the last one that has started: 2030000 / 40000 = 50.75 gives frame 50. A
    // time past the end gives the last frame, 124, and no failure.
    const std::pair<int64_t, int> Cases[] = {
        {0, 0}, {20000, 0}, {2000000, 50}, {2030000, 50}, {1000000, 25}, {4960000, 124}, {10000000, 124},
    };
    for (const auto &[Time, Frame] : Cases) {
        // Starts empty, so the call has to create the bitmap.
        std::unique_ptr<TBitmap32> B;
        ASSERT_TRUE(DecodeFrameToBitmap(CounterClip(), Time, B, QString())) << Time;
        ASSERT_NE(B, nullptr);
        ASSERT_EQ(B->Width(), 640);
        EXPECT_EQ(CounterOf(*B), Frame) << Time;
    }
}

TEST(DecodeFrame, FiltersAndFailures)
{
    std::unique_ptr<TBitmap32> B = std::make_unique<TBitmap32>();
    // Remembers the address, to show that an existing bitmap is resized and filled in place and
    // not replaced.
    TBitmap32 *Given = B.get();
    // A height of -1 lets the filter keep the ratio, so 640x480 at width 320 becomes 240 high. The
    // counter can still be read at half size.
    ASSERT_TRUE(DecodeFrameToBitmap(CounterClip(), 1000000, B, QStringLiteral("scale=w=320:h=-1")));
    EXPECT_EQ(B.get(), Given);
    EXPECT_EQ(B->Width(), 320);
    EXPECT_EQ(B->Height(), 240);
    EXPECT_EQ(CounterOf(*B), 25);

    std::unique_ptr<TBitmap32> None;
    // Three ways to fail: text under a video name, a truncated clip, and a disc source that does
    // not exist. Each has to return false.
    EXPECT_FALSE(DecodeFrameToBitmap(TextFileNamedMp4(), 0, None, QString()));
    EXPECT_FALSE(DecodeFrameToBitmap(TruncatedClip(), 0, None, QString()));
    EXPECT_FALSE(DecodeFrameToBitmap(QStringLiteral("opendvd:/nowhere"), 0, None, QString()));
}

TEST(DecoderNewPositioned, DecodeAndCopyAtTime)
{
    TDecoderNew D;
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    ASSERT_TRUE(D.Decode(-1, 2000000));
    // The time asked for is exactly the start of frame 50, so the frame's own time equals it.
    EXPECT_EQ(D.FrameInfo().PTS, 2000000);
    TBitmap32 B;
    ASSERT_TRUE(D.CopyToBitmap(B));
    EXPECT_EQ(CounterOf(B), 50);
    // Asks for an earlier time than the current frame, so the decoder must go back by itself from
    // frame 50 to frame 25.
    ASSERT_TRUE(D.CopyToBitmap(B, 1000000));
    EXPECT_EQ(CounterOf(B), 25);
    // At 0 it seeks and decodes once.
    ASSERT_TRUE(D.Decode(-1, 0));
    EXPECT_EQ(D.FrameInfo().PTS, 0);
    // The clip has no sound, so the information about the first audio stream is the default one
    // with -1 channels.
    EXPECT_EQ(D.FirstAudioStreamInfo().Channels, -1);
    EXPECT_EQ(D.AudioStreamCount(), 0);
    // After the last frame nothing more comes.
    ASSERT_TRUE(D.Decode(-1, 4960000));
    // 4960000 is 124 * 40000, the start of the last frame, so the next decode has nothing to
    // return.
    EXPECT_FALSE(D.Decode(-1));
}

// Make is a function pointer, so the clip is produced when the test runs and not while the
// parameters are registered.
struct TSeekClip {
    const char *Name;
    QString (*Make)();
};

// Runs the same checks for each container, because time stamps and seeking differ between them.
class DecodeFrameContainers : public ::testing::TestWithParam<TSeekClip>
{
};

// Each picture's time comes from a decode from the start, where its counter is its place.
TEST_P(DecodeFrameContainers, PictureShownAtTheTime)
{
    // A failed clip creation stops this case here, before the empty name reaches a decoder.
    const QString File = GetParam().Make();
    ASSERT_FALSE(File.isEmpty());
    std::vector<int64_t> Times;
    {
        // This decoder only reads forward and never seeks, so its times can serve as the reference
        // for the seeking calls below. The block closes it before the file is opened again.
        TFFDecoder D;
        ASSERT_TRUE(D.LoadFile(File));
        while (D.Decode(-1))
            Times.push_back(D.FrameInfo().PTS);
    }
    // Must hold before the loop, which uses Times at fixed places up to 60 and at the last index.
    ASSERT_EQ(Times.size(), 125u);
    const int Last = int(Times.size()) - 1;
    // Used again for all the times below, so it also shows that an earlier position does not
    // disturb the next request. DecodeFrameToBitmap gets only the file name each time.
    TDecoderNew Positioned;
    ASSERT_TRUE(Positioned.LoadFile(File));
    // The first frame, inside the first group, the last of a group, just after a key frame, the last.
    for (int N : {0, 5, 11, 13, 60, Last}) {
        // 20000 is half the length of a frame, so frame N is still the one to be shown. The offset
        // is added to the measured time, since a container's first picture need not start at 0.
        for (int64_t Into : {int64_t(0), int64_t(20000)}) {
            const int64_t Time = Times[size_t(N)] + Into;
            SCOPED_TRACE(testing::Message() << "frame " << N << " at " << Time << " us");
            std::unique_ptr<TBitmap32> B;
            ASSERT_TRUE(DecodeFrameToBitmap(File, Time, B, QString()));
            EXPECT_EQ(CounterOf(*B), N);
            ASSERT_TRUE(Positioned.Decode(-1, Time));
            // The frame reports its own start, not the requested time, so the expected value lacks
            // the offset.
            EXPECT_EQ(Positioned.FrameInfo().PTS, Times[size_t(N)]);
            TBitmap32 C;
            ASSERT_TRUE(Positioned.CopyToBitmap(C, Time));
            EXPECT_EQ(CounterOf(C), N);
        }
    }
    // At 0 (before the first picture when the sound starts first), and after the end.
    std::unique_ptr<TBitmap32> B;
    ASSERT_TRUE(DecodeFrameToBitmap(File, 0, B, QString()));
    EXPECT_EQ(CounterOf(*B), 0);
    // Ten seconds after the last picture there is nothing to decode, and the last picture is
    // expected instead of a failure.
    ASSERT_TRUE(DecodeFrameToBitmap(File, Times.back() + 10000000, B, QString()));
    EXPECT_EQ(CounterOf(*B), Last);
    TBitmap32 C;
    ASSERT_TRUE(Positioned.CopyToBitmap(C, Times.back() + 10000000));
    EXPECT_EQ(CounterOf(C), Last);
}

// The last argument turns each clip's name into the test's suffix. These names must be unique and
// consist of letters and digits, as the test framework demands.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeFrameContainers,
                         ::testing::Values(TSeekClip{"MpegPs", &CounterPs},
                                           TSeekClip{"MpegTs", &CounterTsBFrames},
                                           TSeekClip{"Mp4", &CounterClip}, TSeekClip{"Mkv", &CounterMkv},
                                           TSeekClip{"Avi", &CounterAvi}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(DecoderNewWrap, TakesAGivenDecoder)
{
    // The wrapper must work on this very object: both accessors return its address, and a file
    // loaded through the wrapper is open in it.
    auto *Inner = new TFFDecoder;
    TDecoderNew D(Inner);
    EXPECT_EQ(D.FFDecoder(), Inner);
    EXPECT_EQ(D.Decoder(), Inner);
    ASSERT_TRUE(D.LoadFile(CounterClip()));
    EXPECT_EQ(Inner->FileName(), CounterClip());
}

TEST(InterlaceProbe, ProgressiveAndMissing)
{
    // The answer is 1 for interlaced, 0 for progressive and -1 when the file cannot be examined.
    EXPECT_EQ(FFLibIsInterlaced(CounterClip(), 20), 0);
    // Makes a one second MPEG-2 clip; the flags switch on interlaced transform and motion
    // estimation, and the top option puts the upper field first.
    const QString Interlaced =
        Make(QStringLiteral("interlaced.mpg"),
             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("testsrc=s=320x240:r=25:d=1"), QStringLiteral("-c:v"),
              QStringLiteral("mpeg2video"), QStringLiteral("-flags"), QStringLiteral("+ildct+ilme"),
              QStringLiteral("-top"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("mpeg")});
    ASSERT_FALSE(Interlaced.isEmpty());
    EXPECT_EQ(FFLibIsInterlaced(Interlaced, 20), 1);
    EXPECT_EQ(FFLibIsInterlaced(TextFileNamedMp4(), 20), -1);
    // From a decoder that has the file open: the same answers, and its pictures come afterwards.
    for (const QString &File : {CounterClip(), Interlaced}) {
        std::unique_ptr<TDecoderCustom> D = CreateDecoderForFile(File);
        ASSERT_TRUE(D && DecoderLoadFile(File, D.get())) << File.toStdString();
        EXPECT_EQ(DecoderIsInterlaced(D.get(), File, 20), FFLibIsInterlaced(File, 20)) << File.toStdString();
        // The probe must leave the decoder able to deliver pictures, since its owner goes on using
        // it.
        ASSERT_TRUE(D->Decode(-1));
        EXPECT_NE(D->FrameInfo().Buffer, nullptr);
    }
    // Without a decoder the file name is enough, and the answer is the same as from the file
    // alone.
    EXPECT_EQ(DecoderIsInterlaced(nullptr, Interlaced, 20), 1);
    // The path does not exist and the result of the load is ignored; unloading is expected to
    // report true all the same.
    LoadFFLibUtils(QStringLiteral("/nowhere/FFLibUtils.dll"));
    EXPECT_TRUE(UnloadFFLibUtils());
}

} // namespace
