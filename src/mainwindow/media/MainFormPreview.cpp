// The window's preview commands, each done by its preview part.
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"

// Like the other forwarders here, this one uses FPreview without a null test, so the preview part
// must exist before a button, timer or player event can reach the form. The form adds no logic of
// its own, which means that a change in behaviour belongs in the preview part.
void TMainForm::ButtonPlayClick(TObject *Sender)
{
    FPreview->ButtonPlayClick(Sender);
}
void TMainForm::PlaybackStart()
{
    FPreview->PlaybackStart();
}
void TMainForm::PlaybackStop()
{
    FPreview->PlaybackStop();
}
// The form's method and the preview part's share this spelling, so a rename has to change both
// together with their callers.
void TMainForm::EnablePlayerConrtols(bool Value)
{
    FPreview->EnablePlayerConrtols(Value);
}
void TMainForm::UpdatePlayerControls()
{
    FPreview->UpdatePlayerControls();
}
void TMainForm::OutVideoPosition(int64_t Position)
{
    FPreview->OutVideoPosition(Position);
}
void TMainForm::AfterProjectLoaded()
{
    FPreview->AfterProjectLoaded();
}
void TMainForm::PlayersPause()
{
    FPreview->PlayersPause();
}
void TMainForm::TimerStartPlayTimer(TObject *Sender)
{
    FPreview->TimerStartPlayTimer(Sender);
}
void TMainForm::TimerPlayTimer(TObject *Sender)
{
    FPreview->TimerPlayTimer(Sender);
}
void TMainForm::OnBeforePlay()
{
    FPreview->OnBeforePlay();
}
void TMainForm::PlayerStateEvent(TObject *Sender, int32_t AState)
{
    FPreview->PlayerStateEvent(Sender, AState);
}
void TMainForm::ButtonMuteClick(TObject *Sender)
{
    FPreview->ButtonMuteClick(Sender);
}
void TMainForm::TimerBassPlayerReinitTimer(TObject *Sender)
{
    FPreview->TimerBassPlayerReinitTimer(Sender);
}
void TMainForm::ButtonMuteRefresh()
{
    FPreview->ButtonMuteRefresh();
}
// The const queries hand back the preview part's answer and the form keeps no copy of it, so there
// is no second value here to hold in step.
bool TMainForm::GetMuteCallback() const
{
    return FPreview->GetMuteCallback();
}
bool TMainForm::GetPlayingCallback() const
{
    return FPreview->GetPlayingCallback();
}
bool TMainForm::PlayersBusy() const
{
    return FPreview->PlayersBusy();
}
void TMainForm::TimerViewTimer(TObject *Sender)
{
    FPreview->TimerViewTimer(Sender);
}
void TMainForm::TimerViewEnabled()
{
    FPreview->TimerViewEnabled();
}
void TMainForm::PlayerFileOpenEvent(TObject *Sender)
{
    FPreview->PlayerFileOpenEvent(Sender);
}
// This takes no time from its caller, unlike FFPlayersSeek, whose first argument names the
// position.
void TMainForm::SetVideoPosition(bool AWait, bool APrepareNextPlayer)
{
    FPreview->SetVideoPosition(AWait, APrepareNextPlayer);
}
void TMainForm::SetVideoPositionThread(bool AWait, bool APrepareNextPlayer)
{
    FPreview->SetVideoPositionThread(AWait, APrepareNextPlayer);
}
void TMainForm::FFPlayersSeek(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer)
{
    FPreview->FFPlayersSeek(Position, AWaitForSeekEnd, APrepareNextPlayer);
}
// The two flags are both bool, so the compiler does not notice a swap: waiting comes first,
// preparing the next player second. ReloadLayerTemplate in MainFormRenderHost.cpp passes false,
// true.
void TMainForm::FFPlayersSeekThread(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer)
{
    FPreview->FFPlayersSeekThread(Position, AWaitForSeekEnd, APrepareNextPlayer);
}
void TMainForm::TimerPositionTimer(TObject *Sender)
{
    FPreview->TimerPositionTimer(Sender);
}
void TMainForm::PlayerPositionEvent(TObject *Sender, int64_t APTS)
{
    FPreview->PlayerPositionEvent(Sender, APTS);
}
void TMainForm::OnAfterSeek()
{
    FPreview->OnAfterSeek();
}
void TMainForm::ProgressBarChangePosBegin()
{
    FPreview->ProgressBarChangePosBegin();
}
// NewPosition has 32 bits while the seeks above take int64_t, so a 64-bit time above 2147483647
// does not fit here unscaled.
void TMainForm::ProgressBarChangePosMoving(int32_t NewPosition)
{
    FPreview->ProgressBarChangePosMoving(NewPosition);
}
void TMainForm::ProgressBarChangePosEnd()
{
    FPreview->ProgressBarChangePosEnd();
}
void TMainForm::LoadVideo()
{
    FPreview->LoadVideo();
}
void TMainForm::TimerLoadVideoTimer(TObject *Sender)
{
    FPreview->TimerLoadVideoTimer(Sender);
}
void TMainForm::OnChangeFilePlayIndex(int32_t FilePlayIndex)
{
    FPreview->OnChangeFilePlayIndex(FilePlayIndex);
}
void TMainForm::ReloadMainPlayer()
{
    FPreview->ReloadMainPlayer();
}
// AVyqPrevTime and AVyqNextTime travel on as references, so what the preview part writes lands in
// the caller's variables; taking either by value here would lose it.
void TMainForm::VyqUpdateVisibleLayer(int64_t ACurrentTime, int64_t &AVyqPrevTime, int64_t &AVyqNextTime,
                                      bool AUpdateCurrentLevels)
{
    FPreview->VyqUpdateVisibleLayer(ACurrentTime, AVyqPrevTime, AVyqNextTime, AUpdateCurrentLevels);
}
void TMainForm::TimerVyqUpdateVisibleLayerTimer(TObject *Sender)
{
    FPreview->TimerVyqUpdateVisibleLayerTimer(Sender);
}
void TMainForm::PrepareVYQUpdate()
{
    FPreview->PrepareVYQUpdate();
}
void TMainForm::VYQUpdated()
{
    FPreview->VYQUpdated();
}
void TMainForm::StopVisibleLayerThread()
{
    FPreview->StopVisibleLayerThread();
}
void TMainForm::VyqProjectViewRealign()
{
    FPreview->VyqProjectViewRealign();
}
void TMainForm::CalcVYQViewScale()
{
    FPreview->CalcVYQViewScale();
}
void TMainForm::PanelVYQResize(TObject *Sender)
{
    FPreview->PanelVYQResize(Sender);
}
void TMainForm::TimerVyqProjectViewRealignTimer(TObject *Sender)
{
    FPreview->TimerVyqProjectViewRealignTimer(Sender);
}
// Unlike the plain forwarders around it, this has steps of its own, so code that calls
// FPreview->PlayerShow() directly skips the handing back done here.
void TMainForm::PlayerShow()
{
    // The project player takes its place back from the transition and title previews.
    if (FTransitionsPage)
        FTransitionsPage->HidePreview();
    // A panel that has not been created is passed over, and the player is still shown.
    if (FLayerOptions)
        FLayerOptions->HideTitleSlidePreview();
    // This comes before the player is shown, so the files panel has been told of the handover by
    // then.
    FilesPanelPreviewHandedBack(*this);
    // The player comes last, after the other previews have been asked to give way.
    FPreview->PlayerShow();
}
void TMainForm::ButtonPlayFullScreenClick(TObject *Sender)
{
    FPreview->ButtonPlayFullScreenClick(Sender);
}
// NewSize and Accept are references, so the preview part can change the size or refuse it and the
// splitter's caller sees the answer.
void TMainForm::SplitterPlayerCanResize(TObject *Sender, int32_t &NewSize, bool &Accept)
{
    FPreview->SplitterPlayerCanResize(Sender, NewSize, Accept);
}
