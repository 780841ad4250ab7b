// The pending-files queue and its timer step.
#include "src/mainwindow/media/AddFilesQueue.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/AddVideoPhoto.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

using applog::LogI;

} // namespace

// Works off a list of pending files one at a time, driven by a timer of the host. The adding
// methods put entries in NewFiles and arm the timer; each tick passes the front entry to
// AddNewFiles, which calls the adder for its kind and removes it, added or not. The first entry
// opens an undo transaction that stays open across ticks until the queue is empty. Clip and track
// counts taken before and after decide whether that transaction and the project's modified flag
// see a change.
TAddFilesQueue::TAddFilesQueue(TProjectVideoEditor &Editor, TAddMediaHost &Host)
    : FEditor(Editor), FHost(Host)
{
}

// The checks run in this order and video is what remains, so an unknown extension is queued as
// video. IsAudioRecord matters only for names that count as audio.
int32_t TAddFilesQueue::KindOfName(const QString &FileName, bool IsAudioRecord)
{
    if (IsAudioFile(FileName))
        return IsAudioRecord ? nfkVoiceRecord : nfkAudio;
    if (IsImageFile(FileName))
        return nfkPicture;
    return nfkVideo;
}

void TAddFilesQueue::Enqueue(const QString &FileName, bool IsAudioRecord)
{
    NewFiles.push_back(TNewFileRec{KindOfName(FileName, IsAudioRecord), 0, FileName});
}

void TAddFilesQueue::AddFiles(const QStringList &FileNames, bool IsAudioRecord)
{
    try {
        FHost.FilesPanelAddFiles(FileNames, false);
        // The timer is off while entries are added, so no tick can start on a half-filled queue.
        FHost.SetAddTimerEnabled(false);
        fAddMusicFiles = false;
        for (const QString &Name : FileNames)
            Enqueue(Name, IsAudioRecord);
        // Counts entries still waiting from earlier calls too: one new file behind a waiting one
        // gives 2, hence false.
        ProgramOptions.AddOneFile = NewFiles.size() == 1;
        FHost.SetAddTimerEnabled(true);
    } catch (const std::exception &E) {
        // Say what went wrong and keep what was queued moving.
        const auto *Own = dynamic_cast<const Exception *>(&E);
        const QString Text = Own ? Own->Message() : QString::fromLocal8Bit(E.what());
        if (AppLog)
            AppLog->LogE(QStringLiteral("AddFiles exception: ") + Text);
        FHost.ShowMessage(Text, MB_ICONERROR);
        // Names queued before the exception stay and are worked off; with an empty queue the timer
        // remains off.
        FHost.SetAddTimerEnabled(!NewFiles.empty());
    }
}

void TAddFilesQueue::AddFile(const QString &FileName, bool IsAudioRecord)
{
    AddFiles(QStringList{FileName}, IsAudioRecord);
}

void TAddFilesQueue::AddFileToProject(const QString &FileName)
{
    if (FileName.isEmpty() || !FileExists(FileName))
        return;
    FHost.SetAddTimerEnabled(false);
    // The kind is fixed as video without asking KindOfName.
    NewFiles.push_back(TNewFileRec{nfkVideo, 0, FileName});
    FHost.FilesPanelAddFiles(QStringList{FileName}, false);
    ProgramOptions.AddOneFile = NewFiles.size() == 1;
    fAddFileMode.clear();
    FHost.SetAddTimerEnabled(true);
}

int32_t TAddFilesQueue::ClipCount() const
{
    // Without a storyboard all three counts are 0, so before and after comparisons still work.
    return FEditor.StoryBoard ? FEditor.StoryBoard->FrameList()->Count() : 0;
}

int32_t TAddFilesQueue::MusicCount() const
{
    return FEditor.StoryBoard ? FEditor.StoryBoard->TrackList()->Count() : 0;
}

int32_t TAddFilesQueue::RecordCount() const
{
    return FEditor.StoryBoard ? FEditor.StoryBoard->RecordsTrackList()->Count() : 0;
}

void TAddFilesQueue::TimerAddNewFilesTimer()
{
    // Stays off during the step, so a message box or a slow file can't let a second tick in. It is
    // armed again below only if entries remain.
    FHost.SetAddTimerEnabled(false);
    FHost.DetachSelectionEvents();
    if (IsDragPhotosOrVideos || IsDragOnlyAudio) {
        AddNewFiles(true, DropFrameIndex, true);
        // Each tick moves the place on by one: files dropped at 4 are passed 4, 5 and 6.
        DropFrameIndex += 1;
    } else {
        // Appended: the batch's first clip is the one at the present clip count.
        AddNewFiles(false, ClipCount(), true);
    }
    if (!NewFiles.empty()) {
        FHost.SetAddTimerEnabled(true);
    } else {
        // The drop flags are kept until the queue is empty, as every file of the drop must take
        // the drop branch above.
        IsDragPhotosOrVideos = false;
        IsDragOnlyAudio = false;
        FHost.SetTimelineEnabled(true);
        const TPoint Ratio = FEditor.Ratio();
        if ((Ratio.X == 0 && Ratio.Y == 0) || FEditor.AutoRatio())
            FHost.SetAutoRatio();
    }
    FHost.AttachSelectionEvents();
}

// The counts must be taken before the first entry is added, as CloseBracket compares against them.
void TAddFilesQueue::OpenBracket()
{
    FOldFrameListCount = ClipCount();
    FOldMusicListCount = MusicCount();
    FOldRecordListCount = RecordCount();
    FBatch = std::make_unique<TEditTransaction>(FHost.History(), thssrtStandard);
    FHost.HistoryHideHint();
}

