// Picture holders: property notes, fitting to the holder, portable names, the pixel cache,
// loading with crop and size hints, GIF timing, pushed video frames and masks, saving.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/imageio/Fixtures.h"

#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{
// The returned path is valid to use in one expression. A failed write is reported with EXPECT
// because the fatal ASSERT forms cannot be used in a function that returns a value.
QString WritePicture(const TempDir &dir, const QString &name, const QImage &img, const char *format = "png")
{
    const QString path = dir.file(name);
    EXPECT_TRUE(fixtures::WriteBytes(path, fixtures::Encode(img, format, 95)));
    return path;
}

QImage Solid(int w, int h, QRgb c)
{
    // The format has an alpha channel and qRgb sets it to 255, so pictures made here are opaque.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

uint32_t Alpha(TColor32 c)
{
    return c >> 24;
}
} // namespace

TEST(VyqImage, SettersRecordOnlyRealChanges)
{
    auto image = VyqMake<TVyqImage>();
    TVyqHistory history;
    image->History = &history;
    history.SetEnable(true);

    // Edges outside 0 to 1 are cut back before the value is stored. The same crop given already
    // cut is then equal to the current one and files no second note.
    image->SetCrop(TFloatRect{-0.5f, 0.2f, 1.5f, 0.8f});
    EXPECT_EQ(image->Crop(), (TFloatRect{0, 0.2f, 1, 0.8f}));
    EXPECT_EQ(history.Count(), 1);
    image->SetCrop(TFloatRect{0, 0.2f, 1, 0.8f});
    EXPECT_EQ(history.Count(), 1);

    // A duration of 0 is already the current value, and the playing position is not part of the
    // undo history, so the count stays at 1 although the position does change.
    image->SetVideoDuration(0);
    image->SetVideoCurrentTime(5000);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(image->VideoCurrentTime(), 5000);
    image->SetVideoDuration(1000000);
    EXPECT_EQ(history.Count(), 2);

    image->SetAutoProp(false);
    // Notes are undone in reverse: AutoProp first, then the duration, and last the crop. The redo
    // afterwards brings back the limited crop, not the raw argument.
    history.Undo();
    EXPECT_TRUE(image->AutoProp());
    history.Undo();
    history.Undo();
    EXPECT_EQ(image->Crop(), (TFloatRect{0, 0, 1, 1}));
    history.Redo();
    EXPECT_EQ(image->Crop(), (TFloatRect{0, 0.2f, 1, 0.8f}));
    // The history is declared after the image and is destroyed first, so the link has to be cut
    // here.
    image->History = nullptr;
}

