/*
 * Checks the DVD reader against a real folder authored by the fixtures, and against sources that
 * are no DVD at all. Titles are listed by ReadDvdTitles or the plug-in calls, and their bytes are
 * read by TDvdTitleReader, which is opened on a title and a range of chapters before it is read or
 * sought. Both ReadDvdTitles and Open answer with an error text that is empty on success. Tests
 * that need the authored folder are skipped where dvdauthor is not installed.
 */
#include "platform/dvd/DvdReader.h"
#include "platform/dvd/DvdFixtures.h"
#include "platform/dvd/DvdPlugIn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace
{

// Reads the whole stream in uneven pieces.
QByteArray ReadAll(TDvdTitleReader &R)
{
    QByteArray All;
    // 7000 is no multiple of the 2048-byte sector, so reads start and stop inside sectors and the
    // reader has to carry its position over.
    std::vector<uint8_t> Buf(7000);
    for (;;) {
        const int32_t N = R.Read(Buf.data(), int32_t(Buf.size()));
        // End of stream and a failed read both stop the loop, so callers compare the length or the
        // bytes to notice a short result.
        if (N <= 0)
            break;
        All.append(reinterpret_cast<const char *>(Buf.data()), N);
    }
    return All;
}

bool StartsWithPack(const QByteArray &B)
{
    // These four bytes are the start code of an MPEG pack. The length is given because the text
    // begins with zero bytes and would otherwise count as empty.
    return B.size() >= 4 && B.startsWith(QByteArray("\x00\x00\x01\xba", 4));
}

} // namespace

TEST(DvdReader, AuthoredFolderListsOneTitleWithItsChaptersAndStreams)
{
    REQUIRE_DVD_FOLDER(Dir);
    // The folder above VIDEO_TS and VIDEO_TS itself name the same disc.
    for (const QString &Path : {Dir, Dir + QStringLiteral("/VIDEO_TS")}) {
        SCOPED_TRACE(Path.toStdString());
        std::vector<TDvdTitleInfo> Titles;
        ASSERT_EQ(ReadDvdTitles(Path, Titles), QString());
        // Asserted and not just expected, as the first title is indexed next.
        ASSERT_EQ(Titles.size(), 1u);
        const TDvdTitleInfo &T = Titles[0];
        EXPECT_EQ(T.ChapterCount, 3);
        EXPECT_NEAR(T.Length, 5.0, 0.2);
        EXPECT_TRUE(T.Pal);
        EXPECT_FALSE(T.Wide);
        EXPECT_EQ(T.Mpeg, 2);
        EXPECT_EQ(T.Width, 720);
        EXPECT_EQ(T.Height, 576);
        ASSERT_EQ(T.Audios.size(), 1u);
        EXPECT_EQ(T.Audios[0].Format, TDvdAudioInfo::afAC3);
        // 0x80 is the stream number of the first AC-3 track in a DVD program stream.
        EXPECT_EQ(T.Audios[0].ID, 0x80u);
        EXPECT_EQ(T.Audios[0].Channels, 2);
        EXPECT_EQ(T.Audios[0].Language, QStringLiteral("en"));
        EXPECT_TRUE(T.Subtitles.empty());
    }
}

TEST(DvdReader, PlugInFillsTheTitleRecord)
{
    REQUIRE_DVD_FOLDER(Dir);
    // Has to run before DVDGetTitle, which takes only an index and so answers from the disc listed
    // last. Its index starts at 0, whereas TDvdTitleReader counts titles from 1.
    ASSERT_EQ(DVDEnumTitle(QFile::encodeName(Dir).constData()), 1);
    TDVDTitle T;
    ASSERT_NE(DVDGetTitle(0, &T), 0);
    EXPECT_NEAR(T.Length, 5.0, 0.2);
    EXPECT_EQ(T.Video.Type_, dtMPEG2);
    EXPECT_EQ(T.Video.Norm, dnPAL);
    EXPECT_EQ(T.Video.Aspect, daTV);
    EXPECT_EQ(T.AudioCount, 1);
    EXPECT_EQ(T.Audios[0].Type_, dtAC3);
    EXPECT_EQ(T.Audios[0].ID, 0x80u);
    EXPECT_STREQ(T.Audios[0].Language, "en");
    EXPECT_EQ(T.SubtitleCount, 0);
    EXPECT_EQ(T.ChapterCount, 3);
    EXPECT_NE(T.IsValid, 0);
    // One title means that index 1 is past the end; this and a null record are both answered with
    // 0.
    EXPECT_EQ(DVDGetTitle(1, &T), 0);
    EXPECT_EQ(DVDGetTitle(0, nullptr), 0);
    EXPECT_GT(DVDGetLibVersion(), 0);
}

