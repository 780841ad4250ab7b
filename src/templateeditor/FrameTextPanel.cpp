// The text options of the active text layer: font, bold and italic, alignment, proportions, the
// fill colour, shadow, contour and transparency, shown from the layer and written back to it.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/FontsBox.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/LayerPlacement.h"
#include "src/titles/TextLayerRules.h"

#include <QFont>
#include <QFontInfo>
#include <algorithm>
#include <cmath>

namespace
{

// The contour bar's scale: its position is a thousandth of the text height.
int32_t TextContourScale(const TTrackBar &Bar)
{
    // With Max 100 and Tag 10 the scale is 1000, so position 50 means 0.05 of the text height and
    // the full bar 0.1. A Tag of 0 counts as 1, which keeps the scale from becoming zero, as
    // callers divide by it.
    return Bar.Max() * std::max<int32_t>(1, int32_t(Bar.Tag()));
}

} // namespace

// Creates the controls in code, each owned by this frame, so nothing here is deleted by hand. The
// helpers capture local names by reference, but the event handlers capture only this, because they
// outlive the call.
void TFrameTitleTemplate::BuildTextPanel()
{
    const auto speed = [&](const char *Name, const QString &Caption, int32_t Left, int32_t Group) {
        auto *b = new TSpeedButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(TabSheetTextOptions);
        b->SetCaption(Caption);
        b->SetBounds(Left, 96, 28, 26);
        b->SetGroupIndex(Group);
        // Bold and italic each have a group of their own and may be released, so they act as
        // toggles. The alignment buttons share group 3, where one has to stay down.
        b->SetAllowAllUp(Group != 3);
        b->OnClick = [this](TObject *Sender) { MemoTextChange(Sender); };
        return b;
    };
    const auto check = [&](const char *Name, const char16_t *Caption, int32_t Left, int32_t Top,
                           int32_t Width) {
        auto *c = new TCheckBox(this);
        c->SetName(QString::fromLatin1(Name));
        c->SetParent(TabSheetTextOptions);
        c->SetCaption(QString::fromUtf16(Caption));
        c->SetBounds(Left, Top, Width, 24);
        c->OnClick = [this](TObject *Sender) { MemoTextChange(Sender); };
        return c;
    };
    const auto swatch = [&](const char *Name, int32_t Left, int32_t Top) {
        auto *p = new TPanel(this);
        p->SetName(QString::fromLatin1(Name));
        p->SetParent(TabSheetTextOptions);
        p->SetShowCaption(false);
        p->SetBounds(Left, Top, 40, 24);
        p->SetColor(clBlack);
        // All colour swatches share one handler, which tells them apart by Sender.
        p->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
            ShapeTextSolidMouseDown(Sender);
        };
        return p;
    };

    // The box lists the family names themselves, and SettingsPanelToText writes the chosen line to
    // the layer as the font name.
    ComboBoxFonts = new TComboBox(this);
    ComboBoxFonts->SetName(QStringLiteral("ComboBoxFonts"));
    ComboBoxFonts->SetParent(TabSheetTextOptions);
    ComboBoxFonts->SetStyle(csDropDownList);
    ComboBoxFonts->SetBounds(8, 96, 196, 26);
    for (const QString &family : FontFamilyNames())
        ComboBoxFonts->Items().Add(family);
    ComboBoxFonts->OnChange = [this](TObject *Sender) { MemoTextChange(Sender); };
    ButtonFontStyle1 = speed("ButtonFontStyle1", QStringLiteral("B"), 210, 1);
    ButtonFontStyle2 = speed("ButtonFontStyle2", QStringLiteral("I"), 240, 2);
    ButtonFontAlign1 = speed("ButtonFontAlign1", QString::fromUtf16(u"\u2590"), 276, 3);
    ButtonFontAlign2 = speed("ButtonFontAlign2", QString::fromUtf16(u"\u2261"), 306, 3);
    ButtonFontAlign3 = speed("ButtonFontAlign3", QString::fromUtf16(u"\u258C"), 336, 3);
    ButtonFontAlign2->SetDown(true);
    CheckBoxProp1 = check("CheckBoxProp1", u"Пропорции", 370, 97, 90);
    CheckBoxProp1->SetChecked(true);

    const auto label = [&](const char *Name, const char16_t *Caption, int32_t Left, int32_t Top,
                           int32_t Width) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(TabSheetTextOptions);
        l->SetCaption(QString::fromUtf16(Caption));
        l->SetBounds(Left, Top + 3, Width, 18);
        return l;
    };
    const auto bar = [&](const char *Name, int32_t Max, int32_t Position, int32_t Left, int32_t Top,
                         int32_t Width) {
        auto *b = new TTrackBar(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(TabSheetTextOptions);
        b->SetMax(Max);
        b->SetPosition(Position);
        b->SetTickStyle(tsNone);
        b->SetBounds(Left, Top, Width, 24);
        return b;
    };

    // Fill: a colour, a two-colour gradient or a texture.
    const auto radio = [&](const char *Name, const char16_t *Caption, int32_t Left) {
        auto *r = new TRadioButton(this);
        r->SetName(QString::fromLatin1(Name));
        r->SetParent(TabSheetTextOptions);
        r->SetCaption(QString::fromUtf16(Caption));
        r->SetBounds(Left, 128, 104, 24);
        r->OnClick = [this](TObject *Sender) { RadioButtonTextSolidClick(Sender); };
        return r;
    };
    RadioButtonTextSolid = radio("RadioButtonTextSolid", u"Цвет", 8);
    RadioButtonTextGradient = radio("RadioButtonTextGradient", u"Градиент", 116);
    RadioButtonTextTexture = radio("RadioButtonTextTexture", u"Текстура", 224);
    ShapeTextSolid = swatch("ShapeTextSolid", 8, 156);
    ShapeTextGradient1 = swatch("ShapeTextGradient1", 56, 156);
    ShapeTextGradient2 = swatch("ShapeTextGradient2", 100, 156);
    ShapeTextGradient2->SetColor(clWhite);
    ComboBoxTextGradientStyle = new TComboBox(this);
    ComboBoxTextGradientStyle->SetName(QStringLiteral("ComboBoxTextGradientStyle"));
    ComboBoxTextGradientStyle->SetParent(TabSheetTextOptions);
    ComboBoxTextGradientStyle->SetStyle(csDropDownList);
    // Overlaps the texture button's place in the same row, as the two serve different kinds of
    // fill.
    ComboBoxTextGradientStyle->SetBounds(146, 156, 220, 24);
    for (const QString &style : GradientStyleNames())
        ComboBoxTextGradientStyle->Items().Add(style);
    // The index is used directly as the style's value, here and in both directions of the panel,
    // so GradientStyleNames must list the styles in the order of the enumeration.
    ComboBoxTextGradientStyle->SetItemIndex(int32_t(gsLinearH));
    ComboBoxTextGradientStyle->OnChange = [this](TObject *) { ComboBoxTextGradientStyleChange(); };
    ButtonTextTexture = new TButton(this);
    ButtonTextTexture->SetName(QStringLiteral("ButtonTextTexture"));
    ButtonTextTexture->SetParent(TabSheetTextOptions);
    ButtonTextTexture->SetCaption(QString::fromUtf16(u"Выбрать текстуру..."));
    ButtonTextTexture->SetBounds(56, 155, 180, 26);
    ButtonTextTexture->OnClick = [this](TObject *) { ButtonTextTextureClick(); };
    // Never shown: it merely holds the file name of the chosen texture between the gallery, the
    // panel and the layer.
    EditTextTexture = new TEdit(this);
    EditTextTexture->SetName(QStringLiteral("EditTextTexture"));
    EditTextTexture->SetParent(TabSheetTextOptions);
    EditTextTexture->SetVisible(false);
    RadioButtonTextSolid->SetChecked(true);

    label("LabelTextTransparent", u"Прозрачность:", 8, 188, 90);
    TrackBarTextAlpha = bar("TrackBarTextAlpha", 100, 50, 100, 188, 250);
    TrackBarTextAlpha->OnChange = [this](TObject *) { TrackBarTextAlphaChange(); };
    LabelTextAlpha = label("LabelTextAlpha", u"", 356, 188, 60);

    CheckBoxTextShadow = check("CheckBoxTextShadow", u"Тень", 8, 220, 70);
    ShapeTextShadow = swatch("ShapeTextShadow", 80, 220);
    CheckBoxTextConture = check("CheckBoxTextConture", u"Контур", 152, 220, 80);
    ShapeTextConture = swatch("ShapeTextConture", 234, 220);
    ThickTextConture = bar("ThickTextConture", 100, 0, 306, 220, 142);
    // The tag is the multiplier read by TextContourScale; changing it or Max changes what each
    // position of the bar means.
    ThickTextConture->SetTag(10);
    ThickTextConture->OnChange = [this](TObject *) { ThickTextContureChange(); };
    // While the bar moves, just the contour is updated; letting go writes the whole panel to the
    // layer once.
    ThickTextConture->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        TextChange(true);
    };

    label("LabelTextShadowAngle", u"Угол", 8, 250, 70);
    AngleTextShadow = bar("AngleTextShadow", 360, 45, 80, 250, 130);
    label("LabelTextShadowSmooth", u"Размытие", 220, 250, 70);
    SmoothTextShadow = bar("SmoothTextShadow", 100, 40, 290, 250, 150);
    label("LabelTextShadowSize", u"Смещение", 8, 280, 70);
    SizeTextShadow = bar("SizeTextShadow", 200, 70, 80, 280, 130);
    label("LabelTextShadowTransparent", u"Сила", 220, 280, 70);
    TransparentTextShadow = bar("TransparentTextShadow", 100, 50, 290, 280, 150);
    // The four shadow bars describe one shadow together, so a move of one sends all four
    // positions. Releasing the mouse then writes the rest of the panel too.
    for (TTrackBar *b : {AngleTextShadow, SmoothTextShadow, SizeTextShadow, TransparentTextShadow}) {
        b->OnChange = [this](TObject *) { AngleTextShadowChange(); };
        b->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            TransparentTextShadowMouseUp();
        };
    }
}

