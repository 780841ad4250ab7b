/*
 * Checks the preset functions on files written into temporary folders, then on the catalogue found
 * in the program folder, and finally through the photo motion editor. A preset travels as
 * fractions of a view: saving divides by the view's size, and loading multiplies by the size it is
 * given and refits the result to the project's proportions. Those proportions come from a hook
 * shared by the whole process, so tests that depend on them hold an AspectScope while they load.
 * Small helpers write raw key texts or one-byte files, to reach states that the normal save would
 * not produce.
 */
#include "src/clipeditors/panzoom/PanZoomPresets.h"

#include "common/ProgramFolderScope.h"
#include "common/TestSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/panzoom/FormPanZoomPhotoEditor.h"
#include "src/clipeditors/panzoom/PanZoomRubLayer.h"
#include "src/foundation/Languages.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The project's width : height while the object lives.
class AspectScope
{
public:
    // Keeps the hook that was in force and installs one that returns a fixed number. Aspect is
    // captured by value, because the hook outlives the constructor's parameter.
    explicit AspectScope(double Aspect) : FSaved(VideoItemServices().ProjectAspect)
    {
        VideoItemServices().ProjectAspect = [Aspect] { return Aspect; };
    }
    // Puts the earlier hook back even when an ASSERT leaves the test early. Nested scopes unwind
    // correctly because locals are destroyed in reverse order.
    ~AspectScope() { VideoItemServices().ProjectAspect = FSaved; }

private:
    std::function<double()> FSaved;
};

::testing::AssertionResult Near(const TFloatRect &A, const TFloatRect &B, float Tolerance = 0.5f)
{
    // The limit is inclusive, so a tolerance of 0 asks for exact equality. An edge that is NaN
    // fails each comparison and therefore never counts as near.
    if (std::abs(A.Left - B.Left) <= Tolerance && std::abs(A.Top - B.Top) <= Tolerance &&
        std::abs(A.Right - B.Right) <= Tolerance && std::abs(A.Bottom - B.Bottom) <= Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << A.Left << ", " << A.Top << ", " << A.Right << ", " << A.Bottom << ") is not (" << B.Left
           << ", " << B.Top << ", " << B.Right << ", " << B.Bottom << ")";
}

// A preset file with the given texts under its keys (written as they are, so that any text can be
// tried).
void WriteRawPreset(const QString &File, const std::vector<std::pair<QString, QString>> &Values)
{
    // Bypasses SavePanZoomPreset on purpose: keys can be left out and values can be out of range
    // or no number at all. The root element carries the name that the loader is expected to find,
    // so only the values decide the outcome.
    TProjectFile f;
    f.SetFileName(File);
    f.OpenFile(false);
    TElementDocXML *root = f.AddElementXML(QStringLiteral("PanZoomPreset"), nullptr);
    for (const auto &[key, value] : Values)
        f.WriteString(root, key, value);
    f.FlushXML();
}

// One byte is neither a picture nor a preset, so a listing that accepts such files goes by their
// presence and not by their content.
void Touch(const QString &File)
{
    testsupport::WriteFileBytes(File, QByteArray("x"));
}

} // namespace

