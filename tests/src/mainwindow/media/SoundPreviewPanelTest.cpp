// The window's sound preview in the real window: it takes the preview area from the other previews
// and gives it back, its bar lays out, and a sound of the files panel plays, pauses (Space too) and
// steps through its shared controls, the play button popping up at the sound's end.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/audio/Bass.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Messages.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/Posbar.h"
#include "src/mainwindow/catalogues/TransitionPreview.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FilesPanelOld.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/SoundPage.h"
#include "tests/common/QuietSpells.h"
#include "tests/src/mainwindow/media/FilesPanelOption.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QDeadlineTimer>

using soundpreview::TSoundPreviewPanel;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

class PlayerPanelSoundTest : public MainWindowTest
{
protected:
    TMainForm &MakeShown()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.Show();
        f.Widget()->activateWindow();
        const QDeadlineTimer deadline(3000);
        while (Screen->ActiveForm() != &f && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return f;
    }

    bool Space()
    {
        TMsg msg;
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_SPACE;
        bool handled = false;
        Form->SetActiveControl(nullptr);
        Form->ApplicationEventsMessage(msg, handled);
        return handled;
    }

    // The files page shown with File added to its bin; null without the new files panel.
    TFramePanelFilesNew *FilesPageWith(TMainForm &f, const QString &File)
    {
        f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageFiles"));
        PageControlChange(f);
        TFramePanelFilesNew *panel = FilesPanelOf(f);
        if (panel != nullptr)
            panel->AddFiles({File}, false);
        return panel;
    }

    testsupport::TFilesPanelOptionScope NewPanel{true};
};

} // namespace

TEST_F(PlayerPanelSoundTest, TheSoundPreviewTakesThePreviewAreaAndGivesItBack)
{
    TMainForm &f = MakeShown();
    TSoundPreviewPanel *sound = SoundPreviewOf(f);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Shown());
    EXPECT_TRUE(f.PlayerPanel()->Visible());
    // The project player's other buttons stay greyed on the sound's bar.
    for (const char *name :
         {"ButtonPrjRatioSound", "ButtonMuteSound", "ButtonFrameSaveSound", "ButtonPlayFullScreenSound"})
        EXPECT_FALSE(FindNamed<TSpeedButton>(f, name)->Enabled()) << name;

    TTransitionPreview &transition = f.TransitionsPage().Preview();
    const auto showSound = [&] {
        PlayerSoundShow(f);
        ASSERT_TRUE(sound->Shown());
        EXPECT_FALSE(f.PlayerPanel()->Visible());
        EXPECT_FALSE(f.LayerOptions().TitleSlidePreviewShown());
        EXPECT_FALSE(transition.Shown());
    };

    // Each other preview taking the area hides the sound preview.
    showSound();
    f.PlayerShow();
    EXPECT_FALSE(sound->Shown());
    EXPECT_TRUE(f.PlayerPanel()->Visible());

    showSound();
    f.LayerOptions().PreviewTitleSlideShow();
    EXPECT_FALSE(sound->Shown());
    EXPECT_TRUE(f.LayerOptions().TitleSlidePreviewShown());

    showSound();
    transition.PlayerTransitionShow();
    EXPECT_FALSE(sound->Shown());
    EXPECT_TRUE(transition.Shown());
    f.PlayerShow();
}

TEST_F(PlayerPanelSoundTest, TheSoundBarLaysOutAsThePanelResizes)
{
    TMainForm &f = MakeShown();
    TSoundPreviewPanel *sound = SoundPreviewOf(f);
    ASSERT_NE(sound, nullptr);
    PlayerSoundShow(f);
    for (int32_t width : {420, 900}) {
        sound->PanelPlayerSound->SetAlign(alNone);
        sound->PanelPlayerSound->SetBounds(0, 0, width, 500);
        QApplication::processEvents();
        sound->PanelPlayerSoundResize();
        sound->ImagePreviewSoundResize();
        sound->PanelPlayerSoundBottomResize();
        EXPECT_EQ(sound->ImagePreviewSound->Width(), width);
        EXPECT_EQ(sound->ImagePreviewSound->Height(), sound->PanelPlayerSoundBottom->Top() + 3);
        EXPECT_EQ(sound->LabelSoundName->Top(), (sound->ImagePreviewSound->Height() - 125) / 2 + 130);
        // The play group sits centred between the time and the first right-hand button.
        const int32_t l = sound->LabelSoundTime->Left() + sound->LabelSoundTime->Width();
        const int32_t r = sound->ButtonPrjRatioSound->Left();
        const int32_t group = sound->PanelPlayerSoundBottomBtns->Width();
        EXPECT_EQ(sound->PanelPlayerSoundBottomBtns->Left(), l + (r - l - group) / 2) << width;
        EXPECT_LT(sound->ButtonPlayFullScreenSound->Left() + sound->ButtonPlayFullScreenSound->Width(),
                  width + 1);
    }
}