TEST(VyqImage, ApplyToFitsCropOrHolder)
{
    TempDir dir;
    // The square picture in a 200 x 100 holder keeps half its height, 0.25 to 0.75, and the holder
    // stays as it is. The 400 x 200 picture without crop instead shrinks a 200 x 200 holder to 200
    // x 100, centred from y = 50 to 150. With both switches off the picture is simply stretched.
    const QString square = WritePicture(dir, "square.png", Solid(1000, 1000, qRgb(9, 9, 9)));
    const QString wide = WritePicture(dir, "wide.png", Solid(400, 200, qRgb(9, 9, 9)));
    struct Case {
        QString file;
        bool autoCrop, autoProp;
        TFloatRect location, wantLocation, wantCrop;
    } cases[] = {
        {square, true, true, {0, 0, 200, 100}, {0, 0, 200, 100}, {0, 0.25f, 1, 0.75f}},
        {wide, false, true, {0, 0, 200, 200}, {0, 50, 200, 150}, {0, 0, 1, 1}},
        {wide, false, false, {0, 0, 200, 200}, {0, 0, 200, 200}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        // ApplyTo can change holder and image alike, so each case starts with new ones.
        auto holder = VyqMake<TVyqGraphic1>();
        holder->SetLocation(c.location);
        auto image = VyqMake<TVyqImage>();
        image->SetFileName(c.file);
        image->SetAutoCrop(c.autoCrop);
        image->SetAutoProp(c.autoProp);
        image->ApplyTo(holder.get());
        EXPECT_EQ(holder->Location(), c.wantLocation) << qPrintable(c.file);
        EXPECT_EQ(image->Crop(), c.wantCrop) << qPrintable(c.file);
    }
    // An unreadable picture changes nothing.
    auto holder = VyqMake<TVyqGraphic1>();
    holder->SetLocation(TFloatRect{0, 0, 10, 30});
    auto image = VyqMake<TVyqImage>();
    image->SetFileName(dir.file("missing.png"));
    image->ApplyTo(holder.get());
    EXPECT_EQ(holder->Location(), (TFloatRect{0, 0, 10, 30}));
}

TEST(VyqImage, DocumentsAndCopies)
{
    TempDir dir;
    const QString file = WritePicture(dir, "pic.png", Solid(4, 4, qRgb(1, 2, 3)));

    // Defaults write nothing of the image but its file.
    auto plain = VyqMake<TVyqImage>();
    QString xml;
    ASSERT_TRUE(plain->SaveToString(xml));
    EXPECT_FALSE(xml.contains(QStringLiteral("Crop"))) << qPrintable(xml);
    EXPECT_FALSE(xml.contains(QStringLiteral("FileName")));
    EXPECT_FALSE(xml.contains(QStringLiteral("AutoProp")));

    // Files outside every known folder travel inside the container, once.
    auto pack = VyqMake<TVyqPacked>();
    auto a = VyqMake<TVyqImage>();
    auto b = VyqMake<TVyqImage>();
    a->SetFileName(file);
    b->SetFileName(file);
    // The value does not fit in 32 bits; finding all its digits in the text, and again after
    // loading, shows that it is not cut on the way.
    a->SetVideoDuration(123456789012);
    TVyqXml d1, d2;
    ASSERT_TRUE(a->Save(&d1, pack.get()));
    ASSERT_TRUE(b->Save(&d2, pack.get()));
    // Both images name the same file, and the container recognises it on the second save.
    EXPECT_EQ(pack->Count(), 1);
    const QString text = d1.SaveToString();
    // Inside the container the file goes by eight upper-case hex digits, with the original
    // extension kept.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("FileName=\"[0-9A-F]{8}\\.png\"")).match(text).hasMatch())
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("VideoDuration=\"123456789012\"")));

    // A plain document keeps the full name and reads back every field.
    a->SetCrop(TFloatRect{0.1f, 0.2f, 0.9f, 0.8f});
    a->SetAutoProp(false);
    a->SetIsVideo(true);
    QString full;
    ASSERT_TRUE(a->SaveToString(full));
    auto back = VyqMake<TVyqImage>();
    ASSERT_TRUE(back->LoadFromString(full));
    EXPECT_EQ(back->FileName(), file);
    EXPECT_EQ(back->Crop(), (TFloatRect{0.1f, 0.2f, 0.9f, 0.8f}));
    EXPECT_FALSE(back->AutoProp());
    EXPECT_TRUE(back->IsVideo());
    EXPECT_EQ(back->VideoDuration(), 123456789012);

    // A copy keeps its own AutoProp.
    auto copy = VyqMake<TVyqImage>();
    // The source has AutoProp off and the new image has it on, so the last check can tell a kept
    // value from a copied one.
    copy->Assign(a.get(), nullptr);
    EXPECT_EQ(copy->FileName(), file);
    EXPECT_EQ(copy->Crop(), a->Crop());
    EXPECT_TRUE(copy->AutoProp());
}

