#pragma once
// The window's side of the undo history and the timeline editing.
#include "src/mainwindow/editing/ClipTiming.h"

#include <functional>
#include <memory>

class TActionsNewControls;
class TCensorshipTool;
class TFormCuttingVideo;
class TFormRemovingPauses;
class TMainForm;
class TObject;
class TVyqView;

class TMainFormEditingHost : public TEditingHost
{
public:
    explicit TMainFormEditingHost(TMainForm &Form);
    ~TMainFormEditingHost() override;
    void UndoRedoEnabled(bool Undo, bool Redo) override;
    void StopPlayers() override;
    void ResetVideoLayerLevels() override;
    void SeekPreview(int64_t Position, bool Wait) override;
    int32_t FilePlayIndex() const override;
    bool GetVYQParamsLayers(QString &Text) override;
    // The project's slide pictures, then the thumbnails the refresh handler draws for them.
    void FinishSlideThumbnails() override;
    // The preview's layers made to match the restored layer rows.
    void LayersRestored(const QString &Params, bool Full) override;
    void DeleteLayerGraphics(TLayerTrack &Track) override;
    void HoldLayerPasses(bool Held) override;
    void ShowMessage(const QString &Text, uint32_t Flags) override;
    void TimelineRestored() override;
    void AfterRestore(THistoryVERecordType Type) override;
    // The rows' playback switches go with each undo step.
    void ReadViewState(THistoryVERecord &Record) override;
    void ApplyViewState(const THistoryVERecord &Record) override;
    void StopPreviews(bool TransitionToo) override;
    void RefreshEffectsPreview() override;
    int64_t TimePosition() const override;
    void SetTimePosition(int64_t Value) override;
    void SaveTemplate() override;
    void SaveTemplateToString() override;
    void LayerPanelsFollow() override;
    void StopVideoLayerPreview(TVideoLayerTrack &Track) override;
    void UpdateStatus() override;
    void LoadVideo() override;
    void StopMainPlayer() override;
    void ShownItemDeleted() override;
    void RefreshPreviewFrame() override;
    void ProjectEmptied() override;
    void AfterDeleteFrames() override;
    void ClipDragEnded(int32_t Index) override;
    void OfferHint() override;
    void CloseOptionsPanel() override;
    void RefreshOptionsPanel() override;
    void SpeedButtonsToolsTestEnable() override;
    void UsageEvent(const QString &Name, const QStringList &Values) override;
    void CutVideoLayersToInterval(int64_t Start, int64_t End) override;
    // A clip that a preview player holds with other settings is opened again; the frame is redrawn.
    void ProjectEdited() override;
    // The storyboard, the preview's view, the refresher's sizes and the menus follow the ratio.
    void RatioRestored() override;

    // The tools the entry points open; unset while their windows are still to come.
    std::shared_ptr<TCensorshipTool> Censorship;
    std::function<void()> RemovePauses;
    // The video cutting tool while it is open.
    TFormCuttingVideo *CuttingVideo = nullptr;
    // The remove-pauses tool while it is open.
    TFormRemovingPauses *RemovingPauses = nullptr;
    // The controls that wear the "new" badge, read from the program's list when the window is made.
    std::unique_ptr<TActionsNewControls> NewControls;
    // The scale's usage event went out in this run.
    bool OptScaleSent = false;
    // The timeline rows' least height when last laid out (0: not yet), and the guard of the
    // panel's growth against the layout it starts.
    int32_t TimeLineRowsHeight = 0;
    // The work area's height when the rows last grew the panel without room for all of them.
    int32_t TimeLineFitClient = 0;
    // The panel's height before row levels grew it (0: not grown), the rows' least height then,
    // and the height the levels gave it.
    int32_t TimeLineHeightBeforeGrowth = 0;
    int32_t TimeLineRowsBeforeGrowth = 0;
    int32_t TimeLineGrownHeight = 0;
    bool FittingTimeLine = false;

private:
    TMainForm &FForm;
    // Calls queued from another thread run only while this host lives.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// While it lives, the preview canvas changes its active layers without its change handler: for the
// program's own changes, after which the layer pages are made to follow once.
class TQuietCanvasSelection
{
public:
    explicit TQuietCanvasSelection(TVyqView &View);
    ~TQuietCanvasSelection();
    TQuietCanvasSelection(const TQuietCanvasSelection &) = delete;
    TQuietCanvasSelection &operator=(const TQuietCanvasSelection &) = delete;

private:
    TVyqView &FView;
    std::function<void(TObject *)> FHandler;
};

// A row level that came grows the timeline panel until every row shows, as far as the work area
// above keeps its height; beyond that the rows scroll.
void FitTimeLineToRows(TMainForm &F);

// The side page just shown: its section button down, its panels refreshed, the effect preview of
// another page reset.
void PageControlChange(TMainForm &F);

// After a selection change: the effects page follows the current clip.
void SelectTimeLineFrame(TMainForm &F);
