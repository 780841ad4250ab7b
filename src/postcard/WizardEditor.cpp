/*
 * Joins the wizard's form to the objects that play, step, edit and draw the postcard.
 * TWizardEditor owns the players, music, text frames, frame steps and layer worker, and answers
 * their host interfaces from the form's controls. PrepareEditorStep stops the preview, refills the
 * timeline and the view from a template and shows time 0. From then on the progress bar holds the
 * shared time, which the label, the timeline cursor and the layer requests follow. Guard flags
 * keep changes made by the program from being taken for the user's, and Shutdown ends the worker
 * before the objects it reads.
 */
#include "src/postcard/WizardEditor.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LockOrder.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayerCustom.h"
#include "src/postcard/EditorStep.h"
#include "src/postcard/MusicStep.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/PreviewTimeline.h"
#include "src/postcard/TemplateFilling.h"
#include "src/postcard/TemplateLoading.h"
#include "src/postcard/WizardPictures.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/postcard/WizardTimeLine.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTick.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/titles/LayersParams.h"
#include "src/titles/LayersTemplate.h"

#include "platform/vcl/Thread.h"
#include "src/media/PlayerImage.h"
#include "src/project/VideoItemFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace postcard
{

// Copies the items' timing into plain records, so the frame steps calculate on a snapshot. Later
// changes of the timeline do not reach it, which is why the step buttons call RefreshStepSlides
// first.
std::vector<TSlideTiming> SlideTimings(const TPlayers &Players)
{
    std::vector<TSlideTiming> slides;
    for (const TVideoItem *item : Players.Items()) {
        TSlideTiming s;
        const TItemSpan span = ItemSpan(*item);
        s.Video = item->TypeItem == 1;
        s.DurationMs = item->Duration;
        s.TransitionMs = int32_t(span.TransMs);
        s.TimeOffsetUs = item->time_offset_us;
        s.Speed = float(span.Speed);
        s.CutBeginMs = span.CutBgn;
        s.CutEndMs = span.CutEnd;
        // The frame duration in ms kept exactly enough as a rate of 1e6 / (ms * 1000).
        if (const auto *file = dynamic_cast<const TVideoItemFile *>(item);
            file && file->FrameDuration() > 0) {
            // A frame of 40 ms becomes 1000000 / 40000, or 25 frames a second. Items that are no
            // file, or report no positive frame duration, keep the record's default rate.
            s.RateNum = 1000000;
            s.RateDen = int32_t(std::llround(file->FrameDuration() * 1000));
        }
        s.PanZoom = item->TypeItem == 2 && item->PanZoomInfo.Apply;
        slides.push_back(s);
    }
    return slides;
}

namespace
{

// The frame steps' view of the wizard's storyboard engine.
class TWizardStepEngine final : public TFrameStepEngine
{
public:
    TWizardStepEngine(TFormWizardPostcard &Form, TWizardEditor &Editor) : FForm(Form), FEditor(Editor) {}

    void Refresh() { FSlides = SlideTimings(*FEditor.Players); }

    const std::vector<TSlideTiming> &Slides() const override { return FSlides; }
    int32_t ShownIndex() const override { return FEditor.Players->FilePlayIndex(); }
    bool Seeking() const override { return FEditor.Players->Seeking(true); }
    bool Playing() const override { return FEditor.Players->Playing(); }
    // The play button toggles, so this may be called only while the engine plays; otherwise it
    // would start playback.
    void PausePlayback() override { FForm.ButtonPlayClick(); }
    void DeselectLayers() override
    {
        TVyqView *view = FForm.VyqProjectView->View();
        if (view->GetActiveLayerCount() > 0)
            view->UnSelectLayer(true);
    }
    int64_t PlayerPts() const override
    {
        TPlayerCustom *p = FEditor.Players->MainPlayer();
        return p ? p->CurrentPTS() : -1;
    }
    bool PlayerAtEnd() const override
    {
        TPlayerCustom *p = FEditor.Players->MainPlayer();
        return p && p->PlayState() == psEnd;
    }
    void StepToNextFrame() override
    {
        if (TPlayerCustom *p = FEditor.Players->MainPlayer()) {
            // WaitPaused compares against this time stamp to tell the new picture from the old.
            // With 40000 stored, a player paused at 40000 has not stepped yet, and one paused at
            // 80000 has.
            FBefore = p->CurrentPTS();
            p->StepToNextFrame();
        }
    }
    bool WaitPaused(int32_t TimeoutMs) override
    {
        TPlayerCustom *p = FEditor.Players->MainPlayer();
        if (!p)
            return true;
        // The new picture arrives through a call to the main thread: the wait serves those calls.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (p->PlayState() == psEnd || (p->Paused() && p->CurrentPTS() != FBefore))
                return true;
            // Waits in slices of at most 20 ms, so the player's state is looked at again even if
            // no call arrives; with 5 ms left the slice is 5. When time runs out, a paused player
            // counts as success even though its time stamp did not change.
            const qint64 left = TimeoutMs - waited.elapsed();
            if (left <= 0)
                return p->Paused();
            CheckSynchronize(int(std::min<qint64>(left, 20)));
        }
    }
    void PausePlayer() override
    {
        if (TPlayerCustom *p = FEditor.Players->MainPlayer())
            p->Pause();
    }
    void PrepareNextPlayer() override { FEditor.Players->PrepareNextPlayer(); }
    void InitNextContext() override
    {
        if (TPlayerContext *ctx = FEditor.Players->GetPlayerContext(NextIndex()))
            ctx->InitCurrFrame();
    }
    bool NextContextReady() const override
    {
        TPlayerContext *ctx = FEditor.Players->GetPlayerContext(NextIndex());
        if (!ctx || ctx->IdxFramePlay < 0)
            return false;
        // The index was tested above because a negative one, cast to size_t, would become huge.
        // The bitmap is read under the slot's lock, and one without pixels counts as not ready.
        TFrameRec &slot = ctx->FFrames[size_t(ctx->IdxFramePlay.load())];
        TSlotLock lock(slot, QStringLiteral("ButtonNextStepClick"));
        return slot.BmpOrig && slot.BmpOrig->Width() > 0 && slot.BmpOrig->Height() > 0;
    }
    void SwitchPlayer() override { FEditor.Players->SwitchPlayer(); }
    void SeekPlayers(int64_t Us) override { Seek(Us); }
    void Seek(int64_t Us) override
    {
        FEditor.Players->Seek(std::max<int64_t>(Us, 0), true, true);
        FForm.ShowSteppedPosition();
    }
    int64_t ProgressPositionMs() const override { return FForm.ProgressBar->Position(); }
    int64_t ProjectDurationMs() const override { return FForm.ProgressBar->Max(); }
    bool PlayerStreamEnded() const override { return PlayerAtEnd(); }
    void SeekPlayerToStart() override
    {
        if (TPlayerCustom *p = FEditor.Players->MainPlayer())
            p->Seek(0, TSeekFlags{sfAny}, true);
    }
    void TimerViewOff() override { FForm.TimerView->SetEnabled(false); }
    void ShowSteppedPosition() override { FForm.ShowSteppedPosition(); }
    void UpdateVideoLayers(int64_t Ms) override
    {
        FEditor.VideoLayers->UpdateCurrentLevels(Ms, false);
        FEditor.Layers.RequestTime(Ms);
    }

private:
    int32_t NextIndex() const
    {
        // The contexts form a ring of three: after 0 comes 1, after 1 comes 2, and after 2 comes 0
        // again.
        const int32_t main = FEditor.Players->MainPlayerIndex();
        return main + 1 > 2 ? 0 : main + 1;
    }

    TFormWizardPostcard &FForm;
    TWizardEditor &FEditor;
    std::vector<TSlideTiming> FSlides;
    int64_t FBefore = -1;
};

// The music rows' side of the wizard: its timeline and its preview.
class TWizardMusicHost final : public TActionsMusicHost
{
public:
    TWizardMusicHost(TFormWizardPostcard &Form, TWizardEditor &Editor) : FForm(Form), FEditor(Editor) {}
    TTimeLineModel *TimeLine() const override { return FForm.TimeLine(); }
    int32_t PlayingSlideIndex() const override
    {
        return FEditor.Players ? FEditor.Players->FilePlayIndex() : -1;
    }
    int64_t ProjectDuration() const override
    {
        return FForm.Editor() ? FForm.Editor()->GetProjectDuration() : 0;
    }
    int64_t PositionMax() const override { return FForm.ProgressBar->Max(); }
    int64_t Position() const override { return FForm.ProgressBar->Position(); }
    // The wizard shows no music rows.
    void SetTracksMute(bool, bool) override {}
    void SetVolumeControlMain(bool, TVolumeMapControl *) override {}

private:
    TFormWizardPostcard &FForm;
    TWizardEditor &FEditor;
};

} // namespace

