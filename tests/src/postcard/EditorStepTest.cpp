// The editor page's view rules: track mates follow a drag, a dropped layer stays on the page, the
// view fits its panel, the editor's timers are held without nesting, and a resized video layer
// gets a new timeline picture.
#include "src/postcard/EditorStep.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <gtest/gtest.h>

using namespace postcard;

namespace
{

void ExpectRect(const TFloatRect &A, const TFloatRect &B)
{
    EXPECT_NEAR(A.Left, B.Left, 1e-3);
    EXPECT_NEAR(A.Top, B.Top, 1e-3);
    EXPECT_NEAR(A.Right, B.Right, 1e-3);
    EXPECT_NEAR(A.Bottom, B.Bottom, 1e-3);
}

} // namespace

TEST(EditorStep, TrackMatesFollowAMoveARotationAndAResize)
{
    const TFloatRect ref{100, 100, 200, 150};
    const TFloatRect mate{120, 160, 160, 180};
    float da = -1;

    ExpectRect(CarryDrag(DragHandleBody, ref, 0, {110, 90, 210, 140}, 0, mate, da), {130, 150, 170, 170});
    EXPECT_EQ(da, 0);

    // A quarter turn about the reference's centre (150, 125): the mate's centre (140, 170) goes to
    // (195, 135), its size kept, and it turns by as much.
    ExpectRect(CarryDrag(DragHandleRotate, ref, 10, ref, 100, mate, da), {175, 125, 215, 145});
    EXPECT_FLOAT_EQ(da, 90);

    // Twice as wide, as high, from the same corner.
    ExpectRect(CarryDrag(3, ref, 0, {100, 100, 300, 200}, 0, mate, da), {140, 220, 220, 260});
    // A reference of no width scales by nothing rather than by infinity.
    ExpectRect(CarryDrag(3, {100, 100, 100, 150}, 0, {100, 100, 100, 150}, 0, mate, da), mate);
}

TEST(EditorStep, ADroppedLayerKeepsFiveUnitsOnThePage)
{
    const TFloatPoint scale{2, 2}, format{800, 600};
    struct Case {
        TFloatRect In;
        bool Moved;
        TFloatRect Out;
    };
    const Case cases[] = {
        {{100, 100, 200, 150}, false, {100, 100, 200, 150}},
        {{900, 100, 1000, 150}, true, {790, 100, 890, 150}}, // off the right edge
        {{-300, 100, -200, 150}, true, {-90, 100, 10, 150}}, // off the left edge
        {{100, -100, 200, -50}, true, {100, -40, 200, 10}},  // above the page
        {{100, 700, 200, 750}, true, {100, 590, 200, 640}},  // below it
        {{900, 700, 1000, 750}, true, {790, 590, 890, 640}}, // past a corner
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.In.Left);
        TFloatRect r = c.In;
        EXPECT_EQ(KeepOnPage(r, scale, format), c.Moved);
        ExpectRect(r, c.Out);
    }
}

