#include "src/mainwindow/editing/ClipOptions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/clipeditors/panel/BackgroundSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/MessageBox.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/ClipMenuCommands.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/ToolButtons.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/TitleEditorHost.h"
#include "src/preview/Players.h"
#include "src/project/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <array>
#include <utility>

namespace
{

// A step that took its record registers as the panel's open one (a spell of typing or a drag holds
// it past the change that took it), so that the panel's next edit can end it first.
class TPanelStep : public TPanelEdit
{
public:
    TPanelStep(THistoryVEManager *History, TPanelStep *&Open, TEditStep Step = TEditStep::New)
        : FOpen(Open), FEdit(History, thssrtStandard, Step)
    {
        if (FEdit.Recorded())
            FOpen = this;
    }
    ~TPanelStep() override { Unregister(); }
    void Commit(bool Changed) override
    {
        Unregister();
        FEdit.Commit(Changed);
    }

private:
    void Unregister()
    {
        if (FOpen == this)
            FOpen = nullptr;
    }

    TPanelStep *&FOpen;
    TEditTransaction FEdit;
};

class TClipOptionsHost : public TOptionsPanelHost
{
public:
    TClipOptionsHost(TMainForm &Form, TClipOptions &Options) : F(Form), FOptions(Options) {}

    int32_t SelectedIndex() const override
    {
        if (FPinnedIndex >= 0)
            return FPinnedIndex;
        const TTimeLineModel *m = F.TimeLineModel();
        return m ? m->FrameIndex() : -1;
    }
    TFrame *FrameAt(int32_t Index) const override
    {
        const TTimeLineModel *m = F.TimeLineModel();
        return m && Index >= 0 && Index < m->FrameList()->Count() ? m->FrameList()->GetFrame(Index) : nullptr;
    }
    TVideoItem *ItemAt(int32_t Index) const override
    {
        const TFrame *frame = FrameAt(Index);
        return frame ? frame->DataPointer() : nullptr;
    }
    TTimeLineModel *TimeLineModel() const override { return F.TimeLineModel(); }
    TProjectVideoEditor *ProjectEditor() const override { return F.ProjectEditor(); }
    void RepaintTimeline() override { F.TimeLineControl()->ForceRepaint(); }

    std::unique_ptr<TPanelEdit> BeginEdit() override
    {
        EndOpenStep();
        return std::make_unique<TPanelStep>(F.History(), FOpenStep);
    }
    std::unique_ptr<TPanelEdit> ContinueLastEdit() override
    {
        EndOpenStep();
        return std::make_unique<TPanelStep>(F.History(), FOpenStep, TEditStep::JoinLast);
    }
    int64_t StepMark() const override { return F.History() ? F.History()->StepMark() : 0; }
    bool StepOpen() const override { return F.History() && F.History()->Locked(); }
    void MarkModified() override
    {
        if (F.ProjectEditor())
            F.ProjectEditor()->SetModified(true);
    }

    TVideoEffectsManager *ManagerEffects() override { return &F.ManagerEffects(); }
    int32_t ManagerEffectsIndex() const override { return F.ManagerEffects().fFrameIndex; }
    void LoadManagerEffect() override { F.EffectsPage().LoadManagerEffect(); }
    void SaveManagerEffect() override { F.EffectsPage().SaveManagerEffect(); }

    TPlayers *Players() override { return F.Preview().Players(); }
    bool PlayButtonDown() const override { return F.Preview().PlayDown(); }
    void ButtonPlayClick() override { F.ButtonPlayClick(nullptr); }
    void AddCurSynchrToArray(int32_t Mode) override { F.AddCurSynchrToArray(Mode != 0); }
    int64_t PreviewPositionMs() const override { return F.Preview().Position(); }
    void FFPlayersSeek(int64_t PositionUs, bool Wait, bool PrepareNextPlayer) override
    {
        F.FFPlayersSeek(PositionUs, Wait, PrepareNextPlayer);
    }
    int64_t TimePosition() const override { return F.EditingHost().TimePosition(); }
    void SetTimePosition(int64_t Ms) override
    {
        // A store for the clip shown before a click elsewhere leaves the cursor where the click put it.
        if (FPinnedIndex < 0)
            F.EditingHost().SetTimePosition(Ms);
    }
    void UpdatePreviewFrame() override { F.Preview().SetPositionUpdatePending(true); }

