/*
 * Runs the old decoder back end on an authored DVD folder, an ordinary clip and broken sources.
 * Names built by DvdSource are loaded, decoded and copied to a bitmap, and Counter then reads the
 * frame number drawn in the picture, so a test can tell which frame came out. The DecoderOld tests
 * share the global table OldMediaLib, so the fixture binds the library before and after each of
 * them. The LoadBmp32 test stands apart: it feeds a hand-built picture and damaged copies of it
 * straight to the reader.
 */
#include "src/media/DecoderOld.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/DecoderFactory.h"
#include "src/media/DvdSources.h"
#include "src/media/OldMediaLibrary.h"
#include "tests/platform/dvd/DvdFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Chapters count from 1 and both ends are included, so From=2, To=2 asks for the second chapter
// alone. AudioID=128 is 0x80, the first audio id of the authored title.
QString DvdSource(const QString &Dir, int From, int To, int Deinterlace = 0)
{
    return QStringLiteral("opendvd:%1|Title=1,FromChapter=%2,ToChapter=%3,AudioID=128,SubtitleID=0,"
                          "AudioChannels=2,Deinterlace=%4")
        .arg(Dir)
        .arg(From)
        .arg(To)
        .arg(Deinterlace);
}

int Counter(const TBitmap32 &B)
{
    // The stride is given in bytes: four per 32-bit pixel, so 2880 for a picture 720 wide.
    return mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(),
                                      B.Height());
}

class DecoderOld : public ::testing::Test
{
protected:
    void SetUp() override { BindOldMediaLibrary(); }
    // Binding again here undoes a test that unloads the library, so the next test doesn't depend
    // on the order they run in.
    void TearDown() override { BindOldMediaLibrary(); }
};

} // namespace

TEST_F(DecoderOld, DvdTitleSourceDecodesItsFrames)
{
    REQUIRE_DVD_FOLDER(Dir);
    // The factory sends DVD names to this back end.
    std::unique_ptr<TDecoderCustom> D = CreateDecoderForFile(DvdSource(Dir, 1, 3));
    ASSERT_NE(dynamic_cast<TDecoderOld *>(D.get()), nullptr);
    ASSERT_TRUE(D->LoadFile(DvdSource(Dir, 1, 3)));
    EXPECT_EQ(D->FileName(), DvdSource(Dir, 1, 3));
    EXPECT_EQ(D->FormatName(), QStringLiteral("mpeg"));
    EXPECT_EQ(D->VideoStreamCount(), 1);
    EXPECT_EQ(D->AudioStreamCount(), 1);
    const TVideoStreamInfo V = D->FirstVideoStreamInfo();
    EXPECT_EQ(V.Width, 720);
    EXPECT_EQ(V.Height, 576);
    EXPECT_EQ(V.CodecName, QStringLiteral("mpeg2video"));
    EXPECT_NEAR(V.DisplayAspectRatio, 4.0 / 3.0, 0.01);
    // This back end gives the display ratio in both fields; for 720x576 shown at 4:3 a true pixel
    // ratio would be a different number.
    EXPECT_EQ(V.SampleAspectRatio, V.DisplayAspectRatio);
    // The max keeps a zero denominator from dividing by zero; the check then fails with a plain
    // mismatch instead.
    EXPECT_EQ(V.FrameRate.num / std::max(V.FrameRate.den, 1), 25);
    EXPECT_EQ(D->FirstAudioStreamInfo().Channels, 2);
    EXPECT_TRUE(D->FileInfoText().contains(QStringLiteral("DAR 4:3")));
    // Times are in microseconds, so this is five seconds, give or take 0.2 s.
    EXPECT_NEAR(double(D->FileStreamInfo().Duration), 5e6, 0.2e6);

    ASSERT_TRUE(D->Decode(D->FirstVideoStreamIndex()));
    TBitmap32 B;
    ASSERT_TRUE(D->CopyToBitmap(B));
    EXPECT_EQ(B.Width(), 720);
    EXPECT_EQ(B.Height(), 576);
    EXPECT_EQ(Counter(B), 0);
    EXPECT_EQ(D->FrameInfo().Width, 720);
    // The title's time starts with its first pack; the pictures may start a little later.
    const int64_t First = D->FrameInfo().PTS;
    ASSERT_GE(First, 0);
    ASSERT_LT(First, 200000);
    // At 25 frames a second a frame lasts 40000 microseconds. With First at 80000, time 2000000
    // gives 1920000 / 40000 = frame 48. The division drops the remainder, which picks the frame
    // still on show at T.
    auto FrameAt = [&](int64_t T) { return int((T - First) / 40000); };

    // Positioned decode lands on the frame shown at the time, also after going backward.
    ASSERT_TRUE(D->CopyToBitmap(B, 2000000));
    EXPECT_EQ(Counter(B), FrameAt(2000000));
    // The position is now behind the last decoded one, so the decoder has to go back rather than
    // read on. The -1 names no stream, yet the picture copied next must come from the video.
    ASSERT_TRUE(D->Decode(-1, 1000000));
    ASSERT_TRUE(D->CopyToBitmap(B));
    EXPECT_EQ(Counter(B), FrameAt(1000000));
    // Here the position is set by Seek alone, and the Decode that follows is given no time of its
    // own.
    ASSERT_TRUE(D->Seek(3000000, {}));
    ASSERT_TRUE(D->Decode(-1));
    ASSERT_TRUE(D->CopyToBitmap(B));
    EXPECT_EQ(Counter(B), FrameAt(3000000));

    D->CloseFile();
    EXPECT_EQ(D->FileName(), QString());
    // B still holds the last picture, so the result, not the bitmap, tells that nothing was
    // copied.
    EXPECT_FALSE(D->CopyToBitmap(B));
}

