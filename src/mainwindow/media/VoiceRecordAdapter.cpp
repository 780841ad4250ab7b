/*
 * Joins voice recording to the main window: finished recordings become tracks in the timeline's
 * records row, and the recording panel gets its player, devices, times and preview control from
 * the window. The window-side host owns the panel-side host, which refers back to it for the
 * devices, the player and the panel frame. A recording enters the project in one of two ways,
 * appended behind the last record or placed at a given time. Both register the media file first
 * and change the row inside an edit transaction, and the views are refreshed afterwards.
 */
#include "src/mainwindow/media/VoiceRecordAdapter.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/VoiceRecording.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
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
        // This is the window's shared player, so whatever it had open is closed before the name
        // changes, and the record is closed again once its length is read.
        Player->Close();
        Player->FileName = FileName;
        if (Player->Open() != 0)
            Length = Player->Length();
        Player->Close();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("Voice record open: ") + QString::fromUtf8(E.what()));
        // The second Close can throw after Length was read; the reset makes a caught exception
        // report 0 in that case too.
        Length = 0;
    }
    return Length;
}

} // namespace

// Appends the recording to the records row. False means that there is no timeline or that the file
// gave no length; in both cases the project is unchanged.
bool AddVoiceRecordFile(TAddFilesQueue &Queue, const QString &FileName)
{
    TAddMediaHost &Host = Queue.Host();
    TProjectVideoEditor &Editor = Queue.Editor();
    TTimeLineModel *TimeLine = Editor.StoryBoard;
    if (!TimeLine)
        return false;
    // Measured before the transaction is opened, so a file that does not open ends in a message
    // without touching the history.
    const int64_t Duration = OpenedLength(Host.BassPlayer(), FileName);
    if (Duration <= 0) {
        Host.ShowMessage(Format(MSG_ERR_OPEN_FILENAME_AUDIO, {FileName}), MB_ICONERROR);
        return false;
    }
    // Opened ahead of the media file and the track, so that both changes fall inside the step
    // committed at the end.
    TEditTransaction Edit(Host.History(), hssrtOnlyTracks);
    Host.HistoryHideHint();
    Host.SendEvent(QStringLiteral("AddVoice"), {QStringLiteral("AddRecordAudio")});
    AddMediaFile(Host, FileName);
    TTrackList &Row = *TimeLine->RecordsTrackList();
    // Owned holds the track until AddTrack takes the released pointer; an exception while the
    // start or level is set frees it.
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

// The panel host receives *this while this object is still being built, so its constructor may
// keep the reference but must not rely on this host's state.
TMainFormVoiceRecordHost::TMainFormVoiceRecordHost(TMainForm &Form)
    : FForm(Form), FPanelHost(std::make_unique<TMainFormFrameAudioRecordHost>(Form, *this))
{
}

// Destroying the unique_ptr to the panel host needs that class complete, which it is here.
TMainFormVoiceRecordHost::~TMainFormVoiceRecordHost() = default;

// Ends whatever the panel is doing: a running recording is stopped as by its stop button, a
// counter still running before the recording is cancelled, and an idle panel is left alone.
void TMainFormVoiceRecordHost::FrameAudioRecordStop()
{
    if (!Frame)
        return;
    if (Frame->Working()) {
        Frame->ButtonStopRecordClick(&FForm);
        // The panel tells the user and clears the voice row's mark from its break timer.
        Frame->TimerBreakRecord->SetTag(1);
        // Enabled only after the tag is set, so that the tick finds the tag in place.
        Frame->TimerBreakRecord->SetEnabled(true);
    } else if (Frame->fCounterTag == 1) {
        Frame->StopCounter();
        // No recording has begun in this branch, so the file name is dropped along with the
        // counter.
        Frame->FRecordFileName.clear();
        Frame->UpdateRecordButtons(nullptr);
    }
}

// Returns true when the play command was turned into a stop of the recording, false when it had
// nothing to stop.
bool TMainFormVoiceRecordHost::StopRecordingForPlay(TObject *Sender)
{
    // The window's own calls (a deferred start, the end of the project, a step) are no user's play
    // command: the recording goes on.
    if (!Frame || Sender == Frame || Sender == &FForm)
        return false;
    const bool Playing = FForm.Preview().Players() && FForm.Preview().Players()->Playing();
    // A working recording is stopped whether or not the preview plays. A mere counter is stopped
    // only while the preview is still: with fCounterTag 1 and Playing true the answer is false.
    if (!Frame->Working() && (Playing || Frame->fCounterTag != 1))
        return false;
    Frame->ButtonStopRecordClick(Sender);
    FForm.Preview().SetPlayersTag(0);
    return true;
}

void TMainFormVoiceRecordHost::StopPlayback()
{
    FForm.EditingHost().StopPreviews(true);
}

// Needs a timeline model, as it returns a reference; the panel host's Voices answers null without
// one.
const TTrackList &TMainFormVoiceRecordHost::Voices()
{
    return *FForm.TimeLineModel()->RecordsTrackList();
}

// The player belongs to the add-files host and is only lent here; null while there is no queue.
TBassPlayer *TMainFormVoiceRecordHost::Player()
{
    return FForm.AddFilesQueue() ? FForm.AddFilesQueue()->Host().BassPlayer() : nullptr;
}

// A table set in Devices takes the place of the system's list.
TCaptureDeviceTable TMainFormVoiceRecordHost::CaptureDevices()
{
    return Devices ? *Devices : TCaptureDeviceTable::FromSystem();
}

TCaptureDeviceTable TMainFormVoiceRecordHost::ListCaptureDevices(const std::atomic<bool> &Stop)
{
    // A window closed while the listing program hangs ends that program at once.
    return Devices ? *Devices : TCaptureDeviceTable::FromSystem(&Stop);
}

QString TMainFormVoiceRecordHost::RecordsFolder()
{
    return ProgramOptions.FAudioRecordsPath;
}

// A missing queue counts as a failed add. The undo and redo state is refreshed in either case, the
// row layout only after a success.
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

// ---- The voice-over panel's host

TCaptureDeviceTable TMainFormFrameAudioRecordHost::CaptureDevices()
{
    return FVoice.CaptureDevices();
}

TCaptureDeviceTable TMainFormFrameAudioRecordHost::ListCaptureDevices(const std::atomic<bool> &Stop)
{
    return FVoice.ListCaptureDevices(Stop);
}

QString TMainFormFrameAudioRecordHost::RecordsFolder()
{
    return ProgramOptions.FAudioRecordsPath;
}

void TMainFormFrameAudioRecordHost::SetRecordsFolder(const QString &Folder)
{
    ProgramOptions.FAudioRecordsPath = Folder;
}

const TTrackList *TMainFormFrameAudioRecordHost::Voices()
{
    return FForm.TimeLineModel() ? FForm.TimeLineModel()->RecordsTrackList() : nullptr;
}

TBassPlayer *TMainFormFrameAudioRecordHost::Player()
{
    return FVoice.Player();
}

int32_t TMainFormFrameAudioRecordHost::SlideCount()
{
    return FForm.TimeLineModel() ? FForm.TimeLineModel()->FrameList()->Count() : 0;
}

int64_t TMainFormFrameAudioRecordHost::ProjectDuration()
{
    return FForm.ProjectEditor() ? FForm.ProjectEditor()->GetProjectDuration() : 0;
}

int64_t TMainFormFrameAudioRecordHost::TimePosition()
{
    return FForm.TimeLineControl()->TimeLineBlock()->TimePosition();
}

// Moves the timeline cursor; with PositionBar the preview's position and its time display follow,
// otherwise they stay where they were.
void TMainFormFrameAudioRecordHost::SetTimePosition(int64_t Ms, bool PositionBar)
{
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(Ms);
    if (PositionBar) {
        // The preview takes a 32-bit position, enough for 2147483647 ms, which is over 24 days.
        FForm.Preview().SetPosition(int32_t(Ms));
        FForm.Preview().OutVideoPosition(Ms);
    }
    FForm.TimeLineControl()->Invalidate();
}

bool TMainFormFrameAudioRecordHost::PreviewPlaying()
{
    return FForm.Preview().Players() && FForm.Preview().Players()->Playing();
}

// The panel frame goes along as the sender, because StopRecordingForPlay ignores that sender; with
// another one, the panel's own start of playback could count as a user's command and stop the
// recording.
void TMainFormFrameAudioRecordHost::PlayClick()
{
    FForm.ButtonPlayClick(FVoice.Frame);
}

void TMainFormFrameAudioRecordHost::ResetPreviewTag()
{
    FForm.Preview().SetPlayersTag(0);
}

void TMainFormFrameAudioRecordHost::SeekPreview(int64_t Ms)
{
    // The seek counts in thousandths of a millisecond: 1500 ms is passed as 1500000.
    FForm.FFPlayersSeek(Ms * 1000, true, true);
}

// The button is looked up by its component name; if it is not found or is no control, nothing
// happens.
void TMainFormFrameAudioRecordHost::EnablePlayButton()
{
    if (auto *Play = dynamic_cast<TControl *>(FForm.FindComponent(QStringLiteral("ButtonPlay"))))
        if (!Play->Enabled())
            Play->SetEnabled(true);
}

TSelectInterval TMainFormFrameAudioRecordHost::SelectInterval()
{
    return FForm.TimeLineControl()->TimeLineBlock()->LayerRecords->SelectInterval();
}

void TMainFormFrameAudioRecordHost::SetSelectInterval(const TSelectInterval &Value)
{
    FForm.TimeLineControl()->TimeLineBlock()->LayerRecords->SetSelectInterval(Value);
    FForm.TimeLineControl()->Invalidate();
}

void TMainFormFrameAudioRecordHost::ScrollToVoiceRow()
{
    TTimeLineEx *T = FForm.TimeLineControl();
    const TTimeLineLayerTracks &Row = *T->TimeLineBlock()->LayerRecords;
    // The row counts as visible when its bottom edge stays 12 pixels clear of the control's: at a
    // height of 300, a bottom at 288 is left alone and one at 289 scrolls to the very end.
    if (Row.Top() + Row.Height() <= T->Height() - 12)
        return;
    if (TImageScrollBar *Bar = T->VertScrollBar())
        Bar->SetPosition(Bar->Max());
    T->Invalidate();
}

// Finishes a mouse drag on the timeline by sending its widget a left-button release at the present
// cursor position. Without a pressed button or a widget it does nothing.
void TMainFormFrameAudioRecordHost::EndTimelineDrag()
{
    TTimeLineEx *T = FForm.TimeLineControl();
    if (!T->IsMouseDown() || !T->Widget())
        return;
    const QPointF At = T->Widget()->mapFromGlobal(QCursor::pos());
    QMouseEvent Up(QEvent::MouseButtonRelease, At, T->Widget()->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the release has been handled on return.
    QCoreApplication::sendEvent(T->Widget(), &Up);
}

TVyqProjectView *TMainFormFrameAudioRecordHost::ProjectView()
{
    return FForm.LayerView();
}

// Places the recording at the time Old and returns its index in the records row, or -1 when there
// is no queue or model or the placement fails.
int32_t TMainFormFrameAudioRecordHost::PlaceRecord(const QString &FileName, int64_t Old, int64_t Len)
{
    TAddFilesQueue *Queue = FForm.AddFilesQueue();
    TTimeLineModel *Model = FForm.TimeLineModel();
    if (!Queue || !Model)
        return -1;
    TAddMediaHost &Host = Queue->Host();
    int32_t Index = -1;
    {
        // The inner block ends the transaction before the scrolling, selecting and cursor move
        // below, which are no part of the edit.
        TEditTransaction Edit(Host.History(), hssrtOnlyTracks);
        Host.HistoryHideHint();
        Host.SendEvent(QStringLiteral("AddVoiceNew"), {});
        AddMediaFile(Host, FileName);
        Index = PlaceVoiceRecording(*Model->RecordsTrackList(), FileName, Old, Len);
        if (Index >= 0) {
            Queue->Editor().FModified = true;
            Host.UpdateVolumeMapMaxDuration();
        }
        // Commit is told whether a track was placed; at -1 the modified mark and the volume map
        // were left alone too.
        Edit.Commit(Index >= 0);
    }
    if (Index >= 0) {
        ScrollToVoiceRow();
        Model->SelectRecord(Index);
        SetTimePosition(Old, true);
    }
    // The rows lay out their tracks again, so the record shows at once.
    FForm.TimeLineControl()->Resize();
    FForm.TimeLineControl()->Invalidate();
    FForm.UndoRedoTestEnable();
    return Index;
}
