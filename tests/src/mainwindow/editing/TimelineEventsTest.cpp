// The timeline's selection and mouse in the window: a selected clip comes into the preview, a press
// in the row header only touches the balloon, and the balloon texts of the rows and clips.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Languages.h"
#include "src/mainwindow/editing/TimelineEvents.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QMouseEvent>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

// A window holding a video clip and two photos.
class TimelineEventsTest : public MainWindowTest
{
protected:
    // The base set-up runs first because Make() and the form belong to it. A skip or a failed
    // assertion leaves only SetUp, but gtest then does not run the test's body, so the tests use
    // Form and Media without checking them.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // The order given here is the order of the clips the tests index: 0 is the video, 1 the
        // JPEG photo, 2 the PNG photo. The selection is dropped afterwards so that each test
        // starts from its own.
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg, Media->Png}, 3));
        DeselectEverything(f);
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(TimelineEventsTest, AClipSelectedOnTheStoryboardComesIntoThePreview)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    f.TimeLineControl()->SetMode(tlmStoryBoard);
    TPlayers &players = *f.Preview().Players();
    // The first clip loaded by the adding, and its seek done.
    ASSERT_TRUE(WaitFor([&] {
        return players.FilePlayIndex() == 0 && !players.Seeking(true) && !players.SeekTimerEnabled() &&
               players.SeekTimerTag() == 0;
    }));
    // Clip 0 is already loaded, so starting with 2 makes every step a real change of clip: a jump
    // to the end, one back to the start, then one to the neighbour. Starting with 0 would let the
    // wait below succeed without any loading.
    for (const int32_t clip : {2, 0, 1}) {
        SCOPED_TRACE(clip);
        m.SelectFrame(clip, true, false);
        // The result is kept before it is asserted so that a timeout prints the player's index,
        // the position and the model's mode as they stand at the end of the wait.
        const bool loaded =
            WaitFor([&] { return players.FilePlayIndex() == clip && !players.Seeking(true); });
        ASSERT_TRUE(loaded) << players.FilePlayIndex() << " pos " << f.Preview().Position() << " mode "
                            << int(m.Mode()) << " fi " << m.FrameIndex();
        // The clip's offset is in microseconds and the preview's position in milliseconds: an
        // offset of 2000000 gives a start of 2000. Only a lower bound is checked, as the position
        // may already be past the first frame.
        const int64_t start = m.FrameList()->GetFrame(clip)->DataPointer()->time_offset_us / 1000;
        EXPECT_GE(f.Preview().Position(), start);
    }
}

TEST_F(TimelineEventsTest, APressInTheRowHeaderTouchesOnlyTheBalloonFromX90AnEditBegins)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    f.TimeLineControl()->Resize();
    // A photo clip is current: a press on the editing area gives it ten minutes to stretch into.
    m.SelectFrame(1, false, false);
    TFrame *photo = m.FrameList()->GetFrame(1);
    // A value that neither the press nor the release leaves behind. Finding -1 after the press at
    // x 89 shows that no edit began; the press at 90 replaces it, and the release sets 0.
    photo->SetMinDuration(-1);
    // Both presses use this same height inside the slides row, so x alone decides between them.
    const int32_t y = f.TimeLineControl()->TimeLineBlock()->LayerSlides->Top() + 20;

    f.TimeLineMouseDown(nullptr, mbLeft, TShiftState(), 89, y);
    EXPECT_FALSE(f.TimeLineMouseIsDown());
    EXPECT_EQ(photo->MinDuration(), -1);

    f.TimeLineMouseDown(nullptr, mbLeft, TShiftState(), 90, y);
    EXPECT_TRUE(f.TimeLineMouseIsDown());
    EXPECT_EQ(photo->CutLeft(), 0);
    EXPECT_EQ(photo->CutRight(), photo->DataPointer()->Duration);
    // The lower bound lies 600000 ms, ten minutes, before the right cut and is normally negative:
    // a photo of 5000 ms would get -595000.
    EXPECT_EQ(photo->MinDuration(), photo->CutRight() - 600000);

    f.TimeLineMouseUp(nullptr, mbLeft, TShiftState(), 90, y);
    EXPECT_FALSE(f.TimeLineMouseIsDown());
    EXPECT_EQ(photo->MinDuration(), 0);
}

TEST_F(TimelineEventsTest, TheRowIconsNameTheirRowsInTheBalloon)
{
    TMainForm &f = *Form;
    f.TimeLineControl()->Resize();
    TTimeLineBlock &b = *f.TimeLineControl()->TimeLineBlock();
    auto *timer = FindNamed<TTimer>(f, "TimerTimelineShowHint");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 100u);
    EXPECT_EQ(FindNamed<TTimer>(f, "TimerTimelineHideHint")->Interval(), 400u);
    // Each row is paired with its text key, not with the shown text. The key is checked first, and
    // the balloon's title is then compared with whatever RowIconHintText makes of it, so the test
    // holds in any language.
    const struct {
        const TTimeLineLayer *Row;
        const char *Key;
    } rows[] = {{b.LayerSlides.get(), "HINT_SLIDES_CAPTION"},
                {b.LayerLayers.get(), "HINT_LAYERS_CAPTION"},
                {b.LayerVideoLayers.get(), "HINT_VIDEO_LAYERS_CAPTION"},
                {b.LayerMusic.get(), "HINT_MUSICS_CAPTION"},
                {b.LayerRecords.get(), "HINT_RECORDS_CAPTION"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Key);
        ASSERT_NE(r.Row->FIcon, nullptr);
        const int32_t x = TimeLineIconColumn / 2;
        const int32_t y = r.Row->Top() + r.Row->Height() / 2;
        EXPECT_EQ(RowIconHintKey(b, x, y), QLatin1String(r.Key));
        // Right of the icon, nothing.
        EXPECT_EQ(RowIconHintKey(b, (TimeLineIconColumn + r.Row->FIcon->Width()) / 2 + 2, y), QString());
        // Switched off for each row, since the timer left running by the row before would
        // otherwise satisfy the check below even if this move armed nothing.
        timer->SetEnabled(false);
        f.TimeLineMouseMove(nullptr, TShiftState(), x, y);
        EXPECT_EQ(f.TimeLineControl()->BallonHint().Title(), RowIconHintText(QString::fromLatin1(r.Key)));
        EXPECT_TRUE(timer->Enabled());
    }
    // Off the icons the balloon goes with its title.
    f.TimeLineMouseMove(nullptr, TShiftState(), 300, b.LayerSlides->Top() + 10);
    EXPECT_EQ(f.TimeLineControl()->BallonHint().Title(), QString());
    EXPECT_FALSE(timer->Enabled());
}

