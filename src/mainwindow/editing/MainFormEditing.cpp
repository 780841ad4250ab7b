// The undo history as the window's commands see it, and what the history asks of the window.
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionPreview.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/CensorshipAdapter.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/ItemRefreshHandler.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/editing/UndoCommands.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/RestingTransparency.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayersParams.h"
#include "src/titles/NewItemMarks.h"

#include <cmath>
#include <iterator>
#include <utility>

TMainFormEditingHost::TMainFormEditingHost(TMainForm &Form) : FForm(Form)
{
    RemovePauses = [&Form] { OpenRemovePauses(Form, false); };
    NewControls = std::make_unique<TActionsNewControls>();
    NewControls->LoadNewControlsFromFile(ProgramFolder + QStringLiteral("Resources/NewControls.dat"), true);
}

TMainFormEditingHost::~TMainFormEditingHost() = default;

void TMainFormEditingHost::UndoRedoEnabled(bool, bool)
{
    FForm.UndoRedoTestEnable();
}

void TMainFormEditingHost::StopPlayers()
{
    if (FForm.Preview().Players() && FForm.Preview().Players()->Playing())
        FForm.PlaybackStop();
}

void TMainFormEditingHost::ResetVideoLayerLevels()
{
    // The video layers' players stop before the layers they feed are replaced.
    if (TPlayerVideoLayers *layers = FForm.Preview().VideoLayers())
        layers->SetLevelCount(0);
}

void TMainFormEditingHost::SeekPreview(int64_t Position, bool Wait)
{
    if (FForm.Preview().Players())
        FForm.Preview().Players()->Seek(Position * 1000, Wait, true);
    TTimeLineBlock &block = *FForm.TimeLineControl()->TimeLineBlock();
    block.SetTimePosition(Position);
    FForm.Preview().SetPosition(int32_t(block.TimePosition()));
}

int32_t TMainFormEditingHost::FilePlayIndex() const
{
    return FForm.Preview().Players() ? FForm.Preview().Players()->FilePlayIndex() : -1;
}

bool TMainFormEditingHost::GetVYQParamsLayers(QString &Text)
{
    const TRestingTransparency resting(*FForm.TimeLineControl()->Model(), FForm.Preview().LayerLock());
    Text = ::GetVYQParamsLayers(*FForm.LayerView(), *FForm.TimeLineControl()->Model());
    return true;
}

void TMainFormEditingHost::LayersRestored(const QString &Params, bool)
{
    // The rows were replaced under the preview's layers: its document follows them, or a layer of
    // an undone edit would stay on the picture. The layers it frees are played by nobody by then.
    ResetVideoLayerLevels();
    {
        const std::lock_guard lock(FForm.TemplateLock());
        LoadVyqParamsLayersFromString(*FForm.LayerView(), *FForm.TimeLineControl()->Model(), Params);
    }
    FForm.InitTimeLineLayersPreview(false);
    FForm.TimeLineControl()->InvalidateComponent(true);
    FForm.TimeLineControl()->Resize();
}

void TMainFormEditingHost::DeleteLayerGraphics(TLayerTrack &Track)
{
    // No player hands pictures to the layers once they are gone: their players end first, before
    // the layer lock, which a player's thread may be waiting for.
    if (TPlayerVideoLayers *players = FForm.Preview().VideoLayers())
        players->ReleaseTrack(Track);
    // The track's layers leave the preview document with it; the painting does not run meanwhile.
    FForm.PrepareVYQUpdate();
    {
        const std::lock_guard layers(FForm.Preview().LayerLock());
        for (int64_t i = 0; i < Track.VyqCount(); ++i) {
            if (TVyqLayer *layer = Track.GetVyqLayerFromIndex(i)) {
                layer->SetDelete(true);
                layer->Free();
            }
        }
        Track.ClearVyqData();
    }
    FForm.VYQUpdated();
}

void TMainFormEditingHost::HoldLayerPasses(bool Held)
{
    FForm.Preview().HoldLayerPasses(Held);
}

void TMainFormEditingHost::ShowMessage(const QString &Text, uint32_t Flags)
{
    ShowMessageBoxStyled(Text, Flags, QString(), nullptr);
}