TEST_F(DecoderOld, ChapterRangeStartsAtItsChapter)
{
    REQUIRE_DVD_FOLDER(Dir);
    TDecoderOld D;
    // Deinterlacing is on for this one: it must not change which picture comes first.
    ASSERT_TRUE(D.LoadFile(DvdSource(Dir, 2, 2, -1)));
    ASSERT_TRUE(D.Decode(D.FirstVideoStreamIndex()));
    TBitmap32 B;
    ASSERT_TRUE(D.CopyToBitmap(B));
    // Chapters begin on a group of pictures near the 2 s mark.
    const int First = Counter(B);
    // Two seconds at 25 frames a second is frame 50; the margin of ten frames either way allows
    // for where the group of pictures begins.
    EXPECT_GE(First, 40);
    EXPECT_LE(First, 60);
    // The whole title lasts about 5 s, so a limit of 3.5 s shows that the duration covers the
    // chosen chapter and not the title.
    EXPECT_LT(D.FileStreamInfo().Duration, 3500000);
}

TEST_F(DecoderOld, ProbeHelpersOpenDvdSources)
{
    REQUIRE_DVD_FOLDER(Dir);
    const QString Src = DvdSource(Dir, 1, 3);
    TPoint PAR, DAR;
    ASSERT_TRUE(ReadVideoAspectRatios(Src, PAR, DAR));
    EXPECT_EQ(PAR, Point(1, 1));
    EXPECT_EQ(DAR, Point(4, 3));

    // The 7 is a marker: finding it unchanged after the call proves that the value was not
    // written.
    int32_t Rotate = 7;
    const TVideoStreamInfo V = GetFileVideoStreamInfo(Src, QString(), &Rotate);
    EXPECT_EQ(V.Width, 720);
    EXPECT_EQ(V.Height, 540); // the display height of 720 wide at 4:3
    EXPECT_NEAR(double(V.DurationScaled), 5e6, 0.2e6);
    EXPECT_EQ(Rotate, 7); // not read for DVD sources
    EXPECT_NEAR(double(GetMediaFileDuration(Src)), 5e6, 0.2e6);

    // One picture at a time: the frame shown then (counted from the title's first picture).
    std::unique_ptr<TBitmap32> B;
    ASSERT_TRUE(DecodeFrameToBitmap(Src, 0, B, QString()));
    EXPECT_EQ(B->Width(), 720);
    EXPECT_EQ(Counter(*B), 0);
    ASSERT_TRUE(DecodeFrameToBitmap(Src, 2000000, B, QString()));
    EXPECT_NEAR(Counter(*B), 50, 2);

    const QString Missing = DvdSource(Dir + QStringLiteral("/missing"), 1, 1);
    EXPECT_FALSE(ReadVideoAspectRatios(Missing, PAR, DAR));
    EXPECT_EQ(GetFileVideoStreamInfo(Missing, QString(), nullptr).Width, -1);
    EXPECT_EQ(GetMediaFileDuration(Missing), -1);
    // Dropping the earlier picture makes the failing call start from an empty pointer, as the
    // first call did.
    B.reset();
    EXPECT_FALSE(DecodeFrameToBitmap(Missing, 0, B, QString()));
}

