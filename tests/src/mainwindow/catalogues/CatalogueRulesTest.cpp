/*
 * Pins down the rules the effect, transition and new-item catalogues work by: how names are looked
 * up, how entries are ordered, how numbers turn into indexes, speeds and durations, and how rows
 * are drawn. Tests that need files write them into a temporary folder, run the loader on it and
 * compare the results, sometimes down to the bytes left on disk. Two kinds of state outlive a
 * single call: the stored settings, and the global folders AppDataFolder and ProgramFolder. So the
 * list tests delete their settings before loading, and a test that redirects a global folder saves
 * it first and puts it back at its end.
 */
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Registry.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/EffectEditorRules.h"
#include "src/mainwindow/catalogues/EffectPresetNames.h"
#include "src/mainwindow/catalogues/EffectPreviewVideoRules.h"
#include "src/mainwindow/catalogues/ExtraNewLists.h"
#include "src/mainwindow/catalogues/PresetBrowserOrder.h"
#include "src/mainwindow/catalogues/PreviewCurFrameOfVideoLayer.h"
#include "src/mainwindow/catalogues/TransitionApplyRules.h"
#include "src/mainwindow/catalogues/TransitionCatalogueRules.h"
#include "src/mainwindow/catalogues/VideoTransitionRules.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ItemPreviews.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/titles/NewItemMarks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// --- preset names ---------------------------------------------------------------------------

TEST(PresetNames, SectionFallbacksAndPremiumLines)
{
    // Two folders, because the names come from both: the user folder gives categories, presets and
    // the user's own names, the program folder the premium ones.
    TempDir user, program;
    WriteFileBytes(user.file("CtgNames.dat"),
                   "[english]\r\n01_Retro=Retro\r\nUserEffects=Mine\r\n[german]\r\n"
                   "01_Retro=Alt\r\n");
    // No sections at all: read line by line.
    WriteFileBytes(user.file("Names.dat"), "old_film=Old film\r\nnot a name\r\n");
    WriteFileBytes(user.file("UserNames.dat"), "abc1=My look\r\n");
    // The line starting with # must be skipped as a whole; the check on "comment" below would find
    // a name if the mark were merely stripped.
    WriteFileBytes(program.file("PremiumNames.dat"), "# comment=x\r\nsun=Sun\r\n");
    TPresetNameLists n;
    n.Reload(user.path() + "/", program.path() + "/", "Polish"); // no such section: english
    EXPECT_EQ(n.CategoryName("01_Retro"), "Retro");
    // An unknown category is shown under its own key, while an unknown preset gives an empty name.
    // PresetCaption is the variant that falls back to the file's base name.
    EXPECT_EQ(n.CategoryName("02_New"), "02_New");
    EXPECT_EQ(n.UserCategoryCaption(), "Mine");
    EXPECT_EQ(n.PresetName("old_film"), "Old film");
    EXPECT_EQ(n.PresetName("sun"), "Sun");
    EXPECT_EQ(n.PresetName("comment"), "");
    EXPECT_EQ(n.PresetCaption("abc1"), "My look");
    EXPECT_EQ(n.PresetCaption("nameless"), "nameless");
    // The language is passed as "German" and the section is written [german], so section names
    // must match regardless of case.
    n.Reload(user.path() + "/", program.path() + "/", "German");
    EXPECT_EQ(n.CategoryName("01_Retro"), "Alt");

    // A missing file leaves what was read before.
    QFile::remove(user.file("UserNames.dat"));
    n.Reload(user.path() + "/", program.path() + "/", "English");
    EXPECT_EQ(n.PresetName("abc1"), "My look");
}

TEST(PresetNames, BinaryOrHugeFilesNameNothing)
{
    TempDir user;
    // The length 6 has to be given: the data starts with a zero byte, and a QByteArray built from
    // the bare literal would end there and be empty.
    WriteFileBytes(user.file("Names.dat"), QByteArray("\x00\x01=\x02\xff\xfe", 6));
    WriteFileBytes(user.file("CtgNames.dat"), QByteArray(5 * 1024 * 1024, 'a'));
    TPresetNameLists n;
    n.Reload(user.path() + "/", user.path() + "/", "english");
    // With nothing read, the lookup falls back to the key, so "a" comes back as "a".
    EXPECT_TRUE(n.Ctg.isEmpty());
    EXPECT_EQ(n.CategoryName("a"), "a");
}

TEST(PresetNames, DeletingAUserPresetKeepsEveryOtherLine)
{
    TempDir user;
    // The preset my1 stands in both language sections and warm has a different caption in each, so
    // the test can tell a removal across sections from one that touches just the loaded language.
    const QByteArray names =
        "[english]\r\nwarm=Warm\r\nmy1=Mine\r\n[german]\r\nwarm=Warm (de)\r\nmy1=Meins\r\n";
    WriteFileBytes(user.file("Names.dat"), names);
    WriteFileBytes(user.file("UserNames.dat"), "my1=Mine\r\nmy2=Other\r\n");
    TPresetNameLists n;
    n.Reload(user.path() + "/", user.path() + "/", "german");
    // German is loaded, yet the my1 line must go from the english section as well, and from
    // UserNames.dat. The key is given in upper case to show that case does not matter.
    n.RemoveUserPreset(user.path() + "/", "MY1");
    EXPECT_EQ(n.PresetName("my1"), "");
    EXPECT_EQ(n.PresetName("my2"), "Other");
    // Compared byte for byte, so the section headers, the CRLF line ends and the other language's
    // caption must all survive the rewriting of the file.
    EXPECT_EQ(ReadFileBytes(user.file("Names.dat")),
              "[english]\r\nwarm=Warm\r\n[german]\r\nwarm=Warm (de)\r\n");
    EXPECT_EQ(ReadFileBytes(user.file("UserNames.dat")), "my2=Other\r\n");
    // Another language still reads its own names afterwards.
    n.Reload(user.path() + "/", user.path() + "/", "english");
    EXPECT_EQ(n.PresetName("warm"), "Warm");
}