TWizardEditor::TWizardEditor(TFormWizardPostcard &Form) : Layers(*this), FForm(Form)
{
    Players = std::make_unique<TPlayers>(Form.TimeLine());
    Players->SetVyqViewColor(clBlack);
    // Raised on the players' threads; a blocking hand-over could wait on a thread that waits on us.
    Players->OnChangeFilePlayIndex = [this](int32_t Index) {
        HandToMainThread(Alive, [this, Index] { FForm.OnChangeFilePlayIndex(Index); });
    };
    Players->OnPosition = [this](TObject *Sender, int64_t Pts) { FForm.OnPlayerPosition(Sender, Pts); };
    Pictures = MakePresenterPictures();
    VideoLayers = std::make_unique<TPlayerVideoLayers>(Form.TimeLine());
    // The video layers' players share the mutex of the layer pass, so the two do not change a
    // layer at the same time.
    VideoLayers->FCS_UpdateLayer = &Layers.CS_UpdateLayer;
    // This callback and the next answer from stored values instead of the form's controls, so they
    // do not depend on the thread that asks.
    VideoLayers->FGetMuteCallback = [this] { return VideoLayersMute.load(); };
    VideoLayers->FGetPlayingCallback = [this] { return Playing.load(); };
    VideoLayers->fVYQInvalidateCallback = [this] { FForm.VyqProjectView->Invalidate(); };
    TextFrames = std::make_unique<TTextLayerFrames>(&Form, *this);
    Store = std::make_unique<TLayersTemplateStore>();
    MusicHost = std::make_unique<TWizardMusicHost>(Form, *this);
    Music = std::make_unique<TActionsMusic>(MusicHost.get(), ProgramFolder + QStringLiteral("Bass/bass.dll"),
                                            ProgramFolder + QStringLiteral("Bass/bass_fx.dll"));
    StepEngine = std::make_unique<TWizardStepEngine>(Form, *this);
    Steps = std::make_unique<TFrameSteps>(*StepEngine);
    // Made and started last: the running thread calls back into Players, VideoLayers and Layers,
    // which must exist by then. Its constructor also hooks Layers.OnRequest, so earlier requests
    // wake nobody.
    Worker = std::make_unique<TVyqUpdateVisibleLayerTherad_>(Layers, *this);
    Worker->Start();
}

void TWizardEditor::ViewMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TVyqProjectView *view = FForm.VyqProjectView;
    if (Players->Playing()) {
        // Tag 1 records that this press paused the preview; ViewMouseUp reads it to resume. It is
        // set for any button, before the checks below can return.
        view->SetTag(1);
        FForm.ButtonPlayClick();
    }
    TVyqPage *page = ::FirstPage(view->View());
    if (Button != mbLeft || !page)
        return;
    // A release and a new press make a layer the view's own press just selected draggable at once.
    const TFloatPoint at{float(X), float(Y)};
    page->Layers()->MouseUp(Button, Shift, at);
    TVyqLayer *active = view->GetActiveLayer();
    if (!active)
        return;
    // The size at the press lets ViewMouseUp tell a resize from a mere move. Position and angle,
    // stored below, are the reference for the layers carried along.
    FActiveLayerSize = active->LocationSize();
    page->Layers()->MouseDown(Button, Shift, at);
    FViewDownPos = {X, Y};
    FViewMouseDown = true;
    FRefPosition = active->Position();
    FRefAngle = active->Angle();
}

void TWizardEditor::ViewMouseMove(int32_t X, int32_t Y)
{
    // A move reported at the very point of the press is no drag.
    if (!FViewMouseDown || TPoint{X, Y} == FViewDownPos)
        return;
    TVyqLayer *active = FForm.VyqProjectView->GetActiveLayer();
    TVyqPage *page = ::FirstPage(FForm.VyqProjectView->View());
    if (!active || active->DragCorner() < 1 || active->DragCorner() > 10 || !page)
        return;
    // A layer alone in its track has no mates to carry. FindLayerTrack searches LayersList, so a
    // layer that lies only in a video row ends here as well.
    TLayerTrack *track = FindLayerTrack(*active);
    if (!track || track->VyqCount() <= 1)
        return;
    // Only the mates above the dragged layer follow it.
    const int32_t activeIndex = page->Layers()->IndexOf(active);
    for (int64_t i = 0; i < track->VyqCount(); ++i) {
        TVyqLayer *layer = track->GetVyqLayerFromIndex(i);
        if (!layer || layer == active || page->Layers()->IndexOf(layer) <= activeIndex)
            continue;
        float da = 0;
        const TFloatRect p = CarryDrag(active->DragCorner(), FRefPosition, FRefAngle, active->Position(),
                                       active->Angle(), layer->Position(), da);
        {
            TVyqUpdateBracket bracket(*layer);
            layer->SetPosition(p);
            if (active->DragCorner() == DragHandleRotate)
                layer->SetAngle(layer->Angle() + da);
        }
        FRefPosition = active->Position();
        FRefAngle = active->Angle();
    }
}

void TWizardEditor::ViewMouseUp()
{
    FViewMouseDown = false;
    TVyqProjectView *view = FForm.VyqProjectView;
    if (TVyqLayer *active = view->GetActiveLayer()) {
        TFloatRect location = active->Location();
        // KeepOnPage corrects the rectangle it is given, and the layer is touched only when it
        // reports a change. The size is read after this, so a correction that alters it counts as
        // a resize too.
        if (KeepOnPage(location, view->ViewScale(), view->View()->Format()->Size())) {
            TVyqUpdateBracket bracket(*active);
            active->SetLocation(location);
        }
        const TFloatPoint size = active->LocationSize();
        auto *picture = dynamic_cast<TVyqLayerPicture *>(active);
        if ((size.X != FActiveLayerSize.X || size.Y != FActiveLayerSize.Y) && picture && picture->Image() &&
            picture->Image()->IsVideo()) {
            TVideoLayerContext *context = VideoLayers->GetContextForLayer(active);
            if (view->Tag() == 1) {
                // The press paused it: it plays on at once with filters for its new size.
                if (context)
                    context->UpdateVideoFilters();
            } else {
                // Loaded again at its new size.
                if (context)
                    context->Stop(true);
                VideoLayers->UpdateCurrentLevels(PositionMs, true);
            }
            if (TLayerTrack *track = FForm.TimeLineControl->TimeLineBlock()->FindLayerTrack(active)) {
                // The thumbnail routine puts another frame into the live layer for a moment; the
                // window is locked so that this does not flash. The guard unlocks it even when the
                // routine throws.
                LockWindowUpdateNested(FForm.Handle());
                struct TUnlock {
                    ~TUnlock() { LockWindowUpdateNested(nullptr); }
                } unlock;
                UpdateVideoLayerThumbnail(*picture, *track, Playing);
                FForm.TimeLineControl->InvalidateComponent(false);
            }
        }
        SaveTemplate();
    }
    // Comes last because starting playback deselects the layer, and the work above needs it
    // active. The tag is cleared first, so one press resumes the preview once.
    if (view->Tag() == 1) {
        view->SetTag(0);
        FForm.ButtonPlayClick();
    }
}

