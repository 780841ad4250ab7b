/*
 * Drives the censorship editor through its own modal loop and checks what it previews and what it
 * saves to a clip or layer. Each test first queues its actions with WhenShown and then calls
 * ShowCensorshipForVideoItem or ShowCensorshipForVideoLayer, which returns only after the queued
 * code has set a modal result, so that order must be kept. Whatever a test wants to know about the
 * editor is copied into captured locals, because the editor is gone when the call returns. Most
 * steps call the editor's handlers directly, which makes them independent of mouse input and timer
 * ticks.
 */
#include "src/censor/FormCensorship.h"

#include "../../platform/ffmedia/MediaFixtures.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/censor/CensorBrowser.h"
#include "src/cutting/ClipPlayer.h"
#include "src/effects/Censors.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/MessageBox.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Records each save as one undo step, as the main window's history would.
struct TRecordingHost : TCensorshipHost {
    std::vector<TCensorEditKind> Steps;
    void RunEdit(TCensorEditKind Kind, const std::function<void()> &Edit) override
    {
        // The save itself arrives as Edit, so a host has to run it as well as record it; without
        // the call the target would get no areas.
        Steps.push_back(Kind);
        Edit();
    }
};

// Runs Act on the editor once it shows, then ends it with Result. Gives up after a few seconds so
// that a fault fails the test instead of hanging it.
void WhenShown(std::function<void(TFormCensorship &)> Act, int32_t Result, int Tries = 300)
{
    // Act and Result are captured by value, because WhenShown returns long before the timer fires.
    // Each try waits 10 ms, so 300 tries make about three seconds.
    QTimer::singleShot(10, QCoreApplication::instance(), [=] {
        if (FormCensorship && FormCensorship->Showing()) {
            Act(*FormCensorship);
            // An ASSERT that fails inside Act returns from Act only, so this line still runs and
            // the modal loop ends.
            FormCensorship->SetModalResult(Result);
            return;
        }
        if (Tries > 0)
            WhenShown(Act, Result, Tries - 1);
        else
            ADD_FAILURE() << "censorship editor never shown";
    });
}

// Answers the next message box with Answer.
void AnswerBox(int32_t Answer, int Tries = 300)
{
    // Polls from whichever event loop is running, which includes the loop of the message box
    // itself. That is how a box that blocks its caller gets its answer.
    QTimer::singleShot(10, QCoreApplication::instance(), [=] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto *box = dynamic_cast<TMessageForm *>(TControl::FromWidget(w))) {
                    box->SetModalResult(Answer);
                    return;
                }
        // Runs out without a failure, unlike WhenShown, so a test that depends on the box has to
        // show it by its results.
        if (Tries > 0)
            AnswerBox(Answer, Tries - 1);
    });
}

