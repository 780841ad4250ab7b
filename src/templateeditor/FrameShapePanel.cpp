// The shape options of the active shape layer: fill, contour, shadow, transparency, proportions
// and the geometry of arrows, rectangles, stars, parallelograms, trapezes and arcs.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqTexture.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/sharedforms/FormGallery.h"
#include "src/titles/TextLayerRules.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace
{

// Builds the shape tab and keeps it in step with the active shape layer. SettingsShapeToPanel
// loads the layer into the controls with FUpdatingComponents up, and SettingsPanelToShape writes
// the tab back in one update bracket and repaints the view. Most handlers end in that full write,
// while dragging the contour or shadow bars takes a shorter path that touches just the stroke or
// the shadow. Shadow and contour colours go straight to the layer, because the full write does not
// carry them. Each bar's scale appears in both directions, so a change to a range or divisor has
// to be made in both.
constexpr int32_t OptionsTop = 284;
// Row n of a geometry panel starts at n * OptionRow, so the third row sits at 64.
constexpr int32_t OptionRow = 32;

// Number of bar steps that make up a width equal to the whole shape size. The Tag stretches the
// scale for fine control: Max 100 with Tag 10 gives 1000, so position 25 means 0.025 and the bar's
// end means 0.1. A Tag of 0 counts as 1, so it cannot turn the divisor into zero.
int32_t ContourScale(const TTrackBar &Bar)
{
    return Bar.Max() * std::max<int32_t>(1, int32_t(Bar.Tag()));
}

// Turns a fraction into a bar position by rounding, not cutting, so a value written as position /
// 100 comes back to the same position. Negative slopes work too: -0.25 gives -25.
int32_t Percent(float Value)
{
    return int32_t(std::lround(double(Value) * 100));
}

// The four values fill the result by position, in the order smooth, angle, size, transparent. They
// share one type, so swapped bars would still compile.
TShadowPositions BarsToPositions(const TTrackBar &Smooth, const TTrackBar &Angle, const TTrackBar &Size,
                                 const TTrackBar &Transparent)
{
    return {Smooth.Position(), Angle.Position(), Size.Position(), Transparent.Position()};
}

} // namespace