TEST(PanZoomPresets, WrittenRectanglesComeBackForTheSameView)
{
    testsupport::TempDir dir;
    const AspectScope aspect(16.0 / 9.0);
    const QString file = dir.file(QStringLiteral("Preset1.dat"));
    // A 16:9 view with 16:9 rectangles: reading changes nothing, refitted or not.
    const TFloatRect start{0, 0, 640, 360}, end{160, 90, 480, 270};
    // Each rectangle is passed with the size of its own view. Here the end is stored as 160/640 =
    // 0.25, 90/360 = 0.25, 480/640 = 0.75 and 270/360 = 0.75.
    ASSERT_TRUE(SavePanZoomPreset(file, start, {640, 360}, end, {640, 360}));
    for (const bool keep : {false, true}) {
        TPanZoomPresetRects r;
        // Starts from a value other than linear, so that the check below proves that loading sets
        // the motion type and does not merely leave it alone.
        r.TpMotion = mtCubicOut;
        ASSERT_TRUE(LoadPanZoomPreset(file, {640, 360}, keep, r));
        EXPECT_TRUE(Near(r.Start, start));
        EXPECT_TRUE(Near(r.End, end));
        // The editors never write a motion type: it reads as linear.
        EXPECT_EQ(r.TpMotion, mtLinear);
    }
    // The fractions do not depend on the view's size.
    TPanZoomPresetRects half;
    ASSERT_TRUE(LoadPanZoomPreset(file, {320, 180}, false, half));
    // The stored fractions 0.25 and 0.75 applied to 320 x 180 give 80 and 240 across, 45 and 135
    // down.
    EXPECT_TRUE(Near(half.End, {80, 45, 240, 135}));
    // A view of zero width has no fractions to store: the save reports failure and leaves no file
    // behind.
    EXPECT_FALSE(
        SavePanZoomPreset(dir.file(QStringLiteral("Preset2.dat")), start, {0, 360}, end, {640, 360}));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Preset2.dat"))));
}

TEST(PanZoomPresets, A4To3ProjectRefitsLandscapePresetsExceptTheProportionKeepers)
{
    testsupport::TempDir dir;
    const QString horz = dir.path() + QStringLiteral("/Horz/");
    const QString full = horz + QStringLiteral("Preset1.dat");
    const QString band = horz + QStringLiteral("Preset3.dat");
    testsupport::WriteFileBytes(full, {});
    ASSERT_TRUE(SavePanZoomPreset(full, {0, 0, 640, 360}, {640, 360}, {128, 72, 512, 288}, {640, 360}));
    ASSERT_TRUE(SavePanZoomPreset(band, {0, 0, 384, 360}, {640, 360}, {256, 0, 640, 360}, {640, 360}));
    // The answer depends on both the folder and the number: Preset3 keeps its proportions under
    // Horz but not under Vert. The Vert file is never created, so the path alone must be enough.
    EXPECT_FALSE(PanZoomPresetKeepsProportions(full));
    ASSERT_TRUE(PanZoomPresetKeepsProportions(band));
    EXPECT_FALSE(PanZoomPresetKeepsProportions(dir.path() + QStringLiteral("/Vert/Preset3.dat")));

    const AspectScope aspect(4.0 / 3.0);
    TPanZoomPresetRects r;
    ASSERT_TRUE(LoadPanZoomPreset(full, {640, 360}, PanZoomPresetKeepsProportions(full), r));
    // The whole frame: the 4:3 box around it is clamped to the frame, then the 4:3 box inside.
    EXPECT_TRUE(Near(r.Start, {80, 0, 560, 360}));
    // 384 x 216 grows to 384 x 288 around its centre, which still lies inside.
    EXPECT_TRUE(Near(r.End, {128, 36, 512, 324}));
    // Kept proportions: 384 x 360 only shrinks to the 4:3 box inside it.
    ASSERT_TRUE(LoadPanZoomPreset(band, {640, 360}, PanZoomPresetKeepsProportions(band), r));
    // Height for a width of 384 is 288, taken around the centre at 180, hence 36 to 324. Without
    // the flag the box would first grow to 480 wide to hold the height of 360, which would alter
    // the band's width and so the distance it travels.
    EXPECT_TRUE(Near(r.Start, {0, 36, 384, 324}));
    EXPECT_TRUE(Near(r.End, {256, 36, 640, 324}));
}

