// The video motion editor on a 2 s counter clip: its stills, its range relative to the cut, and
// rectangles that come back unchanged through a turned clip.
#include "src/clipeditors/panzoom/FormPanZoomVideoEditor.h"

#include "platform/views/Image32.h"
#include "src/clipeditors/panzoom/PanZoomRubLayer.h"
#include "src/foundation/Posbar.h"
#include "src/project/VideoItemFile.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/clipeditors/CurvesTestMedia.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

std::unique_ptr<TVideoItemFile> CounterClip(int32_t Angle)
{
    auto item = std::make_unique<TVideoItemFile>();
    item->TypeItem = 1;
    item->VideoFile = curvestest::Clip636();
    item->VideoSize = {636, 480};
    item->OrigSize = {636, 480};
    item->CutBegin = 400;
    item->CutEnd = 1600;
    item->Duration = 1200;
    if (Angle != 0)
        item->SetAngleRotate(Angle);
    return item;
}

} // namespace

TEST(PanZoomVideoEditor, TurnedClipsKeepTheirRectanglesAndRangeThroughTheEditor)
{
    testsupport::TempDir program;
    testsupport::ProgramFolderScope scope(program.path() + QStringLiteral("/"));
    for (int32_t angle : {0, 90, -90, 180}) {
        auto item = CounterClip(angle);
        TPanZoomInfo &p = item->PanZoomInfo;
        p.Apply = true;
        p.PresetIndex = 1;
        p.RectBgn = {0.1f, 0.2f, 0.6f, 0.7f};
        p.RectEnd = {0.3f, 0.3f, 0.9f, 0.9f};
        p.TimeBgn = 600;
        p.Duration = 800;
        const TPanZoomInfo before = p;
        TFormPanZoomVideoEditor f(nullptr);
        f.LoadFromVideoItem(item.get());
        // A still was decoded; the range counts from the cut begin.
        const TBitmap32 &still = f.Image32Start->Bitmap();
        ASSERT_FALSE(still.Empty()) << angle;
        EXPECT_EQ(f.ProgressBar->Max(), 1200000);
        EXPECT_EQ(f.ProgressBar->CutBegin(), 200000);
        EXPECT_EQ(f.ProgressBar->CutEnd(), 1000000);
        // Loading changed nothing on the clip.
        EXPECT_EQ(p.RectBgn, before.RectBgn);
        f.ApplyToVideoItem(item.get());
        const float tol = 2.0f / 480;
        EXPECT_NEAR(p.RectBgn.Left, before.RectBgn.Left, tol) << angle;
        EXPECT_NEAR(p.RectBgn.Bottom, before.RectBgn.Bottom, tol) << angle;
        EXPECT_NEAR(p.RectEnd.Top, before.RectEnd.Top, tol) << angle;
        EXPECT_NEAR(p.RectEnd.Right, before.RectEnd.Right, tol) << angle;
        EXPECT_EQ(p.TimeBgn, 600);
        EXPECT_EQ(p.Duration, 800);
        EXPECT_EQ(p.PresetIndex, 1);
    }
}

TEST(PanZoomVideoEditor, MissingFileLoadsTheRangeOnlyAndOkKeepsTheRectangles)
{
    auto item = CounterClip(0);
    item->VideoFile = QStringLiteral("/nonexistent/clip.mp4");
    item->PanZoomInfo.RectBgn = {0.1f, 0.1f, 0.5f, 0.5f};
    TFormPanZoomVideoEditor f(nullptr);
    f.LoadFromVideoItem(item.get());
    EXPECT_EQ(f.ProgressBar->Max(), 1200000);
    EXPECT_EQ(f.RubLayerStart, nullptr);
    f.ApplyToVideoItem(item.get());
    EXPECT_EQ(item->PanZoomInfo.RectBgn, (TFloatRect{0.1f, 0.1f, 0.5f, 0.5f}));
    EXPECT_TRUE(item->PanZoomInfo.Apply);
}

TEST(PanZoomVideoEditor, FilterTextDownscalesOnlyLargeFrames)
{
    EXPECT_FALSE(TFormPanZoomVideoEditor::BuildVideoFilters({1280, 720}).contains(QStringLiteral("scale")));
    EXPECT_TRUE(TFormPanZoomVideoEditor::BuildVideoFilters({1920, 1080})
                    .endsWith(QStringLiteral(", scale=w=1280:h=-1")));
    // A tall 1080 x 1920 frame: 1080 / 1920 * 1080 = 607.5, rounded to 608, a multiple of 8.
    EXPECT_TRUE(TFormPanZoomVideoEditor::BuildVideoFilters({1080, 1920})
                    .endsWith(QStringLiteral(", scale=w=608:h=-1")));
    EXPECT_TRUE(TFormPanZoomVideoEditor::BuildVideoFilters({640, 480}).startsWith(QStringLiteral(" hue=")));
}
