/*
 * Checks extension tests, list matching, transition tables, frame-size limits and the set-up and
 * clearing of global state. Several tests run a local table of inputs and expected results through
 * one function, so a new case is a new row. The initialization test is the one that changes
 * program globals: it dirties them, calls ConstsInitialization, and ends with ConstsFinalization
 * followed by AppLogFinalization.
 */
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/AppLog.h"
#include "tests/common/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <set>

TEST(ProgramConsts, FileKinds)
{
    // Mixed case must not matter, and the dot must be in the file name itself: "/folder.png/noext"
    // is no image although its folder looks like one. An empty name is neither image nor audio.
    const struct {
        const char *name;
        bool image;
        bool audio;
    } cases[] = {
        {"/photos/IMG_0001.JPG", true, false}, {"shot.HeIc", true, false}, {"scan.jfif", false, false},
        {"/music/Song.Mp3", false, true},      {"voice.wav", false, true}, {"clip.mp4", false, false},
        {"/folder.png/noext", false, false},   {"", false, false},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(IsImageFile(name), c.image) << c.name;
        EXPECT_EQ(IsNotImageFile(name), !c.image) << c.name;
        EXPECT_EQ(IsAudioFile(name), c.audio) << c.name;
    }
}

TEST(ProgramConsts, StringAndExtensionMatching)
{
    // Only the first argument is folded to lower case, accented letters included. That is why
    // "AVI" fails below even against "AVI": it is compared as "avi".
    EXPECT_TRUE(IsStrInArray(QStringLiteral("ÉTÉ"), {QStringLiteral("été")}));
    EXPECT_FALSE(IsStrInArray(QStringLiteral("avi"), {QStringLiteral("AVI")})); // items must be lower case
    EXPECT_FALSE(IsStrInArray(QStringLiteral("AVI"), {QStringLiteral("AVI")}));
    EXPECT_FALSE(IsStrInArray(QStringLiteral("x"), {}));

    // Here the list items are folded too, so ".MKV" matches "Clip.Mkv".
    EXPECT_TRUE(
        IsFileExtInArray(QStringLiteral("a.b/Clip.Mkv"), {QStringLiteral(".avi"), QStringLiteral(".MKV")}));
    // Only the part from the last dot counts: the name yields ".gz", which differs from ".tar.gz".
    EXPECT_FALSE(IsFileExtInArray(QStringLiteral("archive.tar.gz"), {QStringLiteral(".tar.gz")}));
}

TEST(ProgramConsts, Tables)
{
    EXPECT_EQ(PictureFileExtensions.size(), 45);
    EXPECT_EQ(VideoFileExtensions.size(), 46);
    EXPECT_EQ(AudioFileExtensions.size(), 17);
    for (const QStringList *table : {&PictureFileExtensions, &VideoFileExtensions, &AudioFileExtensions})
        for (const QString &ext : *table)
            EXPECT_TRUE(ext.startsWith(QLatin1Char('.')) && ext == ext.toLower()) << ext.toStdString();

    // A set drops duplicates, so equal sizes prove that no number is listed twice.
    const std::set<int32_t> unique(TransitionCatalogueNumbers.begin(), TransitionCatalogueNumbers.end());
    EXPECT_EQ(unique.size(), TransitionCatalogueNumbers.size());
    EXPECT_EQ(TransitionCatalogueNumbers[0], 119);
    EXPECT_EQ(TransitionCatalogueNumbers[56], 167);
    EXPECT_EQ(TransitionCatalogueNumbers[57], 179);
    EXPECT_EQ(TransitionCatalogueNumbers[118], 240);
    // 1001 lies outside the style range 1 to 240; TransitionStyleOfIndex turns index 120 into
    // style 119.
    EXPECT_EQ(TransitionCatalogueNumbers[120], 1001);
    EXPECT_EQ(TransitionIconNumbers[9], 14);
    EXPECT_EQ(TransitionIconNumbers[10], 21);
    EXPECT_EQ(TransitionIconNumbers[16], 28);
    EXPECT_EQ(TransitionIconNumbers[58], 71);
}

