// The microphone recording dialog, recording from a stand-in sound source: what each format writes,
// what a pause leaves out, how failures show, and what the recording command hands to the window.
#include "src/audiotools/FormAudioRecord.h"

#include "platform/audio/Bass.h"
#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/VoiceRecordHost.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/timeline/MusicTrack.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/QuietSpells.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/platform/capture/CaptureRecording.h"
#include "tests/platform/capture/HangingListing.h"
#include "tests/src/audiotools/RecorderTestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>

namespace
{

using recordertest::Spin;
using recordertest::SpinUntil;

// Drives the recording dialog by calling its button handlers directly, with synthetic devices as
// the source, and then probes the written file for length, rate and channels. A TRecordSpan is
// marked around the start and stop calls and yields the shortest and longest length the file may
// have, so the checks hold on a slow machine too. Message boxes and modal dialogs are answered by
// a TFormAnswer that must be in place before they open. The tests of AddRecordAudio go through
// TFakeHost, which notes what the command asks of the window.
TCaptureDeviceTable StandIn()
{
    return recordertest::StandIn(2);
}

class FormAudioRecord : public recordertest::TRecorderTest
{
};

// Window side of the recording command without a window. It counts playback stops and collects the
// added file names, so a test can tell what the command did from what the dialog did.
class TFakeHost : public TVoiceRecordHost
{
public:
    void StopPlayback() override { ++Stops; }
    const TTrackList &Voices() override { return List; }
    TBassPlayer *Player() override { return nullptr; }
    TCaptureDeviceTable CaptureDevices() override { return Devices; }
    TCaptureDeviceTable ListCaptureDevices(const std::atomic<bool> &Stop) override
    {
        // The stop flag is passed on to the system listing, so that a dialog closing early can end
        // a listing that is still running.
        return System ? TCaptureDeviceTable::FromSystem(&Stop) : Devices;
    }
    QString RecordsFolder() override { return Folder; }
    bool AddVoiceRecord(const QString &FileName) override
    {
        Added << FileName;
        return true;
    }
    TTrackList List;
    TCaptureDeviceTable Devices = StandIn();
    // The system's devices in place of Devices.
    bool System = false;
    QString Folder;
    QStringList Added;
    int32_t Stops = 0;
};

// Runs events until the dialog shows a second recorded, marking then as Span's running. The record
// may have begun any time since Span was made: its first progress comes a while after the device
// starts.
bool FormRecordWaitASecond(TFormAudioRecord &F, recordertest::TRecordSpan &Span)
{
    const bool Shown = SpinUntil(
        [&] {
            const QString Time = F.LabelTime->Caption();
            // Comparing as text works because the time has a fixed width with leading zeros:
            // "00:00:01" sorts before "00:01:05". The length check keeps out captions of another
            // shape.
            return Time.size() == 8 && Time >= FormatRecordTime(1000);
        },
        10000);
    // Marked even when the wait timed out, so the caller has to check the result before relying on
    // the span.
    Span.Mark(Span.Running);
    return Shown;
}

} // namespace