void TFrameTitleTemplate::UpdateTextAlphaLabel()
{
    LabelTextAlpha->SetCaption(QString::number(TrackBarTextAlpha->Position()) + QStringLiteral(" %"));
}

// Fills the panel from the active layer with the handlers muted. Otherwise the first control set
// would fire its handler, and SettingsPanelToText would write a half-filled panel back over the
// layer. It is the counterpart of SettingsPanelToText, and a property added to one usually has to
// be added to the other.
void TFrameTitleTemplate::SettingsTextToPanel()
{
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    // The former value is kept and put back, so a caller that has already muted the handlers finds
    // them still muted afterwards.
    const bool updating = FUpdatingComponents;
    FUpdatingComponents = true;
    FCutEditMuted = true;
    try {
        if (text != nullptr) {
            // Makes the record available before it is read. The transparency shown is the
            // record's, not the layer's, since the layer's own value may be that of a moment in
            // its animation.
            AddLayerAnimationRec(text);
            // Rounded, because a stored share slightly below its intended value, such as 0.289999,
            // would be cut to 28 instead of 29.
            if (const TLayerAnimationRec *rec = LayerAnimationRecOf(text))
                TrackBarTextAlpha->SetPosition(int32_t(std::lround(rec->Transparent * 100)));
            UpdateTextAlphaLabel();
            MemoText->SetText(text->Text()->Text());
            CheckBoxProp1->SetChecked(text->Prop());
            // A font that is not installed is drawn in the family it falls back to: the box names that
            // one, and nothing rather than another family when even that is not listed.
            int32_t font = ComboBoxFonts->Items().IndexOf(text->Text()->Font());
            if (font < 0)
                font = ComboBoxFonts->Items().IndexOf(
                    FontFamilyName(QFontInfo(QFont(text->Text()->Font())).family()));
            ComboBoxFonts->SetItemIndex(font);
            ButtonFontStyle1->SetDown(text->Text()->Style().Contains(fsBold));
            ButtonFontStyle2->SetDown(text->Text()->Style().Contains(fsItalic));
            // The comparisons follow one value, so at most one of the three buttons is pressed.
            ButtonFontAlign1->SetDown(text->Text()->HAlign() == tah_Left);
            ButtonFontAlign2->SetDown(text->Text()->HAlign() == tah_Center);
            ButtonFontAlign3->SetDown(text->Text()->HAlign() == tah_Right);
            TVyqFill *fill = text->Fill();
            RadioButtonTextSolid->SetChecked(fill->Mode() == fm_Solid);
            RadioButtonTextGradient->SetChecked(fill->Mode() == fm_Gradient);
            RadioButtonTextTexture->SetChecked(fill->Mode() == fm_Texture);
            ShapeTextSolid->SetColor(WinColor(fill->Solid()));
            EditTextTexture->SetText(fill->Texture() != nullptr ? fill->Texture()->FileName() : QString());
            if (TVyqGradient *gradient = fill->Gradient()) {
                ComboBoxTextGradientStyle->SetItemIndex(int32_t(gradient->Style()));
                const TArrayOfColor32 &colors = gradient->Colors();
                // A gradient with fewer than two colours gets black for the first and white for
                // the second, the same colours the swatches start with. Colours past the second
                // are not shown.
                ShapeTextGradient1->SetColor(colors.size() > 0 ? WinColor(colors[0]) : clBlack);
                ShapeTextGradient2->SetColor(colors.size() > 1 ? WinColor(colors[1]) : clWhite);
            }
            if (TVyqEffectShadow *shadow = FirstShadow(*text)) {
                CheckBoxTextShadow->SetChecked(shadow->Enable());
                ShapeTextShadow->SetColor(WinColor(shadow->Color()));
                // The smoothness is converted to the bar's own range, so Max has to be the same
                // one that is passed to PositionsToShadow on the way back.
                const TShadowPositions p = ShadowPositions(*shadow, SmoothTextShadow->Max());
                SmoothTextShadow->SetPosition(p.Smooth);
                AngleTextShadow->SetPosition(p.Angle);
                // An absolute offset has no place on the bar.
                if (shadow->Persent())
                    SizeTextShadow->SetPosition(p.Size);
                TransparentTextShadow->SetPosition(p.Transparent);
            }
            TVyqStrokePolygon *stroke = text->Stroke();
            CheckBoxTextConture->SetChecked(stroke->Enable());
            // An absolute contour becomes a share of the text height, as the bar shows it.
            if (!stroke->Persent() && text->Text()->Height() > 0) {
                // A width of 6 on a text 120 high becomes 0.05, which the bar shows as position
                // 50. The height test above keeps out a division by zero. Note that showing a
                // layer changes it here, though its contour keeps its thickness.
                const float width = stroke->Width() / text->Text()->Height();
                TVyqUpdateBracket bracket(*text);
                stroke->SetPersent(true);
                stroke->SetWidth(width);
            }
            ThickTextConture->SetPosition(
                int32_t(std::lround(stroke->Width() * TextContourScale(*ThickTextConture))));
            ShapeTextConture->SetColor(WinColor(stroke->Solid()));
        } else {
            // With no text layer active, nothing is selected or pressed, so the panel does not
            // pass off the last layer's settings as current.
            ComboBoxFonts->SetItemIndex(-1);
            for (TSpeedButton *b :
                 {ButtonFontStyle1, ButtonFontStyle2, ButtonFontAlign1, ButtonFontAlign2, ButtonFontAlign3})
                b->SetDown(false);
            CheckBoxTextShadow->SetChecked(false);
            CheckBoxTextConture->SetChecked(false);
            for (TPanel *p : {ShapeTextSolid, ShapeTextShadow, ShapeTextConture})
                p->SetColor(clBlack);
        }
    } catch (...) {
        // Both flags are lowered before the exception travels on; left up, they would silence the
        // panel for good.
        FCutEditMuted = false;
        FUpdatingComponents = updating;
        throw;
    }
    FCutEditMuted = false;
    FUpdatingComponents = updating;
}

