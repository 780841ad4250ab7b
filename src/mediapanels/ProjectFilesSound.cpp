// The media bin's sound preview: a selected audio item plays in the main window's shared sound
// player and its panel; play/pause, 30 ms steps and the position bar.
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/StringTable.h"
#include "src/media/FFmpegOptions.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/SoundCatalogue.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

using namespace mediabin;

bool TFrameProjectFiles::OpenSoundFile(const QString &Path, const QString &Name)
{
    // The player must exist here; callers test SoundPlayer() first.
    TBassPlayer *P = SoundPlayer();
    P->FileName = Path;
    FSound.Name = Name;
    // A result of 0 means failure: the new name is still published, but BarMax keeps the former
    // sound's length.
    if (P->Open() == 0) {
        PublishSound();
        return false;
    }
    FSound.BarMax = P->Length();
    PublishSound();
    return true;
}

bool TFrameProjectFiles::OpenSelectedSound()
{
    const int32_t I = SelectedItem();
    // The test for a selection comes first, as Item() does not check its index.
    return I >= 0 && OpenSoundFile(FList.Item(I).Path, FList.Item(I).Name);
}

void TFrameProjectFiles::PublishSound()
{
    FHost.ShowSoundControls(FSound);
}

void TFrameProjectFiles::SoundOpenFailed()
{
    FHost.ShowMessage(MSG_ERR_OPEN_FILE_AUDIO, MB_ICONERROR);
}

void TFrameProjectFiles::StopSound()
{
    if (TBassPlayer *P = SoundPlayer()) {
        P->Pause();
        P->Stop();
    }
}

void TFrameProjectFiles::SoundItemSelected(const TBinItem &Item)
{
    TBassPlayer *P = SoundPlayer();
    if (!P)
        return;
    // Read before the panel is shown below, since the answer is needed again at the end.
    const bool PanelHidden = !FHost.SoundPanelVisible();
    if (PanelHidden)
        P->Close();
    TimerPlayVideo->SetEnabled(false);
    // Taken before the open, which can change the mode. Item must be the selected one: its path
    // decides whether to open, but OpenSelectedSound opens the selection. A sound already open
    // under the same path is left as it is.
    const bool WasClosed = P->Mode() == bsmClose;
    if (WasClosed || P->FileName != Item.Path) {
        try {
            // A plain selection fails silently: the name shows with the former bar.
            if (OpenSelectedSound())
                TimerSoundProgressTimer(this);
        } catch (const std::exception &E) {
            LogSwallowedException("TFrameProjectFiles.SoundItemSelected", QString::fromUtf8(E.what()));
        }
    }
    if (PanelHidden || WasClosed) {
        FHost.PlayerSoundShow();
        FSound.PlayEnabled = true;
        TimerSoundProgress->SetEnabled(true);
        PublishSound();
    }
}

void TFrameProjectFiles::ButtonSoundPlayClick(TObject *)
{
    TBassPlayer *P = SoundPlayer();
    const int32_t I = SelectedItem();
    if (!P || I < 0 || !QFileInfo(FList.Item(I).Path).isFile())
        return;
    const QString Path = FList.Item(I).Path;
    // Three cases: this file is playing and gets paused; it is open but not playing and just goes
    // on; or another file, or none, is open and this one must be opened first.
    if (P->FileName == Path && P->Mode() == bsmPlay) {
        P->Pause();
    } else {
        if (P->Mode() == bsmPlay)
            P->Pause();
        if (P->FileName != Path || P->Mode() == bsmClose) {
            // Play stands inside the try as well, so an exception from either call ends in the
            // same message.
            try {
                if (OpenSelectedSound())
                    P->Play();
                else
                    SoundOpenFailed();
            } catch (const std::exception &) {
                SoundOpenFailed();
            }
        } else {
            P->Play();
        }
    }
    TimerSoundProgressTimer(this);
}

// Works from a path alone, without a selection. Unlike the play button it opens the file again
// even when it is the one currently paused.
void TFrameProjectFiles::StartPlayAudioFile(const QString &Path)
{
    TBassPlayer *P = SoundPlayer();
    if (!P || !QFileInfo(Path).isFile())
        return;
    if (P->FileName == Path && P->Mode() == bsmPlay) {
        P->Pause();
    } else {
        if (P->Mode() == bsmPlay)
            P->Pause();
        try {
            if (OpenSoundFile(Path, QFileInfo(Path).fileName()))
                P->Play();
            else
                SoundOpenFailed();
        } catch (const std::exception &) {
            SoundOpenFailed();
        }
    }
    FHost.PlayerSoundShow();
    // Started before the direct call below, which switches it off again when the files page or its
    // panel is not showing.
    TimerSoundProgress->SetEnabled(true);
    TimerSoundProgressTimer(this);
}

