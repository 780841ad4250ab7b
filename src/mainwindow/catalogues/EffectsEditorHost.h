#pragma once
// The effect preset editor's view of the main window: the effects page's working copy, its clip or
// video layer, the preview and the window's history.
#include "src/clipeditors/ClipEditorsHost.h"

class TEffectsPage;
class TMainForm;

class TEffectsEditorHost : public TClipEditorsHost
{
public:
    TEffectsEditorHost(TEffectsPage &Page, TMainForm &Form) : FPage(Page), FForm(Form) {}
    TVideoEffectsManager *EffectsManager() override;
    void SaveManagerEffect() override;
    std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &Form, int32_t EffectType,
                                                       bool TakeStrength) override;
    void DoPreview() override;
    void ClipEffectsChanged() override;
    int32_t StoryboardClipCount() const override;
    void ShowPresetStrength(int32_t Alpha) override;
    bool EditorBeingFilled() const override;
    int64_t StepMark() const override;
    void RunEdit(TEditorStep Step, const std::function<void()> &Edit) override;
    void RunEditKeptIf(const std::function<bool()> &Edit) override;

private:
    TEffectsPage &FPage;
    TMainForm &FForm;
};

struct TToneExchange;

// The curves window and the levels frame read the preview's current frame (waiting at most 2 s for
// one while the storyboard has clips) and the project's modified flag through Tone.
void ConnectToneExchange(TToneExchange &Tone, TMainForm &Form);
