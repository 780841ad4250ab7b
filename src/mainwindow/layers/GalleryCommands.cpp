// The text page's fill choice (colour, gradient or texture) and the pictures the gallery gives the
// active layer: the texture of a text fill and the mask of a picture.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/sharedforms/FormGallery.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <cmath>
#include <exception>
#include <memory>

namespace
{

// A button disabled and enabled again once its command ends: a click queued meanwhile is dropped.
struct TButtonRearm {
    TControl *Button;
    ~TButtonRearm()
    {
        Button->SetEnabled(false);
        Button->SetEnabled(true);
    }
};

// The file the gallery starts on: as written, or under the program folder when only that exists.
QString GalleryStartFile(const QString &Text)
{
    if (!Text.isEmpty() && !QFileInfo::exists(Text) && QFileInfo::exists(ProgramFolder + Text))
        return ProgramFolder + Text;
    return Text;
}

// The gallery's choice; empty when it was cancelled or closed with nothing chosen.
QString ChooseFromGallery(TMainForm &Owner, TGalleryMode Mode, const QString &Current)
{
    const auto gallery = std::make_unique<TFormGallery>(&Owner);
    gallery->SetMode(Mode);
    gallery->GalleryFile = GalleryStartFile(Current);
    if (gallery->ShowModal() != mrOk)
        return {};
    return gallery->GalleryFile;
}

} // namespace

void TLayerOptionsPanel::WireGalleryCommands()
{
    TimerTextTexture = new TTimer(&FForm);
    // Named so that it can be found among the window's components like the other controls.
    TimerTextTexture->SetName(QStringLiteral("TimerTextTexture"));
    TimerTextTexture->SetEnabled(false);
    TimerTextTexture->SetInterval(10);
    TimerTextTexture->SetOnTimer([this](TObject *Sender) { TimerTextTextureTimer(Sender); });
    for (TsRadioButton *r : {RadioButtonTextSolid, RadioButtonTextGradient, RadioButtonTextTexture})
        r->OnClick = [this](TObject *Sender) { RadioButtonTextSolidClick(Sender); };
    ButtonTextTexture->OnClick = [this](TObject *Sender) { ButtonTextTextureClick(Sender); };
    ButtonClipartMask->OnClick = [this](TObject *Sender) { ButtonClipartMaskClick(Sender); };
}

void TLayerOptionsPanel::TextFillToPanel(const TVyqLayerText &Layer)
{
    const TVyqFill *fill = Layer.Fill();
    const TVyqFillMode mode = fill->Mode();
    // Checking fires the click, which only shows the choice's controls while the page is filled.
    RadioButtonTextSolid->SetChecked(mode == fm_Solid);
    RadioButtonTextGradient->SetChecked(mode == fm_Gradient);
    RadioButtonTextTexture->SetChecked(mode == fm_Texture);
    ShapeTextSolid->Brush().Color = WinColor(fill->Solid());
    const TArrayOfColor32 &colors = fill->Gradient()->Colors();
    ShapeTextGradient1->Brush().Color = colors.size() >= 2 ? WinColor(colors[0]) : clBlack;
    ShapeTextGradient2->Brush().Color = colors.size() >= 2 ? WinColor(colors[1]) : clWhite;
    for (TShape *s : {ShapeTextSolid, ShapeTextGradient1, ShapeTextGradient2})
        s->Invalidate();
    ComboBoxTextGradientStyle->SetItemIndex(int32_t(fill->Gradient()->Style()));
    EditTextTexture->SetText(fill->Texture()->FileName());
}

void TLayerOptionsPanel::PanelFillToText(TVyqLayerText &Layer)
{
    // Only what the page changes is written: an unchanged colour keeps its alpha, an unchanged
    // gradient its further stops, an unchanged texture is not read again.
    TVyqFill *fill = Layer.Fill();
    TVyqFillMode mode = fill->Mode();
    if (RadioButtonTextSolid->Checked()) {
        mode = fm_Solid;
        if (WinColor(fill->Solid()) != ShapeTextSolid->Brush().Color)
            fill->SetSolid(Color32(ShapeTextSolid->Brush().Color));
    } else if (RadioButtonTextTexture->Checked()) {
        // A texture without a file would paint nothing: the fill stays until one is chosen.
        if (EditTextTexture->Text().isEmpty())
            return;
        mode = fm_Texture;
        if (fill->Texture()->FileName() != EditTextTexture->Text())
            fill->Texture()->SetFileName(EditTextTexture->Text());
    } else if (RadioButtonTextGradient->Checked()) {
        mode = fm_Gradient;
        TVyqGradient *gradient = fill->Gradient();
        const int32_t style = ComboBoxTextGradientStyle->ItemIndex();
        if (style >= 0 && style < kVyqGradientStyleCount && style != int32_t(gradient->Style()))
            gradient->SetStyle(TVyqGradientStyle(style));
        const TColor first = ShapeTextGradient1->Brush().Color, second = ShapeTextGradient2->Brush().Color;
        const TArrayOfColor32 &colors = gradient->Colors();
        if (colors.size() < 2 || WinColor(colors[0]) != first || WinColor(colors[1]) != second)
            gradient->SetColors({Color32(first), Color32(second)});
    }
    if (mode != fill->Mode())
        fill->SetMode(mode);
}

