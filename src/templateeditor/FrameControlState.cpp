// Brings the frame's controls into the state that fits the active layer.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/ControlStateRules.h"

namespace
{

TEditShapeKind ShapeKindOf(const TVyqLayer *Layer)
{
    if (dynamic_cast<const TVyqLayerShapeArrow *>(Layer) != nullptr)
        return TEditShapeKind::Arrow;
    if (dynamic_cast<const TVyqLayerShapeRect *>(Layer) != nullptr)
        return TEditShapeKind::Rect;
    if (dynamic_cast<const TVyqLayerShapeStar *>(Layer) != nullptr)
        return TEditShapeKind::Star;
    if (dynamic_cast<const TVyqLayerShapeParallelogram *>(Layer) != nullptr)
        return TEditShapeKind::Parallelogram;
    if (dynamic_cast<const TVyqLayerShapeTrapeze *>(Layer) != nullptr)
        return TEditShapeKind::Trapeze;
    if (dynamic_cast<const TVyqLayerShapeArc *>(Layer) != nullptr)
        return TEditShapeKind::Arc;
    return TEditShapeKind::Other;
}

} // namespace

void TFrameTitleTemplate::UpdateComponents()
{
    if (FUpdatingComponents)
        return;
    FUpdatingComponents = true;
    try {
        const TVyqLayer *layer = ProjectViewMenu->GetActiveLayer();
        TControlChoices c;
        if (dynamic_cast<const TVyqLayerText *>(layer) != nullptr)
            c.Kind = TEditLayerKind::Text;
        else if (dynamic_cast<const TVyqLayerPicture *>(layer) != nullptr)
            c.Kind = TEditLayerKind::Picture;
        else if (dynamic_cast<const TVyqLayerShape *>(layer) != nullptr)
            c.Kind = TEditLayerKind::Shape;
        c.Shape = ShapeKindOf(layer);
        c.HasRecord = layer != nullptr && layer->UserData() != nullptr;
        c.ShapeFill = RadioButtonShapeGradient->Checked()  ? TEditFill::Gradient
                      : RadioButtonShapeTexture->Checked() ? TEditFill::Texture
                                                           : TEditFill::Solid;
        c.TrapezeIsosceles = CheckBoxTrapezeIsosceles->Checked();
        c.TextFill = RadioButtonTextGradient->Checked()  ? TEditFill::Gradient
                     : RadioButtonTextTexture->Checked() ? TEditFill::Texture
                                                         : TEditFill::Solid;
        c.MemoFocused = MemoText->Focused();
        c.TextAnim = {TextAnim.AnimationIn->ItemIndex(), TextAnim.AnimationOut->ItemIndex()};
        c.PictureAnim = {ImageAnim.AnimationIn->ItemIndex(), ImageAnim.AnimationOut->ItemIndex()};
        c.ShapeAnim = {ShapeAnim.AnimationIn->ItemIndex(), ShapeAnim.AnimationOut->ItemIndex()};
        const TControlState s = ControlStateFor(c);

        const bool span = layer != nullptr;
        for (TControl *control : std::initializer_list<TControl *>{
                 CutEdit, CutBeginButton, CutEndButton, ButtonUpLeft, ButtonDownLeft, ButtonUpRight,
                 ButtonDownRight, LabelCutCaption})
            control->SetEnabled(span);
        ProgressBar->SetCutMode(span);
        MemoText->SetEnabled(s.Text);
        ButtonDeleteText->SetEnabled(s.Text);
        ShapeTextSolid->SetEnabled(s.TextSolid);
        for (TControl *control : std::initializer_list<TControl *>{ShapeTextGradient1, ShapeTextGradient2,
                                                                   ComboBoxTextGradientStyle})
            control->SetVisible(s.TextGradientVisible);
        ButtonTextTexture->SetVisible(s.TextTextureVisible);
        ButtonDeleteImage->SetEnabled(s.Picture);
        ButtonDeleteShape->SetEnabled(s.Shape);
        for (TControl *control : std::initializer_list<TControl *>{
                 TrackBarImageAlpha, CheckBoxImageShadow, CheckBoxImageConture, ShapeImageConture,
                 CheckBoxProp2, CheckBoxClipartMask, ButtonClipartMask})
            control->SetEnabled(s.Picture);
        for (TControl *control : std::initializer_list<TControl *>{
                 TrackBarShapeAlpha, CheckBoxShapeShadow, ShapeShapeShadow, CheckBoxShapeConture,
                 SmoothShapeShadow, TransparentShapeShadow, AngleShapeShadow, SizeShapeShadow,
                 ShapeShapeConture, CheckBoxProp3, RadioButtonShapeSolid, RadioButtonShapeGradient,
                 RadioButtonShapeTexture, ThickShapeConture, ShapeShapeGradient1, ShapeShapeGradient2,
                 ButtonShapeTexture, ComboBoxShapeGradientStyle})
            control->SetEnabled(s.Shape);
        ShapeShapeSolid->SetEnabled(s.ShapeSolid);
        for (TControl *control : std::initializer_list<TControl *>{ShapeShapeGradient1, ShapeShapeGradient2,
                                                                   ComboBoxShapeGradientStyle})
            control->SetVisible(s.ShapeGradientVisible);
        ButtonShapeTexture->SetVisible(s.ShapeTextureVisible);
        UpdateShapeOptionsLayout(s.ShapeOptions, s.TrapezeSlopeRight);
        const bool any = s.Text || s.Picture || s.Shape;
        for (const char *name : {"ItemDelete", "ItemCut", "ItemCopy"})
            if (TMenuItem *item = MenuItem(QString::fromLatin1(name)))
                item->SetEnabled(any);
        if (TMenuItem *paste = MenuItem(QStringLiteral("ItemPaste")))
            paste->SetEnabled(ProjectViewMenu->View()->IsPaste({vcm_ActiveLayer}));
        UpdateAnimationControls(TEditLayerKind::Text, s.TextAnim);
        UpdateAnimationControls(TEditLayerKind::Picture, s.PictureAnim);
        UpdateAnimationControls(TEditLayerKind::Shape, s.ShapeAnim);
        if (s.ResetText) {
            FCutEditMuted = true;
            MemoText->SetText(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_TEXT_DEF"),
                                             QString::fromUtf16(u"Текст")));
            FCutEditMuted = false;
        }
    } catch (...) {
        FUpdatingComponents = false;
        throw;
    }
    FUpdatingComponents = false;
}