void TMainFormEditingHost::TimelineRestored()
{
    FForm.TimeLineControl()->InvalidateComponent(false);
}

namespace
{

// How long a capture waits for the slide pictures and thumbnails still being made (as a save does).
constexpr int32_t SlideThumbnailsWaitMs = 60000;

// The section button of each side page, in the order of the buttons.
constexpr const char *SectionPages[] = {"PageFiles",       "PageTitles",  "PageLayers",
                                        "PageTransitions", "PageEffects", "PageTools"};

// A scroll bar given back: in proportion when its range changed since the record.
void RestoreScroll(TImageScrollBar *Bar, int32_t Position, int32_t Max)
{
    if (!Bar)
        return;
    if (Bar->Max() != Max && Max != 0)
        Bar->SetPosition(int32_t(std::lround(double(Position) / Max * Bar->Max())));
    else
        Bar->SetPosition(Position);
}

} // namespace

void PageControlChange(TMainForm &F)
{
    TPageControl *pages = F.SidePages();
    const TTabSheet *page = pages ? pages->ActivePage() : nullptr;
    if (!page)
        return;
    const QString name = page->Name();
    F.HintPanelsUpdate();
    // The tools list shows on its own page only, unless the options container holds the side.
    const auto *options =
        dynamic_cast<const TControl *>(F.FindComponent(QStringLiteral("PanelContainerOptions")));
    if (TPanel *tools = F.ToolsPage().PanelToolsMain; tools && !(options && options->Visible()))
        tools->SetVisible(page == F.ToolsPage().PageTools);
    for (size_t i = 0; i < std::size(SectionPages); ++i)
        if (name == QLatin1String(SectionPages[i]))
            F.PanelToolsRefrButtons(int32_t(i));
    if (name != QLatin1String("PageTransitions"))
        F.PlayerShow();
    if (name == QLatin1String("PageLayers"))
        F.UpdateLayerOptionsPanels();
    FilesPanelPageChanged(F);
    if (name == QLatin1String("PageEffects"))
        F.EffectsPage().LoadManagerEffect();
    else
        F.EffectsPage().ResetEfectPreview();
}

void TMainFormEditingHost::FinishSlideThumbnails()
{
    TItemRefreshHandler *Refresh = FForm.ItemRefresh();
    TProjectVideoEditor *Editor = FForm.ProjectEditor();
    if (!Refresh || !Editor)
        return;
    // The project's pictures, as they come, ask for thumbnails.
    const bool Pictures = Editor->WaitForSlidePictures(SlideThumbnailsWaitMs);
    if (!(Refresh->Wait(SlideThumbnailsWaitMs) && Pictures) && AppLog)
        AppLog->LogW(QStringLiteral("TMainFormEditingHost.FinishSlideThumbnails: not made in time"));
}

void TMainFormEditingHost::ReadViewState(THistoryVERecord &Record)
{
    TTimeLineEx &timeline = *FForm.TimeLineControl();
    Record.TimePosition = timeline.TimeLineBlock()->TimePosition();
    Record.ContainerOptionsVisible = FForm.LayerOptions().OptionsContainerVisible();
    const TRowsOn on = FForm.RowsOn();
    Record.LayersOn = on.Layers;
    Record.VideoLayersOn = on.VideoLayers;
    Record.MusicMute = !on.Music;
    Record.RecordsMute = !on.Records;
    if (FForm.SidePages())
        Record.ActivePageIndex = FForm.SidePages()->ActivePageIndex();
    if (const TImageScrollBar *bar = timeline.ScrollBar()) {
        Record.TimeLineHScrollPos = bar->Position();
        Record.TimeLineHScrollMax = bar->Max();
    }
    if (const TImageScrollBar *bar = timeline.VertScrollBar()) {
        Record.TimeLineVScrollPos = bar->Position();
        Record.TimeLineVScrollMax = bar->Max();
    }
    const TVyqLayer *active = FForm.LayerView() ? FForm.LayerView()->GetActiveLayer() : nullptr;
    Record.VyqLayerSelID = active ? int32_t(active->ID()) : -1;
    // The effect editor's line, while the editor shows.
    Record.PresetEffectIndex = FForm.EffectsPage().EditorLine();
}