void TLayerOptionsPanel::RadioButtonTextSolidClick(TObject *Sender)
{
    const bool updating = FUpdatingLayerComponents;
    std::unique_ptr<TEditTransaction> edit;
    if (!updating) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("EdText"), QStringLiteral("Design"));
        edit = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
    }
    const bool solid = Sender == RadioButtonTextSolid, gradient = Sender == RadioButtonTextGradient,
               texture = Sender == RadioButtonTextTexture;
    {
        // The other choices' clicks stay quiet while they are unchecked here.
        TFlagRaise raised(FUpdatingLayerComponents);
        RadioButtonTextSolid->SetChecked(solid);
        RadioButtonTextGradient->SetChecked(gradient);
        RadioButtonTextTexture->SetChecked(texture);
    }
    ButtonPipetteTextSolid->SetVisible(solid);
    ShapeTextSolid->SetVisible(solid);
    ShapeTextGradient1->SetVisible(gradient);
    ShapeTextGradient2->SetVisible(gradient);
    ComboBoxTextGradientStyle->SetVisible(gradient);
    ButtonTextTexture->SetVisible(texture);
    ButtonSaveTextPreset->SetVisible(false);
    // The gradient's style list takes a second line in its row.
    const double scale = double(ScreenScale);
    PanelBgAnimText2->SetHeight(int32_t(std::lround((gradient ? 55 : 28) * scale)));
    PanelAnimTextBg->SetHeight(int32_t(std::lround((gradient ? 119 : 92) * scale)));
    FitTextOptionPage();
    if (updating || dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer()) == nullptr)
        return;
    if (texture && EditTextTexture->Text().isEmpty()) {
        // The gallery opens once this click has ended; its timer closes the undo step.
        TimerTextTexture->SetEnabled(false);
        TimerTextTexture->SetEnabled(true);
        FTextTextureEdit = std::move(edit);
        return;
    }
    SettingsPanelToText(false);
    FForm.SaveTemplate();
    edit->Commit();
}

void TLayerOptionsPanel::TimerTextTextureTimer(TObject *)
{
    TimerTextTexture->SetEnabled(false);
    const std::unique_ptr<TEditTransaction> edit = std::move(FTextTextureEdit);
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    const TVyqFillMode before = layer != nullptr ? layer->Fill()->Mode() : fm_Solid;
    ButtonTextTextureClick(ButtonTextTexture);
    if (!EditTextTexture->Text().isEmpty()) {
        if (edit)
            edit->Commit();
        return;
    }
    // No texture chosen: the fill the layer had is chosen again, and that click's record goes.
    RadioButtonTextTexture->SetChecked(false);
    TsRadioButton *back = before == fm_Gradient ? RadioButtonTextGradient : RadioButtonTextSolid;
    try {
        if (back->CanFocus())
            back->SetFocus();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TMainForm.TimerTextTextureTimer: ") + QString::fromUtf8(E.what()));
    }
    back->SetChecked(true);
    if (edit)
        edit->Commit(false);
}

void TLayerOptionsPanel::ButtonTextTextureClick(TObject *)
{
    if (FUpdatingLayerComponents ||
        dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer()) == nullptr)
        return;
    TButtonRearm rearm{ButtonTextTexture};
    const QString chosen = ChooseFromGallery(FForm, gmTextures, EditTextTexture->Text());
    if (chosen.isEmpty() || chosen == EditTextTexture->Text())
        return;
    if (!fTextChangeEndFlag || fOldEdTextSender != ButtonTextTexture) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("EdText"), QStringLiteral("Design"));
        fOldEdTextSender = ButtonTextTexture;
        fTextChangeEndFlag = true;
    }
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    EditTextTexture->SetText(chosen);
    if (!RadioButtonTextTexture->Checked()) {
        TFlagRaise raised(FUpdatingLayerComponents);
        RadioButtonTextTexture->SetChecked(true);
    }
    SettingsPanelToText(false);
    FForm.SaveTemplate();
    edit.Commit();
}

void TLayerOptionsPanel::ButtonClipartMaskClick(TObject *)
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (FUpdatingLayerComponents || layer == nullptr || layer->Image() == nullptr)
        return;
    TButtonRearm rearm{ButtonClipartMask};
    const QString chosen = ChooseFromGallery(FForm, gmMasks, EditClipartMask->Text());
    if (chosen.isEmpty() || chosen == EditClipartMask->Text())
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    EditClipartMask->SetText(chosen);
    CheckBoxClipartMask->SetTag(1);
    CheckBoxClipartMask->SetChecked(true);
    CheckBoxClipartMask->SetTag(0);
    {
        TVyqUpdateBracket update(*layer);
        layer->Image()->SetMaskFileName(chosen);
        layer->Image()->SetMaskApply(true);
    }
    FForm.ProjectEditor()->SetModified(true);
    FForm.SaveTemplate();
    edit.Commit();
}
