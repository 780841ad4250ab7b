/*
 * Turns the mouse events of the preview's layer view into edits of the project's layers. A left
 * press records the active layer's size, position and angle; the first real move opens one edit
 * transaction, further moves carry along the title's layers that lie above, and the release keeps
 * the layer on the page and closes the transaction. The handlers share two flags and the reference
 * position and angle, so they rely on arriving in the order press, move, release. The view's Tag
 * is 1 from a press that paused playback until the release that resumes it. Clicks and double
 * clicks lead to the options pages or the title editor, whose accepted data is written back to its
 * slide here.
 */
#include "src/mainwindow/layers/PreviewMouse.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/TitleEditorHost.h"
#include "src/media/PlayerImage.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerDragRules.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <optional>

namespace
{

// Compares width and height and ignores where the rectangles lie: one from 10 to 110 and one from
// 20 to 120 are both 100 wide, so a plain move does not count. The comparison is exact, without a
// tolerance.
bool SizeDiffers(const TFloatRect &A, const TFloatRect &B)
{
    return A.Width() != B.Width() || A.Height() != B.Height();
}

// A layer of another kind, or a picture layer without an image, gives false.
bool IsVideoPicture(const TVyqLayer &Layer)
{
    const auto *picture = dynamic_cast<const TVyqLayerPicture *>(&Layer);
    return picture != nullptr && picture->Image() != nullptr && picture->Image()->IsVideo();
}

void TryFocus(TWinControl *Control)
{
    try {
        if (Control != nullptr && Control->CanFocus())
            Control->SetFocus();
    } catch (...) {
        // A page that cannot take the focus now keeps the preview's.
        LogSwallowedException("TMainForm.VyqProjectViewMouseUp");
    }
}

} // namespace

TPreviewMouse::TPreviewMouse(TMainForm &Form, TLayerOptionsPanel &Panel) : FForm(Form), FPanel(Panel) {}

TPreviewMouse::~TPreviewMouse()
{
    *FAlive = false;
}

// The handlers hold a bare this, so the view must send no mouse event once this object is gone.
void TPreviewMouse::Wire()
{
    TVyqProjectView *view = FForm.LayerView();
    view->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                               int32_t Y) { VyqProjectViewMouseDown(Sender, Button, Shift, X, Y); };
    view->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        VyqProjectViewMouseMove(Sender, Shift, X, Y);
    };
    view->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        VyqProjectViewMouseUp(Sender, Button, Shift, X, Y);
    };
    view->OnClick = [this](TObject *Sender) { VyqProjectViewClick(Sender); };
    view->OnDblClick = [this](TObject *Sender) { VyqProjectViewDblClick(Sender); };
    view->OnMouseLeave = [this](TObject *Sender) { VyqProjectViewMouseLeave(Sender); };
}

TVyqPage *TPreviewMouse::FirstPage() const
{
    return ::FirstPage(FForm.LayerView()->View());
}

// Sets the point from which the next drag step is measured. It is taken at the press and again
// after a step has been passed on, so each step covers just the movement since the last one.
void TPreviewMouse::TakeReference(const TVyqLayer &Layer)
{
    fSelVyqLayerOldPosition = Layer.Position();
    fSelVyqLayerOldAngle = Layer.Angle();
}

// Requests made before the event loop runs are merged into one refresh.
void TPreviewMouse::QueueActiveLayerRefresh()
{
    if (FRefreshQueued)
        return;
    FRefreshQueued = true;
    // The queued call can run after this object is gone. It holds a weak pointer, which no longer
    // locks once FAlive has been released with the object, so this is not touched then.
    std::weak_ptr<bool> alive = FAlive;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive] {
            if (alive.lock())
                RefreshActiveLayer();
        },
        Qt::QueuedConnection);
}

void TPreviewMouse::RefreshActiveLayer()
{
    // Cleared before the work, so a request made during the refresh queues another one instead of
    // being lost.
    FRefreshQueued = false;
    TPreviewPart &preview = FForm.Preview();
    int64_t from = preview.LayerQuietFrom(), to = preview.LayerQuietTo();
    preview.VyqUpdateVisibleLayer(preview.Position(), from, to, true);
    if (auto *text = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer())) {
        // Edited as it is, not as a pass left it.
        TVyqUpdateBracket bracket(*text, 2);
    }
    FForm.SaveTemplate();
}