TEST_F(FormAudioRecord, EachFormatRecordsAtItsRateAndChannels)
{
    struct TCase {
        const char *Name;
        TVoiceRecordFormat Format;
        int Rate;
        int Channels;
    };
    // The format's fields are codec, mode, rate, bit rate and whether the details block is open.
    // The first four are list indexes: rate 0 gives 48000 Hz, 1 gives 44100 and 3 gives 22050;
    // mode 0 is mono and 1 is stereo.
    const TCase Cases[] = {
        {"wav mono 48000", {0, 0, 0, 3, false}, 48000, 1},
        {"mp3 stereo 44100", {1, 1, 1, 3, false}, 44100, 2},
        {"flac mono 22050", {2, 0, 3, 3, false}, 22050, 1},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TFormAudioRecord F(nullptr, StandIn());
        F.FRecordsFolder = FDir.path();
        // The name comes from the case, so the three records land in one folder under different
        // names.
        F.FDefaultFileName = QString::fromLatin1(C.Name).replace(QLatin1Char(' '), QLatin1Char('_'));
        F.SetFormat(C.Format);
        recordertest::TRecordSpan Span;
        F.ButtonStartRecordClick(F.ButtonStartRecord);
        ASSERT_TRUE(F.Working()) << F.LastError().toStdString();
        EXPECT_TRUE(F.ButtonStopRecord->Visible());
        EXPECT_FALSE(F.ComboBoxCodec->Enabled()); // the format is fixed while recording
        ASSERT_TRUE(FormRecordWaitASecond(F, Span));
        Span.RecordFor(1000);
        Span.Mark(Span.StopCall);
        F.ButtonStopRecordClick(F.ButtonStopRecord);
        Span.Mark(Span.Stopped);
        EXPECT_FALSE(F.Working());
        EXPECT_TRUE(F.LastError().isEmpty()) << F.LastError().toStdString();
        EXPECT_TRUE(F.FRecordFileName.endsWith(C.Format.Extension()));
        const capturetest::TWritten W = capturetest::Probe(F.FRecordFileName);
        ASSERT_TRUE(W.Error.isEmpty()) << W.Error.toStdString();
        // Running was marked only once the label showed a full second, so that second is added to
        // the lower bound. The upper bound needs no such addition, as the span was made before the
        // start.
        recordertest::ExpectRecordLength(W.Seconds, Span.Least() + 1000, Span.Most());
        EXPECT_EQ(W.SampleRate, C.Rate);
        EXPECT_EQ(W.Channels, C.Channels);
        // A record on disk: add, listen and record again are offered.
        EXPECT_TRUE(F.ButtonSave->Enabled());
        EXPECT_TRUE(F.ButtonRestartRecord->Visible());
        EXPECT_FALSE(F.ButtonStartRecord->Visible());
    }
}

TEST_F(FormAudioRecord, APauseIsLeftOutOfTheRecord)
{
    TFormAudioRecord F(nullptr, StandIn());
    F.FRecordsFolder = FDir.path();
    F.SetFormat({0, 0, 1, 3, false});
    // One span for the stretch before the pause and one for the stretch after it; a single span
    // would count the paused time as recorded.
    recordertest::TRecordSpan Before, After;
    F.ButtonStartRecordClick(F.ButtonStartRecord);
    ASSERT_TRUE(F.Working()) << F.LastError().toStdString();
    ASSERT_TRUE(FormRecordWaitASecond(F, Before));
    // For the first span the pause plays the part of the stop, so its marks go around the pause
    // call.
    Before.Mark(Before.StopCall);
    F.ButtonPauseRecordClick(F.ButtonPauseRecord);
    Before.Mark(Before.Stopped);
    EXPECT_TRUE(F.Paused());
    EXPECT_EQ(F.ButtonPauseRecord->Caption(), CAPTION_RESUME_REC);
    Spin(1000);
    // Taken right before the resume call, as the earliest moment the second stretch can begin.
    After.Mark(After.NotRunning);
    F.ButtonPauseRecordClick(F.ButtonPauseRecord);
    After.Mark(After.Running);
    EXPECT_EQ(F.ButtonPauseRecord->Caption(), CAPTION_PAUSE_REC);
    After.RecordFor(1000);
    After.Mark(After.StopCall);
    F.ButtonStopRecordClick(F.ButtonStopRecord);
    After.Mark(After.Stopped);
    const capturetest::TWritten W = capturetest::Probe(F.FRecordFileName);
    ASSERT_TRUE(W.Error.isEmpty()) << W.Error.toStdString();
    // What ran before and after the pause; the paused second is not in the file.
    recordertest::ExpectRecordLength(W.Seconds, Before.Least() + 1000 + After.Least(),
                                     Before.Most() + After.Most());
}