// --- preset order ---------------------------------------------------------------------------

TEST(PresetOrder, PinnedThenUpThenNatural)
{
    TPresetNameLists n;
    // The lists are filled directly in their key=caption form, without files. The long numbers are
    // the pinned presets; their captions are in the opposite order to their numbers, so sorting by
    // number would be noticed.
    n.Names = {"83002952530127531=Zebra", "83002952721697171=Yak", "a=Item 10", "b=Item 9", "up=<..>"};
    n.UserNames = {"u=Item 1"};
    // The two paths use different folders, /x/ and /y/, so the result must come from the base name
    // alone; "a" against "a" gives 0. The result is reduced to its sign because its size carries
    // no meaning.
    auto cmp = [&](const char *a, const char *b, bool fav) {
        const int32_t r =
            ComparePresetFiles(QString("/x/%1.eff").arg(a), QString("/y/%1.eff").arg(b), fav, n);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    };
    struct Case {
        const char *A, *B;
        bool Fav;
        int32_t Want;
    };
    // In the favourites the pinned presets come first, then "up", then the rest in natural order;
    // elsewhere pinning has no effect. Natural order puts "Item 9" (b) before "Item 10" (a), where
    // plain text order would do the reverse. A preset without a name sorts by that empty name: by
    // its base name, "nameless" would come after "Item 1".
    const Case cases[] = {
        {"83002952530127531", "up", true, -1},
        {"a", "83002952721697171", true, 1},
        {"83002952721697171", "83002952530127531", true, -1}, // both pinned: by name
        {"83002952530127531", "a", false, 1},                 // pinned only in the favourites
        {"a", "up", false, 1},
        {"up", "a", false, -1},
        {"b", "a", false, -1}, // natural
        {"u", "b", false, -1},
        {"nameless", "u", false, -1},
        {"a", "a", false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cmp(c.A, c.B, c.Fav), c.Want) << c.A << " " << c.B;
}

// --- editor values --------------------------------------------------------------------------

TEST(EffectEditorValues, Mappings)
{
    EXPECT_EQ(PixelBlockSize(7), 8);
    EXPECT_EQ(PixelBlockSize(8), 8);
    EXPECT_EQ(AutoPixelBlockSize(1920, 1080), 30);
    // The scale is inverted: a setting of 255 gives opacity 0 and a setting of 0 gives 255.
    EXPECT_EQ(VignetteOpacity(255), 0);
    EXPECT_EQ(VignetteOpacity(0), 255);
    // The reversed scale starts at 1, not 0: the highest value, 10 of 10, gives 1.
    EXPECT_EQ(ReversedSpeed(10, 10), 1);
    EXPECT_EQ(ClampToRange(99, 1, 10), 10);
    EXPECT_EQ(ClampToRange(-3, 1, 10), 1);
    // The size 5 is kept and the sign turns round in both calls: the result is positive with
    // second argument 1 and negative with 0.
    EXPECT_EQ(HorizLineSpeed(-5, 1), 5);
    EXPECT_EQ(HorizLineSpeed(5, 0), -5);
    EXPECT_EQ(PhotoNoisePage(1), 0);
    EXPECT_EQ(PhotoNoisePage(-1), 1);
    // The numbers handed in count from 1 and the picture files from 0, so 6 means 5.jpg and, for
    // the vignette, 1 means 0.jpg.
    EXPECT_EQ(OldPhotoMaskFile(6), "Resources/OldPhoto/5.jpg");
    EXPECT_EQ(VignetteMaskFile(1), "Resources/Vignette/0.jpg");
    // The slider has three straight stretches. From -100 to 0 the speed is 1 + position / 100, so
    // -50 gives 0.5; from 0 to 50 it is 1 + position / 50, so 25 gives 1.5; above 50 it is 2 +
    // (position - 50) / 25, so 75 gives 3. Whole speeds are labelled without decimals, others with
    // two.
    const struct {
        int32_t Position;
        double Speed;
        const char *Label;
    } overlay[] = {{-100, 0, "0x"}, {-50, 0.5, "0.50x"}, {0, 1, "1x"},  {25, 1.5, "1.50x"},
                   {50, 2, "2x"},   {75, 3, "3x"},       {100, 4, "4x"}};
    for (const auto &c : overlay) {
        EXPECT_DOUBLE_EQ(OverlaySpeed(c.Position), c.Speed) << c.Position;
        EXPECT_EQ(OverlaySpeedLabel(OverlaySpeed(c.Position)), c.Label) << c.Position;
    }
}

// --- transitions catalogue ------------------------------------------------------------------

TEST(TransitionNumbering, IndexesComeFromTheTable)
{
    // Main numbers have gaps, so an index is a place in the table and not number minus 1: 1, 2, 5
    // and 7 give 0, 1, 2 and 3. Main ends at 58, Gradient goes on with 58 + number (60 gives 118),
    // and WithVideo uses 1000 + number, counting from 0. Case, the kind of slash and a .png ending
    // make no difference. An unlisted number, a number that is not digits, an unknown group or a
    // missing group gives -1.
    const struct {
        const char *Member;
        int32_t Index;
    } cases[] = {
        {"Main\\1", 0},       {"Main\\2", 1},         {"main/5.png", 2},
        {"Main\\3", -1}, // 3 is not in the table
        {"Main\\71", 58},     {"Gradient\\1", 59},    {"Gradient/60.png", 118},
        {"Gradient\\61", -1}, {"WithVideo\\0", 1000}, {"WithVideo\\1", 1001},
        {"Main\\twelve", -1}, {"Other\\1", -1},       {"12", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransitionIndexOfMember(c.Member), c.Index) << c.Member;
    // A picture missing on disk shifts nothing: each index stands for its own file.
    EXPECT_EQ(TransitionIndexOf("Main", 7), 3);
    // This is the common form of a name: lower case, backslash, no extension. The thumbnail
    // comparisons below use names written like this.
    EXPECT_EQ(TransitionMemberName("Gradient/5.png"), "gradient\\5");
}

TEST(TransitionNumbering, SortListOrderNewMarksAndNaturalFallback)
{
    TempDir dir;
    // The two lines differ in case and slash on purpose; both must still match names such as
    // main\12 after loading.
    WriteFileBytes(dir.file("Sort.dat"), "MAIN\\12.png\r\nmain/1.png\r\n");
    const QStringList sort = LoadTransitionSortList(dir.file("Sort.dat"));
    // The place in the sort list decides, not the number: 12 is listed above 1 and so comes first.
    EXPECT_LT(CompareTransitionThumbs("main\\12", false, "main\\1", false, sort), 0);
    EXPECT_LT(CompareTransitionThumbs("main\\1", false, "main\\2", true, sort), 0); // listed first
    EXPECT_LT(CompareTransitionThumbs("main\\9", true, "main\\2", false, sort), 0); // then new ones
    // Neither name is listed or new, so natural order applies and 2 comes before 10. An empty
    // name, in the next check, compares as equal.
    EXPECT_LT(CompareTransitionThumbs("main\\2", false, "main\\10", false, sort), 0);
    EXPECT_EQ(CompareTransitionThumbs("", false, "main\\10", false, sort), 0);

    const QStringList none = LoadTransitionSortList(dir.file("Missing.dat"));
    EXPECT_TRUE(none.isEmpty());
    std::vector<QString> names = {"main\\10", "gradient\\2", "main\\9", "gradient\\10"};
    // std::sort needs a strict "comes before", so a result of 0 must count as false; using <= 0
    // here would break its precondition.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return CompareTransitionThumbs(a, false, b, false, none) < 0;
    });
    EXPECT_EQ(names, (std::vector<QString>{"gradient\\2", "gradient\\10", "main\\9", "main\\10"}));
}