void TMainFormEditingHost::ApplyViewState(const THistoryVERecord &Record)
{
    // The refill after the step selects the editor's line again.
    FForm.EffectsPage().SetPendingEditorLine(Record.PresetEffectIndex);
    TPageControl *pages = FForm.SidePages();
    if (pages && pages->ActivePageIndex() != Record.ActivePageIndex && Record.ActivePageIndex >= 0 &&
        Record.ActivePageIndex < pages->PageCount()) {
        try {
            pages->SetActivePageIndex(Record.ActivePageIndex);
            PageControlChange(FForm);
        } catch (const std::exception &E) {
            // The page switch is a courtesy of the undo step; the data are back already.
            if (AppLog)
                AppLog->LogW(QStringLiteral("ApplyViewState page: ") + QString::fromUtf8(E.what()));
        }
    }
    TVyqProjectView *view = FForm.LayerView();
    if (Record.VyqLayerSelID != -1 && view) {
        if (TVyqLayer *layer = FindProjectViewLayerByID(view, Record.VyqLayerSelID)) {
            // The timeline's selection is back already: the canvas's own follow-up would choose
            // tracks and open pages over it.
            {
                const TQuietCanvasSelection quiet(*view->View());
                view->View()->SelectLayer(layer, false);
            }
            LayerPanelsFollow();
        }
    }
    TTimeLineEx &timeline = *FForm.TimeLineControl();
    RestoreScroll(timeline.ScrollBar(), Record.TimeLineHScrollPos, Record.TimeLineHScrollMax);
    RestoreScroll(timeline.VertScrollBar(), Record.TimeLineVScrollPos, Record.TimeLineVScrollMax);
    FForm.SetRowsOn({Record.LayersOn, Record.VideoLayersOn, !Record.MusicMute, !Record.RecordsMute});
}

TQuietCanvasSelection::TQuietCanvasSelection(TVyqView &View)
    : FView(View), FHandler(std::exchange(View.OnChangeActiveLayer, nullptr))
{
}

TQuietCanvasSelection::~TQuietCanvasSelection()
{
    FView.OnChangeActiveLayer = std::move(FHandler);
}

void TMainFormEditingHost::RatioRestored()
{
    if (TProjectRatio *ratio = FForm.Ratio())
        ratio->PrjRatioInvalidate();
    FForm.UpdateRatioMenus();
}

void TMainFormEditingHost::ProjectEdited()
{
    // The players belong to the main thread: at once there, queued from anywhere else. The status
    // bar's counts follow every edit, whichever command made it.
    TThread::Queue(nullptr, [this, alive = std::weak_ptr<bool>(FAlive)] {
        if (!alive.lock())
            return;
        FForm.UpdateStatusBar();
        FForm.BackupAfterEdit();
        if (FForm.TimeLineControl()->Model()->FrameList()->Count() == 0)
            FForm.Preview().ShowEmptyFrame();
        else if (FForm.DropOlderPreviewClips())
            FForm.ReopenPreviewClips();
        else
            FForm.Preview().InvalidateFrame();
    });
}

void TMainFormEditingHost::AfterRestore(THistoryVERecordType)
{
    FForm.ButtonsLinkInvalidate();
    FForm.UpdateStatusBar();
    FForm.UpdateProgressBar();
    FForm.UndoRedoTestEnable();
    // An open clip panel shows the restored clip, not the values it had before.
    RefreshOptionsPanel();
}

void TMainFormEditingHost::StopPreviews(bool TransitionToo)
{
    StopPlayers();
    FForm.Hosts().Voice.FrameAudioRecordStop();
    FForm.EffectsPage().ResetEfectPreview();
    if (TransitionToo && FForm.TransitionsPage().Preview().Playing())
        FForm.TransitionsPage().Preview().ButtonTransitionPlayClick(nullptr);
}

void TMainFormEditingHost::RefreshEffectsPreview()
{
    FForm.EffectsPage().RefreshEffectsPreview();
}

int64_t TMainFormEditingHost::TimePosition() const
{
    return FForm.TimeLineControl()->TimeLineBlock()->TimePosition();
}

void TMainFormEditingHost::SetTimePosition(int64_t Value)
{
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(Value);
}

void TMainFormEditingHost::SaveTemplate()
{
    FForm.SaveTemplate();
}

