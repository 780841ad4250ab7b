#include "src/clipeditors/curves/FormCurves.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"

#include "common/TestSupport.h"

#include <QImage>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace
{

// The main window as the tone tools see it: one working stack and counters.
class ToneHost : public TClipEditorsHost
{
public:
    TVideoEffectsManager Stack;
    int32_t Saves = 0, Previews = 0, Changes = 0;

    TVideoEffectsManager *EffectsManager() override { return &Stack; }
    void SaveManagerEffect() override { ++Saves; }
    std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &, int32_t, bool) override
    {
        return {};
    }
    void DoPreview() override { ++Previews; }
    void ClipEffectsChanged() override { ++Changes; }
    int32_t StoryboardClipCount() const override { return 1; }
    void ShowPresetStrength(int32_t) override {}
    bool EditorBeingFilled() const override { return false; }
    void RunEdit(TEditorStep, const std::function<void()> &Edit) override { Edit(); }
};

bool Same(const TCurves &A, const TCurves &B)
{
    return std::memcmp(&A, &B, sizeof(TCurves)) == 0;
}

class CurvesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Effect = static_cast<TCurvesEffect *>(Host.Stack.CreateEffByType(eftCurvesEffect));
        Host.Stack.AddImageEffect(Effect);
        Exchange.CurrentFrame = [](TBitmap32 &Frame) {
            // A horizontal grey ramp: every level about equally often.
            Frame.SetSize(256, 8);
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 256; ++x)
                    Frame.SetPixel(x, y, Gray32(uint8_t(x)));
            return true;
        };
        // As the editor's page save does: the exchange into the effect, the project modified.
        Exchange.SaveCurrentParam = [this] {
            Effect->FCurves = Exchange.CurvesParams;
            Modified = true;
        };
        Exchange.ProjectModified = [this] { return Modified; };
        Exchange.SetProjectModified = [this](bool Value) { Modified = Value; };
        Form = std::make_unique<TFormCurves>(nullptr, &Host, Exchange);
    }

    // A drag on the graph from level (x1, v1) to (x2, v2); multiples of 51 fall on whole pixels of
    // the 256 graph.
    void Drag(int32_t x1, int32_t v1, int32_t x2, int32_t v2)
    {
        const auto px = [](int32_t level) { return 3 + level * 50 / 51; };
        TImage32 *g = Form->img32Graph;
        g->OnMouseDown(g, mbLeft, {}, px(x1), px(255 - v1), nullptr);
        g->OnMouseMove(g, {}, px(x2), px(255 - v2), nullptr);
        g->OnMouseUp(g, mbLeft, {}, px(x2), px(255 - v2), nullptr);
    }

    // A preloaded effect whose value curve is lifted in the middle.
    TCurves Opening()
    {
        TCurves c{};
        CurvesReset(c, true);
        c.points[0][8][0] = 128;
        c.points[0][8][1] = 180;
        CurvesCalculateChannel(c, 0);
        return c;
    }

    ToneHost Host;
    TCurvesEffect *Effect = nullptr;
    TToneExchange Exchange;
    bool Modified = false;
    std::unique_ptr<TFormCurves> Form;
};

} // namespace

TEST_F(CurvesWindow, CancelRestoresTheOpeningCurvesAndModified)
{
    const TCurves opening = Opening();
    Effect->FCurves = opening;
    Effect->FPreload = true;
    Form->OpenFor(0);
    EXPECT_TRUE(Same(Form->MyCurve, opening));
    EXPECT_TRUE(Same(Form->f_GimpCurvesTool->f_curves, opening));
    EXPECT_FALSE(Modified);

    Drag(51, 51, 51, 0); // a new point pulled down: previewed into the effect
    EXPECT_FALSE(Same(Effect->FCurves, opening));
    EXPECT_EQ(Effect->FCurves.curve[0][51], 0);
    EXPECT_TRUE(Modified);
    EXPECT_TRUE(Form->fModified);

    Form->ButtonClose->Click();
    EXPECT_TRUE(Same(Effect->FCurves, opening));
    EXPECT_TRUE(Same(Exchange.CurvesParams, opening));
    EXPECT_FALSE(Modified);
    EXPECT_FALSE(Form->fModified);
    EXPECT_EQ(Host.Changes, 0);
    EXPECT_GE(Host.Saves, 1);
}

TEST_F(CurvesWindow, ApplyStoresTheEditedCurves)
{
    Effect->FCurves = Opening();
    Effect->FPreload = true;
    Form->OpenFor(0);
    Drag(204, 204, 204, 255);
    Form->ButtonApply->Click();
    EXPECT_EQ(Effect->FCurves.curve[0][204], 255);
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_EQ(Host.Changes, 1);

    // Apply without a change leaves the project as it was.
    Form->OpenFor(0);
    Modified = false;
    Form->ButtonApply->Click();
    EXPECT_EQ(Host.Changes, 1);
    EXPECT_FALSE(Modified);
}

