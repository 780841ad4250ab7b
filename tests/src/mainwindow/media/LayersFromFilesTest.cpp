// Pictures and videos laid over the project as layers, in the real window: the layers, their tracks,
// the undo step, and the files that are refused or passed over.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/LayersFromFiles.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFile>
#include <QImage>
#include <cmath>

using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// Saves a one-colour W x H picture in the temporary folder. Qt takes the format from the extension
// of Name, so "a.png" and "c.jpg" come out as different formats. A failed save marks the test as
// failed but still returns the path.
QString Picture(testsupport::TempDir &Dir, const QString &Name, int32_t W, int32_t H)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString path = Dir.file(Name);
    EXPECT_TRUE(img.save(path));
    return path;
}

// A GIF of Frames frames of W x H.
QString Gif(testsupport::TempDir &Dir, const QString &Name, int32_t W, int32_t H, int32_t Frames)
{
    const QString path = Dir.file(Name);
    // The testsrc generator has no end of its own, so -frames:v is what makes ffmpeg stop. At 10
    // frames a second, 5 frames give half a second of film.
    EXPECT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=%1x%2:r=10").arg(W).arg(H),
                                        QStringLiteral("-frames:v"), QString::number(Frames)},
                                       path));
    return path;
}

// Gives null both for a null track and for a track whose first layer is not a picture layer, so
// one check on the result covers both.
TVyqLayerPicture *TrackPicture(TLayerTrack *Track)
{
    return Track ? dynamic_cast<TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0)) : nullptr;
}

} // namespace

TEST(GifGuard, CountsTheNewGifAndRefusesOneItCannotRead)
{
    testsupport::TempDir dir;
    // 100 x 100 pixels x 4 bytes x 5 frames = 200,000, the amount by which the limits in the table
    // below are offset.
    const QString moving = Gif(dir, QStringLiteral("moving.gif"), 100, 100, 5); // 200,000 bytes
    const QString still = Gif(dir, QStringLiteral("still.gif"), 100, 100, 1);
    const QString damaged = dir.file(QStringLiteral("damaged.gif"));
    {
        // The inner block closes the file, so its bytes are on disk before the guard reads it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a not really");
    }
    // Canvas is added to the new file's own frames. With limit - 200000 the sum is exactly the
    // limit and passes; one byte more, limit - 199999, is refused. The one-frame GIF passes even
    // when the canvas is already over the limit, and a GIF that cannot be read is refused with the
    // whole limit free.
    const struct {
        int64_t Canvas;
        const QString &File;
        bool Added;
    } cases[] = {
        {0, moving, true},
        {GifFramesMemoryLimit - 200000, moving, true},
        // One huge GIF alone does not pass on an empty canvas either.
        {GifFramesMemoryLimit - 199999, moving, false},
        {GifFramesMemoryLimit + 1, still, true},
        {0, damaged, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GifMayBeAdded(c.Canvas, c.File), c.Added) << c.Canvas << " " << c.File.toStdString();
}

TEST(LayerAngle, FollowsTheRecordedRotation)
{
    // The layer turns against the recorded rotation: 90 gives -90, and 270 gives 90, the same as
    // -90. For 0, and for 45, which is no quarter turn, the fallback angle 12 comes back
    // unchanged.
    const struct {
        int32_t Rotate;
        float Angle;
    } cases[] = {{90, -90}, {180, 180}, {270, 90}, {-90, 90}, {0, 12}, {45, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(LayerAngleForRotation(c.Rotate, 12), c.Angle) << c.Rotate;
}

class LayersFromFilesTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        // Skipping in SetUp keeps the test body from running, so the bodies can use Media without
        // a null check.
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // The project needs content first. Adding is done by a timer, hence the wait, and the
        // history is then cleared so that the counts in the tests include only the steps they make
        // themselves.
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg}, 1));
        f.ClearHistory();
    }
    // For use in the test bodies, which run after SetUp has called Make().
    TMainForm &F() { return *Form; }
    // Points at the set shared by the whole run; the fixture does not own it.
    const mediatest::TMediaFiles *Media = nullptr;
};

