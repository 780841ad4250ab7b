// Playing the preview: the play/pause toggle over the preview engine, the video layers and the
// music and voice playlists, the retries while the engine is busy, mute, and the engine's state.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

namespace
{

using applog::LogI;

// Counts the frames of the timeline model; 0 means there is nothing to play.
int32_t SlideCount(TMainForm &F)
{
    return F.TimeLineControl()->Model()->FrameList()->Count();
}

} // namespace

void TPreviewPart::WireEngineEvents()
{
    // The engines' events; bound once the engines exist (the construction's players phase).
    TPlayers &e = *FFPlayers;
    e.OnBeforePlay = [this] { OnBeforePlay(); };
    e.OnState = [this](TObject *Sender, TPlayState State) { PlayerStateEvent(Sender, int32_t(State)); };
    e.OnPosition = [this](TObject *Sender, int64_t APTS) { PlayerPositionEvent(Sender, APTS); };
    e.OnFileOpen = [this](TObject *Sender, int64_t, int32_t, int32_t, int32_t &, int32_t &) {
        PlayerFileOpenEvent(Sender);
    };
    e.OnAfterSeek = [this] { OnAfterSeek(); };
    e.OnChangeFilePlayIndex = [this](int32_t Index) { OnChangeFilePlayIndex(Index); };
    // A frame shown while the engine is not playing, such as after a seek, asks for a position
    // update through FUpdatePosition.
    e.OnVideoHookEvent = [this](TObject *, TBitmap32 *, int64_t, bool &) {
        if (!FFPlayers->Playing())
            FUpdatePosition = true;
    };
    // The video layers ask for mute and playing through these callbacks at the moment they need
    // them, so no copy of either state has to be kept in step.
    if (fPlayerVideoLayers) {
        fPlayerVideoLayers->FGetMuteCallback = [this] { return GetMuteCallback(); };
        fPlayerVideoLayers->FGetPlayingCallback = [this] { return GetPlayingCallback(); };
    }
}

void TPreviewPart::TPreviewPartsDeleter::operator()(TPreviewParts *P) const
{
    // The thread works on the preview, so it is stopped and waited for before its parts are freed;
    // deleting first would leave it running on freed memory.
    if (P && P->Thread) {
        P->Thread->Stop();
        P->Thread->WaitFor();
    }
    delete P;
}

// True while a seek is running or pending or the engine is otherwise occupied. ButtonPlayClick
// asks this several times, because its own steps can make the engine busy again.
bool TPreviewPart::PlayersBusy() const
{
    return FFPlayers->Seeking(true) || FFPlayers->SeekTimerTag() != 0 || FFPlayers->SeekTimerEnabled() ||
           FFPlayers->IsBusy();
}

