/*
 * Tests helpers that resize a project page with its layers, find a layer or track by ID, and
 * decode one video frame. The page tests build a small document, resize it and compare the layer
 * sizes. The lookup tests plant the same ID in two places, so the search order shows in the
 * result. The decoding tests read clips that ffmpeg makes before the suite starts, then check
 * bitmap size, corner colours and the values written to the reference arguments.
 */
#include "src/project/PreviewDocHelpers.h"

#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QFile>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace
{

// The dynamic_cast gives null for an item that is not a TVyqPage, so a caller that depends on the
// page can assert on the pointer.
TVyqPage *PageAt(TVyqProjectView &View, int32_t Index)
{
    return dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(Index));
}

// Location holds edges, not a size: {100, 100, 500, 200} makes a layer of 400 x 100. The ID stays
// at -1 for tests that never look the layer up. The test code does not delete the returned
// pointer.
template <class T> T *DocAddLayer(TVyqPage *Page, const TFloatRect &Location, int64_t ID = -1)
{
    auto *layer = VyqCreate<T>(Page->Layers());
    layer->SetLocation(Location);
    layer->SetID(ID);
    return layer;
}

// ---- page size ---------------------------------------------------------------------------------

// A 1600 x 900 page holding a locked text of 400 x 100, a picture of 300 x 200 and two video
// pictures of 320 x 180, the first showing a 64 x 48 frame.
struct TShapeDoc {
    TVyqProjectView View{nullptr};
    TVyqLayerText *Text = nullptr;
    TVyqLayerPicture *Picture = nullptr;
    TVyqLayerPicture *VideoShown = nullptr;
    TVyqLayerPicture *VideoBlank = nullptr;

    TShapeDoc()
    {
        View.View()->Format()->SetSize({1600, 900});
        // Empty leaves a document with one page, which is why page 0 can be fetched right after
        // it.
        View.View()->Empty();
        TVyqPage *page = PageAt(View, 0);
        Text = DocAddLayer<TVyqLayerText>(page, {100, 100, 500, 200});
        // The lock is checked again after the resize, so code that lifts it to set a new size has
        // to put it back.
        Text->SetProp(true);
        Picture = DocAddLayer<TVyqLayerPicture>(page, {0, 0, 300, 200});
        VideoShown = DocAddLayer<TVyqLayerPicture>(page, {0, 300, 320, 480});
        VideoShown->Image()->SetIsVideo(true);
        // The frame is 4:3 while its layer is 16:9, so the two possible shapes give different
        // heights: at 320 wide, 240 from the frame and 180 from the layer.
        VideoShown->Image()->VideoFrameChange(TBitmap32(64, 48));
        VideoBlank = DocAddLayer<TVyqLayerPicture>(page, {400, 300, 720, 480});
        // Marked as video but given no frame, so there is just the layer's own shape to go by.
        VideoBlank->Image()->SetIsVideo(true);
    }
};

struct TShapeCase {
    const char *Name;
    // The new page size; the document starts at 1600 x 900 in each case.
    TFloatPoint Page;
    bool ProjectLoading;
    bool CropMode;
    // Sizes of the text, the picture and the two video pictures afterwards.
    TFloatPoint Text, Picture, VideoShown, VideoBlank;
};

class SetProjectViewFormatSizeTest : public ::testing::TestWithParam<TShapeCase>
{
};

// Sizes are floating-point results of scaling, so both axes allow a difference of 0.01. What names
// the layer in a failure, because one case passes four layers through here.
void ExpectSize(const TVyqLayer *Layer, TFloatPoint Want, const char *What)
{
    EXPECT_NEAR(Layer->LocationSize().X, Want.X, 0.01) << What;
    EXPECT_NEAR(Layer->LocationSize().Y, Want.Y, 0.01) << What;
}

