// The text options of the active text layer: font, bold and italic, alignment, proportions, the
// fill colour, shadow, contour and transparency, shown from the layer and written back to it.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/titles/TextLayerRules.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/LayerPlacement.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace
{

TVyqPage *FirstPage(TVyqView *View)
{
    return View != nullptr && View->Pages() != nullptr && View->Pages()->Count() > 0
               ? dynamic_cast<TVyqPage *>(View->Pages()->Items(0))
               : nullptr;
}

// The contour bar's scale: its position is a thousandth of the text height.
int32_t ContourScale(const TTrackBar &Bar)
{
    return Bar.Max() * std::max<int32_t>(1, int32_t(Bar.Tag()));
}

} // namespace

void TFrameTitleTemplate::BuildTextPanel()
{
    const auto speed = [&](const char *Name, const QString &Caption, int32_t Left, int32_t Group) {
        auto *b = new TSpeedButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(TabSheetTextOptions);
        b->SetCaption(Caption);
        b->SetBounds(Left, 96, 28, 26);
        b->SetGroupIndex(Group);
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
        p->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
            ShapeTextSolidMouseDown(Sender);
        };
        return p;
    };

    ComboBoxFonts = new TComboBox(this);
    ComboBoxFonts->SetName(QStringLiteral("ComboBoxFonts"));
    ComboBoxFonts->SetParent(TabSheetTextOptions);
    ComboBoxFonts->SetStyle(csDropDownList);
    ComboBoxFonts->SetBounds(8, 96, 196, 26);
    for (const QString &family : QFontDatabase::families())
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

    auto *colour = new TLabel(this);
    colour->SetName(QStringLiteral("LabelTextSolid"));
    colour->SetParent(TabSheetTextOptions);
    colour->SetCaption(QString::fromUtf16(u"Цвет:"));
    colour->SetBounds(8, 132, 60, 18);
    ShapeTextSolid = swatch("ShapeTextSolid", 70, 128);
    LabelTextAlpha = new TLabel(this);
    LabelTextAlpha->SetName(QStringLiteral("LabelTextAlpha"));
    LabelTextAlpha->SetParent(TabSheetTextOptions);
    LabelTextAlpha->SetBounds(400, 132, 50, 18);
    TrackBarTextAlpha = new TTrackBar(this);
    TrackBarTextAlpha->SetName(QStringLiteral("TrackBarTextAlpha"));
    TrackBarTextAlpha->SetParent(TabSheetTextOptions);
    TrackBarTextAlpha->SetMax(100);
    TrackBarTextAlpha->SetPosition(50);
    TrackBarTextAlpha->SetBounds(210, 128, 186, 24);
    TrackBarTextAlpha->OnChange = [this](TObject *) { TrackBarTextAlphaChange(); };

    CheckBoxTextShadow = check("CheckBoxTextShadow", u"Тень", 8, 160, 70);
    ShapeTextShadow = swatch("ShapeTextShadow", 80, 160);
    CheckBoxTextConture = check("CheckBoxTextConture", u"Контур", 130, 160, 80);
    ShapeTextConture = swatch("ShapeTextConture", 212, 160);
    ThickTextConture = new TTrackBar(this);
    ThickTextConture->SetName(QStringLiteral("ThickTextConture"));
    ThickTextConture->SetParent(TabSheetTextOptions);
    ThickTextConture->SetMax(100);
    ThickTextConture->SetTag(10);
    ThickTextConture->SetBounds(258, 160, 190, 24);
    ThickTextConture->OnChange = [this](TObject *) { ThickTextContureChange(); };
}

void TFrameTitleTemplate::UpdateTextAlphaLabel()
{
    LabelTextAlpha->SetCaption(QString::number(TrackBarTextAlpha->Position()) + QStringLiteral(" %"));
}

