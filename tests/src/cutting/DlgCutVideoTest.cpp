/*
 * Opens the trim dialog on small generated media clips and checks how its player, position bar,
 * cut field and buttons work together. ShowModalEx blocks until the dialog ends, so a test first
 * queues a callback with WhenTrimShown; a timer then runs it inside the modal loop, where it calls
 * the dialog's handlers or sends Qt events and stores readings in captured locals. Setting the
 * modal result afterwards ends the dialog, and the test compares the readings with the begin and
 * end handed back. Times of the player, the bar and the cut are in microseconds, so 1000000 is one
 * second.
 */
#include "src/cutting/DlgCutVideo.h"

#include "../../platform/ffmedia/MediaFixtures.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/cutting/ClipPlayer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/StringTable.h"
#include "tests/common/ControlShot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Runs Act on the trim dialog once it shows, then ends it with Result.
void WhenTrimShown(std::function<void(TFormCutVideo &)> Act, int32_t Result, int Tries = 500)
{
    // The lambda copies Act, Result and Tries because WhenTrimShown has returned long before the
    // timer fires. The timer belongs to the application object, so it also fires in the nested
    // loop of the modal dialog.
    QTimer::singleShot(10, QCoreApplication::instance(), [=] {
        // The pointer is tested before use, since the first polls may come before a dialog exists.
        if (FormCutVideo && FormCutVideo->Showing()) {
            Act(*FormCutVideo);
            // The result is set only after Act has returned, so Act can use the form freely.
            // Whatever a test wants to know must be copied out by then, because the form is a
            // local of the caller.
            FormCutVideo->SetModalResult(Result);
            return;
        }
        // Each retry waits another 10 ms, so 500 tries give the dialog about 5 seconds before the
        // failure is recorded.
        if (Tries > 0)
            WhenTrimShown(Act, Result, Tries - 1);
        else
            ADD_FAILURE() << "trim dialog never shown";
    });
}

// The counter clip's frame number, read from the bits drawn in its top rows; -1 without a picture.
int32_t ShownFrame(TFormCutVideo &D)
{
    // There may be no component player, for instance before a file is open; -1 cannot be mistaken
    // for a frame number, which starts at 0.
    TFFPlayer *player = D.Player->ComponentPlayer();
    if (!player)
        return -1;
    TBitmap32 frame;
    int64_t pts = 0;
    // The number takes 20 cells of 32 pixels, 640 in all. A narrower picture would put the last
    // sample, at x = 19 * 32 + 16 = 624, outside the bitmap or in the wrong cell.
    if (!player->CopyCurrentFrame(frame, pts) || frame.Width() < 640)
        return -1;
    int32_t n = 0;
    for (int32_t bit = 0; bit < 20; ++bit) {
        // Samples the middle of each cell, away from edges that coding blurs, and compares the low
        // colour byte with half brightness. Bit 0 is the leftmost cell: frame 25 is binary 11001,
        // so the cells at x = 16, 112 and 144 are bright.
        const TColor32 c = frame.Pixel(bit * 32 + 16, 8);
        if ((c & 0xFF) > 128)
            n |= 1 << bit;
    }
    return n;
}

