#pragma once
// The main window's pending-files queue: drops, file dialogs, panels and capture tools append
// entries; the add timer takes one entry per tick and turns it into a clip, a title card or an
// audio track. A batch (from the first entry to the queue running empty) is one undo record,
// dropped again when nothing was added.
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TAddMediaHost;
class TProjectVideoEditor;

// Queue entry kinds (TNewFileRec::Tag).
enum TNewFileKind : int32_t {
    nfkVideo = 0,
    nfkPicture = 1,
    nfkTitle = 2,
    nfkAudio = 5,
    nfkVoiceRecord = 6,
    nfkVideoAlso = 10,
    nfkPictureAlso = 11,
};

class TAddFilesQueue
{
public:
    // Both must outlive the queue.
    TAddFilesQueue(TProjectVideoEditor &Editor, TAddMediaHost &Host);

    // Queues every name in order (audio, voice recording, picture, else video) and arms the timer.
    void AddFiles(const QStringList &FileNames, bool IsAudioRecord);
    void AddFile(const QString &FileName, bool IsAudioRecord);
    // An existing file queued as a video clip, reported to no usage event.
    void AddFileToProject(const QString &FileName);
    // The add timer's tick: one entry, then re-armed while entries remain.
    void TimerAddNewFilesTimer();
    // Handles the head entry. Drop inserts at Index (negative: the end); Update asks for the
    // selection, repaint and preview reload at the end of the batch.
    void AddNewFiles(bool Drop, int32_t Index, bool Update);

    // The kind a name is queued as.
    static int32_t KindOfName(const QString &FileName, bool IsAudioRecord);

    bool BatchOpen() const { return FBatch != nullptr; }
    TProjectVideoEditor &Editor() const { return FEditor; }
    TAddMediaHost &Host() const { return FHost; }

    std::vector<TNewFileRec> NewFiles;
    // Source of the current batch for usage events ("DragAndDrop", "MainButton", "TrackClick",
    // "Project Menu"); cleared when the queue runs empty.
    QString fAddFileMode;
    bool fAddMusicFiles = false;
    bool fAddTitle = false;
    // Template of the last title card of the batch.
    QString LastTitleFile;
    int32_t FFirstAddFrameIndex = -1;
    // A drop is being added: its files land one after another from DropFrameIndex.
    bool IsDragPhotosOrVideos = false;
    bool IsDragOnlyAudio = false;
    int32_t DropFrameIndex = 0;
    // Where a drop hit an audio row; read (and reset) by the next audio add.
    TTrackMovingInfo DropTrackInfo;
    // Set while a batch runs; the visible-layer update waits for it.
    bool TimelineBusy = false;

private:
    void Enqueue(const QString &FileName, bool IsAudioRecord);
    int32_t ClipCount() const;
    int32_t MusicCount() const;
    int32_t RecordCount() const;
    void OpenBracket();
    void CloseBracket();

    TProjectVideoEditor &FEditor;
    TAddMediaHost &FHost;
    // The batch's undo step, open from its first entry to its last.
    std::unique_ptr<TEditTransaction> FBatch;
    int32_t FOldFrameListCount = 0;
    int32_t FOldMusicListCount = 0;
    int32_t FOldRecordListCount = 0;
};
