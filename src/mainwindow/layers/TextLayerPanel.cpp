// The text page bound to the active text layer: the page filled from the layer and its track's
// record, and written back into the layer.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/layers/AnimationControls.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerOptionRules.h"
#include "src/titles/LayerTracks.h"
#include "src/titles/TextLayerRules.h"

#include <cmath>

namespace
{

// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundPos(double Value)
{
    return int32_t(std::nearbyint(Value));
}

// A null view, a missing or empty page collection and a first item of another class all give null,
// so callers need a single check.
TVyqPage *FirstPage(TVyqView *View)
{
    if (View == nullptr || View->Pages() == nullptr || View->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
}

} // namespace

// Fills the page in one of three ways: from the active text layer and its record, from the first
// record of the selected track when no layer is active, or with blank settings when the active
// layer is of another kind. PanelToActiveText is the way back.
void TLayerOptionsPanel::LayerToTextPanel()
{
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    auto *layer = dynamic_cast<TVyqLayerText *>(active);
    // Remembers whose settings the page shows; it is null unless a text layer is active.
    // PanelToActiveText compares the active layer with it before writing.
    FTextPanelLayer = layer;
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    {
        // While the flag is up PanelToActiveText normally refuses to write, so change events set
        // off by the fill cannot store a half-filled page into the layer. The inner block ends the
        // guards before UpdateLayerOptionsPanels is called.
        TFlagRaise raised(FUpdatingLayerComponents);
        const TTagQuiet quietIn(DecimalSpinEditTextAnimTimeIn), quietOut(DecimalSpinEditTextAnimTimeOut);
        const TAnimationControls animation{BrowserTextAnimationIn,
                                           BrowserTextAnimationOut,
                                           DecimalSpinEditTextAnimTimeIn,
                                           DecimalSpinEditTextAnimTimeOut,
                                           TextTypeInDirection,
                                           TextTypeOutDirection,
                                           true};
        // The reset comes first because the branches below may find no record, and the animation
        // controls would then still show the previous layer's values.
        ResetAnimationControls(animation);
        TLayerTrack *track = nullptr;
        const TVyqRec *rec = nullptr;
        if (active == nullptr) {
            track = model->FirstSelectLayer();
            rec = track != nullptr ? track->FirtsVyqRec() : nullptr;
            if (rec != nullptr)
                ShowAnimationRecord(animation, *rec);
        } else if (layer != nullptr) {
            track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
            if (track != nullptr) {
                const int64_t index = track->GetVyqLayerIndexFromID(layer->ID());
                rec = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr;
                if (rec != nullptr)
                    ShowAnimationRecord(animation, *rec);
            }
            TextLayerToControls(*layer);
        } else {
            // An active layer that is no text: font, styles, alignment, colours and check boxes
            // are blanked. The track stays null here, so the time limits and direction combos
            // further down are left alone.
            ComboBoxFonts->SetItemIndex(-1);
            for (TSpeedButton *b :
                 {ButtonFontStyle1, ButtonFontStyle2, ButtonFontAlign1, ButtonFontAlign2, ButtonFontAlign3})
                b->SetDown(false);
            for (TShape *s : {ShapeTextSolid, ShapeTextShadow, ShapeTextConture}) {
                s->Brush().Color = clBlack;
                s->Invalidate();
            }
            {
                const TTagQuiet quiet(CheckBoxTextShadow);
                CheckBoxTextShadow->SetChecked(false);
            }
            CheckBoxTextConture->SetChecked(false);
        }
        if (track != nullptr) {
            // The cut's length limits both animation times: a difference of 4500 gives 4.5 as the
            // maximum of either edit.
            const double length = double(track->GetSpeedCutEnd() - track->CutBegin) / 1000.0;
            DecimalSpinEditTextAnimTimeIn->SetMaxValue(length);
            DecimalSpinEditTextAnimTimeOut->SetMaxValue(length);
            if (rec != nullptr) {
                // The record's values serve directly as item indexes, so this relies on the item
                // order set in FillAnimationCombos.
                SetComboIndex(TextRunLineHorizDirection, rec->RunLineHorizDirection);
                SetComboIndex(TextRunLineVertDirection, rec->RunLineVertDirection);
                SetComboIndex(TextTypeDrawDirection, rec->TypeDirectionIn);
                SetComboIndex(TextStartCornerDirection, rec->CornerDirectionIn);
                SetComboIndex(TextTypeEraseDirection, rec->TypeDirectionOut);
                SetComboIndex(TextMoveToCornerDirection, rec->CornerDirectionOut);
            }
        }
    }
    UpdateLayerOptionsPanels();
}

// Shows the layer's settings on the page. It does not only read: an oversized shadow is reset and
// the stroke is made relative, so the layer itself may change. It expects the caller to have
// raised FUpdatingLayerComponents.
void TLayerOptionsPanel::TextLayerToControls(TVyqLayerText &Layer)
{
    TVyqText *text = Layer.Text();
    MemoText->SetText(text->Text());
    CheckBoxProp1->SetChecked(Layer.Prop());
    const int32_t font = ComboBoxFonts->Items().IndexOf(text->Font());
    ComboBoxFonts->SetItemIndex(font >= 0 ? font : 0);
    // The size box is filled only while its panel is visible. The number is derived from the text
    // height, the format's height and the view's scale, so the same text can show another number
    // at another scale.
    if (PanelFontSize->Visible()) {
        TVyqView *view = FForm.LayerView()->View();
        ComboBoxFontSize->SetText(QString::number(TextFontSizeBoxValue(
            text->Height(), view->Format()->Size().Y, FForm.LayerView()->ViewScale().Y)));
    }
    ButtonFontStyle1->SetDown(text->Style().Contains(fsBold));
    ButtonFontStyle2->SetDown(text->Style().Contains(fsItalic));
    ButtonFontAlign1->SetDown(text->HAlign() == tah_Left);
    ButtonFontAlign2->SetDown(text->HAlign() == tah_Center);
    ButtonFontAlign3->SetDown(text->HAlign() == tah_Right);
    TextFillToPanel(Layer);
    if (TVyqEffectShadow *shadow = FirstShadow(Layer)) {
        {
            const TTagQuiet quiet(CheckBoxTextShadow);
            CheckBoxTextShadow->SetChecked(shadow->Enable());
        }
        ShapeTextShadow->Brush().Color = WinColor(shadow->Color());
        ShapeTextShadow->Invalidate();
        // A shadow beyond the size slider would be cut down by the first write: it is reset.
        ResetOversizedShadow(*shadow, int32_t(SizeTextShadow->Max()));
        const TShadowPositions p = ShadowPositions(*shadow, int32_t(SmoothTextShadow->Max()));
        AngleTextShadow->SetPosition(p.Angle);
        // The size slider is set only for a shadow whose Persent() is true; otherwise it keeps its
        // position.
        if (shadow->Persent())
            SizeTextShadow->SetPosition(p.Size);
        TransparentTextShadow->SetPosition(p.Transparent);
        SmoothTextShadow->SetPosition(p.Smooth);
    }
    if (TVyqStrokePolygon *stroke = Layer.Stroke()) {
        {
            const TTagQuiet quiet(CheckBoxTextConture);
            CheckBoxTextConture->SetChecked(stroke->Enable());
        }
        ShapeTextConture->Brush().Color = WinColor(stroke->Solid());
        ShapeTextConture->Invalidate();
        // This has to precede the next statement, which works out the slider position from the
        // stroke's width and its Persent() value.
        MakeStrokeRelative(Layer);
        ThickTextConture->SetPosition(StrokePosition(
            stroke->Width(), stroke->Persent(), int32_t(ThickTextConture->Max()), ThickTextConture->Tag()));
    }
    // Rounding matters because the value is a float: 0.35 is held as slightly less, so its
    // hundredfold is just under 35 and truncation would show 34.
    TrackBarTextAlpha->SetPosition(RoundPos(double(Layer.Transparent()) * 100.0));
    UpdateTextAlphaLabel();
    if (PanelTextOptions->Visible())
        for (TsRadioButton *r : {RadioButtonTextSolid, RadioButtonTextGradient, RadioButtonTextTexture}) {
            r->SetEnabled(false);
            r->SetEnabled(true);
        }
}

// The template is saved only when the page was really written to a layer.
void TLayerOptionsPanel::SettingsPanelToText(bool KeepInPage)
{
    if (PanelToActiveText(KeepInPage))
        FForm.SaveTemplate();
}

bool TLayerOptionsPanel::PanelToActiveText(bool KeepInPage)
{
    auto *layer = dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer());
    // During a fill the page is not written back, except while IsAfterAddTextLayerVisible() is
    // true.
    if (layer == nullptr || (FUpdatingLayerComponents && !IsAfterAddTextLayerVisible()))
        return false;
    // A page still showing another layer would overwrite this one with that layer's settings.
    if (layer != FTextPanelLayer && FormAfterAddTextLayer == nullptr)
        return false;
    FForm.ProjectEditor()->SetModified(true);
    UpdateLayerOptionsPanels();
    // The matching VYQUpdated call is made by WriteTextControls when it leaves, so the two calls
    // belong together.
    FForm.PrepareVYQUpdate();
    const bool prop = CheckBoxProp1->Checked();
    WriteTextControls(*layer, prop, KeepInPage);
    return true;
}