// Creates the controls with their defaults first and attaches the bar and box handlers near the
// end, so setting ranges and start positions does not reach a layer. The frame is passed as owner
// to every control, which ties their lifetime to it and lets FindComponent find them by name.
void TFrameTitleTemplate::BuildShapePanel()
{
    ScrollBoxShape = new TScrollBox(this);
    ScrollBoxShape->SetName(QStringLiteral("ScrollBoxShape"));
    ScrollBoxShape->SetParent(TabSheetShape);
    ScrollBoxShape->SetBounds(0, 44, 463, 560);
    PanelPageShape = new TPanel(this);
    PanelPageShape->SetName(QStringLiteral("PanelPageShape"));
    PanelPageShape->SetParent(ScrollBoxShape);
    PanelPageShape->SetShowCaption(false);
    PanelPageShape->SetBevelOuter(bvNone);
    // Comes to 284 + 96 + 192 + 8 = 580, taller than the scroll box's first height of 560.
    PanelPageShape->SetBounds(0, 0, 440, OptionsTop + 3 * OptionRow + 6 * OptionRow + 8);
    // The top 44 pixels of the tab stay free and the scroll box takes the rest. On a tab lower
    // than that, say 30 pixels, the height would be -14 and is held at 0.
    TabSheetShape->OnResize = [this](TObject *) {
        ScrollBoxShape->SetBounds(0, 44, TabSheetShape->Width(), std::max(0, TabSheetShape->Height() - 44));
    };

    // The names are more than decoration: UpdateShapeGeometryLabels finds the value labels by
    // them.
    const auto named = [&](auto *C, const char *Name, TWinControl *Parent) {
        C->SetName(QString::fromLatin1(Name));
        C->SetParent(Parent);
        return C;
    };
    // Top is that of the 24 pixel control beside the label; 3 pixels more centre the 18 pixel
    // label on it.
    const auto label = [&](const char *Name, TWinControl *Parent, const char16_t *Caption, int32_t Left,
                           int32_t Top, int32_t Width) {
        auto *l = named(new TLabel(this), Name, Parent);
        l->SetCaption(QString::fromUtf16(Caption));
        l->SetBounds(Left, Top + 3, Width, 18);
        return l;
    };
    const auto swatch = [&](const char *Name, TWinControl *Parent, int32_t Left, int32_t Top) {
        auto *p = named(new TPanel(this), Name, Parent);
        p->SetShowCaption(false);
        p->SetBounds(Left, Top, 40, 24);
        p->SetColor(clBlack);
        return p;
    };
    const auto check = [&](const char *Name, TWinControl *Parent, const char16_t *Caption, int32_t Left,
                           int32_t Top, int32_t Width) {
        auto *c = named(new TCheckBox(this), Name, Parent);
        c->SetCaption(QString::fromUtf16(Caption));
        c->SetBounds(Left, Top, Width, 24);
        return c;
    };
    const auto bar = [&](const char *Name, TWinControl *Parent, int32_t Min, int32_t Max, int32_t Position,
                         int32_t Left, int32_t Top, int32_t Width) {
        auto *b = named(new TTrackBar(this), Name, Parent);
        b->SetMin(Min);
        b->SetMax(Max);
        b->SetPosition(Position);
        b->SetTickStyle(tsNone);
        b->SetBounds(Left, Top, Width, 24);
        return b;
    };
    const auto panel = [&](const char *Name, TWinControl *Parent, int32_t Top, int32_t Height) {
        auto *p = named(new TPanel(this), Name, Parent);
        p->SetShowCaption(false);
        p->SetBevelOuter(bvNone);
        p->SetBounds(0, Top, 440, Height);
        return p;
    };

    // Fill.
    TPanel *fill = panel("PanelShapeBg", PanelPageShape, 0, 64);
    // The buttons share one parent, which makes them a single group where checking one clears the
    // others. They also share one handler, which tells them apart by Sender.
    const auto radio = [&](const char *Name, const char16_t *Caption, int32_t Left) {
        auto *r = named(new TRadioButton(this), Name, fill);
        r->SetCaption(QString::fromUtf16(Caption));
        r->SetBounds(Left, 4, 104, 24);
        r->OnClick = [this](TObject *Sender) { RadioButtonShapeSolidClick(Sender); };
        return r;
    };
    RadioButtonShapeSolid = radio("RadioButtonShapeSolid", u"Цвет", 8);
    RadioButtonShapeGradient = radio("RadioButtonShapeGradient", u"Градиент", 116);
    RadioButtonShapeTexture = radio("RadioButtonShapeTexture", u"Текстура", 224);
    ShapeShapeSolid = swatch("ShapeShapeSolid", fill, 8, 34);
    ShapeShapeGradient1 = swatch("ShapeShapeGradient1", fill, 56, 34);
    ShapeShapeGradient2 = swatch("ShapeShapeGradient2", fill, 100, 34);
    ComboBoxShapeGradientStyle = named(new TComboBox(this), "ComboBoxShapeGradientStyle", fill);
    ComboBoxShapeGradientStyle->SetStyle(csDropDownList);
    ComboBoxShapeGradientStyle->SetBounds(146, 34, 220, 24);
    // The item index is used directly as the TVyqGradientStyle value, so the list must stay
    // unsorted and in the order of that type.
    for (const QString &style : GradientStyleNames())
        ComboBoxShapeGradientStyle->Items().Add(style);
    ComboBoxShapeGradientStyle->SetItemIndex(int32_t(gsLinearH));
    ButtonShapeTexture = named(new TButton(this), "ButtonShapeTexture", fill);
    ButtonShapeTexture->SetCaption(QString::fromUtf16(u"Выбрать текстуру..."));
    ButtonShapeTexture->SetBounds(56, 33, 180, 26);
    // Hidden store for the texture's file name. Empty text is how the handlers see that no texture
    // has been chosen yet.
    EditShapeTexture = named(new TEdit(this), "EditShapeTexture", fill);
    EditShapeTexture->SetVisible(false);

    // Contour and shadow.
    CheckBoxShapeConture = check("CheckBoxShapeConture", PanelPageShape, u"Контур", 8, 70, 90);
    ShapeShapeConture = swatch("ShapeShapeConture", PanelPageShape, 100, 70);
    ThickShapeConture = bar("ThickShapeConture", PanelPageShape, 0, 100, 2, 172, 70, 208);
    // Read by ContourScale as a multiplier; the start position 2 therefore stands for a width of
    // 0.002 of the shape.
    ThickShapeConture->SetTag(10);
    CheckBoxShapeShadow = check("CheckBoxShapeShadow", PanelPageShape, u"Тень", 8, 102, 90);
    ShapeShapeShadow = swatch("ShapeShapeShadow", PanelPageShape, 100, 102);
    label("LabelShapeShadowAngle", PanelPageShape, u"Угол", 8, 132, 70);
    AngleShapeShadow = bar("AngleShapeShadow", PanelPageShape, 0, 360, 45, 80, 132, 130);
    label("LabelShapeShadowSmooth", PanelPageShape, u"Размытие", 220, 132, 70);
    SmoothShapeShadow = bar("SmoothShapeShadow", PanelPageShape, 0, 100, 40, 290, 132, 140);
    label("LabelShapeShadowSize", PanelPageShape, u"Смещение", 8, 162, 70);
    SizeShapeShadow = bar("SizeShapeShadow", PanelPageShape, 0, 200, 70, 80, 162, 130);
    label("LabelShapeShadowTransparent", PanelPageShape, u"Сила", 220, 162, 70);
    TransparentShapeShadow = bar("TransparentShapeShadow", PanelPageShape, 0, 100, 50, 290, 162, 140);

    // Transparency and proportions.
    label("LabelShapeTransparent", PanelPageShape, u"Прозрачность:", 8, 196, 90);
    TrackBarShapeAlpha = bar("TrackBarShapeAlpha", PanelPageShape, 0, 100, 100, 100, 196, 250);
    LabelShapeAlpha = label("LabelShapeAlpha", PanelPageShape, u"100 %", 356, 196, 60);
    CheckBoxProp3 = check("CheckBoxProp3", PanelPageShape, u"Сохранять пропорции", 8, 226, 240);

    // Geometry, one panel per kind at the same place.
    PanelShapeParamsCaption = panel("PanelShapeParamsCaption", PanelPageShape, 258, 24);
    PanelShapeParamsCaption->SetShowCaption(true);
    PanelShapeParamsCaption->SetCaption(QString::fromUtf16(u"Параметры фигуры"));
    // These panels lie on top of each other, so at most one may be visible. They start hidden, and
    // UpdateShapeOptionsLayout shows the one for the current kind.
    const auto options = [&](const char *Name) {
        TPanel *p = panel(Name, PanelPageShape, OptionsTop, 3 * OptionRow);
        p->SetVisible(false);
        return p;
    };
    // The caption stays empty until UpdateShapeGeometryLabels fills it. A new value label also
    // needs an entry in that method's table.
    const auto valueLabel = [&](const char *Name, TWinControl *Parent, int32_t Top) {
        return label(Name, Parent, u"", 372, Top, 60);
    };
    PanelLayerArrowOptions = options("PanelLayerArrowOptions");
    label("LabelLayerArrowSize", PanelLayerArrowOptions, u"Размер", 8, 0, 110);
    TrackBarLayerArrowSize = bar("TrackBarLayerArrowSize", PanelLayerArrowOptions, 0, 100, 100, 120, 0, 246);
    valueLabel("LabelLayerArrowSizeValue", PanelLayerArrowOptions, 0);
    label("LabelLayerArrowSlope", PanelLayerArrowOptions, u"Наклон", 8, OptionRow, 110);
    // The range is signed and gives slopes from -0.5 to 0.5.
    TrackBarLayerArrowSlope =
        bar("TrackBarLayerArrowSlope", PanelLayerArrowOptions, -50, 50, 50, 120, OptionRow, 246);
    valueLabel("LabelLayerArrowSlopeValue", PanelLayerArrowOptions, OptionRow);

    PanelLayerRectOptions = options("PanelLayerRectOptions");
    CheckBoxRectRounded = check("CheckBoxRectRounded", PanelLayerRectOptions, u"Скруглённые углы", 8, 0, 240);
    label("LabelLayerRectRadius", PanelLayerRectOptions, u"Радиус", 8, OptionRow, 110);
    // The bar's full length stands for a radius of 0.5, not 1: the position is divided by Max and
    // then by 2.
    TrackBarLayerRectRadius =
        bar("TrackBarLayerRectRadius", PanelLayerRectOptions, 0, 50, 50, 120, OptionRow, 246);
    valueLabel("LabelLayerRectRadiusValue", PanelLayerRectOptions, OptionRow);

    PanelLayerStarOptions = options("PanelLayerStarOptions");
    label("LabelLayerStarBeamCount", PanelLayerStarOptions, u"Лучей", 8, 0, 110);
    EditLayerStarBeamCount =
        named(new TsWzDecimalSpinEdit(this), "EditLayerStarBeamCount", PanelLayerStarOptions);
    EditLayerStarBeamCount->SetBounds(120, 0, 100, 24);
    EditLayerStarBeamCount->SetDecimalPlaces(0);
    EditLayerStarBeamCount->SetIncrement(1);
    // SettingsPanelToShape reads these two limits back from the control to clamp the count, so
    // they are set in this one place.
    EditLayerStarBeamCount->SetMinValue(3);
    EditLayerStarBeamCount->SetMaxValue(1000);
    EditLayerStarBeamCount->SetAllowNegative(false);
    EditLayerStarBeamCount->SetValue(5);
    label("LabelLayerStarBeamSize", PanelLayerStarOptions, u"Длина лучей", 8, OptionRow, 110);
    // The range of 1 to 99 keeps the beam size between 0.01 and 0.99, so the bar cannot give 0 or
    // 1.
    TrackBarlLayerStarBeamSize =
        bar("TrackBarlLayerStarBeamSize", PanelLayerStarOptions, 1, 99, 99, 120, OptionRow, 246);
    valueLabel("LabelLayerStarBeamSizeValue", PanelLayerStarOptions, OptionRow);

    PanelLayerParallelogramOptions = options("PanelLayerParallelogramOptions");
    label("LabelLayerParallelogramSlope", PanelLayerParallelogramOptions, u"Наклон", 8, 0, 110);
    TrackBarLayerParallelogramSlope =
        bar("TrackBarLayerParallelogramSlope", PanelLayerParallelogramOptions, 0, 100, 50, 120, 0, 246);
    valueLabel("LabelLayerParallelogramSlopeValue", PanelLayerParallelogramOptions, 0);

    PanelLayerTrapezeOptions = options("PanelLayerTrapezeOptions");
    CheckBoxTrapezeIsosceles =
        check("CheckBoxTrapezeIsosceles", PanelLayerTrapezeOptions, u"Равнобедренная", 8, 0, 240);
    LabelLayerTrapezeSlopeLeft =
        label("LabelLayerTrapezeSlopeLeft", PanelLayerTrapezeOptions, u"Наклон", 8, OptionRow, 110);
    TrackBarLayerTrapezeSlopeLeft =
        bar("TrackBarLayerTrapezeSlopeLeft", PanelLayerTrapezeOptions, -100, 100, 50, 120, OptionRow, 246);
    valueLabel("LabelLayerTrapezeSlopeLeftValue", PanelLayerTrapezeOptions, OptionRow);
    // The right slope has a panel of its own, so its caption, bar and value can be hidden together
    // when one slope is enough.
    PanelLayerTrapezeSlopeRight =
        panel("PanelLayerTrapezeSlopeRight", PanelLayerTrapezeOptions, 2 * OptionRow, OptionRow);
    label("LabelLayerTrapezeSlopeRight", PanelLayerTrapezeSlopeRight, u"Правый наклон", 8, 0, 110);
    TrackBarLayerTrapezeSlopeRight =
        bar("TrackBarLayerTrapezeSlopeRight", PanelLayerTrapezeSlopeRight, 0, 100, 50, 120, 0, 246);
    valueLabel("LabelLayerTrapezeSlopeRightValue", PanelLayerTrapezeSlopeRight, 0);

    PanelLayerArcOptions = options("PanelLayerArcOptions");
    label("LabelLayerArcThickness", PanelLayerArcOptions, u"Толщина", 8, 0, 110);
    TrackBarLayerArcThickness =
        bar("TrackBarLayerArcThickness", PanelLayerArcOptions, 1, 99, 50, 120, 0, 246);
    valueLabel("LabelLayerArcThicknessValue", PanelLayerArcOptions, 0);

    // Handlers.
    const auto alpha = [this](TObject *) { TrackBarShapeAlphaChange(); };
    TrackBarShapeAlpha->OnChange = alpha;
    CheckBoxProp3->OnClick = alpha;
    CheckBoxShapeShadow->OnClick = alpha;
    CheckBoxShapeConture->OnClick = alpha;
    ComboBoxShapeGradientStyle->OnChange = [this](TObject *) { ComboBoxShapeGradientStyleChange(); };
    ButtonShapeTexture->OnClick = [this](TObject *) { ButtonShapeTextureClick(); };
    for (TPanel *p : {ShapeShapeSolid, ShapeShapeGradient1, ShapeShapeGradient2})
        p->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
            ShapeShapeSolidMouseDown(Sender);
        };
    ShapeShapeShadow->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ShapeShapeShadowMouseDown();
    };
    ShapeShapeConture->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ShapeShapeContureMouseDown();
    };
    // While the bar is dragged only the stroke is changed. The release below runs the full write,
    // which also stores the layer's data lines.
    ThickShapeConture->OnChange = [this](TObject *) { ThickShapeContureChange(); };
    // Releasing a shadow bar leaves the rest of the tab alone; the contour bar applies it.
    ThickShapeConture->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        SettingsPanelToShape();
    };
    // Moving one of these bars sends all four positions to the shadow together.
    for (TTrackBar *b : {AngleShapeShadow, SmoothShapeShadow, SizeShapeShadow, TransparentShapeShadow}) {
        b->OnChange = [this](TObject *) { AngleShapeShadowChange(); };
        b->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            TransparentTextShadowMouseUp();
        };
    }
    // Kind is captured by value, because the inner function outlives this call and a reference to
    // the parameter would dangle.
    const auto geometry = [this](TEditShapeKind Kind) {
        return [this, Kind](TObject *) { ShapeGeometryChange(Kind); };
    };
    TrackBarLayerArrowSize->OnChange = geometry(TEditShapeKind::Arrow);
    TrackBarLayerArrowSlope->OnChange = geometry(TEditShapeKind::Arrow);
    CheckBoxRectRounded->OnClick = geometry(TEditShapeKind::Rect);
    TrackBarLayerRectRadius->OnChange = [this](TObject *) {
        // Moving the radius means rounded corners.
        if (!FUpdatingComponents && !CheckBoxRectRounded->Checked()) {
            // With the flag up, the box's own click handler does nothing. The tab is then applied
            // once, by the call below, with the rounded box already checked.
            FUpdatingComponents = true;
            CheckBoxRectRounded->SetChecked(true);
            FUpdatingComponents = false;
        }
        ShapeGeometryChange(TEditShapeKind::Rect);
    };
    EditLayerStarBeamCount->OnChange = geometry(TEditShapeKind::Star);
    TrackBarlLayerStarBeamSize->OnChange = geometry(TEditShapeKind::Star);
    TrackBarLayerParallelogramSlope->OnChange = geometry(TEditShapeKind::Parallelogram);
    CheckBoxTrapezeIsosceles->OnClick = geometry(TEditShapeKind::Trapeze);
    TrackBarLayerTrapezeSlopeLeft->OnChange = geometry(TEditShapeKind::Trapeze);
    TrackBarLayerTrapezeSlopeRight->OnChange = geometry(TEditShapeKind::Trapeze);
    TrackBarLayerArcThickness->OnChange = geometry(TEditShapeKind::Arc);

    // The radio buttons already have their handler here, so it can run from this line. It does
    // nothing unless a shape layer is active, but it does need ProjectViewMenu to exist.
    RadioButtonShapeSolid->SetChecked(true);
    UpdateShapeAlphaLabel();
    UpdateShapeGeometryLabels();
}

