// The preview's layer pictures after they are read and the layer tracks' thumbnails.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Timer.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/layers/LayerPreviews.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QImage>

using testsupport::MainWindowTest;
using testsupport::Model;

TEST(LayerThumbnails, FitTheirBoxByShape)
{
    const struct {
        TPoint Size, Thumb;
    } cases[] = {
        {{160, 90}, {28, 16}}, {{100, 100}, {28, 28}}, {{90, 160}, {16, 28}},
        {{60, 70}, {24, 28}},  {{1, 100}, {1, 34}},    {{0, 10}, {0, 0}},
    };
    for (const auto &c : cases) {
        const TPoint t = PictureLayerThumbnailSize(c.Size);
        EXPECT_EQ(t.X, c.Thumb.X) << c.Size.X << "x" << c.Size.Y;
        EXPECT_EQ(t.Y, c.Thumb.Y) << c.Size.X << "x" << c.Size.Y;
    }
}

// A loaded project's video layer shows the frame at its cut start: 2 s into a 25 fps clip is frame 50.
TEST_F(MainWindowTest, AVideoLayerCutAtTwoSecondsShowsItsFrameAfterLoading)
{
    const QString clip = mediafixtures::CounterClip();
    if (clip.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the counter clip";
    testsupport::TempDir dir;
    QImage photo(160, 90, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(dir.file(QStringLiteral("photo.png"))));
    TMainForm &f = Make();
    f.FormShow(nullptr);
    // A project to lay the video over.
    f.AddFilesQueue()->AddFiles({dir.file(QStringLiteral("photo.png"))}, false);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return Model(f).FrameList()->Count() == 1 && !f.AddFilesTimer()->Enabled(); }));
    f.AddFilesToVideoLayers({clip}, 0);
    TlayersList *list = Model(f).VideoLayersList();
    ASSERT_EQ(list->Count(), 1);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(list->GetLayer(0)->GetVyqLayerFromIndex(0));
    ASSERT_NE(layer, nullptr);
    layer->Image()->SetVideoCutBgn(2000000);
    f.UpdateVideoLayers();
    auto *track = dynamic_cast<TVideoLayerTrack *>(list->GetLayer(0));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->VideoCutBgn, 2000000);
    EXPECT_EQ(track->VideoFileName, clip);
    const TBitmap32 &shown = *layer->Image()->Bitmap();
    ASSERT_FALSE(shown.Empty());
    EXPECT_EQ(mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(shown.Bits()), shown.Width() * 4,
                                         shown.Width(), shown.Height()),
              50);
}