TEST_F(LayersFromFilesTest, ThreePicturesBecomeThreeSevenSecondLayersInOneUndoStep)
{
    TMainForm &f = F();
    testsupport::TempDir dir;
    const QStringList files{Picture(dir, QStringLiteral("a.png"), 160, 90),
                            Picture(dir, QStringLiteral("b.png"), 90, 160),
                            Picture(dir, QStringLiteral("c.jpg"), 100, 100)};
    TModalAnswers answers;
    // Times are in milliseconds. Each of the three layers starts at 12000 and ends at 12000 + 7000
    // = 19000, one over the other and not one after the other.
    f.AddFilesToLayers(files, 12000);
    EXPECT_TRUE(answers.BoxTexts.isEmpty());

    TlayersList *list = Model(f).LayersList();
    ASSERT_EQ(list->Count(), 3);
    TVyqView *view = f.LayerView()->View();
    const TFloatPoint page = view->Format()->Size();
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tracks come in the order of the files, which is why files[i] can be compared with
        // track i below.
        TLayerTrack *track = list->GetLayer(i);
        EXPECT_EQ(track->CutBegin, 12000);
        EXPECT_EQ(track->CutEnd, 19000);
        TVyqLayerPicture *layer = TrackPicture(track);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->Image()->FileName(), files[i]);
        EXPECT_FALSE(layer->Image()->IsVideo());
        // Centred on the page.
        const TFloatRect at = layer->Location();
        EXPECT_NEAR((at.Left + at.Right) / 2, page.X / 2, 1.0);
        EXPECT_NEAR((at.Top + at.Bottom) / 2, page.Y / 2, 1.0);
        // The shared ID ties the layer on the page to its track on the timeline.
        EXPECT_EQ(layer->ID(), track->ID());
    }
    // The layer added last is left as the active one.
    EXPECT_EQ(f.LayerView()->GetActiveLayer(), TrackPicture(list->GetLayer(2)));
    EXPECT_EQ(f.History()->Count(), 1);
    // A single undo has to take away all three layers, not just the last.
    f.SpeedButtonUndoClick();
    EXPECT_EQ(Model(f).LayersList()->Count(), 0);
}