void TWizardEditor::ViewMouseLeave()
{
    TVyqPage *page = ::FirstPage(FForm.VyqProjectView->View());
    if (!page)
        return;
    // The hover mark goes with the pointer.
    for (int32_t i = 0; i < page->Layers()->Count(); ++i)
        if (auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(i));
            layer && layer->DragMode() == ldm_HitTest) {
            // Just the hit-test mode is dropped; a layer in another drag mode keeps it.
            TVyqUpdateBracket bracket(*layer);
            layer->SetDragMode(ldm_None);
        }
}

void TWizardEditor::RefreshStepSlides()
{
    // The cast holds because the constructor puts a TWizardStepEngine here; with another engine
    // type it would be undefined behaviour.
    static_cast<TWizardStepEngine &>(*StepEngine).Refresh();
}

TWizardEditor::~TWizardEditor()
{
    Shutdown();
}

// May run more than once: the pointers are tested before use, so the destructor's call after an
// earlier one finds them empty and does no harm.
void TWizardEditor::Shutdown()
{
    Alive.reset();
    // The worker reads the rows, the view and the players: it goes first.
    if (Worker) {
        Worker->Stop();
        Worker.reset();
    }
    StopPlayersNow();
    if (Music)
        Music->CloseAll();
    // Goes before Players, because its host asks them for the playing slide.
    Music.reset();
    Playing = false;
    Players.reset();
    VideoLayers.reset();
    if (TextFrames)
        TextFrames->Clear();
}

void TWizardEditor::StopPlayersNow()
{
    // Seeks are aborted without waiting: the window is going.
    if (Players) {
        Players->TimerSeekDisable();
        Players->SeekAbort(false);
        Players->PlayersStop(true);
    }
    if (VideoLayers)
        VideoLayers->PlayersStop(true);
}

// The thorough stop before the project changes: unlike StopPlayersNow it passes true to SeekAbort
// and also resets the processed frames. It tests neither Players nor VideoLayers, so it must not
// be called after Shutdown.
void TWizardEditor::StopPreview()
{
    PausePlayers();
    Players->SeekLock = true;
    Players->TimerSeekDisable();
    Players->SeekAbort(true);
    Players->SeekLock = false;
    Players->PlayersStop(true);
    Players->ResetProcessedFrames();
    VideoLayers->PlayersStop(true);
}

// Stops everything but destroys nothing; Shutdown does that. The worker's stop is final, since
// nothing clears its flag again. Both timers are switched off so that a start still waiting for
// the engine does not begin behind a closed window.
void TWizardEditor::CloseWizard()
{
    StopPlayersNow();
    if (Music)
        Music->Pause();
    if (Worker)
        Worker->Stop();
    Playing = false;
    FForm.TimerView->SetEnabled(false);
    FForm.TimerStartPlay->SetEnabled(false);
    FForm.PanelWaitPlay->SetVisible(false);
    FForm.ButtonPlay->SetCaption(QString::fromUtf16(u"▶"));
}

void TWizardEditor::PausePlayers()
{
    if (Players->Playing())
        Players->Pause();
    VideoLayers->PlayersPause();
    if (Music)
        Music->Pause();
    // Cleared even if the engine was not playing, because the video layers' players and the
    // thumbnail code read this flag and not the engine.
    Playing = false;
}

TVisibleLayerPassInput TWizardEditor::LayerPassInput()
{
    TVisibleLayerPassInput in;
    TTimeLineModel *timeLine = FForm.TimeLine();
    in.TextLayers = timeLine->LayersList();
    in.VideoLayers = timeLine->VideoLayersList();
    in.Active = dynamic_cast<TVyqLayer *>(ActiveLayer());
    in.ProjectDuration = FForm.ProgressBar->Max();
    return in;
}

void TWizardEditor::ShowVideoLayersAt(int64_t T)
{
    VideoLayers->UpdateCurrentLevels(T, false);
}

void TWizardEditor::InvalidateLayerView()
{
    FForm.VyqProjectView->Invalidate();
}

void TWizardEditor::UpdateVideoLayerPlayers()
{
    // Runs on the worker's thread, so it takes the position that ShowPreviewPosition stored rather
    // than asking the progress bar.
    VideoLayers->UpdateStatePlayers(PositionMs);
}

TVyqObject *TWizardEditor::ActiveLayer() const
{
    return FForm.VyqProjectView->View()->GetActiveLayer();
}

void TWizardEditor::PausePreview()
{
    if (Playing)
        FForm.ButtonPlayClick();
}

void TWizardEditor::SelectTextLayer(TVyqLayerText &Layer, TLayerTrack *Track, int64_t SeekMs)
{
    TVyqView *view = FForm.VyqProjectView->View();
    view->UnSelectLayer(false);
    view->SelectLayer(&Layer, false);
    if (Track) {
        // The handler is then called by hand: it moves the cursor, seeks the preview and requests
        // the layers for the new time.
        FForm.ProgressBar->SetPosition(int32_t(SeekMs));
        FForm.ProgressBarChange();
    }
    FForm.VyqProjectView->Invalidate();
}

TLayerTrack *TWizardEditor::FindLayerTrack(TVyqLayer &Layer) const
{
    // Searches this one list, not the video rows. ViewMouseUp therefore finds the track of a video
    // layer through the timeline block instead.
    TlayersList *row = FForm.TimeLine()->LayersList();
    for (int32_t t = 0; t < row->Count(); ++t)
        if (TLayerTrack *track = row->GetLayer(t); track && track->VyqLayerFind(&Layer) >= 0)
            return track;
    return nullptr;
}

void TWizardEditor::SuspendEditorTimers()
{
    FForm.TimerView->SetEnabled(false);
    Worker->Pause_();
}

void TWizardEditor::ResumeEditorTimers()
{
    // Suspending does not nest: one resume ends any number of suspends, and it switches TimerView
    // on even if it was off before.
    Worker->Resume_();
    FForm.TimerView->SetEnabled(true);
}

void TWizardEditor::EnableTimerView()
{
    FForm.TimerView->SetEnabled(true);
}

void TWizardEditor::SaveTemplate()
{
    if (!FForm.Editor())
        return;
    // The qualified name is needed, since the member of the same name hides the free function. A
    // failure is returned as text and only logged, so the caller goes on editing and learns
    // nothing of it.
    const QString error = postcard::SaveTemplate(*Store, *FForm.VyqProjectView, *FForm.TimeLine(),
                                                 *FForm.Editor(), LockTemplate);
    if (!error.isEmpty())
        LogSwallowedException("TFormWizardPostcard.SaveTemplate", error);
}

