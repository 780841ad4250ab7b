/*
 * Checks the pan-and-zoom commands and two clip menu commands, mirroring and stabilization, on
 * small clips and without opening the main window. The geometry tests pass hand-built clips
 * straight to the functions, while the undo tests run the commands on a fixture project and count
 * its history entries. A command that has nothing to do is expected to return a refusal and leave
 * the history as it was. The preset tests write real files below the fixture's folder and pass
 * that folder as the program folder.
 */
#include "src/mainwindow/editing/PanZoomCommands.h"
#include "src/mainwindow/editing/ClipMenuCommands.h"

#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/VideoItemFile.h"
#include "src/project/storage/ProjectFile.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

#include <QDir>

using editingtest::TProject;

namespace
{

// Builds the effect text through the manager itself, so a clip carries its turn in the same form
// the manager saves.
QString Turned(int32_t Angle)
{
    TVideoEffectsManager m;
    m.SetAngleRotate(Angle);
    return m.SaveToString();
}

// The expected values are float quotients such as 0.2f * 1920 / 1080.f, so exact equality could
// fail on rounding alone. Each edge may differ by less than 0.00001.
bool Near(const TFloatRect &A, const TFloatRect &B)
{
    return std::abs(A.Left - B.Left) < 1e-5f && std::abs(A.Top - B.Top) < 1e-5f &&
           std::abs(A.Right - B.Right) < 1e-5f && std::abs(A.Bottom - B.Bottom) < 1e-5f;
}

// A preset file of the program's own folder layout: a rectangle moving from the left half to
// the whole picture.
void WritePreset(const QString &Path)
{
    // The preset folders do not exist in a fresh fixture folder, so they are created before the
    // file is written.
    QDir().mkpath(QFileInfo(Path).path());
    TProjectFile f;
    f.SetFileName(Path);
    f.OpenFile(false);
    TElementDocXML *root = f.AddElementXML(QStringLiteral("PanZoom"), nullptr);
    // Values and keys pair up by position: the first four are the start rectangle, the last four
    // the end rectangle. Reordering one array means reordering the other.
    const double values[8] = {0, 0, 0.5, 1, 0, 0, 1, 1};
    const char *keys[8] = {"R1L", "R1T", "R1R", "R1B", "R2L", "R2T", "R2R", "R2B"};
    for (int i = 0; i < 8; ++i)
        f.WriteDouble(root, QString::fromLatin1(keys[i]), values[i]);
    // The preset test reads this motion type back from the clip, which shows that the file's
    // content arrived and not just its name.
    f.WriteInteger(root, QStringLiteral("TpMotion"), mtCubicOut);
    f.FlushXML();
}

// The clip belongs to no project. With an angle of 0 its effect text is left untouched; its motion
// is already switched on.
std::unique_ptr<TVideoItemFile> Video(TPoint Size, int32_t Angle = 0)
{
    auto v = std::make_unique<TVideoItemFile>();
    v->TypeItem = 1;
    v->VideoSize = Size;
    v->OrigSize = Size;
    if (Angle)
        v->EffectsData = Turned(Angle);
    v->PanZoomInfo.Apply = true;
    return v;
}

} // namespace

// The shape is judged after rotation: 1920 x 1080 turned by 90 degrees counts as 1080 x 1920 and
// takes the Vert folder. A square has no longer side and goes to Horz.
TEST(PanZoomCommandsTest, TheOrientationFolderFollowsTheTurnedPicture)
{
    TProject p;
    EXPECT_EQ(PanZoomPresetFolder(PanZoomSourceSize(*Video({1920, 1080}))), "Resources/PanZoomPresets/Horz/");
    EXPECT_EQ(PanZoomPresetFolder(PanZoomSourceSize(*Video({1920, 1080}, 90))),
              "Resources/PanZoomPresets/Vert/");
    EXPECT_EQ(PanZoomPresetFolder(PanZoomSourceSize(*Video({1080, 1080}))), "Resources/PanZoomPresets/Horz/");
}