// Writes the whole panel to the active text layer, whichever control was touched. The controls
// must therefore all reflect that layer beforehand, which SettingsTextToPanel sees to. Does
// nothing while the panel is being filled or when another kind of layer is active.
void TFrameTitleTemplate::SettingsPanelToText()
{
    if (FUpdatingComponents)
        return;
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    if (text == nullptr)
        return;
    UpdateComponents();
    // The box's state is read here but applied after the bracket has closed; during the changes
    // the layer is held at true.
    const bool prop = CheckBoxProp1->Checked();
    {
        TVyqUpdateBracket bracket(*text);
        text->SetProp(true);
        text->Text()->SetText(MemoText->Text());
        // An index of -1 means that the layer's font is not in the list. The layer then keeps its
        // font instead of losing it to an edit of something else.
        if (ComboBoxFonts->ItemIndex() >= 0)
            text->Text()->SetFont(ComboBoxFonts->Items().Strings(ComboBoxFonts->ItemIndex()));
        TVyqFill *fill = text->Fill();
        // The mode is set before the matching details. If no button is checked, the fill stays as
        // it is.
        if (RadioButtonTextSolid->Checked()) {
            fill->SetMode(fm_Solid);
            fill->SetSolid(Color32(ShapeTextSolid->Color()));
        } else if (RadioButtonTextTexture->Checked()) {
            fill->SetMode(fm_Texture);
            if (fill->Texture() != nullptr)
                fill->Texture()->SetFileName(EditTextTexture->Text());
        } else if (RadioButtonTextGradient->Checked()) {
            fill->SetMode(fm_Gradient);
            if (TVyqGradient *gradient = fill->Gradient()) {
                // With nothing selected the index is -1, which the clamp turns into 0, so the cast
                // always yields an existing style.
                gradient->SetStyle(TVyqGradientStyle(
                    std::clamp(ComboBoxTextGradientStyle->ItemIndex(), 0, kVyqGradientStyleCount - 1)));
                gradient->SetColors(
                    {Color32(ShapeTextGradient1->Color()), Color32(ShapeTextGradient2->Color())});
            }
        }
        // Built from nothing on each call, so releasing a button removes its style.
        TFontStyles style;
        if (ButtonFontStyle1->Down())
            style.Include(fsBold);
        if (ButtonFontStyle2->Down())
            style.Include(fsItalic);
        text->Text()->SetStyle(style);
        if (ButtonFontAlign1->Down())
            text->Text()->SetHAlign(tah_Left);
        else if (ButtonFontAlign2->Down())
            text->Text()->SetHAlign(tah_Center);
        else if (ButtonFontAlign3->Down())
            text->Text()->SetHAlign(tah_Right);
        if (TVyqEffectShadow *shadow = FirstShadow(*text)) {
            shadow->SetEnable(CheckBoxTextShadow->Checked());
            shadow->SetColor(Color32(ShapeTextShadow->Color()));
        }
        text->Stroke()->SetEnable(CheckBoxTextConture->Checked());
        text->Stroke()->SetSolid(Color32(ShapeTextConture->Color()));
        // The bar gives a share of the height, which relies on the stroke already being relative;
        // SettingsTextToPanel converts an absolute one when it shows the layer. Position 25 gives
        // 25 / 1000 = 0.025.
        text->Stroke()->SetWidth(float(ThickTextConture->Position()) /
                                 float(TextContourScale(*ThickTextConture)));
        // A text typed into a box of no size, or over the page's edge, is brought onto the page.
        TVyqView *view = ProjectViewMenu->View();
        // An empty text is left where it is, so a box that is still to be typed into is not moved.
        if (!MemoText->Text().isEmpty() && FirstPage(view) != nullptr) {
            TFloatRect r = text->Location();
            // A box without width or height cannot be fitted, so it first gets the default place,
            // and the fitting below starts from that.
            if (r.Top == r.Bottom || r.Left == r.Right) {
                text->DefaultLocation(0.3f, 0.3f);
                r = text->Location();
            }
            const TFloatPoint size = view->Format()->Size();
            const TFloatRect fitted = FitLocationToPage(r, {0, 0, size.X, size.Y});
            // The location is set only when the fitting moved an edge; a text already inside the
            // page keeps its exact place.
            if (!(fitted.Left == r.Left && fitted.Top == r.Top && fitted.Right == r.Right &&
                  fitted.Bottom == r.Bottom))
                text->SetLocation(fitted);
        }
        TVyqEffectShadow *shadow = FirstShadow(*text);
        // A shadow that is switched off keeps its own settings, and the bars are not written to
        // it.
        if (shadow != nullptr && CheckBoxTextShadow->Checked() && CheckBoxTextShadow->Enabled()) {
            // The text renders again with its shadow.
            const TColor32 solid = fill->Solid();
            // The colour goes to 0 and straight back, so the fill ends as it began.
            fill->SetSolid(0);
            fill->SetSolid(solid);
            // The braces list smoothness, angle, size and transparency in that order; swapping two
            // would compile without complaint and mix up the bars.
            PositionsToShadow({SmoothTextShadow->Position(), AngleTextShadow->Position(),
                               SizeTextShadow->Position(), TransparentTextShadow->Position()},
                              SmoothTextShadow->Max(), *shadow);
        }
    }
    // Now the user's choice takes effect, once the text, font and location are settled.
    text->SetProp(prop);
    // The cast comes before the division: position 37 gives 0.37, where whole numbers would give
    // 0.
    text->SetTransparent(float(TrackBarTextAlpha->Position()) / 100);
    ProjectViewMenu->Invalidate();
}

