#pragma once
// What adding media files needs of the main window: its add timer, message boxes, usage events,
// the undo history and the window work around each step (painting, preview, selection, scrolling).
// Every member has a default, so the adding code runs (and is tested) without a window; the main
// window overrides what it shows.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TBassPlayer;
class THistoryVEManager;
struct TNewFileRec;

class TAddMediaHost
{
public:
    virtual ~TAddMediaHost() = default;

    // The add timer (100 ms): each tick hands one queued entry to TAddFilesQueue::TimerAddNewFilesTimer.
    virtual void SetAddTimerEnabled(bool) {}

    // A message box; the default shows the program's styled box.
    virtual void ShowMessage(const QString &Text, uint32_t Flags);
    // A usage event; the default hands it to the tracking client when it runs.
    virtual void SendEvent(const QString &Name, const QStringList &Values);

    // The undo history each add is one step of; null without one.
    virtual THistoryVEManager *History() { return nullptr; }
    // No undo hint during a batch (a pending hint state 1 becomes 0).
    virtual void HistoryHideHint() {}

    // Around one queue step: the item-preview refresher paused, the preview timers held, the busy
    // cursor, the layer view's active layer unselected; and back.
    virtual void BeginAddStep() {}
    virtual void EndAddStep() {}
    // The timeline's painting while an entry is handled.
    virtual void LockPaint() {}
    virtual void UnlockPaint() {}
    // Repaint of the timeline (and the files panel's thumbnails) after a step.
    virtual void InvalidateTimeline() {}
    // The storyboard's selection events are detached while a tick inserts clips.
    virtual void DetachSelectionEvents() {}
    virtual void AttachSelectionEvents() {}
    virtual void SetTimelineEnabled(bool) {}

    // The project ratio taken from the first video clip.
    virtual void SetAutoRatio() {}
    // Start times of every clip from durations, speeds and transitions.
    virtual void InitTimesOffset() {}
    // Shortens the transitions around the clip just placed at Index when it is too short for them.
    virtual void FitPlacedClipTransition(int32_t) {}
    // The storyboard's picture size from the project's frame size.
    virtual void SetStoryBoardXY() {}
    // The timeline zoom fitted to a first clip of Duration ms.
    virtual void SetScaleToDuration(int64_t) {}
    // A first clip whose shape differs from the fixed project ratio: the user may change the ratio
    // (through the document's SetRatio).
    virtual void TestAndChangeProjectRatio(TPoint) {}
    // Size of the timeline's slide thumbnails (photos are read at this size).
    virtual TPoint ThumbnailSize() const { return {160, 90}; }

    // End of a batch: select the clip at SelectIndex (clamped to the clips) and scroll to it when
    // Update, realign the layer view, load the current clip into the preview, refresh the open
    // options panels, start the first-use hint timers the options ask for, reset the preview caches.
    virtual void BatchEnded(int32_t /*SelectIndex*/, bool /*Update*/) {}
    // After every step: the status bar, the save command, the current clip's mini preview.
    virtual void StepEnded(bool /*VideoLayersHint*/) {}

    // An overlay clip of the footage library was added: its page shows it as in the project.
    virtual void FootageAdded() {}

    // Title cards queued by the title catalogue; true when a clip was added. TemplateFile takes the
    // template the entry named (empty when none was found).
    virtual bool AddTitleEntry(const TNewFileRec &, bool /*Drop*/, int32_t /*Index*/,
                               QString & /*TemplateFile*/)
    {
        return false;
    }

    // The files panel's media bin takes the names (with or without selecting them).
    virtual void FilesPanelAddFiles(const QStringList &, bool /*Selection*/) {}

    // The player that measures audio files; null when there is none.
    virtual TBassPlayer *BassPlayer() { return nullptr; }
    // The last timeline drag position lies at or below the voice row's top.
    virtual bool LastDragOnVoiceRow() const { return false; }
    // Project time (ms) under the last timeline drag position.
    virtual int64_t TimeUnderMovingPos() const { return 0; }
    // The preview's position (ms) and moving it (the timeline's time position and the players).
    virtual int64_t PlayerPosition() const { return 0; }
    virtual void SetPlayerPosition(int64_t) {}
    // The timeline scrolled down to the voice row.
    virtual void ScrollToVoiceRow() {}
    // The music row grew by a level; then the row's level Level made visible.
    virtual void MusicRowLevelAdded() {}
    virtual void ScrollToMusicLevel(int32_t /*Level*/) {}
    // The voice row's new end made visible (two thirds of the timeline's width on).
    virtual void ScrollToVoiceEnd() {}
    // Music volume envelopes follow the project's new length.
    virtual void UpdateVolumeMapMaxDuration() {}
    // A running voice recording is stopped before another operation.
    virtual void FrameAudioRecordStop() {}
};