TEST(PanZoomPresets, DamagedFilesLeaveTheRectanglesAsTheyWere)
{
    testsupport::TempDir dir;
    const AspectScope aspect(16.0 / 9.0);
    const QString good = dir.file(QStringLiteral("good.dat"));
    ASSERT_TRUE(SavePanZoomPreset(good, {0, 0, 640, 360}, {640, 360}, {160, 90, 480, 270}, {640, 360}));
    const QByteArray bytes = testsupport::ReadFileBytes(good);
    testsupport::WriteFileBytes(dir.file(QStringLiteral("truncated.dat")), bytes.left(bytes.size() / 2));
    testsupport::WriteFileBytes(dir.file(QStringLiteral("foreign.dat")), QByteArray("\x01\x02 not a preset"));
    // Builds a start rectangle in which only the left edge varies; the right edge stays at 0.9, so
    // 0.95 lies within the frame and yet is inverted. The end rectangle's keys are left out and
    // take their defaults.
    const auto rect = [](const char *L) {
        return std::vector<std::pair<QString, QString>>{{QStringLiteral("R1L"), QString::fromLatin1(L)},
                                                        {QStringLiteral("R1T"), QStringLiteral("0")},
                                                        {QStringLiteral("R1R"), QStringLiteral("0.9")},
                                                        {QStringLiteral("R1B"), QStringLiteral("1")}};
    };
    struct TCase {
        const char *Name;
        std::vector<std::pair<QString, QString>> Values;
    };
    // The "end beyond" case has a valid start by default and an end only 0.0001 past the frame. It
    // shows that the limit has no slack and that a bad end also keeps the start from being
    // written.
    const TCase written[] = {
        {"below", rect("-0.25")},   {"beyond", rect("1.5")},
        {"inverted", rect("0.95")}, {"end beyond", {{QStringLiteral("R2B"), QStringLiteral("1.0001")}}},
        {"nan", rect("nan")},       {"inf", rect("inf")},
        {"huge", rect("1e400")}};
    for (const TCase &c : written)
        WriteRawPreset(dir.file(QString::fromLatin1(c.Name) + QStringLiteral(".dat")), c.Values);
    const char *names[] = {"truncated", "foreign", "missing", "below", "beyond", "inverted", "end beyond"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        TPanZoomPresetRects r;
        // Recognisable values in all three members, so that a load which fails halfway and has
        // already stored something is noticed.
        r.Start = {1, 2, 3, 4};
        r.End = {5, 6, 7, 8};
        r.TpMotion = mtBounceOut;
        EXPECT_FALSE(LoadPanZoomPreset(dir.file(QString::fromLatin1(name) + QStringLiteral(".dat")),
                                       {640, 360}, false, r));
        EXPECT_TRUE(Near(r.Start, {1, 2, 3, 4}, 0));
        EXPECT_TRUE(Near(r.End, {5, 6, 7, 8}, 0));
        EXPECT_EQ(r.TpMotion, mtBounceOut);
    }
    // Texts that are no finite number read as the key's default: the left edge at 0.
    for (const char *name : {"nan", "inf", "huge"}) {
        SCOPED_TRACE(name);
        TPanZoomPresetRects r;
        ASSERT_TRUE(LoadPanZoomPreset(dir.file(QString::fromLatin1(name) + QStringLiteral(".dat")),
                                      {640, 360}, true, r));
        // With the left edge at 0 the rectangle is 576 x 360. Its proportions are kept, so it
        // shrinks to the 16:9 box inside, 576 x 324, centred from 18 to 342.
        EXPECT_TRUE(Near(r.Start, {0, 18, 576, 342}));
    }
}

TEST(PanZoomPresets, MotionTypeOutsideItsRangeReadsAsLinear)
{
    testsupport::TempDir dir;
    struct TCase {
        const char *Text;
        TMotionType Expected;
    };
    // The accepted range is 0 to 5. The cases stand just outside it on both sides, and the last
    // one does not fit into 32 bits, so it must not wrap round to a valid type.
    const TCase cases[] = {{"3", mtBounceInOut}, {"5", mtCubicOut}, {"0", mtLinear},
                           {"6", mtLinear},      {"-1", mtLinear},  {"99999999999", mtLinear}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        const QString file = dir.file(QStringLiteral("motion.dat"));
        // Missing rectangle keys read as the whole frame.
        WriteRawPreset(file, {{QStringLiteral("TpMotion"), QString::fromLatin1(c.Text)}});
        TPanZoomPresetRects r;
        ASSERT_TRUE(LoadPanZoomPreset(file, {640, 360}, true, r));
        EXPECT_EQ(r.TpMotion, c.Expected);
        EXPECT_TRUE(Near(r.Start, {0, 0, 640, 360}));
    }
}