TEST_F(PlayerPanelSoundTest, ABinSoundPlaysPausesAndStepsThroughTheSharedControls)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TMainForm &f = MakeShown();
    TFramePanelFilesNew *panel = FilesPageWith(f, media->Mp3);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Page(), TFramePanelFilesNew::pgFiles);
    TFrameProjectFiles &bin = *panel->FrameProjectFiles();
    ASSERT_EQ(bin.List().Count(), 1);
    TSoundPreviewPanel *sound = SoundPreviewOf(f);
    ASSERT_NE(sound, nullptr);
    TBassPlayer *player = f.Preview().BassPlayer();
    ASSERT_NE(player, nullptr);

    // Selecting the sound shows it on the window's sound preview.
    bin.ImageEnFiles->SetSelectedImage(0);
    bin.ImageEnFilesImageSelect(bin.ImageEnFiles, 0);
    ASSERT_TRUE(sound->Shown());
    EXPECT_FALSE(f.PlayerPanel()->Visible());
    EXPECT_EQ(player->FileName, media->Mp3);
    EXPECT_NEAR(double(sound->ProgressBarSound->Max()), 1000.0, 60.0);
    EXPECT_FALSE(sound->LabelSoundName->Caption().isEmpty());
    EXPECT_TRUE(sound->ButtonSoundPlay->Enabled());

    // Space goes to the sound's play button: play, then pause.
    EXPECT_FALSE(Space());
    EXPECT_EQ(player->Mode(), bsmPlay);
    EXPECT_TRUE(sound->ButtonSoundPlay->Down());
    EXPECT_FALSE(Space());
    EXPECT_NE(player->Mode(), bsmPlay);
    EXPECT_FALSE(sound->ButtonSoundPlay->Down());

    // The step buttons move the bin's sound by 30 ms.
    player->SetPosition(500);
    sound->ButtonNextSoundStep->OnClick(sound->ButtonNextSoundStep);
    EXPECT_NEAR(double(player->Position()), 530.0, 2.0);
    EXPECT_NEAR(double(sound->ProgressBarSound->Position()), 530.0, 2.0);
    sound->ButtonBackSoundStep->OnClick(sound->ButtonBackSoundStep);
    sound->ButtonBackSoundStep->OnClick(sound->ButtonBackSoundStep);
    EXPECT_NEAR(double(player->Position()), 470.0, 2.0);
    EXPECT_EQ(sound->LabelSoundTime->Caption().right(4), QStringLiteral(".470"));

    // Played to its end, the play button pops up.
    sound->ButtonSoundPlay->OnClick(sound->ButtonSoundPlay);
    EXPECT_TRUE(sound->ButtonSoundPlay->Down());
    EXPECT_TRUE(WaitFor([&] { return !sound->ButtonSoundPlay->Down(); }, 5000));
    EXPECT_NE(player->Mode(), bsmPlay);

    // Back to the project player: the sound preview goes.
    f.PlayerShow();
    EXPECT_FALSE(sound->Shown());
}

// Pauses long enough for an idle sound card to be closed do not close it while the sound preview
// shows: each play starts on the open card at once, rather than after opening it again.
TEST_F(PlayerPanelSoundTest, PlaysAfterLongPausesNeedNoNewSoundCard)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TMainForm &f = MakeShown();
    TFramePanelFilesNew *panel = FilesPageWith(f, media->Mp3);
    ASSERT_NE(panel, nullptr);
    TFrameProjectFiles &bin = *panel->FrameProjectFiles();
    ASSERT_EQ(bin.List().Count(), 1);
    TBassPlayer *player = f.Preview().BassPlayer();
    ASSERT_NE(player, nullptr);
    bin.ImageEnFiles->SetSelectedImage(0);
    bin.ImageEnFilesImageSelect(bin.ImageEnFiles, 0);
    ASSERT_TRUE(SoundPreviewOf(f)->Shown());
    if (!BassOutputDeviceOpen())
        GTEST_SKIP() << "no sound card, not even the dummy one";
    testsupport::PlayAcrossQuietSpells(
        [&](int) {
            player->SetPosition(0);
            Space();
            ASSERT_EQ(player->Mode(), bsmPlay);
            EXPECT_TRUE(WaitFor([&] { return player->Position() > 0; }, 10000));
        },
        [&] {
            Space();
            ASSERT_NE(player->Mode(), bsmPlay);
        });
    f.PlayerShow();
}

TEST_F(MainWindowTest, TheOlderPanelsSoundPageTakesTheEndOfASound)
{
    const testsupport::TFilesPanelOptionScope option(false);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageFiles"));
    PageControlChange(f);
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);
    old->ButtonAddSoundClick(nullptr);
    ASSERT_EQ(old->Page(), TFramePanelFilesOld::pgSounds);
    mediapages::TFrameAddSounds &page = *old->FrameAddSounds();
    ASSERT_FALSE(page.Thumbs().empty());
    TSoundPreviewPanel *sound = SoundPreviewOf(f);
    ASSERT_NE(sound, nullptr);
    const auto playing = [&] {
        sound->ButtonSoundPlay->SetDown(true);
        sound->ButtonNextSoundStep->SetEnabled(true);
    };

    // The player's end reaches the window through this hook.
    ASSERT_TRUE(sound->OnSoundEnded);
    // With no sound under the pointer the end leaves the controls alone.
    playing();
    sound->OnSoundEnded();
    EXPECT_TRUE(sound->ButtonSoundPlay->Down());

    TImageEnMView &view = *page.ImageEnSounds;
    page.ImageEnSoundsMouseMove({}, view.ImageX(0) + mediapages::TFrameAddSounds::kThumbWidth / 2,
                                view.ImageY(0) + 40);
    ASSERT_EQ(old->ImageEnSoundsMouseIndex(), 0);
    playing();
    sound->OnSoundEnded();
    EXPECT_FALSE(sound->ButtonSoundPlay->Down());
    EXPECT_FALSE(sound->ButtonNextSoundStep->Enabled());
}