TVyqGraphic2 *TWizardEditor::FirstPage() const
{
    return ::FirstPage(FForm.VyqProjectView->View());
}

void TWizardEditor::ShowLayersAtStart()
{
    // The pass is then run directly instead of through the worker, so the layers are already at
    // time 0 on return, unless another pass was under way.
    Layers.ResetWindow();
    Layers.VyqUpdateVisibleLayer(0);
}

void TWizardEditor::SetMainRatio(TPoint Ratio, TRatioItem Item)
{
    FForm.Host().SetProjectRatio(Ratio, Item);
}

void TWizardEditor::NewMainProject()
{
    StepPreparingProgress();
    FForm.Host().NewProject();
}

void TWizardEditor::ProjectOpenFromStream(TMemoryStream &Stream)
{
    StepPreparingProgress();
    FForm.Host().ProjectOpenFromStream(Stream);
}

} // namespace postcard

using postcard::TWizardEditor;

namespace
{

// A step button's Tag is 1 while its step runs, so the presenter leaves the engine to it.
struct TButtonBusy {
    TButton &Button;
    explicit TButtonBusy(TButton &B) : Button(B) { Button.SetTag(1); }
    // Cleared in the destructor, so a step that throws gives the engine back to the presenter as
    // well.
    ~TButtonBusy() { Button.SetTag(0); }
    TButtonBusy(const TButtonBusy &) = delete;
    TButtonBusy &operator=(const TButtonBusy &) = delete;
};

// The shared progress dialog of a preparation, shown without Cancel while the work blocks the
// message loop; freed and the shared variable given back however the work ends.
class TPreparingDataDialog
{
public:
    TPreparingDataDialog(TForm *Owner, TForm *Parent, int32_t Max) : FPrevious(ProgressForm)
    {
        FDialog = std::make_unique<TProgressForm>(Owner);
        FDialog->SetCaption(CAPTION_PREPARING_DATA);
        FDialog->ProgressBar->SetMax(Max);
        FDialog->ProgressBar->SetPosition(0);
        FDialog->SetPosition(poOwnerFormCenter);
        FDialog->SetSettingsDlg(Parent, false);
        ProgressForm = FDialog.get();
        FDialog->Show();
        // Painted at once: a paint that waits for the message loop would not come while the work
        // blocks it.
        FDialog->Repaint();
    }
    ~TPreparingDataDialog()
    {
        // Given back before the dialog is hidden and freed, so StepPreparingProgress does not meet
        // a dying dialog. Dialogs may nest if they end in reverse order, as local variables do.
        ProgressForm = FPrevious;
        FDialog->Hide();
    }
    TPreparingDataDialog(const TPreparingDataDialog &) = delete;
    TPreparingDataDialog &operator=(const TPreparingDataDialog &) = delete;

private:
    std::unique_ptr<TProgressForm> FDialog;
    TProgressForm *FPrevious;
};

// The mute button's pictures in ImageListPlayer.
constexpr int32_t MuteImageSize = 20;
// The two indexes follow the order in which BuildEditorPages adds the pictures to the list; change
// both together.
constexpr int32_t MuteImageSoundOn = 0;
constexpr int32_t MuteImageMuted = 1;

} // namespace

// Moves the shared dialog on by one step. Without a dialog it does nothing, so the preparation
// code can call it whether or not progress is shown.
void postcard::StepPreparingProgress()
{
    if (!ProgressForm)
        return;
    ProgressForm->ProgressBar->SetPosition(ProgressForm->ProgressBar->Position() + 1);
    ProgressForm->Repaint();
}

void TFormWizardPostcard::OnChangeFilePlayIndex(int32_t Index)
{
    // The call was queued on a player's thread, and the timeline may have lost slides before it
    // arrives here.
    if (Index < 0 || Index >= FTimeLine->FrameList()->Count())
        return;
    TWizardEditor &e = *FEditorParts;
    if (FTimeLine->IsLayersSelect() > 0 || FTimeLine->FirstSelectVideoLayer()) {
        // The old value is kept and put back rather than false, so that a caller which had already
        // raised the flag still finds it raised.
        const bool wasSelecting = std::exchange(FSelectLayerFlag, true);
        FTimeLine->DeselectLayers(-1);
        FSelectLayerFlag = wasSelecting;
        VyqProjectView->View()->UnSelectLayer(true);
        if (!e.TextFrames->SelectingFromList())
            e.TextFrames->SetItemIndex(-1);
    }
    FTimeLine->SelectFrame(Index, false, false);
    if (!GetPreviewPlaying())
        e.Layers.RequestTime(ProgressBar->Position());
}

