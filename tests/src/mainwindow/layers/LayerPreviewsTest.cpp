// The preview's layer pictures after they are read and the layer tracks' thumbnails.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/effects/RGBFilters.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/layers/LayerPreviews.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QImage>

using testsupport::MainWindowTest;
using testsupport::Model;

// The longer side is fitted to 28 pixels and the other follows in proportion, rounded: 160 x 90
// gives 28 * 90 / 160 = 15.75, so 28 x 16. The extreme shapes are pinned as well: a 1 x 100 sliver
// keeps a width of 1 and comes out 34 high, and a picture with a zero side gives 0 x 0.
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
    // Files are added in steps from a timer, so the test pumps until the slide is there and the
    // timer has stopped. The frame count alone could be reached while the queue is still at work.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return Model(f).FrameList()->Count() == 1 && !f.AddFilesTimer()->Enabled(); }));
    f.AddFilesToVideoLayers({clip}, 0);
    TlayersList *list = Model(f).VideoLayersList();
    ASSERT_EQ(list->Count(), 1);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(list->GetLayer(0)->GetVyqLayerFromIndex(0));
    ASSERT_NE(layer, nullptr);
    // The cut start is in microseconds. It is set on the layer's image alone; the update that
    // follows has to bring it, together with the file name, to the track and put the matching
    // frame into the bitmap.
    layer->Image()->SetVideoCutBgn(2000000);
    f.UpdateVideoLayers();
    auto *track = dynamic_cast<TVideoLayerTrack *>(list->GetLayer(0));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->VideoCutBgn, 2000000);
    EXPECT_EQ(track->VideoFileName, clip);
    const TBitmap32 &shown = *layer->Image()->Bitmap();
    ASSERT_FALSE(shown.Empty());
    // The counter is read back from the pixels themselves, four bytes each, so the check covers
    // the decoded frame and not just the stored position: 2 s * 25 frames per second = 50.
    EXPECT_EQ(mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(shown.Bits()), shown.Width() * 4,
                                         shown.Width(), shown.Height()),
              50);
}

// The black-output check of GPU-filtered layer pictures: the message follows the OpenGL version.
TEST_F(MainWindowTest, TheBlackOutputCheckTellsTheMessageForTheGLVersion)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const struct {
        const char *Version;
        const QString &Text;
    } cases[] = {
        {"2.1 Mesa 23.2", MSG_GL_VERSION_FILTERS},
        {"4.5 (Core Profile) Mesa 23.2", MSG_ERROR_GPU_FILTERS},
    };
    for (const auto &c : cases) {
        // A new set of answers for each version keeps the count of recorded boxes at one per pass.
        testsupport::TModalAnswers answers;
        answers.Box(IDOK);
        // The version is handed in as text, so both messages can be checked whatever driver the
        // machine has.
        f.LayerPreviews().TellGpuFilterFailure(QString::fromLatin1(c.Version));
        // An answer left over would mean that no message box had opened.
        EXPECT_TRUE(answers.AllUsed()) << c.Version;
        ASSERT_EQ(answers.BoxTexts.size(), 1) << c.Version;
        EXPECT_EQ(answers.BoxTexts[0], c.Text) << c.Version;
    }
}

// A median filter takes the lone grey pixel off a black picture: to the check that is a GPU filter
// that failed. The user is told once, and the processor filters the picture instead.
TEST_F(MainWindowTest, AGpuFilterThatTurnsAPictureBlackIsToldOnceAndRunOnTheProcessor)
{
    if (!RGBFiltersOnGpu())
        GTEST_SKIP() << "the filters run on the processor on this machine";
    testsupport::TempDir dir;
    QImage photo(160, 90, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(dir.file(QStringLiteral("photo.png"))));
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.AddFilesQueue()->AddFiles({dir.file(QStringLiteral("photo.png"))}, false);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return Model(f).FrameList()->Count() == 1 && !f.AddFilesTimer()->Enabled(); }));
    f.AddFilesToLayers({dir.file(QStringLiteral("photo.png"))}, 0);
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    TLayerTrack *track = Model(f).LayersList()->GetLayer(0);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(0));
    ASSERT_NE(layer, nullptr);
    // The filter is placed directly in the track's data, where the preview looks it up when the
    // layer's picture has been read.
    track->LayerImproveData.Filters = std::make_shared<TLayerFilters>();
    track->LayerImproveData.Filters->FNoiseReductionFilter.FilterType = nftMedian;

    // In a median window around the lone pixel nearly every sample is black, so the middle value
    // is black. The input therefore has a visible pixel and the output has none, which is what the
    // check takes for a failure.
    TBitmap32 lone(64, 48);
    lone.Clear(0xFF000000u);
    lone.SetPixel(20, 20, 0xFF909090u);
    // The source is assigned again on each call because filtering replaces the bitmap's pixels;
    // without it the second load would start from a picture that is already black.
    const auto load = [&] {
        layer->Image()->Bitmap()->Assign(lone);
        f.LayerPreviews().OnLoadVyqImageFile(layer->Image());
        return layer->Image()->Bitmap()->Pixel(20, 20);
    };
    // Arms the check; it is cleared again once a failure has been told.
    f.LayerPreviews().SetGpuFilterCheckPending(true);
    {
        testsupport::TModalAnswers answers;
        answers.Box(IDOK);
        // The mask drops the alpha byte, so that just the colour is compared with black.
        EXPECT_EQ(load() & 0xFFFFFFu, 0u) << "the processor's median takes the lone pixel off too";
        EXPECT_TRUE(answers.AllUsed());
        ASSERT_EQ(answers.BoxTexts.size(), 1);
        // Which message appears depends on the OpenGL version of the machine running the test, so
        // either is accepted here; the choice itself is tested above.
        EXPECT_TRUE(answers.BoxTexts[0] == MSG_GL_VERSION_FILTERS ||
                    answers.BoxTexts[0] == MSG_ERROR_GPU_FILTERS);
    }
    EXPECT_FALSE(f.LayerPreviews().GpuFilterCheckPending());
    // Until a filter is chosen again the filter's output is taken as it comes.
    testsupport::TModalAnswers none;
    EXPECT_EQ(load() & 0xFFFFFFu, 0u);
    EXPECT_TRUE(none.BoxTexts.isEmpty());
}
