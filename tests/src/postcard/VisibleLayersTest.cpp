// The postcard preview's layers at a time (spans, fades, the rows' switches, the quiet window) and
// the worker that follows the requested time: passes on the main thread, pauses, stops and joins.
#include "src/postcard/VisibleLayers.h"

#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace postcard;

namespace
{

// Plays the preview window for the layers and the worker. The tests change its fields between
// passes and read the counters to see which parts were told to update.
struct THost : TVisibleLayersHost {
    TTimeLineModel TimeLine;
    bool LayersOn = true;
    bool VideoLayersOn = true;
    TVyqLayer *Active = nullptr;
    // Atomic because the worker test changes Playing and reads the counters while the worker's
    // thread is running.
    std::atomic<bool> Playing{false};
    std::atomic<int> Shown{0}, Invalidated{0}, PlayerUpdates{0};
    int64_t Duration = 20000;

    // Built anew from the fields at each call, so a switch changed by a test takes effect with the
    // next pass.
    TVisibleLayerPassInput LayerPassInput() override
    {
        TVisibleLayerPassInput in;
        in.TextLayers = TimeLine.LayersList();
        in.VideoLayers = TimeLine.VideoLayersList();
        in.TextLayersOn = LayersOn;
        in.VideoLayersOn = VideoLayersOn;
        in.Active = Active;
        in.ProjectDuration = Duration;
        return in;
    }
    bool PreviewPlaying() override { return Playing; }
    void ShowVideoLayersAt(int64_t) override { ++Shown; }
    void InvalidateLayerView() override { ++Invalidated; }
    void UpdateVideoLayerPlayers() override { ++PlayerUpdates; }
};

// Text layers over the timeline, each on its own track.
struct TScene {
    // Declared before Layers, which is built with a reference to it. Members are initialised in
    // the order they are declared.
    THost Host;
    TVyqPtr<TVyqView> View = VyqMake<TVyqView>();
    TVisibleLayers Layers{Host};
    TVyqPage *Page = nullptr;

    TScene()
    {
        View->Empty();
        Page = dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
    }

    // Puts one text layer on a track of its own in Row, shown from Begin to End in milliseconds.
    // Own is its normal transparency, where 0 is fully visible and 1 hidden. A FadeIn of 0 leaves
    // it without an animation.
    TVyqLayerText *Add(TlayersList *Row, int64_t Begin, int64_t End, double Own = 0, int64_t FadeIn = 0)
    {
        auto *layer = VyqCreate<TVyqLayerText>(Page->Layers());
        TLayerTrack *track = nullptr;
        if (Row == Host.TimeLine.VideoLayersList()) {
            auto *video = new TVideoLayerTrack(Row);
            // The video cut counts in microseconds, so a span of 5000 ms becomes 5000000.
            video->VideoCutEnd = (End - Begin) * 1000;
            track = video;
        } else {
            track = new TLayerTrack(Row);
        }
        track->SetID(Row->Count() + 1);
        track->CutBegin = Begin;
        track->CutEnd = End;
        track->AddVyqLayer(track->ID(), layer);
        TVyqRec &rec = *track->GetVyqRecFromIndex(0);
        rec.Transparent = Own;
        if (FadeIn > 0) {
            rec.AnimationIn.Include(atArrival);
            rec.AnimTimeIn = FadeIn;
        }
        Row->AddLayer(track, false);
        return layer;
    }
    // Runs a whole pass for the time T and then reads the layer, so a call also changes the other
    // layers of the scene.
    float At(TVyqLayer *Layer, int64_t T)
    {
        Layers.VyqUpdateVisibleLayer(T);
        return Layer->Transparent();
    }
};

} // namespace

TEST(VisibleLayers, APlainLayerShowsInItsSpanOnly)
{
    TScene s;
    TVyqLayerText *layer = s.Add(s.Host.TimeLine.LayersList(), 2000, 5000, 0.25);
    struct Case {
        int64_t T;
        float Transparent;
    };
    // The start belongs to the span and the end does not: the layer shows at 2000 and is hidden at
    // 5000. While it shows, it has its own 0.25 and not 0.
    for (const Case &c : {Case{1999, 1.0f}, Case{2000, 0.25f}, Case{4999, 0.25f}, Case{5000, 1.0f}}) {
        SCOPED_TRACE(c.T);
        EXPECT_FLOAT_EQ(s.At(layer, c.T), c.Transparent);
    }
    int64_t prev = -1, next = -1;
    // prev and next enclose the time during which no layer changes. At 3000 that is from the
    // layer's start to its end.
    s.Layers.VyqUpdateVisibleLayer(3000, prev, next);
    EXPECT_EQ(prev, 2000);
    EXPECT_EQ(next, 5000);
    // Past the last event nothing changes up to the end.
    s.Layers.VyqUpdateVisibleLayer(6000, prev, next);
    // After the last event prev comes back as 0 and not as 5000, while next is the project's
    // duration.
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(next, 20000);
    EXPECT_GT(s.Host.Shown, 0) << "the video layers follow while nothing plays";
    EXPECT_GT(s.Host.Invalidated, 0);
}