TEST(PanZoomCommandsTest, PresetNamesKeepOnlyTheirFileName)
{
    const QString folder = QStringLiteral("Resources/PanZoomPresets/Vert/");
    // Both kinds of slash separate folders, and the folder in the stored name gives way to the one
    // passed in. A missing .dat is added, so "Preset7" becomes "Preset7.dat". A name with no
    // usable last part, such as "..", gives an empty result.
    const std::pair<const char *, const char *> cases[] = {
        {"Resources\\PanZoomPresets\\Horz\\Preset3.dat", "Resources/PanZoomPresets/Vert/Preset3.dat"},
        {"Resources/PanZoomPresets/Horz/Preset3.dat", "Resources/PanZoomPresets/Vert/Preset3.dat"},
        {"../../../etc/passwd", "Resources/PanZoomPresets/Vert/passwd.dat"},
        {"Preset7", "Resources/PanZoomPresets/Vert/Preset7.dat"},
        {"Horz\\..", ""},
        {"", ""},
    };
    for (const auto &[name, file] : cases)
        EXPECT_EQ(PanZoomPresetFile(folder, QString::fromLatin1(name)), QString::fromLatin1(file)) << name;
}

TEST(PanZoomCommandsTest, HandMadeRectanglesTakeTheFrameProportionsInsideThePicture)
{
    struct TCase {
        const char *Name;
        TFloatRect Rect;
        bool KeepWidth;
        TPoint Source, Frame;
        TFloatRect Expected;
    };
    // Rectangles are fractions of the source, so proportions must be worked out in pixels. In the
    // second case the height is 0.2 * 1920 = 384 pixels, which needs a width of 384 * 16 / 9 =
    // 682.7, or 0.632 of 1080. Starting at 0.8 it would end at 1.432, so it is moved left to
    // 0.368..1. With the width kept, 0.5 * 1920 = 960 pixels gives a height of 960 / 1080 = 0.889.
    const TCase cases[] = {
        // 540 x 540 source pixels: a square.
        {"square frame", {0, 0, 0.5f, 0.5f}, false, {1920, 1080}, {1, 1}, {0, 0, 0.28125f, 0.5f}},
        {"pushed left against its end",
         {0.8f, 0, 1, 0.2f},
         false,
         {1080, 1920},
         {1920, 1080},
         {1 - 0.2f * 1920 / 1080.f * 1920 / 1080.f, 0, 1, 0.2f}},
        {"against the picture's edge",
         {0.5f, 0, 0.6f, 0.3f},
         false,
         {1080, 1920},
         {1920, 1080},
         {1 - 0.3f * 1920 / 1080.f * 1920 / 1080.f, 0, 1, 0.3f}},
        // The width kept would need a height above the picture's: the height is kept instead.
        {"too high, height kept", {0, 0, 1, 0.5f}, true, {1920, 1080}, {1, 1}, {0, 0, 0.28125f, 0.5f}},
        {"width kept",
         {0, 0.1f, 0.5f, 0.2f},
         true,
         {1920, 1080},
         {1, 1},
         {0, 0.1f, 0.5f, 0.1f + 0.5f * 1920 / 1080.f}},
        {"zero frame", {0.1f, 0.1f, 0.2f, 0.2f}, true, {1920, 1080}, {0, 0}, {0.1f, 0.1f, 0.2f, 0.2f}},
    };
    for (const TCase &c : cases) {
        const TFloatRect r = ReshapePanZoomRect(c.Rect, c.KeepWidth, c.Source, c.Frame);
        EXPECT_TRUE(Near(r, c.Expected))
            << c.Name << ": " << r.Left << ' ' << r.Top << ' ' << r.Right << ' ' << r.Bottom;
    }
}

TEST(PanZoomCommandsTest, TheRefitReshapesHandMadeRectanglesOnlyWhenAsked)
{
    TProject p;
    auto v = Video({1920, 1080});
    v->PanZoomInfo.PresetIndex = 1;
    v->PanZoomInfo.RectBgn = {0, 0, 0.5f, 0.5f};
    v->PanZoomInfo.RectEnd = {0, 0, 1, 1};
    // A turned clip: the rectangles stay.
    EXPECT_FALSE(FitItemPanZoomToRatio(*v, {1, 1}, false, p.Dir.path() + QLatin1Char('/')));
    // The output ratio is stored even though the call returned false: the result tells only
    // whether the motion changed.
    EXPECT_EQ(v->BlurInfo.OutRatio, (TPoint{1, 1}));
    ASSERT_TRUE(FitItemPanZoomToRatio(*v, {1, 1}, true, p.Dir.path() + QLatin1Char('/')));
    // The height of 0.5 is 540 pixels, so a square is 540 / 1920 = 0.28125 wide. Keeping the width
    // would also have fitted, with the bottom at 0.889, so this pins down which side is kept.
    EXPECT_TRUE(Near(v->PanZoomInfo.RectBgn, {0, 0, 0.28125f, 0.5f}));
    // The end rectangle is as wide as high: its width stays, its height would exceed the
    // picture, so its height stays.
    EXPECT_TRUE(Near(v->PanZoomInfo.RectEnd, {0, 0, 0.5625f, 1}));
    // Zero sizes are skipped.
    const TPanZoomInfo kept = v->PanZoomInfo;
    // One zero side is enough to refuse the frame; the next clip has a valid frame but a zero
    // source size.
    EXPECT_FALSE(FitItemPanZoomToRatio(*v, {0, 720}, true, p.Dir.path() + QLatin1Char('/')));
    auto empty = Video({0, 0});
    empty->PanZoomInfo.PresetIndex = 1;
    empty->PanZoomInfo.RectBgn = {0, 0, 0.5f, 0.5f};
    EXPECT_FALSE(FitItemPanZoomToRatio(*empty, {16, 9}, true, p.Dir.path() + QLatin1Char('/')));
    EXPECT_TRUE(Near(empty->PanZoomInfo.RectBgn, {0, 0, 0.5f, 0.5f}));
}

