// The sound-effect catalogue of a small installation with one pack, the browser's order, the usage
// event's value, and the preview and drag rules of the sound page.
#include "src/mediapanels/SoundCatalogue.h"

#include "src/titles/NewItemMarks.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Writes a small sounds folder for the tests to load. Dir comes before Root because Root is built
// from its path.
struct TSoundInstall {
    TempDir Dir;
    QString Root = Dir.path() + QStringLiteral("/Data/Sounds/");

    TSoundInstall()
    {
        // The order of the keys gives the rows: all is 0, birds 1, water 2. The blank caption of
        // water makes its key show instead.
        WriteFileBytes(Root + "CtgSoundNames.dat", "[english]\nall=All sounds\nbirds=Birds\nwater= \n");
        // No sections: plain UTF-8 lines of key and caption.
        WriteFileBytes(Root + "SoundNames.dat", "bird10=Bird 10\r\nbird2=Bird 2\nrain=Дождь\n");
        // "BASE/rain" differs from the installed file's path in case only.
        WriteFileBytes(Root + "SoundPresetsCtg.dat",
                       "[Birds]\n1=Base/bird10\n2=Base/bird2.mp3\n3=Base/missing\n"
                       "[WATER]\n1=BASE/rain\n2=../../../etc/passwd\n3=\n");
        for (const char *name : {"bird10.mp3", "bird2.mp3", "rain.mp3"})
            WriteFileBytes(Root + "Base/" + name, "mp3");
        WriteFileBytes(Root + "birds.png", "png");
        WriteFileBytes(Root + "WavePreview.png", "png");
        const QString info = Root + "ADDITIONS/forest/Info/";
        WriteFileBytes(info + "SoundsCtgName.dat", "[english]\nwoods=Woods\n");
        // Keys inside a pack leave out the ADDITIONS/ prefix; the catalogue looks this one up as
        // "ADDITIONS/forest/owl".
        WriteFileBytes(info + "SoundNames.dat", "[english]\nforest/owl=Owl\n");
        // The same sound stands in two sections, to show that the pack's category lists it once.
        WriteFileBytes(info + "SoundPresetsCtg.dat",
                       "[x]\n1=ADDITIONS/forest/owl\n[y]\n1=ADDITIONS/forest/owl\n");
        WriteFileBytes(info + "Icon_ctg.png", "png");
        WriteFileBytes(Root + "ADDITIONS/forest/owl.mp3", "mp3");
    }
};

QStringList Tops(const std::vector<TSoundThumb> &Thumbs)
{
    QStringList tops;
    for (const TSoundThumb &t : Thumbs)
        tops << t.Top;
    return tops;
}

TEST(SoundCatalogue, LoadsCategoriesCaptionsAndListings)
{
    TSoundInstall install;
    TSoundCatalogue c;
    // None of the files has a Polish section, so the captions come from the English one.
    c.LoadSoundCaptions(install.Dir.path(), "Polish");
    c.LoadCategories(install.Dir.path(), "Polish");
    EXPECT_EQ(c.Categories, (QStringList{"all", "birds", "water", "ADDITIONS/woods"}));
    // Rows 0 to 2 belong to the installation itself; packs follow from row 3.
    EXPECT_EQ(c.InternalCount, 3);
    EXPECT_EQ(c.CategoryCaption("water"), "water");
    EXPECT_EQ(c.CategoryCaption("ADDITIONS/woods"), "Woods");
    EXPECT_EQ(c.SoundCaption("rain"), "Дождь");
    EXPECT_EQ(c.SoundCaption("ADDITIONS/forest/owl"), "Owl");
    // A sound without a caption shows its own key.
    EXPECT_EQ(c.SoundCaption("thunder"), "thunder");
    // Four categories but two icons: a category may have none.
    EXPECT_EQ(c.Icons.size(), 2);

    // Missing files and entries leaving the sounds folder list nothing; a bare name means ".mp3".
    const auto birds = c.Listing(1, install.Dir.path());
    EXPECT_EQ(Tops(birds), (QStringList{"Base/bird10.mp3", "Base/bird2.mp3"}));
    // Bottom is the key that SoundCaption takes: the Base/ folder and the extension are dropped,
    // while a pack's sound keeps its ADDITIONS/ path.
    EXPECT_EQ(birds[0].Bottom, "bird10");
    const auto woods = c.Listing(3, install.Dir.path());
    ASSERT_EQ(woods.size(), 1u);
    EXPECT_EQ(woods[0].Bottom, "ADDITIONS/forest/owl");
    // A row past the last category gives an empty list instead of failing.
    EXPECT_TRUE(c.Listing(9, install.Dir.path()).empty());

    auto all = c.Listing(0, install.Dir.path());
    EXPECT_EQ(Tops(all), (QStringList{"Base/bird10.mp3", "Base/bird2.mp3", "Base/rain.mp3",
                                      "ADDITIONS/forest/owl.mp3"}));
    // By category row (the preset entry's case does not matter), captions in natural order within.
    SortSoundThumbs(all, c, nullptr);
    EXPECT_EQ(Tops(all), (QStringList{"Base/bird2.mp3", "Base/bird10.mp3", "Base/rain.mp3",
                                      "ADDITIONS/forest/owl.mp3"}));
    TActionsNewSounds marks;
    // The mark is a lower-case folder prefix, yet it matches "ADDITIONS/forest/owl.mp3". Marked
    // sounds come before all category rows, so the owl moves from last to first.
    marks.StringsNames = {"additions/forest/"};
    SortSoundThumbs(all, c, &marks);
    EXPECT_EQ(all.front().Top, "ADDITIONS/forest/owl.mp3");
}