TEST_F(LayersFromFilesTest, ARefusedGifIsToldAndTheStillOneAdded)
{
    TMainForm &f = F();
    testsupport::TempDir dir;
    const QString damaged = dir.file(QStringLiteral("damaged.gif"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a not really");
    }
    const QString still = Gif(dir, QStringLiteral("still.gif"), 64, 48, 1);
    TModalAnswers answers;
    // The one answer is for the box that names the damaged GIF.
    answers.Box(IDOK);
    // The refused file stands first, so the second is added only if the refusal does not end the
    // run through the list.
    f.AddFilesToLayers({damaged, still}, 0);
    ASSERT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_TRUE(answers.BoxTexts[0].contains(QStringLiteral("damaged.gif")));
    ASSERT_EQ(Model(f).LayersList()->Count(), 1);
    EXPECT_EQ(TrackPicture(Model(f).LayersList()->GetLayer(0))->Image()->FileName(), still);

    // Refused files only: no undo step, nothing on the row.
    f.ClearHistory();
    TModalAnswers again;
    again.Box(IDOK);
    f.AddFilesToLayers({damaged}, 0);
    // The one layer is the still GIF from the first call.
    EXPECT_EQ(Model(f).LayersList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 0);
}

TEST_F(LayersFromFilesTest, APictureOfUntoldSizeTakesItsProportionsFromThePicture)
{
    TMainForm &f = F();
    // The layer is made straight on the preview page, with no track, because only its box is
    // tested.
    auto *layer = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    layer->DefaultLocation(0.3f, 0.3f);
    const float width = layer->LocationSize().X;
    // A size of 0 x 0 means not told, so the file itself is read: 400 x 300 keeps the width and
    // makes the height 300 / 400 = 0.75 of it.
    FitLayerBoxToPicture(*layer, TPoint{0, 0}, Media->Jpeg); // 400 x 300
    EXPECT_NEAR(layer->LocationSize().X, width, 1e-3);
    EXPECT_NEAR(layer->LocationSize().Y, width * 0.75f, 1e-3);
    // An unreadable picture keeps the default box, and a told size is left alone.
    const TFloatPoint before = layer->LocationSize();
    FitLayerBoxToPicture(*layer, TPoint{0, 0}, Media->TextAsVideo);
    // If this size were used, the box would become a hundred times as high as wide, so a wrong
    // change could not be missed.
    FitLayerBoxToPicture(*layer, TPoint{10, 1000}, Media->Jpeg);
    EXPECT_EQ(layer->LocationSize().X, before.X);
    EXPECT_EQ(layer->LocationSize().Y, before.Y);
}

TEST_F(LayersFromFilesTest, AVideoBecomesAVideoLayerAsLongAsTheClip)
{
    TMainForm &f = F();
    testsupport::TempDir dir;
    const QString ten = dir.file(QStringLiteral("ten.mp4"));
    // Ten seconds of picture without sound, which is why the layer is expected to report no audio
    // streams.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=160x120:r=10:d=10"), QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"), QStringLiteral("-preset"),
                                        QStringLiteral("ultrafast")},
                                       ten));
    f.AddFilesToVideoLayers({ten}, 3000);
    // Video layers have a list of their own, apart from the one the picture layers go to.
    TlayersList *list = Model(f).VideoLayersList();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetLayer(0)->CutBegin, 3000);
    // 3000 + 10 s = 13000, with a millisecond allowed for the duration the file reports.
    EXPECT_NEAR(double(list->GetLayer(0)->CutEnd), 13000.0, 1.0);
    TVyqLayerPicture *layer = TrackPicture(list->GetLayer(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Image()->IsVideo());
    EXPECT_EQ(layer->Image()->AudioStreamCount, 0);
    // A frame is already there right after adding, without the preview being moved.
    EXPECT_FALSE(layer->Image()->Bitmap()->Empty());
    EXPECT_EQ(f.History()->Count(), 1);

    // A clip whose file reads rotate=90 turns the layer back (this system's ffmpeg program stores
    // the value with the opposite sign on a stream copy, so 270 is written).
    const QString turnedFile = dir.file(QStringLiteral("turned.mp4"));
    // The stream copy leaves the pictures as they are and changes only the recorded rotation.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-i"), Media->Clip, QStringLiteral("-c"),
                                        QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                        QStringLiteral("rotate=270")},
                                       turnedFile));
    f.AddFilesToVideoLayers({turnedFile}, 0);
    ASSERT_EQ(list->Count(), 2);
    TVyqLayerPicture *turned = nullptr;
    // Looked up by file name: this clip starts at 0, before the first one at 3000, and the test
    // does not rely on its place in the list.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (TVyqLayerPicture *p = TrackPicture(list->GetLayer(i)); p && p->Image()->FileName() == turnedFile)
            turned = p;
    ASSERT_NE(turned, nullptr);
    // -90 degrees, which the layer keeps as 270.
    EXPECT_EQ(std::fmod(turned->Angle() + 360.0f, 360.0f), 270.0f);
    // The image keeps the rotation as recorded, 90, while the layer's angle is its opposite.
    EXPECT_EQ(turned->Image()->MetaAngle, 90);
    // The copy also carries over the sine track of Clip.
    EXPECT_EQ(turned->Image()->AudioStreamCount, 1);
}

TEST_F(LayersFromFilesTest, PicturesSoundsAndUnreadableFilesAddNoVideoLayer)
{
    TMainForm &f = F();
    TModalAnswers answers;
    // No answer is prepared, since files of the wrong kind are passed over without a message.
    f.AddFilesToVideoLayers({Media->Jpeg, Media->Mp3}, 0);
    EXPECT_EQ(Model(f).VideoLayersList()->Count(), 0);
    EXPECT_EQ(f.History()->Count(), 0);
    EXPECT_TRUE(answers.BoxTexts.isEmpty());

    // A file the decoder cannot open is passed over with the message, not made a layer of no length.
    answers.Box(IDOK);
    // The name ends in .mp4, so it takes opening the file to find out that it is no video.
    f.AddFilesToVideoLayers({Media->TextAsVideo}, 0);
    EXPECT_EQ(Model(f).VideoLayersList()->Count(), 0);
    EXPECT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_EQ(f.History()->Count(), 0);
}
