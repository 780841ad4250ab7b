// The voice-over panel recording from a stand-in sound source into a window-free host: what a stop,
// a stop from outside, the countdown over the preview and a discard leave, how failures show, the
// stored settings, and the level meter and mixer controls.
#include "src/audiotools/FrameAudioRecord.h"

#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/FrameAudioRecordHost.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/MusicTrack.h"
#include "tests/platform/capture/CaptureRecording.h"
#include "tests/platform/capture/HangingListing.h"
#include "tests/src/audiotools/RecorderTestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

namespace
{

using recordertest::Spin;
using recordertest::SpinUntil;

TCaptureDeviceTable FrameStandIn()
{
    return recordertest::StandIn(1);
}

class TFrameHost : public TFrameAudioRecordHost
{
public:
    TFrameHost()
    {
        FPlayer.Init(nullptr);
        Devices = FrameStandIn();
    }
    TCaptureDeviceTable CaptureDevices() override { return Devices; }
    TCaptureDeviceTable ListCaptureDevices(const std::atomic<bool> &Stop) override
    {
        return System ? TCaptureDeviceTable::FromSystem(&Stop) : Devices;
    }
    QString RecordsFolder() override { return Folder; }
    void SetRecordsFolder(const QString &Value) override { Folder = Value; }
    const TTrackList *Voices() override { return &List; }
    TBassPlayer *Player() override { return &FPlayer; }
    int32_t SlideCount() override { return Slides; }
    int64_t ProjectDuration() override { return 60000; }
    int64_t TimePosition() override { return Position; }
    void SetTimePosition(int64_t Ms, bool) override { Position = Ms; }
    bool PreviewPlaying() override { return Playing; }
    void PlayClick() override
    {
        Playing = !Playing;
        ++PlayClicks;
    }
    void ResetPreviewTag() override {}
    void SeekPreview(int64_t Ms) override { Seeks << Ms; }
    void EnablePlayButton() override {}
    TSelectInterval SelectInterval() override { return Interval; }
    void SetSelectInterval(const TSelectInterval &Value) override { Interval = Value; }
    void ScrollToVoiceRow() override {}
    void EndTimelineDrag() override {}
    TVyqProjectView *ProjectView() override { return View; }
    int32_t PlaceRecord(const QString &FileName, int64_t Old, int64_t Len) override
    {
        ++UndoSteps;
        Placed << FileName;
        return PlaceVoiceRecording(List, FileName, Old, Len);
    }

    TBassPlayer FPlayer{nullptr};
    TCaptureDeviceTable Devices;
    // The system's devices in place of Devices.
    bool System = false;
    TTrackList List;
    QString Folder;
    int32_t Slides = 0;
    int64_t Position = 5000;
    bool Playing = false;
    int32_t PlayClicks = 0;
    QList<int64_t> Seeks;
    TVyqProjectView *View = nullptr;
    TSelectInterval Interval;
    QStringList Placed;
    int32_t UndoSteps = 0;
};

class FrameAudioRecord : public recordertest::TRecorderTest
{
protected:
    void SetUp() override
    {
        TRecorderTest::SetUp();
        Host.Folder = FDir.path();
    }
    std::unique_ptr<TFrameAudioRecord> Make()
    {
        auto F = std::make_unique<TFrameAudioRecord>(nullptr, Host);
        EXPECT_TRUE(SpinUntil([&] { return F->DevicesListed(); }, 10000)) << "the devices never came in";
        F->FCountdownSeconds = 0;
        F->SetFormat({0, 0, 1, 3, false}); // WAV mono 44100
        return F;
    }
    // Starts and waits until the encoder runs.
    static void Record(TFrameAudioRecord &F)
    {
        F.ButtonStartRecordClick(F.ButtonStartRecord);
        ASSERT_TRUE(SpinUntil([&] { return F.Working(); }, 10000)) << F.LastError().toStdString();
    }
    TFrameHost Host;
};

void AddVoice(TTrackList &List, const QString &File, int64_t Start, int64_t Len)
{
    auto *T = new TMusicTrack(&List);
    T->FileName = File;
    T->Duration = Len;
    T->CutEnd = Len;
    T->SetTimeStart(Start);
    List.AddTrack(T, true);
}

// A preview canvas for the countdown, and how much of the countdown's orange ring it shows.
struct TPreview {
    TPreview() { View.SetBounds(0, 0, 320, 240); }
    int32_t RingPixels()
    {
        const QImage Shown = View.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int32_t N = 0;
        for (int32_t y = 0; y < Shown.height(); ++y)
            for (int32_t x = 0; x < Shown.width(); ++x) {
                const QRgb c = Shown.pixel(x, y);
                N += qRed(c) > 150 && qRed(c) > qGreen(c) + 60 && qBlue(c) < 60;
            }
        return N;
    }
    TVyqProjectView View{nullptr};
};

QString ShippedData()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data/");
}

} // namespace

