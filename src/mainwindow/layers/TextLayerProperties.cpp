// The text page's own handlers: the contour and shadow boxes, the shadow bars that drive the
// layer's shadow effect (one undo step per drag) and the gradient style list.
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/titles/LayerPropertyRules.h"
#include "src/tracking/TrackingAPI.h"

// Connects the text page's boxes, gradient list and shadow bars to handlers that carry the panel's
// state into the active text layer. A click or list change opens its own TEditTransaction before
// touching the layer and commits it last. A bar drag instead keeps one transaction in FShadowDrag
// from press to release, and AngleTextShadowChange runs at the press, at each move and at the
// release. The handlers share FUpdatingLayerComponents: while it is raised, a control is being set
// by code and they leave the layer alone.
void TLayerOptionsPanel::WireTextLayerProperties()
{
    CheckBoxTextConture->OnClick = [this](TObject *S) { CheckBoxTextContureClick(S); };
    CheckBoxTextShadow->OnClick = [this](TObject *S) { CheckBoxTextShadowClick(S); };
    ComboBoxTextGradientStyle->OnChange = [this](TObject *S) { ComboBoxTextGradientStyleChange(S); };
    for (TPosbar *bar : {TransparentTextShadow, SmoothTextShadow, AngleTextShadow, SizeTextShadow}) {
        bar->OnChangePosBegin = [this](TObject *S, TMovingState, int64_t) {
            TransparentTextShadowChangePosBegin(S);
        };
        bar->OnChangePosMoving = [this](TObject *S, TMovingState, int64_t) { AngleTextShadowChange(S); };
        bar->OnChangePosEnd = [this](TObject *S, TMovingState, int64_t) {
            TransparentTextShadowChangePosEnd(S);
        };
    }
}

void TLayerOptionsPanel::ReportDesignEdit(TObject *Sender)
{
    // Repeats from one control count once: two drags of the same bar in a row send one event, but
    // a drag of another bar in between makes the first bar report again. The sender is remembered
    // even when TrackingAPI is null.
    if (fTextChangeEndFlag && fOldEdTextSender == Sender)
        return;
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdText"), QStringLiteral("Design"));
    fOldEdTextSender = Sender;
    fTextChangeEndFlag = true;
}

void TLayerOptionsPanel::TextPanelIntoLayer()
{
    SettingsPanelToText(false);
    FForm.SaveTemplate();
}

void TLayerOptionsPanel::CheckBoxTextContureClick(TObject *)
{
    // A non-zero Tag marks a tick set by code, as ThickTextContureChange does during a drag;
    // without this test such a tick would open a second transaction inside the drag's own.
    if (CheckBoxTextConture->Tag() != 0 || FUpdatingLayerComponents ||
        FForm.LayerView()->GetActiveLayer() == nullptr)
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    TextPanelIntoLayer();
    edit.Commit();
}

void TLayerOptionsPanel::CheckBoxTextShadowClick(TObject *Sender)
{
    if (CheckBoxTextShadow->Tag() != 0 || FUpdatingLayerComponents)
        return;
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr)
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    TextPanelIntoLayer();
    if (auto *shadow = layer->Effects()->FindIs<TVyqEffectShadow>()) {
        TVyqUpdateBracket bracket(*shadow);
        shadow->SetEnable(CheckBoxTextShadow->Checked());
    }
    // A newly shown shadow is drawn from the fill: assigning the fill again redraws it.
    if (Sender == CheckBoxTextShadow && CheckBoxTextShadow->Checked() && CheckBoxTextShadow->Enabled()) {
        FForm.PrepareVYQUpdate();
        try {
            // The bracket closes at the end of the try block, so it has ended before VYQUpdated
            // runs on either path.
            TVyqUpdateBracket bracket(*layer);
            const TColor32 colour = layer->Fill()->Solid();
            // The detour through 0 makes both assignments real changes for any colour other than
            // 0; the fill ends with the colour it had.
            layer->Fill()->SetSolid(0);
            layer->Fill()->SetSolid(colour);
        } catch (...) {
            FForm.VYQUpdated();
            throw;
        }
        FForm.VYQUpdated();
    }
    // TextPanelIntoLayer has already saved once, but the shadow's enable state and the fill were
    // touched after that.
    FForm.SaveTemplate();
    edit.Commit();
}

void TLayerOptionsPanel::ComboBoxTextGradientStyleChange(TObject *Sender)
{
    if (FUpdatingLayerComponents ||
        dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer()) == nullptr)
        return;
    ReportDesignEdit(Sender);
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    TextPanelIntoLayer();
    FForm.ProjectEditor()->SetModified(true);
    edit.Commit();
}

void TLayerOptionsPanel::TransparentTextShadowChangePosBegin(TObject *Sender)
{
    if (!FUpdatingLayerComponents)
        FShadowDrag = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
    AngleTextShadowChange(Sender);
}

void TLayerOptionsPanel::TransparentTextShadowChangePosEnd(TObject *Sender)
{
    // The release position is applied before the template is saved and the step committed, so both
    // include it.
    AngleTextShadowChange(Sender);
    if (!FShadowDrag)
        return;
    FForm.SaveTemplate();
    // Moving the transaction into a local empties FShadowDrag before Commit runs, so the member
    // stays empty even if Commit throws.
    std::unique_ptr<TEditTransaction> drag = std::move(FShadowDrag);
    drag->Commit();
    ReportDesignEdit(Sender);
}

void TLayerOptionsPanel::AngleTextShadowChange(TObject *)
{
    if (FUpdatingLayerComponents)
        return;
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    TVyqEffectShadow *shadow = layer != nullptr ? layer->Effects()->FindIs<TVyqEffectShadow>() : nullptr;
    if (shadow == nullptr)
        return;
    // All four bars are read whichever one moved, so one handler serves them all and needs no
    // Sender.
    const TTextShadowValues v =
        TextShadowFromBars(int32_t(SmoothTextShadow->Position()), int32_t(SmoothTextShadow->Max()),
                           int32_t(AngleTextShadow->Position()), int32_t(SizeTextShadow->Position()),
                           int32_t(TransparentTextShadow->Position()));
    FForm.PrepareVYQUpdate();
    try {
        TVyqUpdateBracket bracket(*shadow);
        shadow->SetSmooth(v.Smooth);
        shadow->SetAngle(v.Angle);
        shadow->SetSize(v.Size);
        shadow->SetTransparent(v.Transparent);
        // Moving any bar also turns the shadow on, which is why the check box is brought into line
        // below.
        shadow->SetEnable(true);
        shadow->SetMode(esm_Soft);
    } catch (...) {
        FForm.VYQUpdated();
        throw;
    }
    FForm.VYQUpdated();
    if (!CheckBoxTextShadow->Checked()) {
        // Both the flag and the Tag make CheckBoxTextShadowClick return at once, so ticking the
        // box here adds no undo step. The flag drops at the end of this block, while the Tag has
        // to be reset by hand.
        TFlagRaise quiet(FUpdatingLayerComponents);
        CheckBoxTextShadow->SetTag(1);
        CheckBoxTextShadow->SetChecked(true);
        CheckBoxTextShadow->SetTag(0);
    }
    FForm.ProjectEditor()->SetModified(true);
}