TEST_P(SetProjectViewFormatSizeTest, LayersKeepWidthAndShape)
{
    const TShapeCase &c = GetParam();
    TShapeDoc doc;
    // Traced for Portrait: the text becomes 400 * 900 / 1600 = 225 wide and 225 / 4 = 56.25 high,
    // the picture 168.75 wide and 168.75 / 1.5 = 112.5 high. Both videos become 180 wide; the one
    // with a frame is 180 * 48 / 64 = 135 high, the blank one 180 * 9 / 16 = 101.25.
    SetProjectViewFormatSize(&doc.View, c.Page.X, c.Page.Y, c.ProjectLoading, c.CropMode);
    EXPECT_EQ(doc.View.View()->Format()->Size(), c.Page);
    ExpectSize(doc.Text, c.Text, "text");
    ExpectSize(doc.Picture, c.Picture, "picture");
    ExpectSize(doc.VideoShown, c.VideoShown, "video with a frame");
    ExpectSize(doc.VideoBlank, c.VideoBlank, "video without a frame");
    EXPECT_TRUE(doc.Text->Prop());
}

// 16:9 to 9:16 scales widths by 900 / 1600; heights follow the former shapes (4:1, 3:2, 16:9),
// except the video showing a frame, which takes the frame's 4:3 unless a project loads or a crop is
// being edited.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetProjectViewFormatSizeTest,
    ::testing::Values(
        TShapeCase{"Portrait",
                   {900, 1600},
                   false,
                   false,
                   {225, 56.25f},
                   {168.75f, 112.5f},
                   {180, 135},
                   {180, 101.25f}},
        TShapeCase{"PortraitWhileLoading",
                   {900, 1600},
                   true,
                   false,
                   {225, 56.25f},
                   {168.75f, 112.5f},
                   {180, 101.25f},
                   {180, 101.25f}},
        TShapeCase{"PortraitWhileCropping",
                   {900, 1600},
                   false,
                   true,
                   {225, 56.25f},
                   {168.75f, 112.5f},
                   {180, 101.25f},
                   {180, 101.25f}},
        // An unchanged page leaves every layer alone but the frame-shaped video.
        TShapeCase{"SamePage", {1600, 900}, false, false, {400, 100}, {300, 200}, {320, 240}, {320, 180}}),
    [](const ::testing::TestParamInfo<TShapeCase> &Info) { return std::string(Info.param.Name); });

TEST(SetProjectViewFormatSize, FitsTheDisplayScaleAndSurvivesAnEmptyPage)
{
    TShapeDoc doc;
    doc.View.SetViewMode(vm_Custom);
    // These bounds are half of the 900 x 1600 page set next, so both axes must give a scale of
    // 0.5: 450 / 900 and 800 / 1600.
    doc.View.SetBounds(0, 0, 450, 800);
    SetProjectViewFormatSize(&doc.View, 900, 1600, false, false);
    EXPECT_EQ(doc.View.ViewScale(), (TFloatPoint{0.5f, 0.5f}));

    // A page without height gives no scale and no division by zero; back to a real page, every
    // layer still has a finite size.
    SetProjectViewFormatSize(&doc.View, 900, 0, false, false);
    // The scale from the previous call is kept when no new one can be worked out.
    EXPECT_EQ(doc.View.ViewScale(), (TFloatPoint{0.5f, 0.5f}));
    SetProjectViewFormatSize(&doc.View, 1600, 900, false, false);
    // The casts give both entries one type, which the braced list needs to be deduced.
    for (const TVyqLayer *layer :
         {static_cast<TVyqLayer *>(doc.Text), static_cast<TVyqLayer *>(doc.VideoBlank)}) {
        EXPECT_TRUE(std::isfinite(layer->LocationSize().X));
        EXPECT_TRUE(std::isfinite(layer->LocationSize().Y));
    }
    // A null view must simply be accepted; the test passes here if the call returns.
    SetProjectViewFormatSize(nullptr, 100, 100, false, false);
}

// ---- lookups -----------------------------------------------------------------------------------