TEST(PanZoomPresets, ListingStopsAtTheFirstMissingThumbnailAndSkipsThoseWithoutPreset)
{
    testsupport::TempDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The gaps are chosen to separate the rules: 3 has a thumbnail but no preset, 5 has neither, 6
    // has both but lies behind the gap, and 7 has only a preset.
    for (int n : {1, 2, 3, 4, 6})
        Touch(PanZoomPresetFileName(folder, n, QStringLiteral(".png")));
    for (int n : {1, 2, 4, 6, 7})
        Touch(PanZoomPresetFileName(folder, n, QStringLiteral(".dat")));
    for (int n : {1, 3, 9})
        Touch(PanZoomPresetFileName(folder, n, QStringLiteral(".spng")));

    const std::vector<TPanZoomPresetEntry> list = ListPanZoomPresets(folder);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Number, 1);
    EXPECT_EQ(list[1].Number, 2);
    // Numbers are kept over a skipped entry, so a position in the list is not the preset's number:
    // item 2 is preset 4 here.
    EXPECT_EQ(list[2].Number, 4);
    EXPECT_EQ(list[2].Picture, folder + QStringLiteral("Preset4.png"));
    EXPECT_EQ(list[2].Preset, folder + QStringLiteral("Preset4.dat"));
    // Icons only for 1..8, later ones move up over the gaps.
    EXPECT_EQ(PanZoomPresetIcons(folder), QStringList({folder + QStringLiteral("Preset1.spng"),
                                                       folder + QStringLiteral("Preset3.spng")}));
    // A new preset fills the first gap.
    EXPECT_EQ(NextFreePanZoomPresetNumber(folder), 3);
    Touch(PanZoomPresetFileName(folder, 3, QStringLiteral(".dat")));
    EXPECT_EQ(NextFreePanZoomPresetNumber(folder), 5);
    EXPECT_TRUE(ListPanZoomPresets(dir.file(QStringLiteral("none/"))).empty());
}

TEST(PanZoomPresets, NamesComeFromTheLanguageSectionWithEnglishAsFallback)
{
    testsupport::TempDir dir;
    const QString names = dir.file(QStringLiteral("MotionNamePresets.dat"));
    testsupport::WriteFileBytes(names, QStringLiteral("[english]\nA=No motion\nB= Custom \nC=Pan||left\n"
                                                      "D=  \n[german]\nA=Keine\nB=Eigene\n")
                                           .toUtf8());
    // The section is found whatever its case. The flag drops the first entry, "No motion"; the
    // rest are trimmed, "||" becomes the given separator, and the blank D stays as an empty name
    // so that later names keep their positions.
    EXPECT_EQ(PanZoomPresetNames(names, QStringLiteral("English"), true, QStringLiteral(" ")),
              QStringList({QStringLiteral("Custom"), QStringLiteral("Pan left"), QString()}));
    EXPECT_EQ(PanZoomPresetNames(names, QStringLiteral("english"), false, QStringLiteral("\r\n")),
              QStringList({QStringLiteral("No motion"), QStringLiteral("Custom"),
                           QStringLiteral("Pan\r\nleft"), QString()}));
    // A section that exists is used as it is, even when shorter: German has two names, one after
    // the drop, and is not filled up from English. Polish has no section and gets the three
    // English ones.
    EXPECT_EQ(PanZoomPresetNames(names, QStringLiteral("German"), true, QStringLiteral(" ")),
              QStringList({QStringLiteral("Eigene")}));
    EXPECT_EQ(PanZoomPresetNames(names, QStringLiteral("Polish"), true, QStringLiteral(" ")).size(), 3);
    EXPECT_TRUE(PanZoomPresetNames(dir.file(QStringLiteral("none.dat")), QStringLiteral("english"), true,
                                   QStringLiteral(" "))
                    .isEmpty());
}

