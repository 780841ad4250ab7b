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
#include "src/timeline/TimeLineModel.h"

namespace
{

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
    if (!slide || !slide->DataPointer())
        return false;
    TVideoEffectsManager stack;
    LoadClipEffects(Editor, Clip, stack);
    Change(stack);
    return StoreClipEffects(Editor, History, Clip, stack, Step);
}

} // namespace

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
    if (text.trimmed().isEmpty())
        Stack.ClearEffects();
    else
        Stack.LoadFromString(text, true, false);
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
    const bool changed = text != item.EffectsData;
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
