/*
 * Drives the real crop dialog through its modal calls and checks what it writes back to a clip. A
 * test builds a photo, video or layer, queues an action with WhenCropShown, and then calls
 * ShowCropForVideoItem or ShowCropForPictureLayer, which returns once the dialog has ended. The
 * queued action runs inside that call, so it must be queued first, and values read from dialog
 * controls have to be copied to locals there. After the return, the tests compare the crop record,
 * the modal result and the edits counted by TFakeHost.
 */
#include "src/cutting/DlgCrop.h"

#include "../../platform/ffmedia/MediaFixtures.h"
#include "../../platform/imageio/Fixtures.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/LayerTrack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// Stands in for the owner of the undo history: Steps counts the edits passed to it and LastKind
// keeps the kind of the latest one. Steps staying at 0 therefore proves that a cancelled dialog
// asked for no edit.
struct TFakeHost : TClipWindowsHost {
    int Steps = 0;
    TClipEditKind LastKind = TClipEditKind::Layer;
    bool DeinterlacingWanted() const override { return false; }
    QString ProgramTempFolder() const override { return QString(); }
    void RunEdit(TClipEditKind Kind, const std::function<void()> &Edit) override
    {
        ++Steps;
        LastKind = Kind;
        // The edit runs before RunEdit returns, so the clip can be checked as soon as the dialog
        // call is over.
        Edit();
    }
};

// Runs Act on the crop dialog once it shows, then ends it with Result. Gives up after a few
// seconds so that a fault fails the test instead of hanging it.
void WhenCropShown(std::function<void(TFormCrop &)> Act, int32_t Result, int Tries = 300)
{
    // The lambda copies its captures because WhenCropShown has returned long before the timer
    // fires. Whatever Act itself captured by reference must still outlive the dialog call. Each
    // try is a new 10 ms one-shot timer, so 300 tries take about three seconds.
    QTimer::singleShot(10, QCoreApplication::instance(), [=] {
        // FormCrop is null while no dialog exists, so it is tested before Showing.
        if (FormCrop && FormCrop->Showing()) {
            Act(*FormCrop);
            // Set only after Act is done, since the modal result ends the dialog that Act works
            // on.
            FormCrop->SetModalResult(Result);
            return;
        }
        if (Tries > 0)
            WhenCropShown(Act, Result, Tries - 1);
        else
            ADD_FAILURE() << "crop dialog never shown";
    });
}

// A grey photo of W x H.
struct TPhotoFixture {
    // Declared before Item, so it is destroyed after it and the photo's folder outlasts the clip
    // that names it.
    testsupport::TempDir Dir;
    TVideoItemPhoto Item;
    TPhotoFixture(int W, int H, QRgb Colour = 0xFF808080)
    {
        QImage picture(W, H, QImage::Format_RGB32);
        picture.fill(Colour);
        Item.PhotoFile = Dir.file(QStringLiteral("photo.png"));
        EXPECT_TRUE(picture.save(Item.PhotoFile));
        // Set by hand to agree with the file just written; SetCrop takes its source size from
        // here.
        Item.PhotoSize = {W, H};
        Item.PositionInfo = {1, 0, 0, 1920, 1080};
    }
    // Stores the rectangle as given, in pixels of the photo and without any clamping, which lets a
    // test put in a record that lies outside the picture. It also overwrites SrcSize, so a test
    // wanting another source size must set it afterwards.
    void SetCrop(int X, int Y, int W, int H)
    {
        Item.CropInfo.FApply = true;
        Item.CropInfo.SrcSize = Item.PhotoSize;
        Item.CropInfo.X = X;
        Item.CropInfo.Y = Y;
        Item.CropInfo.W = W;
        Item.CropInfo.H = H;
    }
};

} // namespace