void TPreviewMouse::VyqProjectViewMouseDown(TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                            int32_t Y)
{
    TVyqProjectView *view = FForm.LayerView();
    // Any press pauses a playing preview; the release plays on.
    if (FForm.Preview().PlayDown()) {
        // Marks that this press paused the playback; the release looks for the 1 to know that it
        // has to resume. This comes before the test of the button, so a right press pauses too.
        view->SetTag(1);
        FForm.Preview().ButtonPlayClick(nullptr);
    }
    // Cleared ahead of the early returns, so a press without a page or an active layer cannot
    // start a drag.
    VyqLayerStartMove = false;
    if (Button != mbLeft)
        return;
    TVyqPage *page = FirstPage();
    if (page == nullptr)
        return;
    const TFloatPoint at{float(X), float(Y)};
    page->Layers()->MouseUp(Button, Shift, at);
    TVyqLayer *active = view->GetActiveLayer();
    if (active == nullptr)
        return;
    // The size before the layers receive this press. The release compares against it to tell a
    // resize from a move.
    FActiveLayerSize = active->LocationSize();
    page->Layers()->MouseDown(Button, Shift, at);
    VyqProjectViewDownPos = {X, Y};
    // Only arms the drag. The edit opens with the first move, so a plain click creates no undo
    // step.
    VyqLayerStartMove = true;
    fVyqProjectViewMouseDown = true;
    TakeReference(*active);
}

// Closes a drag edit still open before starting another, so two are not open at once.
void TPreviewMouse::OpenDragEdit()
{
    CloseDragEdit();
    TProjectVideoEditor *editor = FForm.ProjectEditor();
    if (editor == nullptr)
        return;
    // The zero character keeps the two strings apart in the comparison: without it "ab" with "c"
    // would equal "a" with "bc". CloseDragEdit builds its string the same way, so the two must
    // change together.
    FDragLayersBefore = editor->LayersData() + QChar(0) + editor->VyqParamsLayers;
    FDragEdit = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
    editor->SetModified(true);
}

// Does nothing when no drag edit is open, so a release after a plain click may call it.
void TPreviewMouse::CloseDragEdit()
{
    if (FDragEdit == nullptr)
        return;
    // Moved to a local first, so FDragEdit is already null while the template is saved and the
    // edit committed; a nested call returns at once. The save has to come before the comparison,
    // which reads the saved LayersData.
    const std::unique_ptr<TEditTransaction> edit = std::move(FDragEdit);
    FForm.SaveTemplate();
    TProjectVideoEditor *editor = FForm.ProjectEditor();
    // A drag that came back where it started leaves no step to undo.
    edit->Commit(editor != nullptr &&
                 editor->LayersData() + QChar(0) + editor->VyqParamsLayers != FDragLayersBefore);
}

void TPreviewMouse::VyqProjectViewMouseMove(TObject *, TShiftState Shift, int32_t X, int32_t Y)
{
    // A move event at the very pixel of the press is no drag yet.
    const bool moved = TPoint{X, Y} != VyqProjectViewDownPos;
    // True once per press, as the flag is cleared here. The later moves of the same drag run
    // inside the edit opened now.
    if (VyqLayerStartMove && Shift.Contains(ssLeft) && moved) {
        VyqLayerStartMove = false;
        OpenDragEdit();
    }
    if (!fVyqProjectViewMouseDown || !moved)
        return;
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    if (active == nullptr || LayerDragKind(active->DragCorner()) == TLayerDragKind::None)
        return;
    FollowTitleLayers(*active);
}

// Passes the latest step of a drag on to the title's other layers. The title is the time line
// track found by the dragged layer's ID; with no page or no such track nothing moves.
void TPreviewMouse::FollowTitleLayers(TVyqLayer &Active)
{
    TVyqPage *page = FirstPage();
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    TLayerTrack *track = page != nullptr ? FindTimeLineLayerTrackByID(model, Active.ID()) : nullptr;
    if (track == nullptr)
        return;
    const bool text = dynamic_cast<TVyqLayerText *>(&Active) != nullptr;
    // The size has to be compared before TakeReference overwrites the old position, or a resize of
    // a text would not reach the font size box.
    const auto takeReference = [&] {
        if (text && SizeDiffers(Active.Position(), fSelVyqLayerOldPosition))
            FForm.UpdateTextFontSizeBox();
        TakeReference(Active);
    };
    // A title of one layer has nothing to carry along. The reference is renewed here just for a
    // resized text whose font size panel is showing.
    if (track->VyqCount() <= 1) {
        if (FPanel.PanelFontSize != nullptr && FPanel.PanelFontSize->Visible() && text &&
            SizeDiffers(Active.Position(), fSelVyqLayerOldPosition))
            takeReference();
        return;
    }
    // The layers of the title that lie above the dragged one take the same step from the same
    // reference; those below it stay.
    const TLayerDragStep step = LayerDragStep(Active.DragCorner(), fSelVyqLayerOldPosition,
                                              fSelVyqLayerOldAngle, Active.Position(), Active.Angle());
    // A higher index on the page means further up. With the dragged layer at 2 and the others at
    // 1, 3 and 4, those at 3 and 4 follow and 1 stays.
    const int32_t activeIndex = page->Layers()->IndexOf(&Active);
    bool followed = false;
    for (int64_t i = 0; i < track->VyqCount(); ++i) {
        TVyqLayer *layer = track->GetVyqLayerFromIndex(i);
        if (layer == nullptr || layer == &Active || page->Layers()->IndexOf(layer) <= activeIndex)
            continue;
        TVyqUpdateBracket bracket(*layer);
        layer->SetPosition(FollowLayerPosition(step, layer->Position()));
        if (step.Kind == TLayerDragKind::Rotate)
            layer->SetAngle(layer->Angle() + step.Da);
        followed = true;
    }
    // Without a new reference the followers would take earlier movement again. Dragged from x 100
    // to 103, they move by 3 and the reference becomes 103; at 105 they move by 2, not by another
    // 5.
    if (followed)
        takeReference();
}