// --- applying transitions -------------------------------------------------------------------

TEST(TransitionApply, FirstDuration)
{
    // A video neighbour counts with its cut, here 4000 - 1000 = 3000 ms, and not with its full
    // 9000 ms. The photos have no cut and count with their last value.
    const TTransitionNeighbour videoCut3s{true, 1000, 4000, 9000};
    const TTransitionNeighbour photo0{false, 0, 0, 0};
    const TTransitionNeighbour photo1s{false, 0, 0, 1000};
    // The expected durations are half of the shortest clip involved, with 2000 ms as the ceiling.
    // Half of the 3000 ms cut gives 1500, and half of the 1000 ms previous photo gives 500. The
    // clip's own speed counts too: 3000 ms at speed 2.0 plays for 1500 ms, which gives 750. In the
    // input the next neighbour stands before the previous one. A next photo without a duration is
    // given 4000 ms, twice the transition; a NextDuration of 0 means there is none to set.
    const struct {
        const char *Name;
        TFirstTransitionInput In;
        int32_t Duration;
        int64_t NextDuration;
    } cases[] = {
        {"video cut to 3 s next", {10000, 1.0, videoCut3s, std::nullopt}, 1500, 0},
        {"photo without duration next", {10000, 1.0, photo0, std::nullopt}, 2000, 4000},
        {"short previous only", {10000, 1.0, std::nullopt, photo1s}, 500, 0},
        {"no neighbours", {10000, 1.0, std::nullopt, std::nullopt}, 2000, 0},
        {"fast short clip", {3000, 2.0, std::nullopt, std::nullopt}, 750, 0},
    };
    for (const auto &c : cases) {
        const TFirstTransition r = FirstTransitionDuration(c.In);
        EXPECT_EQ(r.Duration, c.Duration) << c.Name;
        EXPECT_EQ(r.NextClipDuration, c.NextDuration) << c.Name;
    }
    // The shift is the second value minus the first, so rows move left by 1500 when the start
    // drops from 12000 to 10500. With no values there is nothing to move.
    EXPECT_EQ(LinkedRowsShift(12000, 10500), -1500);
    EXPECT_EQ(LinkedRowsShift(std::nullopt, std::nullopt), 0);
}

