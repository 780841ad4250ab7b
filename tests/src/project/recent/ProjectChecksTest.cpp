// Which files join the user's project files, and the layer filter set's defaults.
#include "src/project/ProjectChecks.h"
#include "src/project/layers/LayerFilters.h"

#include <gtest/gtest.h>

namespace
{
// Pins down two plain rules: which paths TestAddProjectFiles accepts, and what TLayerFilters holds
// after Clear. The path rule runs from a table against one listed file, a program folder and an
// application data folder, and is then tried with both folders unknown. The filter test compares a
// changed and cleared set with a newly built one, so construction and Clear have to agree on the
// same defaults.
const QString Program = QStringLiteral("/opt/Quorvel/");
const QString AppDir = QStringLiteral("/home/ann/.local/share/QORV/Quorvel/");

struct TAddCase {
    const char *Path;
    bool Accepted;
};

TEST(TestAddProjectFiles, DecidesByListExtensionAndFolder)
{
    // Differs from the table's trip.mp4 only in case, so that row is refused because of the list
    // and not because of its extension or folder.
    const QStringList listed{QStringLiteral("/home/ann/Videos/Trip.MP4")};
    const TAddCase cases[] = {
        {"/home/ann/Videos/clip.mp4", true},
        {"/home/ann/Videos/trip.mp4", false},        // listed in another case
        {"/home/ann/Videos/clip.ZERAZO", false},     // a project
        {"/home/ann/Videos/old.Zuvor", false},       // an older project
        {"/home/ann/Videos/overlay.plvcvdt", false}, // an overlay clip
        {"/opt/Quorvel/Data/Intro/a.mp4", false},    // shipped with the program
        {"/OPT/quorvel/Data/b.png", false},          // the folder test ignores case
        {"/home/ann/.local/share/QORV/Quorvel/Audio/MusicLibrary/Pop/song.mp3", false},
        {"/home/ann/.local/share/QORV/Quorvel/Templates/POSTCARD/Wed/bg.jpg", false},
        {"/home/ann/.local/share/QORV/Quorvel/Audio/mine.mp3", true},
        {"/opt/Quorvel2/clip.mp4", true}, // a sibling folder is not the program's
    };
    for (const TAddCase &c : cases)
        EXPECT_EQ(TestAddProjectFiles(listed, QString::fromUtf8(c.Path), Program, AppDir), c.Accepted)
            << c.Path;
}

TEST(TestAddProjectFiles, UnknownFoldersDoNotRefuseEverything)
{
    // Any path starts with the empty string, so a bare prefix test would put this clip inside an
    // unknown folder and refuse it.
    EXPECT_TRUE(TestAddProjectFiles({}, QStringLiteral("/home/ann/clip.mp4"), QString(), QString()));
    EXPECT_FALSE(TestAddProjectFiles({}, QStringLiteral("/home/ann/clip.zerazo"), QString(), QString()));
}

TEST(LayerFilters, ClearRestoresTheLayerDefaults)
{
    TLayerFilters f;
    // Values away from the defaults, so a field that Clear left untouched would fail below.
    f.FSharpnessFilter = {sftMasking, 7.5f, 3, 9, 0.5f, 0.9f};
    f.FNoiseReductionFilter = {nftBilateral, 8, 6, 60, 11};
    f.Clear();
    const TLayerFilters fresh;
    const TLayerFilters *cleared = &f;
    for (const TLayerFilters *p : {cleared, &fresh}) {
        const TSharpnessFilter &s = p->FSharpnessFilter;
        EXPECT_EQ(s.FilterType, sftNone);
        EXPECT_EQ(s.alpha, 2.0f);
        EXPECT_EQ(s.TypeCoreConvolution, 0);
        EXPECT_EQ(s.Radius, 2);
        EXPECT_EQ(s.Threshold, 0.02f);
        EXPECT_EQ(s.Strength, 0.5f);
        const TNoiseReductionFilter &n = p->FNoiseReductionFilter;
        EXPECT_EQ(n.FilterType, nftNone);
        EXPECT_EQ(n.Radius, 3);
        EXPECT_EQ(n.SpatialSigma, 3);
        EXPECT_EQ(n.ColorSigma, 30);
        EXPECT_EQ(n.MaxWindowSize, 5);
    }
}
} // namespace