// A toggle: pauses when playing, otherwise runs the start sequence. Wherever the engine turns out
// to be busy, the sequence is given up and TimerStartPlay later runs the whole method again, so
// each step has to bear being repeated.
void TPreviewPart::ButtonPlayClick(TObject *Sender)
{
    // An enabled TimerStartPlay means a start is already waiting, so further clicks are ignored
    // until it has fired.
    if (!FFPlayers || TimerStartPlay->Enabled())
        return;
    // When the voice recorder reports that it used the click to stop a recording, playback does
    // not start.
    if (FForm.Hosts().Voice.StopRecordingForPlay(Sender))
        return;
    LogI(QStringLiteral("TMainForm.ButtonPlayClick bgn"));
    if (FFPlayers->Playing()) {
        PlayersPause();
        FForm.LayerView()->View()->LayersRepaint = true;
        ButtonPlay->SetDown(false);
        // The engine counts a thousand times finer than the bar: position 2500000 becomes 2500.
        // While SeekTimerTag is 1 the bar keeps its own value.
        if (FFPlayers->SeekTimerTag() != 1)
            ProgressBar->SetPosition(int32_t(FFPlayers->Position() / 1000));
        FForm.WavesResumeExtract();
        LogI(QStringLiteral("TMainForm.ButtonPlayClick end"));
        return;
    }
    if (SlideCount(FForm) == 0) {
        ButtonPlay->SetDown(false);
        return;
    }
    // Waveform extraction rests during playback; the pause branch above resumes it.
    FForm.WavesPauseExtract();
    // The separate sound player is paused so that it does not sound over the preview.
    if (FBassPlayer && FBassPlayer->Mode() == bsmPlay)
        FBassPlayer->Pause();
    auto deferred = [this] {
        // Started again by TimerStartPlay once the engine is free.
        if (PanelWaitPlay)
            PanelWaitPlay->SetVisible(true);
        // Switching the timer off and on starts its interval afresh.
        TimerStartPlay->SetEnabled(false);
        TimerStartPlay->SetEnabled(true);
        LogI(QStringLiteral("TMainForm.ButtonPlayClick end"));
    };
    if (PlayersBusy())
        return deferred();
    // A new view size still waiting is taken before playback: its realign would otherwise pause and
    // seek the preview a moment after it started, and the frames of that gap are lost.
    if (TimerVyqProjectViewRealign->Enabled()) {
        // The timer is stopped first because its work is done right here. The realign may start a
        // seek, hence the second busy check.
        TimerVyqProjectViewRealign->SetEnabled(false);
        VyqProjectViewRealign();
        if (PlayersBusy())
            return deferred();
    }
    if (Sender == ButtonPlay)
        FTimeLineMouseDown = false;
    if (FPlayersTag == 0)
        FFPlayers->TimerSeekDisable();
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    // With no clip in the engine one is loaded now, and the index is read only after that.
    if (FFPlayers->FilePlayIndex() < 0)
        LoadVideo();
    const int32_t playIndex = FFPlayers->FilePlayIndex();
    // With active layers on view, a missing frame selection is first set to the engine's clip,
    // then the layer selection is dropped for playback.
    if (FForm.LayerView()->GetActiveLayerCount() > 0) {
        if (model->FrameIndex() < 0 && playIndex >= 0) {
            model->SetFrameIndex(playIndex);
            model->SelectFrame(playIndex, false, false);
        }
        FForm.LayerView()->View()->UnSelectLayer(true);
    }
    // The timeline selection is moved to the clip the engine holds. If the two still differ
    // afterwards, the video is loaded again.
    if (playIndex >= 0 && model->FrameIndex() != playIndex)
        model->SelectFrame(playIndex, false, false);
    if (model->FrameIndex() != FFPlayers->FilePlayIndex())
        LoadVideo();

    // Played to the end: start again from the beginning on the next retry tick.
    int64_t duration = FForm.ProjectEditor()->GetProjectDuration();
    // A duration of 0 forces the rewind below. On the retry the bar stands at 0, so this test
    // fails, the real duration counts and playback goes on instead of rewinding again.
    if (TPlayerContext *main = FFPlayers->MainContext())
        if (main->LastState() == psEnd && !main->IsImage() && ProgressBar->Position() > 0)
            duration = 0;
    if (SlideCount(FForm) > 0 &&
        (ProgressBar->Position() >= duration || FFPlayers->Position() / 1000 > duration)) {
        // FTrackChanging marks a move made by code; the bar's OnChange handler then does not treat
        // it as a drag by the user.
        FTrackChanging = true;
        ProgressBar->SetPosition(0);
        FTrackChanging = false;
        FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(0);
        TimerView->SetEnabled(false);
        FFPlayersSeek(0, true, false);
        model->SelectFrame(0, false, false);
        return deferred();
    }

    // The end is expressed in the engine's finer units: a CutEnd of 5000 gives 5000000. Without a
    // current clip the end of the project serves instead.
    int64_t clipEnd = duration * 1000;
    if (FFPlayers->FilePlayIndex() >= 0) {
        const TItemList items = FFPlayers->Items();
        const TItemSpan span = ItemSpan(*items[size_t(FFPlayers->FilePlayIndex())]);
        clipEnd = span.CutEnd * 1000;
    }
    if (PlayersBusy())
        return deferred();
    FForm.UpdateStatusBar();
    TPlayerCustom *mainPlayer = FFPlayers->MainPlayer();
    // Before the clip's end the engine is only brought to the bar's position, and only if the two
    // differ. At or past the end, or with no main player, the engine switches players instead.
    if (mainPlayer && mainPlayer->CurrentPTS() < clipEnd) {
        if (ProgressBar->Position() != FFPlayers->Position() / 1000) {
            TimerView->SetEnabled(false);
            FFPlayersSeek(int64_t(ProgressBar->Position()) * 1000, true, false);
        }
    } else {
        FFPlayers->SwitchPlayer();
    }
    {
        // Both fields stay at -1 while the visible layers are worked out, and take the new
        // neighbouring times only afterwards.
        int64_t prev = -1, next = -1;
        FVyqPrevTime = -1;
        FVyqNextTime = -1;
        VyqUpdateVisibleLayer(ProgressBar->Position(), prev, next, false);
        FVyqPrevTime = prev;
        FVyqNextTime = next;
    }
    TimerView->SetEnabled(false);
    // The button is locked while the start is under way, so every way out from here on must enable
    // it again.
    ButtonPlay->SetEnabled(false);
    FFPlayers->TimerSeekDisable();
    // The playlists are only prepared here. The second call, after Resume, starts them, so the
    // music does not run ahead of the picture.
    if (FForm.ActionsMusic()) {
        FForm.ActionsMusic()->UpdatePlayers();
        FForm.ActionsMusic()->PlayWithPrepare(ProgressBar->Position(), true);
    }
    // Preparing the music takes time, so the engine is asked once more before it is resumed.
    if (PlayersBusy()) {
        ButtonPlay->SetEnabled(true);
        return deferred();
    }
    // Every slot applies its own item's mute again.
    FFPlayers->SetMute(false);
    // The preview's own mute comes second and has the last word; Tag 1 means muted.
    FFPlayers->SetMute(ButtonMute->Tag() == 1);
    if (fPlayerVideoLayers)
        fPlayerVideoLayers->PreparePlayers(ProgressBar->Position());
    FForm.LayerView()->View()->LayersRepaint = false;
    FFPlayers->Resume();
    // A tag left at 1 would make TimerPlay click again, and that click would pause what has just
    // started.
    FPlayersTag = 0;
    if (FForm.ActionsMusic())
        FForm.ActionsMusic()->PlayWithPrepare(ProgressBar->Position(), false);
    // The button shows what the engine really does, so it stays up if Resume did not lead to
    // playback.
    ButtonPlay->SetDown(FFPlayers->Playing());
    ButtonPlay->SetEnabled(true);
    if (PanelWaitPlay)
        PanelWaitPlay->SetVisible(false);
    TimerView->SetEnabled(true);
    LogI(QStringLiteral("TMainForm.ButtonPlayClick end"));
}

