#pragma once
// What the clip property editors read of the main window and how they record their edits. The main
// window implements it; the editors take a pointer to it (null: no working stack, no preview, edits
// applied without an undo step).
#include <cstdint>
#include <functional>
#include <memory>

class TFormEditPreset;
class TImageEffect;
class TVideoEffectsManager;

// A new gesture takes an undo step of its own; the later writes of a drag join the step its first
// write took.
enum class TEditorStep : uint8_t { New, JoinLast };

class TClipEditorsHost
{
public:
    virtual ~TClipEditorsHost() = default;
    // The working effect stack of the clip or video layer selected on the timeline; null when none.
    virtual TVideoEffectsManager *EffectsManager() = 0;
    // The working stack goes back into the clip or layer it was read from; inside RunEdit it
    // belongs to that step, outside it takes a step of its own when the stored text changed.
    virtual void SaveManagerEffect() = 0;
    // A fresh enabled effect of EffectType from the editor's page controls (null for kinds without
    // settings of their own); TakeStrength takes its master alpha from the editor's strength bar.
    virtual std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &Form, int32_t EffectType,
                                                               bool TakeStrength) = 0;
    // Redraws the preview from the working stack.
    virtual void DoPreview() = 0;
    // The project changed: it is marked modified and the current clip is queued for the players.
    virtual void ClipEffectsChanged() = 0;
    // The number of clips on the storyboard.
    virtual int32_t StoryboardClipCount() const = 0;
    // The effects page's strength bar and its label show Alpha (0..100).
    virtual void ShowPresetStrength(int32_t Alpha) = 0;
    // True while the main window refills the editor after a selection change or on opening.
    virtual bool EditorBeingFilled() const = 0;
    // Changes with every undo step taken, undone or redone: a gesture joins its step only while
    // the mark is the one its last write left. 0 for a host without a history.
    virtual int64_t StepMark() const { return 0; }
    // Runs Edit as one undo step; the step is dropped when nothing changed.
    virtual void RunEdit(TEditorStep Step, const std::function<void()> &Edit) = 0;
    // Runs Edit as a new undo step that stays only when Edit returns true and something changed:
    // a window cancelled after its opening wrote leaves no step. A host that cannot drop a step
    // keeps it as RunEdit does.
    virtual void RunEditKeptIf(const std::function<bool()> &Edit)
    {
        RunEdit(TEditorStep::New, [&] { Edit(); });
    }
};