    void CorrectEffectDuration(int32_t Index) override
    {
        if (F.ProjectEditor())
            ::CorrectEffectDuration(*F.ProjectEditor(), Index);
    }
    void TimelineLengthsChanged() override
    {
        if (F.ProjectEditor())
            InitTimesOffset(*F.ProjectEditor());
        F.TimeLineControl()->Resize();
        F.TimeLineControl()->InvalidateComponent(false);
        F.UpdateStatusBar();
        F.UpdateProgressBar();
        if (TPlayers *players = F.Preview().Players())
            players->FrameCutIndex = -1;
    }
    void SetVideoPositionThread(bool Wait, bool PrepareNextPlayer) override
    {
        F.SetVideoPositionThread(Wait, PrepareNextPlayer);
    }
    void UpdateVolumeMapMaxDuration() override
    {
        if (F.ActionsMusic())
            F.ActionsMusic()->UpdateVolumeMapMaxDuration();
    }
    void TimelineSpeedIconsChanged() override
    {
        TTimeLineEx *timeline = F.TimeLineControl();
        timeline->InvalidateComponent(true);
        // A pixel wider makes its container lay it out again.
        timeline->SetWidth(timeline->Width() + 1);
        if (timeline->Parent())
            timeline->Parent()->Realign();
    }
    void StoreLayerDocument() override { F.SaveTemplate(); }
    void ShowPlayerPosition() override
    {
        // The position timer reads the main player only while the play button's tag says so.
        auto *play = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("ButtonPlay")));
        const int32_t tag = play ? play->Tag() : 0;
        if (play)
            play->SetTag(1);
        F.TimerPositionTimer(nullptr);
        if (play)
            play->SetTag(tag);
    }

    bool FirstUsage(TPanelUsage Kind) override
    {
        bool &sent = FUsageSent[size_t(Kind)];
        const bool first = !sent;
        sent = true;
        return first;
    }
    void SendEvent(const QString &Name, const QString &Value1, const QString &Value2) override
    {
        if (TrackingAPI)
            TrackingAPI->SendEvent(Name, Value1, Value2);
    }

    bool OpenTitleEditor(int32_t Index) override { return ::OpenTitleEditor(F, Index); }
    void TrimClip() override
    {
        EndOpenStep();
        F.SpeedButtonToolsCutClick(&F);
    }
    bool MirrorClip(bool Vertical, bool On) override
    {
        EndOpenStep();
        TVideoItem *item = ItemAt(SelectedIndex());
        return item && F.ProjectEditor() &&
               ::MirrorClip(*F.ProjectEditor(), F.History(), F.ManagerEffects(), item, Vertical, On);
    }
    bool ToggleStabilization() override
    {
        EndOpenStep();
        TVideoItem *item = ItemAt(SelectedIndex());
        return item && F.ProjectEditor() &&
               ::ToggleStabilization(*F.ProjectEditor(), F.History(), item) !=
                   TStabilizationResult::NotAVideo;
    }
    void DetachAudio(bool Restore) override
    {
        EndOpenStep();
        if (Restore)
            F.PopupMenuTimeLineRecoverAudioClick(nullptr);
        else
            F.PopupMenuTimeLineUnplugAudioClick(nullptr);
        FOptions.Refresh();
    }
    bool StretchInFrameEnabled() const override { return F.ToolButtonsState().StretchInFrame; }
    void ShowPipetteCursor(bool Armed) override
    {
        if (TVyqProjectView *view = F.LayerView())
            view->SetCursor(Armed ? crCross : crDefault);
    }
    bool RunPanZoomEditor(TVideoItem &Item, const QString &PresetFolder, int32_t Orient) override
    {
        return F.RunPanZoomEditor(Item, PresetFolder, Orient);
    }

    bool ConfirmQuestion(const QString &Question) override
    {
        return ShowMessageBoxStyled(Question, MB_YESNO | MB_ICONQUESTION, QString(), nullptr) == IDYES;
    }
    void HideOptionsContainer() override
    {
        // The panel hides itself; the container's own close must not free it.
        if (TFormOptions *panel = FOptions.Panel())
            F.LayerOptions().ButtonOptionsCloseClick(panel);
    }
    void AfterPanelClosed() override { F.EditingHost().RefreshEffectsPreview(); }
    void RealignOptionsContainer() override
    {
        if (TFormOptions *panel = FOptions.Panel(); panel && panel->Parent())
            panel->Parent()->Realign();
    }
    // The main window has no voice recorder of its own yet: nothing runs to be stopped.
    void StopAudioRecording() override {}
    // The panel works on the clip at Index whatever is selected; -1 follows the selection again.
    void PinClip(int32_t Index) { FPinnedIndex = Index; }

private:
    // A change taken while an earlier step is still open (a volume typed and taken with Enter keeps
    // the focus and its step) would join that step, locked out of a record of its own: the earlier
    // step ends here, kept, and later commits of its owner find it ended.
    void EndOpenStep()
    {
        if (TPanelStep *open = std::exchange(FOpenStep, nullptr))
            open->Commit(true);
    }

    TMainForm &F;
    TClipOptions &FOptions;
    std::array<bool, 5> FUsageSent{};
    TPanelStep *FOpenStep = nullptr;
    // While a store of the clip shown before a new selection runs: that clip's index.
    int32_t FPinnedIndex = -1;
};

// The index of the clip with ID on the timeline, -1 when none has it.
int32_t IndexOfClip(const TOptionsPanelHost &Host, int32_t ID)
{
    const TTimeLineModel *m = ID >= 0 ? Host.TimeLineModel() : nullptr;
    for (int32_t i = 0; m && i < m->FrameList()->Count(); ++i)
        if (const TVideoItem *item = Host.ItemAt(i); item && item->ID() == ID)
            return i;
    return -1;
}

} // namespace