// Carries the view's selection over to the timeline and the list of text frames, then runs the
// layer pass for the present time. The carrying over may fail and is logged; the pass follows in
// either case. With no active layer both selections are cleared.
void TFormWizardPostcard::VyqProjectViewChangeActiveLayer()
{
    TWizardEditor &e = *FEditorParts;
    TVyqView *view = VyqProjectView->View();
    if (!::FirstPage(view))
        return;
    auto *active = dynamic_cast<TVyqLayer *>(view->GetActiveLayer());
    // When the change comes from entering a text frame, the timeline selection, the list's index
    // and the keyboard focus are left alone, so the editor being entered keeps the focus.
    const bool fromList = e.TextFrames->SelectingFromList();
    // The timeline follows the view here: its selection handlers stay out.
    const bool wasSelecting = std::exchange(FSelectLayerFlag, true);
    struct TRestore {
        bool &Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{FSelectLayerFlag, wasSelecting};
    try {
        if (!active) {
            e.TextFrames->SetItemIndex(-1);
            FTimeLine->DeselectLayers(-1);
        } else {
            // Takes back the mark by which ViewMouseUp would resume a preview that a press had
            // paused.
            VyqProjectView->SetTag(0);
            auto *text = dynamic_cast<TVyqLayerText *>(active);
            const auto *image = dynamic_cast<const TVyqImage *>(active);
            const bool video = image && image->IsVideo();
            TlayersList *row = video ? FTimeLine->VideoLayersList() : FTimeLine->LayersList();
            int32_t trackIndex = -1;
            TLayerTrack *track = nullptr;
            for (int32_t t = 0; t < row->Count() && !track; ++t)
                if (TLayerTrack *candidate = row->GetLayer(t);
                    candidate && candidate->VyqLayerFind(active) >= 0) {
                    track = candidate;
                    trackIndex = t;
                }
            if (track) {
                const int64_t at = track->VyqLayerFind(active);
                const PVyqRec rec = track->GetVyqRecFromIndex(at);
                // The selected layer takes its record's own transparency, 0 without a record, and
                // drops its animation. Both happen before the pass at the end of this method.
                active->SetTransparent(rec ? float(rec->Transparent) : 0.0f);
                active->SetLayerAnimation(laNone);
                if (!fromList) {
                    // Video layers and the other layers have separate selections, so the kind that
                    // does not hold the active layer is cleared by a call of its own before the
                    // new track is selected.
                    FTimeLine->DeselectAll(-1);
                    if (video)
                        FTimeLine->LayersDeselect(-1);
                    else
                        FTimeLine->DeselectVideoLayers(-1);
                    FTimeLine->DeselectTracks();
                    if (video)
                        FTimeLine->SelectVideoLayer(trackIndex);
                    else
                        FTimeLine->SelectLayer(trackIndex);
                }
            }
            if (!fromList) {
                // -1 for a layer that is no text or has no frame; storing it clears the list's
                // index.
                const int32_t item = text ? e.TextFrames->IndexOfTextLayerFrame(text) : -1;
                e.TextFrames->SetItemIndex(item);
                if (item >= 0) {
                    postcard::TFrameEditTextLayer *frame = e.TextFrames->Items()[size_t(item)].Frame;
                    if (frame->Edit && frame->Edit->Visible())
                        frame->Edit->SetFocus();
                    else if (frame->Memo && frame->Memo->Visible())
                        frame->Memo->SetFocus();
                }
            }
        }
    } catch (const std::exception &E) {
        // Following the selection is a courtesy: the layers are updated all the same.
        LogSwallowedException("TFormWizardPostcard.VyqProjectViewChangeActiveLayer",
                              QString::fromUtf8(E.what()));
    }
    e.Layers.VyqUpdateVisibleLayer(ProgressBar->Position());
    if (auto *text = dynamic_cast<TVyqLayerText *>(view->GetActiveLayer())) {
        TVyqUpdateBracket bracket(*text);
        text->SetUpdateLevel(2);
    }
}

void TFormWizardPostcard::BuildEditorPages()
{
    TPanel *editor = Pages[PageEditor];
    ListTextLayers = new TScrollBox(this);
    ListTextLayers->SetName(QStringLiteral("ListTextLayers"));
    ListTextLayers->SetParent(editor);
    ListTextLayers->SetBounds(10, 8, 250, 350);
    PanelVYQ = new TPanel(this);
    PanelVYQ->SetName(QStringLiteral("PanelVYQ"));
    PanelVYQ->SetParent(editor);
    PanelVYQ->SetBounds(270, 8, 704, 306);
    PanelVYQ->SetBevelOuter(bvNone);
    PanelVYQ->SetShowCaption(false);
    PanelVYQ->SetColor(clBlack);
    VyqProjectView = new TVyqProjectView(this);
    VyqProjectView->SetName(QStringLiteral("VyqProjectView"));
    VyqProjectView->SetParent(PanelVYQ);
    // 544 by 306 is a 16:9 area. PrepareEditorStep replaces it with the fit for the template's own
    // ratio.
    VyqProjectView->SetBounds(0, 0, 544, 306);
    // What the page leaves uncovered is the film's black, not the control's face colour.
    VyqProjectView->SetColor(clBlack);
    // The editor parts are looked up at each event, so a mouse event that comes while they do not
    // exist is ignored.
    VyqProjectView->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                         int32_t Y) {
        if (FEditorParts)
            FEditorParts->ViewMouseDown(Button, Shift, X, Y);
    };
    VyqProjectView->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        if (FEditorParts)
            FEditorParts->ViewMouseMove(X, Y);
    };
    VyqProjectView->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        if (FEditorParts)
            FEditorParts->ViewMouseUp();
    };
    VyqProjectView->OnMouseLeave = [this](TObject *) {
        if (FEditorParts)
            FEditorParts->ViewMouseLeave();
    };
    // The bar and the buttons under the preview, the timeline under them across the page.
    BuildTimeLine(editor);
    ProgressBar->SetBounds(270, 316, 704, 12);
    TimeLineControl->SetBounds(10, 368, 964, 272);
    auto button = [&](const char *Name, const char16_t *Caption, int32_t X, int32_t W) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(editor);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(X, 332, W, 30);
        return b;
    };
    ButtonBackStep = button("ButtonBackStep", u"◀|", 270, 44);
    ButtonPlay = button("ButtonPlay", u"▶", 320, 64);
    ButtonNextStep = button("ButtonNextStep", u"|▶", 390, 44);
    ButtonPlay->OnClick = [this](TObject *) { ButtonPlayClick(); };
    ButtonBackStep->OnClick = [this](TObject *) { ButtonBackStepClick(); };
    ButtonNextStep->OnClick = [this](TObject *) { ButtonNextStepClick(); };
    ImageListPlayer = new TImageList(this, MuteImageSize, MuteImageSize);
    ImageListPlayer->SetName(QStringLiteral("ImageListPlayer"));
    ImageListPlayer->Add(postcard::SpeakerPicture(false, MuteImageSize));
    ImageListPlayer->Add(postcard::SpeakerPicture(true, MuteImageSize));
    ButtonPlayerMute = new TSpeedButton(this);
    ButtonPlayerMute->SetName(QStringLiteral("ButtonPlayerMute"));
    ButtonPlayerMute->SetParent(editor);
    ButtonPlayerMute->SetCaption(QString());
    // At the right end of the play row, under the preview.
    ButtonPlayerMute->SetBounds(930, 332, 44, 30);
    ButtonPlayerMute->SetImages(ImageListPlayer);
    ButtonPlayerMute->SetShowHint(true);
    ButtonPlayerMute->OnClick = [this](TObject *) { ButtonPlayerMuteClick(); };
    UpdatePlayerMuteButton();
    LabelTime = new TLabel(this);
    LabelTime->SetName(QStringLiteral("LabelTime"));
    LabelTime->SetParent(editor);
    LabelTime->SetAutoSize(true);
    LabelTime->SetBounds(450, 338, 120, 20);
    LabelTime->SetCaption(postcard::TimeLabelText(0));
    TimerView = new TTimer(this);
    TimerView->SetName(QStringLiteral("TimerView"));
    TimerView->SetEnabled(false);
    TimerView->SetInterval(100);
    TimerView->SetOnTimer([this](TObject *) { TimerViewTimer(); });
    // Used for a delayed start: ButtonPlayClick switches it on when the engine is still busy.
    // While it runs, further presses of the play button do nothing.
    TimerStartPlay = new TTimer(this);
    TimerStartPlay->SetName(QStringLiteral("TimerStartPlay"));
    TimerStartPlay->SetEnabled(false);
    TimerStartPlay->SetInterval(50);
    TimerStartPlay->SetOnTimer([this](TObject *) { TimerStartPlayTimer(); });
    PanelWaitPlay = new TPanel(this);
    PanelWaitPlay->SetName(QStringLiteral("PanelWaitPlay"));
    PanelWaitPlay->SetParent(PanelVYQ);
    PanelWaitPlay->SetShowCaption(false);
    PanelWaitPlay->SetBounds((PanelVYQ->Width() - 420) / 2, (PanelVYQ->Height() - 40) / 2, 420, 40);
    PanelWaitPlay->SetVisible(false);
    LabelWait = new TLabel(this);
    LabelWait->SetName(QStringLiteral("LabelWait"));
    LabelWait->SetParent(PanelWaitPlay);
    LabelWait->SetAutoSize(true);
    LabelWait->SetBounds(10, 10, 400, 20);
    LabelWait->SetCaption(QString::fromUtf16(u"Пожалуйста, ждите. Идет подготовка к воспроизведению."));
    VyqProjectView->View()->OnChangeActiveLayer = [this](TObject *) { VyqProjectViewChangeActiveLayer(); };
    // Whatever plays for the wizard stops with its window.
    OnClose = [this](TObject *, TCloseAction &) {
        StopTemplateDemo();
        StopMusicPreview();
        if (FEditorParts)
            FEditorParts->CloseWizard();
    };

    BuildFinishPage();
}