// Keeps handling events for the whole time instead of sleeping, so focus changes, timers and
// repaints can happen meanwhile.
void Wait(int Ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Serves the main loop until Done; the bound is only a guard against a hang (decoding is slow on a
// loaded machine).
bool ServeUntil(const std::function<bool()> &Done)
{
    // The limit is 20 seconds. The tests here ignore the returned value: after a timeout they go
    // on, and the expectations on the recorded values show what was missing.
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so that a condition met by the last batch of events still counts when the
    // time is up.
    return Done();
}

// Holds the cut that goes into the dialog and comes back from it. Set Begin and End before Show;
// ShowModalEx writes the accepted markers into the same two fields.
struct TTrim {
    int64_t Begin = 0, End = 0;
    // Returns the modal result. The locals captured by Act stay alive while it runs, because Show
    // does not return before the dialog has ended.
    int32_t Show(const QString &File, std::function<void(TFormCutVideo &)> Act, int32_t Result = mrOk,
                 double FrameDuration = 0)
    {
        TFormCutVideo form(nullptr);
        // This has to come before ShowModalEx, which does not return until something ends the
        // dialog.
        WhenTrimShown(Act, Result);
        return form.ShowModalEx(QStringLiteral("Trim"), File, TCropInfo{}, 0, Begin, End, 0, true,
                                FrameDuration);
    }
};

} // namespace

// At 25 frames a second, the position 1 s is frame 25, so a step forward must show 26 and a step
// back from the same place 24. The frames are read from the picture itself, not computed from the
// player's time.
TEST(DlgCutVideo, FrameStepsShowTheNeighbouringFrames)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    int32_t before = -1, next = -1, back = -1;
    double step = 0;
    int64_t minCut = 0;
    trim.Show(clip, [&](TFormCutVideo &D) {
        step = D.FFrameDuration;
        minCut = D.ProgressBar->MinCutSize();
        D.Player->Seek(1000000, true);
        // The bar is set to the player's time by hand, so that both stand at the same place when
        // the step handler runs.
        D.ProgressBar->SetPosition(D.Player->Time());
        before = ShownFrame(D);
        D.ButtonNextStepClick(D.ButtonNextStep);
        // The new picture may arrive some time after the click, so the test waits for a change and
        // not for frame 26; a wrong frame then shows up in the comparison below.
        ServeUntil([&] { return ShownFrame(D) != before; });
        next = ShownFrame(D);
        D.Player->Seek(1000000, true);
        D.ProgressBar->SetPosition(D.Player->Time());
        // Frame 25 must be back on the screen first. Otherwise the next wait, for a picture other
        // than 25, would end at once on the 26 left from the forward step.
        ServeUntil([&] { return ShownFrame(D) == before; });
        D.ButtonBackStepClick(D.ButtonBackStep);
        ServeUntil([&] { return ShownFrame(D) != before; });
        back = ShownFrame(D);
    });
    // No frame duration given: the 25 frames a second of the stream decide.
    EXPECT_DOUBLE_EQ(step, 40000);
    // The shortest cut is two frames: 2 * 40000.
    EXPECT_EQ(minCut, 80000);
    EXPECT_EQ(before, 25);
    EXPECT_EQ(next, 26);
    EXPECT_EQ(back, 24);
}

// Starts half a frame (20000 of 40000 microseconds) before the end of the bar, where nothing is
// left to play.
TEST(DlgCutVideo, PlayOnTheLastFrameStartsAgainFromTheBeginning)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    int64_t restarted = -1;
    trim.Show(clip, [&](TFormCutVideo &D) {
        // Within one frame of the end.
        const int64_t end = D.ProgressBar->Max() - 20000;
        D.Player->Seek(end, true);
        D.ButtonPlayClick(D.ButtonPlay);
        // Playing alone would not prove a restart; the time must also have dropped below the place
        // the player was sent to.
        ServeUntil([&] { return D.Player->Playing() && D.Player->Time() < end; });
        restarted = D.Player->Time();
        D.Player->Pause();
    });
    // The start value -1 fails here if the callback never ran. The upper limit of one second
    // leaves room for playback that moved on before the reading.
    EXPECT_GE(restarted, 0);
    EXPECT_LT(restarted, 1000000);
}

// While the clip plays its play button shows the pause sign, and the play sign again once paused.
TEST(DlgCutVideo, ThePlayButtonShowsPauseWhilePlaying)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    QImage stopped, playing, paused;
    trim.Show(clip, [&](TFormCutVideo &D) {
        stopped = testsupport::GrabView(D.ButtonPlay);
        D.ButtonPlayClick(D.ButtonPlay);
        // The picture is taken only after the button's Down state has changed, since that may
        // happen later than the click.
        ServeUntil([&] { return D.ButtonPlay->Down(); });
        playing = testsupport::GrabView(D.ButtonPlay);
        D.ButtonPlayClick(D.ButtonPlay);
        ServeUntil([&] { return !D.ButtonPlay->Down(); });
        paused = testsupport::GrabView(D.ButtonPlay);
    });
    // Compares the drawn pixels, so a state that changes without a different sign on the button
    // would fail.
    EXPECT_NE(playing, stopped);
    EXPECT_EQ(paused, stopped);
}