void TFrameTitleTemplate::SettingsTextToPanel()
{
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    const bool updating = FUpdatingComponents;
    FUpdatingComponents = true;
    FCutEditMuted = true;
    try {
        if (text != nullptr) {
            AddLayerAnimationRec(text);
            if (const TLayerAnimationRec *rec = LayerAnimationRecOf(text))
                TrackBarTextAlpha->SetPosition(int32_t(std::lround(rec->Transparent * 100)));
            UpdateTextAlphaLabel();
            MemoText->SetText(text->Text()->Text());
            CheckBoxProp1->SetChecked(text->Prop());
            ComboBoxFonts->SetItemIndex(std::max(0, ComboBoxFonts->Items().IndexOf(text->Text()->Font())));
            ButtonFontStyle1->SetDown(text->Text()->Style().Contains(fsBold));
            ButtonFontStyle2->SetDown(text->Text()->Style().Contains(fsItalic));
            ButtonFontAlign1->SetDown(text->Text()->HAlign() == tah_Left);
            ButtonFontAlign2->SetDown(text->Text()->HAlign() == tah_Center);
            ButtonFontAlign3->SetDown(text->Text()->HAlign() == tah_Right);
            ShapeTextSolid->SetColor(WinColor(text->Fill()->Solid()));
            if (TVyqEffectShadow *shadow = FirstShadow(*text)) {
                CheckBoxTextShadow->SetChecked(shadow->Enable());
                ShapeTextShadow->SetColor(WinColor(shadow->Color()));
            }
            TVyqStrokePolygon *stroke = text->Stroke();
            CheckBoxTextConture->SetChecked(stroke->Enable());
            // An absolute contour becomes a share of the text height, as the bar shows it.
            if (!stroke->Persent() && text->Text()->Height() > 0) {
                const float width = stroke->Width() / text->Text()->Height();
                TVyqUpdateBracket bracket(*text);
                stroke->SetPersent(true);
                stroke->SetWidth(width);
            }
            ThickTextConture->SetPosition(
                int32_t(std::lround(stroke->Width() * ContourScale(*ThickTextConture))));
            ShapeTextConture->SetColor(WinColor(stroke->Solid()));
        } else {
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
        FCutEditMuted = false;
        FUpdatingComponents = updating;
        throw;
    }
    FCutEditMuted = false;
    FUpdatingComponents = updating;
}

void TFrameTitleTemplate::SettingsPanelToText()
{
    if (FUpdatingComponents)
        return;
    auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer());
    if (text == nullptr)
        return;
    const bool prop = CheckBoxProp1->Checked();
    {
        TVyqUpdateBracket bracket(*text);
        text->SetProp(true);
        text->Text()->SetText(MemoText->Text());
        if (ComboBoxFonts->ItemIndex() >= 0)
            text->Text()->SetFont(ComboBoxFonts->Items().Strings(ComboBoxFonts->ItemIndex()));
        text->Fill()->SetSolid(Color32(ShapeTextSolid->Color()));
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
        text->Stroke()->SetWidth(float(ThickTextConture->Position()) /
                                 float(ContourScale(*ThickTextConture)));
        // A text typed into a box of no size, or over the page's edge, is brought onto the page.
        TVyqView *view = ProjectViewMenu->View();
        if (!MemoText->Text().isEmpty() && FirstPage(view) != nullptr) {
            TFloatRect r = text->Location();
            if (r.Top == r.Bottom || r.Left == r.Right) {
                text->DefaultLocation(0.3f, 0.3f);
                r = text->Location();
            }
            const TFloatPoint size = view->Format()->Size();
            const TFloatRect fitted = FitLocationToPage(r, {0, 0, size.X, size.Y});
            if (!(fitted.Left == r.Left && fitted.Top == r.Top && fitted.Right == r.Right &&
                  fitted.Bottom == r.Bottom))
                text->SetLocation(fitted);
        }
    }
    text->SetProp(prop);
    text->SetTransparent(float(TrackBarTextAlpha->Position()) / 100);
    ProjectViewMenu->Invalidate();
}

void TFrameTitleTemplate::TextChange(bool ForcedChange)
{
    if (MemoText->Enabled() || ForcedChange)
        SettingsPanelToText();
}

void TFrameTitleTemplate::MemoTextChange(TObject *)
{
    if (FUpdatingComponents || FCutEditMuted)
        return;
    SettingsPanelToText();
}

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
        text->Stroke()->SetPersent(true);
        text->Stroke()->SetWidth(float(ThickTextConture->Position()) /
                                 float(ContourScale(*ThickTextConture)));
        text->SetProp(prop);
    }
    if (!CheckBoxTextConture->Checked()) {
        FUpdatingComponents = true;
        CheckBoxTextConture->SetChecked(true);
        FUpdatingComponents = false;
    }
    ProjectViewMenu->Invalidate();
}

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
    if (swatch == ShapeTextSolid) {
        if (chosen == swatch->Color() && text->Fill()->Solid() == Color32(chosen))
            return;
        TVyqUpdateBracket bracket(*text);
        text->Fill()->SetMode(fm_Solid);
    }
    swatch->SetColor(chosen);
    // Picking a shadow or contour colour shows it.
    FUpdatingComponents = true;
    if (swatch == ShapeTextShadow)
        CheckBoxTextShadow->SetChecked(true);
    if (swatch == ShapeTextConture)
        CheckBoxTextConture->SetChecked(true);
    FUpdatingComponents = false;
    TextChange(false);
}