void TFormWizardPostcard::BuildFinishPage()
{
    TPanel *finish = Pages[PageFinish];
    auto panel = [&](TWinControl *Parent, const char *Name) {
        auto *p = new TPanel(this);
        p->SetName(QString::fromLatin1(Name));
        p->SetParent(Parent);
        p->SetBevelOuter(bvNone);
        p->SetShowCaption(false);
        return p;
    };
    PanelHintFinish = panel(finish, "PanelHintFinish");
    PanelHintFinish->SetAlign(alTop);
    PanelHintFinish->SetHeight(40);
    auto *shape = new TShape(this);
    shape->SetName(QStringLiteral("ShapeHintFinish"));
    shape->SetParent(PanelHintFinish);
    shape->SetShape(stRoundRect);
    shape->Brush().Color = TColor(0xFBF1E3);
    shape->Pen().Color = TColor(0xE8C9A0);
    shape->SetAlignWithMargins(true);
    shape->Margins().SetBounds(10, 2, 10, 0);
    shape->SetAlign(alClient);
    auto *icon = new TImage(this);
    icon->SetName(QStringLiteral("ImageHintFinish"));
    icon->SetParent(PanelHintFinish);
    icon->SetBounds(20, 10, 22, 22);
    icon->SetPicture(postcard::HintPicture(22));
    LabelHintFinish = new TLabel(this);
    LabelHintFinish->SetName(QStringLiteral("LabelHintFinish"));
    LabelHintFinish->SetParent(PanelHintFinish);
    LabelHintFinish->SetAutoSize(false);
    LabelHintFinish->SetWordWrap(true);
    LabelHintFinish->SetTransparent(true);
    LabelHintFinish->SetLayout(tlCenter);
    // Starting at 52 with a width of Width() - 66 leaves 14 pixels free at the right, and the
    // right anchor keeps that gap when the panel widens.
    LabelHintFinish->SetBounds(52, 3, PanelHintFinish->Width() - 66, 36);
    LabelHintFinish->SetAnchors({akLeft, akTop, akRight});
    LabelHintFinish->SetCaption(
        QString::fromUtf16(u"«Продолжить редактирование проекта» – продолжить редактирование вручную.\n"
                           u"«Сохранить видеооткрытку» – сохранить видео на компьютер."));

    PanelPageFinishArea = panel(finish, "PanelPageFinishArea");
    PanelPageFinishArea->SetAlign(alClient);
    PanelPageFinishButtons = panel(PanelPageFinishArea, "PanelPageFinishButtons");
    PanelPageFinishButtons->SetBounds(0, 0, 600, 294);
    // Assigned after the button panel exists, because the handler moves that panel.
    PanelPageFinishArea->OnResize = [this](TObject *) { PanelPageFinishAreaResize(); };
    ImageFinish = new TImage(this);
    ImageFinish->SetName(QStringLiteral("ImageFinish"));
    ImageFinish->SetParent(PanelPageFinishButtons);
    ImageFinish->SetBounds(255, 0, 90, 90);
    ImageFinish->SetPicture(postcard::FinishPicture(90));
    auto label = [&](const char *Name, const char16_t *Caption, int32_t Y, int32_t H) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(PanelPageFinishButtons);
        l->SetAutoSize(false);
        l->SetAlignment(taCenter);
        l->SetBounds(0, Y, 600, H);
        l->SetCaption(QString::fromUtf16(Caption));
        return l;
    };
    LabelPostcardReady = label("LabelPostcardReady", u"Ваша видеооткрытка готова!", 100, 30);
    TFont big = LabelPostcardReady->Font();
    big.Height = 20;
    big.Style.Include(fsBold);
    LabelPostcardReady->SetFont(big);
    LabelFinishAction = label("LabelFinishAction", u"Выберите дальнейшие действия:", 136, 22);
    auto finishButton = [&](const char *Name, const char16_t *Caption, int32_t Y) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(PanelPageFinishButtons);
        b->SetCaption(QString::fromUtf16(Caption));
        // 143 + 314 + 143 = 600, so the button stands in the middle of its panel. The lower one
        // ends at 238 + 46 = 284, inside the height of 294.
        b->SetBounds(143, Y, 314, 46);
        return b;
    };
    ButtonEditPostcard = finishButton("ButtonEditPostcard", u"Продолжить редактирование проекта", 176);
    ButtonSavePostcard = finishButton("ButtonSavePostcard", u"Сохранить видеооткрытку", 238);
    ButtonEditPostcard->OnClick = [this](TObject *) { ButtonEditPostcardClick(); };
    ButtonSavePostcard->OnClick = [this](TObject *) { ButtonSavePostcardClick(); };
    PanelPageFinishAreaResize();
}

// Centres the fixed 600 by 294 group: in an area of 984 by 560 it goes to 192, 133. A smaller area
// gives a negative offset, cutting off both sides alike; 500 wide gives -50.
void TFormWizardPostcard::PanelPageFinishAreaResize()
{
    PanelPageFinishButtons->SetLeft((PanelPageFinishArea->Width() - PanelPageFinishButtons->Width()) / 2);
    PanelPageFinishButtons->SetTop((PanelPageFinishArea->Height() - PanelPageFinishButtons->Height()) / 2);
}

// Asks the engine itself, not the Playing flag. The answer is false before the editor parts are
// made and after Shutdown has freed the players.
bool TFormWizardPostcard::GetPreviewPlaying() const
{
    return FEditorParts && FEditorParts->Players && FEditorParts->Players->Playing();
}

void TFormWizardPostcard::UpdatePreviewRange()
{
    const int64_t duration = FEditor ? FEditor->GetProjectDuration() : 0;
    // ProgressBarChange returns while this flag is set. Without it, a new maximum that moves the
    // position would count as the user's drag and seek the preview.
    FProgressChanging = true;
    ProgressBar->SetMax(std::max<int64_t>(duration, 0));
    FProgressChanging = false;
    EnablePlayerControls(true);
}

void TFormWizardPostcard::RefreshTimeLine()
{
    // The whole postcard in view, its rows laid out anew at the next paint.
    TTimeLineBlock &block = *TimeLineControl->TimeLineBlock();
    const double seconds = double(std::max<int64_t>(ProgressBar->Max(), 1000)) / 1000;
    // The postcard takes nine tenths of the width beside the left panel. With 900 pixels free and
    // 30 seconds it gets 810 pixels, 27 a second, so the scale is 27 / TimeLinePixelsPerSecond.
    // The minimum of one second above keeps the divisor from becoming zero.
    block.SetScale((block.ControlWidth() - TimeLineLeftPanel) * 0.9 / (seconds * TimeLinePixelsPerSecond));
    block.Resize();
    block.SetTimePosition(0);
    TimeLineControl->UnlockPaint();
    TimeLineControl->Resize();
}

// Shows a time without seeking to it. Ms is held within the bar's range: 12040 on a postcard of
// 12000 shows 12000.
void TFormWizardPostcard::ShowPreviewPosition(int64_t Ms)
{
    // A bar the user drags stays where the pointer has it.
    if (!FTimeLinePreview->BarDragging()) {
        FProgressChanging = true;
        ProgressBar->SetPosition(std::clamp<int64_t>(Ms, 0, ProgressBar->Max()));
        FProgressChanging = false;
    }
    // The label and the stored position come from the bar, not from Ms, so during a drag they
    // agree with what the user sees.
    ShowTimeLabel(ProgressBar->Position());
    FEditorParts->PositionMs = ProgressBar->Position();
    // The cursor follows, except while the user moves it.
    if (!FTimeLinePreview->MouseDown() &&
        TimeLineControl->TimeLineBlock()->TimePosition() != ProgressBar->Position()) {
        TimeLineControl->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
        TimeLineControl->InvalidateComponent(true);
    }
}

