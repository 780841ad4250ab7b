/*
 * Edits a clip's stored data directly, with each change to a video or photo wrapped in a
 * transaction that is opened before the first write and committed after the last. Mirroring goes
 * through the effects manager: the clip's effect string is loaded, one flip flag is changed, and
 * the string is saved back. Stabilization needs no manager, as it is a number kept on the clip
 * itself. The results tell the caller whether there is anything to show.
 */
#include "src/mainwindow/editing/ClipMenuCommands.h"

#include "src/effects/ImageEffect.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"

namespace
{

constexpr int32_t VideoKind = 1;
constexpr int32_t PhotoKind = 2;

TImageEffect *Flip(TVideoEffectsManager &Manager, bool Vertical)
{
    return Vertical ? static_cast<TImageEffect *>(Manager.FlipVEffect())
                    : static_cast<TImageEffect *>(Manager.FlipHEffect());
}

} // namespace

bool MirrorClip(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoEffectsManager &Manager,
                TVideoItem *Item, bool Vertical, bool On)
{
    if (!Item || (Item->TypeItem != VideoKind && Item->TypeItem != PhotoKind))
        return false;
    // Loaded first so that the flag compared below is this clip's own, not that of whichever clip
    // the manager held before.
    Manager.LoadFromString(Item->EffectsData, true, false);
    TImageEffect *flip = Flip(Manager, Vertical);
    if (!flip || flip->Enabled == On)
        return false;
    // Opened only after the checks, so a call that changes nothing opens no transaction.
    TEditTransaction edit(History, thssrtStandard);
    flip->Enabled = !flip->Enabled;
    Item->EffectsData = Manager.SaveToString();
    Manager.LoadFromString(Item->EffectsData, true, false);
    Editor.FModified = true;
    edit.Commit();
    return true;
}

TStabilizationResult ToggleStabilization(TProjectVideoEditor &Editor, THistoryVEManager *History,
                                         TVideoItem *Item)
{
    if (!Item)
        return TStabilizationResult::NotAVideo;
    // The filter of a photo or other clip is cleared outside any transaction, and the caller
    // learns that nothing was switched.
    if (Item->TypeItem != VideoKind) {
        Item->UpdateVideo.VideoStabFilter = 0;
        return TStabilizationResult::NotAVideo;
    }
    TEditTransaction edit(History, thssrtStandard);
    int32_t &filter = Item->UpdateVideo.VideoStabFilter;
    // 0 becomes 1; 1 would become 2, which is over the limit, so it wraps to 0.
    filter = filter + 1 > 1 ? 0 : filter + 1;
    Editor.FModified = true;
    edit.Commit();
    return filter == 1 ? TStabilizationResult::SwitchedOn : TStabilizationResult::SwitchedOff;
}
