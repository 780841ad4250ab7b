#pragma once
// The main window as the effect preset editor sees it, on a real effect stack: the stack's stored
// text stands for the clip, and every undo step keeps the text it would restore.
#include "platform/vcl/ComCtrls.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/AnimatedEffects.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/SpinEdits.h"

#include <QString>
#include <memory>
#include <vector>

namespace testsupport
{

class EditPresetTestHost : public TClipEditorsHost
{
public:
    EditPresetTestHost() { Stored = Stack.SaveToString(); }

    TVideoEffectsManager *EffectsManager() override { return &Stack; }
    void SaveManagerEffect() override
    {
        const QString now = Stack.SaveToString();
        if (now == Stored)
            return;
        if (!FInEdit)
            Undo.push_back(Stored);
        Stored = now;
        ++Writes;
    }
    // Builds the few kinds the list tests edit: the brightness kind from its bars, the rest fresh.
    std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &Form, int32_t EffectType,
                                                       bool TakeStrength) override
    {
        std::unique_ptr<TImageEffect> made(Stack.CreateEffByType(TEffTypes(EffectType)));
        if (!made)
            return nullptr;
        if (auto *lines = dynamic_cast<THorizLineEffect *>(made.get()))
            lines->SetCountLines(Form.WzSpinEditHLineCount->Value());
        if (auto *bcs = dynamic_cast<TBCSHEffect *>(made.get()))
            bcs->SetValues({Form.TrackBarBrightness->Position(), Form.TrackBarContrast->Position(),
                            Form.TrackBarSaturation->Position(), 0});
        made->Enabled = true;
        if (TakeStrength)
            made->SetMasterAlpha(Form.TrackBarCurrentAlpha->Position());
        return made;
    }
    void DoPreview() override { ++Previews; }
    void ClipEffectsChanged() override { ++Changes; }
    int32_t StoryboardClipCount() const override { return Clips; }
    void ShowPresetStrength(int32_t Alpha) override { Strength = Alpha; }
    bool EditorBeingFilled() const override { return Filling; }
    // The steps only grow here: their number stands for the mark.
    int64_t StepMark() const override { return int64_t(Undo.size()); }
    void RunEdit(TEditorStep Step, const std::function<void()> &Edit) override
    {
        const QString before = Stored;
        FInEdit = true;
        Edit();
        FInEdit = false;
        if (Stored == before)
            return;
        if (Step == TEditorStep::New || Undo.empty())
            Undo.push_back(before);
        else
            ++Joined;
    }

    void RunEditKeptIf(const std::function<bool()> &Edit) override
    {
        const QString before = Stored;
        FInEdit = true;
        const bool keep = Edit();
        FInEdit = false;
        if (keep && Stored != before)
            Undo.push_back(before);
    }

    // Appends an enabled effect of Type to the stack and stores it, as a loaded clip would be.
    TImageEffect *Add(TEffTypes Type)
    {
        TImageEffect *e = Stack.CreateEffByType(Type);
        e->Enabled = true;
        Stack.AddImageEffect(e);
        Stored = Stack.SaveToString();
        return e;
    }

    TVideoEffectsManager Stack;
    QString Stored;
    // The text each undo step would restore, oldest first.
    std::vector<QString> Undo;
    int32_t Writes = 0, Joined = 0, Previews = 0, Changes = 0, Clips = 1, Strength = -1;
    bool Filling = false;

private:
    bool FInEdit = false;
};

} // namespace testsupport
