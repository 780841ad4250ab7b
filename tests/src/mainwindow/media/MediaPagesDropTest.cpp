// Sound effects and footages dropped from the media pages on the real timeline: three sounds on
// the voice row make three voice tracks in one undo step, a drop outside adds nothing, a dropped
// footage becomes a clip, and a sound dragged live onto a scrolled timeline lands under the
// thumbnail's left edge, is drawn there, and leaves the timeline's moving window off. Music from the
// collection or a double-clicked sound starts at the time the preview shows.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/MediaPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mediapanels/FilesPanelHost.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "src/mediapanels/SoundPage.h"
#include "src/preview/Players.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/FilesPanelOption.h"
#include "tests/src/mainwindow/media/FilesPanelWindow.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QWidget>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

using testsupport::WaitFor;

} // namespace

TEST_F(MainWindowTest, SoundsAndFootagesFromTheMediaPagesLandOnTheTimeline)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    // AddFiles only queues the photo and the timer does the work, so the test waits for both the
    // clip and the stopped timer.
    f.AddFilesQueue()->AddFiles({media->Jpeg}, false);
    ASSERT_TRUE(WaitFor([&] {
        return model.FrameList()->Count() == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));

    f.TimeLineControl()->SetMode(tlmTimeLine);
    TTimeLineBlock &t = *f.TimeLineControl()->TimeLineBlock();
    // When the middle of the voice row lies below the foot of the control, the view is scrolled
    // right down, as a drop has to hit a visible row.
    if (TImageScrollBar *bar = f.TimeLineControl()->VertScrollBar();
        bar && t.LayerRecords->Top() + t.LayerRecords->Height() / 2 >= f.TimeLineControl()->Height())
        bar->SetPosition(bar->Max());
    // Lets the new mode and scroll position take effect before the row positions are read.
    QCoreApplication::processEvents();

    TSoundCatalogue catalogue;
    catalogue.LoadSoundCaptions(testsupport::BinDir(), "english");
    catalogue.LoadCategories(testsupport::BinDir(), "english");
    std::vector<TSoundThumb> three = catalogue.Listing(0, testsupport::BinDir());
    // Checked before the resize, which would otherwise fill a shorter list up with empty sounds.
    ASSERT_GE(three.size(), 3u);
    three.resize(3);

    mediapages::TMainFormAddMediaHost host(f);
    // Adding the photo may have left undo records, so later counts are compared with this one.
    const int32_t records = f.History()->Count();
    // Across: the width of the left panel, plus the pixels for 1000 ms, less what is scrolled
    // away. Down: 2 pixels below the top of the voice row.
    const TPoint onVoice{TimeLineLeftPanel + t.TimeToPx(1000) - t.HPos(), t.LayerRecords->Top() + 2};
    ASSERT_LT(onVoice.Y, f.TimeLineControl()->Height());
    // Outside the timeline first: nothing, and no undo record.
    EXPECT_FALSE(DropSounds(host, three, catalogue, testsupport::BinDir(), {onVoice.X, -10}, 5, 5));
    EXPECT_EQ(model.RecordsTrackList()->Count(), 0);
    EXPECT_EQ(f.History()->Count(), records);

    EXPECT_TRUE(DropSounds(host, three, catalogue, testsupport::BinDir(), onVoice, 5, 5));
    EXPECT_EQ(model.RecordsTrackList()->Count(), 3);
    // None of the sounds may stray to the music row.
    EXPECT_EQ(model.TrackList()->Count(), 0);
    EXPECT_EQ(f.History()->Count(), records + 1);
    // Going from time to pixels and back rounds, so two pixels' worth of time is allowed.
    EXPECT_NEAR(double(model.RecordsTrackList()->GetTrack(0)->TimeStart()), 1000.0, double(t.PxToTime(2)));

    // A downloaded footage clip dropped on the storyboard becomes a clip.
    testsupport::TempDir dir;
    const QString clip = dir.file("sea.plvcvdt");
    // A real clip under the extension used for footage, so it can be decoded once it is accepted.
    ASSERT_TRUE(QFile::copy(media->Clip, clip));
    // The return value is the number of footages taken. The clip itself arrives later through the
    // timer, as the photo did.
    EXPECT_EQ(DropFootages(host, {clip}), 1);
    EXPECT_TRUE(WaitFor([&] {
        return model.FrameList()->Count() == 2 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
}

TEST_F(MainWindowTest, ASoundDraggedLiveOntoAScrolledTimelineIsDrawnOnItsRow)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    const testsupport::TFilesPanelOptionScope option(true);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    TTimeLineEx &line = *f.TimeLineControl();
    TTimeLineModel &model = *line.Model();
    f.AddFilesQueue()->AddFiles({media->Jpeg}, false);
    ASSERT_TRUE(WaitFor([&] {
        return model.FrameList()->Count() == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
    line.SetMode(tlmTimeLine);
    // A short timeline: the voice row lies below its foot until a drag scrolls it up.
    line.SetHeight(200);
    QCoreApplication::processEvents();
    TTimeLineBlock &b = *line.TimeLineBlock();
    TImageScrollBar &bar = *line.VertScrollBar();

    f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageFiles"));
    PageControlChange(f);
    TFramePanelFilesNew *panel = FilesPanelOf(f);
    ASSERT_NE(panel, nullptr);
    panel->ButtonAddSoundClick(nullptr);
    mediapages::TFrameAddSounds &page = *panel->FrameAddSounds();
    TImageEnMView &view = *page.ImageEnSounds;
    ASSERT_GT(view.ImageCount(), 0);
    // Moves the real cursor as well as calling the handler, so code that asks for the cursor
    // position sees the same place. The handler takes coordinates of the sound view, so the screen
    // point is converted; the converted point is returned for the release of the button.
    const auto moveTo = [&](TPoint Screen) {
        QCursor::setPos(Screen.X, Screen.Y);
        const TPoint p = view.ScreenToClient(Screen);
        page.ImageEnSoundsMouseMove(TShiftState{ssLeft}, p.X, p.Y);
        QCoreApplication::processEvents();
        return p;
    };

    struct TCase {
        const char *Row;
        TTimeLineLayerTracks *Layer;
        TTrackList *Tracks;
    };
    // Each row is paired with the list its tracks go to.
    const TCase cases[] = {{"music", b.LayerMusic.get(), model.TrackList()},
                           {"voice", b.LayerRecords.get(), model.RecordsTrackList()}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Row);
        // The drag in the previous round scrolled the timeline, so each round starts from the top
        // again, with the foot of the voice row out of sight.
        bar.SetPosition(0);
        QCoreApplication::processEvents();
        ASSERT_GT(b.LayerRecords->Top() + b.LayerRecords->Height(), line.Height() - 12);
        const int32_t before = c.Tracks->Count();
        // Press on the first sound's caption, move past the drag threshold, then over the row.
        const TPoint press{view.ImageX(0) + 20,
                           view.ImageY(0) + mediapages::TFrameAddSounds::kThumbHeight - 8};
        page.ImageEnSoundsMouseDown(mbLeft, {}, press.X, press.Y);
        // Ten pixels each way is enough to turn the press into a drag, and that alone must scroll
        // the voice row into view.
        moveTo(view.ClientToScreen({press.X + 10, press.Y + 10}));
        EXPECT_GT(bar.Position(), 0);
        ASSERT_LE(b.LayerRecords->Top() + b.LayerRecords->Height(), line.Height());
        const int32_t x = TimeLineLeftPanel + 200;
        const int32_t y = c.Layer->Top() + c.Layer->Height() / 2;
        // Two moves over the row, 4 pixels apart: the drag has to follow the pointer there, and
        // the second point is where the sound is dropped.
        moveTo(line.ClientToScreen({x, y}));
        const TPoint drop = moveTo(line.ClientToScreen({x + 4, y}));
        EXPECT_FALSE(line.MovingForm() && line.MovingForm()->Visible()) << "the moving window is up";
        page.ImageEnSoundsMouseUp(mbLeft, {}, drop.X, drop.Y);
        // Ends the test if no track was added, since the new one is read below at index "before".
        ASSERT_EQ(c.Tracks->Count(), before + 1);
        // The track starts under the thumbnail's left edge, 20 pixels left of the pointer.
        EXPECT_NEAR(double(c.Tracks->GetTrack(before)->TimeStart()),
                    double(line.GetTimeForPosition(x + 4 - 20)), double(b.PxToTime(2)));

        // The timeline's own picture shows the track: its box is not the empty row beside it.
        QCoreApplication::processEvents();
        // One fixed pixel format, so that equal colours compare as equal values.
        const QImage shot = line.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TMusicTrack &t = *c.Tracks->GetTrack(before);
        const int32_t left = TimeLineLeftPanel + b.TimeToPx(t.TimeStart()) - b.HPos();
        // Taken as the difference of two positions, the way the ends of the box fall on the row,
        // so rounding matches.
        const int32_t width = b.TimeToPx(t.TimeStart() + t.GetCutDuration()) - b.TimeToPx(t.TimeStart());
        ASSERT_GT(width, 8);
        // Set in from the edges, to leave out the borders, and at most 60 - 4 = 56 pixels wide.
        // The check for more than 8 above keeps the width positive.
        const QRect box(left + 2, c.Layer->Top() + 4, std::min(width, 60) - 4, c.Layer->Height() - 8);
        // The same size on the same row, starting 200 pixels past the right edge of the first box.
        const QRect beside = box.translated(box.width() + 200, 0);
        ASSERT_LE(beside.right(), line.Width() - 20);
        int32_t differ = 0;
        for (int32_t yy = 0; yy < box.height(); ++yy)
            for (int32_t xx = 0; xx < box.width(); ++xx)
                differ += shot.pixel(box.left() + xx, box.top() + yy) !=
                          shot.pixel(beside.left() + xx, beside.top() + yy);
        // More than a quarter of the pixels must differ, so a stray line through one of the boxes
        // is not enough. For a box of 56 x 20 that is over 280 of 1120.
        EXPECT_GT(differ, box.width() * box.height() / 4) << "the row does not draw the sound";
    }
}

namespace
{

// The panel's hosts, through which its music collection button reaches the window.
struct TPanelHostsPeek : filespanelparts::TFilesPanelFrame {
    using filespanelparts::TFilesPanelFrame::FHosts;
};

using PreviewTimeMusicTest = testsupport::FilesPanelMediaTest;

} // namespace

TEST_F(PreviewTimeMusicTest, CollectionMusicAndADoubleClickedSoundStartAtThePreviewTime)
{
    TFramePanelFilesNew &panel = ShownPanel();
    TMainForm &f = *Form;
    ASSERT_TRUE(testsupport::AddFilesAndWait(f, {Media->Clip, Media->Clip2, Media->Jpeg}, 3));
    TTimeLineEx &line = *f.TimeLineControl();
    line.SetMode(tlmTimeLine);
    TTimeLineBlock &b = *line.TimeLineBlock();
    TTrackList &music = *line.Model()->TrackList();
    TPlayers &players = *f.Preview().Players();
    // The using declaration in the peek type makes the member reachable, yet the pointer to it
    // still has the type of the base class, so it applies to the panel without a cast.
    const TFilesPanelHosts &hosts = panel.*(&TPanelHostsPeek::FHosts);
    panel.ButtonAddSoundClick(nullptr);
    mediapages::TFrameAddSounds &page = *panel.FrameAddSounds();
    ASSERT_GT(page.ImageEnSounds->ImageCount(), 0);

    // Within the 2 seconds of Clip, the first of the files added.
    constexpr int64_t At = 1500;
    // Read once before the loop, so that the zoomed cases use 8 times the original scale and do
    // not build on each other.
    const double zoom = b.Scale();
    struct TCase {
        const char *What;
        bool Collection;
        bool Scrolled;
    };
    // Both ways of adding are run on a plain and on a zoomed and scrolled timeline, because the
    // start must come from the preview time and not from what is in view.
    const TCase cases[] = {
        {"collection", true, false},
        {"collection, timeline zoomed and scrolled", true, true},
        {"sound page", false, false},
        {"sound page, timeline zoomed and scrolled", false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        b.SetScale(c.Scrolled ? zoom * 8 : zoom);
        QCoreApplication::processEvents();
        // The scroll range depends on the scale, so it is brought up to date before a position is
        // set below.
        line.UpdateHorizScrollBar();
        b.SetTimePosition(At);
        // Called directly so that the preview follows the cursor that was just moved.
        f.TimeLineMoveChangeTime(nullptr);
        // The position is read only when no seek is running or still waiting on its timer; before
        // that it could be an old one.
        ASSERT_TRUE(WaitFor([&] { return !players.Seeking(true) && !players.SeekTimerEnabled(); }));
        // The preview shows the frame at the cursor.
        const int64_t shown = f.Preview().Position();
        // The preview may settle on a frame near 1500 and not exactly on it. From here on the
        // checks use the time really shown.
        ASSERT_NEAR(double(shown), double(At), 100.0);
        b.SetHPos(c.Scrolled ? 200 : 0);
        // Makes sure the scroll took hold; on too short a timeline the scrolled cases would prove
        // nothing.
        ASSERT_EQ(b.HPos() > 0, c.Scrolled);
        ASSERT_EQ(music.Count(), 0);
        f.ClearHistory();

        if (c.Collection) {
            hosts.Panel.AddCollectionMusic({Media->Mp3}, {QStringLiteral("Song")});
        } else {
            // The double-click handler gets no position, so the sound is chosen by selecting it
            // first.
            page.ImageEnSounds->SetSelectedImage(0);
            page.ImageEnSoundsDblClick(nullptr);
        }
        ASSERT_EQ(music.Count(), 1);
        // Compared exactly: the track takes over the preview's time itself, with no rounding
        // through pixels.
        EXPECT_EQ(music.GetTrack(0)->TimeStart(), shown);
        EXPECT_EQ(b.TimePosition(), shown);
        EXPECT_EQ(f.History()->Count(), 1);
        // Checks the undo and also empties the music row, which the next case requires at its
        // start.
        f.SpeedButtonUndoClick();
        EXPECT_EQ(music.Count(), 0);
    }
}