// Clearing the crop and saving must go through the host as a single storyboard edit. It also
// switches off the clip's pan and zoom, which was on before.
TEST(DlgCrop, SaveIsOneUndoStepAndWholePictureStoresNoCrop)
{
    TPhotoFixture f(320, 240);
    f.SetCrop(10, 20, 100, 80);
    f.Item.PanZoomInfo.Apply = true;
    TFakeHost history;
    WhenCropShown([](TFormCrop &D) { D.MoreClearButtonClick(D.MoreClearButton); }, mrOk);
    EXPECT_EQ(ShowCropForVideoItem(&f.Item, 0, &history, {16, 9}), mrOk);
    EXPECT_EQ(FormCrop, nullptr);
    EXPECT_EQ(history.Steps, 1);
    EXPECT_EQ(history.LastKind, TClipEditKind::StoryboardClip);
    EXPECT_FALSE(f.Item.PanZoomInfo.Apply);
    // A frame over the whole picture counts as no crop: FApply goes off, yet the rectangle is
    // still filled in as 0, 0, 320, 240.
    EXPECT_FALSE(f.Item.CropInfo.FApply);
    EXPECT_EQ(f.Item.CropInfo.X, 0);
    EXPECT_EQ(f.Item.CropInfo.Y, 0);
    EXPECT_EQ(f.Item.CropInfo.W, 320);
    EXPECT_EQ(f.Item.CropInfo.H, 240);
    EXPECT_EQ(f.Item.CropInfo.SrcSize, (TPoint{320, 240}));
}

// Performs the same clearing as the saving test and differs only in the modal result, so any
// change left in the clip would come from the cancel path.
TEST(DlgCrop, CancelLeavesTheClipAsItWas)
{
    TPhotoFixture f(320, 240);
    f.SetCrop(10, 20, 100, 80);
    f.Item.PanZoomInfo.Apply = true;
    TFakeHost history;
    WhenCropShown([](TFormCrop &D) { D.MoreClearButtonClick(D.MoreClearButton); }, mrCancel);
    EXPECT_EQ(ShowCropForVideoItem(&f.Item, 0, &history, {16, 9}), mrCancel);
    EXPECT_EQ(history.Steps, 0);
    EXPECT_TRUE(f.Item.PanZoomInfo.Apply);
    EXPECT_EQ(f.Item.CropInfo.X, 10);
    EXPECT_EQ(f.Item.CropInfo.W, 100);
}

TEST(DlgCrop, SixteenByNineOnAPortraitPictureIsCentred)
{
    TPhotoFixture f(1080, 1920);
    int32_t w = 0, h = 0, x = -1, y = -1;
    WhenCropShown(
        [&](TFormCrop &D) {
            D.CropProportionsBox->SetItemIndex(2);
            // The handler is called directly with the proportions box as its sender, and the four
            // edits are read after it has recomputed the frame.
            D.CropWEditChange(D.CropProportionsBox);
            w = D.CropWEdit->Value();
            h = D.CropHEdit->Value();
            x = D.CropXEdit->Value();
            y = D.CropYEdit->Value();
        },
        mrOk);
    // With no host given, the crop must still be stored in the clip.
    EXPECT_EQ(ShowCropForVideoItem(&f.Item, 0, nullptr, {16, 9}), mrOk);
    EXPECT_EQ(w, 1080);
    // The full width of 1080 gives 1080 * 9 / 16 = 607.5, rounded to 608. Centred, the frame
    // starts at (1920 - 608) / 2 = 656.
    EXPECT_EQ(h, 608);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 656);
    EXPECT_TRUE(f.Item.CropInfo.FApply);
    EXPECT_EQ(f.Item.CropInfo.Y, 656);
    EXPECT_EQ(f.Item.CropInfo.H, 608);
    EXPECT_EQ(f.Item.CropInfo.ProportionsIndex, 2);
}