TEST(VyqImage, CacheBracketLoadsAndReleasesPixels)
{
    TempDir dir;
    auto image = VyqMake<TVyqImage>();
    image->SetFileName(WritePicture(dir, "pic.png", Solid(20, 10, qRgb(200, 100, 50))));
    TBitmap32 surface(20, 10);
    image->BeginCache(&surface, surface.BoundsRect());
    ASSERT_EQ(image->Bitmap()->Width(), 20);
    EXPECT_EQ(image->Bitmap()->Pixel(3, 3), 0xFFC86432u);
    // The brackets nest: the first EndCache only closes this inner one and leaves the pixels, and
    // the outer one releases them. Releasing too early would take the picture away from a drawing
    // pass still in progress.
    image->BeginCache(&surface, surface.BoundsRect());
    image->EndCache();
    EXPECT_FALSE(image->Bitmap()->Empty());

    // The surface takes the picture's colours with no alpha.
    surface.Clear(0xFFFFFFFF);
    image->PrepareSurface(&surface, TFloatRect{});
    EXPECT_EQ(surface.Pixel(5, 5), 0x00C86432u);
    image->EndCache();
    EXPECT_TRUE(image->Bitmap()->Empty());
}

TEST(VyqImageLoad, CropEnlargesTheSizeHint)
{
    TempDir dir;
    auto image = VyqMake<TVyqImage>();
    const QString file = WritePicture(dir, "big.jpg", fixtures::Quadrants(1600, 800), "jpeg");
    image->SetCrop(TFloatRect{0.25f, 0, 0.75f, 1});
    // The hint 200 x 100 grows to 300 x 100: the JPEG decodes at a quarter (400 x 200), not an
    // eighth, and its middle half is kept.
    ASSERT_TRUE(image->LoadImageEn(file, TPoint{200, 100}, true));
    // The crop keeps columns 100 to 300 of the 400 decoded, hence a width of 200. Decoding at an
    // eighth would have left only 100 x 100.
    ASSERT_EQ(image->Bitmap()->Width(), 200);
    ASSERT_EQ(image->Bitmap()->Height(), 200);
    // Column 40 of the result is column 140 of the decoded picture and column 160 is 260, so they
    // lie on either side of its middle at 200. The limits on the channels are wide because JPEG
    // does not keep colours exactly.
    const TColor32 left = image->Bitmap()->Pixel(40, 20), right = image->Bitmap()->Pixel(160, 20);
    EXPECT_GT(RedComponent(left), 200);
    EXPECT_LT(GreenComponent(left), 60);
    EXPECT_GT(GreenComponent(right), 200);
    EXPECT_LT(RedComponent(right), 60);
    EXPECT_EQ(image->FileName(), file);
}

// The picture of a document's layer reaches the document's host once read, before the alpha hook.
TEST(VyqImageLoad, LayerPicturesReachTheDocumentsHost)
{
    TempDir dir;
    const QString file = WritePicture(dir, "pic.png", Solid(6, 4, qRgb(10, 20, 30)));
    auto view = VyqMake<TVyqView>();
    // Empty leaves the document with a page, whose first item is taken on the next line.
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *layer = VyqCreate<TVyqLayerImage>(page->Layers());
    auto *shape = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    QStringList calls;
    // The handler notes the size of the bitmap, so an entry of 6x4 proves that the pixels are
    // already there when the host is called.
    view->OnLoadVyqImageFile = [&](TVyqImage *Image) {
        calls << QStringLiteral("host %1 %2x%3")
                     .arg(Image == layer->Image() ? QStringLiteral("layer") : QStringLiteral("other"))
                     .arg(Image->Bitmap()->Width())
                     .arg(Image->Bitmap()->Height());
    };
    // The hook writes to the same list as the host handler, which makes the order of the two
    // visible.
    layer->Image()->OnPrepareAlphaChannel = [&](TObject *, TBitmap32 *) { calls << QStringLiteral("alpha"); };
    // Naming the file renders the layer, which reads the picture too.
    layer->Image()->SetFileName(file);
    EXPECT_FALSE(calls.isEmpty());
    // Rendering may have read the picture already, so the list is cleared to count just the
    // explicit load below.
    calls.clear();
    ASSERT_TRUE(layer->Image()->LoadImageEn(file, false));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("host layer 6x4"), QStringLiteral("alpha")}));

    // A file that cannot be read, a picture deeper in the document and one outside any document
    // are not reported.
    calls.clear();
    // The hook is taken off so that an entry in the list can only come from the host handler.
    layer->Image()->OnPrepareAlphaChannel = nullptr;
    EXPECT_FALSE(layer->Image()->LoadImageEn(dir.file("missing.png"), false));
    // This picture belongs to the fill of a shape. It loads normally, but only a layer's own
    // picture is reported to the host.
    ASSERT_TRUE(shape->Fill()->Picture()->LoadImageEn(file, false));
    auto loose = VyqMake<TVyqImage>();
    ASSERT_TRUE(loose->LoadImageEn(file, false));
    EXPECT_TRUE(calls.isEmpty()) << qPrintable(calls.join(QLatin1Char(',')));

    // Without a handler nothing is called.
    view->OnLoadVyqImageFile = nullptr;
    EXPECT_TRUE(layer->Image()->LoadImageEn(file, false));
}