// Only a guard against a hang: the frames come from a decoder, slow on a loaded machine.
void WaitUntil(const std::function<bool()> &Done, int Ms = 30000)
{
    QElapsedTimer t;
    t.start();
    // Handles events in slices of up to 20 ms, so that timers and frames make progress while
    // waiting. It does not report a timeout; the caller's checks afterwards have to notice it.
    while (!Done() && t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A grey photo clip of W x H.
struct TPhotoFixture {
    // Declared before Item so that it is destroyed after it: the folder with the photo outlives
    // the clip that refers to it.
    testsupport::TempDir Dir;
    TVideoItemPhoto Item;
    TPhotoFixture(int W, int H)
    {
        // A clip makes its censor list through these.
        InstallVideoItemServices();
        QImage picture(W, H, QImage::Format_RGB32);
        picture.fill(0xFF808080);
        Item.PhotoFile = Dir.file(QStringLiteral("photo.png"));
        // EXPECT and not ASSERT, since ASSERT contains a return that a constructor does not allow.
        EXPECT_TRUE(picture.save(Item.PhotoFile));
        Item.PhotoSize = {W, H};
        Item.Duration = 5000;
    }
};

// Adds an area and drags the rubber band of its first key point to (50, 25, 150, 75).
void AddAreaAndPlaceIt(TFormCensorship &F)
{
    // Calls the handlers themselves, with no mouse involved. The rectangle is in pixels of the
    // preview: on a picture of 200 x 100 it is stored as (0.25, 0.25, 0.75, 0.75).
    F.ButtonAddArea_Click(F.ButtonAddArea);
    ASSERT_EQ(F.FCensors->Count(), 1);
    ASSERT_EQ(F.ListCensorPoints->ItemIndex(), 0);
    TFloatRect place{50, 25, 150, 75};
    F.CensorLayerResizing(nullptr, TFloatRect{10, 10, 60, 60}, place, dsSizeBR, {});
}

// The preview tests count on this size, where pixel 320 is 0.5 across. The file name is empty if
// the clip could not be made, so callers assert on it before opening the editor.
void SetCounterClip(TVideoItemFile &item)
{
    item.VideoFile = mediafixtures::CounterClip();
    item.VideoSize = {640, 480};
    item.OrigSize = {640, 480};
    item.Duration = 5000;
}

} // namespace

TEST(FormCensorship, RubberBandStoresTheNormalisedRectangleAndSaveIsOneUndoStep)
{
    TPhotoFixture f(200, 100);
    TRecordingHost host;
    TFloatRect stored{};
    WhenShown(
        [&](TFormCensorship &F) {
            AddAreaAndPlaceIt(F);
            // Copied while the editor lives, as its list of areas does not outlast the modal call.
            stored = F.FCensors->GetCensorArea(0)->GetCensorKeyPoint(0)->Rect;
        },
        mrOk);
    const TCensorEditOutcome o = ShowCensorshipForVideoItem(f.Item, 0, &host);
    EXPECT_EQ(FormCensorship, nullptr);
    EXPECT_FLOAT_EQ(stored.Left, 0.25f);
    EXPECT_FLOAT_EQ(stored.Top, 0.25f);
    EXPECT_FLOAT_EQ(stored.Right, 0.75f);
    EXPECT_FLOAT_EQ(stored.Bottom, 0.75f);
    EXPECT_EQ(o.ModalResult, mrOk);
    EXPECT_EQ(o.Areas, 1);
    EXPECT_EQ(o.KeyPoints, 1);
    ASSERT_EQ(host.Steps.size(), 1u);
    EXPECT_EQ(host.Steps[0], TCensorEditKind::Clip);
    ASSERT_NE(f.Item.Censors(), nullptr);
    ASSERT_EQ(f.Item.Censors()->Count(), 1);
    const TFloatRect saved = f.Item.Censors()->GetCensorArea(0)->GetCensorKeyPoint(0)->Rect;
    EXPECT_FLOAT_EQ(saved.Left, 0.25f);
    EXPECT_FLOAT_EQ(saved.Bottom, 0.75f);

    // Saving again without an edit records nothing.
    WhenShown([](TFormCensorship &) {}, mrOk);
    ShowCensorshipForVideoItem(f.Item, 0, &host);
    EXPECT_EQ(host.Steps.size(), 1u);
}

TEST(FormCensorship, WithoutAHistoryTheAreasAreStillSaved)
{
    TPhotoFixture f(200, 100);
    WhenShown([](TFormCensorship &F) { AddAreaAndPlaceIt(F); }, mrOk);
    // With no host to run the edit, the save has to reach the clip directly.
    EXPECT_EQ(ShowCensorshipForVideoItem(f.Item, 0, nullptr).ModalResult, mrOk);
    ASSERT_NE(f.Item.Censors(), nullptr);
    EXPECT_EQ(f.Item.Censors()->Count(), 1);
}

TEST(FormCensorship, CancelAfterAnEditAsksAndNoLeavesTheTarget)
{
    TPhotoFixture f(200, 100);
    TRecordingHost host;
    WhenShown(
        [](TFormCensorship &F) {
            AddAreaAndPlaceIt(F);
            // Queued before the cancel, because WhenShown sets the modal result right after this
            // lambda and the question appears only then.
            AnswerBox(IDNO);
        },
        mrCancel);
    const TCensorEditOutcome o = ShowCensorshipForVideoItem(f.Item, 0, &host);
    EXPECT_EQ(o.ModalResult, mrCancel);
    // The outcome counts the areas in the editor's working copy, so it is 1 although No kept them
    // from the clip.
    EXPECT_EQ(o.Areas, 1);
    EXPECT_TRUE(host.Steps.empty());
    EXPECT_TRUE(f.Item.Censors() == nullptr || f.Item.Censors()->Count() == 0);

    // Yes saves the copy.
    WhenShown(
        [](TFormCensorship &F) {
            AddAreaAndPlaceIt(F);
            AnswerBox(IDYES);
        },
        mrCancel);
    // The editor was closed with mrCancel; answering Yes turns the outcome into mrOk.
    EXPECT_EQ(ShowCensorshipForVideoItem(f.Item, 0, &host).ModalResult, mrOk);
    EXPECT_EQ(host.Steps.size(), 1u);
    ASSERT_NE(f.Item.Censors(), nullptr);
    EXPECT_EQ(f.Item.Censors()->Count(), 1);
}

// Escape in the apply question is not No: the editor stays with its areas, and only a click on No
// leaves them.
TEST(FormCensorship, EscapeInTheApplyQuestionKeepsTheEditorWithItsAreas)
{
    TPhotoFixture f(200, 100);
    TRecordingHost host;
    // The state of the editor at the moment a question box appears. Areas is -1 if there is no
    // editor, which no real count can be.
    struct TSeen {
        bool Showing = false;
        int32_t Areas = 0;
    };
    std::vector<TSeen> seen;
    testsupport::TFormAnswer<TMessageForm> box([&](TMessageForm &M) {
        seen.push_back({FormCensorship && FormCensorship->Showing(),
                        FormCensorship ? FormCensorship->FCensors->Count() : -1});
        // The first box gets Escape and the second gets a click on No, so the editor must survive
        // one round and close on the next.
        if (box.Shown == 2) {
            dynamic_cast<TButton *>(M.FindComponent(QStringLiteral("No")))->Click();
            return;
        }
        // Cancel once more when this box is gone, in the editor's own loop.
        QObject::connect(M.Widget(), &QObject::destroyed, qApp, [] {
            // The signal comes while the box is still being torn down. The queued call waits until
            // the event loop turns again and then cancels the editor, which brings up the second
            // box. Without it the editor would stay open and the modal call would not return.
            QMetaObject::invokeMethod(
                qApp, [] { FormCensorship->SetModalResult(mrCancel); }, Qt::QueuedConnection);
        });
        testsupport::PressEscape(M);
    });
    WhenShown([](TFormCensorship &F) { AddAreaAndPlaceIt(F); }, mrCancel);
    const TCensorEditOutcome o = ShowCensorshipForVideoItem(f.Item, 0, &host);
    EXPECT_EQ(o.ModalResult, mrCancel);
    // Two boxes prove that Escape led back to the editor; had it counted as No, there would be
    // just one.
    ASSERT_EQ(box.Shown, 2);
    for (const TSeen &s : seen) {
        EXPECT_TRUE(s.Showing);
        EXPECT_EQ(s.Areas, 1);
    }
    EXPECT_TRUE(host.Steps.empty());
    EXPECT_TRUE(f.Item.Censors() == nullptr || f.Item.Censors()->Count() == 0);
}

TEST(FormCensorship, AnEllipseAreaIsPreviewedAsAnEllipse)
{
    testsupport::TempDir dir;
    InstallVideoItemServices();
    // A checker of 8-pixel squares, 200 x 100, as a photo and as a video.
    QImage checker(200, 100, QImage::Format_RGB32);
    // Squares of full black and white give mosaic, blur and fill a strong contrast to change, and
    // a corner wrongly covered can flip from light to dark.
    for (int y = 0; y < checker.height(); ++y)
        for (int x = 0; x < checker.width(); ++x)
            checker.setPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFFFFFFF : 0xFF000000);
    const QString photo = dir.file(QStringLiteral("checker.png"));
    ASSERT_TRUE(checker.save(photo));
    // The expression repeats the photo's checker. Quantiser 0 and yuv444p keep the edges of the
    // squares sharp, and 128 in both colour planes makes the picture grey, so photo and video can
    // share the same checks.
    const QString video = mediafixtures::Make(
        QStringLiteral("censor-checker.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral(
             "nullsrc=s=200x100:r=25:d=1,geq=lum='if(mod(floor(X/8)+floor(Y/8),2),255,0)':cb=128:cr=128"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv444p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    ASSERT_FALSE(video.isEmpty());
    // Sorts pixels into light and dark only, as the levels of a decoded video need not equal those
    // of the photo.
    const auto light = [](uint32_t c) { return qGray(QRgb(c)) > 128; };
    for (const bool isVideo : {false, true})
        for (const int32_t mode : {0, 1, 2}) {
            std::unique_ptr<TVideoItem> item;
            if (isVideo) {
                auto v = std::make_unique<TVideoItemFile>();
                v->VideoFile = video;
                v->VideoSize = v->OrigSize = {200, 100};
                v->Duration = 1000;
                item = std::move(v);
            } else {
                auto p = std::make_unique<TVideoItemPhoto>();
                p->PhotoFile = photo;
                p->PhotoSize = {200, 100};
                p->Duration = 5000;
                item = std::move(p);
            }
            QImage shown;
            WhenShown(
                [&](TFormCensorship &F) {
                    // The source's first picture on the preview.
                    WaitUntil([&] {
                        // Pixel (12, 4) is in the second square of the first row, 12 / 8 + 4 / 8 =
                        // 1, which is white. An empty or black preview therefore does not end the
                        // wait.
                        const TBitmap32 &b = F.PreviewImage->Bitmap();
                        return !b.Empty() && light(b.Pixel(12, 4));
                    });
                    AddAreaAndPlaceIt(F);
                    F.FCensors->GetCensorArea(0)->SetMode(TCensorMode(mode));
                    F.FCensors->GetCensorArea(0)->Color = clRed;
                    // The ellipse has half axes of 50 and 25 around (100, 50). A corner such as
                    // (52, 27) gives 0.92 + 0.85, above 1, so only a rectangle would cover it.
                    F.ButtonShapeEllipse->Click();
                    // Repaints at once with the new shape instead of waiting for the timer.
                    F.PreviewTimerTimer(nullptr);
                    const TBitmap32 &b = F.PreviewImage->Bitmap();
                    // A copy, since the preview's bitmap goes away with the editor.
                    shown = QImage(b.Width(), b.Height(), QImage::Format_RGB32);
                    for (int y = 0; y < b.Height(); ++y)
                        for (int x = 0; x < b.Width(); ++x)
                            shown.setPixel(x, y, b.Pixel(x, y) | 0xFF000000u);
                },
                mrOk);
            ShowCensorshipForVideoItem(*item, 0, nullptr);
            const std::string what = (isVideo ? "video, mode " : "photo, mode ") + std::to_string(mode);
            // Stops before the pixel checks below, which need both pictures to be of one size.
            ASSERT_EQ(shown.size(), checker.size()) << what;
            // The area is (50, 25)-(150, 75): its corners lie outside the ellipse.
            for (const QPoint corner : {QPoint(52, 27), QPoint(147, 27), QPoint(52, 72), QPoint(147, 72)})
                EXPECT_EQ(light(shown.pixel(corner)), light(checker.pixel(corner)))
                    << what << " at " << corner.x() << "," << corner.y();
            int changed = 0;
            // Looks at 200 pixels round the centre. Red has a grey value of 87, which is more than
            // 40 away from both black and white; mosaic and blur move fewer pixels that far, so 60
            // are enough.
            for (int y = 45; y < 55; ++y)
                for (int x = 90; x < 110; ++x)
                    changed += std::abs(qGray(shown.pixel(x, y)) - qGray(checker.pixel(x, y))) > 40;
            EXPECT_GT(changed, 60) << what;
        }
}

TEST(FormCensorship, KeyPointsOnAVideoFollowTheFrameGridAndTheRememberedStep)
{
    TVideoItemFile item;
    SetCounterClip(item);
    ASSERT_FALSE(item.VideoFile.isEmpty());
    std::vector<int64_t> times;
    int32_t frame = 0;
    WhenShown(
        [&](TFormCensorship &F) {
            frame = F.FFrameDuration;
            F.ButtonAddArea_Click(F.ButtonAddArea);
            ASSERT_EQ(F.FCensors->Count(), 1);
            // Key points at 1000 and 3000 ms, each placed by the cursor.
            for (const int64_t ms : {1000, 3000}) {
                // Seek and the position handler take microseconds, while key points store
                // milliseconds. The handler is called by hand so that the editor's cursor is at
                // the new time before the point is added.
                F.Player->Seek(ms * 1000, true);
                F.PlayerPositionChange(&F, ms * 1000);
                F.ButtonAddPoint_Click(F.ButtonAddPoint);
            }
            TCensorArea *a = F.FCensors->GetCensorArea(0);
            // The area brought its own first point at 0, and the two cursor positions add one
            // each.
            ASSERT_EQ(a->Count(), 3);
            // A click on the row of 1000 ms, then twice the add command.
            F.ListCensorPoints->SetItemIndex(1);
            F.ListCensorPointsClick(F.ListCensorPoints);
            // The selected point already sits at 1000 ms, so the new one goes 200 ms on, five
            // frames of 40 ms. It becomes the selected point, and the second call continues from
            // 1200 to 1400.
            F.ButtonAddPoint_Click(F.ButtonAddPoint);
            F.ButtonAddPoint_Click(F.ButtonAddPoint);
            for (int32_t i = 0; i < a->Count(); ++i)
                times.push_back(a->GetCensorKeyPoint(i)->Time);
            EXPECT_EQ(F.ListCensorPoints->Count(), a->Count());
        },
        mrCancel);
    // Starts polling before the editor opens, next to WhenShown, and finds the question once
    // mrCancel brings it up.
    AnswerBox(IDNO);
    ShowCensorshipForVideoItem(item, 0, nullptr);
    EXPECT_EQ(frame, 40000);
    EXPECT_EQ(times, (std::vector<int64_t>{0, 1000, 1200, 1400, 3000}));
}

TEST(FormCensorship, DeferredSeekServesTheNewestTarget)
{
    TVideoItemFile item;
    SetCounterClip(item);
    ASSERT_FALSE(item.VideoFile.isEmpty());
    std::vector<int64_t> seeks;
    bool rearmed = false;
    WhenShown(
        [&](TFormCensorship &F) {
            // Takes the place of the waiting seek to record each target, but still moves the
            // player, so that the rest of the handler works with a real position.
            F.SeekWaiting = [&F, &seeks](int64_t T) {
                seeks.push_back(T);
                // A newer request arrives while the first seek waits.
                if (seeks.size() == 1)
                    F.FSeekPosition = 2000000;
                F.Player->Seek(T, true);
            };
            // The first tick serves 1000000, and the hook changes the target to 2000000 meanwhile.
            // The handler has to notice the change and leave the timer enabled; the second tick
            // serves the new target and turns the timer off.
            F.FSeekPosition = 1000000;
            F.SeekTimer_Timer(F.SeekTimer_);
            rearmed = F.SeekTimer_->Enabled();
            F.SeekTimer_Timer(F.SeekTimer_);
            EXPECT_FALSE(F.SeekTimer_->Enabled());
            // The strip shows milliseconds, so the 2000000 microseconds of the newest target read
            // as 2000.
            EXPECT_EQ(F.CensorBrowser->CensorBrowserBlock().TimePosition(), 2000);
        },
        mrCancel);
    ShowCensorshipForVideoItem(item, 0, nullptr);
    EXPECT_TRUE(rearmed);
    EXPECT_EQ(seeks, (std::vector<int64_t>{1000000, 2000000}));
}

// The editor's own preview tick shows the clip at opening: nothing but the opened player feeds it.
TEST(FormCensorship, AClipShowsItsPictureOnThePreviewWhenItOpens)
{
    const QString clip = mediafixtures::Make(
        QStringLiteral("censor-green.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x32B446:s=320x240:r=25:d=1"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    ASSERT_FALSE(clip.isEmpty());
    TVideoItemFile item;
    item.VideoFile = clip;
    item.VideoSize = {320, 240};
    item.OrigSize = {320, 240};
    item.Duration = 1000;
    TColor32 middle = 0;
    WhenShown(
        [&](TFormCensorship &F) {
            // Only pumps events and never calls the tick itself. The lambda writes the middle
            // pixel on each pass, so the last value is still there after the editor has closed.
            WaitUntil([&] {
                const TBitmap32 &b = F.PreviewImage->Bitmap();
                middle = b.Empty() ? 0 : b.Pixel(b.Width() / 2, b.Height() / 2);
                return ((middle >> 8) & 0xFF) > 0x90;
            });
        },
        mrCancel);
    ShowCensorshipForVideoItem(item, 0, nullptr);
    // The colour goes through yuv420p and a lossy encoder, so each channel may be off by up to 12.
    EXPECT_NEAR(int((middle >> 16) & 0xFF), 0x32, 12);
    EXPECT_NEAR(int((middle >> 8) & 0xFF), 0xB4, 12);
    EXPECT_NEAR(int(middle & 0xFF), 0x46, 12);
}

TEST(FormCensorship, AClipTurnedByItsRotateEffectPreviewsUpright)
{
    const QString clip = mediafixtures::Make(
        QStringLiteral("censor-hd.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=1920x1080:r=25:d=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    ASSERT_FALSE(clip.isEmpty());
    TVideoItemFile item;
    item.VideoFile = clip;
    item.VideoSize = {1920, 1080};
    item.OrigSize = {1920, 1080};
    item.Duration = 1000;
    TVideoEffectsManager effects;
    effects.SetAngleRotate(90);
    // The turn reaches the editor in the same string form in which a clip keeps its effects.
    item.EffectsData = effects.SaveToString();
    TPoint size;
    int32_t angle = -1;
    WhenShown(
        [&](TFormCensorship &F) {
            angle = F.FAngleRotate;
            WaitUntil([&] {
                // One credit allows one repaint, and a tick that paints uses it up. Reading 0
                // afterwards shows that this tick painted a frame, so the size taken just before
                // belongs to a real picture.
                F.SetRepaintCredit(1);
                F.PreviewTimerTimer(F.PreviewTimer);
                const TBitmap32 &b = F.PreviewImage->Bitmap();
                size = {b.Width(), b.Height()};
                return F.RepaintCredit() == 0;
            });
        },
        mrCancel);
    ShowCensorshipForVideoItem(item, 0, nullptr);
    EXPECT_EQ(angle, 90);
    // Width and height are swapped against the clip's 1920 x 1080.
    EXPECT_EQ(size, (TPoint{1080, 1920}));
}

TEST(FormCensorship, ALayerStoresItsAreasUnturned)
{
    TVideoLayerTrack track(nullptr);
    track.VideoFileName = mediafixtures::CounterClip();
    ASSERT_FALSE(track.VideoFileName.isEmpty());
    TVideoEffectsManager effects;
    effects.SetAngleRotate(90);
    track.EffectsData = effects.SaveToString();
    TRecordingHost host;
    TFloatRect shown{};
    WhenShown(
        [&](TFormCensorship &F) {
            WaitUntil([&] {
                F.SetRepaintCredit(1);
                F.PreviewTimerTimer(F.PreviewTimer);
                // The clip is 640 x 480, so a width of 480 means that the turned picture has
                // arrived. Before that, pixel positions would be scaled by the wrong size.
                return F.PreviewImage->Bitmap().Width() == 480;
            });
            ASSERT_EQ(F.PreviewImage->Bitmap().Height(), 640);
            F.ButtonAddArea_Click(F.ButtonAddArea);
            // On the turned 480 x 640 preview this is (0.1, 0.1, 0.3, 0.5) in fractions.
            TFloatRect place{48, 64, 144, 320};
            F.CensorLayerResizing(nullptr, TFloatRect{0, 0, 10, 10}, place, dsSizeBR, {});
            shown = F.FCensors->GetCensorArea(0)->GetCensorKeyPoint(0)->Rect;
        },
        mrOk);
    EXPECT_EQ(ShowCensorshipForVideoLayer(track, &host).ModalResult, mrOk);
    ASSERT_EQ(host.Steps.size(), 1u);
    EXPECT_EQ(host.Steps[0], TCensorEditKind::Layer);
    ASSERT_TRUE(track.Censors);
    ASSERT_EQ(track.Censors->Count(), 1);
    // The saved list has no turn of its own, because its rectangles already refer to the layer's
    // unturned picture.
    EXPECT_EQ(track.Censors->AngleRotate, 0);
    EXPECT_FALSE(track.Censors->HFlip);
    EXPECT_FLOAT_EQ(shown.Left, 0.1f);
    EXPECT_FLOAT_EQ(shown.Top, 0.1f);
    // The shown (0.1, 0.1, 0.3, 0.5) turned back a quarter: a rectangle 0.4 wide and 0.2 high.
    const TFloatRect stored = track.Censors->GetCensorArea(0)->GetCensorKeyPoint(0)->Rect;
    EXPECT_NEAR(stored.Right - stored.Left, 0.4f, 1e-5f);
    EXPECT_NEAR(stored.Bottom - stored.Top, 0.2f, 1e-5f);
}

// An area placed at 1.6 s and moved at 3.2 s stays where it was moved to up to the clip's end, on
// the editor's own preview, as its bar on the strip does.
TEST(FormCensorship, AnAreaStaysAfterItsLastKeyPointOnThePreview)
{
    TVideoItemFile item;
    SetCounterClip(item);
    ASSERT_FALSE(item.VideoFile.isEmpty());
    std::vector<std::pair<int64_t, bool>> shown;
    const auto seek = [](TFormCensorship &F, int64_t Ms) {
        F.Player->Seek(Ms * 1000, true);
        // Waits until the player has really reached the time. The times used here are multiples of
        // the 40 ms frame; one between two frames might never match and would use up the whole
        // wait.
        WaitUntil([&] { return !F.Player->Seeking() && F.Player->Time() / 1000 == Ms; });
        F.PlayerPositionChange(&F, Ms * 1000);
    };
    WhenShown(
        [&](TFormCensorship &F) {
            WaitUntil([&] { return !F.PreviewImage->Bitmap().Empty(); });
            seek(F, 1600);
            F.ButtonAddArea_Click(F.ButtonAddArea);
            ASSERT_EQ(F.FCensors->Count(), 1);
            TCensorArea &a = *F.FCensors->GetCensorArea(0);
            a.SetMode(tcmColor);
            a.Color = clRed;
            // In fractions (0.1, 0.25, 0.5, 0.75). The later rectangle has the same size and
            // starts where this one ends, at x 320.
            TFloatRect left{64, 120, 320, 360};
            F.CensorLayerResizing(nullptr, TFloatRect{10, 10, 60, 60}, left, dsSizeBR, {});
            seek(F, 3200);
            F.ButtonAddPoint_Click(F.ButtonAddPoint);
            ASSERT_EQ(a.Count(), 2);
            TFloatRect right{320, 120, 576, 360};
            F.CensorLayerResizing(nullptr, left, right, dsMove, {});
            EXPECT_FLOAT_EQ(a.GetCensorKeyPoint(1)->Rect.Left, 0.5f);
            // The first time is the last key point itself; the other two come after it, still
            // within the clip's 5000 ms.
            for (const int64_t ms : {int64_t(3200), int64_t(4000), int64_t(4800)}) {
                seek(F, ms);
                F.SetRepaintCredit(1);
                F.PreviewTimerTimer(nullptr);
                const TBitmap32 &b = F.PreviewImage->Bitmap();
                // Pixel (450, 240) is inside the moved rectangle, x 320..575, and outside the
                // first one, so red here shows the new place and not merely some area. The mask
                // drops alpha.
                shown.emplace_back(ms, (b.Pixel(450, 240) & 0x00FFFFFFu) == 0x00FF0000u);
            }
        },
        mrCancel);
    AnswerBox(IDNO);
    ShowCensorshipForVideoItem(item, 0, nullptr);
    // If an assertion ended the lambda early, the list would be short and the loop below would
    // pass without checking anything.
    ASSERT_EQ(shown.size(), 3u);
    for (const auto &[ms, red] : shown)
        EXPECT_TRUE(red) << "no area on the preview at " << ms << " ms";
}
