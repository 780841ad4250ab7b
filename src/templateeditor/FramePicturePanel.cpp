// The picture options of the active picture layer: transparency, shadow, contour and its colour,
// proportions and a mask from the mask gallery.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/titles/TextLayerRules.h"

#include <cmath>

// Builds the picture tab's controls and carries settings both ways between them and the active
// picture layer. SettingsImageToPanel fills the controls while FUpdatingComponents is up, so their
// handlers return at once; SettingsPanelToImage writes the tab back inside one update bracket. The
// slider and most boxes share one handler, attached after the defaults are set so that building
// the tab applies nothing. The mask file name lives in the hidden EditClipartMask, and a Tag of 1
// on the mask box is a second guard that stops its click handler from entering itself.
void TFrameTitleTemplate::BuildPicturePanel()
{
    const auto named = [&](auto *C, const char *Name) {
        C->SetName(QString::fromLatin1(Name));
        C->SetParent(TabSheetImage);
        return C;
    };
    const auto check = [&](const char *Name, const char16_t *Caption, int32_t Left, int32_t Top,
                           int32_t Width) {
        auto *c = named(new TCheckBox(this), Name);
        c->SetCaption(QString::fromUtf16(Caption));
        c->SetBounds(Left, Top, Width, 24);
        return c;
    };
    auto *transparent = named(new TLabel(this), "LabelImageTransparent");
    transparent->SetCaption(QString::fromUtf16(u"Прозрачность:"));
    transparent->SetBounds(8, 51, 90, 18);
    TrackBarImageAlpha = named(new TTrackBar(this), "TrackBarImageAlpha");
    TrackBarImageAlpha->SetMax(100);
    TrackBarImageAlpha->SetPosition(100);
    TrackBarImageAlpha->SetTickStyle(tsNone);
    TrackBarImageAlpha->SetBounds(100, 48, 250, 24);
    LabelImageAlpha = named(new TLabel(this), "LabelImageAlpha");
    LabelImageAlpha->SetBounds(356, 51, 60, 18);
    CheckBoxImageShadow = check("CheckBoxImageShadow", u"Тень", 8, 80, 120);
    CheckBoxImageConture = check("CheckBoxImageConture", u"Контур", 140, 80, 100);
    ShapeImageConture = named(new TPanel(this), "ShapeImageConture");
    ShapeImageConture->SetShowCaption(false);
    ShapeImageConture->SetBounds(244, 80, 40, 24);
    ShapeImageConture->SetColor(clBlack);
    CheckBoxProp2 = check("CheckBoxProp2", u"Сохранять пропорции", 8, 112, 240);
    CheckBoxClipartMask = check("CheckBoxClipartMask", u"Маска", 8, 144, 160);
    ButtonClipartMask = named(new TButton(this), "ButtonClipartMask");
    ButtonClipartMask->SetCaption(QString::fromUtf16(u"Выбрать маску..."));
    ButtonClipartMask->SetBounds(176, 143, 160, 26);
    EditClipartMask = named(new TEdit(this), "EditClipartMask");
    EditClipartMask->SetVisible(false);

    const auto apply = [this](TObject *) { TrackBarImageAlphaChange(); };
    TrackBarImageAlpha->OnChange = apply;
    CheckBoxImageShadow->OnClick = apply;
    CheckBoxImageConture->OnClick = apply;
    CheckBoxProp2->OnClick = apply;
    CheckBoxClipartMask->OnClick = [this](TObject *) { CheckBoxClipartMaskClick(); };
    ButtonClipartMask->OnClick = [this](TObject *) { ButtonClipartMaskClick(); };
    ShapeImageConture->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ShapeImageContureMouseDown();
    };
    UpdateImageAlphaLabel();
}

void TFrameTitleTemplate::UpdateImageAlphaLabel()
{
    LabelImageAlpha->SetCaption(QString::number(TrackBarImageAlpha->Position()) + QStringLiteral(" %"));
}