TEST(SoundCatalogue, CategoryNamedAllInOtherCaseIsOrdinary)
{
    TSoundInstall install;
    WriteFileBytes(install.Root + "CtgSoundNames.dat", "[english]\nAll=All\n");
    TSoundCatalogue c;
    c.LoadCategories(install.Dir.path(), "english");
    // Only the exact key "all" gathers every sound. "All" is looked up like other categories, and
    // no preset section carries that name.
    EXPECT_TRUE(c.Listing(0, install.Dir.path()).empty());
}

TEST(SoundCatalogue, AddSoundEventValue)
{
    // The extension always goes, but only a lower-case "base/" is cut off; "Base/" stays in the
    // value.
    const struct {
        const char *Top, *Value;
    } cases[] = {
        {"base/rain.mp3", "rain"},
        {"Base/rain.mp3", "Base/rain"},
        {"ADDITIONS/forest/birds.mp3", "ADDITIONS/forest/birds"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddSoundEventValue(c.Top), c.Value) << c.Top;
}

TEST(SoundPreview, StepsStayWithinTheSound)
{
    // A step is 30 ms, held within the sound: 4990 + 30 = 5020 becomes 5000, and 10 - 30 = -20
    // becomes 0.
    const struct {
        int64_t Position, Length, Forward, Back;
    } cases[] = {{0, 5000, 30, 0}, {10, 5000, 40, 0}, {4990, 5000, 5000, 4960}, {5000, 5000, 5000, 4970}};
    for (const auto &c : cases) {
        EXPECT_EQ(SoundStepForward(c.Position, c.Length), c.Forward) << c.Position;
        EXPECT_EQ(SoundStepBack(c.Position), c.Back) << c.Position;
    }
    // A forward step must end before the sound does: 4970 + 30 = 5000 is refused, 4969 + 30 = 4999
    // is allowed. Going back needs only a position above 0.
    EXPECT_FALSE(CanStepSoundForward(4970, 5000));
    EXPECT_TRUE(CanStepSoundForward(4969, 5000));
    EXPECT_FALSE(CanStepSoundBack(0));
    EXPECT_TRUE(CanStepSoundBack(1));
    EXPECT_EQ(SoundTimeText(3250), "00:00:03.250");
}

TEST(SoundPreview, DragThresholdAndDropPlace)
{
    // A drag starts once either axis moves more than 4 pixels. The axes are judged apart: (104,
    // 54) is about 5.7 pixels away in a straight line and still does not start one.
    const TPoint origin{100, 50};
    const struct {
        int32_t X, Y;
        bool Starts;
    } moves[] = {{104, 50, false}, {96, 50, false}, {100, 54, false}, {100, 46, false}, {104, 54, false},
                 {105, 50, true},  {95, 50, true},  {100, 55, true},  {100, 45, true}};
    for (const auto &m : moves)
        EXPECT_EQ(MediaDragStarts(origin, m.X, m.Y), m.Starts) << m.X << "," << m.Y;

    TSoundDropGeometry g;
    g.TimelineHeight = 300;
    g.TimelineRight = 800;
    g.RulerBottom = 30;
    g.VoiceTop = 200;
    g.VoiceHeight = 40;
    EXPECT_TRUE(SoundDropAccepted({10, 10}, 5, 5, g));
    EXPECT_FALSE(SoundDropAccepted({10, -1}, 5, 5, g));
    EXPECT_FALSE(SoundDropAccepted({-1, 10}, 5, 5, g));
    // 306 is 6 below the timeline's height of 300, one more than the 5 passed in; 806 does the
    // same against the right edge of 800. At the top and left, -1 is already outside.
    EXPECT_FALSE(SoundDropAccepted({10, 306}, 5, 5, g));
    EXPECT_FALSE(SoundDropAccepted({806, 10}, 5, 5, g));
    EXPECT_TRUE(SoundDropOnVoiceRow({10, 200}, g));
    // Both edges of the voice row count as inside: 200 and 200 + 40 = 240 are in, 199 and 241 are
    // out.
    EXPECT_TRUE(SoundDropOnVoiceRow({10, 240}, g));
    EXPECT_FALSE(SoundDropOnVoiceRow({10, 199}, g));
    EXPECT_FALSE(SoundDropOnVoiceRow({10, 241}, g));
}

// Reads the library in the program's own folder, so adding or removing a sound there changes the
// expected count of 8.
TEST(SoundCatalogue, ShippedLibraryListsEverySound)
{
    TSoundCatalogue c;
    c.LoadSoundCaptions(testsupport::BinDir(), "russian");
    c.LoadCategories(testsupport::BinDir(), "russian");
    ASSERT_EQ(c.Categories.value(0), "all");
    EXPECT_EQ(c.Icons.size(), c.Categories.size());
    const auto all = c.Listing(0, testsupport::BinDir());
    EXPECT_EQ(all.size(), 8u);
    // Starts at 1 because row 0 is the "all" list checked above; an empty category here means its
    // preset entries find no files.
    for (int32_t row = 1; row < c.Categories.size(); ++row)
        EXPECT_FALSE(c.Listing(row, testsupport::BinDir()).empty()) << c.Categories[row].toStdString();
    EXPECT_EQ(c.SoundCaption("rain"), "Дождь");
}

} // namespace