TEST_F(CurvesWindow, AnEffectNeverEditedOpensAtIdentityAndCancelKeepsIt)
{
    Effect->FCurves.curve[0][10] = 99; // not preloaded: ignored
    Form->OpenFor(0);
    TCurves identity{};
    CurvesReset(identity, true);
    EXPECT_TRUE(Effect->FPreload);
    EXPECT_TRUE(Same(Effect->FCurves, identity));
    Drag(102, 102, 102, 0);
    Form->ButtonClose->Click();
    EXPECT_TRUE(Same(Effect->FCurves, identity));
}

TEST_F(CurvesWindow, PreviewOffEditsOnlyTheGraphAndTitleBarCloseCancels)
{
    const TCurves opening = Opening();
    Effect->FCurves = opening;
    Effect->FPreload = true;
    Form->OpenFor(0);
    Form->CheckBoxPreview->SetChecked(false);
    Form->CheckBoxPreview->OnClick(Form->CheckBoxPreview);
    Drag(153, 153, 153, 204);
    EXPECT_TRUE(Same(Effect->FCurves, opening));
    EXPECT_EQ(Exchange.CurvesParams.curve[0][153], 204); // the edit waits in the exchange
    Form->CheckBoxPreview->SetChecked(true);
    Form->CheckBoxPreview->OnClick(Form->CheckBoxPreview);
    EXPECT_EQ(Effect->FCurves.curve[0][153], 204);

    // Moving over the graph counts as a change; closing by the title bar then cancels.
    Form->img32Graph->OnMouseMove(Form->img32Graph, {}, 20, 20, nullptr);
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_TRUE(Same(Effect->FCurves, opening));
    EXPECT_FALSE(Modified);
}

TEST_F(CurvesWindow, GraphLooksLikeTheStoredPicture)
{
    Effect->FCurves = Opening();
    Effect->FCurves.points[0][3][0] = 40;
    Effect->FCurves.points[0][3][1] = 20;
    CurvesCalculateChannel(Effect->FCurves, 0);
    Effect->FPreload = true;
    Exchange.CurrentFrame = [](TBitmap32 &Frame) {
        // Dark pixels dominate; the rest of the levels show under the 5 % rule.
        Frame.SetSize(256, 64);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 256; ++x)
                Frame.SetPixel(x, y,
                               y < 32 ? Color32(20, 20, 20) : Color32(uint8_t(x), uint8_t(255 - x), 90));
        return true;
    };
    Form->OpenFor(0);
    const QImage shot = Form->img32Graph->Bitmap().Image().copy();
    ASSERT_EQ(shot.size(), QSize(256, 256));
    EXPECT_TRUE(testsupport::MatchesReferencePicture(
        shot, QStringLiteral(QV_CLIPEDITORS_TEST_DATA "/CurvesGraph.png"), 16, 0.01));
    if (testsupport::UpdatingReferences())
        GTEST_SKIP() << "reference written";
}

TEST_F(CurvesWindow, TheHiddenScaleButtonsRedrawTheHistogramAndEachOpeningIsLinear)
{
    Exchange.CurrentFrame = [](TBitmap32 &Frame) {
        // Level 0 dominates; every other level occurs once.
        Frame.SetSize(256, 8);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 256; ++x)
                Frame.SetPixel(x, y, Gray32(y == 0 ? uint8_t(x) : uint8_t(0)));
        return true;
    };
    Form->OpenFor(0);
    EXPECT_FALSE(Form->PanelHistogramScale->Visible());
    const QImage linear = Form->img32Graph->Bitmap().Image().copy();

    Form->spdbtnLogHistogram->Click();
    EXPECT_EQ(Form->f_GimpCurvesTool->prty_Scale(), GIMP_HISTOGRAM_SCALE_LOGARITHMIC);
    // On the log scale a level seen once has no height: the columns over the middle go.
    EXPECT_NE(Form->img32Graph->Bitmap().Image(), linear);

    Form->spdbtnLinearHistogram->Click();
    EXPECT_EQ(Form->img32Graph->Bitmap().Image(), linear);

    Form->spdbtnLogHistogram->Click();
    Form->OpenFor(0);
    EXPECT_EQ(Form->f_GimpCurvesTool->prty_Scale(), GIMP_HISTOGRAM_SCALE_LINEAR);
    EXPECT_TRUE(Form->spdbtnLinearHistogram->Down());
}