TEST_F(FormAudioRecord, FormatListsAndTheirSummary)
{
    TFormAudioRecord F(nullptr, StandIn());
    // Codec 1 is the one with a choice of bit rate here; index 3 of its list shows as 128 kbit/s.
    F.SetFormat({1, 0, 1, 3, false});
    EXPECT_TRUE(F.ComboBoxBitrate->Enabled());
    EXPECT_TRUE(F.LabelCodecInfo->Caption().endsWith(QStringLiteral(", 128 kbit/s")))
        << F.LabelCodecInfo->Caption().toStdString();
    const int32_t Short = F.ClientHeight();
    // Codecs 0 and 2 take no bit rate, so the list is switched off and the summary leaves the
    // figure out.
    for (const int32_t Codec : {0, 2}) {
        F.ComboBoxCodec->SetItemIndex(Codec);
        F.UpdateCodecInfo();
        EXPECT_FALSE(F.ComboBoxBitrate->Enabled());
        EXPECT_FALSE(F.LabelCodecInfo->Caption().contains(QStringLiteral("kbit")));
    }
    F.LabelCodecInfoClick(F.LabelCodecInfo);
    EXPECT_TRUE(F.PanelCodecInfo->Visible());
    EXPECT_GT(F.ClientHeight(), Short);
    // Codec 2 remains from the loop's last pass. The final -1 is the opened details block: true is
    // written as -1 and false as 0.
    EXPECT_EQ(FormatVoiceRecordParams(F.Format()), QStringLiteral("2,0,1,3,-1"));
    // 65400 ms is 65 whole seconds, or 1 minute and 5 seconds; the remaining 400 ms are dropped,
    // not rounded.
    EXPECT_EQ(FormatRecordTime(65 * 1000 + 400), QStringLiteral("00:01:05"));
}

TEST_F(FormAudioRecord, AFailedRecordingIsReportedAndLeavesNoRecord)
{
    struct TCase {
        const char *Name;
        TCaptureDeviceTable Devices;
    };
    // The table has an entry, so a device can be chosen, but the filter it names does not exist
    // and opening it fails. This reaches the failure found after the start, unlike the empty
    // table.
    TCaptureDeviceTable Broken;
    Broken.Add(ckAudio,
               {QStringLiteral("Gone"), QStringLiteral("lavfi"), QStringLiteral("no_such_filter=1")});
    const TCase Cases[] = {{"no device", TCaptureDeviceTable()}, {"device fails to open", Broken}};
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TFormAudioRecord F(nullptr, C.Devices);
        F.FRecordsFolder = FDir.path();
        int32_t Boxes = 0;
        // Without an answer the modal box would hold the test up. The count shows later that one
        // failure gives exactly one box.
        testsupport::TFormAnswer<TMessageForm> Ok([&Boxes](TMessageForm &M) {
            ++Boxes;
            M.SetModalResult(mrOk);
        });
        F.ButtonStartRecordClick(F.ButtonStartRecord);
        // A failure found by the worker ends the run and tells of it a moment later.
        SpinUntil([&] { return !F.Working() && Boxes > 0; }, 20000);
        // Leaves time for a second box to appear, which would make the count wrong.
        Spin(100);
        F.UpdateRecordButtons(nullptr);
        EXPECT_EQ(Boxes, 1);
        EXPECT_FALSE(F.LastError().isEmpty());
        EXPECT_FALSE(F.ButtonSave->Enabled());
        EXPECT_TRUE(F.ButtonStartRecord->Visible());
    }
    // Both cases used this folder, so neither a refused start nor a failed opening may leave a
    // file behind.
    EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FormAudioRecord, TheChosenMicrophoneIsRecordedAndRemembered)
{
    // The first device (the system's default) cannot be opened; the second is a working stand-in.
    TCaptureDeviceTable Devices;
    // The broken device comes first on purpose: a dialog that ignored the choice would record from
    // it and fail.
    Devices.Add(ckAudio,
                {QStringLiteral("Gone"), QStringLiteral("lavfi"), QStringLiteral("no_such_filter=1")});
    Devices.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Desk microphone"), 44100, 1));
    {
        TFormAudioRecord F(nullptr, Devices);
        ASSERT_EQ(F.ComboBoxADevice->Items().Count(), 2);
        EXPECT_EQ(F.ComboBoxADevice->ItemIndex(), 0); // nothing stored: the default
        F.ComboBoxADevice->SetItemIndex(1);
        // The change handler is called by hand after the index is set, as a user's choice would
        // call it.
        F.ComboBoxADevice->OnChange(F.ComboBoxADevice);
        F.FRecordsFolder = FDir.path();
        F.SetFormat({0, 0, 1, 3, false});
        F.ButtonStartRecordClick(F.ButtonStartRecord);
        ASSERT_TRUE(F.Working()) << F.LastError().toStdString();
        EXPECT_FALSE(F.ComboBoxADevice->Enabled()); // fixed while recording
        Spin(1000);
        F.ButtonStopRecordClick(F.ButtonStopRecord);
        EXPECT_TRUE(F.LastError().isEmpty()) << F.LastError().toStdString();
        // The bound is half of the second waited, which leaves room for the device to start.
        EXPECT_GT(capturetest::Probe(F.FRecordFileName).Seconds, 0.5);
    }
    // The choice is kept for the next dialog; a device that is gone gives way to the default.
    EXPECT_EQ(TFormAudioRecord(nullptr, Devices).ComboBoxADevice->ItemIndex(), 1);
    EXPECT_EQ(TFormAudioRecord(nullptr, StandIn()).ComboBoxADevice->ItemIndex(), 0);
    TFormAudioRecord None(nullptr, TCaptureDeviceTable());
    EXPECT_EQ(None.ComboBoxADevice->Items().Count(), 0);
    EXPECT_FALSE(None.ComboBoxADevice->Enabled());
}