void TFrameTitleTemplate::SettingsImageToPanel()
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer());
    // The earlier value is kept and put back instead of false, so a call made while an outer fill
    // is running leaves that fill guarded.
    const bool updating = FUpdatingComponents;
    FUpdatingComponents = true;
    const int32_t maskTag = int32_t(CheckBoxClipartMask->Tag());
    // The mask box has its own guard: with the tag at 1 its click handler returns before it
    // reaches its last step, which sets the tag to 0.
    CheckBoxClipartMask->SetTag(1);
    try {
        if (picture != nullptr) {
            AddLayerAnimationRec(picture);
            if (TVyqImage *image = picture->Image()) {
                CheckBoxClipartMask->SetChecked(image->MaskApply());
                EditClipartMask->SetText(image->MaskFileName());
            }
            CheckBoxProp2->SetChecked(picture->Prop());
            // The slider follows the animation record, not the layer's own value. Rounding matters
            // here: 0.29 held as a float times 100 is just under 29 and would be cut to 28.
            // Without a record the slider stays where it is.
            if (const TLayerAnimationRec *rec = LayerAnimationRecOf(picture))
                TrackBarImageAlpha->SetPosition(int32_t(std::lround(double(rec->Transparent) * 100)));
            UpdateImageAlphaLabel();
            const TVyqEffectShadow *shadow = FirstShadow(*picture);
            // A layer without the effect shows an unchecked box, the same as a layer whose effect
            // is switched off.
            CheckBoxImageShadow->SetChecked(shadow != nullptr && shadow->Enable());
            const TVyqEffectConture *conture = FirstConture(*picture);
            CheckBoxImageConture->SetChecked(conture != nullptr && conture->Enable());
            ShapeImageConture->SetColor(conture != nullptr ? WinColor(conture->Color()) : clBlack);
        } else {
            TrackBarImageAlpha->SetPosition(100);
            UpdateImageAlphaLabel();
            for (TCheckBox *c : {CheckBoxImageShadow, CheckBoxImageConture, CheckBoxProp2})
                c->SetChecked(false);
            ShapeImageConture->SetColor(clBlack);
        }
    } catch (...) {
        // Both guards are put back on failure too. A flag left up would make the handlers that
        // test it ignore the user from then on.
        CheckBoxClipartMask->SetTag(maskTag);
        FUpdatingComponents = updating;
        throw;
    }
    CheckBoxClipartMask->SetTag(maskTag);
    FUpdatingComponents = updating;
    UpdateComponents();
}

void TFrameTitleTemplate::SettingsPanelToImage()
{
    // While the panel is being filled the controls hold a mix of old and new values, and writing
    // them now would overwrite the layer with that mix.
    if (FUpdatingComponents)
        return;
    auto *picture = dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer());
    if (picture == nullptr)
        return;
    UpdateComponents();
    {
        // The bracket ends with this block, so the update is closed before the view is invalidated
        // below.
        TVyqUpdateBracket bracket(*picture);
        picture->SetProp(CheckBoxProp2->Checked());
        // The slider runs from 0 to 100 and the layer takes a fraction: position 35 becomes 0.35.
        picture->SetTransparent(float(TrackBarImageAlpha->Position()) / 100);
        if (TVyqEffectShadow *shadow = FirstShadow(*picture))
            shadow->SetEnable(CheckBoxImageShadow->Checked());
        if (TVyqEffectConture *conture = FirstConture(*picture))
            conture->SetEnable(CheckBoxImageConture->Checked());
        if (TVyqImage *image = picture->Image()) {
            image->SetMaskApply(CheckBoxClipartMask->Checked());
            image->SetMaskFileName(EditClipartMask->Text());
        }
        picture->SetData(LayerDataLines(picture->Data()));
    }
    ProjectViewMenu->Invalidate();
}

