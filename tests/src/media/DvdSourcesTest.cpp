/*
 * Checks the text form of DVD sources and the ripper that produces it. Source names are built,
 * parsed, captioned and given another audio track as plain text, mostly against items made by
 * ItemWith. The ripper tests open a folder, mark titles or chapters in the item list, and compare
 * the resulting names and previews. Indexes in items count from 0 while titles and chapters in
 * source names count from 1, and many of the expected values rest on that shift.
 */
#include "src/media/DvdSources.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderFactory.h"
#include "src/media/DecoderOld.h"
#include "src/media/OldMediaLibrary.h"
#include "tests/platform/dvd/DvdFixtures.h"

#include <gtest/gtest.h>

namespace
{

// The ids are appended in order, so {0x80, 0x81, 0x82} fills entries 0 to 2 and leaves AudioCount
// at 3. The list must fit into Title.Audios, since its length isn't checked. A film passes -1 as
// BonusIndex, a bonus title -1 as FilmIndex.
TDVDItem ItemWith(int32_t FilmIndex, int32_t BonusIndex, int32_t Chapters,
                  std::initializer_list<uint32_t> AudioIds)
{
    TDVDItem It;
    It.FilmIndex = FilmIndex;
    It.BonusIndex = BonusIndex;
    It.Title.ChapterCount = Chapters;
    for (uint32_t Id : AudioIds)
        It.Title.Audios[It.Title.AudioCount++].ID = Id;
    return It;
}

QString Source(const QString &Tail)
{
    return QStringLiteral("opendvd:/media/disc|") + Tail;
}

class DvdSources : public ::testing::Test
{
protected:
    // No TearDown is needed, because the tests of this fixture don't unload the library or replace
    // its table.
    void SetUp() override { BindOldMediaLibrary(); }
};

} // namespace

TEST_F(DvdSources, SourceNameRoundTrip)
{
    TDVDParam P;
    // Ids are written in decimal, so 0x81 shows up as 129 in the name and must be parsed back to
    // 0x81.
    P.AudioID = 0x81;
    P.SubtitleID = 0;
    P.AudioChannels = 2;
    P.deinterlace = -1;
    const QString S = MakeDvdSource(QStringLiteral("/media/my disc"), 2, 4, 4, P);
    EXPECT_EQ(S, QStringLiteral("opendvd:/media/my disc|Title=2,FromChapter=4,ToChapter=4,AudioID=129,"
                                "SubtitleID=0,AudioChannels=2,Deinterlace=-1"));
    TDvdSourceParams R;
    ASSERT_TRUE(ParseDvdSource(S, R));
    EXPECT_EQ(R.Folder, QStringLiteral("/media/my disc"));
    EXPECT_EQ(R.Title, 2);
    EXPECT_EQ(R.FromChapter, 4);
    EXPECT_EQ(R.ToChapter, 4);
    EXPECT_EQ(R.AudioID, 0x81u);
    // The number -1 in the name becomes a plain flag: a value other than 0 can mean on, not just
    // 1.
    EXPECT_TRUE(R.Deinterlace);
    // The prefix is matched whatever its case, and Title is the one key that must be there.
    EXPECT_TRUE(ParseDvdSource(QStringLiteral("OpenDVD:/d|Title=1"), R));

    // Each entry lacks one needed part or has it malformed: the prefix, the folder, the bar, the
    // Title key, or a number as its value.
    for (const char *Bad : {"", "opendvd:", "opendvd:/d", "opendvd:|Title=1", "opendvd:/d|Title=x",
                            "opendvd:/d|FromChapter=1", "/d|Title=1", "opendvd:/d|Title"}) {
        SCOPED_TRACE(Bad);
        EXPECT_FALSE(ParseDvdSource(QString::fromLatin1(Bad), R));
    }
}

// The number shown is the film or bonus index plus one, so FilmIndex 1 gives 2. The chapter is
// added when both chapter keys are equal and the title has more than one chapter: 3 to 3 of 12
// adds it, 1 to 1 of 1 doesn't.
TEST_F(DvdSources, CaptionNamesFilmOrBonusAndASingleChapter)
{
    struct TCase {
        const char *Tail;
        TDVDItem Item;
        QString Expected;
    } Cases[] = {
        {"Title=1,FromChapter=1,ToChapter=12,AudioID=128", ItemWith(0, -1, 12, {}), CAPTION_DVD_VIDEO + " 1"},
        {"Title=1,FromChapter=3,ToChapter=3,AudioID=128", ItemWith(1, -1, 12, {}),
         CAPTION_DVD_VIDEO + " 2 (" + CAPTION_DVD_EPIZOD + " 3)"},
        {"Title=2,FromChapter=1,ToChapter=1,AudioID=128", ItemWith(-1, 0, 1, {}),
         CAPTION_DVD_BONUS_VIDEO + " 1"},
        {"Title=2,FromChapter=2,ToChapter=2,AudioID=128", ItemWith(-1, 4, 3, {}),
         CAPTION_DVD_BONUS_VIDEO + " 5 (" + CAPTION_DVD_EPIZOD + " 2)"},
        // Absent keys count as 0 on both sides.
        {"Title=2", ItemWith(-1, 0, 3, {}), CAPTION_DVD_BONUS_VIDEO + " 1 (" + CAPTION_DVD_EPIZOD + " 0)"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Tail);
        EXPECT_EQ(DvdSourceCaption(Source(QString::fromLatin1(C.Tail)), C.Item), C.Expected);
    }
}

