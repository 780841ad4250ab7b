// The music row's menu: a track's mute, and clearing or deleting the tracks of the row the menu was
// opened on (the menu's items carry Tag 1 over the music row, 0 over the voice row).
#include "platform/vcl/Menus.h"
#include "src/audio/ActionsMusic.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

namespace
{

// The lowest selected index wins; a null list or one without a selection gives null.
TMusicTrack *FirstSelected(TTrackList *List)
{
    for (int32_t i = 0; List && i < List->Count(); ++i)
        if (List->GetTrack(i)->Select())
            return List->GetTrack(i);
    return nullptr;
}

// A menu item that cannot be found counts as the voice row.
bool MusicRowItem(TMainForm &F, const char *Name)
{
    auto *item = dynamic_cast<TMenuItem *>(F.FindComponent(QString::fromLatin1(Name)));
    return item && item->Tag() == 1;
}

} // namespace

void TMainForm::SpeedButtonTrackMuteClick(TObject *)
{
    // The music row is searched before the voice row, and only one track is toggled even when
    // several are selected.
    TTimeLineModel &m = *TimeLine->Model();
    TMusicTrack *track = FirstSelected(m.TrackList());
    if (!track)
        track = FirstSelected(m.RecordsTrackList());
    if (!track)
        return;
    // The transaction opens before the flag changes, so that undo can return to the old state.
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    track->Mute = !track->Mute;
    Editor->SetModified(true);
    edit.Commit();
    TimeLine->Invalidate();
}

void TMainForm::ItemTrackSoundClick(TObject *)
{
    SpeedButtonTrackMuteClick(this);
}

void TMainForm::ItemClearAudioClick(TObject *)
{
    StopForClipboardCommand(true);
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    TTimeLineModel &m = *TimeLine->Model();
    TTrackList *list = MusicRowItem(*this, "ItemClearAudio") ? m.TrackList() : m.RecordsTrackList();
    // This is read before Clear empties the list; clearing an empty row commits false, which drops
    // the undo step.
    const bool had = list->Count() > 0;
    list->Clear();
    AfterTracksRemoved();
    edit.Commit(had);
}

void TMainForm::ItemDeleteAudioClick(TObject *)
{
    StopForClipboardCommand(true);
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    // Without the music actions nothing is removed, the count stays 0 and the undo step is
    // dropped.
    int32_t removed = 0;
    if (FActionsMusic)
        removed = MusicRowItem(*this, "ItemDeleteAudio") ? FActionsMusic->RemoveSelectedMusic()
                                                         : FActionsMusic->RemoveSelectedRecord();
    AfterTracksRemoved();
    // The selection is cleared only after AfterTracksRemoved, which looks at it to decide whether
    // the audio options stay open.
    TimeLine->Model()->DeselectTracks();
    edit.Commit(removed > 0);
}

void TMainForm::AfterTracksRemoved()
{
    const TTimeLineModel &m = *TimeLine->Model();
    // The options close only when neither row has a selected track left, so a track still selected
    // in the other row keeps them open.
    if (IsFormAudioOptionsVisible() && m.IsTracksSelect() == 0 && m.IsRecordsSelect() == 0)
        CloseFormAudioOptions();
    Editor->SetModified(true);
    TimeLine->Resize();
    if (FActionsMusic)
        FActionsMusic->UpdateVolumeMapMaxDuration();
    TimeLine->Invalidate();
}
