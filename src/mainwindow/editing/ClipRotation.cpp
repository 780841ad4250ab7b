/*
 * Turns storyboard clips by rewriting the rotate angle inside each clip's effect text. The text is
 * loaded into the caller's effects manager, the angle is changed there and the result is saved
 * back to the item, so the manager is working space and does not keep its earlier state. Both
 * functions also swap an explicit picture rectangle's sides, set the frame's rotate icon and mark
 * the project modified within one undo transaction.
 */
#include "src/mainwindow/editing/ClipRotation.h"

#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <utility>

namespace
{

// A picture placed by an explicit rectangle keeps its place turned.
void TurnRectangle(TVideoItem &Item)
{
    if (Item.PositionInfo.Tp == 2)
        std::swap(Item.PositionInfo.Width, Item.PositionInfo.Height);
}

} // namespace

std::vector<int32_t> RotateSelectedClips(TProjectVideoEditor &Editor, THistoryVEManager *History,
                                         TVideoEffectsManager &Manager, int32_t Degrees)
{
    std::vector<int32_t> turned;
    TTimeLineModel *board = Editor.StoryBoard;
    // Without a current clip nothing turns, even if frames are selected.
    if (!board || board->FrameIndex() < 0)
        return turned;
    TEditTransaction edit(History, thssrtStandard);
    TFrameList &frames = *board->FrameList();
    for (int32_t i = 0; i < frames.Count(); ++i) {
        TFrame *frame = frames.GetFrame(i);
        TVideoItem *item = frame && frame->Select() ? frame->DataPointer() : nullptr;
        if (!item)
            continue;
        Manager.LoadFromString(item->EffectsData, true, false);
        Manager.SetFrameIndex(board->FrameIndex());
        Manager.SetAngleRotate(Manager.GetAngleRotate() + Degrees);
        item->EffectsData = Manager.SaveToString();
        TurnRectangle(*item);
        // The icon follows the sum and not the command: a clip at 90 turned by -90 is back at 0
        // and loses it.
        frame->SetRotateIconVisible(Manager.GetAngleRotate() != 0);
        turned.push_back(i);
    }
    if (!turned.empty())
        Editor.SetModified(true);
    edit.Commit(!turned.empty());
    return turned;
}

bool ResetClipRotation(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoEffectsManager &Manager,
                       int32_t Index)
{
    TTimeLineModel *board = Editor.StoryBoard;
    TFrame *frame = board ? board->FrameList()->GetFrame(Index) : nullptr;
    TVideoItem *item = frame ? frame->DataPointer() : nullptr;
    if (!item)
        return false;
    Manager.LoadFromString(item->EffectsData, true, false);
    // Tested before the transaction opens, so a clip without a turn leaves no undo step and keeps
    // its text as it was.
    if (Manager.GetAngleRotate() == 0)
        return false;
    Manager.SetFrameIndex(Index);
    TEditTransaction edit(History, thssrtStandard);
    Manager.SetAngleRotate(0);
    item->EffectsData = Manager.SaveToString();
    TurnRectangle(*item);
    frame->SetRotateIconVisible(false);
    Editor.SetModified(true);
    edit.Commit();
    return true;
}