TEST(FrameAudioRecordCountdown, TheShippedPictureCountsThreeSecondsDownOnce)
{
    TGifReader Gif;
    ASSERT_TRUE(Gif.LoadFromFile(ShippedData() + QStringLiteral("Countdown.gif")));
    ASSERT_GT(Gif.ImageCount(), 2);
    EXPECT_EQ(Gif.DurationMs(), 3000);
    EXPECT_EQ(Gif.LoopCount(), -1);
    for (int32_t i = 0; i < Gif.ImageCount(); ++i)
        EXPECT_GT(Gif.FrameDelayMs(i), 0) << i;
    // A see-through corner around an opaque disc, and another picture for every second.
    TBitmap32 First, Second, Last;
    Gif.RenderFrame(0, First);
    Gif.RenderFrame(Gif.FrameAtTime(1000), Second);
    Gif.RenderFrame(Gif.ImageCount() - 1, Last);
    EXPECT_EQ(First.Pixel(1, 1) >> 24, 0u);
    EXPECT_EQ(First.Pixel(First.Width() / 2, 20) >> 24, 0xFFu);
    const auto Differ = [](const TBitmap32 &A, const TBitmap32 &B) {
        int32_t N = 0;
        for (int32_t i = 0; i < A.Width() * A.Height(); ++i)
            N += A.Bits()[i] != B.Bits()[i];
        return N;
    };
    EXPECT_GT(Differ(First, Second), 500);
    EXPECT_GT(Differ(Second, Last), 500);
    TBitmap32 Mask;
    ASSERT_TRUE(LoadPngToBitmap32(&Mask, ShippedData() + QStringLiteral("CountdownMask.png")));
    EXPECT_EQ(Mask.Width(), Gif.Width());
    EXPECT_EQ(Mask.Height(), Gif.Height());
}