// Starts only when stopped, since the click is a toggle. The sender is the form and not the
// button, so FTimeLineMouseDown is left as it is.
void TPreviewPart::PlaybackStart()
{
    if (!FFPlayers->Playing())
        ButtonPlayClick(&FForm);
}

void TPreviewPart::PlaybackStop()
{
    if (FFPlayers->Playing())
        ButtonPlayClick(&FForm);
}

// Pauses the engine, the playlists and the video layers together; pausing the engine alone would
// let the other two run on. The view timer slows to an interval of 100, against 20 in playback,
// and position ticks stop.
void TPreviewPart::PlayersPause()
{
    FFPlayers->Pause();
    if (FForm.ActionsMusic())
        FForm.ActionsMusic()->Pause();
    if (fPlayerVideoLayers)
        fPlayerVideoLayers->PlayersPause();
    TimerView->SetInterval(100);
    TimerView->SetEnabled(true);
    FUpdatePosition = true;
    TimerPosition->SetEnabled(false);
}

// Ticks on while a seek runs. It must be disabled before the click, because ButtonPlayClick
// returns at once while this timer is enabled.
void TPreviewPart::TimerStartPlayTimer(TObject *)
{
    if (FFPlayers->Seeking(true))
        return;
    TimerStartPlay->SetEnabled(false);
    ButtonPlayClick(&FForm);
}

// Resumes playback that an interaction interrupted, which FPlayersTag 1 records. It waits until no
// seek is running or scheduled; with tag 0 it ends without a click.
void TPreviewPart::TimerPlayTimer(TObject *)
{
    if (FPlayersTag == 0)
        FFPlayers->TimerSeekDisable();
    if (FFPlayers->SeekTimerEnabled() || FFPlayers->Seeking(true))
        return;
    TimerPlay->SetEnabled(false);
    if (FPlayersTag == 1) {
        FPlayersTag = 0;
        ButtonPlayClick(&FForm);
    }
}

// May arrive on an engine thread. Controls belong to the main thread, so the call is then handed
// over and runs there from the start.
void TPreviewPart::OnBeforePlay()
{
    if (!OnPreviewMainThread()) {
        LogI(QStringLiteral("!!! TMainForm.OnBeforePlay CurrentThreadID <> MainThreadID"));
        HandToMainThread(FPlayerAlive, [this] { OnBeforePlay(); });
        return;
    }
    if (PanelWaitPlay)
        PanelWaitPlay->SetVisible(false);
    // The fast view timer and the position timer run only during real playback; the play button is
    // enabled in either case.
    if (FFPlayers->Playing()) {
        TimerView->SetInterval(20);
        TimerView->SetEnabled(true);
        TimerPosition->SetEnabled(true);
    }
    ButtonPlay->SetEnabled(true);
}