// The order matters: the layer is brought back onto the page before the drag edit closes, so that
// correction belongs to the same undo step, and playback resumes only after both.
void TPreviewMouse::VyqProjectViewMouseUp(TObject *, TMouseButton Button, TShiftState, int32_t, int32_t)
{
    VyqLayerStartMove = false;
    fVyqProjectViewMouseDown = false;
    TVyqProjectView *view = FForm.LayerView();
    if (TVyqLayer *active = view->GetActiveLayer()) {
        const TFloatRect location = active->Location();
        // The page the preview shows has the frame's size; the format's paper is a print setting
        // the preview never sets.
        const TFloatPoint page = view->View()->Format()->Size();
        const TFloatRect kept = KeepLayerOnPage(location, page, view->ViewScale());
        if (kept != location) {
            TVyqUpdateBracket bracket(*active);
            active->SetLocation(kept);
        }
        FForm.UpdateTextFontSizeBox();
        // Uses the location from before the correction above, so just a size changed since the
        // press counts, not a shift back onto the page.
        if (location.Width() != FActiveLayerSize.X || location.Height() != FActiveLayerSize.Y)
            RefreshResizedVideoLayer(*active);
    }
    // Also the step of a drag whose layer went away ends here.
    CloseDragEdit();
    FForm.UndoRedoTestEnable();
    if (view->Tag() == 1) {
        view->SetTag(0);
        FForm.Preview().ButtonPlayClick(nullptr);
    }
    // Saves for releases without a drag too, where CloseDragEdit has returned without saving.
    if (view->GetActiveLayer() != nullptr)
        FForm.SaveTemplate();
    // The popup menu of the right button comes with the layer menu's commands.
    (void)Button;
    FocusOptionsPage();
}

// Gives the player of a resized video layer its new size; other layers are left alone. The view's
// Tag separates a preview paused by this press from one that was already standing still, so the
// call has to come before the release resets that Tag.
void TPreviewMouse::RefreshResizedVideoLayer(TVyqLayer &Active)
{
    TPlayerVideoLayers *players = FForm.Preview().VideoLayers();
    if (!IsVideoPicture(Active) || players == nullptr)
        return;
    if (FForm.LayerView()->Tag() == 1) {
        // The press paused it: it plays on at once with filters for its new size.
        if (TVideoLayerContext *context = players->GetContextForLayer(&Active))
            context->UpdateVideoFilters();
    } else if (TFFPlayer *player = players->GetPlayerForLayer(&Active)) {
        // Loaded again at its new size by the next visible-layer pass.
        (void)player;
        if (TVideoLayerContext *context = players->GetContextForLayer(&Active))
            context->Stop(true);
        players->UpdateCurrentLevels(FForm.Preview().Position(), true);
    }
    FForm.Preview().InvalidateFrame();
    FForm.TimeLineControl()->ForceRepaint();
}

// Gives the focus to the scroll box of the options page on show, the text page being tried first.
// The Parent test leaves out a page that is visible but sits elsewhere than in the options
// container.
void TPreviewMouse::FocusOptionsPage()
{
    TLayerOptionsPanel &p = FPanel;
    if (p.PanelContainerOptions == nullptr || !p.PanelContainerOptions->Visible())
        return;
    if (p.PanelTextOptions->Visible() && p.PanelTextOptions->Parent() == p.PanelContainerOptions)
        TryFocus(p.ScrollBoxPageText);
    else if (p.PanelClipartOptions->Visible() && p.PanelClipartOptions->Parent() == p.PanelContainerOptions)
        TryFocus(p.ScrollBoxPageClipart);
}

// Acts when the active layer has changed since the last click, so repeated clicks on one layer do
// not reopen its page. With the options closed the layer is just remembered. FOldActiveLayer
// serves for comparing addresses and is not dereferenced here.
void TPreviewMouse::VyqProjectViewClick(TObject *)
{
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    if (active == nullptr || active == FOldActiveLayer)
        return;
    if (FPanel.PanelContainerOptions->Visible())
        FPanel.OpenLayerOptions();
    FOldActiveLayer = active;
}

