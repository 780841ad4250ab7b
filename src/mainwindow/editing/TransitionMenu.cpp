// The transition and volume-point commands of the timeline's menus: the edits are in
// TransitionCommands; here the window follows them.
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/TransitionCommands.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/tracking/TrackingAPI.h"

namespace
{

// Without a tracking object the event is simply dropped.
void SendUsage(const QString &Name, const QString &Value)
{
    if (TrackingAPI)
        TrackingAPI->SendEvent(Name, Value);
}

// After lengths changed: the status, the position bar and the timeline follow; the cursor stays
// inside the project.
void AfterLengthsChanged(TMainForm &F)
{
    F.UpdateStatusBar();
    F.UpdateProgressBar();
    TTimeLineBlock &block = *F.TimeLineControl()->TimeLineBlock();
    // Longer transitions overlap more and shorten the project. With the cursor at 19500 in a
    // project of 20000, a transition longer by 1000 leaves a duration of 19000, and the cursor is
    // moved back to that.
    const int64_t duration = F.ProjectEditor()->GetProjectDuration();
    if (block.TimePosition() > duration)
        block.SetTimePosition(duration);
    F.TimeLineControl()->Resize();
    F.TimeLineControl()->InvalidateComponent(true);
}

} // namespace

void TMainForm::MI_EffectsDur1Click(TObject *Sender)
{
    const auto *item = dynamic_cast<TMenuItem *>(static_cast<TComponent *>(Sender));
    // A negative index means that there is no transition to work on; the other handlers test it in
    // the same way.
    const int32_t index = TimelineTransitionTarget();
    if (!item || index < 0)
        return;
    // The menu item's Tag carries the length in milliseconds, so 1000 asks for one second. A Tag
    // of 0 opens the editor on the timeline instead.
    if (item->Tag() == 0) {
        TimeLine->TimeLineBlock()->LayerSlides->ShowEditor(index);
        return;
    }
    // A length that does not fit, or is already set, returns false and the window is left alone.
    if (SetTransitionDuration(*Editor, HistoryManager.get(), index, int32_t(item->Tag())))
        AfterLengthsChanged(*this);
}

void TMainForm::MI_EffectsCopyClick(TObject *)
{
    int32_t index = TimelineTransitionTarget();
    // When there is no current target, the clip index is taken from the Tag of the timeline's
    // popup menu.
    if (index < 0)
        if (auto *menu = dynamic_cast<TPopupMenu *>(FindComponent(QStringLiteral("PopupMenuTimeLine"))))
            index = int32_t(menu->Tag());
    // Only the kind changes, so a repaint is enough and the status, position and sizes need no
    // update.
    if (index >= 0 && CopyTransitionKind(*Editor, HistoryManager.get(), index))
        TimeLine->InvalidateComponent(true);
}

void TMainForm::MI_EffectsLengthCopyClick(TObject *)
{
    const int32_t index = TimelineTransitionTarget();
    if (index >= 0 && CopyTransitionLength(*Editor, HistoryManager.get(), index))
        AfterLengthsChanged(*this);
}

void TMainForm::MI_EffectsDeleteClick(TObject *)
{
    const int32_t index = TimelineTransitionTarget();
    if (index < 0)
        return;
    // The event is sent before the deletion is tried, so it counts the request even if there turns
    // out to be nothing to delete.
    SendUsage(QStringLiteral("EdRemoveTransitions"), QStringLiteral("Selected"));
    if (!DeleteTransition(*Editor, HistoryManager.get(), index))
        return;
    AfterLengthsChanged(*this);
    TTimeLineModel &m = *TimeLine->Model();
    // The clip under the cursor is looked up after AfterLengthsChanged, because deleting moves the
    // later clips and the cursor may have been pulled back. If the position gives an index past
    // the last clip, the clip that had the transition is selected instead.
    const int32_t shown = GetFrameIndexToPos(*Editor, TimeLine->TimeLineBlock()->TimePosition());
    m.SelectFrame(shown < m.FrameList()->Count() ? shown : index, false, true);
    TimeLine->InvalidateComponent(false);
}

void TMainForm::MI_DeleteAllEffectsClick(TObject *)
{
    const QString question =
        ReadLangString(QStringLiteral("VERSION180"), QStringLiteral("MSG_QUERY_DELETE_ALL_TRANSITION"),
                       MSG_QUERY_DELETE_ALL_TRANSITION);
    // Any answer but Yes ends here, before the event is sent and before an undo step exists.
    if (ShowMessageBoxStyled(question, MB_YESNO | MB_ICONQUESTION, QString(), nullptr) != IDYES)
        return;
    SendUsage(QStringLiteral("EdRemoveTransitions"), QStringLiteral("All"));
    TTimeLineModel &m = *TimeLine->Model();
    // The current clip is noted before the edit, so that the same one can be selected again
    // afterwards if the index is still valid.
    const int32_t current = m.FrameIndex();
    if (!DeleteAllTransitions(*Editor, HistoryManager.get()))
        return;
    AfterLengthsChanged(*this);
    if (current >= 0 && current < m.FrameList()->Count())
        m.SelectFrame(current, false, true);
    TimeLine->InvalidateComponent(false);
}

void TMainForm::MI_AddSoundMarkerClick(TObject *)
{
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // The point is the position saved with the popup menu, since the mouse has moved to the menu
    // item by now.
    const TPoint at = TimeLine->SenderPopupMenuLastMousePos;
    int32_t layer = -1;
    int64_t time = 0;
    // Video layers are tried first; if the point hits none, layer is outside the list and the
    // storyboard clips are tried.
    block.LayerVideoLayers->GetLayerFromPos(at, layer, time);
    bool added = false;
    if (layer >= 0 && layer < TimeLine->Model()->VideoLayersList()->Count()) {
        added = AddVideoLayerVolumePoint(*Editor, HistoryManager.get(), layer, time);
    } else {
        int32_t clip = -1;
        // Only the horizontal position counts here, so any height outside the video layers picks
        // the clip at that point. The call also replaces time with the clip's own value.
        block.LayerSlides->GetSlideFromPos(at.X, clip, time);
        if (clip < 0)
            return;
        added = AddClipVolumePoint(*Editor, HistoryManager.get(), clip, time);
    }
    if (!added)
        return;
    // The flag limits the event to the first point added while it stays set; later points are not
    // reported.
    if (!fWaveMenuEventSent) {
        fWaveMenuEventSent = true;
        SendUsage(QStringLiteral("EdWave"), QString());
    }
    TimeLine->Resize();
    TimeLine->InvalidateComponent(false);
}