TEST(EditorStep, TheViewFitsItsPanel)
{
    struct Case {
        const char *Name;
        int32_t W, H, RatioX, RatioY, VideoW, VideoH;
        TRect Out;
    };
    const Case cases[] = {
        {"ratio wider than the panel", 1001, 600, 16, 9, 0, 0, {0, 18, 1000, 581}},
        {"no ratio: all of it", 1001, 600, 0, 0, 0, 0, {0, 18, 1001, 581}},
        {"ratio within the panel", 1200, 600, 4, 3, 0, 0, {200, 0, 1000, 600}},
        {"the video's size", 1200, 600, 0, 0, 640, 480, {200, 0, 1000, 600}},
        {"16:9 by default", 1200, 450, 0, 0, 0, 0, {200, 0, 1000, 450}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TRect r = FitProjectView(c.W, c.H, c.RatioX, c.RatioY, c.VideoW, c.VideoH);
        EXPECT_EQ(r.Left, c.Out.Left);
        EXPECT_EQ(r.Top, c.Out.Top);
        EXPECT_EQ(r.Right, c.Out.Right);
        EXPECT_EQ(r.Bottom, c.Out.Bottom);
    }
}

TEST(EditorStep, TimersAreHeldWithoutNestingAndTheViewRunsAfter)
{
    TTimer view(nullptr), update(nullptr), load(nullptr), resize(nullptr);
    view.SetEnabled(false);
    update.SetEnabled(true);
    load.SetEnabled(false);
    resize.SetEnabled(true);
    TEditorTimers timers(&view, &update, &load, &resize);
    timers.SuspendEditorTimers();
    EXPECT_FALSE(update.Enabled());
    EXPECT_FALSE(resize.Enabled());
    // A second suspension must not save the stopped states over the real ones.
    timers.SuspendEditorTimers();
    timers.ResumeEditorTimers();
    EXPECT_FALSE(timers.Suspended());
    EXPECT_TRUE(view.Enabled());
    EXPECT_TRUE(update.Enabled());
    EXPECT_FALSE(load.Enabled());
    EXPECT_TRUE(resize.Enabled());
    // The first resume ended it: another changes nothing.
    update.SetEnabled(false);
    timers.ResumeEditorTimers();
    EXPECT_FALSE(update.Enabled());
}

// A video layer made larger in the view and let go: its track's timeline picture is made anew from
// the video, 34 pixels high; a layer let go at its size keeps the picture it had.
TEST(EditorStep, AResizedVideoLayerGetsANewTimelinePicture)
{
    testsupport::TempDir dir;
    wizardtest::TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, wizardtest::Shipped());
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    ASSERT_TRUE(wizardtest::OpenWedding(dir, form, [](int i) { return QColor(20 + 30 * i, 30, 90); }));
    const QString clip = wizardtest::MakeClip(dir, "layer.mp4", 2, "160x90");
    TVyqPage *page = ::FirstPage(form.VyqProjectView->View());
    ASSERT_NE(page, nullptr);
    auto *layer = VyqCreate<TVyqLayerPicture>(page->Layers());
    layer->SetLocation({10, 10, 170, 100});
    layer->Image()->SetIsVideo(true);
    layer->Image()->SetFileName(clip);
    layer->Image()->SetVideoDuration(2000000);
    layer->Image()->VideoFrameChange(TBitmap32(160, 90));
    TlayersList *row = form.TimeLine()->VideoLayersList();
    auto *track = new TVideoLayerTrack(row);
    track->SetID(900);
    track->CutBegin = 0;
    track->CutEnd = 2000;
    track->AddVyqLayer(track->ID(), layer);
    row->AddLayer(track, false);

    postcard::TWizardEditor &parts = form.EditorParts();
    const TFloatPoint scale = form.VyqProjectView->ViewScale();
    for (bool resized : {false, true}) {
        SCOPED_TRACE(resized);
        track->BitmapPreview()->SetSize(5, 5);
        form.VyqProjectView->View()->SelectLayer(layer, false);
        ASSERT_EQ(form.VyqProjectView->GetActiveLayer(), layer);
        const TFloatRect box = layer->Location();
        parts.ViewMouseDown(mbLeft, {}, int32_t((box.Left + box.Right) / 2 * scale.X),
                            int32_t((box.Top + box.Bottom) / 2 * scale.Y));
        if (resized)
            layer->SetLocation({box.Left, box.Top, box.Left + 2 * box.Width(), box.Top + 2 * box.Height()});
        parts.ViewMouseUp();
        EXPECT_EQ(track->BitmapPreview()->Height(), resized ? 34 : 5);
        form.VyqProjectView->View()->UnSelectLayer(true);
    }
}

// Every shipped template filled as it asks: the editor's postcard is as long as the music page
// announced, and every greeting and fixed picture of the template lies inside it.
TEST(EditorStep, EachTemplatesPostcardIsAsLongAsAnnouncedAndHoldsItsGreetings)
{
    const QString s = wizardtest::Shipped();
    const struct {
        const char *Name;
        QStringList Files;
    } templates[] = {
        {"holiday", {s + "holiday.mp4", s + "wedding.mp4", s + "Backgrounds/holiday_bg1.jpg"}},
        {"birthday",
         {s + "Backgrounds/birthday_bg1.jpg", s + "Backgrounds/birthday_bg2.jpg", s + "holiday.mp4",
          s + "Backgrounds/birthday_bg3.jpg"}},
        {"wedding",
         {s + "Backgrounds/wedding_bg1.jpg", s + "Backgrounds/wedding_bg2.jpg",
          s + "Backgrounds/wedding_bg3.jpg", s + "Backgrounds/wedding_bg4.jpg"}},
        {"friendship", {s + "Backgrounds/friendship_bg2.jpg", s + "Backgrounds/friendship_bg3.jpg"}},
    };
    InstallVideoItemServices();
    for (const auto &t : templates) {
        SCOPED_TRACE(t.Name);
        testsupport::TempDir dir;
        wizardtest::TWizardHost host(dir.file(QStringLiteral("user/")));
        TFormWizardPostcard form(nullptr, host, s);
        testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
        ASSERT_GE(wizardtest::SelectTemplate(form, t.Name), 0);
        form.ButtonNextClick(nullptr);
        ASSERT_EQ(form.AddFiles(t.Files), int32_t(t.Files.size()));
        form.ButtonNextClick(nullptr);
        ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageMusic));
        const int64_t announced = form.ProgressBar->Max();
        form.ButtonNextClick(nullptr);
        ASSERT_EQ(form.Step(), int32_t(TFormWizardPostcard::PageEditor));
        const int64_t length = form.Editor()->GetProjectDuration();
        EXPECT_EQ(length, announced);
        TlayersList &layers = *form.TimeLine()->LayersList();
        ASSERT_GT(layers.Count(), 0);
        for (int32_t i = 0; i < layers.Count(); ++i) {
            const TLayerTrack *track = layers.GetLayer(i);
            EXPECT_LT(track->CutBegin, length) << i;
            EXPECT_LE(track->CutEnd, length) << i;
        }
    }
}
