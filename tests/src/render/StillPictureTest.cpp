// Still clips of an export prepared once as frames: photos framed by position mode in the project's
// aspect, crops, transparent pictures, titles through their layer document, animated GIF frames
// and pictures that cannot be read.
#include "src/render/StillPicture.h"
#include "platform/ffmedia/FFAdapters.h"
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/PictureLoading.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TimedRectTitle.h"

#include <QImage>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using testsupport::TempDir;

namespace
{

enum TKind { kBlack, kRed, kGreen, kBlue, kWhite, kGreenish, kReddish, kOther };

TKind KindOf(TColor32 C)
{
    const int r = int(RedComponent(C)), g = int(GreenComponent(C)), b = int(BlueComponent(C));
    if (r < 30 && g < 30 && b < 30)
        return kBlack;
    if (r > 200 && g > 200 && b > 200)
        return kWhite;
    if (r > 200 && g < 50 && b < 50)
        return kRed;
    if (g > 200 && r < 50 && b < 50)
        return kGreen;
    if (b > 200 && r < 50 && g < 50)
        return kBlue;
    if (g > 60 && g > r + 20 && g > b + 20)
        return kGreenish;
    if (r > 60 && r > g + 20 && r > b + 20)
        return kReddish;
    return kOther;
}

// A blurred colour may also come out clean.
bool Matches(TKind Got, TKind Want)
{
    return Got == Want || (Want == kGreenish && Got == kGreen) || (Want == kReddish && Got == kRed);
}

// A 2 x 1 or 1 x 1 GIF of frames of one palette colour each (0 red, 1 blue), 100 ms apiece.
QByteArray TwoColourGif(int32_t Width, const std::vector<int> &Colours)
{
    QByteArray gif("GIF89a");
    gif.append(char(Width));
    gif.append("\x00\x01\x00\x80\x00\x00", 6);
    gif.append("\xFF\x00\x00\x00\x00\xFF", 6); // red, blue
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int colour : Colours) {
        gif.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
        gif.append("\x2C\x00\x00\x00\x00", 5);
        gif.append(char(Width));
        gif.append("\x00\x01\x00\x00", 4);
        // Clear, the colour once or twice, end; three-bit codes.
        const int codes = Width == 1 ? 4 | colour << 3 | 5 << 6 : 4 | colour << 3 | colour << 6 | 5 << 9;
        gif.append("\x02\x02", 2);
        gif.append(char(codes & 0xFF));
        gif.append(char(codes >> 8));
        gif.append('\x00');
    }
    gif.append('\x3B');
    return gif;
}

class StillPictureTest : public ::testing::Test
{
protected:
    StillPictureTest() : Host(&Doc, &TimeLine), Form(nullptr, &Host)
    {
        Doc.StoryBoard = &TimeLine;
        Doc.SetRatio(16, 9);
        Host.FProgramTemp = Dir.file(QStringLiteral("project.tmp"));
        Form.FFrameWidth = 320;
        Form.FFrameHeight = 180;
        Form.ConvertOO.FrameRate = QStringLiteral("25");
        Form.ConvertOO.FileExt = QStringLiteral(".mp4");
    }