TClipOptions::TClipOptions(TMainForm &Form)
    : FForm(Form), FHost(std::make_unique<TClipOptionsHost>(Form, *this)),
      FHolder(std::make_unique<TFormOptionsHolder>(*FHost))
{
}

TClipOptions::~TClipOptions()
{
    // The panel goes before the host it calls.
    FHolder.reset();
}

TFormOptions *TClipOptions::Panel() const
{
    return FHolder ? FHolder->Existing() : nullptr;
}

bool TClipOptions::Visible() const
{
    return FHolder && FHolder->IsFormOptionsVisible();
}

void TClipOptions::Open(TOptionsCategory Category)
{
    if (!FHolder || FHost->SelectedIndex() < 0 || !FHost->ItemAt(FHost->SelectedIndex()))
        return;
    if (FForm.IsFormAudioOptionsVisible())
        FForm.CloseFormAudioOptions();
    TFormOptions &panel = FHolder->Get();
    FForm.LayerOptions().OpenOptionsContainer(&panel);
    panel.SetTop(0);
    panel.TrackingSourceImprove = QStringLiteral("TimelineTools");
    panel.Show();
    panel.ShowCategory(Category);
    FShownID = FHost->ItemAt(FHost->SelectedIndex())->ID();
    panel.RefrOptions();
    panel.PanelScrollClick(nullptr);
}

void TClipOptions::Refresh()
{
    if (!Visible())
        return;
    // The clip it edited is gone (an undo took it away) and none is selected in its place: the
    // panel goes rather than show controls that act on nothing.
    if (FHost->SelectedIndex() < 0 || !FHost->ItemAt(FHost->SelectedIndex())) {
        Close();
        return;
    }
    FShownID = FHost->ItemAt(FHost->SelectedIndex())->ID();
    Panel()->RefrOptions();
}

void TClipOptions::FollowSelection()
{
    if (!Visible())
        return;
    const TVideoItem *selected = FHost->ItemAt(FHost->SelectedIndex());
    // What a timer still holds for the clip shown until now goes to that clip, not to the one
    // clicked; a selection made inside another edit (an undo's restore) stores nothing.
    if (const int32_t shown = FHost->StepOpen() ? -1 : IndexOfClip(*FHost, FShownID);
        shown >= 0 && selected && selected->ID() != FShownID) {
        auto &host = static_cast<TClipOptionsHost &>(*FHost);
        host.PinClip(shown);
        try {
            Panel()->FlushPending();
        } catch (...) {
            LogSwallowedException("TClipOptions.FollowSelection");
        }
        host.PinClip(-1);
    }
    Refresh();
}

int32_t TClipOptions::ShownClipID() const
{
    return Visible() ? FShownID : -1;
}

void TClipOptions::CloseIfClipGone(int32_t ClipID)
{
    if (ClipID < 0 || !Visible())
        return;
    if (IndexOfClip(*FHost, ClipID) < 0)
        Close();
}

void TClipOptions::RefrDurationOptions()
{
    if (Visible())
        Panel()->RefrDurationOptions();
}

void TClipOptions::InitLangResource()
{
    if (TFormOptions *panel = Panel())
        panel->InitLangResource();
}

void TClipOptions::Close()
{
    if (!Visible())
        return;
    // What a timer still holds is stored before the panel goes.
    try {
        Panel()->FlushPending();
    } catch (...) {
        LogSwallowedException("TClipOptions.Close");
    }
    FHolder->CloseFormOptions();
    // Closed from outside (the container's close, another panel): the effects page follows the
    // selection as after the panel's own close.
    FHost->AfterPanelClosed();
}

bool TClipOptions::PipetteClick(const TMsg &Msg)
{
    auto *background = Visible() ? dynamic_cast<TBackgroundSection *>(Panel()->Background.get()) : nullptr;
    if (Msg.message != WM_LBUTTONDOWN || !background || !background->PipetteArmed())
        return false;
    background->ReleasePipette();
    TVyqProjectView *view = FForm.LayerView();
    // A click elsewhere only disarms the picker and goes on to its target.
    if (!view || Msg.hwnd != view)
        return false;
    const auto x = int32_t(uint32_t(Msg.lParam) & 0xFFFFu);
    const auto y = int32_t((uint32_t(Msg.lParam) >> 16) & 0xFFFFu);
    try {
        const TColor colour = GetWindowPixel(view, x, y);
        if (colour != CLR_INVALID)
            background->TakePipetteColour(colour);
    } catch (...) {
        LogSwallowedException("TClipOptions.PipetteClick");
    }
    FForm.UndoRedoTestEnable();
    return true;
}

void TClipOptions::ToolStateChanged()
{
    if (Visible())
        Panel()->ApplyBackgroundToolRule();
}

void TClipOptions::Shutdown()
{
    FHolder.reset();
}

void OpenClipOptions(TMainForm &Form, TOptionsCategory Category)
{
    Form.ClipOptions().Open(Category);
}

void TMainFormEditingHost::RefreshOptionsPanel()
{
    FForm.ClipOptions().Refresh();
}
