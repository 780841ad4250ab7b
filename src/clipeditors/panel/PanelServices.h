#pragma once
// The edit and preview services every section of the clip properties panel uses: the selected clip,
// the click, drag and typing undo brackets, the preview refresh timers, the pause of the preview,
// the timeline re-sync after a length change and the once-per-run usage events.
#include "src/clipeditors/panel/OptionsPanelHost.h"

#include <cstdint>
#include <functional>
#include <memory>

class TComponent;
class TFrame;
class TTimer;
class TVideoItem;

// Sets a control's Tag to 1 while code changes its value, so that its change handler does nothing;
// cleared on every way out.
class TCodeSet
{
public:
    explicit TCodeSet(TComponent &Control);
    ~TCodeSet();
    TCodeSet(const TCodeSet &) = delete;
    TCodeSet &operator=(const TCodeSet &) = delete;

private:
    TComponent &FControl;
};

// A control whose Tag is 1 is being set by code.
bool SetByCode(const TComponent &Control);

class TPanelServices;

// A position bar gesture: the record is taken at the start; a gesture ending where it began drops it.
class TDragBracket
{
public:
    void Begin(TPanelServices &Services, int64_t Position);
    // Ends the gesture; true when it kept its record.
    bool End(int64_t Position);
    bool Active() const { return FEdit != nullptr; }
    int64_t StartPosition() const { return FStart; }

private:
    std::unique_ptr<TPanelEdit> FEdit;
    int64_t FStart = 0;
};

// A spin edit's spell of typing: Enter arms the edit (Tag 2), its first change takes the record, Exit
// drops it when the value is back where it was on entry.
class TTypingBracket
{
public:
    void Enter(TComponent &Edit, double Value);
    void Changed(TPanelServices &Services, TComponent &Edit);
    // True when the spell kept its record.
    bool Exit(double Value);
    bool Active() const { return FEdit != nullptr; }

private:
    std::unique_ptr<TPanelEdit> FEdit;
    double FStart = 0;
};

class TPanelServices
{
public:
    // Owner owns the timers; Host null: no selected clip, every service does nothing.
    TPanelServices(TComponent *Owner, TOptionsPanelHost *Host);
    ~TPanelServices();
    TPanelServices(const TPanelServices &) = delete;
    TPanelServices &operator=(const TPanelServices &) = delete;

    TOptionsPanelHost *Host() const { return FHost; }

    // ---- the selected clip (null or -1 for none) ----
    int32_t SelectedIndex() const;
    TFrame *SelectedFrame() const;
    TVideoItem *SelectedItem() const;

    // ---- brackets ----
    // Runs Change as one undo step; Change answers whether it changed anything. ContinueLast: Change
    // belongs to the newest step and records nothing of its own.
    void RunClick(const std::function<bool()> &Change) { RunClick(false, Change); }
    void RunClick(bool ContinueLast, const std::function<bool()> &Change);
    // The FHisState bracket of the length edit and the filter combos: 0 idle, 1 armed by enter, 2
    // recorded.
    void HisStateEnter();
    // A change of Control records one step at once and leaves the history unlocked. The changes
    // after it join that step while they are Control's, in the same spell (no exit between), and
    // no other step came since; any other change is a step of its own, armed by an enter or not.
    // True when the change took a step.
    bool HisStateChanged(const void *Control);
    void HisStateExit();

    // ---- preview ----
    // Pauses a playing preview before a change that moves clips.
    void PausePreviewPlayback();
    // Restarts the 500 ms store of image, filter and motion changes.
    void RestartSynchr();
    // Restarts the 200 ms seek of a video clip's preview after an image change.
    void RestartRequiredSeek();
    void TimerSynchrTimer();
    void TimerRequiredSeekTimer();
    // Runs a pending store at once (closing the panel).
    void FlushSynchr();

    // ---- length changes ----
    // The full re-sync after the length of the clip at Index changed.
    void DurationResync(int32_t Index, bool SeekWait = false, bool SeekPrepareNext = true);

    // ---- usage ----
    // Sends Name the first time Kind completes in this run.
    void UsageOnce(TPanelUsage Kind, const QString &Name);

    // True while the panel fills its controls from the clip; section handlers return at once.
    bool FRefrData = false;
    // Effect settings changed and not yet stored.
    bool fModifyQuality = false;
    int32_t FHisState = 0;

    TTimer *TimerSynchr = nullptr;
    TTimer *TimerRequiredSeek = nullptr;

private:
    TOptionsPanelHost *FHost;
    // The control whose change took the step of the spell, and the step's mark.
    const void *FStepControl = nullptr;
    int64_t FStepMark = 0;
    // The newest step when the pending store was asked for.
    int64_t FSynchrStepMark = 0;
};
