/*
 * Drives the motion section of a real form through its image-select handler and checks the clip,
 * the browser's cell and the host's undo steps. A fixture writes a complete set of presets into a
 * temporary program folder before the form is built. Picking a preset cell changes the clip
 * directly, while the custom cell runs an editor that may confirm or cancel. The host counts kept
 * and dropped steps, which shows whether a pick was recorded, abandoned or ignored.
 */
#include "src/clipeditors/panel/MotionSection.h"

#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/panzoom/PanZoomPresets.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/src/clipeditors/panel/SectionTestHost.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using sectiontest::TSectionTestHost;

namespace
{

// A program folder holding both orientations' eight presets, each a zoom towards one corner.
struct TMotionFixture {
    // The scope takes its path from Dir, so Dir has to be declared before it. The body writes the
    // presets first and builds the form last, when the files and both clips are in place.
    TMotionFixture() : Scope(Dir.path() + QLatin1Char('/'))
    {
        for (const char *set : {"Horz", "Vert"}) {
            const QString folder = Dir.path() + QStringLiteral("/Resources/PanZoomPresets/%1/").arg(set);
            QDir().mkpath(folder);
            for (int32_t k = 1; k <= 8; ++k) {
                QImage picture(40, 30, QImage::Format_ARGB32);
                picture.fill(0xFF000000 | uint32_t(k * 20));
                EXPECT_TRUE(picture.save(PanZoomPresetFileName(folder, k, QStringLiteral(".png"))));
                // Each preset gets its own rectangle: the corner moves by 5 % of the frame per
                // number, so preset 8 starts at 64, 36 in the 160 x 90 frame.
                const float f = 0.05f * float(k);
                EXPECT_TRUE(SavePanZoomPreset(PanZoomPresetFileName(folder, k, QStringLiteral(".dat")),
                                              {0, 0, 160, 90}, {160, 90}, {f * 160, f * 90, 160, 90},
                                              {160, 90}));
            }
        }
        Host.AddVideo();
        // Item 0 is the video and item 1 an upright photo, so a change of Selected also changes
        // the orientation.
        Host.AddPhoto(4000, {480, 640});
        Host.Selected = 0;
        Form = std::make_unique<TFormOptions>(nullptr, &Host);
        Form->ShowCategory(TOptionsCategory::Motion);
    }
    TMotionSection &Section() { return static_cast<TMotionSection &>(*Form->Motion); }
    TVideoItem &Item() { return *Host.ItemAt(Host.Selected); }
    // Counts steps however they ended. Zero means that no step was finished at all, which checking
    // Kept alone would not show.
    int32_t Steps() const { return Host.Kept + Host.Dropped; }

    testsupport::TempDir Dir;
    testsupport::ProgramFolderScope Scope;
    TSectionTestHost Host;
    std::unique_ptr<TFormOptions> Form;
};

} // namespace

TEST(MotionSectionTest, TheBrowserShowsTheOrientationsSetAndTheClipsCell)
{
    TMotionFixture f;
    TMotionSection &s = f.Section();
    // Two fixed cells and the eight presets.
    EXPECT_EQ(s.BrowserMotion->ImageCount(), 10);
    EXPECT_TRUE(s.PathMotionPreset.endsWith("Resources/PanZoomPresets/Horz/"));
    EXPECT_EQ(s.BrowserMotion->SelectedImage(), 0);

    // Index 5, but the name is the second preset's: its cell is 3.
    f.Item().PanZoomInfo.Apply = true;
    f.Item().PanZoomInfo.PresetIndex = 5;
    f.Item().PanZoomInfo.PresetName = QStringLiteral("Resources/PanZoomPresets/Horz/Preset2.dat");
    f.Form->RefrOptions();
    EXPECT_EQ(s.BrowserMotion->SelectedImage(), 3);

    f.Host.Selected = 1;
    f.Form->RefrOptions();
    EXPECT_EQ(s.fPanZoomOrient, MotionPresetList::OrientVert);
    EXPECT_TRUE(s.PathMotionPreset.endsWith("Resources/PanZoomPresets/Vert/"));
    // Showing a clip, or switching to another, must not leave an undo step.
    EXPECT_EQ(f.Steps(), 0);
}