TEST(TransitionApply, RandomChoiceCoversEveryThumbnail)
{
    // The fixed seed makes the draw repeatable. With 300 draws from three tags, an even choice
    // practically cannot miss one, so a missing tag points to a range that stops too early.
    std::mt19937 rng(7);
    const std::vector<int32_t> tags = {0, 59, 1001};
    const std::vector<int32_t> drawn = RandomTransitionTags(tags, 300, rng);
    ASSERT_EQ(drawn.size(), 300u);
    // Comparing sets also catches foreign values: a drawn position such as 1 or 2 would appear as
    // an extra member.
    const std::set<int32_t> seen(drawn.begin(), drawn.end());
    EXPECT_EQ(seen, (std::set<int32_t>{0, 59, 1001})); // the last thumbnail too, tags not positions
    // Without thumbnails the result must be empty although five were asked for, as there is
    // nothing to pick from.
    EXPECT_TRUE(RandomTransitionTags({}, 5, rng).empty());
}

// --- video-based transitions ----------------------------------------------------------------

TEST(VideoTransition, SpeedDropAndSync)
{
    // The speed fits the video into two seconds: 4 s needs 2.0 and 1 s needs 0.5. The frame drop
    // is ten times the speed, but not below 10: 1.25 gives 12.5 and is cut to 12, while 0.5 gives
    // 5 and is raised to 10. The sync type is 0 at normal speed and 2 at the other speeds.
    const struct {
        int64_t DurationUs;
        double Speed;
        int32_t Drop, Sync;
    } cases[] = {{4000000, 2.0, 20, 2}, {1000000, 0.5, 10, 2}, {2000000, 1.0, 10, 0}, {2500000, 1.25, 12, 2}};
    for (const auto &c : cases) {
        const TVideoTransitionPlayback p = VideoTransitionPlayback(c.DurationUs);
        EXPECT_DOUBLE_EQ(p.Speed, c.Speed) << c.DurationUs;
        EXPECT_EQ(p.FrameDrop, c.Drop) << c.DurationUs;
        EXPECT_EQ(p.SyncType, c.Sync) << c.DurationUs;
    }
    // The width is rounded up, 533 to 536, and h=-1 lets ffmpeg work out the height that keeps the
    // proportions.
    EXPECT_EQ(VideoTransitionScaleFilter(533), "scale=w=536:h=-1");
    // One frame length is taken off before the percentage is applied, so 100 % still lands on a
    // frame and not on the end of the video: 2000000 - 40000 = 1960000, and half of that is
    // 980000.
    EXPECT_EQ(VideoTransitionSeekTarget(2000000, 0.04, 100), 1960000);
    EXPECT_EQ(VideoTransitionSeekTarget(2000000, 0.04, 50), 980000);
    EXPECT_EQ(VideoTransitionPercent(1000000, 2000000), 50);
}

// --- extra new-item lists -------------------------------------------------------------------

namespace
{

// Records which files the loader handed over, split into category lists and item lists.
struct TLoaded {
    QStringList Categories, Items;
    // The stem is put into both settings prefixes, so "Titles" gives NewCtgTitles and NewTitles.
    // The callbacks hold this object's address, so it must stay alive and in place until the load
    // has returned.
    TExtraNewListKinds Kinds(const QString &Stem)
    {
        return {"NewCtg" + Stem, "New" + Stem,
                [this](const QString &f) { Categories << QFileInfo(f).fileName(); },
                [this](const QString &f) { Items << QFileInfo(f).fileName(); }};
    }
};

// Makes a file look Days old. Call it after the content has been written, since another write
// would set a fresh time. A failed ASSERT leaves this helper but not the calling test.
void Age(const QString &File, int Days)
{
    QFile f(File);
    // QFile can set a time on an open file only, and ReadWrite opens it without truncating, so the
    // content stays as it was.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addDays(-Days), QFileDevice::FileModificationTime));
}

// Returns -1 when the key or the value is missing. The stored versions and dates are positive, so
// a test can use -1 to check that nothing was written.
double ReadSetting(const QString &Name)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg) || !reg.ValueExists(Name))
        return -1;
    return reg.ReadFloat(Name);
}

void DeleteSettings(const QStringList &Names)
{
    TRegistry reg;
    if (OpenSettingsKey(&reg))
        for (const QString &n : Names)
            reg.DeleteValue(n);
}

} // namespace