TEST(VyqImageLoad, UnreadableFilesLeaveNoPixels)
{
    TempDir dir;
    const QString empty = dir.file("empty.png");
    const QString meta = dir.file("drawing.wmf");
    ASSERT_TRUE(fixtures::WriteBytes(empty, QByteArray()));
    // The length is given explicitly because the data contains zero bytes, which would otherwise
    // end the string early.
    ASSERT_TRUE(fixtures::WriteBytes(meta, QByteArray("\xD7\xCD\xC6\x9A\0\0", 6)));
    for (const QString &file : {empty, meta, dir.file("missing.jpg")}) {
        auto image = VyqMake<TVyqImage>();
        // The bitmap starts with pixels, so finding it empty shows that a failed load removes the
        // old picture and does not leave it on display.
        image->Bitmap()->SetSize(3, 3);
        EXPECT_FALSE(image->LoadImageEn(file, TPoint{300, 200}, false)) << qPrintable(file);
        EXPECT_TRUE(image->Bitmap()->Empty()) << qPrintable(file);
        EXPECT_EQ(image->LoadImageEnSize(file), (TPoint{0, 0})) << qPrintable(file);
    }
}

TEST(VyqImageLoad, GifFramesFollowTheirDelays)
{
    using fixtures::TGifFrameSpec;
    // A frame covers the whole 2 x 2 picture with one palette index. Delays are in hundredths of a
    // second as in the GIF format, so 10 means 100 ms.
    const auto frame = [](uint8_t colour, int delay) {
        TGifFrameSpec f{0, 0, 2, 2, std::vector<uint8_t>(4, colour)};
        f.Delay = delay;
        return f;
    };
    // For "variable" the frames start at 0, 100 and 300 ms, so 150 falls in frame 1 and 399 in
    // frame 2. In "zero" each missing delay counts as 40 ms, which gives 80 in all and puts the
    // switch between 39 and 40. The times past the end and the negative one all give frame 0.
    struct Case {
        const char *name;
        std::vector<int> delays;
        int32_t delayTime, duration;
        TFrameRatMode mode;
        std::vector<std::pair<int32_t, int32_t>> timeToFrame;
    } cases[] = {
        {"even", {10, 10, 10}, 100, 300, frmConst, {{0, 0}, {250, 2}, {350, 0}, {-5, 0}}},
        {"variable", {10, 20, 10}, 100, 400, frmVar, {{0, 0}, {150, 1}, {399, 2}, {450, 0}}},
        {"zero", {0, 0}, 40, 80, frmConst, {{39, 0}, {40, 1}, {85, 0}}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        std::vector<TGifFrameSpec> frames;
        // The colours cycle through three palette entries, so neighbouring frames differ.
        for (size_t i = 0; i < c.delays.size(); ++i)
            frames.push_back(frame(uint8_t(1 + i % 3), c.delays[i]));
        const QString file = dir.file(QString::fromLatin1(c.name) + ".gif");
        ASSERT_TRUE(fixtures::WriteBytes(file, fixtures::MakeGif(2, 2, frames)));

        auto image = VyqMake<TVyqImage>();
        int32_t changes = 0;
        image->LayerChangeCalback = [&](TObject *) { ++changes; };
        ASSERT_TRUE(image->LoadImageEn(file, false)) << c.name;
        ASSERT_TRUE(image->AnimatedGIF());
        EXPECT_EQ(image->GifParams().DelayTime, c.delayTime) << c.name;
        EXPECT_EQ(image->GifParams().Duration, c.duration) << c.name;
        EXPECT_EQ(image->GifParams().FrameRatMode, c.mode) << c.name;
        EXPECT_EQ(image->GifParams().ImageCount, int32_t(c.delays.size()));
        EXPECT_EQ(image->GifFrameIndex(), 0);
        EXPECT_EQ(image->Bitmap()->Pixel(0, 0), 0xFFFF0000u) << c.name;
        // The lookup by time and the setter must agree on the frame, otherwise playback would show
        // another frame than the one computed.
        for (const auto &[time, index] : c.timeToFrame) {
            EXPECT_EQ(image->GetGifTimeIndex(time), index) << c.name << " at " << time;
            image->SetGifFrameTime(time);
            EXPECT_EQ(image->GifFrameIndex(), index) << c.name << " at " << time;
        }
        EXPECT_GT(changes, 0);
    }

    // Frames show their own colours, and the pixels stay between drawing passes.
    TempDir d2;
    const QString file = d2.file("rgb.gif");
    ASSERT_TRUE(
        fixtures::WriteBytes(file, fixtures::MakeGif(2, 2, {frame(1, 10), frame(2, 10), frame(3, 10)})));
    auto image = VyqMake<TVyqImage>();
    ASSERT_TRUE(image->LoadImageEn(file, false));
    image->SetGifFrameIndex(1);
    EXPECT_EQ(image->Bitmap()->Pixel(1, 1), 0xFF00FF00u);
    // An index past the last of the three frames falls back to the first.
    image->SetGifFrameIndex(7);
    EXPECT_EQ(image->GifFrameIndex(), 0);
    // Unload keeps the pixels of an animated GIF.
    image->Unload();
    EXPECT_FALSE(image->Bitmap()->Empty());
    TBitmap32 first;
    EXPECT_TRUE(image->GetFirstGifBitmap(first));
    EXPECT_EQ(first.Pixel(0, 0), 0xFFFF0000u);

    // Another picture in the same holder is read as itself, not as the GIF held before.
    const QString still = WritePicture(d2, "still.png", Solid(3, 3, qRgb(0, 0, 255)));
    // The GIF is still loaded at this point, so the size must come from the named file and not
    // from the frames held in memory.
    EXPECT_EQ(image->LoadImageEnSize(still), (TPoint{3, 3}));
    ASSERT_TRUE(image->LoadImageEn(still, false));
    EXPECT_FALSE(image->AnimatedGIF());
    // With no animation loaded the frame index is -1, which keeps it apart from the first frame,
    // 0.
    EXPECT_EQ(image->GifFrameIndex(), -1);
    EXPECT_EQ(image->Bitmap()->Pixel(2, 2), 0xFF0000FFu);
}

TEST(VyqImageLoad, PushedFramesTakeTheMask)
{
    TempDir dir;
    const QString mask = WritePicture(dir, "mask.png", Solid(2, 2, qRgb(128, 128, 128)));
    auto image = VyqMake<TVyqImage>();
    // The clip is never written to disk: frames pushed from outside need no readable file.
    image->SetFileName(dir.file("clip.mp4"));
    image->SetIsVideo(true);
    int32_t frames = 0;
    // Only pushed frames should be counted, and four of them follow. Naming the mask or switching
    // it on and off in between must not add to the number.
    image->LayerChangeCalback = [&](TObject *) { ++frames; };

    TBitmap32 frame(8, 6);
    frame.Clear(0xFF336699);
    image->VideoFrameChange(frame);
    EXPECT_EQ(image->Bitmap()->Pixel(7, 5), 0xFF336699u);

    image->SetMaskFileName(mask);
    image->SetMaskApply(true);
    image->VideoFrameChange(frame);
    // The 2 x 2 mask is stretched over the 8 x 6 frame and its brightness becomes alpha. Grey 128
    // therefore limits alpha to 128 at every pixel, while the colour bits checked afterwards stay
    // as they were.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_LE(Alpha(image->Bitmap()->Pixel(x, y)), 128u) << x << "," << y;
    EXPECT_EQ(image->Bitmap()->Pixel(0, 0) & 0xFFFFFF, 0x336699u);

    // A 32-bit device frame of the same size keeps its colours, is made opaque, then masked.
    TBitmap vcl;
    vcl.SetPixelFormat(pf32bit);
    vcl.SetSize(8, 6);
    for (int32_t y = 0; y < 6; ++y) {
        // The row pointer is fetched anew for each line, so the loop assumes nothing about how the
        // rows are arranged in memory.
        uint8_t *row = vcl.ScanLine(y);
        for (int32_t x = 0; x < 8; ++x) {
            row[4 * x] = 0x10;
            row[4 * x + 1] = 0x20;
            row[4 * x + 2] = 0x30;
            // Bytes are stored as blue, green, red and alpha. Alpha is left at 0 on purpose: the
            // expected 0x80302010 and 0xFF302010 are possible only if the frame is first made
            // opaque and then masked when the mask is on.
            row[4 * x + 3] = 0;
        }
    }
    image->VideoFrameChange(vcl);
    EXPECT_EQ(image->Bitmap()->Pixel(2, 2), 0x80302010u);
    image->SetMaskApply(false);
    image->VideoFrameChange(vcl);
    EXPECT_EQ(image->Bitmap()->Pixel(2, 2), 0xFF302010u);
    EXPECT_EQ(frames, 4);
    // A video without a frame provider keeps its pushed frame between passes.
    image->Unload();
    EXPECT_FALSE(image->Bitmap()->Empty());
}

TEST(VyqImageLoad, MaskTurnsWithTheVideo)
{
    TempDir dir;
    // The mask is 2 x 1 but the frame below is 1 x 2, so it fits only after being turned along
    // with the video.
    QImage m(2, 1, QImage::Format_RGB32);
    m.setPixel(0, 0, qRgb(0, 0, 0));
    m.setPixel(1, 0, qRgb(255, 255, 255));
    auto image = VyqMake<TVyqImage>();
    image->SetFileName(dir.file("clip.mp4"));
    image->SetIsVideo(true);
    image->MetaAngle = 90;
    image->SetMaskFileName(WritePicture(dir, "half.png", m));
    image->SetMaskApply(true);
    TBitmap32 frame(1, 2);
    // An opaque frame leaves the mask as the sole source of the differing alpha values.
    frame.Clear(0xFFFFFFFF);
    image->VideoFrameChange(frame);
    // A quarter turn back: the white right half of the mask becomes the top.
    EXPECT_EQ(Alpha(image->Bitmap()->Pixel(0, 0)), 255u);
    EXPECT_EQ(Alpha(image->Bitmap()->Pixel(0, 1)), 0u);
}

TEST(VyqImageLoad, SaveScalesTheLongerSide)
{
    TempDir dir;
    struct Case {
        // The size applies to the longer side and the other follows: 1920 x 1080 at 960 is halved
        // to 960 x 540, and the upright picture gives 540 x 960.
        int w, h, size, wantW, wantH;
    } cases[] = {{1920, 1080, 960, 960, 540}, {1080, 1920, 960, 540, 960}, {300, 300, 100, 100, 100}};
    for (const Case &c : cases) {
        auto image = VyqMake<TVyqImage>();
        image->Bitmap()->SetSize(c.w, c.h);
        image->Bitmap()->Clear(0xFF123456);
        const QString out = dir.file(QStringLiteral("out%1.png").arg(c.w));
        ASSERT_TRUE(image->SaveImageEn(out, c.size, nullptr));
        EXPECT_EQ(QImageReader(out).size(), QSize(c.wantW, c.wantH));
        // Scaling affects only the written file; the picture in memory keeps its full width.
        EXPECT_EQ(image->Bitmap()->Width(), c.w);
    }
    // An image without pixels has nothing to write, so saving reports failure.
    auto empty = VyqMake<TVyqImage>();
    EXPECT_FALSE(empty->SaveImageEn(dir.file("none.png"), nullptr));
}