// A disabled memo blocks ordinary changes, and ForcedChange gets past that. It does not get past
// FUpdatingComponents, which SettingsPanelToText tests itself.
void TFrameTitleTemplate::TextChange(bool ForcedChange)
{
    if (MemoText->Enabled() || ForcedChange)
        SettingsPanelToText();
}

// Shared by the font box, the style and alignment buttons and the check boxes. Sender does not
// matter, as the whole panel is written each time.
void TFrameTitleTemplate::MemoTextChange(TObject *)
{
    if (FUpdatingComponents || FCutEditMuted)
        return;
    SettingsPanelToText();
}

// The layer is updated first, then its record takes over the layer's new value. Without that last
// step the change would be undone on saving, when ResetLayersToRest puts the record's transparency
// back, and the panel would show the old figure again.
void TFrameTitleTemplate::TrackBarTextAlphaChange()
{
    if (FUpdatingComponents)
        return;
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    if (text == nullptr)
        return;
    UpdateTextAlphaLabel();
    SettingsPanelToText();
    if (TLayerAnimationRec *rec = LayerAnimationRecOf(text))
        rec->Transparent = text->Transparent();
}

// The light path for dragging: only the contour is touched, not the text, font or fill. Moving the
// bar also switches the contour on, even at position 0.
void TFrameTitleTemplate::ThickTextContureChange()
{
    if (FUpdatingComponents)
        return;
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    if (text == nullptr)
        return;
    {
        TVyqUpdateBracket bracket(*text);
        const bool prop = text->Prop();
        text->SetProp(true);
        text->Stroke()->SetEnable(true);
        // Made relative before the width is set, since the number written is a share of the height
        // and not an absolute width.
        text->Stroke()->SetPersent(true);
        text->Stroke()->SetWidth(float(ThickTextConture->Position()) /
                                 float(TextContourScale(*ThickTextConture)));
        // Restored inside the bracket, so the layer's own setting, and not the check box, decides
        // here.
        text->SetProp(prop);
    }
    if (!CheckBoxTextConture->Checked()) {
        // The tick merely follows what the layer already has. Unmuted, its handler would write the
        // whole panel in the middle of a drag.
        FUpdatingComponents = true;
        CheckBoxTextConture->SetChecked(true);
        FUpdatingComponents = false;
    }
    ProjectViewMenu->Invalidate();
}

