/*
 * Changes the effect stacks that clips and video layers keep as text. An edit loads the text into
 * a temporary stack, changes that stack, writes it back as text and compares it with the old text,
 * which decides the history step, the modified flag and the return value. Clips and layers follow
 * the same path but use different history kinds and different timeline marks. Clearing a layer
 * does its own storing, because its text may become empty.
 */
#include "src/mainwindow/catalogues/EffectStackEdits.h"

#include "src/mainwindow/editing/StoryboardSlides.h"

#include "src/effects/ImageEffect.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// Rotation and flips turn or mirror the frame without changing its look, so EffectMarksOf leaves
// them out of the Effect mark. The casts also accept types derived from these three.
bool IsFrameEffect(const TImageEffect &E)
{
    return dynamic_cast<const TRotateEffect *>(&E) || dynamic_cast<const TFlipHEffect *>(&E) ||
           dynamic_cast<const TFlipVEffect *>(&E);
}

// Runs Change on the clip's stack and stores it as one step.
template <class F>
bool EditClipStack(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip, F &&Change,
                   TEditStep Step = TEditStep::New)
{
    TFrame *slide = SlideAt(Editor, Clip);
    // Tested before the load, because LoadClipEffects gives a cleared stack for a missing clip and
    // Change would then run on a stack that has nowhere to go.
    if (!slide || !slide->DataPointer())
        return false;
    // A local stack, so the page's working copy stays as it was and has to be read again after the
    // edit.
    TVideoEffectsManager stack;
    LoadClipEffects(Editor, Clip, stack);
    Change(stack);
    return StoreClipEffects(Editor, History, Clip, stack, Step);
}

} // namespace

// Disabled effects count for nothing. An enabled curves effect beside an enabled flip gives
// Improve alone; adding any other enabled image effect gives Effect as well. Rotate comes from the
// system effects, so a rotation among the image effects sets no mark.
TEffectMarks EffectMarksOf(const TVideoEffectsManager &Stack)
{
    TEffectMarks m;
    for (int32_t i = 0; i < Stack.ImageEffectsCount(); ++i) {
        const TImageEffect *e = Stack.GetImageEffect(i);
        if (!e || !e->Enabled)
            continue;
        if (e->EFType() == eftCurvesEffect)
            m.Improve = true;
        else if (!IsFrameEffect(*e))
            m.Effect = true;
    }
    for (int32_t i = 0; i < Stack.SysEffectsCount(); ++i)
        if (const TImageEffect *e = Stack.GetSysEffect(i);
            e && e->Enabled && dynamic_cast<const TRotateEffect *>(e))
            m.Rotate = true;
    return m;
}

void LoadClipEffects(const TProjectVideoEditor &Editor, int32_t Clip, TVideoEffectsManager &Stack)
{
    TFrame *slide = SlideAt(Editor, Clip);
    const QString text = slide && slide->DataPointer() ? slide->DataPointer()->EffectsData : QString();
    // Text made of blanks counts as empty. The stack is cleared then, since it may still hold the
    // effects of the clip loaded before.
    if (text.trimmed().isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(text, true, false);
    // The index ties the copy to its clip. With no such clip it is -1, the same value a layer's
    // copy carries.
    Stack.SetFrameIndex(slide ? Clip : -1);
}

bool StoreClipEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                      TVideoEffectsManager &Stack, TEditStep Step)
{
    TFrame *slide = SlideAt(Editor, Clip);
    if (!slide || !slide->DataPointer())
        return false;
    TVideoItem &item = *slide->DataPointer();
    const QString text = Stack.SaveToString();
    // Compared before the item's text is overwritten; afterwards the two would be equal.
    const bool changed = text != item.EffectsData;
    // The edit opens before the first write to the item and is closed by Commit, which learns
    // there whether anything changed.
    TEditTransaction edit(History, thssrtStandard, Step);
    item.EffectsData = text;
    const TEffectMarks marks = EffectMarksOf(Stack);
    slide->SetEffectIconVisible(marks.Effect);
    if (marks.Improve)
        slide->SetImproveIconVisible(true);
    slide->SetRotateIconVisible(marks.Rotate);
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

bool ApplyPresetToClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                       const QString &PresetFile, int32_t CategoryIndex, int32_t PresetIndex)
{
    return EditClipStack(Editor, History, Clip, [&](TVideoEffectsManager &stack) {
        stack.LoadPresetFromFile(PresetFile);
        // Set after the load, so the row and position of the chosen thumbnail are what the stack
        // holds when it is stored. Both are part of the edit and belong to the same step.
        stack.CategoryIndex = CategoryIndex;
        stack.PresetIndex = PresetIndex;
    });
}