void TFrameTitleTemplate::UpdateShapeAlphaLabel()
{
    LabelShapeAlpha->SetCaption(QString::number(TrackBarShapeAlpha->Position()) + QStringLiteral(" %"));
}

// Writes each bar's raw position as a percentage next to it, so the radius bar at its end reads 50
// %, matching a stored 0.5. The beam count is absent because its spin edit shows its own number. A
// label that is not found under its name is skipped.
void TFrameTitleTemplate::UpdateShapeGeometryLabels()
{
    const std::pair<TTrackBar *, const char *> bars[] = {
        {TrackBarLayerArrowSize, "LabelLayerArrowSizeValue"},
        {TrackBarLayerArrowSlope, "LabelLayerArrowSlopeValue"},
        {TrackBarLayerRectRadius, "LabelLayerRectRadiusValue"},
        {TrackBarlLayerStarBeamSize, "LabelLayerStarBeamSizeValue"},
        {TrackBarLayerParallelogramSlope, "LabelLayerParallelogramSlopeValue"},
        {TrackBarLayerTrapezeSlopeLeft, "LabelLayerTrapezeSlopeLeftValue"},
        {TrackBarLayerTrapezeSlopeRight, "LabelLayerTrapezeSlopeRightValue"},
        {TrackBarLayerArcThickness, "LabelLayerArcThicknessValue"}};
    for (const auto &[bar, name] : bars)
        if (auto *l = dynamic_cast<TLabel *>(FindComponent(QString::fromLatin1(name))))
            l->SetCaption(QString::number(bar->Position()) + QStringLiteral(" %"));
}

