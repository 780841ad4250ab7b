#include "src/clipeditors/curves/FormCurvesEx.h"

#include "platform/gr32/Curves.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/VideoItem.h"

#include <gtest/gtest.h>

namespace
{

// The main window's side of saving: a working stack read from the clip, one record per edit.
class TSaveHost : public TClipEditorsHost
{
public:
    explicit TSaveHost(TVideoItem &Item) : FItem(Item) { LoadClipCurvesStack(Item, Working); }
    TVideoEffectsManager *EffectsManager() override { return &Working; }
    void SaveManagerEffect() override
    {
        ++Saves;
        FItem.EffectsData = Working.SaveToString();
    }
    std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &, int32_t, bool) override
    {
        return nullptr;
    }
    void DoPreview() override {}
    void ClipEffectsChanged() override {}
    int32_t StoryboardClipCount() const override { return 1; }
    void ShowPresetStrength(int32_t) override {}
    bool EditorBeingFilled() const override { return false; }
    void RunEdit(TEditorStep Step, const std::function<void()> &Edit) override
    {
        Steps.push_back(Step);
        Edit();
    }

    TVideoEffectsManager Working;
    std::vector<TEditorStep> Steps;
    int32_t Saves = 0;

private:
    TVideoItem &FItem;
};

TCurvesEffect *StoredCurves(const TVideoItem &Item)
{
    static TVideoEffectsManager M;
    M.LoadFromString(Item.EffectsData, true, false);
    return dynamic_cast<TCurvesEffect *>(M.CurvesEffect());
}

} // namespace

TEST(CurvesExSave, IdentityStoresADisabledPreloadedEffectAndACurveAnEnabledOne)
{
    for (bool WithHost : {false, true}) {
        TVideoItem Item;
        Item.TypeItem = 1;
        TSaveHost Host(Item);
        TVideoEffectsManager Window;
        TCurvesEffect &C = LoadClipCurvesStack(Item, Window);
        EXPECT_FALSE(C.Enabled);
        C.Enabled = true; // pushed during editing, then reset to identity
        StoreClipCurves(Item, C, WithHost ? &Host : nullptr);
        TCurvesEffect *S = StoredCurves(Item);
        ASSERT_NE(S, nullptr) << WithHost;
        EXPECT_FALSE(S->Enabled);
        EXPECT_TRUE(S->FPreload);
        EXPECT_EQ(Host.Steps.size(), WithHost ? 1u : 0u);
        EXPECT_EQ(Host.Saves, WithHost ? 1 : 0);

        C.FCurves.points[0][8][0] = 128;
        C.FCurves.points[0][8][1] = 160;
        C.FCurves.curve[0][128] = 160;
        StoreClipCurves(Item, C, WithHost ? &Host : nullptr);
        S = StoredCurves(Item);
        ASSERT_NE(S, nullptr);
        EXPECT_TRUE(S->Enabled);
        EXPECT_EQ(S->FCurves.curve[0][128], 160);
        EXPECT_EQ(S->FCurves.points[0][8][1], 160);
    }
}

TEST(CurvesExSave, OpeningKeepsTheClipsOwnCurvesAndCountsQuarterTurns)
{
    TVideoItem Item;
    TVideoEffectsManager First;
    TCurvesEffect &C = LoadClipCurvesStack(Item, First);
    C.Enabled = true;
    C.FCurves.curve[2][10] = 99;
    Item.EffectsData = First.SaveToString();

    TVideoEffectsManager Again;
    TCurvesEffect &D = LoadClipCurvesStack(Item, Again);
    EXPECT_TRUE(D.Enabled);
    EXPECT_EQ(D.FCurves.curve[2][10], 99);
    EXPECT_EQ(Again.ImageEffectsCount(), 1);
    EXPECT_EQ(RotateQuarterTurns(Again), 0);
    const int32_t I = Again.SysEffectIndexByClassName(QStringLiteral("TRotate90RightEffect"));
    ASSERT_GE(I, 0);
    Again.GetSysEffect(I)->Enabled = true;
    EXPECT_EQ(RotateQuarterTurns(Again), 1);
}