TEST(MotionSectionTest, APresetPickIsOneStepAndSwitchesCropAndBlurOff)
{
    TMotionFixture f;
    TMotionSection &s = f.Section();
    // Both are switched on beforehand, so the checks below can tell that the pick turned them off.
    f.Item().CropInfo.FApply = true;
    f.Item().BlurInfo.UseBackgroundBlur = true;
    s.BrowserMotion->SetSelectedImage(4);
    // Cell 4 holds preset 3, since the two fixed cells come first. The clip stores the cell as
    // PresetIndex and the preset's own number in the name.
    s.BrowserMotionImageSelect(4);
    // This is a reference to the clip's own data, so the checks after the later picks see the new
    // state.
    const TPanZoomInfo &motion = f.Item().PanZoomInfo;
    EXPECT_TRUE(motion.Apply);
    EXPECT_EQ(motion.PresetIndex, 4);
    EXPECT_TRUE(motion.PresetName.endsWith("Horz/Preset3.dat"));
    EXPECT_FALSE(f.Item().CropInfo.FApply);
    EXPECT_FALSE(f.Item().BlurInfo.UseBackgroundBlur);
    EXPECT_TRUE(f.Host.FrameAt(0)->PanZoomIconVisible());
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_TRUE(f.Host.Events.contains("EdMoveEffect:Video:EditPanel"));

    // The preset already on records nothing; no motion is a step, and again none.
    s.BrowserMotionImageSelect(4);
    EXPECT_EQ(f.Steps(), 1);
    // Cell 0 switches the motion off, which is a change and therefore a second step; picking it
    // again changes nothing.
    s.BrowserMotionImageSelect(0);
    EXPECT_FALSE(motion.Apply);
    EXPECT_EQ(motion.PresetIndex, 0);
    EXPECT_FALSE(f.Host.FrameAt(0)->PanZoomIconVisible());
    s.BrowserMotionImageSelect(0);
    EXPECT_EQ(f.Host.Kept, 2);
    EXPECT_EQ(f.Steps(), 2);
    // Each step that was begun has also been ended.
    EXPECT_EQ(f.Host.Open, 0);
}

TEST(MotionSectionTest, CustomOpensTheEditorAndItsCancelDropsTheStep)
{
    TMotionFixture f;
    TMotionSection &s = f.Section();
    bool confirm = false;
    QString folder;
    // Replaces the editor dialog. The return value says whether the user confirmed, and the clip
    // is written to in that case alone. The flag is captured by reference, so the test can switch
    // from cancel to confirm without setting the editor again.
    s.OpenPanZoomEditor = [&](TVideoItem &Item, const QString &Presets, int32_t) {
        folder = Presets;
        if (confirm) {
            Item.PanZoomInfo.PresetIndex = 1;
            Item.PanZoomInfo.RectEnd = {0.25f, 0.25f, 0.75f, 0.75f};
        }
        return confirm;
    };
    s.BrowserMotion->SetSelectedImage(1);
    s.BrowserMotionImageSelect(1);
    EXPECT_TRUE(folder.endsWith("Horz/"));
    EXPECT_FALSE(f.Item().PanZoomInfo.Apply);
    // After a cancel the browser leaves the custom cell and goes back to the clip's real state, no
    // motion.
    EXPECT_EQ(s.BrowserMotion->SelectedImage(), 0);
    EXPECT_EQ(f.Host.Kept, 0);
    // The step is begun before the editor runs, so a cancel has to drop it; otherwise an undo step
    // without a change would remain.
    EXPECT_EQ(f.Host.Dropped, 1);

    confirm = true;
    s.BrowserMotion->SetSelectedImage(1);
    s.BrowserMotionImageSelect(1);
    EXPECT_TRUE(f.Item().PanZoomInfo.Apply);
    EXPECT_EQ(f.Item().PanZoomInfo.PresetIndex, 1);
    EXPECT_EQ(s.BrowserMotion->SelectedImage(), 1);
    // Kept goes from 0 to 1, so the confirmed run made one step in addition to the one dropped
    // earlier.
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_TRUE(f.Host.Events.contains("EdMoveEffect:Video:DialogFromPanel"));
}

// Without a replacement the main window's editor runs; the panel then shows what it wrote.
TEST(MotionSectionTest, CustomRunsTheHostsEditorThenRefreshesThePanel)
{
    TMotionFixture f;
    TMotionSection &s = f.Section();
    int32_t runs = 0;
    // The host's editor is given the folder and orientation of the selected clip, here the
    // horizontal video.
    f.Host.PanZoomEditor = [&](TVideoItem &Item, const QString &Folder, int32_t Orient) {
        ++runs;
        EXPECT_TRUE(Folder.endsWith("Horz/"));
        EXPECT_EQ(Orient, MotionPresetList::OrientHorz);
        // The editor chose the second preset, which the list shows in cell 3.
        Item.PanZoomInfo.PresetIndex = 5;
        Item.PanZoomInfo.PresetName = QStringLiteral("Resources/PanZoomPresets/Horz/Preset2.dat");
        return true;
    };
    s.BrowserMotion->SetSelectedImage(1);
    s.BrowserMotionImageSelect(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.Item().PanZoomInfo.Apply);
    EXPECT_EQ(f.Host.Kept, 1);
    // The test itself had set cell 1, so cell 3 shows that the panel read the clip again after the
    // editor closed.
    EXPECT_EQ(s.BrowserMotion->SelectedImage(), 3);
}

TEST(MotionSectionTest, ATitleClipTakesNoMotion)
{
    TMotionFixture f;
    auto *title = new TVideoItemTitles;
    title->TypeItem = 4;
    // The title becomes the selected clip through the index that AddItem returns.
    f.Host.Selected = f.Host.Doc.AddItem(title, true);
    // The form is not refreshed after the change of selection, so the handler itself has to notice
    // that the current clip takes no motion. It must then leave the clip alone and finish no step.
    f.Section().BrowserMotionImageSelect(4);
    EXPECT_FALSE(title->PanZoomInfo.Apply);
    EXPECT_EQ(f.Steps(), 0);
}