TEST(ExtraNewLists, StampedOnceAndFreshFilesRestartTheirPeriod)
{
    // These values outlast a test run. Left in place, they could satisfy the checks below or stop
    // a new period from being recorded.
    DeleteSettings({"NewTitlesMaxVer", "NewTitlesMaxDate", "NewCtgTitlesMaxVer", "NewCtgTitlesMaxDate"});
    TempDir dir;
    WriteFileBytes(dir.file("fresh.dat"), "Name1=Sky\r\n");
    // Mixed-case endings must be recognised: .Ctg goes to the categories and .DAT to the items.
    WriteFileBytes(dir.file("OLD.Ctg"), "Name1=Nature\r\n");
    Age(dir.file("OLD.Ctg"), 25);
    WriteFileBytes(dir.file("stamped.DAT"), "[20.0]\r\nName1=Sea\r\n");
    // An empty file gets no version line and is not loaded. The text file and the folder named
    // like a list, created next, must not be picked up either.
    WriteFileBytes(dir.file("empty.dat"), "");
    WriteFileBytes(dir.file("notes.txt"), "Name1=x\r\n");
    QDir().mkpath(dir.file("folder.ctg"));
    TLoaded loaded;
    // Taken once, so that the expected end date can be worked out from the same moment the loader
    // is given.
    const TDateTime now = Now();
    LoadExtraNewLists(dir.path(), "26.0", now, loaded.Kinds("Titles"));

    // An unstamped list gets the program version as its first line, even the 25-day-old one; a
    // list that already carries 20.0 keeps it.
    EXPECT_EQ(ReadFileBytes(dir.file("fresh.dat")), "[26.0]\r\nName1=Sky\r\n");
    EXPECT_EQ(ReadFileBytes(dir.file("OLD.Ctg")), "[26.0]\r\nName1=Nature\r\n");
    EXPECT_EQ(ReadFileBytes(dir.file("stamped.DAT")), "[20.0]\r\nName1=Sea\r\n");
    EXPECT_EQ(ReadFileBytes(dir.file("empty.dat")), "");
    EXPECT_EQ(loaded.Items, (QStringList{"fresh.dat", "stamped.DAT"}));
    EXPECT_EQ(loaded.Categories, (QStringList{"OLD.Ctg"}));
    EXPECT_DOUBLE_EQ(ReadSetting("NewTitlesMaxVer"), 26.0);
    // TDateTime counts in days, so the period ends 20 days after now. The tolerance of 1e-6 day is
    // just under a tenth of a second.
    EXPECT_NEAR(ReadSetting("NewTitlesMaxDate"), now + 20, 1e-6);
    EXPECT_EQ(ReadSetting("NewCtgTitlesMaxVer"), -1); // 25 days old: no new period

    // The next start only loads them.
    TLoaded again;
    // A newer version, 27.0, is passed on purpose: the stamps and the stored 26.0 must not move,
    // or the lists would count as new again after each update.
    LoadExtraNewLists(dir.path(), "27.0", now, again.Kinds("Titles"));
    EXPECT_EQ(ReadFileBytes(dir.file("fresh.dat")), "[26.0]\r\nName1=Sky\r\n");
    EXPECT_EQ(again.Items.size(), 2);
    EXPECT_DOUBLE_EQ(ReadSetting("NewTitlesMaxVer"), 26.0);

    LoadExtraNewLists(dir.file("missing"), "26.0", now, again.Kinds("Titles")); // nothing, no error
}

TEST(ExtraNewLists, EachCatalogueReadsItsOwnUserFolderIntoItsMarks)
{
    // One catalogue: its folder under the user's data, the stem of its settings names, and the
    // load itself. The load is a function because it must wait until the folder and files exist.
    struct TCase {
        const char *Folder;
        const char *Kind;
        // Loads the user's lists into fresh marks; whether the item and the category are new.
        std::function<std::pair<bool, bool>()> Run;
    };
    // The marks are created inside the functions, so no catalogue sees what another one loaded.
    // Names are looked up in a different case than the files use, "GLOW" for "Glow", and must
    // still be found.
    const std::vector<TCase> cases = {
        {"NewTitles", "Titles",
         [] {
             TActionsNewCtgTitles ctg;
             TActionsNewTitles items;
             ExistsNewExtraTitles(ctg, items);
             return std::pair{items.IsNewTitle("GLOW") && items.GetIndexInSortStrings("glow") == 0,
                              ctg.IsNewCtg("Nature")};
         }},
        {"NewPictures", "Pictures",
         [] {
             TActionsNewCtgPictures ctg;
             TActionsNewPictures items;
             ExistsNewExtraPictures(ctg, items);
             return std::pair{items.IsNewPicture("Glow"), ctg.IsNewCtg("nature")};
         }},
        {"NewEff", "Effects",
         [] {
             TActionsNewCtgEffects ctg;
             TActionsNewEffects items;
             ExistsNewExtraEffects(ctg, items);
             return std::pair{items.IsNewEffects("glow"), ctg.IsNewCtg("Nature")};
         }},
    };
    // The checks in the loop are EXPECT ones, which carry on after a failure, so the restore at
    // the end is reached. An ASSERT there would return early and leave AppDataFolder pointing to a
    // temporary folder.
    const QString savedFolder = AppDataFolder;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString kind = c.Kind;
        DeleteSettings({"New" + kind + "MaxVer", "New" + kind + "MaxDate", "New" + kind + "MinVer",
                        "NewCtg" + kind + "MaxVer", "NewCtg" + kind + "MaxDate", "NewCtg" + kind + "MinVer"});
        TempDir user;
        // Must be set before Run, because the loaders are given no path and find the user's folder
        // through this global.
        AppDataFolder = user.path();
        QDir().mkpath(user.file(c.Folder));
        WriteFileBytes(user.file(QString(c.Folder) + "/extra.Dat"), "Name1=Glow\r\n");
        WriteFileBytes(user.file(QString(c.Folder) + "/extra.ctg"), "Name1=Nature\r\n");
        // Another catalogue's folder is not read.
        WriteFileBytes(user.file("elsewhere.dat"), "Name1=Glow\r\n");
        const auto [item, category] = c.Run();
        EXPECT_TRUE(item);
        EXPECT_TRUE(category);
        EXPECT_EQ(ReadFileBytes(user.file(QString(c.Folder) + "/extra.Dat")),
                  "[" + ProgramVersion.toUtf8() + "]\r\nName1=Glow\r\n");
        EXPECT_DOUBLE_EQ(ReadSetting("New" + kind + "MaxVer"), VersionTextToFloat(ProgramVersion));
        EXPECT_DOUBLE_EQ(ReadSetting("NewCtg" + kind + "MaxVer"), VersionTextToFloat(ProgramVersion));
        // Still without a version line, so the loader did not touch this file in the parent
        // folder.
        EXPECT_EQ(ReadFileBytes(user.file("elsewhere.dat")), "Name1=Glow\r\n");
    }
    AppDataFolder = savedFolder;
}