// Works on the layer that is active at the moment of the press. Cancelling the dialog changes
// neither swatch nor layer.
void TFrameTitleTemplate::ShapeTextSolidMouseDown(TObject *Sender)
{
    auto *swatch = dynamic_cast<TPanel *>(Sender);
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    if (FUpdatingComponents || swatch == nullptr || text == nullptr)
        return;
    ColorDialog->Color = swatch->Color();
    if (!ColorDialog->Execute())
        return;
    const TColor chosen = ColorDialog->Color;
    const bool fillSwatch =
        swatch == ShapeTextSolid || swatch == ShapeTextGradient1 || swatch == ShapeTextGradient2;
    // Choosing the same fill colour again is skipped if the layer already has it. Shadow and
    // contour swatches are not skipped, because confirming their present colour still switches the
    // effect on.
    if (fillSwatch && chosen == swatch->Color() && text->Fill()->Solid() == Color32(chosen))
        return;
    SetTextSwatchColour(swatch, chosen);
}

// The swatch and its check box are set first, and one TextChange at the end writes them together.
void TFrameTitleTemplate::SetTextSwatchColour(TPanel *Swatch, TColor Colour)
{
    Swatch->SetColor(Colour);
    // Picking a shadow or contour colour shows it.
    FUpdatingComponents = true;
    if (Swatch == ShapeTextShadow)
        CheckBoxTextShadow->SetChecked(true);
    if (Swatch == ShapeTextConture)
        CheckBoxTextConture->SetChecked(true);
    FUpdatingComponents = false;
    // Not forced, so the layer is left alone while the memo is disabled.
    TextChange(false);
}

