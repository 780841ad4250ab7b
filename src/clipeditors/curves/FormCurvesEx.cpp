#include "src/clipeditors/curves/FormCurvesEx.h"

#include "platform/rtl/Exceptions.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/VideoItem.h"

#include <cmath>
#include <cstring>

TCurvesEffect &EnsureCurvesEffect(TVideoEffectsManager &Manager)
{
    if (auto *c = dynamic_cast<TCurvesEffect *>(Manager.CurvesEffect()))
        return *c;
    auto *c = static_cast<TCurvesEffect *>(Manager.CreateEffByType(eftCurvesEffect));
    Manager.AddImageEffect(c);
    c->Enabled = false;
    c->ResetCurves();
    return *c;
}

int32_t RotateQuarterTurns(const TVideoEffectsManager &Manager)
{
    int32_t sum = 0;
    for (const auto &e : Manager.FSysEffects) {
        if (!e->Enabled)
            continue;
        const QString n = e->ClassName();
        if (n == QLatin1String("TRotate90RightEffect"))
            sum += 90;
        else if (n == QLatin1String("TRotate90LeftEffect"))
            sum += 270;
        else if (n == QLatin1String("TRotate180Effect"))
            sum += 180;
    }
    return int32_t(std::nearbyint(sum / 90.0));
}

TCurvesEffect &LoadClipCurvesStack(const TVideoItem &Item, TVideoEffectsManager &Manager)
{
    if (Item.EffectsData.isEmpty())
        Manager.ClearEffects();
    else
        Manager.LoadFromString(Item.EffectsData, true, false);
    return EnsureCurvesEffect(Manager);
}

void StoreClipCurves(TVideoItem &Item, TCurvesEffect &Window, TClipEditorsHost *Host)
{
    Window.Enabled = std::memcmp(&Window.FCurves, &Window.FCurvesReset, sizeof(TCurves)) != 0;
    Window.FPreload = true;
    TVideoEffectsManager *Working = Host ? Host->EffectsManager() : nullptr;
    if (!Working) {
        TVideoEffectsManager m;
        LoadClipCurvesStack(Item, m).CopyFrom(&Window);
        Item.EffectsData = m.SaveToString();
        return;
    }
    Host->RunEdit(TEditorStep::New, [&] {
        EnsureCurvesEffect(*Working).CopyFrom(&Window);
        Host->SaveManagerEffect();
    });
}