TEST_F(FormAudioRecord, WithoutAMicrophoneTheDialogSaysSoAndStartStaysOff)
{
    // The counterpart with a device: it shows that the note and the disabled button come from the
    // empty table and are not the dialog's usual state.
    TFormAudioRecord With(nullptr, StandIn());
    EXPECT_TRUE(With.ButtonStartRecord->Enabled());
    EXPECT_NE(With.LabelInfo->Caption(), TFormAudioRecord::NoMicrophoneText());
    TFormAudioRecord None(nullptr, TCaptureDeviceTable());
    EXPECT_FALSE(None.ButtonStartRecord->Enabled());
    EXPECT_EQ(None.LabelInfo->Caption(), TFormAudioRecord::NoMicrophoneText());
}

TEST_F(FormAudioRecord, TheCommandHandsTheRecordOnlyAfterAdd)
{
    for (const bool Add : {false, true}) {
        SCOPED_TRACE(Add ? "add" : "cancel");
        // A new host for each pass, so the counts and names belong to one run of the command.
        TFakeHost Host;
        Host.Folder = FDir.path() + (Add ? QStringLiteral("/add") : QStringLiteral("/cancel"));
        int64_t Start = 0;
        // The names differ in folder, extension and the case of the first letter, yet both must
        // count: with 1 and 2 taken, the proposed name ends in 3.
        for (const char16_t *Name : {u"/voice/Запись1.wav", u"/home/u/запись2.mp3"}) {
            auto *T = new TMusicTrack(&Host.List);
            T->FileName = QString::fromUtf16(Name);
            T->Duration = 1000;
            T->CutEnd = 1000;
            // Start grows before it is used, giving 2000 and 4000 ms; with tracks of 1000 ms they
            // do not overlap.
            T->SetTimeStart(Start += 2000);
            Host.List.AddTrack(T, true);
        }
        QString Proposed;
        // Held by pointer because the span must be made inside the callback, right before the
        // start, and is still needed after the dialog has gone.
        std::unique_ptr<recordertest::TRecordSpan> Span;
        testsupport::TFormAnswer<TFormAudioRecord> Answer([&](TFormAudioRecord &F) {
            Proposed = F.FDefaultFileName;
            // The microphones are listed on a thread of their own.
            EXPECT_TRUE(SpinUntil([&] { return F.DevicesListed(); }, 10000));
            Span = std::make_unique<recordertest::TRecordSpan>();
            F.ButtonStartRecordClick(F.ButtonStartRecord);
            EXPECT_TRUE(FormRecordWaitASecond(F, *Span));
            Span->Mark(Span->StopCall);
            F.ButtonStopRecordClick(F.ButtonStopRecord);
            Span->Mark(Span->Stopped);
            // Ends the modal run, so AddRecordAudio returns. In both passes a finished record
            // exists by now; only the answer differs.
            F.SetModalResult(Add ? mrOk : mrCancel);
        });
        EXPECT_EQ(AddRecordAudio(nullptr, Host), Add);
        EXPECT_EQ(Answer.Shown, 1);
        // Playback is stopped once whether or not the record is added.
        EXPECT_EQ(Host.Stops, 1);
        EXPECT_EQ(Proposed, QString::fromUtf16(u"Запись3"));
        // Asserted rather than expected, since the lines below read the first name and must not
        // run on an empty list.
        ASSERT_EQ(Host.Added.size(), Add ? 1 : 0);
        if (Add) {
            EXPECT_EQ(QFileInfo(Host.Added[0]).completeBaseName(), QString::fromUtf16(u"Запись3"));
            ASSERT_TRUE(Span);
            recordertest::ExpectRecordLength(capturetest::Probe(Host.Added[0]).Seconds, Span->Least() + 1000,
                                             Span->Most());
        }
    }
}