void TPreviewPart::PlayerStateEvent(TObject *Sender, int32_t AState)
{
    if (!OnPreviewMainThread()) {
        HandToMainThread(FPlayerAlive, [this, Sender, AState] { PlayerStateEvent(Sender, AState); });
        return;
    }
    // Events from players other than the main one are ignored, since they must not move the bar or
    // the play button.
    TPlayerContext *main = FFPlayers ? FFPlayers->MainContext() : nullptr;
    if (!main || FFPlayers->ContextOfSender(Sender) != main)
        return;
    // The last clip played to its end (the engine may have paused there already).
    bool atEnd = AState == psEnd;
    // The clip also counts as ended once its time reaches the cut end: with a CutEnd of 8000 that
    // is 8000000 in engine units. The index is checked against the list first, as the list may
    // have become shorter.
    if (!atEnd && main->IndexVideo() >= 0) {
        const TItemList items = FFPlayers->Items();
        if (main->IndexVideo() < int32_t(items.size()))
            atEnd = main->CurrentPTS() >= ItemSpan(*items[size_t(main->IndexVideo())]).CutEnd * 1000;
    }
    // With three clips only index 2 ends the project. Reaching the cut end without psEnd counts
    // only if playback runs or the button is still down, so a paused preview standing there is
    // left alone.
    if (atEnd && main->IndexVideo() == SlideCount(FForm) - 1 &&
        (AState == psEnd || FFPlayers->Playing() || ButtonPlay->Down())) {
        if (FFPlayers->Playing())
            PlayersPause();
        // The bar is put at its very end under FTrackChanging, so this is not taken for a drag,
        // and the timeline then copies the bar.
        FTrackChanging = true;
        ProgressBar->SetPosition(ProgressBar->Max());
        FTrackChanging = false;
        FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
    }
    // A psStop leaves the button as it is; other states release it once the engine no longer
    // plays.
    if (!FFPlayers->Playing() && AState != psStop)
        ButtonPlay->SetDown(false);
    if (FFPlayers->Playing()) {
        ButtonPlay->SetDown(true);
        // The tool buttons follow the clip under the play head.
        StartToolsTestTimer(FForm);
    }
}

// Flips the tag, the one place where mute is kept, then passes it to the playlists and the engine.
// The video layers read it through GetMuteCallback.
void TPreviewPart::ButtonMuteClick(TObject *)
{
    ButtonMute->SetTag(ButtonMute->Tag() == 1 ? 0 : 1);
    ButtonMuteRefresh();
    const bool muted = ButtonMute->Tag() == 1;
    if (FForm.ActionsMusic())
        FForm.ActionsMusic()->SetSoundMute(muted);
    FFPlayers->SetMute(muted);
}

void TPreviewPart::TimerBassPlayerReinitTimer(TObject *)
{
    TimerBassPlayerReinit->SetEnabled(false);
    // The position is taken once, so preparing and starting the music use the same moment.
    const int64_t at = ProgressBar->Position();
    auto prepare = [this, at](bool OnlyPrepare) {
        if (FForm.ActionsMusic())
            FForm.ActionsMusic()->PlayWithPrepare(at, OnlyPrepare);
    };
    if (FFPlayers->Playing()) {
        // The tag marks playback as interrupted for as long as the engine is paused here.
        FPlayersTag = 1;
        FFPlayers->Pause();
        // A failure while preparing the music is only logged; otherwise Resume would be skipped
        // and the preview would stay paused.
        try {
            prepare(true);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("TimerBassPlayerReinitTimer: ") + QString::fromUtf8(E.what()));
        }
        FFPlayers->Resume();
        FPlayersTag = 0;
        prepare(false);
    }
    // The branch above leaves the tag at 0, so this normally runs only when the preview was not
    // playing on entry.
    if (FPlayersTag == 1) {
        // Another interaction left playback waiting to resume.
        prepare(true);
        FFPlayers->Resume();
        FPlayersTag = 0;
        prepare(false);
    }
}