// Builds the editor page anew from a template. A missing file ends it before the old project is
// touched. After a failed load the emptied project is still shown at time 0, and the result is
// false.
bool TFormWizardPostcard::PrepareEditorStep(const QString &TemplateFile, bool ReplaceMusic)
{
    FFileTemplate.clear();
    if (!QFileInfo(TemplateFile).isFile())
        return false;
    TWizardEditor &e = *FEditorParts;
    bool ok = false;
    // Room for the four calls of StepPreparingProgress below; a template that does not load makes
    // two of them. A step added or removed has to change this number.
    const TPreparingDataDialog progress(this, this, 4);
    try {
        if (!FEditor) {
            FEditor = std::make_unique<TProjectVideoEditor>();
            FEditor->StoryBoard = FTimeLine;
            SetCaption(CAPTION_WIZARD_POSTCARD);
        }
        TimerView->SetEnabled(false);
        e.StopPreview();
        // The frames point to layers they do not own, so they go before the view and the timeline
        // are emptied. The timer and the players have been stopped before that, since they use the
        // same layers.
        e.TextFrames->Clear();
        e.TextEntries.clear();
        {
            // Held while the layers are removed, so that neither painting nor a video layer's
            // player meets a half-emptied view.
            const TRankedLock lock(e.Layers.CS_UpdateLayer, TLockRank::UpdateLayer);
            FEditor->SetLayersData(QString());
            FEditor->Clear();
            VyqProjectView->View()->Empty();
        }
        ok = FEditor->LoadTemplate(TemplateFile, nullptr, fAppPostcardPath);
        postcard::StepPreparingProgress();
        postcard::RemoveEmptyVideoLayers(*FTimeLine);
        if (ok) {
            postcard::UpdateItemTimeOffsets(*FTimeLine);
            UpdatePreviewRange();
            const TPoint ratio = FEditor->Ratio();
            postcard::TViewFit fit;
            if (postcard::FitPreviewView(PanelVYQ->ClientWidth(), PanelVYQ->ClientHeight(), ratio.X, ratio.Y,
                                         fit)) {
                VyqProjectView->SetBounds(fit.Left, fit.Top, fit.Width, fit.Height);
                SetProjectViewFormatSize(VyqProjectView, float(fit.Width), float(fit.Height), true, false);
                // Set before the layers are loaded, because the loading target and the fill source
                // below read this size back. If no fit is found, the earlier bounds and frame size
                // remain.
                e.Players->SetFrameSize(fit.Width, fit.Height);
            }
            FFileTemplate = TemplateFile;
            TLayersTemplateTarget target;
            target.View = VyqProjectView;
            target.TimeLine = FTimeLine;
            target.Project = FEditor.get();
            target.FrameWidth = e.Players->FrameWidth();
            target.FrameHeight = e.Players->FrameHeight();
            postcard::LoadVyqTemplateFromString(
                target, true, QFileInfo(TemplateFile).absolutePath() + QStringLiteral("/Layers/"),
                fAppPostcardPath, e.LockTemplate);
            postcard::TFillSource source;
            source.FileItems = &FileItems;
            source.Ratio = ratio;
            source.AutoRatio = FEditor->AutoRatio();
            source.FrameSize = {e.Players->FrameWidth(), e.Players->FrameHeight()};
            source.TemplateFile = TemplateFile;
            source.MusicList = TempTrackList.get();
            // A failed fill changes the result but does not stop the work: the steps after it
            // still run, so the page shows what could be loaded.
            ok = postcard::FillTemplatePlaceholders(*FTimeLine, source);
            postcard::StepPreparingProgress();
            FEditor->VyqParamsLayers = GetVYQParamsLayers(*VyqProjectView, *FTimeLine);
            FEditor->UpdateFromTimeLine();
            if (FTimeLine->FrameList()->Count() > 0)
                FTimeLine->SelectFrame(0, false, true);
            postcard::UpdateVideoLayerFrames(*FTimeLine->LayersList(), 0, e.Layers.CS_UpdateLayer, false);
            postcard::UpdateVideoLayerFrames(*FTimeLine->VideoLayersList(), 0, e.Layers.CS_UpdateLayer,
                                             false);
            postcard::UpdateLayerTrackPreviews(*FTimeLine, true);
            postcard::ExtractTitleTextLayers(*FTimeLine, *VyqProjectView);
            e.TextEntries =
                postcard::PrepareTextLayerList(*FTimeLine, TemplateFile, e.TextLayersData, GetLanguageName());
            for (const postcard::TTextLayerEntry &entry : e.TextEntries)
                e.TextFrames->CreateTextLayerFrame(ListTextLayers, entry.Layer, entry.TemplateText);
            if (ReplaceMusic)
                postcard::ReplaceTemplateTracks(*TempTrackList, *FTimeLine->TrackList());
            postcard::StepPreparingProgress();
        }
        // Done a second time after the filling, which can change the items and with them the
        // offsets and the length. It also covers a template that did not load.
        postcard::UpdateItemTimeOffsets(*FTimeLine);
        UpdatePreviewRange();
        RefreshTimeLine();
        ShowPreviewPosition(0);
        e.Layers.ResetWindow();
        e.Layers.VyqUpdateVisibleLayer(0);
        if (FTimeLine->FrameList()->Count() > 0) {
            // Built anew after Back and Next too: the next slot starts at its slide's beginning, not
            // where the last visit left it, so the preview stays on the first slide.
            e.Players->Seek(0, true, true);
        }
        postcard::StepPreparingProgress();
        // The first frame is drawn by the presenter's next tick.
        FSourceUpdate = true;
        TimerView->SetEnabled(true);
    } catch (const Exception &E) {
        // Only the runtime library's Exception becomes a false result; other types go on to the
        // caller. The progress dialog closes in both cases.
        LogSwallowedException("TFormWizardPostcard.PrepareEditorStep", E.Message());
        ok = false;
    }
    return ok;
}

void TFormWizardPostcard::SaveTextLayersData()
{
    // Has to run before PrepareEditorStep, which clears TextEntries. That method later hands the
    // kept texts to PrepareTextLayerList.
    FEditorParts->TextLayersData = postcard::KeepTexts(FEditorParts->TextEntries);
}