void TPreviewMouse::VyqProjectViewDblClick(TObject *)
{
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    // Remembered here as well, so a click that follows on the same layer does not open its options
    // again.
    FOldActiveLayer = active;
    if (dynamic_cast<TVyqLayerText *>(active) != nullptr) {
        // The text page is filled from the layer even when it is already open; it is opened just
        // when it or its container is hidden.
        FPanel.LayerToTextPanel();
        if (!FPanel.PanelContainerOptions->Visible() || !FPanel.PanelTextOptions->Visible())
            FPanel.OpenLayerOptions();
        TryFocus(FPanel.ScrollBoxPageText);
        return;
    }
    if (active != nullptr) {
        FPanel.OpenLayerOptions();
        return;
    }
    // An empty part of a title slide opens the title's editor.
    OpenTitleEditor(FForm, FForm.TimeLineControl()->Model()->FrameIndex());
}

// Takes over what the title editor returns for the slide at Index. An index outside the frame
// list, a frame without an item, or an item whose TypeItem is not 4 leaves everything as it was.
void TPreviewMouse::TitleEditorAccepted(int32_t Index, const QString &TemplateData,
                                        const QString &EffectsData)
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    TFrame *frame =
        Index >= 0 && Index < model->FrameList()->Count() ? model->FrameList()->GetFrame(Index) : nullptr;
    TVideoItem *item = frame != nullptr ? frame->DataPointer() : nullptr;
    if (item == nullptr || item->TypeItem != 4)
        return;
    // Has to be worked out before the item is overwritten below; afterwards the two strings would
    // be equal.
    const bool effectsChanged = EffectsData != item->EffectsData;
    // Stays empty when neither string changed, so accepting the editor without changes adds no
    // undo step. When there is a change, the edit opens before the assignments it covers.
    std::optional<TEditTransaction> edit;
    if (TemplateData != item->LayersData || effectsChanged)
        edit.emplace(FForm.History(), thssrtStandard);
    item->LayersData = TemplateData;
    // The slide keeps what the editor set, also when no player shows it now.
    item->EffectsData = EffectsData;
    TPlayers *players = FForm.Preview().Players();
    TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    // The player is refreshed only if it is on this very slide; otherwise the new data just stays
    // with the item.
    if (context != nullptr && context->IndexVideo() == Index) {
        context->ClearFrames(players->VyqViewColor());
        if (auto *player = dynamic_cast<TPlayerImage *>(context->FPlayer())) {
            // The effects go to the player's manager first and are copied from there to the
            // form's, so both hold the same set. The layers are loaded again in either case, even
            // when only the effects changed.
            if (effectsChanged && context->EffectsManager() != nullptr) {
                context->EffectsManager()->LoadFromString(item->EffectsData, true, false);
                FForm.ManagerEffects().CopyImageEffectsFrom(context->EffectsManager());
            }
            player->LoadImageFromTemplate(item->LayersData, item->VyqTempDir(),
                                          FForm.ProjectEditor()->Ratio());
        }
    }
    FForm.Preview().SetPositionUpdatePending(true);
    FForm.ProjectEditor()->SetModified(true);
    if (edit)
        edit->Commit(true);
    FForm.UndoRedoTestEnable();
    FForm.AddPreviewQueueItem(Index, true);
    // The current-frame picture shows this slide anew.
    if (!FForm.Preview().PlayDown()) {
        TPreviewCurFrameRec &rec = FForm.Preview().CurFrameRec();
        rec.FPTS = -1;
        FForm.UpdatePreviewCurFrame(rec, Index, 0);
    }
}

// Ends the hover state of layers when the pointer leaves the view. Layers in another drag mode
// than ldm_HitTest are skipped, so a drag that goes beyond the edge is not broken off.
void TPreviewMouse::VyqProjectViewMouseLeave(TObject *)
{
    TVyqView *view = FForm.LayerView()->View();
    if (view == nullptr || view->Pages() == nullptr)
        return;
    const bool playing = FForm.Preview().PlayDown();
    for (int32_t i = 0; i < view->Pages()->Count(); ++i) {
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(i));
        // A list entry that is not a TVyqPage fails the null test in the loop's condition and is
        // passed over.
        for (int32_t j = 0; page != nullptr && j < page->Layers()->Count(); ++j) {
            auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(j));
            if (layer == nullptr || layer->DragMode() != ldm_HitTest)
                continue;
            if (playing) {
                layer->SetDragMode(ldm_None);
                continue;
            }
            TVyqUpdateBracket bracket(*layer);
            layer->SetDragMode(ldm_None);
        }
    }
}