// Shows the geometry panel of the given kind and hides the others. Other matches no entry of the
// table, so with it no panel is left visible and the caption goes too.
void TFrameTitleTemplate::UpdateShapeOptionsLayout(TEditShapeKind Shown, bool SlopeRight)
{
    const std::pair<TPanel *, TEditShapeKind> panels[] = {
        {PanelLayerArrowOptions, TEditShapeKind::Arrow},
        {PanelLayerRectOptions, TEditShapeKind::Rect},
        {PanelLayerStarOptions, TEditShapeKind::Star},
        {PanelLayerParallelogramOptions, TEditShapeKind::Parallelogram},
        {PanelLayerTrapezeOptions, TEditShapeKind::Trapeze},
        {PanelLayerArcOptions, TEditShapeKind::Arc}};
    // Visibility is set only where it differs, which spares panels already in the right state a
    // needless change.
    for (const auto &[panel, kind] : panels)
        if (panel->Visible() != (kind == Shown))
            panel->SetVisible(kind == Shown);
    PanelShapeParamsCaption->SetVisible(Shown != TEditShapeKind::Other);
    PanelLayerTrapezeSlopeRight->SetVisible(SlopeRight);
    // Three rows make 96 pixels and two make 64, so the panel shrinks when the right slope is
    // hidden.
    PanelLayerTrapezeOptions->SetHeight((SlopeRight ? 3 : 2) * OptionRow);
    // With a single slope on show, calling it the left one would mislead, so the caption loses the
    // side.
    LabelLayerTrapezeSlopeLeft->SetCaption(
        SlopeRight ? ReadLangString(QStringLiteral("VERSION180"), QStringLiteral("CAPTION_LEFT_BEVEL"),
                                    QString::fromUtf16(u"Левый наклон"))
                   : ReadLangString(QStringLiteral("VERSION180"), QStringLiteral("CAPTION_BEVEL"),
                                    QString::fromUtf16(u"Наклон")));
}