TEST(DvdReader, ChapterRangesSplitTheTitleStream)
{
    REQUIRE_DVD_FOLDER(Dir);
    TDvdTitleReader Whole;
    // The arguments after the folder are the title, its first chapter and its last chapter, both
    // chapters included.
    ASSERT_EQ(Whole.Open(Dir, 1, 1, 3), QString());
    const QByteArray All = ReadAll(Whole);
    EXPECT_EQ(All.size(), Whole.Size());
    EXPECT_EQ(All.size() % 2048, 0);
    EXPECT_TRUE(StartsWithPack(All));

    // The chapters one by one give the same bytes in the same order, each starting on a pack.
    QByteArray Joined;
    for (int C = 1; C <= 3; ++C) {
        TDvdTitleReader One;
        ASSERT_EQ(One.Open(Dir, 1, C, C), QString());
        const QByteArray Part = ReadAll(One);
        EXPECT_GT(Part.size(), 0);
        EXPECT_TRUE(StartsWithPack(Part));
        Joined += Part;
    }
    // Equality shows that neighbouring ranges neither overlap nor leave out a sector.
    EXPECT_EQ(Joined, All);

    // Seeking lands on the right byte; past the end is refused.
    ASSERT_TRUE(Whole.SeekTo(5000));
    uint8_t B[100];
    ASSERT_EQ(Whole.Read(B, 100), 100);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(B), 100), All.mid(5000, 100));
    EXPECT_FALSE(Whole.SeekTo(Whole.Size() + 1));
    // The end itself is a valid position, from which a read gives 0 bytes.
    ASSERT_TRUE(Whole.SeekTo(Whole.Size()));
    EXPECT_EQ(Whole.Read(B, 100), 0);

    // Chapters beyond the title are clamped to its last one.
    TDvdTitleReader Clamped;
    ASSERT_EQ(Clamped.Open(Dir, 1, 3, 99), QString());
    // A range of 3 to 99 must equal chapter 3 alone, which is the tail of the whole title.
    EXPECT_EQ(ReadAll(Clamped), All.right(int(Clamped.Size())));
}

TEST(DvdReader, BadSourcesGiveAnErrorNotACrash)
{
    testsupport::TempDir Tmp;
    const QString Empty = Tmp.path() + QStringLiteral("/empty");
    QDir().mkpath(Empty);
    const QString Text = Tmp.path() + QStringLiteral("/disc.iso");
    {
        QFile F(Text);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("not a disc image\n");
    }
    // A VIDEO_TS folder whose title table is garbage.
    const QString Broken = Tmp.path() + QStringLiteral("/broken");
    QDir().mkpath(Broken + QStringLiteral("/VIDEO_TS"));
    {
        QFile F(Broken + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // Three whole sectors of one repeated byte: the file exists under the right name, and only
        // its content is wrong.
        F.write(QByteArray(6144, '\x5a'));
    }
    for (const QString &Path : {Tmp.path() + QStringLiteral("/missing"), Empty, Text, Broken, QString()}) {
        SCOPED_TRACE(Path.toStdString());
        std::vector<TDvdTitleInfo> Titles;
        EXPECT_NE(ReadDvdTitles(Path, Titles), QString());
        EXPECT_TRUE(Titles.empty());
        EXPECT_EQ(DVDEnumTitle(QFile::encodeName(Path).constData()), 0);
        TDvdTitleReader R;
        EXPECT_NE(R.Open(Path, 1, 1, 1), QString());
        uint8_t B[16];
        // A reader whose Open failed can still be read and gives 0 bytes.
        EXPECT_EQ(R.Read(B, 16), 0);
        QString Label;
        EXPECT_FALSE(ReadDvdVolumeLabel(Path, Label));
    }
    EXPECT_EQ(DVDEnumTitle(nullptr), 0);
}

TEST(DvdReader, MissingTitlesAreRefused)
{
    REQUIRE_DVD_FOLDER(Dir);
    // The disc has one title and counting starts at 1, so these lie just below, well below and
    // just above the valid range.
    for (int Title : {0, -1, 2}) {
        TDvdTitleReader R;
        EXPECT_NE(R.Open(Dir, Title, 1, 1), QString()) << Title;
        EXPECT_EQ(R.Size(), 0);
    }
}

TEST(DvdReader, OpticalDrivesComeFromTheBlockDeviceList)
{
    testsupport::TempDir Tmp;
    // Created out of order and mixed with other block devices: only the sr names may come back,
    // sorted.
    for (const char *N : {"sr1", "sda", "sr0", "loop0"})
        QDir().mkpath(Tmp.path() + QLatin1Char('/') + QLatin1String(N));
    EXPECT_EQ(OpticalDriveDevices(Tmp.path()),
              (QStringList{QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")}));
    EXPECT_TRUE(OpticalDriveDevices(Tmp.path() + QStringLiteral("/none")).isEmpty());
}
