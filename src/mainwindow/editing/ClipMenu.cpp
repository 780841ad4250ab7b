// The clip menu's mirror and stabilization commands: the edits are in ClipMenuCommands; here the
// preview follows them.
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipMenuCommands.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

namespace
{

// With no frame at the current index the result is null, and both users of this helper stop there
// before touching anything.
TVideoItem *CurrentItem(TMainForm &F)
{
    const TTimeLineModel &m = *F.TimeLineControl()->Model();
    TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    return frame ? frame->DataPointer() : nullptr;
}

// Passes the menu entry's check state to MirrorClip as the wanted state rather than as a request
// to toggle. If the entry is now checked and the clip's flip is off, the flip goes on; if the flip
// is on already, MirrorClip returns false and the preview steps below are skipped.
void Mirror(TMainForm &F, TObject *Sender, bool Vertical)
{
    const auto *item = dynamic_cast<TMenuItem *>(static_cast<TComponent *>(Sender));
    TVideoItem *clip = CurrentItem(F);
    // The entry has toggled its own check mark: that is the state asked for.
    if (!item || !clip ||
        !MirrorClip(*F.ProjectEditor(), F.History(), F.ManagerEffects(), clip, Vertical, item->Checked()))
        return;
    // MirrorClip has loaded this clip's effects into the manager, so the manager's index has to
    // name the same clip.
    F.ManagerEffects().SetFrameIndex(F.TimeLineControl()->Model()->FrameIndex());
    F.Preview().InvalidateFrame();
    F.AddCurSynchrToArray(false);
}

} // namespace

void TMainForm::PopupMenuHFlipClick(TObject *Sender)
{
    Mirror(*this, Sender, false);
}

void TMainForm::PopupMenuVFlipClick(TObject *Sender)
{
    Mirror(*this, Sender, true);
}

void TMainForm::PopupMenuTimeStabClick(TObject *)
{
    TVideoItem *clip = CurrentItem(*this);
    if (!clip)
        return;
    // Tested before the toggle, which changes the filter: only a video going from 0 to 1 is
    // reported, not one being switched off.
    if (clip->TypeItem == 1 && clip->UpdateVideo.VideoStabFilter == 0 && TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdStabilization"), QStringLiteral("TimelineTools"));
    // For a clip that is not a video the user gets a message and the preview is left alone.
    if (ToggleStabilization(*Editor, HistoryManager.get(), clip) == TStabilizationResult::NotAVideo) {
        ShowMessageBoxStyled(MSG_STABFILTER_NOVIDEO, MB_ICONINFORMATION, QString(), nullptr);
        return;
    }
    Preview().InvalidateFrame();
}