TEST(FindProjectViewLayerByID, FirstMatchInPageThenLayerOrder)
{
    TVyqProjectView view(nullptr);
    view.View()->Empty();
    // This page comes after the one that Empty left, so the view now has pages 0 and 1.
    VyqCreate<TVyqPage>(view.View());
    TVyqPage *first = PageAt(view, 0), *second = PageAt(view, 1);
    // Fatal on failure, because layers are added through this pointer below.
    ASSERT_NE(second, nullptr);
    auto *a = DocAddLayer<TVyqLayerText>(first, {0, 0, 10, 10}, 5);
    auto *b = DocAddLayer<TVyqLayerPicture>(first, {0, 0, 10, 10}, 7);
    // Repeats ID 7 from the first page. The search for 7 must return b, since the first page is
    // gone through before the second.
    DocAddLayer<TVyqLayerText>(second, {0, 0, 10, 10}, 7);
    auto *d = DocAddLayer<TVyqLayerPicture>(second, {0, 0, 10, 10}, 9);

    EXPECT_EQ(FindProjectViewLayerByID(&view, 5), a);
    EXPECT_EQ(FindProjectViewLayerByID(&view, 7), b);
    EXPECT_EQ(FindProjectViewLayerByID(&view, 9), d);
    EXPECT_EQ(FindProjectViewLayerByID(&view, 42), nullptr);
    EXPECT_EQ(FindProjectViewLayerByID(nullptr, 5), nullptr);
}