// --- the thumbnails' source picture of a video layer ------------------------------------------

TEST(PreviewCurFrameOfVideoLayer, TurnsAPictureUprightByItsRotationTag)
{
    // A 4 x 2 picture with a marked top-left corner.
    const auto make = [] {
        // A new bitmap for each call, since TurnByMetaAngle changes the one it is given.
        auto b = std::make_unique<TBitmap32>(4, 2);
        b->Clear(Color32(0, 0, 0));
        b->SetPixel(0, 0, Color32(255, 0, 0));
        return b;
    };
    // One angle with the size expected after the turn. A corner of -1, -1 means its position is
    // not checked here.
    struct TCase {
        int32_t Angle;
        int32_t W, H;
        TPoint Corner; // where the marked corner ends up
    };
    // An angle that is no quarter turn, such as 45, leaves the picture alone. A half turn keeps
    // the size and moves the corner from 0, 0 to 3, 1, the last pixel of 4 x 2. Quarter turns swap
    // width and height.
    for (const TCase &c : std::vector<TCase>{{0, 4, 2, {0, 0}},
                                             {45, 4, 2, {0, 0}},
                                             {180, 4, 2, {3, 1}},
                                             {90, 2, 4, {-1, -1}},
                                             {270, 2, 4, {-1, -1}}}) {
        SCOPED_TRACE(c.Angle);
        const auto b = make();
        TurnByMetaAngle(*b, c.Angle);
        EXPECT_EQ(b->Width(), c.W);
        EXPECT_EQ(b->Height(), c.H);
        if (c.Corner.X >= 0) {
            EXPECT_EQ(b->Pixel(c.Corner.X, c.Corner.Y), Color32(255, 0, 0));
        }
    }
    // A quarter turn each way ends in opposite corners; -90 is 270.
    const auto q = make(), t = make(), m = make();
    TurnByMetaAngle(*q, 90);
    TurnByMetaAngle(*t, 270);
    TurnByMetaAngle(*m, -90);
    // Both pictures are 2 x 4 by now, so a difference can only come from where the red pixel ended
    // up.
    EXPECT_NE(q->Image(), t->Image());
    EXPECT_EQ(t->Image(), m->Image());
}

TEST(PreviewCurFrameOfVideoLayer, WaitsForTheLayersPlayerAndKeepsAPictureItHasAlready)
{
    // The comma expression registers the classes and yields true; being static, it runs once even
    // if the test is repeated in the same process.
    static const bool registered = (RegisterVyqLibraryClasses(), true);
    (void)registered;
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    view->Format()->SetSize({640, 360});
    view->Empty();
    // The cast gives null if the first page is missing or of another type, and the ASSERT then
    // stops the test before page is used.
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    TTimeLineModel model;
    auto *track = new TVideoLayerTrack(model.VideoLayersList());
    // Puts the time 2000 asked for below inside the layer.
    track->CutEnd = 4000;
    model.VideoLayersList()->AddLayer(track, true);
    auto *picture = VyqCreate<TVyqLayerPicture>(page->Layers());
    // Links the picture on the page to the track through its ID, so that the layer at index 0 has
    // a picture to look for.
    track->AddVyqLayer(picture->ID(), picture);

    int32_t retries = 0;
    TVideoLayerFrameSources sources;
    sources.TimeLine = &model;
    // Counts the requests for another try instead of scheduling one, so the test can tell waiting
    // from giving up.
    sources.RetryLater = [&] { ++retries; };
    TPreviewCurFrameRec rec;

    // A layer without its picture yet gives nothing and asks nothing.
    UpdatePreviewCurFrameOfVideoLayer(sources, rec, 0, 2000);
    EXPECT_EQ(rec.FPreview, nullptr);
    EXPECT_EQ(retries, 0);

    // With its picture but no player showing it: tried again later, the old picture gone.
    ASSERT_TRUE(picture->Image() != nullptr && picture->Image()->Bitmap() != nullptr);
    // Giving the bitmap a size is what turns the layer into one that has its picture.
    picture->Image()->Bitmap()->SetSize(64, 48);
    // An old preview is put in place to show that it is dropped while waiting, so that no outdated
    // picture stays in the record.
    rec.FPreview = std::make_unique<TBitmap32>(8, 8);
    rec.IsSlide = true;
    UpdatePreviewCurFrameOfVideoLayer(sources, rec, 0, 2000);
    EXPECT_EQ(rec.FPreview, nullptr);
    EXPECT_EQ(retries, 1);

    // A record that holds this layer at this time already is kept as it is.
    rec.FPreview = std::make_unique<TBitmap32>(8, 8);
    const TBitmap32 *kept = rec.FPreview.get();
    // The record now matches the call in all three respects: not a slide, layer 0, time 2000.
    // Neither the preview nor the retry count may change.
    rec.IsSlide = false;
    rec.FIndex = 0;
    rec.FPTS = 2000;
    UpdatePreviewCurFrameOfVideoLayer(sources, rec, 0, 2000);
    EXPECT_EQ(rec.FPreview.get(), kept);
    EXPECT_EQ(retries, 1);
}