bool SetClipEffectsStrength(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                            int32_t Strength, TEditStep Step)
{
    return EditClipStack(
        Editor, History, Clip, [&](TVideoEffectsManager &stack) { stack.SetAlpha(Strength); }, Step);
}

bool ClearClipEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip)
{
    return EditClipStack(Editor, History, Clip,
                         [](TVideoEffectsManager &stack) { stack.ClearImageEffects(); });
}

void LoadLayerEffects(const TVideoLayerTrack &Layer, TVideoEffectsManager &Stack)
{
    if (Layer.EffectsData.trimmed().isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(Layer.EffectsData, true, false);
    // The copy belongs to no clip.
    Stack.SetFrameIndex(-1);
}

// The layer comes by reference and is not looked up, so the caller must know that the track still
// exists.
bool StoreLayerEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                       TVideoEffectsManager &Stack, TEditStep Step)
{
    const QString text = Stack.SaveToString();
    const bool changed = text != Layer.EffectsData;
    TEditTransaction edit(History, hssrtOnlyLayers, Step);
    Layer.EffectsData = text;
    Layer.SetEffectIconVisible(Stack.IsImageEffectsActive().any());
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}

namespace
{

// The layer's counterpart of EditClipStack. It needs no check for a missing target, so Change runs
// on each call.
template <class F>
bool EditLayerStack(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                    F &&Change, TEditStep Step = TEditStep::New)
{
    TVideoEffectsManager stack;
    LoadLayerEffects(Layer, stack);
    Change(stack);
    return StoreLayerEffects(Editor, History, Layer, stack, Step);
}

} // namespace

bool ApplyPresetToLayer(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                        const QString &PresetFile, int32_t CategoryIndex, int32_t PresetIndex)
{
    return EditLayerStack(Editor, History, Layer, [&](TVideoEffectsManager &stack) {
        stack.LoadPresetFromFile(PresetFile);
        stack.CategoryIndex = CategoryIndex;
        stack.PresetIndex = PresetIndex;
    });
}

bool SetLayerEffectsStrength(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer,
                             int32_t Strength, TEditStep Step)
{
    return EditLayerStack(
        Editor, History, Layer, [&](TVideoEffectsManager &stack) { stack.SetAlpha(Strength); }, Step);
}

bool ClearLayerEffects(TProjectVideoEditor &Editor, THistoryVEManager *History, TVideoLayerTrack &Layer)
{
    TVideoEffectsManager stack;
    LoadLayerEffects(Layer, stack);
    // Leaves before a transaction is opened: a layer with rotation alone keeps its text and gets
    // no step.
    if (stack.ImageEffectsCount() == 0)
        return false;
    stack.ClearImageEffects();
    // What stays (rotation, flips) is kept only while some of it is active.
    const QString text = stack.IsActive().any() ? stack.SaveToString() : QString();
    // With an active flip left, the new text holds that flip; with nothing active it is empty. A
    // stack of one image effect thus goes from its text to the empty one and counts as changed.
    const bool changed = text != Layer.EffectsData;
    TEditTransaction edit(History, hssrtOnlyLayers);
    Layer.EffectsData = text;
    Layer.SetEffectIconVisible(false);
    if (changed)
        Editor.FModified = true;
    edit.Commit(changed);
    return changed;
}