// Loads the active shape into the tab. The flag stays up throughout, because each SetChecked or
// SetPosition could otherwise start a handler that writes the half-loaded tab back to the layer.
void TFrameTitleTemplate::SettingsShapeToPanel()
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    const bool updating = FUpdatingComponents;
    FUpdatingComponents = true;
    try {
        if (shape != nullptr) {
            AddLayerAnimationRec(shape);
            TVyqFill *fill = shape->Fill();
            // Each button is compared with the mode on its own. A mode that is none of the three
            // leaves them all unchecked, and SettingsPanelToShape then leaves the fill as it is.
            RadioButtonShapeSolid->SetChecked(fill->Mode() == fm_Solid);
            RadioButtonShapeGradient->SetChecked(fill->Mode() == fm_Gradient);
            RadioButtonShapeTexture->SetChecked(fill->Mode() == fm_Texture);
            ShapeShapeSolid->SetColor(WinColor(fill->Solid()));
            // The text is cleared for a fill without a texture, so a name from the layer shown
            // before cannot pass for this one's.
            EditShapeTexture->SetText(fill->Texture() != nullptr ? fill->Texture()->FileName() : QString());
            if (TVyqGradient *gradient = fill->Gradient()) {
                ComboBoxShapeGradientStyle->SetItemIndex(int32_t(gradient->Style()));
                const TArrayOfColor32 &colors = gradient->Colors();
                // The tab has two swatches, so the first two colours are shown. Missing ones
                // appear as black and white.
                ShapeShapeGradient1->SetColor(colors.size() > 0 ? WinColor(colors[0]) : clBlack);
                ShapeShapeGradient2->SetColor(colors.size() > 1 ? WinColor(colors[1]) : clWhite);
            }
            CheckBoxProp3->SetChecked(shape->Prop());
            // As on the picture tab, the bar follows the animation record; a stored 0.35 shows as
            // 35.
            if (const TLayerAnimationRec *rec = LayerAnimationRecOf(shape))
                TrackBarShapeAlpha->SetPosition(Percent(rec->Transparent));
            UpdateShapeAlphaLabel();
            if (TVyqEffectShadow *shadow = FirstShadow(*shape)) {
                CheckBoxShapeShadow->SetChecked(shadow->Enable());
                ShapeShapeShadow->SetColor(WinColor(shadow->Color()));
                // The blur bar's Max is the scale for this conversion. PositionsToShadow must get
                // the same one on the way back, or the shadow would change by merely being shown
                // and applied.
                const TShadowPositions p = ShadowPositions(*shadow, SmoothShapeShadow->Max());
                SmoothShapeShadow->SetPosition(p.Smooth);
                AngleShapeShadow->SetPosition(p.Angle);
                // An absolute offset has no place on the bar.
                if (shadow->Persent())
                    SizeShapeShadow->SetPosition(p.Size);
                TransparentShapeShadow->SetPosition(p.Transparent);
            }
            TVyqStrokePolygon *stroke = shape->Stroke();
            CheckBoxShapeConture->SetChecked(stroke->Enable());
            // The bar speaks in shares of the shape's size; the width is kept as it is.
            if (!stroke->Persent()) {
                // Loading can therefore change the layer. The width is read before the switch and
                // written again after it, so the number survives whatever SetPersent does to it.
                const float width = stroke->Width();
                TVyqUpdateBracket bracket(*shape);
                stroke->SetPersent(true);
                stroke->SetWidth(width);
            }
            // Inverse of the division in SettingsPanelToShape: 0.025 * 1000 gives position 25.
            // Widths up to 0.1 fit on the bar.
            ThickShapeConture->SetPosition(
                int32_t(std::lround(double(stroke->Width()) * ContourScale(*ThickShapeConture))));
            ShapeShapeConture->SetColor(WinColor(stroke->Solid()));

            // Only the controls of the layer's own kind are loaded; those of the other kinds keep
            // their last values, which stay out of sight and are not written to this layer.
            if (auto *arrow = dynamic_cast<TVyqLayerShapeArrow *>(shape)) {
                // Reading X is enough here, since the tab writes the same size to both axes.
                TrackBarLayerArrowSize->SetPosition(
                    int32_t(std::lround(double(arrow->Size().X) * TrackBarLayerArrowSize->Max())));
                TrackBarLayerArrowSlope->SetPosition(Percent(arrow->Slope()));
            } else if (auto *rect = dynamic_cast<TVyqLayerShapeRect *>(shape)) {
                CheckBoxRectRounded->SetChecked(rect->Rounded());
                // Doubled because Max stands for 0.5: a radius of 0.25 gives 0.25 * 50 * 2 = 25.
                TrackBarLayerRectRadius->SetPosition(
                    int32_t(std::lround(double(rect->Radius()) * TrackBarLayerRectRadius->Max() * 2)));
            } else if (auto *star = dynamic_cast<TVyqLayerShapeStar *>(shape)) {
                EditLayerStarBeamCount->SetValue(star->BeamCount());
                TrackBarlLayerStarBeamSize->SetPosition(Percent(star->BeamSize()));
            } else if (auto *para = dynamic_cast<TVyqLayerShapeParallelogram *>(shape)) {
                TrackBarLayerParallelogramSlope->SetPosition(Percent(para->Slope()));
            } else if (auto *trapeze = dynamic_cast<TVyqLayerShapeTrapeze *>(shape)) {
                CheckBoxTrapezeIsosceles->SetChecked(trapeze->Isosceles());
                // X holds the left slope and Y the right one, in the same order as they are
                // written back.
                TrackBarLayerTrapezeSlopeLeft->SetPosition(Percent(trapeze->Slope().X));
                TrackBarLayerTrapezeSlopeRight->SetPosition(Percent(trapeze->Slope().Y));
            } else if (auto *arc = dynamic_cast<TVyqLayerShapeArc *>(shape)) {
                TrackBarLayerArcThickness->SetPosition(Percent(arc->Thickness()));
            }
            UpdateShapeGeometryLabels();
        } else {
            TrackBarShapeAlpha->SetPosition(100);
            UpdateShapeAlphaLabel();
            for (TCheckBox *c : {CheckBoxShapeShadow, CheckBoxShapeConture, CheckBoxProp3})
                c->SetChecked(false);
            ShapeShapeConture->SetColor(clBlack);
            ShapeShapeShadow->SetColor(clBlack);
        }
    } catch (...) {
        // Restored before the exception goes on; otherwise the tab's handlers would stay silent
        // afterwards.
        FUpdatingComponents = updating;
        throw;
    }
    FUpdatingComponents = updating;
    // Called with the flag back at its former value, after the controls have their final state.
    UpdateComponents();
}