// Serves the slider and the shadow, contour and proportion boxes alike, so a click on one of them
// writes the whole tab, not just its own setting.
void TFrameTitleTemplate::TrackBarImageAlphaChange()
{
    if (FUpdatingComponents)
        return;
    auto *picture = dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer());
    if (picture == nullptr)
        return;
    UpdateImageAlphaLabel();
    SettingsPanelToImage();
    // Copied after the panel has been applied, so the record gets the new value.
    // SettingsImageToPanel reads the record, and a stale one would push the slider back the next
    // time the layer is shown.
    if (TLayerAnimationRec *rec = LayerAnimationRecOf(picture))
        rec->Transparent = picture->Transparent();
}

void TFrameTitleTemplate::CheckBoxClipartMaskClick()
{
    // A check set by the gallery below arrives here while the tag is up.
    if (CheckBoxClipartMask->Tag() == 1)
        return;
    // Raised for the whole handler, because both the gallery call and the uncheck below change
    // this same box and would otherwise start the handler again.
    CheckBoxClipartMask->SetTag(1);
    try {
        auto *picture = dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer());
        if (picture != nullptr && !FUpdatingComponents) {
            if (EditClipartMask->Text().isEmpty()) {
                // A mask needs a file. If one is chosen, the call below stores the name, checks
                // the box and applies the tab itself; if the name is still empty afterwards, the
                // gallery was cancelled and the box is cleared.
                ButtonClipartMaskClick();
                if (EditClipartMask->Text().isEmpty())
                    CheckBoxClipartMask->SetChecked(false);
            } else {
                SettingsPanelToImage();
            }
        }
    } catch (...) {
        CheckBoxClipartMask->SetTag(0);
        throw;
    }
    CheckBoxClipartMask->SetTag(0);
}

void TFrameTitleTemplate::ButtonClipartMaskClick()
{
    if (FUpdatingComponents || dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer()) == nullptr)
        return;
    const QString file = ChooseFromGallery(EditClipartMask->Text(), true);
    // An empty name means the gallery was cancelled. Choosing the file already in use changes
    // nothing either.
    if (file.isEmpty() || file == EditClipartMask->Text())
        return;
    EditClipartMask->SetText(file);
    // The tag is saved because this method also runs from inside CheckBoxClipartMaskClick, where
    // it is already 1. The box is checked silently, and the tab is then applied once by the
    // explicit call.
    const int32_t tag = int32_t(CheckBoxClipartMask->Tag());
    CheckBoxClipartMask->SetTag(1);
    CheckBoxClipartMask->SetChecked(true);
    CheckBoxClipartMask->SetTag(tag);
    SettingsPanelToImage();
}

void TFrameTitleTemplate::ShapeImageContureMouseDown()
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer());
    TVyqEffectConture *conture = picture != nullptr ? FirstConture(*picture) : nullptr;
    if (FUpdatingComponents || conture == nullptr)
        return;
    // The dialog starts from the colour held by the effect, not from the swatch.
    ColorDialog->Color = WinColor(conture->Color());
    if (ColorDialog->Execute())
        SetImageContureColour(ColorDialog->Color);
}

// Writes the colour to the effect directly, since SettingsPanelToImage passes on only the
// contour's on or off state. A layer without a contour effect is left alone.
void TFrameTitleTemplate::SetImageContureColour(TColor Colour)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(ProjectViewMenu->GetActiveLayer());
    TVyqEffectConture *conture = picture != nullptr ? FirstConture(*picture) : nullptr;
    if (conture == nullptr)
        return;
    {
        TVyqUpdateBracket bracket(*picture);
        conture->SetColor(Color32(Colour));
    }
    ShapeImageConture->SetColor(Colour);
    // A colour picked for a hidden contour shows it; the box's click applies the tab.
    if (!CheckBoxImageConture->Checked())
        CheckBoxImageConture->SetChecked(true);
    else
        ProjectViewMenu->Invalidate();
}