void TAddFilesQueue::CloseBracket()
{
    if (!FBatch)
        return;
    // Moved out first, so BatchOpen() is already false during Commit and a nested call returns at
    // once.
    const std::unique_ptr<TEditTransaction> Batch = std::move(FBatch);
    FHost.HistoryHideHint();
    Batch->Commit(ClipCount() != FOldFrameListCount || MusicCount() != FOldMusicListCount ||
                  RecordCount() != FOldRecordListCount);
}

void TAddFilesQueue::AddNewFiles(bool Drop, int32_t Index, bool Update)
{
    if (NewFiles.empty())
        return;
    bool StepOpen = false;
    bool Removed = false;
    try {
        LogI(QStringLiteral("AddNewFiles Start"));
        if (Index < 0)
            Index = ClipCount();
        TimelineBusy = true;
        FHost.BeginAddStep();
        // Set only after BeginAddStep has returned, so the handler below never ends a step that
        // did not begin.
        StepOpen = true;
        if (!FBatch)
            OpenBracket();

        // A copy, because a file queued while this one is handled could reallocate the vector and
        // leave a reference dangling.
        const TNewFileRec Entry = NewFiles.front();
        const int32_t OldClips = ClipCount();
        const int32_t OldMusic = MusicCount();
        const int32_t OldRecords = RecordCount();
        TAddClipResult Clip;
        FHost.LockPaint();
        // A file that throws is reported here and the step goes on, so painting is unlocked and
        // the entry is still removed.
        try {
            TAddMediaContext Context{FEditor, FHost, FFirstAddFrameIndex, fAddFileMode};
            switch (Entry.Tag) {
            case nfkVideo:
            case nfkVideoAlso:
                Clip = AddVideoFromQueue(Context, Entry.FileName, Drop, Index);
                break;
            case nfkPicture:
            case nfkPictureAlso:
                Clip = AddPhotoFromQueue(Context, Entry.FileName, Drop, Index);
                break;
            case nfkTitle:
                if (QString Template; FHost.AddTitleEntry(Entry, Drop, Index, Template)) {
                    fAddTitle = true;
                    LastTitleFile = Template.isEmpty() ? Entry.FileName : Template;
                }
                break;
            case nfkAudio:
            case nfkVoiceRecord:
                // The result isn't needed, as the counts below show whether a track came in.
                // Update is passed by reference and may come back false.
                AddAudioFromQueue(*this, Entry, Index, Update);
                break;
            default:
                break;
            }
        } catch (const std::exception &) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("AddNewFiles exception: ") + Entry.FileName);
            FHost.ShowMessage(Format(MSG_ERR_OPEN_FILENAME_AUDIO, {Entry.FileName}), MB_ICONERROR);
        }
        FHost.UnlockPaint();
        if (Update)
            FHost.InvalidateTimeline();

        // Removed even after a failure; otherwise the timer would try the same file again on every
        // tick.
        NewFiles.erase(NewFiles.begin());
        Removed = true;

        const TPoint Ratio = FEditor.Ratio();
        if ((Ratio.X == 0 && Ratio.Y == 0) || (FEditor.AutoRatio() && FFirstAddFrameIndex == 0 && Clip.Video))
            FHost.SetAutoRatio();

        // End of the batch. The flags gathered over its entries give one event for each kind, not
        // one for each file.
        if (NewFiles.empty()) {
            fAddFileMode.clear();
            if (fAddMusicFiles) {
                FHost.SendEvent(QStringLiteral("AddMusic"), {QStringLiteral("File")});
                fAddMusicFiles = false;
            }
            if (fAddTitle) {
                FHost.SendEvent(QStringLiteral("NewAddTitle"),
                                {ExtractFileName(LastTitleFile), QStringLiteral("VideoTrack")});
                fAddTitle = false;
            }
            FHost.InitTimesOffset();

            TimelineBusy = false;
            // Without a recorded first index the last clip is chosen; with no clips this gives -1.
            // It must be read before the index is reset below.
            const int32_t Select = FFirstAddFrameIndex >= 0 ? FFirstAddFrameIndex : ClipCount() - 1;
            FHost.BatchEnded(Select, Update);
            FFirstAddFrameIndex = -1;
            // Comes after BatchEnded, so changes made there still fall inside the open
            // transaction.
            CloseBracket();
        }

        FEditor.UpdateFromTimeLine();
        // A file that could not be added leaves the project as it was: nothing to save.
        if (ClipCount() != OldClips || MusicCount() != OldMusic || RecordCount() != OldRecords)
            FEditor.FModified = true;
        FHost.StepEnded(Clip.VideoLayersHint);
        StepOpen = false;
        FHost.EndAddStep();
        if (NewFiles.empty())
            TimelineBusy = false;
        LogI(QStringLiteral("AddNewFiles End"));
    } catch (...) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("AddNewFiles Except"));
        // No step is left half open and no batch leaves the history locked.
        if (StepOpen)
            FHost.EndAddStep();
        // Removed guards the next file: if the first of two entries is already erased when
        // something throws, the second stays queued. Otherwise the failing entry is dropped here,
        // so it can't come round again.
        if (!Removed && !NewFiles.empty())
            NewFiles.erase(NewFiles.begin());
        if (NewFiles.empty()) {
            TimelineBusy = false;
            FFirstAddFrameIndex = -1;
            // Commits by the same count comparison as a normal end, so tracks and clips added
            // earlier in the batch keep their undo record.
            CloseBracket();
        }
    }
}
