// Brings the frame's controls into the state that fits the active layer.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ControlScaling.h"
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

// The first matching test wins, so a class derived from a tested one needs its own test placed
// earlier to get a kind of its own. A null Layer fails each cast and gives Other, so the caller
// need not check for an active layer.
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

// Works in three steps: it reads the active layer and the present control values into a
// TControlChoices, lets ControlStateFor turn those into a TControlState, and applies the result to
// the controls. The rules about what is enabled or visible therefore belong in ControlStateFor,
// while this method decides which controls each answer reaches.
void TFrameTitleTemplate::UpdateComponents()
{
    // Changing controls below can raise their events, and a handler may lead back here. The flag
    // ends such a nested call at once, and it also makes SettingsPanelToBkgnd skip its write to
    // the page.
    if (FUpdatingComponents)
        return;
    FUpdatingComponents = true;
    // Many enable and visibility changes, one repaint.
    struct TUpdateLock {
        // The lock lives outside the try block, so it is released after the flag is reset, on the
        // normal path and when an exception leaves the method. Copying is deleted because a copy
        // would release the lock a second time.
        explicit TUpdateLock(TWinControl *Control) { LockWindowUpdateNested(Control); }
        ~TUpdateLock() { LockWindowUpdateNested(nullptr); }
        TUpdateLock(const TUpdateLock &) = delete;
        TUpdateLock &operator=(const TUpdateLock &) = delete;
    } lock(this);
    try {
        // May be null when no layer is active: the casts then fail, c.Kind keeps its default and
        // HasRecord is false.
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
        // With neither button checked the background is None, whereas the shape and text fills
        // below fall back to Solid.
        c.Background = ButtonBgSolid->Checked()     ? TEditBackground::Solid
                       : ButtonBgPicture->Checked() ? TEditBackground::Picture
                                                    : TEditBackground::None;
        c.ShapeFill = RadioButtonShapeGradient->Checked()  ? TEditFill::Gradient
                      : RadioButtonShapeTexture->Checked() ? TEditFill::Texture
                                                           : TEditFill::Solid;
        c.TrapezeIsosceles = CheckBoxTrapezeIsosceles->Checked();
        c.TextFill = RadioButtonTextGradient->Checked()  ? TEditFill::Gradient
                     : RadioButtonTextTexture->Checked() ? TEditFill::Texture
                                                         : TEditFill::Solid;
        // Focus is read before MemoText is enabled or disabled further down, since disabling a
        // control can take its focus away.
        c.MemoFocused = MemoText->Focused();
        c.ViewCanPaste = ProjectViewMenu->View()->IsPaste({vcm_ActiveLayer});
        // A clipboard that cannot be asked leaves the paste item as it is.
        bool pasteKnown = true;
        if (c.MemoFocused) {
            // Caught here so that a clipboard failure costs only the paste item; in the outer
            // handler it would abandon the whole update.
            try {
                c.ClipboardHasText = Clipboard()->HasFormat(CF_TEXT);
            } catch (...) {
                LogSwallowedException("TFrameTitleTemplate.UpdateComponents");
                pasteKnown = false;
            }
        }
        c.TextAnim = {TextAnim.AnimationIn->ItemIndex(), TextAnim.AnimationOut->ItemIndex()};
        c.PictureAnim = {ImageAnim.AnimationIn->ItemIndex(), ImageAnim.AnimationOut->ItemIndex()};
        c.ShapeAnim = {ShapeAnim.AnimationIn->ItemIndex(), ShapeAnim.AnimationOut->ItemIndex()};
        // All choices are gathered above this line and controls change only below it, so the rules
        // judge one consistent set of values rather than a half-updated panel.
        const TControlState s = ControlStateFor(c);
        const auto enable = [](std::initializer_list<TControl *> Controls, bool On) {
            for (TControl *control : Controls)
                control->SetEnabled(On);
        };
        const auto show = [](std::initializer_list<TControl *> Controls, bool On) {
            for (TControl *control : Controls)
                control->SetVisible(On);
        };

        ShapeBgSolid->SetEnabled(s.BgSolid);
        ButtonBgSelectPicture->SetEnabled(s.BgPicture);
        enable({CutEdit, CutBeginButton, CutEndButton, ButtonUpLeft, ButtonDownLeft, ButtonUpRight,
                ButtonDownRight, LabelCutCaption},
               s.Span);
        ProgressBar->SetCutMode(s.Span);

        MemoText->SetEnabled(s.Text);
        // The gradient and texture controls are enabled for any text fill; which of them the user
        // sees is settled by the visibility calls after this list. With a gradient fill, for
        // example, ButtonTextTexture can be enabled yet hidden.
        enable({ComboBoxFonts,
                ButtonFontStyle1,
                ButtonFontStyle2,
                ButtonFontAlign1,
                ButtonFontAlign2,
                ButtonFontAlign3,
                RadioButtonTextSolid,
                RadioButtonTextGradient,
                RadioButtonTextTexture,
                ShapeTextGradient1,
                ShapeTextGradient2,
                ButtonTextTexture,
                ComboBoxTextGradientStyle,
                CheckBoxTextShadow,
                ButtonPipetteTextShadow,
                CheckBoxTextConture,
                ButtonPipetteTextConture,
                CheckBoxProp1,
                ShapeTextConture,
                ShapeTextShadow,
                SmoothTextShadow,
                TransparentTextShadow,
                AngleTextShadow,
                SizeTextShadow,
                ThickTextConture,
                ButtonDeleteText,
                TrackBarTextAlpha},
               s.Text);
        // Kept out of the list above because these two follow s.TextSolid instead of s.Text.
        // Adding them there as well would have no lasting effect, as this later call decides.
        enable({ShapeTextSolid, ButtonPipetteTextSolid}, s.TextSolid);
        show({ShapeTextGradient1, ShapeTextGradient2, ComboBoxTextGradientStyle}, s.TextGradientVisible);
        ButtonTextTexture->SetVisible(s.TextTextureVisible);

        enable({ButtonDeleteImage, TrackBarImageAlpha, CheckBoxImageShadow, CheckBoxImageConture,
                ButtonPipetteImageSolid, ShapeImageConture, CheckBoxProp2, CheckBoxClipartMask,
                ButtonClipartMask},
               s.Picture);

        enable({ButtonDeleteShape,
                TrackBarShapeAlpha,
                CheckBoxShapeShadow,
                ButtonPipetteShapeShadow,
                ShapeShapeShadow,
                CheckBoxShapeConture,
                ButtonPipetteShapeConture,
                SmoothShapeShadow,
                TransparentShapeShadow,
                AngleShapeShadow,
                SizeShapeShadow,
                ShapeShapeConture,
                CheckBoxProp3,
                RadioButtonShapeSolid,
                RadioButtonShapeGradient,
                RadioButtonShapeTexture,
                ThickShapeConture,
                ShapeShapeGradient1,
                ShapeShapeGradient2,
                ButtonShapeTexture,
                ComboBoxShapeGradientStyle},
               s.Shape);
        // Same split as for text: the swatch and its pipette follow the solid fill, not merely the
        // presence of a shape.
        enable({ShapeShapeSolid, ButtonPipetteShapeSolid}, s.ShapeSolid);
        show({ShapeShapeGradient1, ShapeShapeGradient2, ComboBoxShapeGradientStyle}, s.ShapeGradientVisible);
        ButtonShapeTexture->SetVisible(s.ShapeTextureVisible);
        UpdateShapeOptionsLayout(s.ShapeOptions, s.TrapezeSlopeRight);

        // The transparency label of the kind being edited reads dark, the others grey.
        for (const auto &[label, on] :
             {std::pair{LabelTextAlpha, s.Text}, std::pair{LabelImageAlpha, s.Picture},
              std::pair{LabelShapeAlpha, s.Shape}}) {
            // The three bytes of each value are equal, so both are neutral greys whatever the byte
            // order: 0x21 is 33 and 0x93 is 147 per channel.
            label->Font().Color = on ? TColor(0x212121) : TColor(0x939393);
            label->FontChanged();
        }

        for (const char *name : {"ItemDelete", "ItemCut", "ItemCopy"})
            if (TMenuItem *item = MenuItem(QString::fromLatin1(name)))
                item->SetEnabled(s.DeleteCutCopy);
        // When the clipboard query failed, s.Paste was worked out without a real answer, so the
        // item keeps its earlier state.
        if (TMenuItem *paste = MenuItem(QStringLiteral("ItemPaste")); paste != nullptr && pasteKnown)
            paste->SetEnabled(s.Paste);
        // All three panels are refreshed on each pass, not just the active layer's, each from its
        // own pair of in and out choices.
        UpdateAnimationControls(TEditLayerKind::Text, s.TextAnim);
        UpdateAnimationControls(TEditLayerKind::Picture, s.PictureAnim);
        UpdateAnimationControls(TEditLayerKind::Shape, s.ShapeAnim);
        // Puts the text panel back to a default caption, with its boxes and style buttons off.
        // FUpdatingComponents is still set here, so handlers that test it ignore these changes.
        if (s.ResetText) {
            FCutEditMuted = true;
            MemoText->SetText(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_TEXT_DEF"),
                                             QString::fromUtf16(u"Текст")));
            FCutEditMuted = false;
            for (TCheckBox *box : {CheckBoxProp1, CheckBoxTextShadow, CheckBoxTextConture})
                box->SetChecked(false);
            for (TSpeedButton *b :
                 {ButtonFontStyle1, ButtonFontStyle2, ButtonFontAlign1, ButtonFontAlign2, ButtonFontAlign3})
                b->SetDown(false);
            // Takes the colour last held by the shared dialog. ShapeBgSolidMouseDown also stores
            // its colour there, so one chosen for the background can appear in these swatches.
            for (TPanel *swatch : {ShapeTextSolid, ShapeTextShadow, ShapeTextConture})
                swatch->SetColor(ColorDialog->Color);
        }
    } catch (...) {
        // If the flag stayed set after an exception, later calls would return at the first test
        // and the controls would stop following the layer.
        FUpdatingComponents = false;
        throw;
    }
    FUpdatingComponents = false;
}