// Opening and saving without touching anything must be lossless for each quarter turn combined
// with a mirror. An error in mapping the frame to the turned picture or back would shift or swap
// the numbers.
TEST(DlgCrop, TurnedAndMirroredPhotoGivesItsCropBackUnchanged)
{
    for (const int32_t angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        TPhotoFixture f(640, 360);
        TVideoEffectsManager effects;
        effects.SetAngleRotate(angle);
        effects.FlipHEffect()->Enabled = true;
        f.Item.EffectsData = effects.SaveToString();
        // Touching the right and bottom edges: opening must not move it in.
        f.SetCrop(340, 260, 300, 100);
        // The rectangle reaches exactly 340 + 300 = 640 and 260 + 100 = 360.
        TFakeHost history;
        WhenCropShown([](TFormCrop &) {}, mrOk);
        EXPECT_EQ(ShowCropForVideoItem(&f.Item, 0, &history, {16, 9}), mrOk);
        EXPECT_EQ(f.Item.CropInfo.X, 340);
        EXPECT_EQ(f.Item.CropInfo.Y, 260);
        EXPECT_EQ(f.Item.CropInfo.W, 300);
        EXPECT_EQ(f.Item.CropInfo.H, 100);
        EXPECT_TRUE(f.Item.CropInfo.FApply);
        // Saving counts as one step even though the rectangle is the same as before.
        EXPECT_EQ(history.Steps, 1);
    }
}

TEST(DlgCrop, CropModeDarkensThePictureOutsideTheFrame)
{
    TPhotoFixture f(200, 100);
    f.SetCrop(50, 25, 100, 50);
    QImage shot;
    TPoint outside, inside;
    WhenCropShown(
        [&](TFormCrop &D) {
            EXPECT_TRUE(D.CropLayer->CropMode());
            D.PreviewImage->Changed();
            // Grabbed inside the action, while the dialog and its widget still exist.
            shot = D.PreviewImage->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Points are chosen in picture pixels and mapped to the control, so the test does not
            // depend on the zoom. The frame spans x 50 to 150 and y 25 to 75: (20, 50) lies left
            // of it and (100, 50) at its centre.
            outside = D.PreviewImage->BitmapToControl(TPoint{20, 50});
            inside = D.PreviewImage->BitmapToControl(TPoint{100, 50});
        },
        mrCancel);
    ShowCropForVideoItem(&f.Item, 0, nullptr, {16, 9});
    ASSERT_FALSE(shot.isNull());
    // $77 black over grey $80 gives $44.
    const QRgb dark = shot.pixel(outside.X, outside.Y), plain = shot.pixel(inside.X, inside.Y);
    // 128 * (255 - 119) / 255 is about 68.3, hence 0x44 with one level allowed for rounding.
    // Inside the frame the grey must be exact.
    EXPECT_NEAR(qRed(dark), 0x44, 1) << std::hex << dark;
    EXPECT_NEAR(qGreen(dark), 0x44, 1);
    EXPECT_EQ(plain & 0xFFFFFF, 0x808080u);
}

// Whatever the stored record holds, saving must yield a frame at a non-negative place with sides
// of at least 8. The 3 x 2 rectangle therefore has to grow, and the 9000 x 9000 one has to shrink
// into 320 x 240.
TEST(DlgCrop, BadRecordsAndAMissingPictureStillOpenAndSave)
{
    struct TCase {
        const char *Name;
        bool MissingFile;
        TPoint SrcSize;
        int32_t X, Y, W, H;
    };
    const TCase cases[] = {
        {"negative place", false, {320, 240}, -40, -3, 100, 100},
        {"tiny rectangle", false, {320, 240}, 10, 10, 3, 2},
        {"oversized", false, {320, 240}, 5000, 5000, 9000, 9000},
        {"no source size", false, {0, 0}, 0, 0, 0, 0},
        {"picture gone", true, {320, 240}, 10, 10, 100, 100},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPhotoFixture f(320, 240);
        if (c.MissingFile)
            QFile::remove(f.Item.PhotoFile);
        f.SetCrop(c.X, c.Y, c.W, c.H);
        // Must follow SetCrop, which has just put the photo's size here.
        f.Item.CropInfo.SrcSize = c.SrcSize;
        WhenCropShown([](TFormCrop &) {}, mrOk);
        EXPECT_EQ(ShowCropForVideoItem(&f.Item, 0, nullptr, {4, 3}), mrOk);
        EXPECT_GE(f.Item.CropInfo.X, 0);
        EXPECT_GE(f.Item.CropInfo.Y, 0);
        EXPECT_GE(f.Item.CropInfo.W, 8);
        EXPECT_GE(f.Item.CropInfo.H, 8);
        // With the file gone there is no picture to measure against, so only the lower bounds are
        // checked.
        if (!c.MissingFile) {
            EXPECT_LE(f.Item.CropInfo.X + f.Item.CropInfo.W, 320);
            EXPECT_LE(f.Item.CropInfo.Y + f.Item.CropInfo.H, 240);
        }
    }
}

