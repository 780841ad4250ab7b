#pragma once
// The previews' effect stack and the slide icons' reading of a stack, over the effects library.
// Header only: the effects library sits above the project model, so a library that links both
// (the document's owner) includes this and hands NewPreviewEffectStack to TItemPreviews.
#include "platform/gr32/Bitmap32.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/ItemEditing.h"
#include "src/project/ItemPreviews.h"

#include <memory>

class TVideoEffectsPreviewStack final : public TPreviewEffectStack
{
public:
    TVideoEffectsPreviewStack() { FManager.VideoOverlayEffectPlayerFlag = false; }

    void Load(const QString &EffectsData) override
    {
        // Every load starts clean, so one slide's settings never carry over to the next.
        FManager.IgnoreRotate = false;
        FManager.IgnoreFlip = false;
        FManager.ClearEffects();
        FManager.FSysBCSHEffect->Enabled = false;
        if (!EffectsData.isEmpty())
            FManager.LoadFromString(EffectsData, true, false);
    }
    void ClearImageEffects() override { FManager.ClearImageEffects(); }
    void EnableColourValues() override { FManager.FSysBCSHEffect->Enabled = true; }
    int32_t AngleRotate() const override { return FManager.GetAngleRotate(); }
    bool FlipH() const override { return FManager.FlipHEffect() && FManager.FlipHEffect()->Enabled; }
    bool FlipV() const override { return FManager.FlipVEffect() && FManager.FlipVEffect()->Enabled; }
    void IgnoreRotateAndFlips() override
    {
        FManager.IgnoreRotate = true;
        FManager.IgnoreFlip = true;
    }
    void Paint(TBitmap32 &Picture) override
    {
        FManager.SetFrameIndex(0);
        FManager.OnOutputPaint(Picture, false);
    }

private:
    TVideoEffectsManager FManager;
};

inline std::unique_ptr<TPreviewEffectStack> NewPreviewEffectStack()
{
    return std::make_unique<TVideoEffectsPreviewStack>();
}

// Loads the item's effects into the caller's stack (an empty text clears it) and reads what its
// slide shows of them.
inline TItemEffectIcons LoadItemEffectIcons(TVideoEffectsManager &Manager, const QString &EffectsData)
{
    if (EffectsData.isEmpty())
        Manager.ClearEffects();
    else
        Manager.LoadFromString(EffectsData, true, false);
    TItemEffectIcons Icons;
    for (int32_t i = 0; i < Manager.EffectsCount(); ++i) {
        const TImageEffect *E = Manager.GetEffect(i);
        if (!E || !E->Enabled)
            continue;
        if (dynamic_cast<const TRotateEffect *>(E))
            Icons.Rotate = true;
        else if (E->ClassName() == QLatin1String("TCurvesEffect"))
            Icons.Curves = true;
        else if (!dynamic_cast<const TFlipHEffect *>(E) && !dynamic_cast<const TFlipVEffect *>(E))
            Icons.Effect = true;
    }
    Icons.AutoLevels = Manager.FAutoLevels && Manager.FAutoLevels->Enabled;
    return Icons;
}