// The picture shows the present state, while the hint names what the next click does: sound on
// when muted.
void TPreviewPart::ButtonMuteRefresh()
{
    const bool muted = ButtonMute->Tag() == 1;
    ButtonMute->SetDown(muted);
    ButtonMute->SetHint(muted ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
}

bool TPreviewPart::GetMuteCallback() const
{
    // Video layers play with sound only while the preview is not muted.
    return ButtonMute->Tag() == 1;
}

bool TPreviewPart::GetPlayingCallback() const
{
    return FFPlayers && FFPlayers->Playing();
}

// Value can only switch the controls on if the project has slides; an empty project keeps them
// disabled even for true.
void TPreviewPart::EnablePlayerConrtols(bool Value)
{
    const bool on = Value && SlideCount(FForm) > 0;
    for (TControl *c : {static_cast<TControl *>(ButtonPlay), static_cast<TControl *>(ButtonBackStep),
                        static_cast<TControl *>(ButtonNextStep), static_cast<TControl *>(ProgressBar),
                        static_cast<TControl *>(ButtonPlayFullScreen), static_cast<TControl *>(ButtonMute),
                        static_cast<TControl *>(ButtonFrameSave)})
        c->SetEnabled(on);
    // The label's colour depends on the slides alone, not on Value.
    TFont font = LabelTime->Font();
    font.Color = SlideCount(FForm) > 0 ? TColor(0x613D33) : TColor(0xACACAC);
    LabelTime->SetFont(font);
}

void TPreviewPart::UpdatePlayerControls()
{
    EnablePlayerConrtols(true);
    ButtonPlay->SetDown(FFPlayers && FFPlayers->Playing());
}

// Binds the controls and timers to their handlers, so these must exist by now. The engines may
// still be missing; their events are then left unbound here.
void TPreviewPart::WirePlayerEvents()
{
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonMute->OnClick = [this](TObject *Sender) { ButtonMuteClick(Sender); };
    ButtonPlayFullScreen->OnClick = [this](TObject *Sender) { ButtonPlayFullScreenClick(Sender); };
    // A double click steps twice: its first press clicks, its second double-clicks.
    ButtonFrameSave->OnClick = [this](TObject *Sender) { ButtonFrameSaveClick(Sender); };
    ButtonNextStep->OnClick = [this](TObject *Sender) { ButtonNextStepClick(Sender); };
    ButtonNextStep->OnDblClick = ButtonNextStep->OnClick;
    ButtonBackStep->OnClick = [this](TObject *Sender) { ButtonBackStepClick(Sender); };
    ButtonBackStep->OnDblClick = ButtonBackStep->OnClick;
    // A drag of the bar: press, moves, release.
    ProgressBar->OnChange = [this](TObject *) {
        // The position is noted on every change, but only a drag, with Tag 1 and no move by code
        // under way, is passed on.
        FProgressPosition = ProgressBar->Position();
        if (ProgressBar->Tag() == 1 && !FTrackChanging)
            ProgressBarChangePosMoving(ProgressBar->Position());
    };
    ProgressBar->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ProgressBarChangePosBegin();
    };
    // A release without a drag under way is ignored.
    ProgressBar->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        if (ProgressBar->Tag() == 1)
            ProgressBarChangePosEnd();
    };
    TimerStartPlay->SetOnTimer([this](TObject *Sender) { TimerStartPlayTimer(Sender); });
    TimerPlay->SetOnTimer([this](TObject *Sender) { TimerPlayTimer(Sender); });
    TimerBassPlayerReinit->SetOnTimer([this](TObject *Sender) { TimerBassPlayerReinitTimer(Sender); });
    TimerView->SetOnTimer([this](TObject *Sender) { TimerViewTimer(Sender); });
    TimerPosition->SetOnTimer([this](TObject *Sender) { TimerPositionTimer(Sender); });
    TimerLoadVideo->SetOnTimer([this](TObject *Sender) { TimerLoadVideoTimer(Sender); });
    TimerVyqUpdateVisibleLayer->SetOnTimer(
        [this](TObject *Sender) { TimerVyqUpdateVisibleLayerTimer(Sender); });
    TimerVyqProjectViewRealign->SetOnTimer(
        [this](TObject *Sender) { TimerVyqProjectViewRealignTimer(Sender); });
    FForm.LayerViewPanel()->OnResize = [this](TObject *Sender) { PanelVYQResize(Sender); };
    FForm.PlayerSplitter()->OnCanResize = [this](TObject *Sender, int32_t &NewSize, bool &Accept) {
        SplitterPlayerCanResize(Sender, NewSize, Accept);
    };
    ButtonMuteRefresh();
    if (FFPlayers)
        WireEngineEvents();
    // The thread is stored before it starts, so the deleter can always find it, stop it and wait
    // for it.
    FPreviewParts.reset(new TPreviewParts);
    FPreviewParts->Thread = std::make_unique<TVyqUpdateVisibleLayerTherad>(*this);
    FPreviewParts->Thread->Start();
}