TEST(PanZoomCommandsTest, PresetsAreReadAgainFromTheFolderOfTheOrientation)
{
    TProject p;
    const QString program = p.Dir.path() + QLatin1Char('/');
    WritePreset(program + QStringLiteral("Resources/PanZoomPresets/Horz/Preset3.dat"));
    WritePreset(program + QStringLiteral("Resources/PanZoomPresets/Vert/Preset3.dat"));
    // This file exists but holds no preset, whereas Preset9 below is never written. Both must end
    // the same way, with the clip keeping its motion.
    QFile damaged(program + QStringLiteral("Resources/PanZoomPresets/Horz/Preset5.dat"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x01\x02 not a preset");
    damaged.close();

    struct TCase {
        const char *Name;
        int32_t Angle;
        bool Loaded;
        const char *Folder;
    };
    const TCase cases[] = {{"Preset3", 0, true, "Horz"},
                           {"Preset3", 90, true, "Vert"},
                           {"Preset5", 0, false, ""},
                           {"Preset9", 0, false, ""}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Angle));
        auto v = Video({1920, 1080}, c.Angle);
        v->PanZoomInfo.PresetIndex = 4;
        // The stored name points to Vert in every case, with backslashes. For the unturned clip, a
        // result in Horz therefore proves that the folder comes from the picture and not from the
        // old name.
        v->PanZoomInfo.PresetName = QStringLiteral("Resources\\PanZoomPresets\\Vert\\%1.dat").arg(c.Name);
        v->PanZoomInfo.RectBgn = {0.25f, 0.25f, 0.75f, 0.75f};
        const TPanZoomInfo before = v->PanZoomInfo;
        // Hand-made reshaping is off here, yet presets are still reloaded: the flag does not
        // govern them.
        EXPECT_EQ(FitItemPanZoomToRatio(*v, {16, 9}, false, program), c.Loaded);
        EXPECT_TRUE(v->PanZoomInfo.Apply);
        if (c.Loaded) {
            EXPECT_TRUE(v->PanZoomInfo.PresetName.contains(QString::fromLatin1(c.Folder)));
            EXPECT_EQ(v->PanZoomInfo.TpMotion, mtCubicOut);
        } else {
            // A failed load must not leave half a change behind, so name and rectangle are
            // compared with the copy taken before the call.
            EXPECT_EQ(v->PanZoomInfo.PresetName, before.PresetName);
            EXPECT_TRUE(Near(v->PanZoomInfo.RectBgn, before.RectBgn));
        }
    }
}

TEST(PanZoomCommandsTest, SwitchingTheMotionOffIsOneStepAndNothingWhenOff)
{
    TProject p;
    p.AddPhoto();
    TVideoItem *photo = p.Items()[0];
    photo->PanZoomInfo.Apply = true;
    photo->PanZoomInfo.PresetIndex = 3;
    ASSERT_TRUE(SwitchPanZoomOff(p.Doc, &p.History, photo));
    EXPECT_FALSE(photo->PanZoomInfo.Apply);
    EXPECT_EQ(photo->PanZoomInfo.PresetIndex, 0);
    EXPECT_FALSE(SwitchPanZoomOff(p.Doc, &p.History, photo));
    EXPECT_FALSE(SwitchPanZoomOff(p.Doc, &p.History, nullptr));
    // Three calls, one step: the repeated call and the one without a clip add nothing.
    EXPECT_EQ(p.History.Count(), 1);
}