TEST_F(DecoderOld, BadSourcesFailWithoutACrash)
{
    testsupport::TempDir Tmp;
    const QString Dir = dvdfixtures::DvdFolder();
    QStringList Sources = {
        QStringLiteral("opendvd:"),
        QStringLiteral("opendvd:%1|Title=1").arg(Tmp.path()),
        QStringLiteral("opendvd:%1|Title=x").arg(Tmp.path()),
        DvdSource(Tmp.path() + QStringLiteral("/missing"), 1, 1),
        mediafixtures::TextFileNamedMp4(),
        mediafixtures::TruncatedClip(),
        QString(),
    };
    // These two need a real disc folder, which has one title: number 2 is past the end and 0 is
    // below the first. The rest of the list runs without the folder.
    if (!Dir.isEmpty())
        Sources << QStringLiteral("opendvd:%1|Title=2,FromChapter=1,ToChapter=1").arg(Dir)
                << QStringLiteral("opendvd:%1|Title=0").arg(Dir);
    for (const QString &S : Sources) {
        SCOPED_TRACE(S.toStdString());
        // A fresh decoder for each source keeps the zero counts and -1 indexes below from being
        // left over from another source.
        TDecoderOld D;
        EXPECT_FALSE(D.LoadFile(S));
        EXPECT_EQ(D.VideoStreamCount(), 0);
        EXPECT_EQ(D.FirstVideoStreamIndex(), -1);
        EXPECT_FALSE(D.Decode(-1));
        TBitmap32 B;
        EXPECT_FALSE(D.CopyToBitmap(B));
        EXPECT_FALSE(D.CopyToBitmap(B, 1000000));
        EXPECT_EQ(D.GetBitmapPtr(), nullptr);
    }
}

TEST_F(DecoderOld, WithoutTheLibraryEveryOperationIsNeutral)
{
    const QString Name = QStringLiteral("opendvd:/media/cdrom|Title=1,FromChapter=1,ToChapter=1");
    UnloadOldMediaLibrary();
    EXPECT_EQ(OldMediaLibraryHandle(), nullptr);
    {
        TDecoderOld D;
        EXPECT_EQ(D.Decoder(), nullptr);
        EXPECT_FALSE(D.AVLibLoaded());
        // LoadAVLib answers true although AVLibLoaded is false, so its result doesn't show that a
        // library is present.
        EXPECT_TRUE(D.LoadAVLib(QString(), true));
        EXPECT_FALSE(D.LoadFile(Name));
        EXPECT_EQ(D.VideoStreamCount(), 0);
        EXPECT_EQ(D.AudioStreamCount(), 0);
        EXPECT_EQ(D.FirstAudioStreamIndex(), -1);
        EXPECT_EQ(D.FileInfoText(), QString());
        EXPECT_EQ(D.BitmapBitsPixel(), 0);
    }
    // An empty table: nothing is called at all.
    const TOldMediaLibrary Saved = OldMediaLib;
    // The inner scope ends before the table is put back, so this decoder is also destroyed while
    // the table is empty.
    OldMediaLib = TOldMediaLibrary();
    {
        TDecoderOld D;
        EXPECT_FALSE(D.LoadFile(Name));
        EXPECT_EQ(D.FirstVideoStreamIndex(), -1);
        EXPECT_EQ(D.FirstVideoStreamInfo().Width, -1);
        TBitmap32 B;
        EXPECT_FALSE(D.CopyToBitmap(B, 0));
        EXPECT_EQ(D.FileHandle(), nullptr);
    }
    OldMediaLib = Saved;
    EXPECT_NE(BindOldMediaLibrary(), nullptr);
    TDecoderOld D;
    EXPECT_NE(D.Decoder(), nullptr);
    EXPECT_EQ(D.BitmapBitsPixel(), 32);
}

