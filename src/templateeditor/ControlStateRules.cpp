/*
 * Derives the state of the editor's controls from a plain copy of the user's choices, without
 * touching the controls themselves. ControlStateFor sets the flags of the background, the layer
 * kind and its fill, then asks AnimationPanelsFor once per layer kind. Only the kind being edited
 * can get enabled animation controls, since its own flag is passed as KindEnabled.
 */
#include "src/templateeditor/ControlStateRules.h"

#include <initializer_list>

namespace
{
bool OneOf(int32_t V, std::initializer_list<int32_t> List)
{
    for (int32_t x : List)
        if (x == V)
            return true;
    return false;
}
} // namespace

TAnimationPanels AnimationPanelsFor(bool KindEnabled, bool HasRecord, TAnimationChoice C)
{
    TAnimationPanels P;
    P.InEnabled = KindEnabled && HasRecord;
    // An item of 0 or below has no time to set.
    P.InTimeEnabled = P.InEnabled && C.In > 0;
    // Run lines and the diagonal run last the whole span: no out animation after them.
    P.OutEnabled = P.InEnabled && !OneOf(C.In, {6, 7, 12});
    P.OutTimeEnabled = P.OutEnabled && C.Out > 0;
    // The rows from here on follow the chosen items alone, not the enabled flags: with In 12 and
    // Out 2 the out box is disabled, yet OutTypePanel is true.
    P.RunLinePanel = OneOf(C.In, {6, 7, 9, 10, 11, 12, 13});
    P.RunLineHoriz = C.In == 6;
    P.RunLineVert = C.In == 7;
    P.DrawDirection = OneOf(C.In, {9, 10, 11});
    P.StartCorner = OneOf(C.In, {12, 13});
    P.InTypePanel = OneOf(C.In, {1, 2, 3, 4, 5, 8, 9, 10, 11, 13});
    P.ErasePanel = OneOf(C.Out, {7, 8, 9, 10});
    P.MoveToCorner = C.Out == 10;
    P.OutTypePanel = C.Out >= 1 && C.Out <= 10;
    return P;
}

TControlState ControlStateFor(const TControlChoices &C)
{
    TControlState S;
    S.BgSolid = C.Background == TEditBackground::Solid;
    S.BgGradient = C.Background == TEditBackground::Gradient;
    S.BgTexture = C.Background == TEditBackground::Texture;
    S.BgPicture = C.Background == TEditBackground::Picture;
    S.Span = C.Kind != TEditLayerKind::None;

    S.Text = C.Kind == TEditLayerKind::Text;
    S.TextSolid = S.Text && C.TextFill == TEditFill::Solid;
    S.TextGradientVisible = S.Text && C.TextFill == TEditFill::Gradient;
    S.TextTextureVisible = S.Text && C.TextFill == TEditFill::Texture;

    S.Picture = C.Kind == TEditLayerKind::Picture;

    S.Shape = C.Kind == TEditLayerKind::Shape;
    S.ShapeSolid = S.Shape && C.ShapeFill == TEditFill::Solid;
    S.ShapeGradientVisible = S.Shape && C.ShapeFill == TEditFill::Gradient;
    S.ShapeTextureVisible = S.Shape && C.ShapeFill == TEditFill::Texture;
    S.ShapeParamsCaption = S.Shape && C.Shape != TEditShapeKind::Other;
    // The layer kind is asked first, so a shape choice left from before opens no options panel for
    // a text or picture layer.
    S.ShapeOptions = S.Shape ? C.Shape : TEditShapeKind::Other;
    S.TrapezeSlopeRight = !C.TrapezeIsosceles;

    S.DeleteCutCopy = S.Text || S.Picture || S.Shape;
    S.Paste = (C.MemoFocused && C.ClipboardHasText) || C.ViewCanPaste;
    S.ResetText = !S.Text;

    S.TextAnim = AnimationPanelsFor(S.Text, C.HasRecord, C.TextAnim);
    S.PictureAnim = AnimationPanelsFor(S.Picture, C.HasRecord, C.PictureAnim);
    S.ShapeAnim = AnimationPanelsFor(S.Shape, C.HasRecord, C.ShapeAnim);
    return S;
}
