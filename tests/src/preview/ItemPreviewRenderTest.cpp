// Slide pictures: the filter text of the colour values, pan-zoom mirroring, placement on the page,
// crop, size limit, display ratio, the background of transparent photos, the frame at a clip's cut
// start, and the parsing of the decoder's information texts.
#include "src/preview/ItemPreviewRender.h"
#include "common/TestSupport.h"
#include "platform/ffmedia/MediaFixtures.h"
#include "platform/gr32/Bitmap32.h"
#include "src/compose/FramePlacement.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqRegistry.h"
#include "src/media/DecoderFactory.h"
#include "src/project/VideoItemPhoto.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

// Reads back the frame number drawn into the counter clip's pictures. The row length passed is
// Width * 4 bytes, which relies on 32-bit pixels and rows without padding.
int Counter(const TBitmap32 &B)
{
    return mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(),
                                      B.Height());
}

// Runs the main-thread calls in place: the tests are on the main thread.
TItemPreviewRenderer InPlaceRenderer()
{
    return TItemPreviewRenderer([](const std::function<void()> &Call) { Call(); }, {});
}

} // namespace

TEST(ItemPreviewRenderTest, FilterTexts)
{
    TUpdateVideo U;
    U.Brightness = 5;
    U.Contrast = -30;
    U.Saturation = 40;
    U.Hue = 100;
    // Contrast and saturation are percentages around 1: -30 gives 0.7 and 40 gives 1.4. Brightness
    // is divided by ten, 5 giving 0.5, and a hue of 100 is half a turn, pi in radians.
    EXPECT_EQ(PreviewVideoFilters(U), QStringLiteral("eq=0.7:0:1, hue=b=0.500000:s=1.400000:H=3.141593"));
    TUpdateVideo Auto;
    Auto.AutoContrastAndSatur = true;
    // The automatic mode puts 1.2 for both contrast and saturation, while the untouched brightness
    // and hue stay at zero.
    EXPECT_EQ(PreviewVideoFilters(Auto), QStringLiteral("eq=1.2:0:1, hue=b=0.000000:s=1.200000:H=0.000000"));
}

TEST(ItemPreviewRenderTest, PanZoomMirroring)
{
    const TFloatRect R{0.1f, 0.2f, 0.5f, 0.6f};
    const auto Near = [](TFloatRect A, TFloatRect B) {
        // The mirrored edges come from float subtraction such as 1 - 0.1f, so they are compared
        // with a tolerance.
        return std::abs(A.Left - B.Left) < 1e-5 && std::abs(A.Top - B.Top) < 1e-5 &&
               std::abs(A.Right - B.Right) < 1e-5 && std::abs(A.Bottom - B.Bottom) < 1e-5;
    };
    // Mirroring across swaps the sides: the new left is 1 - 0.5 = 0.5 and the new right is 1 - 0.1
    // = 0.9.
    EXPECT_TRUE(Near(compose::MirrorPanZoomWindow(R, 0, true, false), {0.5f, 0.2f, 0.9f, 0.6f}));
    // On a picture turned by 90 degrees the same flip acts on the other axis: the top becomes 1 -
    // 0.6 = 0.4 and the bottom 1 - 0.2 = 0.8.
    EXPECT_TRUE(Near(compose::MirrorPanZoomWindow(R, 90, true, false), {0.1f, 0.4f, 0.5f, 0.8f}));
    EXPECT_TRUE(Near(compose::MirrorPanZoomWindow(R, 90, false, false), R));

    // The mirrored rectangle is cut 1:1 from the picture at the base size.
    TItemPreviewSettings S;
    S.PanZoomInfo.Apply = true;
    S.PanZoomInfo.RectBgn = R;
    TBitmap32 P(200, 100);
    P.Clear(0xFF000000);
    // The marker sits on the top left corner of the mirrored window, 0.5 * 200 = 100 and 0.2 * 100
    // = 20. The window is 0.4 of each side, 80 x 40, so the marker must land on pixel 0, 0.
    P.SetPixel(100, 20, 0xFFFF0000);
    CutPreviewPicture(P, S, true, false, 0, {200, 100}, false);
    ASSERT_EQ(P.Width(), 80);
    ASSERT_EQ(P.Height(), 40);
    EXPECT_EQ(P.Pixel(0, 0), 0xFFFF0000u);
}