TEST(PanZoomPresets, TheShippedCatalogueHoldsEightReadablePresetsPerOrientation)
{
    const testsupport::ProgramFolderScope program;
    const AspectScope aspect(16.0 / 9.0);
    const QString root = PanZoomPresetsRoot(ProgramFolder);
    for (const char *sub : {"Horz/", "Vert/"}) {
        SCOPED_TRACE(sub);
        const QString folder = root + QString::fromLatin1(sub);
        const std::vector<TPanZoomPresetEntry> list = ListPanZoomPresets(folder);
        ASSERT_EQ(list.size(), 8u);
        EXPECT_EQ(PanZoomPresetIcons(folder).size(), 8);
        const bool landscape = sub[0] == 'H';
        const QImage thumb(list[0].Picture);
        EXPECT_EQ(thumb.size(), landscape ? QSize(120, 100) : QSize(100, 120));
        for (const TPanZoomPresetEntry &e : list) {
            TPanZoomPresetRects r;
            EXPECT_TRUE(LoadPanZoomPreset(e.Preset, {640, 360}, PanZoomPresetKeepsProportions(e.Preset), r))
                << e.Number;
            // A preset whose rectangles agree within half a pixel on each edge would show no
            // motion.
            EXPECT_FALSE(Near(r.Start, r.End)) << e.Number;
        }
    }
    // No motion, custom motion and the eight presets.
    const QStringList english = PanZoomPresetNames(PanZoomPresetNamesFile(ProgramFolder),
                                                   QStringLiteral("english"), false, QStringLiteral(" "));
    ASSERT_EQ(english.size(), 10);
    // Two names come before the presets, so the name of preset n stands at n + 1: index 4 belongs
    // to preset 3.
    EXPECT_EQ(english[4], QStringLiteral("Pan left to right"));
    EXPECT_EQ(PanZoomPresetNames(PanZoomPresetNamesFile(ProgramFolder), QStringLiteral("russian"), true,
                                 QStringLiteral(" "))
                  .size(),
              9);
    EXPECT_TRUE(QFile::exists(ProgramFolder + QStringLiteral("Resources/Marker3.png")));
}

TEST(PanZoomPresets, StoredNamesAreRelativeToTheProgramFolder)
{
    EXPECT_EQ(PanZoomPresetRelativeName(QStringLiteral("/opt/q/Resources/PanZoomPresets/Horz/Preset2.dat"),
                                        QStringLiteral("/opt/q/")),
              QStringLiteral("Resources/PanZoomPresets/Horz/Preset2.dat"));
    EXPECT_EQ(PanZoomPresetRelativeName(QStringLiteral("/home/u/Preset2.dat"), QStringLiteral("/opt/q/")),
              QStringLiteral("/home/u/Preset2.dat"));
    // The prefix is compared with regard to case, so a path that differs only in case counts as
    // outside and stays absolute.
    EXPECT_EQ(PanZoomPresetRelativeName(QStringLiteral("/OPT/Q/Preset2.dat"), QStringLiteral("/opt/q/")),
              QStringLiteral("/OPT/Q/Preset2.dat"));
}

namespace
{

// How a preset's end rectangle stands to its start: bigger or smaller, and where its centre went
// (-1 left or up, 0 stays, 1 right or down).
struct TPresetMotion {
    const char *Name;
    int Zoom; // 1 closer, -1 farther, 0 same size
    int Dx, Dy;
};

int PresetMotionSign(float Delta, float Size)
{
    // Changes of up to 2 percent of Size count as none, which absorbs rounding in the refit. For a
    // Size of 640 the limit is 12.8: a Delta of 10 gives 0, and -20 gives -1.
    return std::abs(Delta) <= Size * 0.02f ? 0 : Delta > 0 ? 1 : -1;
}

} // namespace