    // A picture file W x H whose pixel colours Paint gives.
    QString Picture(const QString &Name, int W, int H, const std::function<QRgb(int, int)> &Paint)
    {
        QImage image(W, H, QImage::Format_ARGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                image.setPixel(x, y, Paint(x, y));
        const QString file = Dir.file(Name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    // A photo item on the storyboard; the clip list gives its clip.
    TVideoItemPhoto *AddPhoto(const QString &File, int W, int H, int32_t Tp)
    {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = File;
        photo->PhotoSize = {W, H};
        photo->OrigSize = {W, H};
        photo->Duration = 2000;
        photo->PositionInfo.Tp = Tp;
        Doc.AddItem(photo, true);
        return photo;
    }

    TVideo &Clip(int32_t Index)
    {
        if (Form.VideoList.empty()) {
            EXPECT_TRUE(FillProjectClipList(Form, Doc, TimeLine, nullptr));
        }
        return *Form.VideoList.at(size_t(Index));
    }

    TKind At(const TVideo &V, int X, int Y) const { return KindOf(V.BitMap->Pixel(X, Y)); }

    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
    TfrmMain Form;
};

TEST_F(StillPictureTest, FramingGeometry)
{
    struct TRow {
        TPoint Ratio;
        bool Dvd;
        TPoint DvdRatio;
        TPoint Canvas;
    };
    const TRow rows[] = {
        {{16, 9}, false, {1, 1}, {320, 180}}, {{4, 3}, false, {1, 1}, {240, 180}},
        {{9, 16}, false, {1, 1}, {101, 180}}, {{21, 9}, false, {1, 1}, {320, 137}},
        {{0, 0}, false, {1, 1}, {320, 180}},  {{16, 9}, true, {4, 3}, {320, 240}},
        {{16, 9}, true, {16, 9}, {320, 180}},
    };
    for (const TRow &row : rows)
        EXPECT_EQ(render::StillFramingCanvas(320, 180, row.Ratio, row.Dvd, row.DvdRatio), row.Canvas)
            << row.Ratio.X << ":" << row.Ratio.Y << " dvd " << row.Dvd;

    // A tall picture is brought into 4K.
    TBitmap32 tall(2000, 3000);
    render::LimitStillSize(tall, TPoint{16, 9});
    EXPECT_EQ(tall.Height(), 2160);
    EXPECT_LE(tall.Width(), 3840);
    // A small portrait is enlarged to the frame's height.
    TBitmap32 small(50, 100);
    render::UpscaleStillToFrame(small, 320, 180);
    EXPECT_EQ(small.Width(), 90);
    EXPECT_EQ(small.Height(), 180);
}

TEST_F(StillPictureTest, PhotoIsFramedByItsPositionMode)
{
    // 100 x 300: white bands at top and bottom, green between, a red column at the left edge.
    const QString portrait = Picture(QStringLiteral("portrait.png"), 100, 300, [](int x, int y) {
        return y < 60 || y >= 240 ? qRgb(255, 255, 255) : (x < 3 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    });
    const QString fourThree =
        Picture(QStringLiteral("43.png"), 80, 60, [](int, int) { return qRgb(0, 255, 0); });
    struct TCheck {
        int X, Y;
        TKind Kind;
    };
    struct TRow {
        const char *Name;
        QString File;
        int W, H;
        int32_t Tp;
        bool Blur;
        int32_t WizardMode;
        std::vector<TCheck> Checks;
    };
    const TRow rows[] = {
        // Fill: the width is covered, top and bottom cut off.
        {"fill", portrait, 100, 300, 0, false, 0, {{160, 0, kGreen}, {20, 90, kGreen}, {315, 179, kGreen}}},
        // Fit: centred with black margins left and right.
        {"fit", portrait, 100, 300, 1, false, 0, {{5, 90, kBlack}, {160, 90, kGreen}, {160, 2, kWhite}}},
        // Fit over the blurred picture edges.
        {"fit blurred",
         portrait,
         100,
         300,
         1,
         true,
         0,
         {{60, 90, kGreenish}, {260, 90, kGreenish}, {160, 90, kGreen}}},
        // Placed at (0, 0), 1920 x 2160 of a 3840 x 2160 canvas: the left sixth of the frame.
        {"placed", portrait, 100, 300, 2, false, 0, {{30, 90, kGreen}, {200, 90, kBlack}}},
        // A DVD in 4:3: a 4:3 photo fills the disc's canvas, then is stretched over the frame.
        {"dvd 4:3", fourThree, 80, 60, 1, false, 4, {{3, 90, kGreen}, {316, 90, kGreen}}},
        {"no dvd", fourThree, 80, 60, 1, false, 0, {{3, 90, kBlack}, {160, 90, kGreen}}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        Form.VideoList.clear();
        Doc.Clear();
        Host.FWizardOpen = true;
        Host.FWizardMode = row.WizardMode;
        Host.FDvd16x9 = false;
        TVideoItemPhoto *photo = AddPhoto(row.File, row.W, row.H, row.Tp);
        photo->PositionInfo.Width = 1920;
        photo->PositionInfo.Height = 2160;
        photo->BlurInfo.UseBackgroundBlur = row.Blur;
        photo->BlurInfo.BlurRadius = 2;
        photo->BlurInfo.BlurTransparent = 255;
        TVideo &clip = Clip(0);
        clip.LoadOrigPhoto();
        ASSERT_TRUE(clip.BitMap);
        EXPECT_EQ(clip.BitMap->Width(), 320);
        EXPECT_EQ(clip.BitMap->Height(), 180);
        EXPECT_EQ(clip.BitMap->Pixel(160, 90) >> 24, 0xFFu);
        for (const TCheck &check : row.Checks)
            EXPECT_TRUE(Matches(At(clip, check.X, check.Y), check.Kind)) << check.X << "," << check.Y;
    }
}

TEST_F(StillPictureTest, PanZoomPictureIsNoLargerThanItsSmallestWindowNeeds)
{
    struct TRow {
        const char *Name;
        TFloatRect Bgn, End;
        int32_t Angle;
        TPoint Bound;
    };
    const TRow rows[] = {
        {"whole picture", {0, 0, 1, 1}, {0, 0, 1, 1}, 0, {1920, 1080}},
        {"zoom in to the middle", {0, 0, 1, 1}, {0.2f, 0.2f, 0.8f, 0.8f}, 0, {3200, 1800}},
        {"zoom out, narrow start", {0.4f, 0, 0.6f, 0.5f}, {0, 0, 1, 1}, 0, {9600, 2160}},
        {"turned a quarter", {0, 0, 1, 1}, {0.2f, 0.2f, 0.8f, 0.8f}, 90, {1800, 3200}},
        {"a point of the picture", {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 1, 1}, 0, {11520, 11520}},
        {"a tiny window", {0, 0, 0.01f, 0.01f}, {0, 0, 1, 1}, 180, {11520, 11520}},
    };
    for (const TRow &row : rows)
        EXPECT_EQ(render::PanZoomLoadBound(row.Bgn, row.End, 1920, 1080, row.Angle), row.Bound) << row.Name;

    // An opaque picture keeps its aspect and its pixels; a transparent one its alpha.
    TBitmap32 opaque(800, 600);
    opaque.Clear(0xFF0000FFu);
    opaque.FillRectS(0, 0, 400, 600, 0xFFFF0000u);
    EXPECT_FALSE(render::ShrinkStillToFit(opaque, {800, 600}));
    ASSERT_TRUE(render::ShrinkStillToFit(opaque, {400, 400}));
    EXPECT_EQ(opaque.Width(), 400);
    EXPECT_EQ(opaque.Height(), 300);
    EXPECT_EQ(KindOf(opaque.Pixel(50, 150)), kRed);
    EXPECT_EQ(KindOf(opaque.Pixel(350, 150)), kBlue);
    EXPECT_EQ(opaque.Pixel(350, 150) >> 24, 0xFFu);
    // Read fitted, an opaque picture has the pixels of a full read shrunk afterwards: the very ones,
    // or nearly for a JPEG, which its reader shrinks line by line.
    TempDir dir;
    QImage source(900, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x)
            source.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    // A photo's content: gradients, not a pattern finer than the pixels.
    QImage smooth(900, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x)
            smooth.setPixel(x, y, qRgb(x * 255 / 899, y * 255 / 599, (x + y) * 255 / 1498));
    ASSERT_TRUE(smooth.save(dir.file(QStringLiteral("photo.jpg")), "JPEG", 90));
    ASSERT_TRUE(grey.save(dir.file(QStringLiteral("grey.png"))));
    for (const QString &name : {QStringLiteral("photo.jpg"), QStringLiteral("grey.png")}) {
        TBitmap32 whole, fitted;
        ASSERT_EQ(LoadPictureToBitmap32(&whole, dir.file(name), -1, -1), QString()) << qPrintable(name);
        ASSERT_TRUE(render::ShrinkStillToFit(whole, {500, 500})) << qPrintable(name);
        ASSERT_EQ(LoadPictureFitted(&fitted, dir.file(name), 500, 500), QString()) << qPrintable(name);
        ASSERT_EQ(fitted.Width(), whole.Width()) << qPrintable(name);
        ASSERT_EQ(fitted.Height(), whole.Height()) << qPrintable(name);
        const size_t count = size_t(whole.Width()) * size_t(whole.Height());
        if (name.endsWith(QStringLiteral(".png"))) {
            EXPECT_TRUE(std::equal(whole.Bits(), whole.Bits() + count, fitted.Bits())) << qPrintable(name);
        } else {
            double sum = 0;
            for (size_t i = 0; i < count; ++i)
                for (int shift : {0, 8, 16})
                    sum += std::abs(int((whole.Bits()[i] >> shift) & 0xFF) -
                                    int((fitted.Bits()[i] >> shift) & 0xFF));
            EXPECT_LT(sum / double(count * 3), 2.0) << qPrintable(name);
        }
    }

    TBitmap32 clear(600, 600);
    clear.Clear(0x00000000u);
    ASSERT_TRUE(render::ShrinkStillToFit(clear, {300, 200}));
    EXPECT_EQ(clear.Width(), 200);
    EXPECT_EQ(clear.Height(), 200);
    EXPECT_EQ(clear.Pixel(100, 100) >> 24, 0u);

    // A 1600 x 1200 photo zoomed to its middle half in a 320 x 180 film is kept at 480 x 360.
    const QString photoFile = Picture(QStringLiteral("big.png"), 1600, 1200,
                                      [](int x, int) { return x < 800 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); });
    TVideoItemPhoto *photo = AddPhoto(photoFile, 1600, 1200, 1);
    photo->PanZoomInfo.Apply = true;
    photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
    photo->PanZoomInfo.RectEnd = TFloatRect{0.25f, 0.25f, 0.75f, 0.75f};
    TVideo &clip = Clip(0);
    clip.LoadOrigPhoto();
    ASSERT_TRUE(clip.BmpPhotoPanZoom);
    EXPECT_EQ(clip.BmpPhotoPanZoom->Width(), 480);
    EXPECT_EQ(clip.BmpPhotoPanZoom->Height(), 360);
    EXPECT_EQ(KindOf(clip.BmpPhotoPanZoom->Pixel(100, 180)), kRed);
    EXPECT_EQ(KindOf(clip.BmpPhotoPanZoom->Pixel(380, 180)), kBlue);
}

// A pan-zoomed photo holds its pan-zoom picture only, and its frames come from that alone, also
// when they are framed in a project aspect other than the film's.
TEST_F(StillPictureTest, PanZoomPhotoKeepsNoFrameSizedPictures)
{
    Doc.SetRatio(4, 3);
    struct TRow {
        const char *Name;
        int W, H;
    };
    const TRow rows[] = {{"sixteen by nine", 640, 360}, {"three by two", 480, 320}};
    for (int i = 0; i < 2; ++i) {
        const TRow &row = rows[i];
        const QString photoFile =
            Picture(QStringLiteral("halves%1.png").arg(i), row.W, row.H,
                    [&](int x, int) { return x < row.W / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); });
        TVideoItemPhoto *photo = AddPhoto(photoFile, row.W, row.H, 1);
        photo->PanZoomInfo.Apply = true;
        photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
        photo->PanZoomInfo.RectEnd = TFloatRect{0.25f, 0.25f, 0.75f, 0.75f};
    }
    for (int i = 0; i < 2; ++i) {
        TVideo &clip = Clip(i);
        clip.LoadOrigPhoto();
        ASSERT_TRUE(clip.BmpPhotoPanZoom) << rows[i].Name;
        EXPECT_FALSE(clip.BmpPhotoPanZoom->Empty()) << rows[i].Name;
        EXPECT_TRUE(clip.BitMap->Empty()) << rows[i].Name;
        EXPECT_TRUE(clip.BmpOrigPhoto->Empty()) << rows[i].Name;

        TFrameInputAdapter adapter;
        adapter.Tag = i;
        TBitmap32 canvas(320, 180);
        TInputFrameInfo info;
        info.Width = 320;
        info.Height = 180;
        for (const int64_t t : {int64_t(0), int64_t(40000), int64_t(1000000)}) {
            info.TimeStamp = t;
            ASSERT_EQ(Form.FIAReadFramePhotoCanvas1(&adapter, canvas, info), ReadFrameOk) << rows[i].Name;
            EXPECT_EQ(KindOf(canvas.Pixel(40, 90)), kRed) << rows[i].Name << " " << t;
            EXPECT_EQ(KindOf(canvas.Pixel(280, 90)), kBlue) << rows[i].Name << " " << t;
            // Not loaded again for the next frame, and no letterbox copy of the frame kept.
            EXPECT_TRUE(clip.BmpOrigPhoto->Empty()) << rows[i].Name;
            EXPECT_TRUE(clip.BitMap->Empty()) << rows[i].Name;
            EXPECT_TRUE(!clip.LetterboxFrame || clip.LetterboxFrame->Empty()) << rows[i].Name;
        }
    }
}

TEST_F(StillPictureTest, CropIsAppliedOnceAndFillsTheFrame)
{
    // Quadrants: red, green / blue, white. The crop keeps the top right one.
    const QString file = Picture(QStringLiteral("quads.png"), 400, 400, [](int x, int y) {
        if (y < 200)
            return x < 200 ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
        return x < 200 ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
    });
    TVideoItemPhoto *photo = AddPhoto(file, 400, 400, 0);
    photo->CropInfo.FApply = true;
    photo->CropInfo.SrcSize = {400, 400};
    photo->CropInfo.X = 210;
    photo->CropInfo.Y = 10;
    photo->CropInfo.W = 180;
    photo->CropInfo.H = 180;
    TVideo &clip = Clip(0);
    clip.LoadOrigPhoto();
    for (const auto &[x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}, {160, 90}})
        EXPECT_EQ(At(clip, x, y), kGreen) << x << "," << y;
    EXPECT_FALSE(clip.CropInfo.FApply);
    EXPECT_EQ(clip.BmpOrigPhoto->Width(), 320);
}

TEST_F(StillPictureTest, TransparentPictureShowsItsBackground)
{
    // 160 x 90, the frame's aspect: the left half transparent, the right half green.
    const QString file = Picture(QStringLiteral("half.png"), 160, 90,
                                 [](int x, int) { return x < 80 ? qRgba(0, 0, 0, 0) : qRgb(0, 255, 0); });
    struct TRow {
        const char *Name;
        bool UseColour;
        bool Blur;
        TKind Left;
    };
    const TRow rows[] = {
        {"nothing behind", false, false, kBlack},
        {"background colour", true, false, kBlue},
        {"blurred background", false, true, kBlack},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        Form.VideoList.clear();
        Doc.Clear();
        TVideoItemPhoto *photo = AddPhoto(file, 160, 90, 1);
        photo->SetUseBackgroundColor(row.UseColour);
        photo->SetBackgroundColor(0xFF0000); // blue in window colour order
        photo->BlurInfo.UseBackgroundBlur = row.Blur;
        TVideo &clip = Clip(0);
        clip.LoadOrigPhoto();
        EXPECT_EQ(At(clip, 40, 90), row.Left);
        EXPECT_EQ(At(clip, 280, 90), kGreen);
        EXPECT_EQ(clip.BitMap->Pixel(40, 90) >> 24, 0xFFu);
    }
}

TEST_F(StillPictureTest, TitleIsRenderedThroughItsLayerDocument)
{
    Doc.SetRatio(4, 3);
    auto *title = new TVideoItemTitles;
    title->LayersData = testsupport::TimedRectTitle(1000);
    title->TitleSize = {400, 300};
    title->Duration = 1000;
    title->PositionInfo.Tp = 1;
    Doc.AddItem(title, true);
    TVideo &clip = Clip(0);
    clip.LoadOrigPhoto();
    ASSERT_TRUE(clip.VYQ);
    // The 4:3 page fitted in the 16:9 frame: the page red, its rectangle green, black beside it.
    EXPECT_EQ(At(clip, 160, 90), kGreen);
    EXPECT_EQ(At(clip, 50, 10), kRed);
    EXPECT_EQ(At(clip, 10, 90), kBlack);

    // At time 0 the render stays at the page size; later it is framed at the output width in the
    // project's aspect, the rectangle gone after its 500 ms.
    clip.RenderTitleFrame(1000, 0);
    EXPECT_EQ(clip.BmpOrigPhoto->Width(), 240);
    EXPECT_EQ(clip.BmpOrigPhoto->Height(), 180);
    EXPECT_EQ(KindOf(clip.BmpOrigPhoto->Pixel(120, 90)), kGreen);
    clip.RenderTitleFrame(1000, 700);
    EXPECT_EQ(clip.BmpOrigPhoto->Width(), 320);
    EXPECT_EQ(clip.BmpOrigPhoto->Height(), 240);
    EXPECT_EQ(KindOf(clip.BmpOrigPhoto->Pixel(160, 120)), kRed);
    EXPECT_LE(clip.FVyqPrevTime, 700);
    EXPECT_GT(clip.FVyqNextTime, 700);
}

TEST_F(StillPictureTest, GifFramesWithAndWithoutBlur)
{
    const QString file = Dir.file(QStringLiteral("wide.gif"));
    testsupport::WriteFileBytes(file, TwoColourGif(2, {0, 1}));
    struct TRow {
        const char *Name;
        int32_t FrameHeight;
        bool Blur;
        TKind Margin; // a pixel above the picture
    };
    const TRow rows[] = {
        {"margins, no blur", 180, false, kBlack},
        {"margins blurred", 180, true, kReddish},
        // The picture fills the frame: nothing to blur, the frame is drawn as it is.
        {"no margins", 160, true, kOther},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        Form.VideoList.clear();
        Doc.Clear();
        Form.FFrameHeight = row.FrameHeight;
        TVideoItemPhoto *photo = AddPhoto(file, 2, 1, 1);
        photo->BlurInfo.UseBackgroundBlur = row.Blur;
        photo->BlurInfo.BlurRadius = 2;
        photo->BlurInfo.BlurTransparent = 255;
        TVideo &clip = Clip(0);
        clip.LoadOrigPhoto();
        ASSERT_TRUE(clip.FAnimatedGIF);
        ASSERT_EQ(clip.FGifFrames.size(), 2u);

        clip.FTimeStamp = 0;
        clip.UpdateGifFrame();
        EXPECT_EQ(At(clip, 160, row.FrameHeight / 2), kRed);
        if (row.Margin != kOther) {
            EXPECT_TRUE(Matches(At(clip, 160, 3), row.Margin));
        }

        clip.FTimeStamp = 150000;
        clip.UpdateGifFrame();
        EXPECT_EQ(At(clip, 160, row.FrameHeight / 2), kBlue);
        EXPECT_EQ(clip.FOldGifFrameIndex, 1);

        // A time of the frame shown changes nothing.
        clip.BitMap->SetPixel(160, 80, 0xFF123456u);
        clip.FTimeStamp = 190000;
        clip.UpdateGifFrame();
        EXPECT_EQ(clip.BitMap->Pixel(160, 80), 0xFF123456u);
    }
}

TEST_F(StillPictureTest, MissingPictureGivesAnOpaqueBlackFrame)
{
    for (const QString &name :
         {QString(), Dir.file(QStringLiteral("gone.png")), Dir.file(QStringLiteral("bad.gif"))}) {
        SCOPED_TRACE(name.toStdString());
        if (name.endsWith(QLatin1String(".gif")))
            testsupport::WriteFileBytes(name, QByteArray("GIF89a broken"));
        TVideo clip(&Form);
        clip.TypeItem = 2;
        clip.FileName = name;
        clip.PositionInfo.Tp = 1;
        clip.LoadOrigPhoto();
        ASSERT_TRUE(clip.BitMap);
        ASSERT_EQ(clip.BitMap->Width(), 320);
        ASSERT_EQ(clip.BitMap->Height(), 180);
        for (const auto &[x, y] : {std::pair{0, 0}, {160, 90}, {319, 179}})
            EXPECT_EQ(clip.BitMap->Pixel(x, y), 0xFF000000u);
        // A named picture that cannot be read says why; no name is nothing to show.
        EXPECT_EQ(clip.PhotoFailure.isEmpty(), name.isEmpty()) << clip.PhotoFailure.toStdString();
    }
}

} // namespace