TEST(ItemPreviewRenderTest, CoverPlacement)
{
    TItemPreviewSettings S;
    S.TypeItem = 1;
    S.PositionInfo.Tp = 0;
    TBitmap32 Picture(1080, 1080);
    Picture.Clear(0xFFFFFFFF);
    TBitmap32 Page(1920, 1080);
    TPoint At;
    // To cover the page the square grows to 1920 x 1920, and centring it gives a top of (1080 -
    // 1920) / 2 = -420. Picture is replaced by the composed page, hence its new size.
    PlacePreviewOnPage(Picture, Page, S, {16, 9}, &At);
    EXPECT_EQ(At.X, 0);
    EXPECT_EQ(At.Y, -420);
    EXPECT_EQ(Picture.Width(), 1920);
    EXPECT_EQ(Picture.Height(), 1080);
    EXPECT_EQ(Picture.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(ItemPreviewRenderTest, FitPlacementOverTheBackground)
{
    TItemPreviewSettings S;
    S.TypeItem = 2;
    S.PositionInfo.Tp = 1;
    S.UseBackgroundColor = true;
    S.BackgroundColor = 0x0000FF; // red as a system colour value
    TBitmap32 Picture(100, 100);
    Picture.Clear(0xFFFFFFFF);
    TBitmap32 Page(320, 180);
    TPoint At;
    // To fit, the square grows to 180 x 180 and is centred at (320 - 180) / 2 = 70. Column 5 is
    // therefore background and column 160 is picture.
    PlacePreviewOnPage(Picture, Page, S, {16, 9}, &At);
    EXPECT_EQ(At.X, 70);
    EXPECT_EQ(Picture.Pixel(5, 90), 0xFFFF0000u);
    EXPECT_EQ(Picture.Pixel(160, 90), 0xFFFFFFFFu);
}

// A still arrives set to blend (the thumbnail makers draw it over its background later): its
// motion's start or its crop is still cut out opaque, not blended onto an empty picture.
TEST(ItemPreviewRenderTest, ABlendingStillIsCutOutOpaque)
{
    struct {
        const char *Name;
        bool PanZoom;
    } const Cases[] = {{"motion start", true}, {"crop", false}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        TItemPreviewSettings S;
        S.PanZoomInfo.Apply = C.PanZoom;
        // The window covers 100, 50 to 300, 150 of the 400 x 200 picture, the same area as the
        // crop below, so both cases share their expected values.
        S.PanZoomInfo.RectBgn = {0.25f, 0.25f, 0.75f, 0.75f};
        // Exactly one of the two cuts is active in each case, so a failure points to its own path.
        S.CropInfo.FApply = !C.PanZoom;
        S.CropInfo.X = 100;
        S.CropInfo.Y = 50;
        S.CropInfo.W = 200;
        S.CropInfo.H = 100;
        TBitmap32 P(400, 200);
        P.Clear(0xFF3250C8);
        // One opaque colour everywhere: if the cut were blended onto an empty picture, the exact
        // comparison at the end would show it.
        P.SetDrawMode(dmBlend);
        CutPreviewPicture(P, S, false, false, 0, {400, 200}, false);
        ASSERT_EQ(P.Width(), 200);
        ASSERT_EQ(P.Height(), 100);
        EXPECT_EQ(P.Pixel(100, 50), 0xFF3250C8u);
    }
}

TEST(ItemPreviewRenderTest, CropAndSizeLimit)
{
    TItemPreviewSettings S;
    S.CropInfo.FApply = true;
    S.CropInfo.X = 10;
    S.CropInfo.Y = 20;
    S.CropInfo.W = 300;
    S.CropInfo.H = 200;
    TBitmap32 P(640, 480);
    P.Clear(0xFF000000);
    // The marker is on the crop's first pixel, so an offset wrong by one in either direction loses
    // it.
    P.SetPixel(10, 20, 0xFF00FF00);
    CutPreviewPicture(P, S, false, false, 0, {640, 480}, true);
    EXPECT_EQ(P.Width(), 300);
    EXPECT_EQ(P.Height(), 200);
    EXPECT_EQ(P.Pixel(0, 0), 0xFF00FF00u);

    TBitmap32 Big(5120, 2880);
    LimitPreviewWidth(Big);
    // The width is limited to 3840 and the height follows in proportion: 2880 * 3840 / 5120 =
    // 2160.
    EXPECT_EQ(Big.Width(), 3840);
    EXPECT_EQ(Big.Height(), 2160);
}

TEST(ItemPreviewRenderTest, DisplayRatio)
{
    struct TCase {
        TPoint User, Info;
        int32_t Height;
    };
    // The width stays at 400 and the height is worked out from the ratio: 1:2 gives 800 and 2:1
    // gives 200. The user's ratio wins unless it is 1:1, when the file's own is used; a ratio with
    // a zero part leaves the height at 300.
    const TCase Cases[] = {
        {{1, 2}, {0, 0}, 800}, {{1, 1}, {0, 0}, 300}, {{0, 9}, {0, 0}, 300},
        {{1, 1}, {2, 1}, 200}, {{1, 2}, {2, 1}, 800},
    };
    for (const TCase &C : Cases) {
        TBitmap32 P(400, 300);
        ApplyPreviewDisplayRatio(P, C.User, C.Info);
        EXPECT_EQ(P.Width(), 400);
        EXPECT_EQ(P.Height(), C.Height) << C.User.X << ":" << C.User.Y << " " << C.Info.X << ":" << C.Info.Y;
    }
}

TEST(ItemPreviewRenderTest, InformationTexts)
{
    struct TCase {
        const char *Text;
        int32_t A, B;
    };
    // A ratio that is absent or not a number gives 0:0, while one without its closing bracket or
    // its colon falls back to 1:1.
    const TCase Ratios[] = {
        {"Stream #0:0: Video: mpeg2video, 720x576 [SAR 1:1 DAR 16:9], 25 fps", 16, 9},
        {"Video: 720x576, no ratio", 0, 0},
        {"Video: 720x576 [SAR 1:1 DAR 16:9", 1, 1},
        {"Video: 720x576 [SAR 1:1 DAR 169]", 1, 1},
        {"Video: 720x576 [SAR 1:1 DAR x:9]", 0, 0},
    };
    for (const TCase &C : Ratios) {
        // Starting from -1, which no case expects, shows that the parser sets both values even
        // when it finds nothing.
        int32_t A = -1, B = -1;
        ParseDvdDisplayRatio(QString::fromLatin1(C.Text), A, B);
        EXPECT_EQ(A, C.A) << C.Text;
        EXPECT_EQ(B, C.B) << C.Text;
    }
    struct TRotate {
        const char *Text;
        int32_t Angle;
    };
    // The value must end at the line break, CR included, and keep its sign. A value that is not a
    // number gives 0, the same as a missing tag.
    const TRotate Rotations[] = {
        {"    Metadata:\r\n      rotate          : 90\r\n      handler_name : x", 90},
        {"rotate : -90", -90},
        {"rotate : left", 0},
        {"no such tag", 0},
    };
    for (const TRotate &C : Rotations)
        EXPECT_EQ(ParseRotateFromInfoText(QString::fromLatin1(C.Text)), C.Angle) << C.Text;
}

TEST(ItemPreviewRenderTest, FrameAtTheCutStart)
{
    const QString Clip = mediafixtures::CounterClip();
    ASSERT_FALSE(Clip.isEmpty());
    struct TCase {
        int64_t Time;
        int Frame;
    };
    // Times are in microseconds and the frames are 40000 apart, so 2000000 is frame 50. The last
    // case steps back to the second frame, after a later one has been asked for.
    for (const TCase C : {TCase{0, 0}, TCase{2000000, 50}, TCase{40000, 1}}) {
        TBitmap32 P;
        ASSERT_TRUE(DecodePreviewFrame(Clip, C.Time, QString(), P));
        EXPECT_EQ(Counter(P), C.Frame) << C.Time;
    }
    EXPECT_NEAR(double(PreviewVideoDuration(Clip)), 5e6, 1e5);
    TBitmap32 P;
    EXPECT_FALSE(DecodePreviewFrame(mediafixtures::TextFileNamedMp4(), 0, QString(), P));
    // A file that cannot be decoded reports -1, which keeps it apart from a real duration of zero.
    EXPECT_EQ(PreviewVideoDuration(mediafixtures::TextFileNamedMp4()), -1);
}

TEST(ItemPreviewRenderTest, ClipSlide)
{
    TempManagerInitialization();
    RegisterVyqLibraryClasses();
    const QString Clip = mediafixtures::CounterClip();
    ASSERT_FALSE(Clip.isEmpty());
    TItemPreviewRenderer R = InPlaceRenderer();
    // The cut is in milliseconds here, unlike the microseconds of DecodePreviewFrame: 2000 must
    // show frame 50.
    for (const int64_t Cut : {int64_t(0), int64_t(2000)}) {
        TItemPreviewSettings S;
        S.TypeItem = 1;
        S.VideoFile = Clip;
        S.VideoSize = {640, 480};
        S.CutBegin = Cut;
        S.CutEnd = 5000;
        S.ProjectRatio = {4, 3};
        S.StoryBoardRatio = {640, 480};
        // Double speed must only raise the speed icon; the picture is still the frame at the cut
        // start, not one moved by the speed.
        S.UpdateVideo.SpeedVideo = 2.0f;
        TItemPreviewIcons Icons;
        std::unique_ptr<TBitmap32> P = R.Render(S, Icons);
        ASSERT_TRUE(P);
        ASSERT_EQ(P->Width(), 640);
        ASSERT_EQ(P->Height(), 480);
        EXPECT_EQ(Counter(*P), Cut == 0 ? 0 : 50);
        EXPECT_EQ(Icons.Cut, Cut > 0);
        EXPECT_TRUE(Icons.Speed);
        EXPECT_FALSE(Icons.Text);
    }
}

TEST(ItemPreviewRenderTest, TransparentPhotoTakesItsBackground)
{
    TempManagerInitialization();
    RegisterVyqLibraryClasses();
    testsupport::TempDir Dir;
    QImage Img(80, 60, QImage::Format_ARGB32);
    // The photo has no visible pixel of its own, so the colour found at the centre can come only
    // from what is put behind it.
    Img.fill(Qt::transparent);
    const QString Png = Dir.file(QStringLiteral("clear.png"));
    ASSERT_TRUE(Img.save(Png));
    TItemPreviewRenderer R = InPlaceRenderer();
    struct TCase {
        bool Blur;
        TColor32 Centre;
    };
    // Without blur the centre takes the item's background colour. With blur that colour is not
    // used, and the empty photo leaves black.
    for (const TCase C : {TCase{false, 0xFF0000FF}, TCase{true, 0xFF000000}}) {
        TVideoItemPhoto Item;
        Item.PhotoFile = Png;
        Item.PhotoSize = {80, 60};
        Item.Size = {800, 600};
        Item.SetBackgroundColor(0xFF0000); // blue as a system colour value
        Item.BlurInfo.UseBackgroundBlur = C.Blur;
        // The settings are taken from the item at this point, so the item must be filled in
        // completely before the call.
        TItemPreviewSettings S = CopyItemPreviewSettings(Item);
        S.ProjectRatio = {4, 3};
        S.StoryBoardRatio = {400, 300};
        TItemPreviewIcons Icons;
        std::unique_ptr<TBitmap32> P = R.Render(S, Icons);
        ASSERT_TRUE(P);
        ASSERT_EQ(P->Width(), 400);
        // Colour only: the storyboard canvas itself is transparent grey, so thumbnails are drawn
        // without their alpha.
        EXPECT_EQ(P->Pixel(200, 150) & 0xFFFFFF, C.Centre & 0xFFFFFF) << C.Blur;
    }
}
