// The waveform ruler on the offscreen platform: how its bands stack, the pause intervals (list,
// drawing, clicks), marker limits, the waveform drawn from a real tone, and the worker held by a
// press, including a control destroyed while the press holds it.
#include "src/cutting/ruler/WavePosbar.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Controls.h"
#include "src/cutting/ruler/WaveExtractThread.h"
#include "src/cutting/ruler/WavePeaks.h"
#include "tests/common/MainThreadWait.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using testsupport::WaitUntil;

namespace
{

// A picture that counts its own end.
struct TCounted : TBitmap32 {
    explicit TCounted(int &Ends) : FEnds(Ends) {}
    ~TCounted() override { ++FEnds; }
    int &FEnds;
};

QString HalfScaleTone()
{
    return mediafixtures::Make(
        QStringLiteral("wavepeak-stereo44-12s.wav"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("aevalsrc=0.5*sin(2*PI*2205*t)|0.5*sin(2*PI*2205*t):s=44100:d=12"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("wav")});
}

struct TWaveRuler : ::testing::Test {
    void SetUp() override
    {
        C = std::make_unique<TAudioWavePosbar>(nullptr);
        C->SetBounds(0, 0, 600, 120);
        B().SetEndTime(10000);
        C->Resize();
        C->PaintBuffer();
        C->Resize();
        Mouse->SetCursorPos(TPoint{-5000, -5000});
    }
    TAudioWavePosbarBlock &B() { return *C->AudioWavePosbarBlock(); }
    TAudioWavePosbarLayerTime &Time() { return B().WaveLayerTime(); }
    void Send(QEvent::Type Type, int X, int Y)
    {
        const QPointF Local(X, Y);
        const QPointF Global = C->Widget()->mapToGlobal(Local);
        Mouse->SetCursorPos(TPoint{int32_t(Global.x()), int32_t(Global.y())});
        QMouseEvent E(Type, Local, Global, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(C->Widget(), &E);
    }
    void Click(int X, int Y)
    {
        Send(QEvent::MouseButtonPress, X, Y);
        Send(QEvent::MouseButtonRelease, X, Y);
    }
    void AddInterval(int64_t Start, int64_t End)
    {
        Time().IntervalsPtr()->push_back(TIntervalData{Start, End, End, nullptr});
        C->Resize();
    }
    std::unique_ptr<TAudioWavePosbar> C;
};

} // namespace

TEST_F(TWaveRuler, BandsStackFromTheTopWithTheBoxInsideTheTimeBand)
{
    EXPECT_EQ(B().LayerTime->Top(), 10);
    EXPECT_EQ(B().LayerTime->Height(), 72);
    EXPECT_EQ(B().LayerMarkers->Top(), 82);
    EXPECT_EQ(B().LayerMarkers->Height(), 26);
    EXPECT_EQ(B().LayerScroll->Top(), 108);
    EXPECT_EQ(B().LayerThumb->Top(), 0);
    ASSERT_GT(Time().TextHeight(), 0);
    const TRect &R = B().AudioTrack()->TrackRect;
    EXPECT_EQ(R.Top, 10 + Time().TextHeight() + 1);
    EXPECT_EQ(R.Bottom, 72);
    EXPECT_EQ(R.Left, TTimePosbarBlock::Margin);
    // The box's frame: a line of ColorLines above the box's background.
    const TBitmap32 &Buf = C->Buffer();
    EXPECT_EQ(Buf.Pixel(300, R.Top + 1), Time().ColorLines);
    EXPECT_EQ(Buf.Pixel(300, R.Top + 2), Time().ColorBg);
    // The two starting markers mark no active fragment.
    ASSERT_EQ(B().LayerMarkers->MarkerCount(), 2);
    EXPECT_FALSE(B().LayerMarkers->Markers()[0].Visible);
}

TEST_F(TWaveRuler, IntervalListFreesPicturesAndTheLastDeletionDropsTheMarkers)
{
    int Ends = 0;
    Time().SetCountIntervals(5);
    ASSERT_EQ(Time().CountIntervals(), 5);
    EXPECT_EQ(Time().Intervals()[4].TimeEnd, 0);
    for (TIntervalData &I : *Time().IntervalsPtr())
        I.Bitmap = new TCounted(Ends);
    Time().SetCountIntervals(2);
    EXPECT_EQ(Ends, 3);
    Time().DeleteInterval(-1);
    Time().DeleteInterval(2);
    EXPECT_EQ(Time().CountIntervals(), 2);
    Time().DeleteInterval(0);
    EXPECT_EQ(Ends, 4);
    EXPECT_EQ(B().LayerMarkers->MarkerCount(), 2);
    Time().DeleteInterval(0);
    EXPECT_EQ(Ends, 5);
    EXPECT_EQ(Time().CountIntervals(), 0);
    EXPECT_EQ(B().LayerMarkers->MarkerCount(), 0);
}

TEST_F(TWaveRuler, AClickSelectsAnIntervalOnceAndAPressHoldsTheWorker)
{
    AddInterval(2000, 4000);
    AddInterval(6000, 7000);
    ASSERT_EQ(Time().VisibleIntervals.size(), 2u);
    int Selected = 0;
    C->OnSelectInterval = [&](TObject *) { ++Selected; };
    const TRect R = Time().VisibleIntervals[1].Rect;
    const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
    Send(QEvent::MouseButtonPress, X, Y);
    EXPECT_TRUE(C->GetThreadExtractWaves()->IsPauseExtract());
    Send(QEvent::MouseButtonRelease, X, Y);
    EXPECT_FALSE(C->GetThreadExtractWaves()->IsPauseExtract());
    EXPECT_EQ(C->IntervalIndex(), 1);
    EXPECT_EQ(Selected, 1);
    Click(X, Y);
    EXPECT_EQ(Selected, 1);
    // The selected interval is shaded darker than the other.
    C->PaintBuffer();
    const TRect L = Time().VisibleIntervals[0].Rect;
    EXPECT_NE(C->Buffer().Pixel(X, Y + 3), C->Buffer().Pixel((L.Left + L.Right) / 2, Y + 3));
    // The second press of a double click does not hold the worker.
    Send(QEvent::MouseButtonDblClick, X, Y);
    EXPECT_FALSE(C->GetThreadExtractWaves()->IsPauseExtract());
    Send(QEvent::MouseButtonRelease, X, Y);
}

TEST_F(TWaveRuler, MarkerDragsStayInsideTheTimeWindow)
{
    auto &M = B().WaveLayerMarkers();
    M.SetMarkerCount(2);
    M.Markers()[0].Time = 3000;
    M.Markers()[1].Time = 6000;
    for (const int64_t Min : {int64_t(-1), int64_t(2000)}) {
        M.Markers()[0].Time = 3000;
        M.TimeMin = Min;
        M.TimeMax = Min < 0 ? -1 : 8000;
        C->Resize();
        C->PaintBuffer();
        ASSERT_FALSE(M.VisibleMarkers.empty());
        const TRect R = M.VisibleMarkers[0].Rect;
        const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
        Send(QEvent::MouseButtonPress, X, Y);
        for (int Step = 1; Step <= 20; ++Step)
            Send(QEvent::MouseMove, X - Step * 15, Y);
        Send(QEvent::MouseButtonRelease, X - 300, Y);
        // A step that would pass the limit leaves the marker at its last place, one step short.
        const int64_t Step = RoundPx(15 * B().MsPerPx());
        if (Min < 0) {
            EXPECT_LT(M.Markers()[0].Time, 2000);
        } else {
            EXPECT_GE(M.Markers()[0].Time, 2000);
            EXPECT_LT(M.Markers()[0].Time, 2000 + Step);
        }
    }
}

TEST_F(TWaveRuler, TheWaveformOfATrackFillsTheBoxInItsColour)
{
    const QString File = HalfScaleTone();
    ASSERT_FALSE(File.isEmpty());
    B().SetFileName(File);
    B().AudioTrack()->CutEnd = 10000;
    const audiowave::TWavePaintData &D = *B().AudioTrack()->WavePaintData();
    ASSERT_TRUE(WaitUntil([&] { return D.EqualsTrack(B().AudioTrack()); }));
    C->PaintBuffer();
    const TRect R = B().AudioTrack()->TrackRect;
    // A steady tone: every column of the cut stands the full box high (gain 250 over the loudest).
    EXPECT_EQ(C->Buffer().Pixel(300, R.Bottom - 3), 0xFFACE0E8u);
    EXPECT_EQ(C->Buffer().Pixel(300, R.Top + 4), 0xFFACE0E8u);
    // Without peaks the box keeps only its frame, ticks and intervals.
    B().AudioTrack()->WavePaintData()->Clear();
    B().AudioTrack()->FileName.clear();
    C->PaintBuffer();
    EXPECT_EQ(C->Buffer().Pixel(300, R.Bottom - 3), Time().ColorBg);
}

// The waveform's colour lives with the picture indexes: copied with them, given to the block opaque.
TEST_F(TWaveRuler, TheWaveColourTravelsWithThePictureIndexes)
{
    EXPECT_EQ(C->ColorTrackWave(), TColor(0x00E8E0AC));
    EXPECT_EQ(B().ColorTrackWave(), 0xFFACE0E8u);
    TAudioWavePosbarBitmaps Src(nullptr);
    Src.ColorTrackWave = TColor(0x00336699);
    Src.BitmapIdxThumbNormal = 4;
    C->SetAudioWavePosbarBitmaps(Src);
    EXPECT_EQ(C->AudioWavePosbarBitmaps().BitmapIdxThumbNormal, 4);
    EXPECT_EQ(C->ColorTrackWave(), TColor(0x00336699));
    EXPECT_EQ(B().ColorTrackWave(), 0xFF996633u);
    // A colour set on the indexes reaches the block at the next change.
    C->AudioWavePosbarBitmaps().ColorTrackWave = TColor(0x00102030);
    C->ChangeAudioWavePosbarBitmaps();
    EXPECT_EQ(B().ColorTrackWave(), 0xFF302010u);
}

// Destroying the control while a press holds the worker mid-pass must return at once.
TEST_F(TWaveRuler, DestroyedWhileAPressHoldsExtractionItReturns)
{
    const QString File = HalfScaleTone();
    ASSERT_FALSE(File.isEmpty());
    audiowave::TThreadExtractWaves *Worker = C->GetThreadExtractWaves();
    Send(QEvent::MouseButtonPress, 300, 50);
    ASSERT_TRUE(Worker->IsPauseExtract());
    B().SetFileName(File);
    B().AudioTrack()->CutEnd = 10000;
    WaitUntil([] { return false; }, 200);
    std::atomic<bool> Done{false}, LetGo{false};
    // Lets a hung worker go after 10 s, so that a failure ends the test instead of hanging it.
    std::thread Guard([&] {
        for (int I = 0; I < 1000 && !Done; ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Done) {
            LetGo = true;
            Worker->ResumeExtract();
        }
    });
    C.reset();
    Done = true;
    Guard.join();
    EXPECT_FALSE(LetGo) << "the paused worker held up the close";
}
