#pragma once
// Which controls of the template editor are enabled and shown for the layer being edited and the
// user's current choices. The frame applies the answer to its controls.
#include <cstdint>

enum class TEditLayerKind : uint8_t { None, Text, Picture, Shape };
// Shapes with an options panel of their own; Other for the rest.
enum class TEditShapeKind : uint8_t { Other, Arrow, Rect, Star, Parallelogram, Trapeze, Arc };
enum class TEditFill : uint8_t { Solid, Gradient, Texture };
enum class TEditBackground : uint8_t { None, Solid, Gradient, Texture, Picture };

// The item indexes of a kind's in and out animation boxes.
struct TAnimationChoice {
    int32_t In = 0;
    int32_t Out = 0;
};

struct TControlChoices {
    TEditLayerKind Kind = TEditLayerKind::None;
    TEditShapeKind Shape = TEditShapeKind::Other;
    bool HasRecord = false; // the layer carries its show span and animations
    TEditBackground Background = TEditBackground::None;
    TEditFill TextFill = TEditFill::Solid;
    TEditFill ShapeFill = TEditFill::Solid;
    TAnimationChoice TextAnim, PictureAnim, ShapeAnim;
    bool TrapezeIsosceles = false;
    bool MemoFocused = false;
    bool ClipboardHasText = false;
    bool ViewCanPaste = false;
};

struct TAnimationPanels {
    bool InEnabled = false;
    bool InTimeEnabled = false;
    bool OutEnabled = false;
    bool OutTimeEnabled = false;
    bool RunLinePanel = false; // and inside it:
    bool RunLineHoriz = false;
    bool RunLineVert = false;
    bool DrawDirection = false;
    bool StartCorner = false;
    bool InTypePanel = false;
    bool ErasePanel = false; // and inside it the move-to-corner box, else the erase direction box
    bool MoveToCorner = false;
    bool OutTypePanel = false;
};

struct TControlState {
    bool BgSolid = false, BgGradient = false, BgTexture = false, BgPicture = false;
    bool Span = false; // the show-span controls and the bar's cut mode
    bool Text = false; // the memo and every text property control
    bool TextSolid = false, TextGradientVisible = false, TextTextureVisible = false;
    bool Picture = false;
    bool Shape = false;
    bool ShapeSolid = false, ShapeGradientVisible = false, ShapeTextureVisible = false;
    bool ShapeParamsCaption = false;
    TEditShapeKind ShapeOptions = TEditShapeKind::Other; // the one options panel shown; Other for none
    bool TrapezeSlopeRight = false;
    bool DeleteCutCopy = false;
    bool Paste = false;
    bool ResetText = false; // the memo ends disabled: its text and text choices return to defaults
    TAnimationPanels TextAnim, PictureAnim, ShapeAnim;
};

// The rows of one kind's animation settings; KindEnabled: its delete button is enabled.
TAnimationPanels AnimationPanelsFor(bool KindEnabled, bool HasRecord, TAnimationChoice Choice);
TControlState ControlStateFor(const TControlChoices &C);