// Writes the page into the layer. Most settings are compared with the layer's own first, so an
// unchanged one causes no setter call. Prop is the value the layer ends up with, whatever it holds
// during the write.
void TLayerOptionsPanel::WriteTextControls(TVyqLayerText &Layer, bool Prop, bool KeepInPage)
{
    TVyqLayerText *layer = &Layer;
    // The preview timers run again and the proportions come back on every way out.
    struct TClose {
        TMainForm &Form;
        TVyqLayerText &Layer;
        bool Prop;
        // This runs after the inner block below has ended, so the update bracket is already closed
        // when the preview resumes and Prop is set.
        ~TClose()
        {
            Form.VYQUpdated();
            Layer.SetProp(Prop);
        }
    } close{FForm, Layer, Prop};
    {
        const TVyqUpdateBracket bracket(*layer);
        // Prop is on for the whole write, whatever the check box says; TClose sets the wanted
        // value at the end.
        layer->SetProp(true);
        TVyqText *text = layer->Text();
        if (text->Text() != MemoText->Text())
            text->SetText(MemoText->Text());
        // A font this machine lacks shows as the list's first; it stays until the user picks one
        // (the box's Tag is set while the user works in it).
        if (!ComboBoxFonts->Text().isEmpty() && text->Font() != ComboBoxFonts->Text() &&
            (ComboBoxFonts->Tag() > 0 || ComboBoxFonts->Items().IndexOf(text->Font()) >= 0))
            text->SetFont(ComboBoxFonts->Text());
        // The typed size counts only while the box's Tag is above zero. An empty box stands for
        // size 1, and text that is no whole number, such as "12a", clears ok and leaves the height
        // alone.
        if (PanelFontSize->Visible() && ComboBoxFontSize->Tag() > 0) {
            bool ok = true;
            const QString typed = ComboBoxFontSize->Text().trimmed();
            const int32_t size = typed.isEmpty() ? 1 : typed.toInt(&ok);
            if (ok) {
                TVyqView *view = FForm.LayerView()->View();
                text->SetHeight(
                    HeightFromFontSize(size, view->Format()->Size().Y, FForm.LayerView()->ViewScale().Y));
            }
        }
        // The first gradient marker must not stand right of the second. With the second at 50, a
        // width of 10 and a right margin of 3, the first moves to 50 - 10 - 3 - 1 = 36. This comes
        // before PanelFillToText so that the fill is taken from ordered markers.
        if (RadioButtonTextGradient->Checked() && ShapeTextGradient2->Left() < ShapeTextGradient1->Left())
            ShapeTextGradient1->SetLeft(ShapeTextGradient2->Left() - ShapeTextGradient1->Width() -
                                        ShapeTextGradient1->Margins().Right() - 1);
        PanelFillToText(*layer);
        TFontStyles style;
        if (ButtonFontStyle1->Down())
            style.Include(fsBold);
        if (ButtonFontStyle2->Down())
            style.Include(fsItalic);
        if (style != text->Style())
            text->SetStyle(style);
        // Starting from the layer's own alignment means that with no button down nothing changes.
        // If several were down, the last test would win.
        TVyqTextHAlign align = text->HAlign();
        if (ButtonFontAlign1->Down())
            align = tah_Left;
        if (ButtonFontAlign2->Down())
            align = tah_Center;
        if (ButtonFontAlign3->Down())
            align = tah_Right;
        if (align != text->HAlign())
            text->SetHAlign(align);
        TVyqEffectShadow *shadow = FirstShadow(*layer);
        if (shadow != nullptr && shadow->Enable() != CheckBoxTextShadow->Checked())
            shadow->SetEnable(CheckBoxTextShadow->Checked());
        if (TVyqStrokePolygon *stroke = layer->Stroke()) {
            if (stroke->Enable() != CheckBoxTextConture->Checked())
                stroke->SetEnable(CheckBoxTextConture->Checked());
            const float width =
                StrokeWidthFromPosition(int32_t(ThickTextConture->Position()),
                                        int32_t(ThickTextConture->Max()), ThickTextConture->Tag());
            // Slider positions are compared, not widths. A width that lies between two positions
            // therefore survives until the slider is really moved.
            if (StrokePosition(stroke->Width(), stroke->Persent(), int32_t(ThickTextConture->Max()),
                               ThickTextConture->Tag()) != ThickTextConture->Position())
                stroke->SetWidth(width);
        }
        // A layer with an empty text skips the page step and keeps its page and location.
        if (!MemoText->Text().isEmpty())
            KeepTextInPage(*layer, KeepInPage);
        if (shadow != nullptr && CheckBoxTextShadow->Checked() && CheckBoxTextShadow->Enabled()) {
            const TShadowPositions want{
                int32_t(SmoothTextShadow->Position()), int32_t(AngleTextShadow->Position()),
                int32_t(SizeTextShadow->Position()), int32_t(TransparentTextShadow->Position())};
            // The shadow is turned into slider positions and compared as such, so rounding alone
            // does not rewrite it. One differing position writes all four.
            const TShadowPositions have = ShadowPositions(*shadow, int32_t(SmoothTextShadow->Max()));
            if (want.Smooth != have.Smooth || want.Angle != have.Angle || want.Size != have.Size ||
                want.Transparent != have.Transparent)
                PositionsToShadow(want, int32_t(SmoothTextShadow->Max()), *shadow);
        }
        const int32_t alpha = TrackBarTextAlpha->Position();
        // The same rounding as in TextLayerToControls: a layer at 0.35 compares as 35, so a slider
        // at 35 writes nothing.
        if (RoundPos(double(layer->Transparent()) * 100.0) != alpha)
            layer->SetTransparent(float(alpha / 100.0));
    }
}