// The editor is given the folder of the picture's orientation; an accepted motion is one step that
// turns crop and blurred background off, a cancelled one none.
TEST(PanZoomCommandsTest, SettingTheMotionUpIsOneStepOnlyWhenAccepted)
{
    TProject p;
    p.AddPhoto();
    TVideoItem *photo = p.Items()[0];
    // The cancelled pass has to come first. Both passes share one history, so the expected count
    // goes from 0 to 1; the other way round the cancelled pass would already find a step.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        photo->CropInfo.FApply = true;
        photo->BlurInfo.UseBackgroundBlur = true;
        QString folder;
        // Starting from -1 lets the later check for 0 prove that the editor was really called.
        int32_t orient = -1;
        const auto editor = [&](TVideoItem &Item, const QString &Folder, int32_t Orient) {
            folder = Folder;
            orient = Orient;
            Item.PanZoomInfo.Apply = accept;
            return accept;
        };
        EXPECT_EQ(SetUpPanZoom(p.Doc, &p.History, photo, QStringLiteral("/app/"), editor), accept);
        EXPECT_EQ(folder, QStringLiteral("/app/") + PanZoomPresetFolder(PanZoomSourceSize(*photo)));
        EXPECT_EQ(orient, 0);
        EXPECT_EQ(p.History.Count(), accept ? 1 : 0);
        EXPECT_EQ(photo->CropInfo.FApply, !accept);
        EXPECT_EQ(photo->BlurInfo.UseBackgroundBlur, !accept);
    }
    // No editor, or no clip: nothing.
    EXPECT_FALSE(SetUpPanZoom(p.Doc, &p.History, photo, QString(), nullptr));
    EXPECT_FALSE(SetUpPanZoom(p.Doc, &p.History, nullptr, QString(),
                              [](TVideoItem &, const QString &, int32_t) { return true; }));
    EXPECT_EQ(p.History.Count(), 1);
}

TEST(ClipMenuCommandsTest, MirroringTwiceGivesTheFirstTextBackInTwoSteps)
{
    TProject p;
    p.AddPhoto();
    TVideoItem *photo = p.Items()[0];
    TVideoEffectsManager manager;
    // The stack as the program stores it.
    manager.LoadFromString(photo->EffectsData, true, false);
    // Saving may write the same effects differently from the text loaded, so the clip is first
    // brought into the manager's own form. Without this the exact text comparison after mirroring
    // back could fail with no effect changed.
    photo->EffectsData = manager.SaveToString();
    const QString first = photo->EffectsData;
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        // Each direction starts from an empty history, so the count of 2 covers just its own
        // switch on and off.
        p.History.Clear();
        ASSERT_TRUE(MirrorClip(p.Doc, &p.History, manager, photo, vertical, true));
        bool h = false, v = false;
        photo->GetFlips(h, v);
        EXPECT_EQ(vertical ? v : h, true);
        // Already mirrored: nothing more.
        EXPECT_FALSE(MirrorClip(p.Doc, &p.History, manager, photo, vertical, true));
        ASSERT_TRUE(MirrorClip(p.Doc, &p.History, manager, photo, vertical, false));
        EXPECT_EQ(photo->EffectsData, first);
        EXPECT_EQ(p.History.Count(), 2);
    }
    // A title clip is never mirrored.
    photo->TypeItem = 4;
    EXPECT_FALSE(MirrorClip(p.Doc, &p.History, manager, photo, false, true));
}

TEST(ClipMenuCommandsTest, StabilizationSwitchesOnVideosOnly)
{
    TProject p;
    p.AddPhoto();
    TVideoItem *photo = p.Items()[0];
    // Set on purpose, although the clip is a photo: the command must clear the leftover value,
    // report that this is no video and record no step.
    photo->UpdateVideo.VideoStabFilter = 1;
    EXPECT_EQ(ToggleStabilization(p.Doc, &p.History, photo), TStabilizationResult::NotAVideo);
    EXPECT_EQ(photo->UpdateVideo.VideoStabFilter, 0);
    EXPECT_EQ(p.History.Count(), 0);
    // A photo cannot show the toggling, so a separate video clip goes on and off again, ending at
    // 0.
    auto video = Video({320, 240});
    EXPECT_EQ(ToggleStabilization(p.Doc, &p.History, video.get()), TStabilizationResult::SwitchedOn);
    EXPECT_EQ(ToggleStabilization(p.Doc, &p.History, video.get()), TStabilizationResult::SwitchedOff);
    EXPECT_EQ(video->UpdateVideo.VideoStabFilter, 0);
}
