// The recording player's rules over a scripted player: playing at the end rewinds, bar drags seek at
// most once per timer period and once where released, the end of the file goes back to the start.
#include "src/mediapanels/RecordingPlayer.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One recorded Seek call. The defaulted equality lets a test compare whole lists, so the position,
// both flags and the number of seeks are checked together.
struct TSeek {
    int64_t PTS;
    bool Backward, Wait;
    bool operator==(const TSeek &) const = default;
};

// Stands in for the real backend without any media. Tests write PTS and IsPaused directly to set
// up a situation, and read them back to see what the panel did. It never calls the panel, so tests
// pass on positions and states through PlayerPreviewPosition and PlayerPreviewState themselves.
class TScriptedPlayer : public TRecordPlayerBackend
{
public:
    bool OpenOk = true;
    bool IsPaused = true;
    bool Muted = false;
    int64_t PTS = 0;
    int Resumes = 0;
    std::vector<TSeek> Seeks;
    bool Open(const QString &, TFFVideoSurface *, bool Paused) override
    {
        IsPaused = Paused;
        return OpenOk;
    }
    void Stop() override {}
    void Pause() override { IsPaused = true; }
    void Resume() override
    {
        IsPaused = false;
        ++Resumes;
    }
    bool Paused() const override { return IsPaused; }
    int64_t CurrentPTS() const override { return PTS; }
    void SetMute(bool Value) override { Muted = Value; }
    void Seek(int64_t P, bool Backward, bool Wait) override
    {
        Seeks.push_back({P, Backward, Wait});
        // The seek lands at once, so CurrentPTS returns the target straight after it.
        PTS = P;
    }
    QString LastErrMsg() const override { return QStringLiteral("broken"); }
    bool HasFile() const override { return true; }
    bool HasVideo() const override { return true; }
    void ResizeScreen() override {}
};

struct TOpened {
    // Declared before Panel because members initialise in this order and Panel's initialiser wraps
    // this pointer. Panel's side owns the object from then on; P only observes it and must not be
    // deleted here.
    TScriptedPlayer *P = new TScriptedPlayer;
    TRecordPlayerPanel Panel{nullptr, std::unique_ptr<TRecordPlayerBackend>(P)};
    TOpened()
    {
        // The tests call the timer's handler by hand, so a pending seek goes out at a known point.
        Panel.TimerSeekPosition->SetEnabled(false);
        EXPECT_TRUE(Panel.OpenRecordInPlayer(QStringLiteral("rec.mkv")));
        // Opening alone enables nothing: the controls wait for PlayerPreviewFileOpen, which brings
        // the duration.
        EXPECT_FALSE(Panel.ButtonPlay->Enabled());
        int32_t W = 0, H = 0;
        Panel.PlayerPreviewFileOpen(10'000'000, W, H); // 10 s
        EXPECT_TRUE(Panel.ButtonPlay->Enabled());
        EXPECT_TRUE(Panel.ProgressBar->Enabled());
    }
};

} // namespace