TEST(DlgCrop, VideoClipShowsTheFrameAtThePosition)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TVideoItemFile item;
    item.VideoFile = clip;
    item.VideoSize = {640, 480};
    item.OrigSize = {640, 480};
    item.PositionInfo = {1, 0, 0, 1920, 1080};
    int32_t frame = -1;
    TPoint size;
    bool playEnabled = false;
    WhenCropShown(
        [&](TFormCrop &D) {
            // The preview tick copies the picture a moment after it came; the bound is only a guard
            // against a hang.
            QElapsedTimer t;
            t.start();
            // The action occupies the dialog's own event loop, so events are pumped here to let
            // the frame arrive. Other frames may show first; the loop goes on until number 25 is
            // read.
            while (t.elapsed() < 20000 && frame != 25) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                const TBitmap32 &b = D.PreviewImage->Bitmap();
                size = {b.Width(), b.Height()};
                // A bitmap of another width is not the clip's frame yet, and the sample points
                // below would not fit it.
                if (b.Width() != 640)
                    continue;
                frame = 0;
                // The clip carries its frame number as 20 cells of 32 pixels along the top, lowest
                // bit at the left, a bright cell meaning 1. Each is sampled at its middle: frame
                // 25 is 1 + 8 + 16, so the cells at x = 16, 112 and 144 are bright.
                for (int32_t bit = 0; bit < 20; ++bit)
                    if ((b.Pixel(bit * 32 + 16, 8) & 0xFF) > 128)
                        frame |= 1 << bit;
            }
            playEnabled = D.ButtonPlay->Enabled();
        },
        mrCancel);
    EXPECT_EQ(ShowCropForVideoItem(&item, 1000000, nullptr, {16, 9}), mrCancel);
    EXPECT_TRUE(playEnabled);
    EXPECT_EQ(size, (TPoint{640, 480}));
    EXPECT_EQ(frame, 25);
}

