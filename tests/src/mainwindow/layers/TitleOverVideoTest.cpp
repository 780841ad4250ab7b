// A shipped title laid over the video looks as its catalogue picture shows it: in the preview's
// layers and in the film, its box and texts in their places.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/compose/LayerState.h"
#include "src/graphics/VyqFormat.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectBackups.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/PictureDifference.h"
#include "tests/platform/ffmedia/FilmFrame.h"
#include "tests/src/render/RenderJobSupport.h"

#include <QImage>

using testsupport::MainWindowTest;
using testsupport::PreviewPage;

namespace
{

// The page colour of the shipped lower third "Place": a clip of that colour under the title makes
// the frame what the catalogue picture shows.
constexpr uint32_t TitlePage = 0xFF5E6472;
// The box with its texts against the catalogue picture: see the test.
constexpr double BoxTolerance = 3 * picturediff::Tolerance;

// Picture (a file) at W x H.
bool PictureAt(const QString &File, int W, int H, TBitmap32 &Out)
{
    QImage image(File);
    if (image.isNull())
        return false;
    image = image.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    Out.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            Out.SetPixel(x, y, TColor32(image.pixel(x, y)) | 0xFF000000u);
    return true;
}

// The preview document's layers as the view paints them, over the title's page colour.
void PreviewLayers(TMainForm &F, TBitmap32 &Out)
{
    TVyqView *view = F.LayerView()->View();
    const TFloatPoint page = view->Format()->Size();
    Out.SetSize(int32_t(page.X), int32_t(page.Y));
    Out.Clear(TitlePage);
    TBitmap32 layers(Out.Width(), Out.Height());
    layers.SetDrawMode(dmBlend);
    layers.SetCombineMode(cmBlend);
    layers.Clear(0);
    PreviewPage(F)->Layers()->Paint(&layers, TVyqPaintFlag{pf_Bitmap});
    compose::TLayerPlacement place;
    place.Frame = {Out.Width(), Out.Height()};
    place.Page = page;
    compose::DrawLayers(Out, layers, place);
}

// Where the title's box and its texts stand, and the band above them, on a W x H picture.
struct TTitleAreas {
    TRect Box;
    TRect Above;
};

TTitleAreas AreasOn(int W, int H)
{
    return {TRect{W * 6 / 100, H * 72 / 100, W * 62 / 100, H * 90 / 100},
            TRect{0, H * 30 / 100, W * 62 / 100, H * 70 / 100}};
}

} // namespace

TEST_F(MainWindowTest, ALowerThirdOverTheVideoLooksAsItsPictureInThePreviewAndTheFilm)
{
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString clip =
        renderjob::ColourClip(dir.file(QStringLiteral("page.mkv")), QStringLiteral("0x5E6472"), 3);
    ASSERT_FALSE(clip.isEmpty());
    const QString picture = testsupport::BinDir() + QStringLiteral("/Templates/TITLES/STANDART/17.jpg");
    ASSERT_TRUE(QFileInfo::exists(picture));
    TProjectBackups::DelBkpFromRegisrty();

    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.SetShowDlgAfterTitles(false);
    TTimeLineModel &timeLine = *f.TimeLineModel();
    f.AddFilesQueue()->AddFiles({clip}, false);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return timeLine.FrameList()->Count() == 1 &&
               !testsupport::FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));

    TImageEnMView browser(nullptr);
    browser.SetTag(1);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::gray);
    browser.SetImageBottomText(browser.AppendImage(icon), QStringLiteral("17"));
    browser.SetSelectedImage(0);
    f.AddLayersTitles(&browser);
    ASSERT_EQ(timeLine.LayersList()->Count(), 1);

    // The preview: the box, white, low on the left with the dark texts in it; nothing above it. The
    // catalogue picture is a JPEG of the page drawn at another size, scaled: the texts' edges in the
    // box differ by more than a film's frame does (a missing or moved box by over 100).
    TBitmap32 preview, expected;
    PreviewLayers(f, preview);
    ASSERT_TRUE(PictureAt(picture, preview.Width(), preview.Height(), expected));
    TTitleAreas at = AreasOn(preview.Width(), preview.Height());
    EXPECT_LE(picturediff::MeanDifference(preview, expected, at.Box), BoxTolerance);
    EXPECT_LE(picturediff::MeanDifference(preview, expected, at.Above), picturediff::Tolerance);
    EXPECT_LE(picturediff::MeanDifference(preview, expected), picturediff::Tolerance);

    // The film, from the saved project, at 2 s.
    TTimeLineModel filmLine;
    TProjectVideoEditor film;
    film.StoryBoard = &filmLine;
    film.SlidePicturesAfterLoad = false;
    {
        ASSERT_TRUE(f.ProjectEditor()->WaitForSlidePictures(60000));
        TMemoryStream stream;
        ASSERT_TRUE(f.ProjectEditor()->SaveProjectToStream(&stream));
        stream.SetPosition(0);
        ASSERT_TRUE(film.LoadProjectFromStream(&stream));
    }
    THeadlessRenderHost host(&film, &filmLine);
    host.FProgramTemp = dir.file(QStringLiteral("temp/project.tmp"));
    const QString out = dir.file(QStringLiteral("out.mp4"));
    auto job = renderjob::NewMpeg4Form(host, QStringLiteral("640x360"), out);
    job->FFrameWidth = 640;
    job->FFrameHeight = 360;
    job->ConvertOO.VideoBitrate = 8000000;
    ASSERT_TRUE(FillProjectClipList(*job, film, filmLine, [](int32_t Index) { return Index; }));
    job->StartVideoCreate();
    ASSERT_TRUE(renderjob::RunUntil([&] { return host.Finished; }, 120000))
        << host.Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(host.FinishedSuccess) << host.Messages.join(QLatin1Char('\n')).toStdString();
    TBitmap32 frame;
    ASSERT_TRUE(mediafixtures::FilmFrame(out, 50, frame));
    ASSERT_TRUE(PictureAt(picture, frame.Width(), frame.Height(), expected));
    at = AreasOn(frame.Width(), frame.Height());
    EXPECT_LE(picturediff::MeanDifference(frame, expected, at.Box), BoxTolerance);
    // Above the box the film shows the clip alone, as at its top right corner.
    TBitmap32 clipAlone(frame.Width(), frame.Height());
    clipAlone.Clear(frame.Pixel(frame.Width() * 9 / 10, frame.Height() / 10));
    EXPECT_LE(picturediff::MeanDifference(frame, clipAlone, at.Above), picturediff::Tolerance);
    TProjectBackups::DelBkpFromRegisrty();
}