TEST(RecordingPlayerTest, TimeTextAndButtonShift)
{
    EXPECT_EQ(RecordTimeText(3'000, 65'000), QStringLiteral("00:03 / 01:05"));
    // Past 60 whole minutes both times show hours.
    EXPECT_EQ(RecordTimeText(61'000, 61 * 60'000 + 5'000), QStringLiteral("00:01:01 / 01:01:05"));
    // Exactly 60 minutes is the boundary: the total already shows hours while the position at 0
    // does not, so one short time does not force the other into the same form.
    EXPECT_EQ(RecordTimeText(0, 60 * 60'000), QStringLiteral("00:00 / 01:00:00"));
    // The shift does not grow evenly with the scale (2 at 1.25, 7 at 1.5, 26 at 2.0), so each
    // scale has its own expected value.
    for (auto [Scale, Shift] : {std::pair{1.0, 0}, {1.25, 2}, {1.5, 7}, {2.0, 26}})
        EXPECT_EQ(PlayerButtonShift(Scale), Shift) << Scale;
}

TEST(RecordingPlayerTest, PlayStopAndEnd)
{
    TOpened T;
    TRecordPlayerPanel &Panel = T.Panel;
    // From the middle: plays.
    Panel.PlayerPreviewPosition(4'000'000);
    // Player times are in microseconds and the bar counts milliseconds: 4'000'000 / 1000 = 4000.
    EXPECT_EQ(Panel.ProgressBar->Position(), 4000);
    T.P->PTS = 4'000'000;
    Panel.ButtonPlayClick(Panel.ButtonPlay);
    EXPECT_FALSE(T.P->IsPaused);
    EXPECT_TRUE(Panel.ButtonPlay->Down());
    Panel.ButtonPlayClick(Panel.ButtonPlay);
    EXPECT_TRUE(T.P->IsPaused);
    EXPECT_FALSE(Panel.ButtonPlay->Down());

    // Within 50 ms of the end: back to the start, paused.
    T.P->PTS = 9'960'000;
    // The distance to the end is 10'000'000 - 9'960'000 = 40'000 microseconds, or 40 ms. Both the
    // player's PTS and the panel's position are set, since the scripted player does not link them.
    Panel.PlayerPreviewPosition(9'960'000);
    // Cleared so that the comparison below sees only the seeks of this click.
    T.P->Seeks.clear();
    Panel.ButtonPlayClick(Panel.ButtonPlay);
    EXPECT_TRUE(T.P->IsPaused);
    EXPECT_FALSE(Panel.ButtonPlay->Down());
    EXPECT_EQ(T.P->Seeks, (std::vector<TSeek>{{0, true, true}}));

    // The end of the file pauses, mutes and goes back to the start one timer period later.
    T.P->IsPaused = false;
    Panel.PlayerPreviewState(psEnd);
    EXPECT_TRUE(T.P->IsPaused);
    EXPECT_TRUE(T.P->Muted);
    EXPECT_TRUE(Panel.SeekArmed());
    // Only the target is stored so far; the seek itself is left to the timer.
    EXPECT_EQ(Panel.FSeekPosition, 0);

    Panel.ButtonStopClick(Panel.ButtonStop);
    // After a stop FPTS is -1 although the bar stands at 0, so the two cannot be used for each
    // other.
    EXPECT_EQ(Panel.FPTS, -1);
    EXPECT_EQ(Panel.ProgressBar->Position(), 0);
    EXPECT_EQ(T.P->Seeks.back(), (TSeek{0, true, true}));
}

TEST(RecordingPlayerTest, BarDragsSeekThrottled)
{
    TOpened T;
    TRecordPlayerPanel &Panel = T.Panel;
    T.P->IsPaused = false; // playing
    Panel.ProgressBar->SetPosition(1000);
    // Taking hold of the bar pauses playback and remembers in FWasPlaying that it was running,
    // which the release needs to decide whether to resume.
    Panel.ProgressBarChangePosBegin(Panel.ProgressBar);
    EXPECT_TRUE(T.P->IsPaused);
    EXPECT_EQ(Panel.FWasPlaying, 1);
    EXPECT_TRUE(Panel.SeekArmed());
    for (int64_t P : {2000, 3000, 4000}) {
        Panel.ProgressBar->SetPosition(P);
        Panel.ProgressBarChangePosMoving(Panel.ProgressBar);
    }
    EXPECT_TRUE(T.P->Seeks.empty()); // nothing until the timer runs
    // The three moves left one pending seek holding the newest position: 4000 on the bar becomes
    // 4'000'000. Running the handler also disarms it, so the next move can arm it again.
    Panel.TimerSeekPositionTimer(Panel.TimerSeekPosition);
    EXPECT_EQ(T.P->Seeks, (std::vector<TSeek>{{4'000'000, true, true}}));
    EXPECT_FALSE(Panel.SeekArmed());

    Panel.ProgressBar->SetPosition(5000);
    Panel.ProgressBarChangePosMoving(Panel.ProgressBar);
    Panel.ProgressBar->SetPosition(6000);
    // Releasing seeks at once and drops the seek armed by the move to 5000. Otherwise the timer
    // would later run a third seek after the drag is over.
    Panel.ProgressBarChangePosEnd(Panel.ProgressBar);
    EXPECT_FALSE(Panel.SeekArmed());
    EXPECT_EQ(T.P->Seeks.back(), (TSeek{6'000'000, true, true}));
    EXPECT_EQ(T.P->Seeks.size(), 2u);
    EXPECT_FALSE(T.P->IsPaused); // it was playing
    EXPECT_TRUE(Panel.ButtonPlay->Down());

    // A drag that began paused ends paused.
    Panel.ButtonPlayClick(Panel.ButtonPlay);
    ASSERT_TRUE(T.P->IsPaused);
    Panel.ProgressBarChangePosBegin(Panel.ProgressBar);
    Panel.ProgressBar->SetPosition(2000);
    Panel.ProgressBarChangePosEnd(Panel.ProgressBar);
    EXPECT_TRUE(T.P->IsPaused);
    EXPECT_EQ(Panel.FWasPlaying, 0);
}

TEST(RecordingPlayerTest, FailedOpenShowsTheErrorAndStaysDisabled)
{
    auto *P = new TScriptedPlayer;
    // Set before the panel opens the file, since Open returns this value.
    P->OpenOk = false;
    TRecordPlayerPanel Panel(nullptr, std::unique_ptr<TRecordPlayerBackend>(P));
    QString Shown;
    QTimer Answer;
    Answer.setInterval(5);
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        for (QWidget *W : QApplication::topLevelWidgets())
            if (auto *F = dynamic_cast<TMessageForm *>(W->isVisible() ? TControl::FromWidget(W) : nullptr)) {
                Shown = F->Message ? F->Message->Caption() : QString();
                F->SetModalResult(IDOK);
            }
    });
    // Must run before the open call: the error box is modal and holds that call until this timer,
    // firing inside the box's own event loop, reads the text and closes it.
    Answer.start();
    EXPECT_FALSE(Panel.OpenRecordInPlayer(QStringLiteral("broken.mkv")));
    EXPECT_EQ(Shown, QStringLiteral("broken"));
    EXPECT_FALSE(Panel.ButtonPlay->Enabled());
    EXPECT_FALSE(Panel.ButtonStop->Enabled());
    EXPECT_FALSE(Panel.ProgressBar->Enabled());
}