TEST(VisibleLayers, AFadeInRunsLinearlyAndNarrowsTheWindow)
{
    TScene s;
    TVyqLayerText *layer = s.Add(s.Host.TimeLine.LayersList(), 2000, 8000, 0, 1000);
    EXPECT_FLOAT_EQ(s.At(layer, 2000), 1.0f);
    // At 2500 half of the 1000 ms fade has passed, so the transparency is 1 - 500 / 1000 = 0.5.
    EXPECT_NEAR(s.At(layer, 2500), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(s.At(layer, 3000), 0.0f);
    int64_t prev = 0, next = 0;
    s.Layers.VyqUpdateVisibleLayer(2500, prev, next);
    // During a fade each moment looks different, so the window shrinks to one millisecond on
    // either side and the next time asked for needs a new pass.
    EXPECT_EQ(prev, 2499);
    EXPECT_EQ(next, 2501);
}

TEST(VisibleLayers, RowSwitchesHideTheirRowAndTheActiveLayerKeepsItsState)
{
    TScene s;
    TVyqLayerText *text = s.Add(s.Host.TimeLine.LayersList(), 0, 5000);
    TVyqLayerText *video = s.Add(s.Host.TimeLine.VideoLayersList(), 0, 5000);
    s.Host.LayersOn = false;
    s.Layers.VyqUpdateVisibleLayer(1000);
    EXPECT_FLOAT_EQ(text->Transparent(), 1.0f);
    EXPECT_FLOAT_EQ(video->Transparent(), 0.0f);
    s.Host.LayersOn = true;
    s.Host.VideoLayersOn = false;
    s.Layers.VyqUpdateVisibleLayer(1000);
    EXPECT_FLOAT_EQ(text->Transparent(), 0.0f);
    EXPECT_FLOAT_EQ(video->Transparent(), 1.0f);

    s.Host.Active = text;
    // 7000 is past the end at 5000 for both layers. The active one is left as the last pass had
    // it, so it can still be seen while it is edited.
    s.Layers.VyqUpdateVisibleLayer(7000);
    EXPECT_FLOAT_EQ(text->Transparent(), 0.0f) << "the edited layer is not faded out of its span";
}

TEST(VisibleLayers, AShortenedTitlesEntryKeepsItsOffsets)
{
    TScene s;
    TVyqLayerText *layer = s.Add(s.Host.TimeLine.LayersList(), 0, 8000);
    TLayerTrack *track = s.Host.TimeLine.LayersList()->GetLayer(0);
    track->TotalTitleDuration = 6000;
    TVyqRec &rec = *track->GetVyqRecFromIndex(0);
    rec.LayerCutBegin = 1000;
    // The entry ends 6000 - 4000 = 2000 before the end of the title. On a track that ends at 8000
    // this puts its end at 6000, so 7000 is outside, and 500 is before its start at 1000.
    rec.LayerCutEnd = 4000;
    rec.TotalDuration = 6000;
    // Shown from 1000 to the end less the two seconds the template had after it.
    EXPECT_FLOAT_EQ(s.At(layer, 500), 1.0f);
    EXPECT_FLOAT_EQ(s.At(layer, 3000), 0.0f);
    EXPECT_FLOAT_EQ(s.At(layer, 7000), 1.0f);
}

TEST(VisibleLayers, TheWorkerPassesOnTheMainThreadWhenAskedAndStops)
{
    TScene s;
    TVyqLayerText *layer = s.Add(s.Host.TimeLine.LayersList(), 2000, 5000);
    // A pass gives this layer either 0 or 1, so starting from 0.5 makes the first pass visible
    // whichever way it goes.
    layer->SetTransparent(0.5f);
    auto worker = std::make_unique<TVyqUpdateVisibleLayerTherad_>(s.Layers, s.Host);
    worker->Start();
    // The worker hands its passes to the main thread, and they run only while CheckSynchronize is
    // called here. Waiting without it would never see a change. It gives up after five seconds and
    // returns the last state of Done.
    auto serveUntil = [&](auto Done) {
        QElapsedTimer t;
        t.start();
        while (!Done() && t.elapsed() < 5000)
            CheckSynchronize(20);
        return Done();
    };
    s.Layers.RequestTime(3000);
    EXPECT_TRUE(serveUntil([&] { return layer->Transparent() == 0.0f; }));
    // The pass stores its quiet window in Layers, and the worker compares later times with it.
    EXPECT_EQ(s.Layers.FVyqPrevTime, 2000);
    EXPECT_EQ(s.Layers.FVyqNextTime, 5000);
    // Waited for and not read at once, as the count may rise only after the pass has changed the
    // layer.
    EXPECT_TRUE(serveUntil([&] { return worker->Passes() == 1; }));
    const int32_t passes = worker->Passes();
    // Inside the window nothing is asked.
    s.Layers.RequestTime(4000);
    // Gives the worker 100 ms in which a needless pass would show up in the count.
    CheckSynchronize(100);
    EXPECT_EQ(worker->Passes(), passes);

    worker->Pause_();
    // 6000 is outside the window, so without the pause this request would hide the layer.
    s.Layers.RequestTime(6000);
    CheckSynchronize(100);
    EXPECT_FLOAT_EQ(layer->Transparent(), 0.0f) << "paused while the timeline is dragged";
    worker->Resume_();
    // The time asked for during the pause is not lost. Resuming is enough to bring the layer up to
    // it.
    EXPECT_TRUE(serveUntil([&] { return layer->Transparent() == 1.0f; }));

    s.Host.Playing = true;
    EXPECT_TRUE(serveUntil([&] { return s.Host.PlayerUpdates > 2; })) << "players follow while playing";

    QElapsedTimer stopping;
    stopping.start();
    // Stop only asks the thread to end, and WaitFor joins it. The worker uses the scene's Layers
    // and Host, so it has to be finished before they go.
    worker->Stop();
    worker->WaitFor();
    EXPECT_LT(stopping.elapsed(), 10000); // only a hang; a loaded machine is slow to stop
    worker.reset();
}

// The timeline picture of a resized video layer comes from the frame at its cut start, decoded
// only while nothing plays, 34 pixels high; the layer keeps showing the frame it showed.
TEST(VisibleLayers, AVideoLayersThumbnailComesFromItsCutStartAndTheLayerKeepsItsFrame)
{
    testsupport::TempDir dir;
    const QString clip = dir.file(QStringLiteral("layer.mkv"));
    // Black for its first second, white after it.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=160x90:r=25:d=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=c=white:s=160x90:r=25:d=1"),
         QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]concat=n=2:v=1[v]"),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-c:v"), QStringLiteral("ffv1")},
        clip));
    TScene s;
    auto *layer = VyqCreate<TVyqLayerPicture>(s.Page->Layers());
    layer->SetLocation({0, 0, 160, 90});
    TVyqImage *image = layer->Image();
    image->SetIsVideo(true);
    image->SetFileName(clip);
    image->SetVideoDuration(2000000);
    // In microseconds: 1.2 s into the two-second clip, which is in its white half.
    image->SetVideoCutBgn(1200000);
    // Red occurs in neither half of the clip, and 16 pixels is not its width, so the shown frame
    // can't be mistaken for a decoded one.
    TBitmap32 red(16, 9);
    red.Clear(0xFFC00000);
    image->VideoFrameChange(red);
    TVideoLayerTrack track(s.Host.TimeLine.VideoLayersList());
    track.AddVyqLayer(1, layer);

    const auto centre = [](const TBitmap32 &B) { return B.Pixel(B.Width() / 2, B.Height() / 2); };
    struct Case {
        bool Playing;
        uint32_t Red, Blue; // the thumbnail's centre
    };
    // While playing nothing is decoded, and the thumbnail is made from the red frame being shown.
    // Otherwise it comes from the white frame at the cut start.
    for (const Case &c : {Case{true, 0xC0, 0}, Case{false, 0xFF, 0xFF}}) {
        SCOPED_TRACE(c.Playing);
        // Emptied for each case, so a picture left from the one before can't pass the checks.
        track.BitmapPreview()->SetSize(0, 0);
        UpdateVideoLayerThumbnail(*layer, track, c.Playing);
        const TBitmap32 &thumb = *track.BitmapPreview();
        EXPECT_EQ(thumb.Height(), 34);
        // At 34 pixels high the 16:9 picture is 34 * 16 / 9 = 60.4 wide, which becomes 60.
        EXPECT_EQ(thumb.Width(), 60);
        EXPECT_NEAR(double(RedComponent(centre(thumb))), double(c.Red), 8);
        EXPECT_NEAR(double(BlueComponent(centre(thumb))), double(c.Blue), 8);
        // Decoding for the thumbnail must not replace the layer's own frame, so its size and exact
        // colour are checked after both cases.
        ASSERT_EQ(image->Bitmap()->Width(), 16);
        EXPECT_EQ(centre(*image->Bitmap()), 0xFFC00000u);
    }
}