// Each entry the motion editor lists loads the preset that moves the way the entry says, in the
// landscape and the portrait folder alike.
TEST(PanZoomPresets, EveryShippedPresetMovesAsItsEntrySays)
{
    // The order is that of the preset numbers and must follow the catalogue, since the loop below
    // pairs entry n with item n - 1.
    const TPresetMotion Motions[] = {
        {"Zoom in", 1, 0, 0},
        {"Zoom out", -1, 0, 0},
        {"Pan left to right", 0, 1, 0},
        {"Pan right to left", 0, -1, 0},
        {"Zoom to top left", 1, -1, -1},
        {"Zoom to bottom right", 1, 1, 1},
        {"Pan down", 0, 0, 1},
        {"Pan up", 0, 0, -1},
    };
    const testsupport::ProgramFolderScope program;
    InstallVideoItemServices();
    LoadLanguageFile(LANG_ENGLISH);
    testsupport::TempDir dir;
    for (const QSize size : {QSize(640, 360), QSize(360, 640)}) {
        SCOPED_TRACE(size.width() > size.height() ? "landscape" : "portrait");
        // A project of the picture's shape.
        const AspectScope aspect(double(size.width()) / size.height());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        TVideoItemPhoto photo;
        photo.TypeItem = 2;
        photo.Duration = 5000;
        photo.PhotoFile = dir.file(QStringLiteral("photo%1.png").arg(size.width()));
        ASSERT_TRUE(picture.save(photo.PhotoFile, "PNG"));
        TFormPanZoomPhotoEditor editor(nullptr);
        editor.LoadFromVideoItem(&photo);
        const float vw = float(editor.Image32Start->Bitmap().Width());
        const float vh = float(editor.Image32Start->Bitmap().Height());
        ASSERT_EQ(vw > vh, size.width() > size.height());
        const TStrings &entries = editor.ComboBoxPresets->Items();
        // One custom entry and eight presets. Stopping here on another count also keeps the index
        // into Motions within its eight items.
        ASSERT_EQ(entries.Count(), 9);
        EXPECT_EQ(entries[0], QStringLiteral("Custom motion"));
        for (int32_t entry = 1; entry < entries.Count(); ++entry) {
            const TPresetMotion &want = Motions[entry - 1];
            SCOPED_TRACE(want.Name);
            EXPECT_EQ(entries[entry], QString::fromLatin1(want.Name));
            editor.SelectPresetEntry(entry);
            const TFloatRect s = editor.RubLayerStart->Location();
            const TFloatRect e = editor.RubLayerEnd->Location();
            const float sw = s.Right - s.Left, ew = e.Right - e.Left;
            // The zoom is judged by width: a narrower end gives a positive difference, which means
            // closer.
            EXPECT_EQ(PresetMotionSign(sw - ew, sw), want.Zoom)
                << "start " << sw << " wide, end " << ew << " wide";
            // Left plus right is twice the centre, so the size is doubled as well and the limit
            // stays at 2 percent of the view. In a 640 wide view, a start of 0 to 384 and an end
            // of 256 to 640 give 896 - 384 = 512, well over 25.6, hence 1.
            EXPECT_EQ(PresetMotionSign((e.Left + e.Right) - (s.Left + s.Right), 2 * vw), want.Dx);
            EXPECT_EQ(PresetMotionSign((e.Top + e.Bottom) - (s.Top + s.Bottom), 2 * vh), want.Dy);
        }
    }
    // The language is shared by the whole process, so it is switched back for the tests that
    // follow.
    LoadLanguageFile(LANG_CUSTOM);
}