// Puts the layer on the first page, gives it a size if it has none and, when asked, moves it
// inside the page. The first two steps do not depend on KeepInPage.
void TLayerOptionsPanel::KeepTextInPage(TVyqLayerText &Layer, bool KeepInPage)
{
    TVyqPage *page = FirstPage(FForm.LayerView()->View());
    if (page == nullptr)
        return;
    if (Layer.Page() != page)
        Layer.SetPage(page);
    TFloatRect l = Layer.Location();
    // A location without width or height gets the default one, and it is read again because the
    // page check below needs the new rectangle.
    if (l.Width() == 0 || l.Height() == 0) {
        Layer.DefaultLocation(0.3f, 0.3f);
        l = Layer.Location();
    }
    if (!KeepInPage)
        return;
    const TFloatRect kept = KeepLocationInPage(l, page->Location());
    // The location is set only if at least one edge moved, so a layer already inside the page is
    // not touched.
    if (kept.Left != l.Left || kept.Top != l.Top || kept.Right != l.Right || kept.Bottom != l.Bottom)
        Layer.SetLocation(kept);
}

// The page's entry point for changed text. A disabled memo blocks the write unless Forced is set,
// while VYQUpdated is called on either path.
void TLayerOptionsPanel::TextChange(bool Forced, bool KeepInPage)
{
    struct TDone {
        TMainForm &Form;
        ~TDone() { Form.VYQUpdated(); }
    } done{FForm};
    if (MemoText->Enabled() || Forced) {
        FForm.PrepareVYQUpdate();
        SettingsPanelToText(KeepInPage);
        // Saves also when SettingsPanelToText found no layer to write and so saved nothing itself.
        FForm.SaveTemplate();
    }
}