// --- effect preview video -------------------------------------------------------------------

TEST(EffectPreviewVideo, SizesAndTexts)
{
    // The frame must fit into 1280 x 720 with its proportions kept. For 1080 x 1920 the height
    // decides: 720 / 1920 = 0.375, and 1080 x 0.375 = 405. A smaller frame is not enlarged.
    const struct {
        int32_t W, H, OutW, OutH;
    } sizes[] = {{1920, 1080, 1280, 720}, {1080, 1920, 405, 720}, {640, 480, 640, 480}};
    for (const auto &s : sizes) {
        // Copies, because LimitPreviewFrame writes the new size back into its arguments.
        int32_t w = s.W, h = s.H;
        LimitPreviewFrame(w, h);
        EXPECT_EQ(w, s.OutW) << s.W;
        EXPECT_EQ(h, s.OutH) << s.W;
    }
    TPreviewFilterInput plain;
    plain.OutWidth = 1280;
    plain.OutHeight = 720;
    // The text is compared exactly, spaces included, as it becomes part of a command line.
    EXPECT_EQ(PreviewFilterOption(plain), " -vf \" scale=1280:720\"");
    TPreviewFilterInput turned = plain;
    turned.Angle = 90;
    // For a quarter turn, ow=ih and oh=iw swap the output sides; otherwise rotate would keep the
    // old frame size and cut the picture off.
    EXPECT_EQ(PreviewFilterOption(turned), " -vf \"rotate=PI/2:ow=ih:oh=iw, scale=1280:720\"");
    turned.Angle = 180;
    turned.FlipH = true;
    EXPECT_EQ(PreviewFilterOption(turned), " -vf \"hflip,  scale=1280:720\"");
    // ffmpeg applies filters from left to right, so the crop, written as width, height, x, y,
    // refers to the frame before it is flipped, turned or scaled. With a crop, the display
    // proportions are also set explicitly at the end.
    TPreviewFilterInput crop = plain;
    crop.Crop = true;
    crop.CropX = 10;
    crop.CropY = 20;
    crop.CropW = 300;
    crop.CropH = 200;
    crop.FlipH = crop.FlipV = true;
    EXPECT_EQ(PreviewFilterOption(crop),
              " -vf \"crop=300:200:10:20, hflip, vflip,  scale=1280:720, setdar=dar=1280/720\"");
    crop.Angle = -90;
    EXPECT_EQ(PreviewFilterOption(crop), " -vf \"crop=300:200:10:20, hflip, vflip, rotate=-PI/2:ow=ih:oh=iw, "
                                         "scale=1280:720, setdar=dar=1280/720\"");

    // The cut is what is shown: a 30 s clip cut 4-10 s previews 6 s from 4 s; at most 15 s.
    EXPECT_EQ(PreviewStartOption(4000), "-ss 4.000");
    // A start at zero needs no seek, so the option is left out.
    EXPECT_EQ(PreviewStartOption(0), "");
    EXPECT_EQ(PreviewLengthOption(4000, 10000), "  -t 00:00:06.000 ");
    EXPECT_EQ(PreviewLengthOption(0, 30000), "  -t 00:00:15.000 ");
    int32_t frames = 0;
    // 600 steps at 30 per second cover 20 s, but a photo preview ends at 15 s: steps 0 to 449 are
    // wanted, and step 450, at exactly 15000000 us, no longer is.
    for (int64_t k = 0; k < 600; ++k)
        frames += PreviewPhotoFrameWanted(k * 1000000 / 30) ? 1 : 0;
    EXPECT_EQ(frames, 450);
    // The percentage is taken of the cut length in ms if there is one, else of the clip's length
    // in us, else of the 15 s limit. So 7.5 s of 15 s, 3 s of a 6 s cut and 3 s of a 6 s clip all
    // give 50.
    EXPECT_EQ(PreviewProgressPercent(7500000, 0, 0), 50);
    EXPECT_EQ(PreviewProgressPercent(3000000, 15000000, 6000), 50);
    EXPECT_EQ(PreviewProgressPercent(3000000, 6000000, 0), 50);
}

// --- shipped catalogue ----------------------------------------------------------------------