// Writes every setting of the tab to the active shape except the shadow and contour colours, which
// SetShapeShadowColour and SetShapeContureColour store themselves. It does nothing while the tab
// is being loaded or when the active layer is not a shape.
void TFrameTitleTemplate::SettingsPanelToShape()
{
    if (FUpdatingComponents)
        return;
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (shape == nullptr)
        return;
    UpdateComponents();
    {
        // Groups the many changes below into one update, which closes at the end of this block and
        // so before the repaint.
        TVyqUpdateBracket bracket(*shape);
        shape->SetProp(CheckBoxProp3->Checked());
        shape->SetTransparent(float(TrackBarShapeAlpha->Position()) / 100);
        if (TVyqEffectShadow *shadow = FirstShadow(*shape)) {
            shadow->SetEnable(CheckBoxShapeShadow->Checked());
            // Bar values reach the shadow only when its box is both checked and enabled. Otherwise
            // just the on or off state is stored, and the shadow keeps its settings.
            if (CheckBoxShapeShadow->Checked() && CheckBoxShapeShadow->Enabled()) {
                // The layer renders again with its shadow.
                const TColor32 solid = shape->Fill()->Solid();
                // The colour is changed and put straight back, so the fill ends as it was; the
                // change itself is what matters.
                shape->Fill()->SetSolid(0);
                shape->Fill()->SetSolid(solid);
                PositionsToShadow(BarsToPositions(*SmoothShapeShadow, *AngleShapeShadow, *SizeShapeShadow,
                                                  *TransparentShapeShadow),
                                  SmoothShapeShadow->Max(), *shadow);
            }
        }
        TVyqStrokePolygon *stroke = shape->Stroke();
        stroke->SetEnable(CheckBoxShapeConture->Checked());
        // Set before the width, because the value below is a share of the shape's size: position
        // 25 gives 25 / 1000 = 0.025.
        stroke->SetPersent(true);
        stroke->SetWidth(float(ThickShapeConture->Position()) / float(ContourScale(*ThickShapeConture)));

        TVyqFill *fill = shape->Fill();
        // Only the chosen kind of fill is written. Colours, style or file name entered for the
        // other kinds wait in the controls until their radio button is checked.
        if (RadioButtonShapeSolid->Checked()) {
            fill->SetMode(fm_Solid);
            fill->SetSolid(Color32(ShapeShapeSolid->Color()));
        } else if (RadioButtonShapeTexture->Checked()) {
            fill->SetMode(fm_Texture);
            // The texture is asked for after the mode has been set, and a fill that has none is
            // passed over.
            if (fill->Texture() != nullptr)
                fill->Texture()->SetFileName(EditShapeTexture->Text());
        } else if (RadioButtonShapeGradient->Checked()) {
            fill->SetMode(fm_Gradient);
            if (TVyqGradient *gradient = fill->Gradient()) {
                // Clamped before the cast, so a list without a selection, index -1, gives style 0
                // and not an invalid one.
                gradient->SetStyle(TVyqGradientStyle(
                    std::clamp(ComboBoxShapeGradientStyle->ItemIndex(), 0, kVyqGradientStyleCount - 1)));
                // Replaces the gradient's colours with exactly the two from the swatches.
                gradient->SetColors(
                    {Color32(ShapeShapeGradient1->Color()), Color32(ShapeShapeGradient2->Color())});
            }
        }

        // The layer's class decides which geometry controls are read, so the values left in the
        // hidden panels cannot get into it.
        if (auto *arrow = dynamic_cast<TVyqLayerShapeArrow *>(shape)) {
            const float size =
                float(TrackBarLayerArrowSize->Position()) / float(TrackBarLayerArrowSize->Max());
            arrow->SetSize({size, size});
            arrow->SetSlope(float(TrackBarLayerArrowSlope->Position()) / 100);
        } else if (auto *rect = dynamic_cast<TVyqLayerShapeRect *>(shape)) {
            rect->SetRounded(CheckBoxRectRounded->Checked());
            // Position 25 of 50 gives 0.5, halved to a radius of 0.25. SettingsShapeToPanel
            // doubles it again.
            rect->SetRadius(float(TrackBarLayerRectRadius->Position()) /
                            float(TrackBarLayerRectRadius->Max()) / 2);
        } else if (auto *star = dynamic_cast<TVyqLayerShapeStar *>(shape)) {
            // Rounded first and clamped after, so the count is a whole number from 3 to 1000 even
            // if the edit holds something else, such as 2 while a number is being typed.
            star->SetBeamCount(std::clamp(int32_t(std::lround(EditLayerStarBeamCount->Value())),
                                          int32_t(EditLayerStarBeamCount->MinValue()),
                                          int32_t(EditLayerStarBeamCount->MaxValue())));
            star->SetBeamSize(float(TrackBarlLayerStarBeamSize->Position()) / 100);
        } else if (auto *para = dynamic_cast<TVyqLayerShapeParallelogram *>(shape)) {
            para->SetSlope(float(TrackBarLayerParallelogramSlope->Position()) / 100);
        } else if (auto *trapeze = dynamic_cast<TVyqLayerShapeTrapeze *>(shape)) {
            trapeze->SetIsosceles(CheckBoxTrapezeIsosceles->Checked());
            trapeze->SetSlope({float(TrackBarLayerTrapezeSlopeLeft->Position()) / 100,
                               float(TrackBarLayerTrapezeSlopeRight->Position()) / 100});
        } else if (auto *arc = dynamic_cast<TVyqLayerShapeArc *>(shape)) {
            arc->SetThickness(float(TrackBarLayerArcThickness->Position()) / 100);
        }
        // Done after the setters, so the data lines are renewed when the layer already holds its
        // new settings.
        shape->SetData(LayerDataLines(shape->Data()));
    }
    ProjectViewMenu->Invalidate();
}