// The playhead stands at 2 s while the begin marker is dragged to 3 s. The two differ so that the
// reading after Play tells which one playback started from.
TEST(DlgCutVideo, AfterAMarkerDragPlayGoesOnFromThePlayhead)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    int64_t resumed = -1;
    trim.Show(clip, [&](TFormCutVideo &D) {
        D.Player->Seek(2000000, true);
        D.ProgressBar->SetPosition(D.Player->Time());
        // The three handlers are called in the order of a real drag: begin, moving, end. No mouse
        // moves the marker here, so SetCutBegin does it between them.
        D.ProgressBarChangePosBegin(D.ProgressBar, msLeftCut, D.ProgressBar->CutBegin());
        D.ProgressBar->SetCutBegin(3000000);
        D.ProgressBarChangePosMoving(D.ProgressBar, msLeftCut, 3000000);
        D.ProgressBarChangePosEnd(D.ProgressBar, msLeftCut, 3000000);
        D.ButtonPlayClick(D.ButtonPlay);
        ServeUntil([&] { return D.Player->Playing(); });
        resumed = D.Player->Time();
        D.Player->Pause();
    });
    // Allows one frame below 2 s for the seek and half a second above for playback already
    // running. A start from the marker at 3 s would be outside this range.
    EXPECT_GE(resumed, 2000000 - 40000);
    EXPECT_LT(resumed, 2500000);
    EXPECT_EQ(trim.Begin, 3000000);
}

// Both markers start at 1 s and 3 s. A move of 39 leaves the caller's values as they were, a move
// of 40 is handed back, and a cancelled dialog changes nothing even after a move of 200000.
TEST(DlgCutVideo, OnlyMarkersMovedFortyMicrosecondsOrMoreAreHandedBack)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    struct TCase {
        int64_t BeginMove, EndMove;
        int32_t Result;
        int64_t Begin, End;
    };
    const TCase cases[] = {
        {39, -39, mrOk, 1000000, 3000000},
        {40, -40, mrOk, 1000040, 2999960},
        {200000, 0, mrCancel, 1000000, 3000000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.BeginMove);
        TTrim trim;
        trim.Begin = 1000000;
        trim.End = 3000000;
        trim.Show(
            clip,
            [&](TFormCutVideo &D) {
                D.ProgressBar->SetCutBegin(D.ProgressBar->CutBegin() + c.BeginMove);
                D.ProgressBar->SetCutEnd(D.ProgressBar->CutEnd() + c.EndMove);
                // The markers are moved by code, not by the user, so the flag is set by hand. What
                // remains to decide the outcome is the size of the move and the modal result.
                D.CutModified = true;
            },
            c.Result);
        EXPECT_EQ(trim.Begin, c.Begin);
        EXPECT_EQ(trim.End, c.End);
    }
}

// Setting the text is enough to move the markers: they are read right after SetText, with no key
// press or exit from the field. The same values must then come back through ShowModalEx.
TEST(DlgCutVideo, TypedCutMovesTheMarkersAndAFileThatCannotOpenKeepsTheDialog)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    int64_t begin = -1, end = -1;
    trim.Show(clip, [&](TFormCutVideo &D) {
        D.CutEdit->SetText(QStringLiteral("00:00:01.500 - 00:00:04.000"));
        begin = D.ProgressBar->CutBegin();
        end = D.ProgressBar->CutEnd();
    });
    EXPECT_EQ(begin, 1500000);
    EXPECT_EQ(end, 4000000);
    EXPECT_EQ(trim.Begin, 1500000);
    EXPECT_EQ(trim.End, 4000000);

    // The second part opens a text file with a video's name. The helper reports a failure if the
    // dialog never shows, so reaching mrCancel means it stayed open until the helper ended it.
    TTrim broken;
    const int32_t result = broken.Show(
        mediafixtures::TextFileNamedMp4(), [](TFormCutVideo &) {}, mrCancel);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(broken.Begin, 0);
}