TEST(FindTimeLineLayerTrackByID, TextAndPictureTracksBeforeVideoTracks)
{
    TTimeLineModel model;
    auto *text = new TLayerTrack(model.LayersList());
    text->SetID(10);
    // The layer objects are null, so the lookup has to match on the IDs stored in the track.
    text->AddVyqLayer(100, nullptr);
    text->AddVyqLayer(101, nullptr);
    model.LayersList()->AddLayer(text, false);
    auto *video = new TVideoLayerTrack(model.VideoLayersList());
    video->SetID(20);
    // 101 is also carried by the text track, which must win although this track matches too.
    video->AddVyqLayer(101, nullptr);
    video->AddVyqLayer(200, nullptr);
    model.VideoLayersList()->AddLayer(video, false);
    auto *video2 = new TVideoLayerTrack(model.VideoLayersList());
    // This track's own ID equals that of a layer object in the first video track. Looking up 200
    // must still return the first one: a track is checked for its own ID and its layer objects
    // before the next track is considered.
    video2->SetID(200);
    model.VideoLayersList()->AddLayer(video2, false);

    const struct {
        int64_t ID;
        TLayerTrack *Want;
    } cases[] = {
        {10, text},     {100, text},  {101, text}, // the text track carries 101 too and comes first
        {20, video},    {200, video},              // a layer object's ID of the first video track
        {300, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindTimeLineLayerTrackByID(&model, c.ID), c.Want) << c.ID;
    EXPECT_EQ(FindTimeLineLayerTrackByID(nullptr, 10), nullptr);
}

// ---- video frames ------------------------------------------------------------------------------

constexpr TColor32 KDocGrey = 0xFF808080, KDocBlue = 0xFF0000FF, KLime = 0xFF00FF00;

// Compares red, green and blue with a margin of 10 each, which leaves room for rounding in colour
// conversion; alpha is ignored. The int casts keep the differences signed before abs.
bool DocNear(TColor32 Got, TColor32 Want)
{
    const int tolerance = 10;
    return std::abs(int(RedComponent(Got)) - int(RedComponent(Want))) <= tolerance &&
           std::abs(int(GreenComponent(Got)) - int(GreenComponent(Want))) <= tolerance &&
           std::abs(int(BlueComponent(Got)) - int(BlueComponent(Want))) <= tolerance;
}

// Clips of 64 x 48 at 25 frames a second, grey for a second and then blue for a second, their
// top-right quarter lime: "clip.mkv" with two sound streams, "wide.mkv" with pixels a third wider
// than high and no sound, "turned.mp4" tagged to be shown a quarter turn clockwise (this system's
// ffmpeg program stores the "rotate" value with the opposite sign on a stream copy, so 270 is written).
class DecodeVideoLayerFrameTest : public ::testing::Test
{
protected:
    // Runs once before the first test of a suite. The parameterised fixture inherits it and forms
    // a suite of its own, so the clips are made again for that suite in the same static members.
    static void SetUpTestSuite()
    {
        Clips = std::make_unique<testsupport::TempDir>();
        // Inputs 0 and 1, one second each. Joined they give 50 frames that are 40000 microseconds
        // apart: the last grey frame starts at 960000 and the first blue one at 1000000.
        const QStringList colours{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                  QStringLiteral("-i"), QStringLiteral("color=c=gray:s=64x48:r=25:d=1"),
                                  QStringLiteral("-f"), QStringLiteral("lavfi"),
                                  QStringLiteral("-i"), QStringLiteral("color=c=blue:s=64x48:r=25:d=1")};
        // The box is drawn after the two parts are joined, so it appears on the grey and on the
        // blue frames. It covers x 32 to 63 and y 0 to 23.
        const QString picture =
            QStringLiteral("[0:v][1:v]concat=n=2:v=1:a=0,drawbox=x=32:y=0:w=32:h=24:color=lime:t=fill");
        // FFV1 is lossless, so compression does not shift the colours that the tests sample.
        const QStringList ffv1{QStringLiteral("-c:v"), QStringLiteral("ffv1")};
        // The sine inputs come after the two colours, hence 2:a and 3:a in the maps. The && chain
        // stops at the first run that fails and leaves Made false. Order matters at the end:
        // turned.mp4 is a stream copy of plain.mp4, which must exist by then.
        Made = testsupport::RunFfmpeg(
                   colours +
                       QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                   QStringLiteral("-i"), QStringLiteral("sine=f=880:d=2"),
                                   QStringLiteral("-filter_complex"),
                                   picture + QStringLiteral(",format=bgr0[v]"), QStringLiteral("-map"),
                                   QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("2:a"),
                                   QStringLiteral("-map"), QStringLiteral("3:a"), QStringLiteral("-c:a"),
                                   QStringLiteral("pcm_s16le")} +
                       ffv1,
                   Clip(QStringLiteral("clip.mkv"))) &&
               testsupport::RunFfmpeg(colours +
                                          QStringList{QStringLiteral("-filter_complex"),
                                                      picture + QStringLiteral(",setsar=4/3,format=bgr0")} +
                                          ffv1,
                                      Clip(QStringLiteral("wide.mkv"))) &&
               testsupport::RunFfmpeg(colours + QStringList{QStringLiteral("-filter_complex"), picture,
                                                            QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                            QStringLiteral("-preset"),
                                                            QStringLiteral("ultrafast")},
                                      Clip(QStringLiteral("plain.mp4"))) &&
               testsupport::RunFfmpeg({QStringLiteral("-i"), Clip(QStringLiteral("plain.mp4")),
                                       QStringLiteral("-c"), QStringLiteral("copy"),
                                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=270")},
                                      Clip(QStringLiteral("turned.mp4")));
    }
    static void TearDownTestSuite() { Clips.reset(); }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reads a clip that
    // was not made.
    void SetUp() override { ASSERT_TRUE(Made) << "the clip fixtures could not be made"; }

    // Usable between SetUpTestSuite and TearDownTestSuite; outside of that Clips holds no
    // directory.
    static QString Clip(const QString &Name) { return Clips->file(Name); }

    static std::unique_ptr<testsupport::TempDir> Clips;
    static bool Made;
};

std::unique_ptr<testsupport::TempDir> DecodeVideoLayerFrameTest::Clips;
bool DecodeVideoLayerFrameTest::Made = false;

// Src is the size of the picture on which the rectangle was set, and the rectangle is in that
// picture's pixels. With Src 128 x 96 and a 64 x 48 frame, a crop of 64 x 96 comes out as 32 x 48.
TVLCropInfo Crop(TPoint Src, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    TVLCropInfo c;
    c.FApply = true;
    c.SrcSize = Src;
    c.X = X;
    c.Y = Y;
    c.W = W;
    c.H = H;
    return c;
}

struct TFrameCase {
    const char *Name;
    // Just the name, since the cases are built before the clip directory exists; the test body
    // adds the path.
    const char *File;
    // In microseconds from the start of the clip.
    int64_t Time;
    TVLCropInfo Crop;
    // Expected bitmap size after the pixel shape is corrected and the crop applied.
    TPoint Size;
    // Colours near the top-left and the top-right corners of the result.
    TColor32 Left, Right;
};

class DecodeVideoLayerFrameCases : public DecodeVideoLayerFrameTest,
                                   public ::testing::WithParamInterface<TFrameCase>
{
};

TEST_P(DecodeVideoLayerFrameCases, DecodesCropsAndCorrectsAspect)
{
    const TFrameCase &c = GetParam();
    TBitmap32 target;
    // Neither value is a result expected here, so a rotation that is never written shows up in the
    // check for 0.
    int32_t audio = 7, rotate = 7;
    DecodeVideoLayerFrame(nullptr, Clip(QString::fromLatin1(c.File)), c.Time, c.Crop, QString(), nullptr,
                          target, audio, rotate);
    // Fatal, because the pixel positions below are meaningful for the expected size alone.
    ASSERT_EQ(target.Width(), c.Size.X);
    ASSERT_EQ(target.Height(), c.Size.Y);
    EXPECT_TRUE(DocNear(target.Pixel(2, 2), c.Left)) << std::hex << target.Pixel(2, 2);
    // Width - 3 mirrors x = 2, as the last column is Width - 1. Both samples lie two pixels inside
    // the edges.
    EXPECT_TRUE(DocNear(target.Pixel(target.Width() - 3, 2), c.Right))
        << std::hex << target.Pixel(target.Width() - 3, 2);
    EXPECT_EQ(rotate, 0);
}

// CropAsSet selects exactly the lime box, so both samples are lime; CropScaled ends at x = 31,
// just left of it, so both are grey. PastTheEnd asks for 5 s of a 2 s clip and gets the last
// picture. AnamorphicCropped is set on the corrected 64 x 36 picture, where the box has shrunk
// from 24 rows to 18: starting at row 18 it lies just below the box, so both samples are blue.
INSTANTIATE_TEST_SUITE_P(
    Frames, DecodeVideoLayerFrameCases,
    ::testing::Values(
        TFrameCase{"First", "clip.mkv", 0, {}, {64, 48}, KDocGrey, KLime},
        TFrameCase{"LastGreyFrame", "clip.mkv", 960000, {}, {64, 48}, KDocGrey, KLime},
        TFrameCase{"FirstBlueFrame", "clip.mkv", 1000000, {}, {64, 48}, KDocBlue, KLime},
        TFrameCase{"PastTheEnd", "clip.mkv", 5000000, {}, {64, 48}, KDocBlue, KLime},
        // The left half, set on a picture twice as large.
        TFrameCase{"CropScaled", "clip.mkv", 0, Crop({128, 96}, 0, 0, 64, 96), {32, 48}, KDocGrey, KDocGrey},
        TFrameCase{"CropAsSet", "clip.mkv", 1200000, Crop({64, 48}, 32, 0, 32, 24), {32, 24}, KLime, KLime},
        TFrameCase{"CropOff",
                   "clip.mkv",
                   0,
                   [] {
                       TVLCropInfo c = Crop({64, 48}, 32, 0, 32, 24);
                       // The rectangle is that of CropAsSet, so the whole frame in the result is
                       // due to this flag.
                       c.FApply = false;
                       return c;
                   }(),
                   {64, 48},
                   KDocGrey,
                   KLime},
        // A crop without a source size cannot be scaled: the whole picture.
        TFrameCase{"CropWithoutSource", "clip.mkv", 0, Crop({0, 0}, 0, 0, 10, 10), {64, 48}, KDocGrey, KLime},
        // Pixels 4:3 wide: the height shrinks to 36 so that the picture shows as 16:9.
        TFrameCase{"Anamorphic", "wide.mkv", 0, {}, {64, 36}, KDocGrey, KLime},
        TFrameCase{"AnamorphicCropped",
                   "wide.mkv",
                   1000000,
                   Crop({64, 36}, 0, 18, 64, 18),
                   {64, 18},
                   KDocBlue,
                   KDocBlue}),
    [](const ::testing::TestParamInfo<TFrameCase> &Info) { return std::string(Info.param.Name); });

TEST_F(DecodeVideoLayerFrameTest, ReportsSoundStreamsRotationAndFailures)
{
    TBitmap32 target;
    int32_t audio = 7, rotate = 7;
    DecodeVideoLayerFrame(nullptr, Clip(QStringLiteral("clip.mkv")), 0, {}, QString(), nullptr, target, audio,
                          rotate);
    EXPECT_EQ(audio, 2);
    DecodeVideoLayerFrame(nullptr, Clip(QStringLiteral("wide.mkv")), 0, {}, QString(), nullptr, target, audio,
                          rotate);
    // A file that opens but has no sound reports 0, which differs from the -1 for a file that
    // cannot be opened.
    EXPECT_EQ(audio, 0);
    DecodeVideoLayerFrame(nullptr, Clip(QStringLiteral("turned.mp4")), 0, {}, QString(), nullptr, target,
                          audio, rotate);
    EXPECT_EQ(rotate, 90);
    // The frame itself stays as stored: the caller turns it.
    EXPECT_EQ(target.Width(), 64);

    // A file that is no video cannot be opened.
    const QString junk = Clip(QStringLiteral("junk.mkv"));
    testsupport::WriteFileBytes(junk, QByteArray("not a video"));
    // No clip is 5 pixels wide, so this size shows whether a call has replaced the bitmap.
    target.SetSize(5, 5);
    DecodeVideoLayerFrame(nullptr, junk, 0, {}, QString(), nullptr, target, audio, rotate);
    EXPECT_EQ(audio, -1);
    EXPECT_EQ(rotate, 0);
    EXPECT_EQ(target.Width(), 5);

    // A missing file, no name and a picture that is not a video change nothing but the rotation.
    auto still = VyqMake<TVyqImage>();
    // The last entry names a good clip, but its image was never marked as video, and that alone
    // makes the call leave the bitmap as it is.
    const struct {
        TVyqImage *Image;
        QString File;
    } untouched[] = {{nullptr, Clip(QStringLiteral("missing.mkv"))},
                     {nullptr, QString()},
                     {still.get(), Clip(QStringLiteral("clip.mkv"))}};
    for (const auto &u : untouched) {
        // Both are set again on each pass: the sound count must stay at 7, while the rotation must
        // be cleared to 0 even when nothing is decoded.
        audio = 7;
        rotate = 7;
        DecodeVideoLayerFrame(u.Image, u.File, 0, {}, QString(), nullptr, target, audio, rotate);
        EXPECT_EQ(audio, 7) << u.File.toStdString();
        EXPECT_EQ(rotate, 0);
        EXPECT_EQ(target.Width(), 5);
    }
}

TEST_F(DecodeVideoLayerFrameTest, FillsTheVideoPictureAndAppliesColourSettings)
{
    auto image = VyqMake<TVyqImage>();
    // Needed for decoding into this picture; without the mark the call returns no frame.
    image->SetIsVideo(true);
    TBitmap32 plain, brighter;
    int32_t audio = 0, rotate = 0;
    DecodeVideoLayerFrame(image.get(), Clip(QStringLiteral("clip.mkv")), 0, {}, QString(), nullptr, plain,
                          audio, rotate);
    EXPECT_EQ(image->VideoSize, (TPoint{64, 48}));
    // Two seconds in microseconds, give or take one frame at 25 frames a second.
    EXPECT_NEAR(double(image->VideoDuration()), 2000000, 40000);
    // No cut end was set, so it takes the full duration.
    EXPECT_EQ(image->VideoCutEnd(), image->VideoDuration());

    // A set duration and cut end stay.
    image->SetVideoDuration(500000);
    image->SetVideoCutEnd(400000);
    TLayerImproveData improve;
    improve.Brightness = 40;
    DecodeVideoLayerFrame(image.get(), Clip(QStringLiteral("clip.mkv")), 0, {}, QString(), &improve, brighter,
                          audio, rotate);
    EXPECT_EQ(image->VideoDuration(), 500000);
    EXPECT_EQ(image->VideoCutEnd(), 400000);
    ASSERT_EQ(brighter.Width(), 64);
    // The sampled pixel is mid grey, which has room to become lighter. The required rise of 20 is
    // twice the margin used for matching colours.
    EXPECT_GT(RedComponent(brighter.Pixel(2, 2)), RedComponent(plain.Pixel(2, 2)) + 20);

    // Settings that change nothing leave the frame as decoded.
    TBitmap32 same;
    improve.Brightness = 0;
    DecodeVideoLayerFrame(nullptr, Clip(QStringLiteral("clip.mkv")), 0, {}, QString(), &improve, same, audio,
                          rotate);
    // Compared exactly, since both calls decode the same stored frame and zero brightness must not
    // alter even one step of a channel.
    EXPECT_EQ(same.Pixel(2, 2), plain.Pixel(2, 2));
}

} // namespace