// Listening to the record again after a pause long enough for an idle sound card to be closed needs no
// new opening of the card while the dialog is up: each play starts at once.
TEST_F(FormAudioRecord, ListeningAfterLongPausesNeedsNoNewSoundCard)
{
    const QString Sound = audiofixtures::Sine(2);
    ASSERT_FALSE(Sound.isEmpty());
    // Declared outside the dialog's block because the dialog keeps a pointer to it and has to go
    // first.
    TBassPlayer Player(nullptr);
    ASSERT_TRUE(Player.Init(nullptr));
    if (!BassOutputDeviceOpen())
        GTEST_SKIP() << "no sound card, not even the dummy one";
    {
        TFormAudioRecord F(nullptr, StandIn());
        F.FBassPlayer = &Player;
        // A ready sound file takes the place of a recording, so the test needs only the playing
        // side.
        F.FRecordFileName = Sound;
        F.Show();
        // The same button starts and stops the play, so the two functions differ only in the mode
        // they expect after the click.
        testsupport::PlayAcrossQuietSpells(
            [&](int) {
                F.ButtonPlayRecordClick(F.ButtonPlayRecord);
                ASSERT_EQ(Player.Mode(), bsmPlay);
                // A play mode alone does not prove sound is running; the position has to move on
                // from 0.
                EXPECT_TRUE(testsupport::WaitUntil([&] { return Player.Position() > 0; }, 10000));
            },
            [&] {
                F.ButtonPlayRecordClick(F.ButtonPlayRecord);
                ASSERT_NE(Player.Mode(), bsmPlay);
            });
        F.Close();
    }
    Player.FreeBass();
}

// A device listing that hangs holds up neither the recording dialog's opening nor the window: the
// dialog shows while the listing program runs, Start waits for the list without telling of no
// microphone, and a dialog that closes stops the listing.
TEST_F(FormAudioRecord, AHangingDeviceListingLeavesTheWindowAnswering)
{
    const THangingListing Listing(FDir.path());
    TFakeHost Host;
    // Sends the device query to the system listing, which is the one that runs the hanging
    // program.
    Host.System = true;
    int Hung = 0;
    testsupport::TFormAnswer<TFormAudioRecord> Answer([&](TFormAudioRecord &F) {
        EXPECT_TRUE(SpinUntil([&] { return Listing.Started(); }, 10000)) << "the listing never ran";
        Hung = Listing.Pid();
        EXPECT_GT(Hung, 0);
        // Signal 0 is not delivered; the call only tells whether the process exists. A result of 0
        // means the program still runs while the dialog is already up.
        EXPECT_EQ(kill(Hung, 0), 0) << "the dialog showed only after the listing program was killed";
        EXPECT_FALSE(F.ButtonStartRecord->Enabled());
        EXPECT_NE(F.LabelInfo->Caption().toStdString(), TFormAudioRecord::NoMicrophoneText().toStdString())
            << "no microphone was told before the list came";
        F.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(AddRecordAudio(nullptr, Host));
    EXPECT_EQ(Answer.Shown, 1);
    // A pid of 0 or below would address process groups instead of one process, so the check after
    // it needs a positive number.
    ASSERT_GT(Hung, 0);
    // A child that has ended but was not yet waited for still counts as existing. The expected -1
    // with ESRCH therefore means it was both ended and collected before the command returned.
    EXPECT_EQ(kill(Hung, 0), -1) << "the listing program outlives the dialog";
    EXPECT_EQ(errno, ESRCH);
}