void TFrameProjectFiles::ButtonBackSoundStepClick(TObject *)
{
    TBassPlayer *P = SoundPlayer();
    if (!P)
        return;
    // Pauses first, so playback does not run on from the new position.
    if (P->Mode() == bsmPlay)
        P->Pause();
    P->SetPosition(SoundStepBack(P->Position()));
    TimerSoundProgressTimer(this);
}

void TFrameProjectFiles::ButtonNextSoundStepClick(TObject *)
{
    TBassPlayer *P = SoundPlayer();
    if (!P)
        return;
    if (P->Mode() == bsmPlay)
        P->Pause();
    // With no sound open there is no length to step within, so the selected one is opened first
    // and Length() is read after that.
    if (P->Mode() == bsmClose) {
        if (SelectedItem() < 0)
            return;
        try {
            if (OpenSelectedSound())
                P->SetPosition(SoundStepForward(P->Position(), P->Length()));
            else
                SoundOpenFailed();
        } catch (const std::exception &) {
            SoundOpenFailed();
        }
        return;
    }
    P->SetPosition(SoundStepForward(P->Position(), P->Length()));
    TimerSoundProgressTimer(this);
}

void TFrameProjectFiles::ProgressBarSoundChangePosBegin(int64_t PositionMs)
{
    TBassPlayer *P = SoundPlayer();
    if (!P)
        return;
    // While this is set, the progress timer shows the dragged position instead of overwriting it
    // with the player's.
    FSoundBarDragging = true;
    FSound.BarPosition = PositionMs;
    if (P->Mode() == bsmPlay)
        P->Pause();
    if (P->Mode() == bsmClose) {
        if (SelectedItem() < 0)
            return;
        try {
            if (OpenSelectedSound())
                P->SetPosition(std::min(P->Length(), PositionMs));
            else
                SoundOpenFailed();
        } catch (const std::exception &) {
            SoundOpenFailed();
        }
        return;
    }
    // Holds the target at the end of the sound: with a length of 5000, a bar position of 5200
    // seeks to 5000.
    P->SetPosition(std::min(P->Length(), PositionMs));
    TimerSoundProgressTimer(this);
}

void TFrameProjectFiles::ProgressBarSoundChangePosMoving(int64_t PositionMs)
{
    TBassPlayer *P = SoundPlayer();
    if (!P)
        return;
    FSound.BarPosition = PositionMs;
    // Each move seeks at once, with no timer in between as the video bar has.
    P->SetPosition(std::min(P->Length(), PositionMs));
    TimerSoundProgressTimer(this);
}

void TFrameProjectFiles::ProgressBarSoundChangePosEnd(int64_t PositionMs)
{
    TBassPlayer *P = SoundPlayer();
    // Cleared before the player test, so the drag ends even when there is no player. The refresh
    // below then takes the bar position from the player again. Playback paused at the start of the
    // drag is not resumed here.
    FSoundBarDragging = false;
    if (!P)
        return;
    FSound.BarPosition = PositionMs;
    P->SetPosition(std::min(P->Length(), PositionMs));
    TimerSoundProgressTimer(this);
}

// Serves both as the timer's tick and as the direct refresh after a click or drag. It rebuilds the
// panel's whole state from the player, so the handlers need not set the buttons or time text
// themselves.
void TFrameProjectFiles::TimerSoundProgressTimer(TObject *)
{
    if (TBassPlayer *P = SoundPlayer()) {
        if (!FSoundBarDragging)
            FSound.BarPosition = P->Position();
        FSound.BackEnabled = CanStepSoundBack(FSound.BarPosition);
        FSound.NextEnabled = CanStepSoundForward(FSound.BarPosition, FSound.BarMax);
        // The bar is in milliseconds and the formatter takes microseconds.
        FSound.TimeText = FormatMicrosecondsTime(FSound.BarPosition * 1000, true, true);
        FSound.PlayDown = P->Mode() == bsmPlay;
        PublishSound();
    }
    // The timer turns itself off once the panel is out of sight, even with no player; selecting a
    // sound or StartPlayAudioFile can start it again.
    if (!FHost.FilesPageShown() || !PanelProjectFiles->Visible())
        TimerSoundProgress->SetEnabled(false);
}