TEST(DlgCutVideo, KeysInTheCutEditOverwriteItsPlacesAndBlanksReadAsZero)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    // sendEvent delivers the key before it returns, so the markers and the text can be read on the
    // next line without waiting.
    auto key = [](QWidget *W, int Key, const QString &Text) {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QCoreApplication::sendEvent(W, &press);
        QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
        QCoreApplication::sendEvent(W, &release);
    };
    TTrim trim;
    std::vector<int64_t> begins;
    QString blanked;
    trim.Show(clip, [&](TFormCutVideo &D) {
        D.CutEdit->SetText(QStringLiteral("00:00:01.500 - 00:00:04.000"));
        D.CutEdit->SetFocus();
        // Focus can arrive later than the request, so up to 100 waits of 10 ms are allowed.
        for (int I = 0; I < 100 && !D.CutEdit->Focused(); ++I)
            Wait(10);
        // The whole-seconds digit: a 3 typed over it, then blanked by backspace.
        D.CutEdit->SetSelStart(7);
        // Position 7 counts from 0 in "00:00:01.500" and is the digit 1. Overwriting it gives
        // 00:00:03.500, so the begin becomes 3500000.
        key(D.CutEdit->Widget(), Qt::Key_3, QStringLiteral("3"));
        begins.push_back(D.ProgressBar->CutBegin());
        // Backspace clears the place before the caret, so the caret goes to 8 to blank the digit
        // at 7. With that digit read as 0, the begin is 500000.
        D.CutEdit->SetSelStart(8);
        key(D.CutEdit->Widget(), Qt::Key_Backspace, QStringLiteral("\b"));
        blanked = D.CutEdit->Text();
        begins.push_back(D.ProgressBar->CutBegin());
    });
    EXPECT_EQ(begins, (std::vector<int64_t>{3500000, 500000}));
    // The blank is read as 0 and the field is written again from the markers.
    EXPECT_EQ(blanked, QStringLiteral("00:00:00.500 - 00:00:04.000"));
    EXPECT_EQ(trim.Begin, 500000);
}

// The begin starts off the frame grid on purpose: 1015000 / 40000 is 25.375 frames, so a plain
// addition of one frame would give 1055000 instead of 1040000.
TEST(DlgCutVideo, HeldUpDownButtonsStepTheMarkersByWholeFrames)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    trim.Begin = 1015000;
    trim.End = 3000000;
    std::vector<int64_t> begins;
    uint32_t firstInterval = 0, repeatInterval = 0;
    int64_t end = 0, endFloor = 0;
    trim.Show(clip, [&](TFormCutVideo &D) {
        D.UpDownMouseDown(D.ButtonUpLeft);
        begins.push_back(D.ProgressBar->CutBegin());
        firstInterval = D.TimerUpDown->Interval();
        // The timer's handler is called directly to stand for one repeat of the held button. The
        // interval read afterwards is the shorter one used while the button stays down.
        D.TimerUpDownTimer(D.TimerUpDown);
        begins.push_back(D.ProgressBar->CutBegin());
        repeatInterval = D.TimerUpDown->Interval();
        D.UpDownMouseUp(D.ButtonUpLeft);
        // Releasing the button must stop the repeat, or the marker would go on moving.
        EXPECT_FALSE(D.TimerUpDown->Enabled());

        D.UpDownMouseDown(D.ButtonDownRight);
        D.UpDownMouseUp(D.ButtonDownRight);
        end = D.ProgressBar->CutEnd();
        // The end never comes closer to the begin than the shortest cut.
        for (int i = 0; i < 80; ++i) {
            // From 2960000 down to the floor at 1160000 are 45 steps of 40000, so 80 presses
            // surely run into the limit.
            D.UpDownMouseDown(D.ButtonDownRight);
            D.UpDownMouseUp(D.ButtonDownRight);
        }
        endFloor = D.ProgressBar->CutEnd();
    });
    // Checked with ASSERT because the lines below index the vector, which is empty if the callback
    // never ran.
    ASSERT_EQ(begins.size(), 2u);
    // 1.015 s snaps to 1.000 s, then one frame up each time.
    EXPECT_EQ(begins[0], 1040000);
    EXPECT_EQ(begins[1], 1080000);
    EXPECT_EQ(firstInterval, 400u);
    EXPECT_EQ(repeatInterval, 100u);
    EXPECT_EQ(end, 2960000);
    // The floor is the begin after its two steps plus the shortest cut of two frames.
    EXPECT_EQ(endFloor, 1080000 + 80000);
    EXPECT_EQ(trim.Begin, 1080000);
    EXPECT_EQ(trim.End, 1160000);
}