// Also runs for the proportion, shadow and contour boxes. The label comes first, then the layer,
// then the record.
void TFrameTitleTemplate::TrackBarShapeAlphaChange()
{
    if (FUpdatingComponents)
        return;
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (shape == nullptr)
        return;
    UpdateShapeAlphaLabel();
    SettingsPanelToShape();
    // The record takes the value from the layer once it has been written. Without this the next
    // SettingsShapeToPanel would move the bar back to the old transparency.
    if (TLayerAnimationRec *rec = LayerAnimationRecOf(shape))
        rec->Transparent = shape->Transparent();
}

// Applies the tab only if the active layer is of the kind the changed control belongs to. A change
// in a control of another kind thus leaves the layer alone.
void TFrameTitleTemplate::ShapeGeometryChange(TEditShapeKind Kind)
{
    if (FUpdatingComponents)
        return;
    const TVyqLayer *layer = ProjectViewMenu->GetActiveLayer();
    // A cast from a null layer gives null, so having no active layer ends in the same early return
    // as having the wrong kind.
    const bool ofKind =
        (Kind == TEditShapeKind::Arrow && dynamic_cast<const TVyqLayerShapeArrow *>(layer)) ||
        (Kind == TEditShapeKind::Rect && dynamic_cast<const TVyqLayerShapeRect *>(layer)) ||
        (Kind == TEditShapeKind::Star && dynamic_cast<const TVyqLayerShapeStar *>(layer)) ||
        (Kind == TEditShapeKind::Parallelogram && dynamic_cast<const TVyqLayerShapeParallelogram *>(layer)) ||
        (Kind == TEditShapeKind::Trapeze && dynamic_cast<const TVyqLayerShapeTrapeze *>(layer)) ||
        (Kind == TEditShapeKind::Arc && dynamic_cast<const TVyqLayerShapeArc *>(layer));
    if (!ofKind)
        return;
    UpdateShapeGeometryLabels();
    SettingsPanelToShape();
}

void TFrameTitleTemplate::ComboBoxShapeGradientStyleChange()
{
    // The style itself reaches the layer only when the gradient button is checked, as
    // SettingsPanelToShape writes just the chosen fill.
    if (!FUpdatingComponents && dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer()) != nullptr)
        SettingsPanelToShape();
}

// A colour or gradient, or a texture whose file is already known, is applied at once. Choosing a
// texture without a file opens the gallery first, and cancelling it brings an earlier fill back.
void TFrameTitleTemplate::RadioButtonShapeSolidClick(TObject *Sender)
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (FUpdatingComponents || shape == nullptr)
        return;
    if (Sender != RadioButtonShapeTexture || !EditShapeTexture->Text().isEmpty()) {
        SettingsPanelToShape();
        return;
    }
    // A texture fill needs a picture: without one the previous fill comes back.
    const TVyqFillMode previous = shape->Fill()->Mode();
    // If a file is chosen, this call has already applied the tab. The layer has not been written
    // before it, so the mode saved above is still the one from before the click.
    ButtonShapeTextureClick();
    if (!EditShapeTexture->Text().isEmpty())
        return;
    // The texture button is cleared silently, while the one checked next is set with the flag
    // down, so its click applies the restored fill. Every earlier mode except gradient comes back
    // as a solid colour.
    FUpdatingComponents = true;
    RadioButtonShapeTexture->SetChecked(false);
    FUpdatingComponents = false;
    (previous == fm_Gradient ? RadioButtonShapeGradient : RadioButtonShapeSolid)->SetChecked(true);
}

// Reached from its own button and from the texture radio button. Unlike the mask on the picture
// tab, choosing the same file again still applies the tab.
void TFrameTitleTemplate::ButtonShapeTextureClick()
{
    if (FUpdatingComponents || dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer()) == nullptr)
        return;
    const QString file = ChooseFromGallery(EditShapeTexture->Text(), false);
    if (file.isEmpty())
        return;
    // Stored first, because SettingsPanelToShape takes the name from this edit. It goes on to the
    // fill only while the texture button is checked.
    EditShapeTexture->SetText(file);
    SettingsPanelToShape();
}

// One handler for the solid swatch and both gradient swatches. Sender says which was pressed, and
// a disabled swatch ignores the press.
void TFrameTitleTemplate::ShapeShapeSolidMouseDown(TObject *Sender)
{
    auto *swatch = dynamic_cast<TPanel *>(Sender);
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (FUpdatingComponents || swatch == nullptr || shape == nullptr || !swatch->Enabled())
        return;
    ColorDialog->Color = swatch->Color();
    if (!ColorDialog->Execute())
        return;
    const TColor chosen = ColorDialog->Color;
    // An unchanged swatch is not enough to skip the write, since the layer's solid colour may
    // differ from it. Nothing is written only when both already hold the chosen colour.
    if (chosen == swatch->Color() && shape->Fill()->Solid() == Color32(chosen))
        return;
    swatch->SetColor(chosen);
    SettingsPanelToShape();
}

void TFrameTitleTemplate::ShapeShapeShadowMouseDown()
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    TVyqEffectShadow *shadow = shape != nullptr ? FirstShadow(*shape) : nullptr;
    if (FUpdatingComponents || shadow == nullptr)
        return;
    // The dialog opens with the effect's colour; the swatch follows only after a new colour has
    // been accepted.
    ColorDialog->Color = WinColor(shadow->Color());
    if (ColorDialog->Execute())
        SetShapeShadowColour(ColorDialog->Color);
}

// Stores the colour in the shadow itself and then applies the tab to switch the shadow on. It
// lowers FUpdatingComponents to false instead of restoring it, so it must not be called while the
// tab is being loaded.
void TFrameTitleTemplate::SetShapeShadowColour(TColor Colour)
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    TVyqEffectShadow *shadow = shape != nullptr ? FirstShadow(*shape) : nullptr;
    if (shadow == nullptr)
        return;
    {
        // Closed before SettingsPanelToShape opens a bracket of its own on the same layer.
        TVyqUpdateBracket bracket(*shape);
        shadow->SetColor(Color32(Colour));
    }
    ShapeShapeShadow->SetColor(Colour);
    // Picking a shadow colour shows the shadow.
    FUpdatingComponents = true;
    // Checked with the flag up, so the click does not apply the tab. The call below does it once,
    // whether or not the box was already checked.
    CheckBoxShapeShadow->SetChecked(true);
    FUpdatingComponents = false;
    SettingsPanelToShape();
}