TEST(TimelineHintTexts, AClipsBalloonFramesItsNameAndLengthWithTwoSpaces)
{
    TVideoItemPhoto photo;
    photo.PhotoFile = QStringLiteral("/home/u/Pictures/sea.jpg");
    photo.Duration = 5000;
    EXPECT_EQ(SlideHintTitle(photo, QStringLiteral("Titles")),
              QStringLiteral("  sea.jpg  \r\n  00:00:05.000  "));
    TVideoItemFile video;
    video.VideoFile = QStringLiteral("/v/trip.mp4");
    video.CutBegin = 1000;
    video.CutEnd = 7001;
    // The length shown is the cut length divided by the speed: 7001 - 1000 is 6001 ms, at double
    // speed 3000.5, and the half millisecond is dropped.
    video.UpdateVideo.SpeedVideo = 2.0;
    EXPECT_EQ(SlideHintTitle(video, QString()), QStringLiteral("  trip.mp4  \r\n  00:00:03.000  "));
    // The cast comes before the multiplication because 3723456000 does not fit in 32 signed bits.
    // In milliseconds the value is 3600000 + 2 * 60000 + 3456, hence 01:02:03.456.
    EXPECT_EQ(FormatMicrosecondsTime(int64_t(3723456) * 1000), QStringLiteral("01:02:03.456"));
    TVideoItemSlide slide;
    // A plain slide gets no title even though a text for titles is passed in.
    EXPECT_EQ(SlideHintTitle(slide, QStringLiteral("Titles")), QString());
}

TEST(TimelineHintTexts, TheDeleteHintCountsTheSelectedTransitions)
{
    // Without a selected transition the key is the one for videos; one and several transitions
    // have separate keys, so both 1 and 2 are tried.
    EXPECT_EQ(FrameDeleteHintKey(0), QStringLiteral("HINT_DELETE_SELECTED_VIDEOS"));
    EXPECT_EQ(FrameDeleteHintKey(1), QStringLiteral("HINT_DELETE_SELECTED_TRANSITION"));
    EXPECT_EQ(FrameDeleteHintKey(2), QStringLiteral("HINT_DELETE_SELECTED_TRANSITIONS"));
}

// A press on a music track or voice record selects it alone, though the preview seeking to the
// press's time makes the clip there current.
TEST_F(TimelineEventsTest, APressOnASoundTrackSelectsItAloneWhileThePreviewSeeks)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    TTimeLineEx &line = *f.TimeLineControl();
    line.SetMode(tlmTimeLine);
    TTimeLineBlock &b = *line.TimeLineBlock();
    TPlayers &players = *f.Preview().Players();
    // Dx is how far right of the track's left edge the press lands. It must be above zero for the
    // press to move the time away from the start, which the check of TimePosition relies on.
    const struct {
        TTrackList *List;
        TTimeLineLayerTracks *Row;
        int32_t Dx;
    } rows[] = {{m.TrackList(), b.LayerMusic.get(), 70}, {m.RecordsTrackList(), b.LayerRecords.get(), 100}};
    for (const auto &r : rows) {
        auto *track = new TMusicTrack(r.List);
        track->FileName = Media->Mp3;
        track->Duration = track->CutEnd = 8000;
        r.List->AddTrack(track, true);
    }
    // The rows are laid out once both tracks are in the lists; the rectangles read from
    // VisibleTracks below come from that layout.
    line.Resize();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Row == b.LayerMusic.get() ? "music" : "voice");
        // A clip is selected first so that the press has something to drop, and the preview is
        // left to finish its seek so that any later one comes from the press.
        m.SelectFrame(0, false, false);
        ASSERT_TRUE(WaitFor([&] { return !players.Seeking(true) && !players.SeekTimerEnabled(); }));
        ASSERT_FALSE(r.Row->VisibleTracks.empty());
        const TRect box = r.Row->VisibleTracks.front().Rect;
        const int32_t x = box.Left + r.Dx, y = box.Top + box.Height() / 3;
        // The events go through the widget instead of calling a handler, so the control finds the
        // track under the mouse by itself. Qt reports the buttons still held after the event,
        // which is why the release carries none.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(x, y), line.Widget()->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(line.Widget(), &e);
        }
        // Work queued by the press runs before the checks, since a late answer from the preview
        // could still change the selection.
        QCoreApplication::processEvents();
        EXPECT_GT(b.TimePosition(), 0);
        EXPECT_TRUE(r.List->GetTrack(0)->Select());
        // The sum covers both kinds of track at once: in the second pass the music track selected
        // by the first must have been dropped, or it would be 2.
        EXPECT_EQ(m.IsTracksSelect() + m.IsRecordsSelect(), 1);
        EXPECT_EQ(m.IsSelect(), 0);
    }
}