TEST(ProgramConsts, LimitVideoFrameSize)
{
    // Small frames grow and large ones shrink with their aspect kept: 640 x 360 doubles to reach
    // height 720, and 720 x 2560 is scaled by 2160 / 2560, giving width 607.5. With limits the
    // frame fills the box: 1000 x 200 is scaled by 3.84 to 3840 x 768. A zero or negative side
    // leaves the size untouched.
    const struct {
        bool useLimits;
        TPoint in, out;
    } cases[] = {
        // standard output size
        {false, {1920, 1080}, {1920, 1080}},
        {false, {640, 360}, {1280, 720}},
        {false, {4096, 2304}, {3840, 2160}},
        {false, {1080, 1920}, {1080, 1920}},
        {false, {720, 2560}, {608, 2160}}, // 607.5 rounds to even
        {false, {500, 500}, {720, 720}},
        // title and template frames fitted to 3840 x 2160
        {true, {1280, 720}, {3840, 2160}},
        {true, {1000, 200}, {3840, 768}},
        {true, {1000, 1000}, {2160, 2160}},
        {true, {200, 1000}, {432, 2160}},
        // no aspect to keep
        {false, {0, 1080}, {0, 1080}},
        {true, {1920, 0}, {1920, 0}},
        {false, {-4, -3}, {-4, -3}},
    };
    for (const auto &c : cases) {
        TPoint size = c.in;
        if (c.useLimits)
            LimitVideoFrameSize(size, true, 3840, 2160, true);
        else
            LimitVideoFrameSize(size, false, 0, 0, true);
        EXPECT_EQ(size, c.out) << c.in.X << "x" << c.in.Y;
    }

    // Without the portrait rule every frame takes the landscape rule.
    TPoint portrait{400, 600};
    // The width is raised to 720 here: 720 / 400 = 1.8, and 600 * 1.8 = 1080.
    LimitVideoFrameSize(portrait, false, 0, 0, true);
    EXPECT_EQ(portrait, (TPoint{720, 1080}));
    portrait = {400, 600};
    // Now the height is raised to 720 instead: 720 / 600 = 1.2, and 400 * 1.2 = 480.
    LimitVideoFrameSize(portrait, false, 0, 0, false);
    EXPECT_EQ(portrait, (TPoint{480, 720}));
}

TEST(ProgramConsts, InitializationFillsFoldersAndZeroesOptions)
{
    // Set to true first, so the checks below prove a reset and not just untouched defaults.
    ProgramOptions.TimelineSelectTrack = true;
    ProgramOptions.FKeyAltDown = true;
    AppClosing = true;
    ConstsInitialization();
    ASSERT_NE(AppLog, nullptr);
    EXPECT_FALSE(AppClosing);
    // Canonical paths resolve symbolic links and carry no trailing slash, so the slash is checked
    // separately.
    EXPECT_EQ(QFileInfo(ProgramFolder).canonicalFilePath(),
              QFileInfo(testsupport::BinDir()).canonicalFilePath());
    EXPECT_TRUE(ProgramFolder.endsWith(QLatin1Char('/')));
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    EXPECT_EQ(AppDataFolder, data + QStringLiteral("/QORV Software/Quorvel/"));
    EXPECT_EQ(SiblingAppDataFolder, data + QStringLiteral("/QORV Software/Plavicoretta/"));
    EXPECT_GT(ScreenScale, 0.0f);
    EXPECT_FALSE(ProgramOptions.TimelineSelectTrack);
    EXPECT_FALSE(ProgramOptions.FKeyAltDown);
    EXPECT_EQ(TempFolderName, QStringLiteral("Temp"));
    EXPECT_EQ(MaxFrameFilterHeight, 630);

    // Gives the trail something to lose, so its empty text after ConstsFinalization means it was
    // cleared.
    ExceptionTrail.Append(QStringLiteral("Some.Routine"));
    ConstsFinalization();
    EXPECT_TRUE(ProgramFolder.isEmpty());
    EXPECT_TRUE(ExceptionTrail.Text().isEmpty());
    AppLogFinalization();
}

TEST(ProgramConsts, TransitionStyleOfEveryStoredIndex)
{
    // Addresses are compared, not contents: the names must all refer to one table, so a change to
    // it reaches every user.
    EXPECT_EQ(&TransitionStyles, &TransitionCatalogueNumbers);
    EXPECT_EQ(&TransitionNumbers, &TransitionCatalogueNumbers);
    EXPECT_EQ(&TransitionEffectTable, &TransitionCatalogueNumbers);

    for (int32_t i = 0; i <= 120; ++i) {
        const int32_t style = TransitionStyleOfIndex(i);
        EXPECT_GE(style, 1) << i;
        EXPECT_LE(style, 240) << i;
    }
    // Indices 119 and 120 give the same styles as 1000 and 1001. Anything outside 0 to 120 and
    // those two falls back to 119, up to both ends of the integer range.
    const struct {
        int32_t index;
        int32_t style;
    } cases[] = {
        {0, 119},    {57, 179},   {58, 180},  {59, 181},   {118, 240},  {119, 179},       {120, 119},
        {1000, 179}, {1001, 119}, // video-based through their table
        {-1, 119},   {121, 119},  {999, 119}, {1002, 119}, {5000, 119}, {INT32_MIN, 119}, {INT32_MAX, 119},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransitionStyleOfIndex(c.index), c.style) << c.index;
}
