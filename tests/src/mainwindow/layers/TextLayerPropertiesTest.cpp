// The text page's shadow bars and gradient style: the shadow effect follows the bars, a drag is
// one undo step, and refilling the page records nothing.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/SkinControls.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/mainwindow/editing/HistoryManager.h"

#include <numbers>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;

TEST_F(LayerPagesTest, AShadowBarDragIsOneStepThatSwitchesTheShadowOn)
{
    TMainForm &f = Start();
    TVyqLayerText *layer = AddText(f);
    VyqCreate<TVyqEffectShadow>(layer->Effects())->SetEnable(false);
    Open(f, layer);
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *angle = FindNamed<TPosbar>(f, "AngleTextShadow");
    auto *strength = FindNamed<TPosbar>(f, "TransparentTextShadow");
    auto *box = FindNamed<TsCheckBox>(f, "CheckBoxTextShadow");
    box->SetTag(1);
    box->SetChecked(false);
    box->SetTag(0);
    f.ClearHistory();

    p.TransparentTextShadowChangePosBegin(angle);
    angle->SetPosition(45);
    p.AngleTextShadowChange(angle);
    angle->SetPosition(90);
    strength->SetPosition(100);
    p.TransparentTextShadowChangePosEnd(angle);

    auto *shadow = layer->Effects()->FindIs<TVyqEffectShadow>();
    EXPECT_FLOAT_EQ(shadow->Angle(), float(std::numbers::pi / 2));
    EXPECT_FLOAT_EQ(shadow->Transparent(), 0.0f);
    EXPECT_TRUE(shadow->Enable());
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(f.History()->Count(), 1);

    // While the page is refilled from a layer the list's change records nothing.
    p.UpdatingLayerComponents() = true;
    auto *gradient = FindNamed<TsComboBox>(f, "ComboBoxTextGradientStyle");
    gradient->SetItemIndex(3);
    p.ComboBoxTextGradientStyleChange(gradient);
    p.UpdatingLayerComponents() = false;
    EXPECT_EQ(f.History()->Count(), 1);

    f.SpeedButtonUndoClick();
    auto *undone = dynamic_cast<TVyqLayerText *>(TrackOf(f, 0)->GetVyqLayerFromIndex(0));
    ASSERT_NE(undone, nullptr);
    EXPECT_FALSE(undone->Effects()->FindIs<TVyqEffectShadow>()->Enable());
}