TEST(ShippedEffectCatalogue, CategoriesPairWithThreeIconsEachAndNamesForEveryPreset)
{
    const QString saved = ProgramFolder;
    // The slash is needed because the paths below are joined straight onto this folder.
    ProgramFolder = testsupport::BinDir() + "/";
    TVideoEffectsManager m;
    m.LoadPresetCategoryes();
    const QStringList icons =
        QDir(ProgramFolder + "Data/EffectImageCtg").entryList({"*.png"}, QDir::Files, QDir::Name);
    // The last category, which the name check below leaves out, needs its three icons as well.
    EXPECT_EQ(icons.size(), 3 * m.CategoryesList->Count());
    for (const QString &icon : icons) {
        const QImage image(ProgramFolder + "Data/EffectImageCtg/" + icon);
        EXPECT_EQ(image.size(), QSize(21, 21)) << icon.toStdString();
    }
    TPresetNameLists names;
    names.Reload(ProgramFolder + "Data/Presets/", ProgramFolder + "Data/Presets/", "english");
    EXPECT_EQ(names.UserCategoryCaption(), "My effects");
    // Stops before the last category. CategoryName returns the key itself when a name is missing,
    // so a result that differs from the key proves there is one.
    for (int32_t c = 0; c + 1 < m.CategoryesList->Count(); ++c) {
        EXPECT_NE(names.CategoryName(m.CategoryesList->Strings(c)), m.CategoryesList->Strings(c));
        TStringList files;
        // The presets are checked with PresetName, which is empty for an unknown preset;
        // PresetCaption would hide the gap by returning the file name.
        m.LoadPresetListByIdx(c, files);
        for (int32_t i = 0; i < files.Count(); ++i)
            EXPECT_FALSE(names.PresetName(PresetBaseName(files.Strings(i))).isEmpty())
                << files.Strings(i).toStdString();
    }
    for (const char *picture :
         {"Data/Rendering.png", "Resources/OldPhoto/5.jpg", "Transitions/CtgIcons/4.png"})
        EXPECT_FALSE(QImage(ProgramFolder + picture).isNull()) << picture;
    ProgramFolder = saved;
}

TEST(CategoryColumns, TheWidestNameSetsTheWidthNeverUnder155PixelsAt96Dpi)
{
    // The width is the widest name plus the extra plus 40, but at least 155 times the scale. 200 +
    // 20 + 40 gives 260, while 100 + 0 + 40 = 140 stays below 232.5 and becomes 233. The 40 is not
    // scaled: 200 + 30 + 40 is 270 at 1.5 too.
    const struct {
        int32_t Widest, Extra;
        double Scale;
        int32_t Width;
    } cases[] = {
        {0, 0, 1.0, 155},                        // no names
        {60, 20, 1.0, 155},                      // short names
        {200, 20, 1.0, 260}, {100, 0, 1.5, 233}, // 155 x 1.5 rounded
        {200, 30, 1.5, 270},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Widest);
        EXPECT_EQ(CategoryColumnWidth(c.Widest, c.Extra, c.Scale), c.Width);
    }

    // Names are measured one point larger than the list shows them; a new one makes room for its
    // badge; blank ones count for nothing.
    TFont font;
    TFont larger = font;
    ++larger.Size;
    // Measured with the same font at run time, so the test does not depend on which fonts are
    // installed; the 4 is a fixed margin on top.
    const int32_t nature = QFontMetrics(larger.ToQFont()).horizontalAdvance("Nature") + 4;
    EXPECT_EQ(WidestCategoryName(font, {{"Nature", false}}, 16), nature);
    EXPECT_EQ(WidestCategoryName(font, {{"Nature", true}}, 16), nature + 16);
    // The badge's 16 pixels count towards the name that carries it and not towards the overall
    // widest one.
    EXPECT_EQ(WidestCategoryName(font, {{"Nature", true}, {"Nature and animals", false}}, 16),
              QFontMetrics(larger.ToQFont()).horizontalAdvance("Nature and animals") + 4);
    EXPECT_EQ(WidestCategoryName(font, {{"  ", true}, {QString(), true}}, 16), 0);
}

TEST(CategoryColumns, ARowShowsItsStateAndTheBadgeOfANewCategoryAtItsRightEnd)
{
    QImage badge(16, 11, QImage::Format_ARGB32_Premultiplied);
    badge.fill(QColor(226, 38, 38));
    const TRect rect{0, 0, 200, 30};
    // Draws one row on a black image, so any spot the row leaves unpainted would show up as black
    // in the colour checks.
    const auto draw = [&](bool Selected, bool Hot, bool New) {
        QImage row(200, 30, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::black);
        QPainter painter(&row);
        TCanvas canvas(&painter);
        TCategoryRowLook look;
        look.Selected = Selected;
        look.Hot = Hot;
        look.Caption = "Nature";
        look.Badge = New ? &badge : nullptr;
        DrawCategoryRow(canvas, rect, TColor(0xF4F4F4), look);
        // The painter must finish before the image is returned, since an image should not be
        // copied or moved while it is still being painted on.
        painter.end();
        return row;
    };
    // Chosen, under the pointer, or neither: each its own colour.
    EXPECT_EQ(draw(true, false, false).pixelColor(190, 15), QColor(202, 235, 242));
    EXPECT_EQ(draw(false, true, false).pixelColor(190, 15), QColor(230, 245, 250));
    EXPECT_EQ(draw(false, false, false).pixelColor(190, 15), QColor(0xF4, 0xF4, 0xF4));
    // The badge sits at the right end, two pixels in, vertically centred.
    const QImage marked = draw(false, false, true);
    // The badge ends at 200 - 2 = 198 and is 16 wide, so it covers x 182 to 197: 190 is inside it,
    // and 181 is the first pixel to its left.
    EXPECT_EQ(marked.pixelColor(198 - 8, 15), QColor(226, 38, 38));
    EXPECT_EQ(marked.pixelColor(198 - 17, 15), QColor(0xF4, 0xF4, 0xF4));
}