void TFrameTitleTemplate::ShapeShapeContureMouseDown()
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (FUpdatingComponents || shape == nullptr)
        return;
    // Unlike the shadow, the stroke is used without a null check: this code takes every shape to
    // have one.
    ColorDialog->Color = WinColor(shape->Stroke()->Solid());
    if (ColorDialog->Execute())
        SetShapeContureColour(ColorDialog->Color);
}

// Same steps as for the shadow colour: the stroke gets the colour directly, the contour box is
// checked silently and the full write then enables the stroke. The flag must be down when it is
// called.
void TFrameTitleTemplate::SetShapeContureColour(TColor Colour)
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (shape == nullptr)
        return;
    {
        TVyqUpdateBracket bracket(*shape);
        shape->Stroke()->SetSolid(Color32(Colour));
    }
    ShapeShapeConture->SetColor(Colour);
    FUpdatingComponents = true;
    CheckBoxShapeConture->SetChecked(true);
    FUpdatingComponents = false;
    SettingsPanelToShape();
}

// Quick path for dragging: it changes the stroke and repaints, leaving fill, geometry and data
// lines to the full write on mouse release.
void TFrameTitleTemplate::ThickShapeContureChange()
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    if (FUpdatingComponents || shape == nullptr)
        return;
    {
        TVyqUpdateBracket bracket(*shape);
        TVyqStrokePolygon *stroke = shape->Stroke();
        if (stroke->Persent()) {
            // Proportions are turned on just while the width is written, and the layer's own
            // setting is put back straight after, so the box on the tab stays true to the layer.
            const bool prop = shape->Prop();
            shape->SetProp(true);
            stroke->SetEnable(true);
            stroke->SetWidth(float(ThickShapeConture->Position()) / float(ContourScale(*ThickShapeConture)));
            shape->SetProp(prop);
        } else {
            // An absolute width takes the position as it is, so 25 means 25 here and not 0.025.
            stroke->SetWidth(float(ThickShapeConture->Position()));
        }
    }
    // Moving the bar also shows the contour. The box is checked silently, because its click would
    // run the full write at each step of the drag.
    if (!CheckBoxShapeConture->Checked()) {
        FUpdatingComponents = true;
        CheckBoxShapeConture->SetChecked(true);
        FUpdatingComponents = false;
    }
    ProjectViewMenu->Invalidate();
}

// Sends all four shadow bars to the effect and turns the shadow on, so moving a bar of a hidden
// shadow makes it appear. A shape without a shadow effect is left alone.
void TFrameTitleTemplate::AngleShapeShadowChange()
{
    auto *shape = dynamic_cast<TVyqLayerShape *>(ProjectViewMenu->GetActiveLayer());
    TVyqEffectShadow *shadow = shape != nullptr ? FirstShadow(*shape) : nullptr;
    if (FUpdatingComponents || shadow == nullptr)
        return;
    {
        TVyqUpdateBracket bracket(*shape);
        PositionsToShadow(
            BarsToPositions(*SmoothShapeShadow, *AngleShapeShadow, *SizeShapeShadow, *TransparentShapeShadow),
            SmoothShapeShadow->Max(), *shadow);
        // Set after the conversion, so whatever PositionsToShadow does, the shadow ends up enabled
        // and soft.
        shadow->SetEnable(true);
        shadow->SetMode(esm_Soft);
    }
    if (!CheckBoxShapeShadow->Checked()) {
        // Keeps the box in agreement with the shadow just enabled, without its click applying the
        // rest of the tab.
        FUpdatingComponents = true;
        CheckBoxShapeShadow->SetChecked(true);
        FUpdatingComponents = false;
    }
    ProjectViewMenu->Invalidate();
}

// Names for the gradient list, where the place in the list is the style's value. A new style needs
// its name at the matching place, and the list should hold as many names as
// kVyqGradientStyleCount, the bound used when the index is turned back into a style.
QStringList TFrameTitleTemplate::GradientStyleNames()
{
    QStringList names;
    for (const char16_t *style : {u"Радиальный из центра",
                                  u"Радиальный сверху",
                                  u"Радиальный снизу",
                                  u"Радиальный слева",
                                  u"Радиальный справа",
                                  u"Из левого верхнего угла",
                                  u"Из правого верхнего угла",
                                  u"Из левого нижнего угла",
                                  u"Из правого нижнего угла",
                                  u"Линейный горизонтальный",
                                  u"Линейный вертикальный",
                                  u"Отражённый горизонтальный",
                                  u"Отражённый вертикальный",
                                  u"Диагональ слева вперёд",
                                  u"Диагональ слева назад",
                                  u"Диагональ справа вперёд",
                                  u"Диагональ справа назад",
                                  u"Стрелка влево",
                                  u"Стрелка вправо",
                                  u"Стрелка вверх",
                                  u"Стрелка вниз",
                                  u"Ромб",
                                  u"Бабочка"})
        names.append(QString::fromUtf16(style));
    return names;
}

// Shows the gallery as a modal dialog and returns the chosen file, or an empty string if it was
// not confirmed; both callers take empty as a reason to leave things alone. Masks switches the
// gallery to masks for the picture tab, and textures use its default mode.
QString TFrameTitleTemplate::ChooseFromGallery(const QString &Current, bool Masks)
{
    // A local object, so the form is destroyed on each way out, including the cancelled one.
    TFormGallery gallery(FOwner);
    if (Masks)
        gallery.SetMode(gmMasks);
    QString start = Current;
    // A name that does not exist as given is tried under the program folder and changed only if
    // the file is found there; otherwise it goes on as it was. The two strings are joined without
    // a separator, so one of them has to supply it.
    if (!start.isEmpty() && !QFileInfo::exists(start) && QFileInfo::exists(ProgramFolder + start))
        start = ProgramFolder + start;
    gallery.GalleryFile = start;
    if (gallery.ShowModal() != mrOk)
        return QString();
    return gallery.GalleryFile;
}