TEST_F(DvdSources, AudioIndexAndAudioIdFollowTheTitlesAudioEntries)
{
    const TDVDItem It = ItemWith(0, -1, 1, {0x80, 0x81, 0x82});
    const QString S = Source(QStringLiteral("Title=1,FromChapter=1,ToChapter=1,AudioID=129,SubtitleID=0,"
                                            "AudioChannels=2,Deinterlace=0"));
    // 129 is 0x81, which stands at index 1 of the item's audio entries.
    EXPECT_EQ(DvdSourceAudioIndex(S, It), 1);
    // An id the title lacks is answered as it is; a non-number counts as 0; no keys give 0.
    EXPECT_EQ(DvdSourceAudioIndex(Source(QStringLiteral("AudioID=7,SubtitleID=0")), It), 7);
    EXPECT_EQ(DvdSourceAudioIndex(Source(QStringLiteral("AudioID=x,SubtitleID=0")), It), 0);
    // The item does have id 129, but without a SubtitleID key in the text the id isn't picked up,
    // and the rewrite below leaves such a text as it is.
    EXPECT_EQ(DvdSourceAudioIndex(Source(QStringLiteral("AudioID=129")), It), 0);

    // Index 2 holds 0x82, so the id becomes 130 while the other keys keep their values and order.
    EXPECT_EQ(SetDvdSourceAudioID(S, It, 2),
              Source(QStringLiteral("Title=1,FromChapter=1,ToChapter=1,AudioID=130,SubtitleID=0,"
                                    "AudioChannels=2,Deinterlace=0")));
    EXPECT_EQ(SetDvdSourceAudioID(Source(QStringLiteral("AudioID=129")), It, 0),
              Source(QStringLiteral("AudioID=129")));
    // An index outside the entries leaves the source unchanged instead of reading past them.
    EXPECT_EQ(SetDvdSourceAudioID(S, It, 3), S);
    EXPECT_EQ(SetDvdSourceAudioID(S, It, -1), S);

    EXPECT_EQ(DvdStreamTypeName(dtAC3), QStringLiteral("dtAC3"));
    EXPECT_EQ(DvdStreamTypeName(dtUnknown), QStringLiteral("dtUnknown"));
    EXPECT_EQ(DvdStreamTypeName(0), QString());
}

TEST_F(DvdSources, RipperReadsTheAuthoredFolderAndNamesChosenChapters)
{
    REQUIRE_DVD_FOLDER(Dir);
    TDVDRipper R;
    // The result is an error text, so an empty string means that the folder was opened.
    EXPECT_EQ(R.OpenDVDFolder(Dir), QString());
    ASSERT_EQ(R.DVDItems().size(), 1u);
    const TDVDItem &It = R.DVDItems()[0];
    // Five seconds is no film: a bonus title, not offered whole.
    EXPECT_FALSE(It.Enabled);
    EXPECT_EQ(It.FilmIndex, -1);
    EXPECT_EQ(It.BonusIndex, 0);
    EXPECT_EQ(It.Title.ChapterCount, 3);
    // Param.Title counts from 0, and the names below write it as Title=1. ToChapter already counts
    // from 1 and equals the chapter count.
    EXPECT_EQ(It.Param.Title, 0u);
    EXPECT_EQ(It.Param.ToChapter, 3u);
    EXPECT_EQ(It.Param.AudioID, 0x80u);
    EXPECT_EQ(It.Param.deinterlace, -1);
    EXPECT_EQ(It.EncodingChapters, std::vector<bool>(3, false));

    TStringList Names;
    TDVDItems Items;
    R.GetFileNames(Names, Items);
    // With no title enabled and no chapter marked there is nothing to name.
    EXPECT_EQ(Names.Count(), 0);

    // Whole titles first, then the chosen chapters.
    R.DVDItems()[0].Enabled = true;
    // Entry 1 is the second chapter, hence FromChapter=2,ToChapter=2 in the second name.
    R.DVDItems()[0].EncodingChapters[1] = true;
    R.GetFileNames(Names, Items);
    const QString Tail = QStringLiteral(",AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=-1");
    ASSERT_EQ(Names.Count(), 2);
    EXPECT_EQ(Names[0],
              QStringLiteral("opendvd:") + Dir + QStringLiteral("|Title=1,FromChapter=1,ToChapter=3") + Tail);
    EXPECT_EQ(Names[1],
              QStringLiteral("opendvd:") + Dir + QStringLiteral("|Title=1,FromChapter=2,ToChapter=2") + Tail);
    ASSERT_EQ(Items.size(), 2u);
    // Items runs parallel to Names, and a chapter's entry keeps the marks of the whole title
    // rather than just its own.
    EXPECT_EQ(Items[1].EncodingChapters, (std::vector<bool>{false, true, false}));

    // A chapter of -1 asks for the whole title; otherwise it is an index from 0, so 1 gives
    // chapter 2.
    EXPECT_EQ(R.GetDVDParams(0, -1), Names[0]);
    EXPECT_EQ(R.GetDVDParams(0, 1), Names[1]);
    EXPECT_EQ(R.GetDVDParams(1, -1), QString());
    EXPECT_EQ(R.GetDVDParams(-1, -1), QString());
}