TEST(DlgCutVideo, AudioModeShowsTheWaveAndCutsAtTheBarPosition)
{
    const QString tone = mediafixtures::ToneClip();
    ASSERT_FALSE(tone.isEmpty());
    TFormCutVideo form(nullptr);
    // The mode is set before the dialog is shown, which is why this test builds the form itself
    // instead of using TTrim.
    form.SetIsAudio(true);
    bool waveShown = false, videoHidden = false;
    int64_t max = 0;
    QString duration;
    WhenTrimShown(
        [&](TFormCutVideo &D) {
            waveShown = D.ImagePreview->Visible();
            videoHidden = !D.PanelPreview->Visible();
            max = D.ProgressBar->Max();
            // The marks are set where the bar stands, not where the player is.
            D.ProgressBar->SetPosition(500000);
            D.CutBeginButtonClick(D.CutBeginButton);
            D.ProgressBar->SetPosition(1500000);
            D.CutEndButtonClick(D.CutEndButton);
            duration = D.LabelCutDuration->Caption();
        },
        mrOk);
    int64_t begin = 0, end = 0;
    EXPECT_EQ(form.ShowModalEx(QStringLiteral("Trim"), tone, TCropInfo{}, 0, begin, end, 0, true, 0), mrOk);
    EXPECT_TRUE(waveShown);
    EXPECT_TRUE(videoHidden);
    // The tone is about 2 s long; the 0.1 s of tolerance allows for a coded length that is not
    // exact.
    EXPECT_NEAR(double(max), 2e6, 1e5);
    EXPECT_EQ(begin, 500000);
    EXPECT_EQ(end, 1500000);
    EXPECT_TRUE(duration.startsWith(CAPTION_AUDIO_CUT_DURATION)) << duration.toStdString();
}

namespace
{

void CutVideoKey(QWidget *W, QChar C)
{
    // Qt numbers its digit keys from Key_0. For the other characters typed here, the space, colon,
    // full stop and minus, the key code equals the character's code.
    const int key = C.isDigit() ? Qt::Key_0 + C.digitValue() : int(C.unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(C));
    QCoreApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(C));
    QCoreApplication::sendEvent(W, &release);
}

} // namespace