TEST_F(DecoderOld, ProbesAFileLikeTheOtherBackEnd)
{
    const QString Clip = mediafixtures::ToneClip();
    ASSERT_FALSE(Clip.isEmpty());
    TDecoderOld D;
    ASSERT_TRUE(D.LoadFile(Clip));
    EXPECT_EQ(D.FirstVideoStreamInfo().Width, 160);
    const TAudioStreamInfo A = D.FirstAudioStreamInfo();
    EXPECT_EQ(A.SampleRate, 44100);
    EXPECT_EQ(A.CodecName, QStringLiteral("aac"));
    EXPECT_TRUE(D.Decode(D.FirstAudioStreamIndex()));
    EXPECT_EQ(D.SubtitleStreamInfo(0).SubFormat, -1); // no subtitle stream
}

TEST(LoadBmp32, RefusesPicturesItCannotRead)
{
    // A 2x1 top-down picture as the decoder writes it, then broken variants.
    QByteArray Good(54 + 8, '\0');
    // Writes the lowest byte first, as BMP files store numbers: 54 becomes the bytes 54, 0, 0, 0.
    auto Put32 = [](QByteArray &B, int At, uint32_t V) {
        for (int I = 0; I < 4; ++I)
            B[At + I] = char(V >> (8 * I));
    };
    Good[0] = 'B';
    Good[1] = 'M';
    Put32(Good, 10, 54);
    Put32(Good, 14, 40);
    Put32(Good, 18, 2);
    // A negative height marks rows stored from the top down; the reader must still report a height
    // of 1.
    Put32(Good, 22, uint32_t(-1));
    Good[28] = 32;
    Put32(Good, 54, 0xff112233);
    Put32(Good, 58, 0xff445566);
    TBitmap32 B;
    ASSERT_TRUE(LoadBmp32(reinterpret_cast<const uint8_t *>(Good.constData()), Good.size(), B));
    EXPECT_EQ(B.Width(), 2);
    EXPECT_EQ(B.Height(), 1);
    // The second pixel starts at 54 + 4 = 58, where the last Put32 wrote.
    EXPECT_EQ(B.Pixel(1, 0), 0xff445566u);

    // Cut is how many bytes are held back from the size passed in. The "short" case rewrites the
    // same 'B' and passes 61 of 62 bytes. In the "huge" case 0x40000000 pixels of four bytes make
    // 2^32, which wraps to 0 if the row size is worked out in 32 bits.
    struct TCase {
        const char *Name;
        int At;
        uint32_t Value;
        int Cut;
    } Cases[] = {{"not BM", 0, 'X', 0},       {"24 bits", 28, 24, 0},          {"compressed", 30, 1, 0},
                 {"no width", 18, 0, 0},      {"no height", 22, 0, 0},         {"short", 0, 'B', 1},
                 {"huge", 18, 0x40000000, 0}, {"offset past end", 10, 9999, 0}};
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        QByteArray Bad = Good;
        // The signature is changed as a single byte: four bytes written at 0 would wipe out the
        // 'M' too, and the "short" case would then fail for the wrong reason.
        if (C.At == 0)
            Bad[0] = char(C.Value);
        else if (C.At == 28)
            Bad[28] = char(C.Value);
        else
            Put32(Bad, C.At, C.Value);
        TBitmap32 Out;
        EXPECT_FALSE(LoadBmp32(reinterpret_cast<const uint8_t *>(Bad.constData()), Bad.size() - C.Cut, Out));
        EXPECT_TRUE(Out.Empty());
    }
}