// Toggles the preview, with three outcomes: it pauses, it starts, or it shows the waiting panel
// and leaves the start to TimerStartPlay because the engine is busy. The direction is decided
// once, at the top, from the engine's state.
void TFormWizardPostcard::ButtonPlayClick()
{
    TWizardEditor &e = *FEditorParts;
    const bool start = !e.Players->Playing();
    // A start waiting for the engine comes from TimerStartPlay; presses meanwhile do nothing.
    if (start && TimerStartPlay->Enabled())
        return;
    if (start && FTimeLine->FrameList()->Count() > 0 && postcard::EngineBusy(*e.Players)) {
        PanelWaitPlay->SetVisible(true);
        TimerStartPlay->SetEnabled(true);
        return;
    }
    PanelWaitPlay->SetVisible(false);
    ButtonPlay->SetEnabled(false);
    try {
        if (!start) {
            e.PausePlayers();
        } else if (FTimeLine->FrameList()->Count() > 0) {
            // The slide picked on the timeline is the one that plays: loaded first when the engine
            // holds none or another one.
            if (e.Players->FilePlayIndex() < 0)
                TimeLineClick();
            // A layer picked for moving lets go: it would stand still under the playing frames.
            if (VyqProjectView->View()->GetActiveLayerCount() > 0)
                VyqProjectView->View()->UnSelectLayer(true);
            VyqProjectView->SetCursor(crDefault);
            // With no music track or recording selected, the timeline marks the slide the engine
            // holds. The flag keeps the selection handlers from answering this as a click.
            if (FTimeLine->IsTracksSelect() == 0 && FTimeLine->IsRecordsSelect() == 0 &&
                e.Players->FilePlayIndex() >= 0) {
                const bool wasSelecting = std::exchange(FSelectLayerFlag, true);
                FTimeLine->SelectFrame(e.Players->FilePlayIndex(), false, false);
                FSelectLayerFlag = wasSelecting;
            }
            if (e.Players->FilePlayIndex() != FTimeLine->FrameIndex())
                TimeLineClick();
            // Tested again because TimeLineClick may just have set the engine to loading a slide.
            if (postcard::EngineBusy(*e.Players)) {
                PanelWaitPlay->SetVisible(true);
                // Off and on again restarts the interval, so the next try comes a full period from
                // now.
                TimerStartPlay->SetEnabled(false);
                TimerStartPlay->SetEnabled(true);
                // This return skips the common end of the method, so the button must be enabled
                // here.
                ButtonPlay->SetEnabled(true);
                return;
            }
            // A preview standing at its end starts over. The bar goes back to 0 as well, because
            // the music and the video layers below take their start from it.
            if (ProgressBar->Position() >= ProgressBar->Max()) {
                e.Players->Seek(0, true, true);
                ShowPreviewPosition(0);
            }
            // The order matters: the first music call and PreparePlayers come before Resume, the
            // second music call after it. The mute state is applied in between, so a muted preview
            // does not sound at its start.
            e.Music->UpdatePlayers();
            e.Music->PlayWithPrepare(ProgressBar->Position(), true);
            ApplyPlayerMute();
            e.VideoLayers->PreparePlayers(ProgressBar->Position());
            e.Players->Resume();
            e.Music->PlayWithPrepare(ProgressBar->Position(), false);
            // Read back from the engine instead of set to true, so that a start that did not
            // succeed leaves the flag, and the caption below, in the paused state.
            e.Playing = e.Players->Playing();
            // The idle worker sleeps for up to 250 ms; woken now, it attends to the video layers'
            // players from the start.
            e.Worker->Wake();
        }
    } catch (const Exception &E) {
        LogSwallowedException("TFormWizardPostcard.ButtonPlayClick", E.Message());
    }
    // Enabled again whatever happened, so that a failed start leaves the preview usable.
    ButtonPlay->SetEnabled(true);
    ButtonPlay->SetCaption(GetPreviewPlaying() ? QString::fromUtf16(u"❚❚") : QString::fromUtf16(u"▶"));
    TimerView->SetEnabled(true);
}

void TFormWizardPostcard::ShowSteppedPosition()
{
    FSourceUpdate = true;
    TimerView->SetTag(3);
    // The engine counts in microseconds and the bar in milliseconds: 2040000 is shown as 2040.
    if (FEditorParts->Players)
        ShowPreviewPosition(FEditorParts->Players->Position() / 1000);
    TimerView->SetEnabled(true);
}

void TFormWizardPostcard::ButtonNextStepClick()
{
    TWizardEditor &e = *FEditorParts;
    if (!e.Players || FTimeLine->FrameList()->Count() == 0)
        return;
    e.RefreshStepSlides();
    {
        // The inner block ends before StepBusy is asked, so this button's tag is back to 0 by
        // then. Without the block the mark would last until the method returned.
        const TButtonBusy busy(*ButtonNextStep);
        e.Steps->ButtonNextStepClick();
    }
    // Drawn now rather than on the presenter's next tick, so the step answers within a frame.
    if (!e.StepBusy())
        TimerViewTimer();
}

void TFormWizardPostcard::ButtonBackStepClick()
{
    TWizardEditor &e = *FEditorParts;
    if (!e.Players || FTimeLine->FrameList()->Count() == 0)
        return;
    e.RefreshStepSlides();
    {
        const TButtonBusy busy(*ButtonBackStep);
        e.Steps->ButtonBackStepClick();
    }
    if (!e.StepBusy())
        TimerViewTimer();
}

void TFormWizardPostcard::ProgressBarChange()
{
    // Changes made by the program set the flag and stop here. A drag by the user and the direct
    // call from SelectTextLayer go on and seek.
    if (FProgressChanging || !FEditorParts || FTimeLine->FrameList()->Count() == 0)
        return;
    const int64_t ms = ProgressBar->Position();
    ShowTimeLabel(ms);
    // Set first, because SetVideoPosition is given no time of its own.
    FTimeLineEngine->SetCursorMs(ms);
    FTimeLineEngine->SetVideoPosition(false, true);
    FEditorParts->Layers.RequestTime(ms);
}

void TFormWizardPostcard::ButtonEditPostcardClick()
{
    // Both finishing buttons close the wizard with mrOk; the tag is what tells them apart
    // afterwards.
    ButtonEditPostcard->SetTag(1);
    SetModalResult(mrOk);
}

void TFormWizardPostcard::ButtonSavePostcardClick()
{
    ButtonSavePostcard->SetTag(1);
    SetModalResult(mrOk);
}

void TFormWizardPostcard::ButtonPlayerMuteClick()
{
    // The button's tag is the mute state itself, 1 for muted. The picture, the hint and the mute
    // calls are derived from it, so they have to be refreshed after each change.
    ButtonPlayerMute->SetTag(ButtonPlayerMute->Tag() == 1 ? 0 : 1);
    UpdatePlayerMuteButton();
    ApplyPlayerMute();
}

void TFormWizardPostcard::UpdatePlayerMuteButton()
{
    const bool muted = ButtonPlayerMute->Tag() == 1;
    ButtonPlayerMute->SetImageIndex(muted ? MuteImageMuted : MuteImageSoundOn);
    // The hint names what a press will do, not the present state: a muted preview offers sound on.
    ButtonPlayerMute->SetHint(muted ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
}

bool TFormWizardPostcard::GetVideoLayersMute() const
{
    // The wizard has no switch of its own for the video layers' playback: they follow the preview.
    return ButtonPlayerMute->Tag() == 1;
}

void TFormWizardPostcard::ApplyPlayerMute()
{
    TWizardEditor &e = *FEditorParts;
    // A hidden mute button counts as muted, since the user would have no means of silencing the
    // preview.
    const bool muted = ButtonPlayerMute->Tag() == 1 || !ButtonPlayerMute->Visible();
    if (e.Music)
        e.Music->SetSoundMute(muted);
    if (e.Players) {
        // Comes before the loop, because this switch would otherwise override the silence of
        // single clips. With muted false, a clip whose item has Mute set is silenced again just
        // below.
        e.Players->SetMute(muted);
        // The engine's switch speaks for the whole preview: a clip the user silenced stays silent.
        for (int32_t i = 0; i < 3; ++i)
            if (TPlayerContext *c = e.Players->GetPlayerContext(i); c && c->FPlayer())
                if (const auto item = c->Item(); item && item->Mute)
                    c->FPlayer()->SetMute(true);
    }
    e.VideoLayersMute = GetVideoLayersMute();
}

bool TFormWizardPostcard::GenerateProject()
{
    if (!FEditor)
        return false;
    FEditorParts->StopPreview();
    TForm *main = FHost.MainWindow();
    // Two steps, because NewMainProject and ProjectOpenFromStream each move the dialog on by one.
    // The wizard owns the dialog when there is no main window, and main is then passed as a null
    // parent.
    const TPreparingDataDialog progress(main ? main : this, main, 2);
    return postcard::GenerateProject(*FEditor, *FTimeLine, FileItems, *TempTrackList, *FEditorParts);
}