// Solid and gradient are written at once, as their settings are at hand. So is a texture whose
// file is already known; only a texture without one leads to the gallery.
void TFrameTitleTemplate::RadioButtonTextSolidClick(TObject *Sender)
{
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    if (FUpdatingComponents || text == nullptr)
        return;
    if (Sender != RadioButtonTextTexture || !EditTextTexture->Text().isEmpty()) {
        SettingsPanelToText();
        return;
    }
    // A texture fill needs a picture: without one the previous fill comes back.
    const TVyqFillMode previous = text->Fill()->Mode();
    // The previous mode is noted before this call, because a successful choice writes the panel
    // and changes the fill. A name in the edit afterwards means that the choice has been written,
    // and nothing is left to do.
    ButtonTextTextureClick();
    if (!EditTextTexture->Text().isEmpty())
        return;
    // Only the unticking is muted, so that it is not written as a change. The former button is
    // ticked after the flag is down; gradient returns to gradient, and any other mode to solid.
    FUpdatingComponents = true;
    RadioButtonTextTexture->SetChecked(false);
    FUpdatingComponents = false;
    (previous == fm_Gradient ? RadioButtonTextGradient : RadioButtonTextSolid)->SetChecked(true);
}

void TFrameTitleTemplate::ComboBoxTextGradientStyleChange()
{
    if (!FUpdatingComponents && dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer()) != nullptr)
        TextChange(false);
}

