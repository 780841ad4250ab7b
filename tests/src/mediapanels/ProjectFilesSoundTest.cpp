// The bin's sound preview over a real sound player: selecting opens without playing, the play
// button toggles, 30 ms steps stop at both ends, the bar, and the messages for files that will
// not open.
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/BinStubHost.h"
#include "tests/src/mediapanels/BinTestMedia.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mediabin;

namespace
{

// Drives a TFrameProjectFiles through its event handlers, then checks the mode and position of a
// real TBassPlayer and the state the frame passed to the stub host. The host gets a plain pointer
// to the fixture's player, so the frame and the checks work on the same one. A test calls
// MakeFrame first, since Select uses the frame it creates. Positions, steps and bar values are in
// milliseconds. The sort settings outlive the fixture, so they are stored before a test and put
// back after it.
class ProjectFilesSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip returns from here at once, leaving Player null and Saved unread, yet TearDown
        // still runs.
        Media = bintest::Media();
        if (!Media)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        Saved = LoadBinSortSettings();
        SaveBinSortSettings({tsfName, sdAsc});
        Player = std::make_unique<TBassPlayer>(nullptr);
        ASSERT_TRUE(Player->Init(nullptr));
        Host.Sound = Player.get();
    }
    void TearDown() override
    {
        // After a skip Saved holds only defaults, and writing it would overwrite the stored
        // settings.
        if (Media)
            SaveBinSortSettings(Saved);
        // The frame goes before FreeBass, because it can still reach the player through the host.
        Frame.reset();
        if (Player)
            Player->FreeBass();
    }
    void MakeFrame(const QStringList &Files)
    {
        // The list is filled before the frame is built, as nothing here asks for a reload
        // afterwards.
        Host.Files = Files;
        Frame = std::make_unique<TFrameProjectFiles>(nullptr, Host);
        Frame->SetBounds(0, 0, 500, 420);
    }
    void Select(int32_t I)
    {
        Frame->ImageEnFiles->Deselect();
        Frame->ImageEnFiles->SelectImages({I});
        Frame->ImageEnFiles->SetSelectedImage(I);
        // The handler is called directly, so the preview reacts before Select returns.
        Frame->ImageEnFilesImageSelect(Frame->ImageEnFiles, I);
    }
    const bintest::TBinMedia *Media = nullptr;
    bintest::TStubHost Host;
    std::unique_ptr<TBassPlayer> Player;
    std::unique_ptr<TFrameProjectFiles> Frame;
    TBinSortSettings Saved;
};

TEST_F(ProjectFilesSoundTest, SelectingOpensThenPlayPausesAndPlaysOn)
{
    MakeFrame({Media->Mp3});
    Select(0);
    EXPECT_EQ(Player->Mode(), bsmOpen) << "selecting does not play";
    EXPECT_EQ(Player->FileName, Media->Mp3);
    EXPECT_EQ(Host.SoundShown, 1);
    EXPECT_TRUE(Host.SoundState.PlayEnabled);
    EXPECT_EQ(Host.SoundState.Name, QStringLiteral("tone.mp3"));
    // MP3 holds whole frames plus padding, so the one-second tone is not exactly 1000 long.
    EXPECT_NEAR(Host.SoundState.BarMax, 1000, 60);
    EXPECT_TRUE(Frame->TimerSoundProgress->Enabled());

    Frame->ButtonSoundPlayClick(nullptr);
    EXPECT_EQ(Player->Mode(), bsmPlay);
    EXPECT_TRUE(Host.SoundState.PlayDown);
    // Lets the sound get well past 0, so that the paused position below can be told from a fresh
    // start.
    testsupport::WaitUntil([&] { return Player->Position() >= 200; }, 3000);
    Frame->ButtonSoundPlayClick(nullptr);
    EXPECT_EQ(Player->Mode(), bsmPause);
    EXPECT_FALSE(Host.SoundState.PlayDown);
    const int64_t Paused = Player->Position();
    EXPECT_GT(Paused, 0);
    Frame->ButtonSoundPlayClick(nullptr);
    EXPECT_EQ(Player->Mode(), bsmPlay);
    EXPECT_GE(Player->Position(), Paused) << "plays on from where it paused";
    // Pauses at a position above 0, so the 0 expected after the next selection can only come from
    // reopening.
    Frame->ButtonSoundPlayClick(nullptr);

    // The sound panel hidden meanwhile: the next selection opens the file again from its start.
    Host.SoundPanel = false;
    Select(0);
    EXPECT_EQ(Player->Mode(), bsmOpen);
    EXPECT_EQ(Player->Position(), 0);
    EXPECT_EQ(Host.SoundShown, 2);
}