// In the second case the old end is 1 s, so once the begin reads 00:00:02 it lies past the end
// until the end's digits are typed too. The begin must not be pulled back to the old end on the
// way.
TEST(DlgCutVideo, ARangeTypedKeyByKeyKeepsItsBegin)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    struct TCase {
        const char *Name;
        int64_t Begin, End;
        bool SelectAll;
        QString Typed;
        int64_t NewBegin, NewEnd;
    };
    // On the way the typed begin passes the end still shown (a blanked field, an old end of 1 s).
    const TCase cases[] = {
        {"over a selected field", 0, 0, true, QStringLiteral("00:00:01.000 - 00:00:04.000"), 1000000,
         4000000},
        {"over a shorter cut", 0, 1000000, false, QStringLiteral("00:00:02.000 - 00:00:04.500"), 2000000,
         4500000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTrim trim;
        trim.Begin = c.Begin;
        trim.End = c.End;
        QString shown;
        trim.Show(clip, [&](TFormCutVideo &D) {
            D.CutEdit->SetFocus();
            for (int I = 0; I < 100 && !D.CutEdit->Focused(); ++I)
                Wait(10);
            D.CutEdit->SetSelStart(0);
            // 27 is the length of the whole text: two times of 12 characters and the 3 of " - ".
            // With 0 nothing is selected and the keys overwrite from the caret at the start.
            D.CutEdit->SetSelLength(c.SelectAll ? 27 : 0);
            for (const QChar ch : c.Typed)
                CutVideoKey(D.CutEdit->Widget(), ch);
            // The exit handler is called directly, so the text compared below is the one left
            // after the field has been finished with.
            D.CutEditExit(D.CutEdit);
            shown = D.CutEdit->Text();
        });
        EXPECT_EQ(shown.toStdString(), c.Typed.toStdString());
        EXPECT_EQ(trim.Begin, c.NewBegin);
        EXPECT_EQ(trim.End, c.NewEnd);
    }
}

