#include "src/mainwindow/media/VoiceRecordAdapter.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"

#include <memory>

namespace
{

// The record's length in ms from the window's player; 0 when it does not open.
int64_t OpenedLength(TBassPlayer *Player, const QString &FileName)
{
    if (!Player)
        return 0;
    int64_t Length = 0;
    try {
        Player->Close();
        Player->FileName = FileName;
        if (Player->Open() != 0)
            Length = Player->Length();
        Player->Close();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Voice record open: ") + QString::fromUtf8(E.what()));
        Length = 0;
    }
    return Length;
}

} // namespace

bool AddVoiceRecordFile(TAddFilesQueue &Queue, const QString &FileName)
{
    TAddMediaHost &Host = Queue.Host();
    TProjectVideoEditor &Editor = Queue.Editor();
    TTimeLineModel *TimeLine = Editor.StoryBoard;
    if (!TimeLine)
        return false;
    const int64_t Duration = OpenedLength(Host.BassPlayer(), FileName);
    if (Duration <= 0) {
        Host.ShowMessage(Format(MSG_ERR_OPEN_FILENAME_AUDIO, {FileName}), MB_ICONERROR);
        return false;
    }
    TEditTransaction Edit(Host.History(), hssrtOnlyTracks);
    Host.HistoryHideHint();
    Host.SendEvent(QStringLiteral("AddVoice"), {QStringLiteral("AddRecordAudio")});
    AddMediaFile(Host, FileName);
    TTrackList &Row = *TimeLine->RecordsTrackList();
    std::unique_ptr<TMusicTrack> Owned(NewTrackFor(Row, FileName, Duration));
    // After the row's last track, so that no earlier record is covered.
    Owned->SetTimeStart(Row.GetAllTimeLength(true));
    Owned->SetLevel(0);
    Row.AddTrack(Owned.release(), true);
    Editor.FModified = true;
    Host.UpdateVolumeMapMaxDuration();
    Host.InvalidateTimeline();
    Edit.Commit(true);
    return true;
}

void TMainFormVoiceRecordHost::StopPlayback()
{
    FForm.EditingHost().StopPreviews(true);
}

const TTrackList &TMainFormVoiceRecordHost::Voices()
{
    return *FForm.TimeLineModel()->RecordsTrackList();
}

TBassPlayer *TMainFormVoiceRecordHost::Player()
{
    return FForm.AddFilesQueue() ? FForm.AddFilesQueue()->Host().BassPlayer() : nullptr;
}

TCaptureDeviceTable TMainFormVoiceRecordHost::CaptureDevices()
{
    return Devices ? *Devices : TCaptureDeviceTable::FromSystem();
}

QString TMainFormVoiceRecordHost::RecordsFolder()
{
    return ProgramOptions.FAudioRecordsPath;
}

bool TMainFormVoiceRecordHost::AddVoiceRecord(const QString &FileName)
{
    TAddFilesQueue *Queue = FForm.AddFilesQueue();
    const bool Added = Queue && AddVoiceRecordFile(*Queue, FileName);
    // The rows lay out their tracks again, so the record shows at once.
    if (Added)
        FForm.TimeLineControl()->Resize();
    FForm.UndoRedoTestEnable();
    return Added;
}