TEST_F(FrameAudioRecord, TheCountdownPaintsOverThePreviewThenRecordingStarts)
{
    TPreview Preview;
    Host.View = &Preview.View;
    EXPECT_EQ(Preview.RingPixels(), 0);
    // A failed recording's box is answered, so that the checks below tell of it.
    testsupport::TFormAnswer<TMessageForm> Ok([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    auto F = Make();
    F->FCountdownSeconds = 3;
    QElapsedTimer Clock;
    Clock.start();
    F->ButtonStartRecordClick(F->ButtonStartRecord);
    ASSERT_EQ(F->fCounterTag, 1);
    EXPECT_TRUE(F->Gif && F->GifRenderer && F->BmpCounter && F->BmpMask);
    EXPECT_TRUE(Preview.View.View()->OnPaint32);
    // The ring as the countdown runs, up to the end of the picture, which arms the end timer.
    std::vector<int32_t> Rings;
    ASSERT_TRUE(SpinUntil(
        [&] {
            if (F->TimerCounterEnd->Enabled())
                return true;
            Rings.push_back(Preview.RingPixels());
            return false;
        },
        10000));
    // Shown, and running out over a second.
    bool RunsOut = false;
    for (size_t i = 0; i < Rings.size(); ++i)
        for (size_t j = i + 1; j < Rings.size() && Rings[i] > 1000; ++j)
            RunsOut = RunsOut || Rings[j] < Rings[i] / 2;
    EXPECT_TRUE(RunsOut) << Rings.size() << " looks";
    // Nothing records before the end timer.
    EXPECT_GE(Clock.elapsed(), 2900);
    EXPECT_EQ(F->fCounterTag, 1);
    EXPECT_FALSE(F->Working());
    ASSERT_TRUE(SpinUntil([&] { return F->Working(); }, 10000)) << F->LastError().toStdString();
    EXPECT_FALSE(Preview.View.View()->OnPaint32);
    EXPECT_FALSE(F->Gif || F->GifRenderer || F->BmpCounter || F->BmpMask);
    EXPECT_EQ(Preview.RingPixels(), 0);
    EXPECT_TRUE(Host.Interval.isRecWorking);
    Spin(500);
    F->ButtonStopRecordClick(F->ButtonStopRecord);
    EXPECT_EQ(F->LastError().toStdString(), "");
    EXPECT_EQ(Host.Placed.size(), 1);

    // Without its picture the countdown is left out and the recording starts at once.
    QTemporaryDir Empty;
    const QString Saved = ProgramFolder;
    ProgramFolder = Empty.path() + u'/';
    F->ButtonStartRecordClick(F->ButtonStartRecord);
    ProgramFolder = Saved;
    EXPECT_FALSE(Preview.View.View()->OnPaint32);
    EXPECT_FALSE(F->Gif);
    ASSERT_TRUE(SpinUntil([&] { return F->Working(); }, 10000)) << F->LastError().toStdString();
    Spin(500);
    F->ButtonStopRecordClick(F->ButtonStopRecord);
    EXPECT_EQ(F->LastError().toStdString(), "");
    EXPECT_EQ(Host.Placed.size(), 2);
}

TEST_F(FrameAudioRecord, AStopPlacesTheRecordWhereRecordingBegan)
{
    AddVoice(Host.List, QString::fromUtf16(u"/v/Запись1.wav"), 20000, 1000);
    AddVoice(Host.List, QString::fromUtf16(u"/v/запись2.mp3"), 30000, 1000);
    auto F = Make();
    recordertest::TRecordSpan Span;
    F->ButtonStartRecordClick(F->ButtonStartRecord);
    EXPECT_EQ(F->fCounterTag, 1);
    EXPECT_TRUE(F->ButtonStopRecord->Visible());
    EXPECT_FALSE(F->ComboBoxCodec->Enabled()); // the format is fixed from the countdown on
    ASSERT_TRUE(Span.WaitRunning([&] { return F->Working(); }, 10000)) << F->LastError().toStdString();
    EXPECT_TRUE(Host.Interval.isSelect);
    EXPECT_TRUE(Host.Interval.isRecWorking);
    EXPECT_EQ(Host.Interval.TimeBgn, 5000);
    // The cursor runs by the clock while nothing plays along.
    EXPECT_TRUE(SpinUntil([&] { return Host.Position >= 5800; }, 10000)) << Host.Position;
    EXPECT_LE(Host.Position, 5000 + Span.Since(0) + 250);
    Span.RecordFor(2000);
    const QString File = F->FRecordFileName;
    EXPECT_EQ(QFileInfo(File).completeBaseName(), QString::fromUtf16(u"Запись3"));
    Span.Mark(Span.StopCall);
    F->ButtonStopRecordClick(F->ButtonStopRecord);
    Span.Mark(Span.Stopped);
    EXPECT_FALSE(F->Working());
    EXPECT_TRUE(F->LastError().isEmpty()) << F->LastError().toStdString();
    ASSERT_EQ(Host.Placed, QStringList{File});
    EXPECT_EQ(Host.UndoSteps, 1);
    EXPECT_TRUE(F->FRecordFileName.isEmpty());
    EXPECT_FALSE(Host.Interval.isSelect);
    const capturetest::TWritten W = capturetest::Probe(File);
    ASSERT_TRUE(W.Error.isEmpty()) << W.Error.toStdString();
    EXPECT_EQ(W.SampleRate, 44100);
    EXPECT_EQ(W.Channels, 1);
    recordertest::ExpectRecordLength(W.Seconds, Span);
    const TMusicTrack *T = Host.List.GetTrack(0);
    EXPECT_EQ(T->FileName, File);
    EXPECT_EQ(T->TimeStart(), 5000);
    EXPECT_NEAR(double(T->CutEnd), W.Seconds * 1000, 100);
    // The stop button's own stop shows no message later.
    int32_t Boxes = 0;
    testsupport::TFormAnswer<TMessageForm> Ok([&](TMessageForm &M) {
        ++Boxes;
        M.SetModalResult(mrOk);
    });
    Spin(200);
    EXPECT_EQ(Boxes, 0);
    EXPECT_FALSE(F->TimerBreakRecord->Enabled());
    EXPECT_TRUE(F->ButtonStartRecord->Visible());
}

TEST_F(FrameAudioRecord, AStopFromOutsideTellsTheUserAndAddsNoSecondStep)
{
    auto F = Make();
    Record(*F);
    Spin(500);
    TObject Outside;
    int32_t Boxes = 0;
    testsupport::TFormAnswer<TMessageForm> Ok([&](TMessageForm &M) {
        ++Boxes;
        M.SetModalResult(mrOk);
    });
    F->ButtonStopRecordClick(&Outside);
    F->TimerBreakRecord->SetTag(1);
    EXPECT_EQ(Host.Placed.size(), 1);
    EXPECT_TRUE(F->TimerBreakRecord->Enabled());
    Host.Interval.isSelect = true; // marked again meanwhile; the break clears it
    ASSERT_TRUE(SpinUntil([&] { return Boxes == 1 && !F->TimerBreakRecord->Enabled(); }, 10000));
    Spin(100);
    EXPECT_EQ(Host.Placed.size(), 1);
    EXPECT_EQ(Host.UndoSteps, 1); // the second run has nothing to place and makes no empty step
    EXPECT_FALSE(Host.Interval.isSelect);
    EXPECT_EQ(F->TimerBreakRecord->Tag(), 0);
}

// A stop as soon as recording began: what the microphone gave is placed, or, when it gave nothing
// yet, the stop is a cancel; never a message nor an empty file.
TEST_F(FrameAudioRecord, AStopRightAfterTheCountdownPlacesWhatWasRecordedOrCancels)
{
    auto F = Make();
    int32_t Boxes = 0;
    testsupport::TFormAnswer<TMessageForm> Ok([&](TMessageForm &M) {
        ++Boxes;
        M.SetModalResult(mrOk);
    });
    Record(*F);
    const QString File = F->FRecordFileName;
    F->ButtonStopRecordClick(F->ButtonStopRecord);
    Spin(100);
    EXPECT_EQ(Boxes, 0);
    EXPECT_TRUE(F->LastError().isEmpty()) << F->LastError().toStdString();
    EXPECT_FALSE(Host.Interval.isSelect);
    EXPECT_TRUE(F->ButtonStartRecord->Visible());
    if (Host.Placed.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(File));
        EXPECT_EQ(Host.UndoSteps, 0);
    } else {
        EXPECT_EQ(Host.Placed, QStringList{File});
        EXPECT_TRUE(capturetest::Probe(File).Error.isEmpty());
    }
}

TEST_F(FrameAudioRecord, StoppingTheCountdownLeavesNothing)
{
    TPreview Preview;
    Host.View = &Preview.View;
    auto F = Make();
    F->FCountdownSeconds = 3;
    F->ButtonStartRecordClick(F->ButtonStartRecord);
    ASSERT_TRUE(SpinUntil([&] { return Preview.RingPixels() > 1000; }, 3000)); // the countdown shows
    TObject Outside;
    F->ButtonStopRecordClick(&Outside);
    EXPECT_EQ(F->fCounterTag, 0);
    EXPECT_TRUE(F->FRecordFileName.isEmpty());
    EXPECT_FALSE(F->TimerBreakRecord->Enabled());
    EXPECT_FALSE(Preview.View.View()->OnPaint32);
    EXPECT_FALSE(F->Gif || F->GifRenderer || F->BmpCounter || F->BmpMask);
    EXPECT_EQ(Preview.RingPixels(), 0);
    Spin(3000);
    EXPECT_FALSE(F->TimerCounterEnd->Enabled());
    EXPECT_FALSE(F->Working());
    EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(F->ButtonStartRecord->Visible());
}

TEST_F(FrameAudioRecord, APanelOrPreviewGoneDuringTheCountdownLeavesNoPainterBehind)
{
    {
        TPreview Preview;
        Host.View = &Preview.View;
        auto F = Make();
        F->FCountdownSeconds = 3;
        F->ButtonStartRecordClick(F->ButtonStartRecord);
        ASSERT_TRUE(Preview.View.View()->OnPaint32);
        F.reset();
        EXPECT_FALSE(Preview.View.View()->OnPaint32);
        EXPECT_EQ(Preview.RingPixels(), 0);
    }
    auto F = Make();
    F->FCountdownSeconds = 3;
    {
        TPreview Preview;
        Host.View = &Preview.View;
        F->ButtonStartRecordClick(F->ButtonStartRecord);
        ASSERT_TRUE(F->Gif);
        Spin(200);
    }
    Host.View = nullptr;
    Spin(200);
    F->ButtonStopRecordClick(F->ButtonStopRecord);
    EXPECT_EQ(F->fCounterTag, 0);
    EXPECT_FALSE(F->Gif);
}

TEST_F(FrameAudioRecord, DiscardDeletesTheRecordingAndPlacesNothing)
{
    auto F = Make();
    Record(*F);
    Spin(500);
    const QString File = F->FRecordFileName;
    ASSERT_TRUE(QFileInfo::exists(File));
    F->TimerStopRecorder->SetEnabled(true);
    ASSERT_TRUE(SpinUntil([&] { return !F->Working() && !F->TimerStopRecorder->Enabled(); }, 10000));
    Spin(100);
    EXPECT_FALSE(QFileInfo::exists(File));
    EXPECT_TRUE(Host.Placed.isEmpty());
    EXPECT_EQ(Host.UndoSteps, 0);
    EXPECT_TRUE(F->FRecordFileName.isEmpty());
    EXPECT_EQ(F->LabelTime->Caption(), QStringLiteral("0:00:00"));
}

TEST_F(FrameAudioRecord, FailuresAreReportedAndLeaveNoTrackNorUndoStep)
{
    TCaptureDeviceTable Broken;
    Broken.Add(ckAudio,
               {QStringLiteral("Gone"), QStringLiteral("lavfi"), QStringLiteral("no_such_filter=1")});
    struct TCase {
        const char *Name;
        TCaptureDeviceTable Devices;
        std::function<void(TFrameAudioRecord &)> Run;
    };
    const TCase Cases[] = {
        {"no device", TCaptureDeviceTable(),
         [](TFrameAudioRecord &F) { F.ButtonStartRecordClick(F.ButtonStartRecord); }},
        {"no records folder", FrameStandIn(),
         [](TFrameAudioRecord &F) {
             F.SetRecordsFolder(QString());
             F.ButtonStartRecordClick(F.ButtonStartRecord);
         }},
        {"device fails to open", Broken,
         [](TFrameAudioRecord &F) {
             F.ButtonStartRecordClick(F.ButtonStartRecord);
             SpinUntil([&] { return !F.Working() && F.fCounterTag == 0 && !F.LastError().isEmpty(); }, 10000);
         }},
        {"record the player cannot open", FrameStandIn(),
         [this](TFrameAudioRecord &F) {
             F.FRecordFileName = FDir.filePath(QStringLiteral("broken.wav"));
             QFile B(F.FRecordFileName);
             ASSERT_TRUE(B.open(QIODevice::WriteOnly));
             B.write("not a sound file at all");
             B.close();
             F.ButtonSaveClick(F.ButtonSave);
         }},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        Host.Devices = C.Devices;
        Host.Folder = FDir.path();
        int32_t Boxes = 0;
        testsupport::TFormAnswer<TMessageForm> Ok([&](TMessageForm &M) {
            ++Boxes;
            M.SetModalResult(mrOk);
        });
        std::unique_ptr<TFrameAudioRecord> F = Make();
        C.Run(*F);
        // The box may come a moment after the failure; a second one would come soon after it.
        SpinUntil([&] { return Boxes > 0; }, 20000);
        Spin(100);
        EXPECT_EQ(Boxes, 1);
        EXPECT_FALSE(F->LastError().isEmpty());
        EXPECT_TRUE(Host.Placed.isEmpty());
        EXPECT_EQ(Host.UndoSteps, 0);
        EXPECT_TRUE(F->FRecordFileName.isEmpty());
        EXPECT_TRUE(F->ButtonStartRecord->Visible());
    }
}

TEST_F(FrameAudioRecord, FormatAndPlayAlongAreStored)
{
    {
        TFrameAudioRecord F(nullptr, Host);
        // Nothing stored: MP3, stereo, 44100 Hz, 256 kbit/s, block hidden.
        EXPECT_EQ(FormatVoiceRecordParams(F.Format()), QStringLiteral("1,1,1,6,0"));
        EXPECT_TRUE(F.LabelCodecInfo->Caption().endsWith(QStringLiteral(", 256 kbit/s")));
        for (const int32_t Codec : {0, 2}) {
            F.ComboBoxCodec->SetItemIndex(Codec);
            F.ComboBoxCodecChange(F.ComboBoxCodec);
            EXPECT_FALSE(F.ComboBoxBitrate->Enabled());
            EXPECT_FALSE(F.LabelCodecInfo->Caption().contains(QStringLiteral("kbit")));
        }
        F.ComboBoxCodec->SetItemIndex(4);
        F.LabelCodecInfoClick(F.LabelCodecInfo);
        Host.Slides = 1;
        F.UpdateRecordButtons(nullptr);
        F.CheckBoxPlay->SetChecked(false);
    }
    {
        TRegistry Reg;
        ASSERT_TRUE(OpenSettingsKey(&Reg));
        EXPECT_EQ(Reg.ReadString(QStringLiteral("FrameAudioParams")), QStringLiteral("4,1,1,6,-1"));
        EXPECT_FALSE(Reg.ReadBool(QStringLiteral("FrameAudioProjectPlay")));
    }
    // An unchecked box comes back unchecked; without slides it is forced off and disabled, and its
    // own state comes back with a slide and is what is stored.
    Host.Slides = 0;
    {
        TFrameAudioRecord F(nullptr, Host);
        EXPECT_EQ(FormatVoiceRecordParams(F.Format()), QStringLiteral("4,1,1,6,-1"));
        EXPECT_FALSE(F.CheckBoxPlay->Checked());
        EXPECT_FALSE(F.CheckBoxPlay->Enabled());
        F.fCheckBoxPlayChecked = true; // the user's choice from before the slides went
    }
    {
        TRegistry Reg;
        ASSERT_TRUE(OpenSettingsKey(&Reg));
        EXPECT_TRUE(Reg.ReadBool(QStringLiteral("FrameAudioProjectPlay")));
    }
    Host.Slides = 2;
    TFrameAudioRecord F(nullptr, Host);
    EXPECT_TRUE(F.CheckBoxPlay->Checked());
    EXPECT_TRUE(F.CheckBoxPlay->Enabled());
}

TEST_F(FrameAudioRecord, ThePlayAlongFollowsThePreview)
{
    Host.Slides = 3;
    auto F = Make();
    F->CheckBoxPlay->SetChecked(true);
    Record(*F);
    EXPECT_TRUE(Host.Playing); // the countdown's end started the preview
    const int64_t Before = Host.Position;
    Spin(300);
    EXPECT_EQ(Host.Position, Before); // the preview moves the cursor itself
    F->ButtonStopRecordClick(F->ButtonStopRecord);
    EXPECT_FALSE(Host.Playing);
    EXPECT_EQ(Host.Seeks, QList<int64_t>{5000}); // back to where recording began
    EXPECT_EQ(Host.Placed.size(), 1);
}

TEST_F(FrameAudioRecord, TheMeterFollowsTheMicrophoneAndNoMixerDisablesItsControls)
{
    const QByteArray Old = qgetenv("PULSE_SERVER");
    const bool Had = qEnvironmentVariableIsSet("PULSE_SERVER");
    qputenv("PULSE_SERVER", QByteArray("unix:" + FDir.filePath(QStringLiteral("none")).toUtf8()));
    {
        auto F = Make();
        EXPECT_TRUE(F->MonitorRunning());
        EXPECT_TRUE(SpinUntil([&] { return F->PBMicVolume->Position() > 0; }, 10000));
        EXPECT_FALSE(F->ButtonMute->Enabled());
        EXPECT_FALSE(F->TrackBarMicVolume->Enabled());
        EXPECT_EQ(F->TrackBarMicVolume->Position(), 65535);
        // A new mode reopens the monitor in it; a new codec leaves it be.
        F->ComboBoxMode->SetItemIndex(1);
        F->ComboBoxCodecChange(F->ComboBoxMode);
        EXPECT_TRUE(F->MonitorRunning());
        // Full-scale negative peaks fill the meter.
        F->ShowPeaks({32768, 0});
        EXPECT_EQ(F->PBMicVolume->Position(), 100);
    }
    if (Had)
        qputenv("PULSE_SERVER", Old);
    else
        qunsetenv("PULSE_SERVER");
}

TEST_F(FrameAudioRecord, TheChosenMicrophoneIsMonitoredRecordedAndRemembered)
{
    // The first device (the system's default) cannot be opened; the second is a working stand-in.
    Host.Devices = TCaptureDeviceTable();
    Host.Devices.Add(ckAudio,
                     {QStringLiteral("Gone"), QStringLiteral("lavfi"), QStringLiteral("no_such_filter=1")});
    Host.Devices.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Desk microphone"), 44100, 1));
    {
        auto F = Make();
        ASSERT_EQ(F->ComboBoxADevice->Items().Count(), 2);
        EXPECT_EQ(F->ComboBoxADevice->Items().Get(1), QStringLiteral("Desk microphone"));
        EXPECT_EQ(F->ComboBoxADevice->ItemIndex(), 0); // nothing stored: the default
        // The monitor opens the device on its own thread and ends when it does not open.
        EXPECT_TRUE(SpinUntil([&] { return !F->MonitorRunning(); }, 10000));
        F->ComboBoxADevice->SetItemIndex(1);
        F->ComboBoxADevice->OnChange(F->ComboBoxADevice);
        EXPECT_TRUE(F->MonitorRunning());
    }
    // The next panel opens on the stored choice and records from it.
    {
        auto F = Make();
        EXPECT_EQ(F->ComboBoxADevice->ItemIndex(), 1);
        EXPECT_TRUE(F->MonitorRunning());
        Record(*F);
        EXPECT_FALSE(F->ComboBoxADevice->Enabled()); // fixed while recording
        Spin(1000);
        F->ButtonStopRecordClick(F->ButtonStopRecord);
        EXPECT_TRUE(F->LastError().isEmpty()) << F->LastError().toStdString();
        ASSERT_EQ(Host.Placed.size(), 1);
        EXPECT_TRUE(F->ComboBoxADevice->Enabled());
    }
    // A chosen device that is gone gives way to the default; without devices the list is off.
    Host.Devices = FrameStandIn();
    {
        auto F = Make();
        EXPECT_EQ(F->ComboBoxADevice->ItemIndex(), 0);
        EXPECT_TRUE(F->MonitorRunning());
    }
    Host.Devices = TCaptureDeviceTable();
    auto F = Make();
    EXPECT_EQ(F->ComboBoxADevice->Items().Count(), 0);
    EXPECT_FALSE(F->ComboBoxADevice->Enabled());
    EXPECT_FALSE(F->MonitorRunning());
}

// A device listing that hangs holds up neither the panel's opening nor the window: the window answers
// while the listing program runs, Start waits for the list without telling of no microphone, and a
// panel that goes stops the listing.
TEST_F(FrameAudioRecord, AHangingDeviceListingLeavesTheWindowAnswering)
{
    const THangingListing Listing(FDir.path());
    Host.System = true;
    {
        auto F = std::make_unique<TFrameAudioRecord>(nullptr, Host);
        ASSERT_TRUE(SpinUntil([&] { return Listing.Started(); }, 10000)) << "the listing never ran";
        const int Hung = Listing.Pid();
        ASSERT_GT(Hung, 0);
        EXPECT_EQ(kill(Hung, 0), 0) << "the panel opened only after the listing program was killed";
        bool Answered = false;
        QTimer::singleShot(0, [&] { Answered = true; });
        EXPECT_TRUE(SpinUntil([&] { return Answered; }, 10000));
        EXPECT_EQ(kill(Hung, 0), 0) << "the window answered only after the listing program was killed";
        EXPECT_FALSE(F->ButtonStartRecord->Enabled());
        EXPECT_NE(F->LabelHint->Caption().toStdString(), TFrameAudioRecord::NoMicrophoneText().toStdString())
            << "no microphone was told before the list came";
        F.reset();
        EXPECT_EQ(kill(Hung, 0), -1) << "the listing program outlives the panel";
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST_F(FrameAudioRecord, WithoutAMicrophoneThePanelSaysSoAndStartStaysOff)
{
    struct TCase {
        const char *Name;
        TCaptureDeviceTable Devices;
        bool Startable;
    };
    for (const TCase &C :
         {TCase{"microphone", FrameStandIn(), true}, TCase{"none", TCaptureDeviceTable(), false}}) {
        SCOPED_TRACE(C.Name);
        Host.Devices = C.Devices;
        auto F = Make();
        F->ButtonCloseHintSoundsClick(F->ButtonCloseHintSounds); // the note closed in an earlier session
        auto Again = Make();
        EXPECT_EQ(Again->ButtonStartRecord->Enabled(), C.Startable);
        EXPECT_EQ(Again->PanelHintAudioRecordShort->Visible(), !C.Startable);
        EXPECT_EQ(Again->LabelHint->Caption() == TFrameAudioRecord::NoMicrophoneText(), !C.Startable);
        Again->InitLangResource();
        EXPECT_EQ(Again->LabelHint->Caption() == TFrameAudioRecord::NoMicrophoneText(), !C.Startable);
        EXPECT_EQ(Again->ButtonStartRecord->Enabled(), C.Startable);
    }
    TRegistry Reg; // the closed note is the next test's business no more
    if (OpenSettingsKey(&Reg) && Reg.OpenKey(QStringLiteral("Settings"), false))
        Reg.DeleteValue(QStringLiteral("PanelHintAudioRecord"));
}

// The no-microphone note is longer than the panel is wide: it wraps left of its close box, which
// keeps the panel's right edge, and the note's panel grows to the lines.
TEST_F(FrameAudioRecord, TheNoteWrapsLeftOfItsCloseBoxAtEveryWidth)
{
    Host.Devices = TCaptureDeviceTable();
    for (const int32_t width : {900, 430, 250}) {
        SCOPED_TRACE(width);
        auto F = Make();
        F->SetParent(nullptr);
        F->SetBounds(0, 0, width, 600);
        const TPanel &note = *F->PanelHintAudioRecordShort;
        const TLabel &text = *F->LabelHint;
        const TButton &close = *F->ButtonCloseHintSounds;
        ASSERT_TRUE(note.Visible());
        ASSERT_GE(note.Width(), width - 4);
        EXPECT_EQ(close.Left() + close.Width(), note.Width() - 8);
        EXPECT_LT(text.Left() + text.Width(), close.Left());
        const QFontMetrics metrics(text.Widget()->font());
        const QRect lines =
            metrics.boundingRect(QRect(0, 0, text.Width(), 100000), Qt::TextWordWrap, text.Caption());
        EXPECT_LE(lines.width(), text.Width());
        EXPECT_GE(text.Height(), lines.height());
        EXPECT_LE(text.Top() + text.Height(), note.Height());
    }
}

TEST_F(FrameAudioRecord, ANarrowPanelFoldsItsButtonsSummaryAndFormatBlock)
{
    struct TCase {
        const char *Name;
        int32_t Width;
        bool Narrow;
    };
    for (const TCase &C : {TCase{"wide", 900, false}, TCase{"narrow", 150, true}}) {
        SCOPED_TRACE(C.Name);
        auto F = Make();
        F->SetParent(nullptr);
        F->SetBounds(0, 0, C.Width, 600);
        F->SetFormat({1, 1, 1, 6, true}); // the longest summary, the format block shown
        F->PanelAudioRecordResize();
        F->PanelInfoResize();
        F->PanelCodecInfoResize();
        // Compact buttons show a sign and keep their caption as the hint.
        EXPECT_EQ(F->ButtonStartRecord->ShowHint(), C.Narrow);
        EXPECT_EQ(F->ButtonStartRecord->Caption() == F->ButtonStartRecord->Hint(), !C.Narrow);
        EXPECT_FALSE(F->ButtonStartRecord->Hint().isEmpty());
        EXPECT_EQ(F->CheckBoxPlay->Caption(),
                  C.Narrow ? CAPTION_PLAY_PROJECT_RECORDER_SHORT : CAPTION_PLAY_PROJECT_RECORDER);
        EXPECT_EQ(F->LabelCodecInfo->Hint().isEmpty(),
                  !C.Narrow); // an ellipsised summary shows whole as hint
        // Two rows of lists: the mode list sits under the codec list.
        EXPECT_EQ(F->ComboBoxMode->Top() > F->ComboBoxCodec->Top(), C.Narrow);
        EXPECT_EQ(F->ButtonSelectPath->Caption().isEmpty(), C.Narrow);
        // The time never grows past its design size.
        EXPECT_LE(F->LabelTime->Font().Size, 24);
    }
}