TEST_F(ProjectFilesSoundTest, StepsOf30MsStopAtBothEnds)
{
    MakeFrame({Media->Mp3});
    Select(0);
    Frame->ButtonSoundPlayClick(nullptr);
    Player->SetPosition(10);
    // 10 - 30 would be -20; the step lands on 0 instead.
    Frame->ButtonBackSoundStepClick(nullptr);
    EXPECT_NE(Player->Mode(), bsmPlay) << "a step pauses";
    EXPECT_EQ(Player->Position(), 0);
    EXPECT_FALSE(Host.SoundState.BackEnabled);
    Frame->ButtonNextSoundStepClick(nullptr);
    EXPECT_NEAR(Player->Position(), 30, 2);
    EXPECT_TRUE(Host.SoundState.BackEnabled);

    const int64_t Length = Player->Length();
    Player->SetPosition(Length - 20);
    // Only 20 ms are left, less than a step, so any place from there to the end is accepted.
    Frame->ButtonNextSoundStepClick(nullptr);
    EXPECT_GE(Player->Position(), Length - 20);
    EXPECT_LE(Player->Position(), Length) << "never past the end";
    EXPECT_FALSE(Host.SoundState.NextEnabled);
    // 30 ms or less left: no forward step offered; more: offered.
    Player->SetPosition(Length - 30);
    // Calling the timer's handler refreshes the button state without waiting for a tick.
    Frame->TimerSoundProgressTimer(nullptr);
    EXPECT_FALSE(Host.SoundState.NextEnabled);
    Player->SetPosition(Length - 40);
    Frame->TimerSoundProgressTimer(nullptr);
    EXPECT_TRUE(Host.SoundState.NextEnabled);
    // With a length of 1045 this is 1005, shown as 00:00:01.005; hours and minutes stay 0 for so
    // short a sound.
    const int64_t Shown = Length - 40;
    EXPECT_EQ(Host.SoundState.TimeText,
              QString::asprintf("00:00:%02d.%03d", int(Shown / 1000), int(Shown % 1000)));
}

TEST_F(ProjectFilesSoundTest, TheBarMovesThePlayerWithoutResuming)
{
    MakeFrame({Media->Mp3});
    Select(0);
    Frame->ButtonSoundPlayClick(nullptr);
    Frame->ProgressBarSoundChangePosBegin(300);
    EXPECT_EQ(Player->Mode(), bsmPause);
    Frame->ProgressBarSoundChangePosMoving(500);
    EXPECT_NEAR(Player->Position(), 500, 2);
    Frame->ProgressBarSoundChangePosEnd(800);
    EXPECT_NEAR(Player->Position(), 800, 2);
    // Far beyond the roughly 1000 ms of the tone, so the position has to be limited.
    Frame->ProgressBarSoundChangePosEnd(5000);
    EXPECT_LE(Player->Position(), Player->Length()) << "kept inside the sound";
    EXPECT_EQ(Player->Mode(), bsmPause);
    // A closed player is opened by the bar.
    Player->Close();
    Frame->ProgressBarSoundChangePosBegin(200);
    Frame->ProgressBarSoundChangePosEnd(200);
    EXPECT_EQ(Player->FileName, Media->Mp3);
    EXPECT_NEAR(Player->Position(), 200, 2);
}

TEST_F(ProjectFilesSoundTest, FilesThatWillNotOpenAndLeavingTheFilesPage)
{
    testsupport::TempDir Dir;
    const QString Fake = Dir.path() + "/fake.mp3";
    // The file exists and has a sound's extension, so the failure comes from opening it, unlike
    // the missing file below.
    testsupport::WriteFileBytes(Fake, "no sound in here\n");
    MakeFrame({Fake});
    // A plain selection fails silently; the play button says why.
    Select(0);
    EXPECT_TRUE(Host.Messages.isEmpty());
    EXPECT_EQ(Host.SoundState.Name, QStringLiteral("fake.mp3"));
    Frame->ButtonSoundPlayClick(nullptr);
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_EQ(Host.Messages.front(), MSG_ERR_OPEN_FILE_AUDIO);
    // A direct start request reports the failure as the play button does: the count goes from 1 to
    // 2.
    Frame->StartPlayAudioFile(Fake);
    EXPECT_EQ(Host.Messages.size(), 2);
    // A missing file: the play button does nothing.
    Frame->StartPlayAudioFile(Dir.path() + "/gone.mp3");
    EXPECT_EQ(Host.Messages.size(), 2);

    Frame->StartPlayAudioFile(Media->Mp3);
    EXPECT_EQ(Player->Mode(), bsmPlay);
    EXPECT_EQ(Host.SoundState.Name, QStringLiteral("tone.mp3"));
    EXPECT_TRUE(Frame->TimerSoundProgress->Enabled());
    Host.FilesPage = false;
    // No handler is called here: the running timer has to notice on its own tick that the page is
    // gone, and the wait lets it fire.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Frame->TimerSoundProgress->Enabled(); }, 2000));
    Frame->StartPlayAudioFile(Media->Mp3);
    EXPECT_NE(Player->Mode(), bsmPlay) << "the same playing file pauses";
}

} // namespace