void TMainFormEditingHost::SaveTemplateToString()
{
    FForm.SaveTemplateToString();
}

void TMainFormEditingHost::LayerPanelsFollow()
{
    FForm.LayerToTextPanel();
    FForm.LayerToClipartPanel();
}

void TMainFormEditingHost::StopVideoLayerPreview(TVideoLayerTrack &Track)
{
    FForm.Preview().StopVideoLayerContext(Track);
}

void TMainFormEditingHost::UpdateStatus()
{
    FForm.UpdateStatusBar();
    FForm.UpdateProgressBar();
}

void TMainFormEditingHost::LoadVideo()
{
    FForm.LoadVideo();
}

void TMainFormEditingHost::StopMainPlayer()
{
    if (TPlayers *players = FForm.Preview().Players())
        if (TPlayerContext *main = players->MainContext())
            main->Stop(true);
}

void TMainFormEditingHost::ShownItemDeleted()
{
    FForm.UpdateProgressBar();
    // Another clip now stands at the deleted one's index: without this the seek would take the
    // open slot for it and keep showing the deleted picture.
    if (TPlayers *players = FForm.Preview().Players())
        players->ForgetFilePlayIndex();
}

void TMainFormEditingHost::RefreshPreviewFrame()
{
    FForm.Preview().SetPositionUpdatePending(true);
    FForm.TimerViewTimer(nullptr);
}

void TMainFormEditingHost::ProjectEmptied()
{
    if (FForm.Preview().Players())
        FForm.Preview().Players()->PlayersStop(true);
    FForm.UpdatePlayerControls();
}

void TMainFormEditingHost::AfterDeleteFrames()
{
    FForm.UpdateStatusBar();
    FForm.UpdateProgressBar();
}

void TMainFormEditingHost::ClipDragEnded(int32_t)
{
    FForm.TimeLineControl()->InvalidateComponent(false);
}

void TMainForm::CreateHistory()
{
    FEditingHost = std::make_unique<TMainFormEditingHost>(*this);
    if (FItemRefresh)
        FItemRefresh->SetOnThumbnailShown([this] { TimeLineControl()->InvalidateComponent(false); });
    FEditingHost->Censorship = std::make_shared<TCensorshipAdapter>(*this);
    HistoryManager = std::make_unique<THistoryVEManager>();
    HistoryManager->SetVEContainer(Editor.get());
    HistoryManager->SetOwnerForm(FEditingHost.get());
    // Every record marks the project changed: that is what asks to save it.
    HistoryManager->OnAfterAddRecord = [this](THistoryVEManager *) {
        Editor->SetModified(true);
        UndoRedoTestEnable();
    };
    FUndoCommands = std::make_unique<TUndoCommands>(*HistoryManager, *FEditingHost);
    PanZoomEditor = [this](TVideoItem &Item, const QString &Folder, int32_t Orient) {
        return RunPanZoomEditor(Item, Folder, Orient);
    };
}

void TMainForm::SpeedButtonUndoClick()
{
    const int32_t panelClip = FClipOptions ? FClipOptions->ShownClipID() : -1;
    if (FUndoCommands->SpeedButtonUndoClick())
        FEffectsPage->RefreshAfterHistory();
    if (FClipOptions)
        FClipOptions->CloseIfClipGone(panelClip);
    UndoRedoTestEnable();
}

void TMainForm::SpeedButtonRedoClick()
{
    const int32_t panelClip = FClipOptions ? FClipOptions->ShownClipID() : -1;
    if (FUndoCommands->SpeedButtonRedoClick())
        FEffectsPage->RefreshAfterHistory();
    if (FClipOptions)
        FClipOptions->CloseIfClipGone(panelClip);
    UndoRedoTestEnable();
}

void TMainForm::ClearHistory()
{
    if (HistoryManager)
        HistoryManager->Clear();
}

bool TMainForm::CanUndo() const
{
    return HistoryManager && HistoryManager->UndoActive();
}

bool TMainForm::CanRedo() const
{
    return HistoryManager && HistoryManager->RedoActive();
}

void TMainForm::DeleteSelectedClips()
{
    if (TimeLineDeleteSelectedFrames(*Editor, *HistoryManager, *FEditingHost)) {
        UpdateStatusBar();
        UpdateProgressBar();
    }
}