// Works out from the bar's own measures where the cut must lie in pixels, looks for the markers in
// a grab of the bar, then moves one with real mouse events.
TEST(DlgCutVideo, TheBarShowsBlueMarkersAtTheCutThatTheMouseCanDrag)
{
    const QString clip = mediafixtures::CounterClip();
    ASSERT_FALSE(clip.isEmpty());
    TTrim trim;
    trim.Begin = 1000000;
    trim.End = 4000000;
    int32_t leftBlue = -1, rightBlue = -1, beginX = 0, endX = 0;
    int64_t dragged = -1;
    trim.Show(
        clip,
        [&](TFormCutVideo &D) {
            TPosbar &bar = *D.ProgressBar;
            const QImage shot = bar.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Time 0 lies right of the left marker's width and half a thumb. The usable width is
            // what remains of the bar after both marker images and one full thumb.
            const int32_t track = bar.CutLeftImage().Width() + bar.ThumbImage().Width() / 2;
            const int32_t width = bar.Width() - bar.CutLeftImage().Width() - bar.CutRightImage().Width() -
                                  bar.ThumbImage().Width();
            // Multiplied in 64 bits: with a width of 600 pixels, 600 * 4000000 is already more
            // than a 32-bit integer holds.
            beginX = track + int32_t(int64_t(width) * 1000000 / bar.Max());
            endX = track + int32_t(int64_t(width) * 4000000 / bar.Max());
            // The blue pixels nearest to the left and the right of the cut.
            for (int32_t x = 0; x < shot.width(); ++x)
                for (int32_t y = 0; y < shot.height(); ++y) {
                    const QColor px = shot.pixelColor(x, y);
                    // Accepts a range of blues, not one exact colour, so shading and smoothed
                    // edges of the markers still count.
                    if (px.blue() > 150 && px.red() < 120) {
                        // Columns are scanned from left to right, so the last hit before the begin
                        // is the nearest one on that side, while on the other side the first hit
                        // after the end is kept.
                        if (x < beginX)
                            leftBlue = x;
                        if (x > endX && rightBlue < 0)
                            rightBlue = x;
                    }
                }
            // The left marker taken by the mouse and dragged to 2 s.
            const int32_t y = bar.Height() - 3;
            const int32_t to = track + int32_t(int64_t(width) * 2000000 / bar.Max());
            // Qt's buttons argument is the state after the event, so a release carries no button
            // while the press and the moves carry the left one.
            const auto mouse = [&](QEvent::Type Type, int32_t X) {
                QMouseEvent e(Type, QPointF(X, y), bar.Widget()->mapToGlobal(QPointF(X, y)), Qt::LeftButton,
                              Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
                QCoreApplication::sendEvent(bar.Widget(), &e);
            };
            // The left marker lies to the left of the begin, so it is taken 3 pixels before it.
            // The drag ends 3 pixels before its target as well, which keeps the grip and puts the
            // begin itself at 2 s.
            mouse(QEvent::MouseButtonPress, beginX - 3);
            mouse(QEvent::MouseMove, (beginX + to) / 2);
            mouse(QEvent::MouseMove, to - 3);
            mouse(QEvent::MouseButtonRelease, to - 3);
            dragged = bar.CutBegin();
        },
        mrOk);
    // One pixel covers many milliseconds of the clip, so the dragged time can only be close to 2
    // s. The value handed back must still equal the marker exactly.
    EXPECT_NEAR(double(dragged), 2e6, 2.5e5);
    EXPECT_EQ(trim.Begin, dragged);
    // The left marker ends at the begin, the right one starts at the end.
    EXPECT_GE(leftBlue, beginX - 3);
    EXPECT_GE(rightBlue, endX);
    EXPECT_LE(rightBlue, endX + 3);
}

// The caller passes a step of 50000 for both files. It holds for the PCM record, while the AAC
// track uses its own block: 1024 / 44100 s is about 23220 microseconds.
TEST(DlgCutVideo, TheArrowsStepAVoiceRecordByTheCallersStepAndACodedTrackByItsBlock)
{
    // A microphone's 22 kHz mono PCM has no blocks of its own; its packets are 93 ms long.
    const QString wav = mediafixtures::Make(
        QStringLiteral("voice22k.wav"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=300:r=22050:d=3"), QStringLiteral("-ac"), QStringLiteral("1"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("wav")});
    const QString tone = mediafixtures::ToneClip();
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(tone.isEmpty());
    struct TCase {
        QString File;
        int64_t Step;
    };
    // The tone's sound is AAC at 44.1 kHz: blocks of 1024 samples.
    const TCase cases[] = {{wav, 50000}, {tone, 23220}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TFormCutVideo form(nullptr);
        form.SetIsAudio(true);
        int64_t stepped = -1;
        WhenTrimShown(
            [&](TFormCutVideo &D) {
                // The begin starts at 0, so after one press its position is the step itself.
                D.UpDownMouseDown(D.ButtonUpLeft);
                D.UpDownMouseUp(D.ButtonUpLeft);
                stepped = D.ProgressBar->CutBegin();
            },
            mrCancel);
        int64_t begin = 0, end = 0;
        form.ShowModalEx(QStringLiteral("Trim"), c.File, TCropInfo{}, 0, begin, end, 0, true, 50000.0);
        // A tolerance of one microsecond covers the rounding of 23219.95.
        EXPECT_NEAR(double(stepped), double(c.Step), 1.0);
    }
}

namespace
{

// A sine of Seconds as Name, made with the ffmpeg arguments Codec (rate, channels and coder).
QString CutVideoLongTone(const QString &Name, int Seconds, int Rate, const QStringList &Codec)
{
    // The first arg call fills %1 with the rate, the second %2 with the length in seconds.
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=f=300:r=%1:d=%2").arg(Rate).arg(Seconds)};
    // Codec goes after the input, because ffmpeg applies options in that place to the output file.
    return mediafixtures::Make(Name, args + Codec);
}

} // namespace

// A sound's play starts where the bar was clicked, and "[" marks where the player says it is.
TEST(DlgCutVideo, ASoundPlaysFromTheBarsPositionAndTheBracketMarksThePlayersPosition)
{
    const QString song = CutVideoLongTone(
        QStringLiteral("song-90s.mp3"), 90, 44100,
        {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
         QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-f"), QStringLiteral("mp3")});
    const QString voice =
        CutVideoLongTone(QStringLiteral("voice-60s-22k.wav"), 60, 22050,
                         {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"),
                          QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("wav")});
    // Songs often carry their cover as a picture stream of one frame.
    const QString covered = mediafixtures::Make(QStringLiteral("song-90s-cover.mp3"),
                                                {QStringLiteral("-f"),
                                                 QStringLiteral("lavfi"),
                                                 QStringLiteral("-i"),
                                                 QStringLiteral("sine=f=300:r=44100:d=90"),
                                                 QStringLiteral("-f"),
                                                 QStringLiteral("lavfi"),
                                                 QStringLiteral("-i"),
                                                 QStringLiteral("color=c=red:s=64x64:d=0.04"),
                                                 QStringLiteral("-map"),
                                                 QStringLiteral("0:a"),
                                                 QStringLiteral("-map"),
                                                 QStringLiteral("1:v"),
                                                 QStringLiteral("-c:a"),
                                                 QStringLiteral("libmp3lame"),
                                                 QStringLiteral("-c:v"),
                                                 QStringLiteral("mjpeg"),
                                                 QStringLiteral("-pix_fmt"),
                                                 QStringLiteral("yuvj420p"),
                                                 QStringLiteral("-disposition:v"),
                                                 QStringLiteral("attached_pic"),
                                                 QStringLiteral("-id3v2_version"),
                                                 QStringLiteral("3"),
                                                 QStringLiteral("-f"),
                                                 QStringLiteral("mp3")});
    ASSERT_FALSE(song.isEmpty());
    ASSERT_FALSE(voice.isEmpty());
    ASSERT_FALSE(covered.isEmpty());
    for (const QString &file : {song, voice, covered}) {
        SCOPED_TRACE(file.toStdString());
        TFormCutVideo form(nullptr);
        form.SetIsAudio(true);
        // The player's time runs on while the test looks: each reading may be as far past the click
        // as the time the test took since, however long the machine kept it waiting.
        int64_t clicked = -1, started = -1, startedWithin = 0, later = -1, laterWithin = 0;
        int64_t mark = -1, before = -1, after = -1;
        WhenTrimShown(
            [&](TFormCutVideo &D) {
                // A click on the bar at 40 %, then play.
                clicked = D.ProgressBar->Max() * 4 / 10;
                // Repeats what a click on the bar does: the begin handler, the new position, the
                // end handler. For a 90 s song 40 % is 36 s, far enough from 0 that a start from
                // the beginning would be noticed.
                D.ProgressBarChangePosBegin(D.ProgressBar, msProgress, clicked);
                D.ProgressBar->SetPosition(clicked);
                D.ProgressBarChangePosEnd(D.ProgressBar, msProgress, clicked);
                QElapsedTimer sincePlay;
                // Started before the click on Play, so the time the handler itself takes is part
                // of the allowance.
                sincePlay.start();
                D.ButtonPlayClick(D.ButtonPlay);
                started = D.Player->Time();
                // Nanoseconds are divided by 1000 to get microseconds, the unit of the player's
                // time.
                startedWithin = sincePlay.nsecsElapsed() / 1000;
                // Played on: the time moved past the click.
                ServeUntil([&] { return D.Player->Time() > clicked; });
                later = D.Player->Time();
                laterWithin = sincePlay.nsecsElapsed() / 1000;
                // The progress handler is called by hand, so the test does not depend on when the
                // timer would next fire.
                D.ProgressTimerTimer(D.ProgressTimer);
                // The player keeps running while the button is pressed, so its time is read on
                // both sides of the click and the mark has to fall between the two readings.
                before = D.Player->Time();
                D.CutBeginButtonClick(D.CutBeginButton);
                after = D.Player->Time();
                mark = D.ProgressBar->CutBegin();
                D.Player->Pause();
            },
            mrCancel);
        int64_t begin = 0, end = 0;
        form.ShowModalEx(QStringLiteral("Trim"), file, TCropInfo{}, 0, begin, end, 0, false, 50000.0);
        // The start may be off by 50 ms, plus the real time that passed since the click.
        EXPECT_NEAR(double(started), double(clicked), 50000.0 + double(startedWithin));
        EXPECT_GT(later, clicked);
        EXPECT_LT(later, clicked + 3000000 + laterWithin);
        // "[" marks a time the player was at while the button was pressed.
        EXPECT_GE(mark, before - 40000);
        EXPECT_LE(mark, after + 40000);
    }
}
