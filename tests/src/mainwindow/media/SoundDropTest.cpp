// A sound from the sound page dropped onto a voice track that starts right under the dropped
// thumbnail's left edge: the track there keeps its sound, and the dropped one comes beside it
// instead of lying over it on the row's one level.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/media/MediaPanelAdapter.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>

using testsupport::MainWindowTest;

namespace
{

TSoundThumb ThumbOf(const std::vector<TSoundThumb> &Thumbs, const QString &Name)
{
    for (const TSoundThumb &t : Thumbs)
        if (QFileInfo(t.Top).completeBaseName() == Name)
            return t;
    return {};
}

} // namespace

TEST_F(MainWindowTest, ASoundDroppedOnAVoiceTrackComesBesideIt)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    TTimeLineEx &line = *f.TimeLineControl();
    line.SetMode(tlmTimeLine);
    TTimeLineBlock &b = *line.TimeLineBlock();
    // The drop is then placed by the pointer, the time read at the thumbnail's left edge.
    b.UseMagneticTracks = false;
    TTrackList &voice = *line.Model()->RecordsTrackList();

    TSoundCatalogue catalogue;
    catalogue.LoadSoundCaptions(testsupport::BinDir(), "english");
    catalogue.LoadCategories(testsupport::BinDir(), "english");
    const std::vector<TSoundThumb> all = catalogue.Listing(0, testsupport::BinDir());
    const TSoundThumb beep = ThumbOf(all, QStringLiteral("beep"));
    const TSoundThumb click = ThumbOf(all, QStringLiteral("click"));
    const TSoundThumb bell = ThumbOf(all, QStringLiteral("bell"));
    ASSERT_FALSE(beep.Top.isEmpty());
    ASSERT_FALSE(click.Top.isEmpty());
    ASSERT_FALSE(bell.Top.isEmpty());
    mediapages::TMainFormAddMediaHost host(f);
    const auto at = [&](int64_t Ms) {
        if (TImageScrollBar *bar = line.VertScrollBar())
            bar->SetPosition(bar->Max());
        QCoreApplication::processEvents();
        b.LayerRecords->UpdateVisibleTracks();
        return TPoint{TimeLineLeftPanel + b.TimeToPx(Ms) - b.HPos(),
                      b.LayerRecords->Top() + b.LayerRecords->Height() / 2};
    };
    const auto drop = [&](const TSoundThumb &Sound, int64_t Ms, int32_t MouseDx) {
        return DropSounds(host, {Sound}, catalogue, testsupport::BinDir(), at(Ms), MouseDx, 0);
    };

    // With a sound after the beep, and with the beep last on the row.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "a sound after the beep" : "the beep last");
        while (voice.Count() > 0)
            voice.DelTrack(0, false);
        ASSERT_TRUE(drop(beep, 17750, 0));
        if (later) {
            ASSERT_TRUE(drop(bell, 21000, 0));
        }
        const TMusicTrack &placed = *voice.GetTrack(0);
        ASSERT_EQ(placed.TimeStart(), 17750);
        const QString beepFile = placed.FileName;
        const int64_t beepLength = placed.GetCutDuration();
        // The thumbnail's left edge on the beep's start, the pointer over its right half.
        const int32_t dx = b.TimeToPx(17750 + beepLength * 3 / 4) - b.TimeToPx(17750);
        ASSERT_TRUE(drop(click, 17750, dx));

        ASSERT_EQ(voice.Count(), later ? 3 : 2);
        int32_t beeps = 0;
        int32_t clicks = 0;
        for (int32_t i = 0; i < voice.Count(); ++i) {
            const TMusicTrack &t = *voice.GetTrack(i);
            beeps += t.FileName == beepFile;
            clicks += QFileInfo(t.FileName).completeBaseName() == QStringLiteral("click");
            if (t.FileName == beepFile) {
                EXPECT_EQ(t.GetCutDuration(), beepLength);
            }
            for (int32_t j = i + 1; j < voice.Count(); ++j) {
                const TMusicTrack &u = *voice.GetTrack(j);
                EXPECT_FALSE(t.TimeStart() < u.TimeEnd() && u.TimeStart() < t.TimeEnd())
                    << qPrintable(QFileInfo(t.FileName).fileName()) << " at " << t.TimeStart()
                    << " lies over " << qPrintable(QFileInfo(u.FileName).fileName()) << " at "
                    << u.TimeStart();
            }
        }
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(clicks, 1);
    }
}
