#pragma once
// What the clip properties panel needs of the main window: the selected storyboard clip, one undo
// step per gesture, the preview players and the timeline updates that follow a length change. The
// main window implements it; tests implement it over a bare project.
#include <QString>
#include <cstdint>
#include <memory>

class TFrame;
class TPlayers;
class TProjectVideoEditor;
class TTimeLineModel;
class TVideoEffectsManager;
class TVideoItem;

// One undo step of the panel: the snapshot is taken when it is made and the history stays locked
// while it lives. Destroyed without Commit, the step is dropped.
class TPanelEdit
{
public:
    virtual ~TPanelEdit() = default;
    // Ends the step: the record stays when Changed, goes otherwise.
    virtual void Commit(bool Changed = true) = 0;
};

// Once-per-run usage events and the main-window flag that guards each.
enum class TPanelUsage : uint8_t { Volume, Speed, Image, Enhance, Blur };

class TOptionsPanelHost
{
public:
    virtual ~TOptionsPanelHost() = default;

    // ---- the selected clip ----
    // The storyboard clip selected on the timeline; -1 for none.
    virtual int32_t SelectedIndex() const = 0;
    // The slide and its item at Index; null when out of range.
    virtual TFrame *FrameAt(int32_t Index) const = 0;
    virtual TVideoItem *ItemAt(int32_t Index) const = 0;
    // The timeline's model the window-free ripples work on; null without a timeline.
    virtual TTimeLineModel *TimeLineModel() const = 0;
    // The project document the ripples work on; null without a project.
    virtual TProjectVideoEditor *ProjectEditor() const = 0;
    // Repaints the timeline (slide pictures, icons, volume lines).
    virtual void RepaintTimeline() = 0;

    // ---- history ----
    // A new undo step (record kind standard); never null.
    virtual std::unique_ptr<TPanelEdit> BeginEdit() = 0;
    // A change that continues the newest undo step and records nothing of its own; never null.
    virtual std::unique_ptr<TPanelEdit> ContinueLastEdit() { return BeginEdit(); }
    // Changes with every undo step taken, dropped, undone or redone: equal marks, the same newest step.
    virtual int64_t StepMark() const { return 0; }
    // An undo step is open (a gesture holds it): what is stored now belongs to it.
    virtual bool StepOpen() const { return false; }
    // The project changed and is to be saved.
    virtual void MarkModified() = 0;

    // ---- effects of the selected clip ----
    // The main window's working stack and the clip it was loaded for (-1: none).
    virtual TVideoEffectsManager *ManagerEffects() = 0;
    virtual int32_t ManagerEffectsIndex() const = 0;
    virtual void LoadManagerEffect() = 0;
    virtual void SaveManagerEffect() = 0;

    // ---- preview ----
    // The storyboard players; null without a preview.
    virtual TPlayers *Players() = 0;
    virtual bool PlayButtonDown() const = 0;
    // The main play button's click: pauses a playing preview.
    virtual void ButtonPlayClick() = 0;
    // Queues the current clip for the synchronised preview.
    virtual void AddCurSynchrToArray(int32_t Mode) = 0;
    // The preview's position in milliseconds.
    virtual int64_t PreviewPositionMs() const = 0;
    virtual void FFPlayersSeek(int64_t PositionUs, bool Wait, bool PrepareNextPlayer) = 0;
    // The timeline's time cursor in milliseconds.
    virtual int64_t TimePosition() const = 0;
    virtual void SetTimePosition(int64_t Ms) = 0;
    // Redraws the preview frame at the next view tick.
    virtual void UpdatePreviewFrame() = 0;

    // ---- timeline after a length change ----
    // Transition lengths around the clip at Index.
    virtual void CorrectEffectDuration(int32_t Index) = 0;
    // Time view resized and repainted, start times recomputed, status and progress bars updated,
    // the players' cut index left at -1.
    virtual void TimelineLengthsChanged() = 0;
    virtual void SetVideoPositionThread(bool Wait, bool PrepareNextPlayer) = 0;
    virtual void UpdateVolumeMapMaxDuration() = 0;
    // The slides' speed icons changed: the timeline is repainted and re-laid out.
    virtual void TimelineSpeedIconsChanged() = 0;
    // The position display is refreshed from the main player as if it played.
    virtual void ShowPlayerPosition() = 0;
    // A length change deleted or moved layers under the preview's layer document: the project
    // stores that document again, so that the next undo step holds it as it now is.
    virtual void StoreLayerDocument() {}

    // ---- usage events ----
    // True the first time Kind is asked for in this run (the main window's flag is then raised).
    virtual bool FirstUsage(TPanelUsage Kind) = 0;
    virtual void SendEvent(const QString &Name, const QString &Value1 = QString(),
                           const QString &Value2 = QString()) = 0;

    // ---- main window commands the sections run ----
    // Opens the title editor on the clip at Index; true when it was changed.
    virtual bool OpenTitleEditor(int32_t Index) = 0;
    // The timeline's trim tool on the selected clip.
    virtual void TrimClip() = 0;
    // Flips the selected clip; false when nothing changed.
    virtual bool MirrorClip(bool Vertical, bool On) = 0;
    // Switches the selected video's stabilisation; false when it is not a video.
    virtual bool ToggleStabilization() = 0;
    // Moves the selected video's sound to its own track or back.
    virtual void DetachAudio(bool Restore) = 0;
    // The stretch-in-frame tool is enabled (the background section needs it).
    virtual bool StretchInFrameEnabled() const = 0;
    // The preview shows the colour picker's cursor while the background pipette is down.
    virtual void ShowPipetteCursor(bool Armed) = 0;
    // Runs the pan-zoom editor of Item's kind modally from the presets in PresetFolder (orientation
    // Orient); true when the user confirmed and the editor wrote Item's motion.
    virtual bool RunPanZoomEditor(TVideoItem &Item, const QString &PresetFolder, int32_t Orient) = 0;

    // Asks Question with Yes and No buttons; true for Yes.
    virtual bool ConfirmQuestion(const QString &Question) = 0;

    // ---- the panel's place ----
    // Hides the options container, shows the work panels again and hides the text options.
    virtual void HideOptionsContainer() = 0;
    // After the panel hid: the effects page's refill when it shows.
    virtual void AfterPanelClosed() = 0;
    // Widens the options container by one pixel so that it re-aligns.
    virtual void RealignOptionsContainer() = 0;
    // A running voice recording stops when the panel shows.
    virtual void StopAudioRecording() = 0;
};