TEST_F(DvdSources, RipperFailuresGiveTheirTexts)
{
    testsupport::TempDir Tmp;
    TDVDRipper R;
    EXPECT_EQ(R.OpenDVDFolder(Tmp.path()), MSG_ERR_DVD_NOT_FIND);
    EXPECT_TRUE(R.DVDItems().empty());
    // A missing folder and an empty one give the same text, so a caller can't tell them apart by
    // it.
    EXPECT_EQ(R.OpenDVDFolder(Tmp.path() + QStringLiteral("/missing")), MSG_ERR_DVD_NOT_FIND);
    TStringList Names;
    TDVDItems Items;
    R.GetFileNames(Names, Items);
    EXPECT_EQ(Names.Count(), 0);
    EXPECT_EQ(R.GetPreview(0, -1), nullptr);
}

TEST_F(DvdSources, PreviewsFallBackToTheBlankPictures)
{
    REQUIRE_DVD_FOLDER(Dir);
    TDVDRipper R;
    ASSERT_EQ(R.OpenDVDFolder(Dir), QString());
    // Pointers are compared, not pixels: the blank title and the blank chapter are two separate
    // bitmaps, and the chapter one is handed out for every chapter without a preview.
    TBitmap32 *BlankTitle = R.GetPreview(0, -1);
    TBitmap32 *BlankChapter = R.GetPreview(0, 0);
    ASSERT_NE(BlankTitle, nullptr);
    ASSERT_NE(BlankChapter, nullptr);
    EXPECT_NE(BlankTitle, BlankChapter);

    TBitmap32 Pic;
    Pic.SetSize(160, 120);
    R.SetPreview(&Pic, 0, -1);
    TBitmap32 *Main = R.GetPreview(0, -1);
    ASSERT_NE(Main, BlankTitle);
    // The preview is kept at a reduced size: 160x120 comes back as 80x60, still 4:3.
    EXPECT_EQ(Main->Width(), 80);
    EXPECT_EQ(Main->Height(), 60);
    // A chapter outside the title answers the main preview.
    EXPECT_EQ(R.GetPreview(0, 7), Main);
    // Chapter 2 exists but has no picture of its own, so it gets the blank one and not the main
    // preview.
    EXPECT_EQ(R.GetPreview(0, 2), BlankChapter);
    R.SetPreview(&Pic, 0, 2);
    EXPECT_NE(R.GetPreview(0, 2), BlankChapter);
    R.SetPreview(&Pic, 0, 9);  // ignored
    R.SetPreview(&Pic, 3, -1); // ignored
    EXPECT_EQ(R.GetPreview(3, -1), nullptr);
}

TEST_F(DvdSources, DrivesAndFolderSearch)
{
    testsupport::TempDir Tmp;
    // With 1 as first argument the text is taken as a folder path: 0 if it exists, -1 if not.
    EXPECT_EQ(FindDriveByVolumeLabel(1, Tmp.path()), 0);
    EXPECT_EQ(FindDriveByVolumeLabel(1, Tmp.path() + QStringLiteral("/missing")), -1);
    QStringList Drives;
    const int32_t Count = ListOpticalDrives(&Drives);
    EXPECT_EQ(Count, Drives.size());
    // A machine with a drive could hold any disc, so the label search is checked just where no
    // drive is found.
    if (Count == 0) {
        EXPECT_EQ(FindDriveByVolumeLabel(0, QStringLiteral("MY_DISC")), -1);
    }
    // The global list must match what the call has just returned.
    EXPECT_EQ(OpticalDriveList, Drives);
}

TEST_F(DvdSources, PlugInEntriesNeedLoading)
{
    ASSERT_TRUE(LoadDVDPlugIn(QString()));
    EXPECT_TRUE(DVDPlugInLoaded());
    TDVDTitle T;
    T.Length = 99;
    // No titles are found, so index 0 in the next call is already out of range.
    EXPECT_EQ(DVDEnumTitles(QStringLiteral("/no/such/disc")), 0);
    EXPECT_FALSE(DVDGetTitleInfo(0, T));
    EXPECT_EQ(T.Length, 0); // zero-filled before the call
}