void TFrameTitleTemplate::ButtonTextTextureClick()
{
    if (FUpdatingComponents || dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer()) == nullptr)
        return;
    // An empty answer means no choice was made, and the earlier texture stays. The present file
    // name is passed along to the gallery.
    const QString file = ChooseFromGallery(EditTextTexture->Text(), false);
    if (file.isEmpty())
        return;
    // The edit is filled first, since SettingsPanelToText takes the file name from there.
    EditTextTexture->SetText(file);
    SettingsPanelToText();
}

// Follows the bars while they move and writes only the shadow. A layer that has no shadow effect
// is left as it is; none is created here.
void TFrameTitleTemplate::AngleTextShadowChange()
{
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    TVyqEffectShadow *shadow = text != nullptr ? FirstShadow(*text) : nullptr;
    if (FUpdatingComponents || shadow == nullptr)
        return;
    {
        TVyqUpdateBracket bracket(*text);
        PositionsToShadow({SmoothTextShadow->Position(), AngleTextShadow->Position(),
                           SizeTextShadow->Position(), TransparentTextShadow->Position()},
                          SmoothTextShadow->Max(), *shadow);
        // Moving a bar switches the shadow on and makes it soft, so the user sees what is being
        // adjusted.
        shadow->SetEnable(true);
        shadow->SetMode(esm_Soft);
    }
    if (!CheckBoxTextShadow->Checked()) {
        // As with the contour, the tick is muted so that it does not start a full write during the
        // drag.
        FUpdatingComponents = true;
        CheckBoxTextShadow->SetChecked(true);
        FUpdatingComponents = false;
    }
    ProjectViewMenu->Invalidate();
}

// The end of a drag: the full write is forced, so it happens even with the memo disabled.
void TFrameTitleTemplate::TransparentTextShadowMouseUp()
{
    TextChange(true);
}