TEST(DlgCrop, AnAnimatedGifLayerSeeksByTheBarAndPlaysOnceBackToItsFirstFrame)
{
    // Frames red, blue, green over the whole 4 x 2 screen, shown 100, 200 and 300 ms.
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("anim.gif"));
    std::vector<fixtures::TGifFrameSpec> frames;
    // Each pair is a palette index and a delay in hundredths of a second, so 10, 20 and 30 add up
    // to 600 ms. The 8 indices fill the 4 x 2 screen.
    for (auto [colour, delay] : std::vector<std::pair<uint8_t, int>>{{1, 10}, {3, 20}, {2, 30}})
        frames.push_back({0, 0, 4, 2, std::vector<uint8_t>(8, colour), true, delay, 1, -1, false});
    ASSERT_TRUE(fixtures::WriteBytes(file, fixtures::MakeGif(4, 2, frames)));
    const QString broken = dir.file(QStringLiteral("empty.gif"));
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    ASSERT_TRUE(fixtures::WriteBytes(broken, QByteArray("GIF89a\x04\0\x02\0\0\0\0\x3B", 14)));

    auto centre = [](TFormCrop &D) {
        return D.BitMapPhoto->Pixel(D.BitMapPhoto->Width() / 2, D.BitMapPhoto->Height() / 2) & 0xFFFFFF;
    };
    for (const QString &name : {file, broken}) {
        SCOPED_TRACE(name.toStdString());
        TLayerTrack track(nullptr);
        // Much longer than the GIF, so the bar's maximum of 600 shows that its range comes from
        // the animation and not from the track.
        track.CutEnd = 5000;
        track.CropInfo.SrcSize = {40, 20};
        auto *layer = VyqCreate<TVyqLayerPicture>(nullptr);
        layer->Image()->LoadImageEn(name, false);
        bool playable = false, barShown = false, animating = false;
        int64_t max = -1;
        std::vector<TColor32> seen;
        std::vector<int64_t> bar;
        bool stoppedAtStart = false;
        WhenCropShown(
            [&](TFormCrop &D) {
                playable = D.Gif != nullptr;
                barShown = D.PanelPlayerBottom->Visible();
                max = D.ProgressBar->Max();
                if (!playable)
                    return;
                seen.push_back(centre(D));
                // A drag to 150 ms shows the second frame, to the end the third.
                D.ProgressBarChangePosBegin(D.ProgressBar, TMovingState(), 150);
                D.ProgressBarChangePosMoving(D.ProgressBar, TMovingState(), 150);
                D.ProgressBarChangePosEnd(D.ProgressBar, TMovingState(), 150);
                seen.push_back(centre(D));
                // The end of a drag alone must move the picture, and position 600 must stay on the
                // last frame instead of wrapping to the first.
                D.ProgressBarChangePosEnd(D.ProgressBar, TMovingState(), 600);
                seen.push_back(centre(D));
                D.ButtonStopClick(D.ButtonStop);
                // Back to the start, so that playing runs through all three frames.
                D.ProgressBarChangePosEnd(D.ProgressBar, TMovingState(), 0);
                // Played, the bar stands at the end of each frame; at the end the GIF stops on its
                // first frame.
                D.ButtonPlayClick(D.ButtonPlay);
                animating = D.GifAnimating() && D.ButtonPlay->Down();
                QElapsedTimer t;
                t.start();
                // Playing needs the event loop, which this action is holding, so events are pumped
                // until the GIF stops by itself. Only changes of the bar's position are recorded.
                while (D.GifAnimating() && t.elapsed() < 5000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    if (bar.empty() || bar.back() != D.ProgressBar->Position())
                        bar.push_back(D.ProgressBar->Position());
                }
                stoppedAtStart = !D.GifAnimating() && !D.ButtonPlay->Down() &&
                                 D.ProgressBar->Position() == 0 && D.Gif->CurrentIndex() == 0 &&
                                 centre(D) == 0xFF0000;
            },
            mrCancel);
        EXPECT_EQ(ShowCropForPictureLayer(&track, layer, nullptr, {16, 9}), mrCancel);
        // Created without an owner, so the test frees it, and does so before the branch below that
        // skips the remaining checks.
        layer->Free();
        if (name == broken) {
            // No frame to play: shown as a still picture, without the play bar.
            EXPECT_FALSE(playable);
            EXPECT_FALSE(barShown);
            continue;
        }
        EXPECT_TRUE(playable);
        EXPECT_TRUE(barShown);
        EXPECT_EQ(max, 600);
        EXPECT_EQ(seen, (std::vector<TColor32>{0xFF0000, 0x0000FF, 0x00FF00}));
        EXPECT_TRUE(animating);
        // 300 is the end of the second frame, 100 + 200 ms.
        EXPECT_TRUE(std::find(bar.begin(), bar.end(), 300) != bar.end());
        EXPECT_TRUE(stoppedAtStart);
    }
}
