// The picture page bound to the active picture layer: the page filled from the layer and its track,
// written back into the layer and the track's image improvements, the transparency slider, the
// contour colour and the image filters' controls.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/AnimationControls.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/BlurredBackground.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/ClipartPageRules.h"
#include "src/titles/LayerTracks.h"
#include "src/titles/TextLayerRules.h"

#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <tuple>
#include <utility>

namespace
{

using screenscale::Scaled;

// Tells whether the reset button has anything to clear. The two automatic switches and the filter
// levels are not looked at, so a track with only those set leaves the button disabled.
bool AnyQuality(const TLayerImproveData &D)
{
    return D.Brightness != 0 || D.Contrast != 0 || D.Saturation != 0 || D.Hue != 0;
}

// The bar fills whatever width its row has left beside the right-aligned number edit. The maximum
// goes in before the position, so the starting 5 already lies within the range.
TPosbar *MakeLevelBar(TMainForm &Form, TWinControl *Parent, const char *Name)
{
    auto *bar = new TPosbar(&Form);
    bar->SetName(QString::fromLatin1(Name));
    bar->SetParent(Parent);
    bar->SetAlign(alClient);
    bar->SetMax(5);
    bar->SetPosition(5);
    bar->SetHeight(Scaled(22));
    SetRoundThumb(*bar, Scaled(12));
    return bar;
}

// The twin of the level bar: the same top value of 5 and the same starting value, in whole steps,
// so that both controls of a row agree from the start.
TsWzDecimalSpinEdit *MakeLevelEdit(TMainForm &Form, TWinControl *Parent, const char *Name)
{
    auto *edit = new TsWzDecimalSpinEdit(&Form);
    edit->SetName(QString::fromLatin1(Name));
    edit->SetParent(Parent);
    edit->SetAlign(alRight);
    edit->SetWidth(Scaled(50));
    edit->SetMinValue(0);
    edit->SetMaxValue(5);
    edit->SetIncrement(1);
    edit->SetDecimalPlaces(0);
    edit->SetValue(5);
    return edit;
}

// The order of the items matters: the page later puts the stored filter type straight into the
// item index, so moving an item would change what saved projects show. Index 0 has to stay the
// "nothing chosen" entry, because the level controls are enabled only above it.
TsComboBox *MakeFilterBox(TMainForm &Form, TWinControl *Parent, const char *Name,
                          std::initializer_list<const char16_t *> Items)
{
    auto *box = new TsComboBox(&Form);
    box->SetName(QString::fromLatin1(Name));
    box->SetParent(Parent);
    box->SetStyle(csDropDownList);
    box->SetAlign(alLeft);
    box->SetWidth(Scaled(190));
    for (const char16_t *item : Items)
        box->Items().Add(QString::fromUtf16(item));
    box->SetItemIndex(0);
    return box;
}

TPanel *MakeFilterRow(TMainForm &Form, TWinControl *Parent, const char *Name)
{
    auto *row = new TPanel(&Form);
    row->SetName(QString::fromLatin1(Name));
    row->SetParent(Parent);
    row->SetBevelOuter(bvNone);
    row->SetShowCaption(false);
    // The row starts at the parent's bottom edge before it is aligned. Top-aligned controls are
    // stacked by their tops, so each new row lands under the earlier ones and the rows appear in
    // creation order.
    row->SetTop(Parent->Height());
    row->SetAlign(alTop);
    row->SetHeight(Scaled(28));
    return row;
}

} // namespace

// Expects the improvement panel, the audio panel and the transparency slider to exist already,
// since the new controls are parented to them or to the slider's parent. It has to run once only:
// a second call would create the controls again and add their height to the stored total again.
void TLayerOptionsPanel::CreateClipartPageComponents()
{
    // The sharpening and noise-removal filters close the improvements sub-page.
    PanelFilters = new TPanel(&FForm);
    PanelFilters->SetName(QStringLiteral("PanelFilters"));
    PanelFilters->SetParent(PanelImprovementMain);
    PanelFilters->SetBevelOuter(bvNone);
    PanelFilters->SetShowCaption(false);
    PanelFilters->SetTop(PanelImprovementMain->Height());
    PanelFilters->SetAlign(alTop);
    PanelFilters->SetAlignWithMargins(true);
    // Room for the four filter rows of 28 units made below: type and level for sharpening, then
    // type and level for noise removal.
    PanelFilters->SetHeight(Scaled(4 * 28));
    PanelSharpnessBox = MakeFilterRow(FForm, PanelFilters, "PanelSharpnessBox");
    SharpnessBox = MakeFilterBox(FForm, PanelSharpnessBox, "SharpnessBox",
                                 {u"Не выбрано", u"Четкий фокус", u"Энергичный контур", u"Мягкий фокус"});
    TPanel *row = MakeFilterRow(FForm, PanelFilters, "PanelSharpnessLevel");
    SharpnessLevelEdit = MakeLevelEdit(FForm, row, "SharpnessLevelEdit");
    SharpnessBar = MakeLevelBar(FForm, row, "SharpnessBar");
    row = MakeFilterRow(FForm, PanelFilters, "PanelNoiseBox");
    NoiseBox =
        MakeFilterBox(FForm, row, "NoiseBox",
                      {u"Не выбрано", u"Медианный фильтр", u"Билатеральный фильтр", u"Гауссовский фильтр"});
    row = MakeFilterRow(FForm, PanelFilters, "PanelNoiseLevel");
    NoiseLevelEdit = MakeLevelEdit(FForm, row, "NoiseLevelEdit");
    NoiseBar = MakeLevelBar(FForm, row, "NoiseBar");
    // Mute and unplug beside the volume bar.
    int32_t left = Scaled(288);
    // The pairs carry the addresses of the member pointers, so the loop can store each new button
    // in its field. Copies of the pointers would leave the fields unset.
    for (auto [button, name] : {std::pair{&SpeedButtonClipartMute, "SpeedButtonClipartMute"},
                                std::pair{&SpeedButtonAudioUnplug, "SpeedButtonAudioUnplug"}}) {
        *button = new TSpeedButton(&FForm);
        (*button)->SetName(QString::fromLatin1(name));
        (*button)->SetParent(PanelClipartAudio);
        (*button)->SetFlat(true);
        (*button)->SetBounds(left, Scaled(4), Scaled(28), Scaled(28));
        // Each button is 28 wide and the step is 32, which leaves a gap of 4: unscaled, the first
        // stands at 288 and the second at 320.
        left += Scaled(32);
    }
    // The transparency in percent beside its slider.
    LabelClipartAlpha = new TLabel(&FForm);
    LabelClipartAlpha->SetName(QStringLiteral("LabelClipartAlpha"));
    LabelClipartAlpha->SetParent(TrackBarClipartAlpha->Parent());
    LabelClipartAlpha->SetAlign(alRight);
    LabelClipartAlpha->SetWidth(Scaled(50));
    LabelClipartAlpha->SetCaption(QStringLiteral("100 %"));
    // The filter panel is aligned with its margins, so they take up room too and belong in the
    // total. The sum is kept in the field as well as set on the panel, so the field has to be
    // updated before the height is taken from it.
    FPanelImprovementMainHeight +=
        PanelFilters->Height() + PanelFilters->Margins().Top() + PanelFilters->Margins().Bottom();
    PanelImprovementMain->SetHeight(FPanelImprovementMainHeight);
}

// The controls must have been created before this runs. The slider's three events form one
// sequence: the beginning opens an edit, each move writes the page, and the end writes once more
// and closes the edit.
void TLayerOptionsPanel::WireClipartPage()
{
    TrackBarClipartAlpha->OnChangePosBegin = [this](TObject *Sender, TMovingState, int64_t) {
        TrackBarClipartAlphaChangePosBegin(Sender);
    };
    TrackBarClipartAlpha->OnChangePosMoving = [this](TObject *Sender, TMovingState, int64_t) {
        TrackBarClipartAlphaChange(Sender);
    };
    TrackBarClipartAlpha->OnChangePosEnd = [this](TObject *Sender, TMovingState, int64_t) {
        TrackBarClipartAlphaChangePosEnd(Sender);
    };
    ShapeClipartConture->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift,
                                              int32_t X, int32_t Y) {
        ShapeClipartContureMouseDown(Sender, Button, Shift, X, Y);
    };
    // One handler serves the three boxes, because each click writes the whole page anyway. The
    // sender is needed only to recognise the contour box, which other code also ticks by itself.
    for (TsCheckBox *box : {CheckBoxClipartShadow, CheckBoxClipartProp, CheckBoxClipartConture})
        box->OnClick = [this](TObject *Sender) { CheckBoxClipartShadowClick(Sender); };
    CheckBoxClipartMask->OnClick = [this](TObject *Sender) { CheckBoxClipartMaskClick(Sender); };
}

namespace
{

// What the page's boxes set in a picture layer.
QString BoxesState(TVyqLayerPicture &Layer)
{
    // Two of these texts, taken before and after a write, tell whether a click changed the layer.
    // A missing effect or image counts as switched off. The contour colour is not part of the
    // text, so this comparison does not notice a new colour.
    const TVyqEffectShadow *shadow = FirstShadow(Layer);
    const TVyqEffectConture *conture = FirstConture(Layer);
    const TVyqImage *image = Layer.Image();
    // With the shadow on, transparency 0.5 and the rest off, the text is "1 0 0 0.5 0 " followed
    // by the mask's file name. The name is joined on after the placeholders are filled, so a
    // percent sign and digit in a file name cannot be taken for one of them.
    return QStringLiteral("%1 %2 %3 %4 %5 ")
               .arg(shadow != nullptr && shadow->Enable())
               .arg(conture != nullptr && conture->Enable())
               .arg(Layer.Prop())
               .arg(double(Layer.Transparent()))
               .arg(image != nullptr && image->MaskApply()) +
           (image != nullptr ? image->MaskFileName() : QString());
}

} // namespace

// Ignores clicks that come from filling the page, and ticks of the contour box made while its tag
// is set, as the colour choice does. Without these tests, showing a layer would write it back and
// open an undo step.
void TLayerOptionsPanel::CheckBoxClipartShadowClick(TObject *Sender)
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr || FUpdatingLayerComponents ||
        (Sender == CheckBoxClipartConture && CheckBoxClipartConture->Tag() != 0))
        return;
    const QString before = BoxesState(*layer);
    {
        // The state before the click is already recorded when the transaction opens. The inner
        // braces end the update bracket before the new state is compared, and the outer ones end
        // the transaction before the undo buttons are tested.
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        {
            TVyqUpdateBracket update(*layer);
            // The slider's handler is borrowed for its full write: page to layer, layer to track
            // record, template saved. It ignores its sender, so the box can be passed on.
            TrackBarClipartAlphaChange(Sender);
        }
        edit.Commit(BoxesState(*layer) != before);
    }
    FForm.UndoRedoTestEnable();
}

void TLayerOptionsPanel::CheckBoxClipartMaskClick(TObject *Sender)
{
    // The page filler sets the tag to 1 around its own change of this box, and it also raises the
    // updating flag. Either one is enough to stop the handler.
    if (CheckBoxClipartMask->Tag() == 1 || FUpdatingLayerComponents)
        return;
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr)
        return;
    // Held until the handler returns, because the box may be unticked again below and that must
    // not start this handler a second time.
    const TTagQuiet quiet(CheckBoxClipartMask);
    // Ticking the box with no mask file named opens the chooser instead of applying an empty mask.
    // If the name is still empty afterwards, the tick is taken back. The page is not written here
    // in either case, so no second undo step is opened.
    if (Sender == CheckBoxClipartMask && CheckBoxClipartMask->Checked() &&
        EditClipartMask->Text().isEmpty()) {
        // The chooser takes its own undo step when a mask is picked.
        ButtonClipartMaskClick(ButtonClipartMask);
        if (EditClipartMask->Text().isEmpty())
            CheckBoxClipartMask->SetChecked(false);
        return;
    }
    const QString before = BoxesState(*layer);
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        {
            TVyqUpdateBracket update(*layer);
            // Writes the layer directly instead of going through the slider's handler. The track's
            // picture is therefore refreshed separately below, and only when the layer belongs to
            // a track.
            SettingsPanelToClipart();
        }
        if (TLayerTrack *track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer))
            RefreshClipartTrack(*layer, *track);
        edit.Commit(BoxesState(*layer) != before);
    }
    FForm.UndoRedoTestEnable();
}

// ---- Filling the page ----

void TLayerOptionsPanel::LayerToClipartPanel()
{
    // Three cases follow. Without an active layer the page describes the first selected track, an
    // active picture layer fills it completely, and an active layer of another type gets neutral
    // values and the kind Nothing, which decides the buttons shown.
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    auto *layer = dynamic_cast<TVyqLayerPicture *>(active);
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    TClipartPageKind kind = TClipartPageKind::Nothing;
    {
        // Setting a control can fire its change handler, and the page's handlers return while this
        // flag is up. Without it, half-filled controls would be written back into the layer being
        // shown.
        TFlagRaise raised(FUpdatingLayerComponents);
        const TTagQuiet quietIn(DecimalSpinEditClipartAnimTimeIn),
            quietOut(DecimalSpinEditClipartAnimTimeOut);
        const TAnimationControls animation{BrowserClipartAnimationIn,
                                           BrowserClipartAnimationOut,
                                           DecimalSpinEditClipartAnimTimeIn,
                                           DecimalSpinEditClipartAnimTimeOut,
                                           ClipartTypeInDirection,
                                           ClipartTypeOutDirection,
                                           false};
        // Cleared before the cases are told apart, so a layer or track without a record does not
        // keep showing the animation of the one shown before it.
        ResetAnimationControls(animation);
        TLayerTrack *track = nullptr;
        const TVyqRec *rec = nullptr;
        if (active == nullptr) {
            track = model->FirstSelectLayer();
            if (dynamic_cast<TVideoLayerTrack *>(track) != nullptr)
                kind = TClipartPageKind::VideoLayer;
            // With no layer to look up, the track's first record stands in for it. The track may
            // be null when nothing is selected, and then there is no record either.
            rec = track != nullptr ? track->FirtsVyqRec() : nullptr;
            if (rec != nullptr)
                ShowAnimationRecord(animation, *rec);
            AudioToClipartPanel(nullptr);
        } else if (layer != nullptr) {
            track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
            const TVyqImage *image = layer->Image();
            if (dynamic_cast<TVideoLayerTrack *>(track) != nullptr)
                kind = TClipartPageKind::VideoLayer;
            else
                kind = image != nullptr && image->AnimatedGIF() ? TClipartPageKind::AnimatedGif
                                                                : TClipartPageKind::StillPicture;
            if (track != nullptr) {
                // A negative index means the track does not hold this layer. There is then no
                // record to show, while the track's improvements and sound are still filled in
                // below.
                const int64_t index = track->GetVyqLayerIndexFromID(layer->ID());
                rec = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr;
                if (rec != nullptr) {
                    ShowAnimationRecord(animation, *rec);
                    SetComboIndex(ClipartTypeEraseDirection, rec->TypeDirectionOut);
                    SetComboIndex(ClipartMoveToCornerDirection, rec->CornerDirectionOut);
                }
                ImproveDataToClipartPanel(track->LayerImproveData);
                AudioToClipartPanel(dynamic_cast<TVideoLayerTrack *>(track));
            }
            CheckBoxClipartMask->SetTag(1);
            CheckBoxClipartMask->SetChecked(image != nullptr && image->MaskApply());
            CheckBoxClipartMask->SetTag(0);
            EditClipartMask->SetText(image != nullptr ? image->MaskFileName() : QString());
            CheckBoxClipartProp->SetChecked(layer->Prop());
            // Rounded rather than cut off: the layer keeps a float, and 0.29 comes back as about
            // 28.999999 after the multiplication. Truncating would show 28 and write that lower
            // value at the next change.
            TrackBarClipartAlpha->SetPosition(int32_t(std::nearbyint(double(layer->Transparent()) * 100.0)));
            const bool video = image != nullptr && image->IsVideo();
            // A video gets no shadow: the box is hidden here, and writing the page switches the
            // effect off for a video even if the hidden box is still ticked.
            CheckBoxClipartShadow->SetVisible(!video);
            if (const TVyqEffectShadow *shadow = FirstShadow(*layer))
                CheckBoxClipartShadow->SetChecked(shadow->Enable());
            if (const TVyqEffectConture *conture = FirstConture(*layer)) {
                const TTagQuiet quiet(CheckBoxClipartConture);
                CheckBoxClipartConture->SetChecked(conture->Enable());
                ShapeClipartConture->Brush().Color = WinColor(conture->Color());
                ShapeClipartConture->Invalidate();
            }
        } else {
            // An active layer that is not a picture has none of these properties, so the controls
            // go to neutral values: full opacity on the slider, no effects and a black swatch.
            TrackBarClipartAlpha->SetPosition(100);
            CheckBoxClipartShadow->SetChecked(false);
            {
                const TTagQuiet quiet(CheckBoxClipartConture);
                CheckBoxClipartConture->SetChecked(false);
            }
            CheckBoxClipartProp->SetChecked(false);
            ShapeClipartConture->Brush().Color = clBlack;
            ShapeClipartConture->Invalidate();
        }
        LabelClipartAlpha->SetCaption(QString::number(TrackBarClipartAlpha->Position()) +
                                      QStringLiteral(" %"));
        if (track != nullptr) {
            // The playable length divided by 1000 limits both animation times. An end of 7500 and
            // a cut start of 2500 give a maximum of 5.0.
            const double length = double(track->GetSpeedCutEnd() - track->CutBegin) / 1000.0;
            DecimalSpinEditClipartAnimTimeIn->SetMaxValue(length);
            DecimalSpinEditClipartAnimTimeOut->SetMaxValue(length);
            if (rec != nullptr) {
                SetComboIndex(ClipartRunLineHorizDirection, rec->RunLineHorizDirection);
                SetComboIndex(ClipartRunLineVertDirection, rec->RunLineVertDirection);
                SetComboIndex(ClipartTypeDrawDirection, rec->TypeDirectionIn);
                SetComboIndex(ClipartStartCornerDirection, rec->CornerDirectionIn);
            }
        }
        // Still inside the flag's scope, because hiding the chosen tab switches to the general
        // one, and that must not count as an edit by the user.
        ShowClipartButtons(ClipartButtonsFor(kind));
    }
    // Left until the updating flag has been lowered and the tags restored, so the speed page is
    // filled outside this page's quiet phase.
    if (kind == TClipartPageKind::VideoLayer)
        FForm.SpeedPageFromLayer();
    UpdateLayerOptionsPanels();
}

void TLayerOptionsPanel::ShowClipartButtons(const TClipartButtons &Shown)
{
    // The order of this table is the order on screen from top to bottom. The loops below depend on
    // it.
    const std::pair<TImageButton *, bool> buttons[] = {{ImageButtonClipartOption, Shown.General},
                                                       {ImageButtonClipartSpeed, Shown.Speed},
                                                       {ImageButtonClipartAnimation, Shown.Animation},
                                                       {ButtonCtgImprovement, Shown.Improvement},
                                                       {ButtonCtgQuality, Shown.Quality}};
    // A hidden tab that was chosen gives way to the general one.
    for (const auto &[button, shown] : buttons)
        if (!shown && button->Down()) {
            // Checked before any button is hidden, so the page never stays on a tab that has lost
            // its button. One switch settles the matter, so the loop stops there.
            ImageButtonClipartOptionClick(ImageButtonClipartOption);
            break;
        }
    // Top to bottom in the table's order: top-aligned buttons keep the order of their tops, so the
    // column aligns once all have their new ones (one by one, a tie keeps the creation order).
    TWinControl *column = ImageButtonClipartOption->Parent();
    column->DisableAlign();
    int32_t top = 0;
    // Hidden buttons take no room. If only the first and third are shown and each is 40 high,
    // their tops become 0 and 40.
    for (const auto &[button, shown] : buttons) {
        button->SetVisible(shown);
        if (shown) {
            button->SetTop(top);
            top += button->Height();
        }
    }
    column->EnableAlign();
}

// The caller has to hold the updating flag: ticking the automatic boxes can fire their click
// handler, which would otherwise open an undo step and write the controls back into the track.
void TLayerOptionsPanel::ImproveDataToClipartPanel(const TLayerImproveData &Data)
{
    AutoContrastAndSaturBox->SetChecked(Data.AutoContrastAndSatur);
    AutoLevelsBox->SetChecked(Data.AutoLevels);
    for (const auto &[bar, edit, value] : QualityControls(Data)) {
        bar->SetPosition(value);
        const TTagQuiet quiet(edit);
        // The number is read back from the bar instead of being taken from the data, so if the bar
        // limits a value to its range, the edit shows that same limited value.
        edit->SetValue(double(bar->Position()));
    }
    MoreClearButton->SetEnabled(AnyQuality(Data));
    const TFilterLevels levels = FilterLevelsOf(Data.Filters.get());
    SetComboIndex(SharpnessBox, levels.SharpnessType);
    SetComboIndex(NoiseBox, levels.NoiseType);
    for (const auto &[bar, edit, level] : {std::tuple{SharpnessBar, SharpnessLevelEdit, levels.Sharpness},
                                           std::tuple{NoiseBar, NoiseLevelEdit, levels.Noise}}) {
        bar->SetPosition(level);
        const TTagQuiet quiet(edit);
        edit->SetValue(level);
    }
    // A level means something only once a filter is chosen. Index 0, the "nothing chosen" entry,
    // and -1 both disable the bar, and each edit copies the state of its bar.
    SharpnessBar->SetEnabled(SharpnessBox->ItemIndex() > 0);
    SharpnessLevelEdit->SetEnabled(SharpnessBar->Enabled());
    NoiseBar->SetEnabled(NoiseBox->ItemIndex() > 0);
    NoiseLevelEdit->SetEnabled(NoiseBar->Enabled());
}

// ---- Writing the page ----

void TLayerOptionsPanel::SettingsPanelToClipart()
{
    // The reverse of filling the page. Every setting is written, not just the changed one, so the
    // controls must already show this layer's values when it is called. Otherwise those of another
    // layer would be written into it.
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr)
        return;
    // Read once at the start and handed to the closing step, so both ends of the write act on the
    // same answer even if the flag changes in between.
    const bool filling = FUpdatingLayerComponents;
    if (!filling)
        FForm.ProjectEditor()->SetModified(true);
    // The template and the improvements follow whatever was applied, also after a failure.
    struct TFinally {
        TLayerOptionsPanel &Panel;
        bool Filling;
        // Runs on every way out after this point, including an exception from one of the writes
        // below. During filling it does nothing, because the data just came from the track.
        ~TFinally()
        {
            if (Filling)
                return;
            // An exception leaving a destructor would end the program, so a standard one is caught
            // and logged here. The second call is skipped when the first one throws.
            try {
                Panel.FForm.SaveTemplate();
                Panel.PanelToLayerImproveData();
            } catch (const std::exception &E) {
                if (AppLog)
                    AppLog->LogW(QStringLiteral("SettingsPanelToClipart: ") + QString::fromUtf8(E.what()));
            }
        }
    } done{*this, filling};
    UpdateLayerOptionsPanels();
    layer->SetProp(CheckBoxClipartProp->Checked());
    // The inverse of the conversion used when filling: position 45 is stored as 0.45 and comes
    // back as 45.
    layer->SetTransparent(float(TrackBarClipartAlpha->Position() / 100.0));
    TVyqImage *image = layer->Image();
    const bool video = image != nullptr && image->IsVideo();
    // The effect is switched rather than created: a layer without a shadow effect stays as it is.
    // The same holds for the contour below.
    if (TVyqEffectShadow *shadow = FirstShadow(*layer))
        shadow->SetEnable(!video && CheckBoxClipartShadow->Checked());
    if (TVyqEffectConture *conture = FirstConture(*layer))
        conture->SetEnable(CheckBoxClipartConture->Checked());
    if (image != nullptr) {
        image->SetMaskApply(CheckBoxClipartMask->Checked());
        image->SetMaskFileName(EditClipartMask->Text());
    }
}

// Acts only on a picture layer that belongs to a track, because the improvements are kept in the
// track and not in the layer. The filter types and levels are not written here.
void TLayerOptionsPanel::PanelToLayerImproveData()
{
    // Tag 1 on the brightness bar marks a drag on any of the four quality bars. The edits then
    // follow the bars. The empty data passed in only fills the third element, which this loop does
    // not use.
    if (BrightnessBarMain->Tag() == 1)
        for (const auto &[bar, edit, value] : QualityControls(TLayerImproveData{})) {
            const TTagQuiet quiet(edit);
            edit->SetValue(double(bar->Position()));
        }
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    TLayerTrack *track =
        layer != nullptr ? FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer) : nullptr;
    if (track == nullptr)
        return;
    TLayerImproveData &data = track->LayerImproveData;
    data.AutoContrastAndSatur = AutoContrastAndSaturBox->Checked();
    data.AutoLevels = AutoLevelsBox->Checked();
    data.Saturation = int32_t(SaturationBarMain->Position());
    data.Contrast = int32_t(ContrastBarMain->Position());
    data.Brightness = int32_t(BrightnessBarMain->Position());
    data.Hue = int32_t(HueBarMain->Position());
    MoreClearButton->SetEnabled(AnyQuality(data));
    const bool active = IsLayerImproveActive(data, false);
    // The timeline is repainted only when the track's icon appears or disappears. This method runs
    // on every slider move, and most moves leave the icon alone.
    if (active != track->ImproveIconVisible()) {
        track->SetImproveIconVisible(active);
        FForm.TimeLineControl()->ForceRepaint();
    }
}

std::array<std::tuple<TPosbar *, TsWzDecimalSpinEdit *, int32_t>, 4>
TLayerOptionsPanel::QualityControls(const TLayerImproveData &Data) const
{
    // The one place that ties each bar to its edit and its value. The values are copied as
    // numbers, so the result may outlive the data it was made from.
    return {{{BrightnessBarMain, EditBrightnessMain, Data.Brightness},
             {ContrastBarMain, EditContrastMain, Data.Contrast},
             {SaturationBarMain, EditSaturationMain, Data.Saturation},
             {HueBarMain, EditHueMain, Data.Hue}}};
}

// ---- Transparency and contour ----

void TLayerOptionsPanel::RefreshClipartTrack(TVyqLayerPicture &Layer, TLayerTrack &Track)
{
    // A video is shown through its preview, anything else through a thumbnail made from the layer.
    // A layer without an image takes the thumbnail way.
    const TVyqImage *image = Layer.Image();
    if (image != nullptr && image->IsVideo()) {
        FForm.UppadePreviewVideoLayer(&Layer, &Track);
    } else {
        MakeLayerTrackThumbnail(Track, Layer);
    }
    FForm.TimeLineControl()->ForceRepaint();
}

// Used by each phase of the slider drag and by the check boxes. The percent label is updated even
// while the page is being filled. Everything after the flag test is an edit.
void TLayerOptionsPanel::TrackBarClipartAlphaChange(TObject *)
{
    LabelClipartAlpha->SetCaption(QString::number(TrackBarClipartAlpha->Position()) + QStringLiteral(" %"));
    if (FUpdatingLayerComponents)
        return;
    SettingsPanelToClipart();
    FForm.ProjectEditor()->SetModified(true);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    // A layer outside the tracks has no template to store.
    if (layer != nullptr && FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer) != nullptr)
        ClipartLayerToTrack(*layer);
}

void TLayerOptionsPanel::TrackBarClipartAlphaChangePosBegin(TObject *Sender)
{
    // An edit left over from an unfinished drag is ended first. Plain assignment would build the
    // new transaction while the old one was still open.
    FClipartAlphaEdit.reset();
    const TProjectVideoEditor *editor = FForm.ProjectEditor();
    // The text before the drag has to be taken before the first write below. The zero character
    // keeps the two parts apart: without it "ab" with "c" would equal "a" with "bc", and a change
    // could go unnoticed.
    FClipartAlphaBefore = editor->LayersData() + QChar(0) + editor->VyqParamsLayers;
    FClipartAlphaEdit = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
    TrackBarClipartAlphaChange(Sender);
}

void TLayerOptionsPanel::TrackBarClipartAlphaChangePosEnd(TObject *Sender)
{
    // The last position is written before the texts are compared, so the comparison sees the final
    // state.
    TrackBarClipartAlphaChange(Sender);
    // Moving the edit out empties the field, so a later end event finds nothing to commit. An end
    // without a beginning is covered by the null test below.
    const std::unique_ptr<TEditTransaction> edit = std::move(FClipartAlphaEdit);
    if (edit != nullptr) {
        const TProjectVideoEditor *editor = FForm.ProjectEditor();
        // A drag that came back where it started leaves no step to undo.
        edit->Commit(editor->LayersData() + QChar(0) + editor->VyqParamsLayers != FClipartAlphaBefore);
    }
    FForm.UndoRedoTestEnable();
}

void TLayerOptionsPanel::ShapeClipartContureMouseDown(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr || FUpdatingLayerComponents)
        return;
    TVyqEffectConture *conture = FirstConture(*layer);
    TColorDialog dialog(&FForm);
    // The dialog opens with the layer's own contour colour, or with the swatch's colour when the
    // layer has no contour effect. In the second case the choice is dropped, as there is nothing
    // to colour.
    dialog.Color = conture != nullptr ? WinColor(conture->Color()) : ShapeClipartConture->Brush().Color;
    // A cancelled dialog changes nothing.
    if (!dialog.Execute() || conture == nullptr)
        return;
    {
        // Opened only after the dialog is closed and confirmed, so no transaction stays open while
        // the user is choosing.
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        SetClipartContureColour(dialog.Color);
        ClipartLayerToTrack(*layer);
        FForm.ProjectEditor()->SetModified(true);
        edit.Commit();
    }
    FForm.UndoRedoTestEnable();
}

// Choosing a colour also switches the contour on, both in the box and in the layer. It opens no
// undo step of its own, so the caller has to hold the transaction.
void TLayerOptionsPanel::SetClipartContureColour(TColor Colour)
{
    {
        // The tag makes the box's click handler return. Otherwise the tick would write the whole
        // page and open a second transaction inside the caller's.
        const TTagQuiet quiet(CheckBoxClipartConture);
        CheckBoxClipartConture->SetChecked(true);
    }
    ShapeClipartConture->Brush().Color = Colour;
    ShapeClipartConture->Invalidate();
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (TVyqEffectConture *conture = layer != nullptr ? FirstConture(*layer) : nullptr) {
        conture->SetEnable(true);
        conture->SetColor(Color32(Colour));
    }
}

// The track's record keeps its own copy of the transparency, so it has to be updated whenever the
// layer's value changes, or the two drift apart.
void TLayerOptionsPanel::ClipartLayerToTrack(TVyqLayerPicture &Layer)
{
    TLayerTrack *track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(&Layer);
    if (track != nullptr) {
        const int64_t index = track->GetVyqLayerIndexFromID(Layer.ID());
        if (TVyqRec *rec = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr)
            rec->Transparent = double(Layer.Transparent());
        // Only the track's first layer redraws the track's picture. A change to a later layer of
        // the same track updates its record and nothing else here.
        if (index == 0)
            RefreshClipartTrack(Layer, *track);
    }
    FForm.SaveTemplate();
}

// ---- Sound of a video layer ----

void TLayerOptionsPanel::AudioToClipartPanel(const TVideoLayerTrack *Track)
{
    // A missing track and a track without an audio stream are treated alike: all four controls are
    // disabled, the hint on the unplug button is emptied and the volume shows its default.
    TPosbar *bar = PosBarClipartAudioVolume;
    TsWzDecimalSpinEdit *percent = EditClipartAudioVolumePrc;
    TControl *mute = SpeedButtonClipartMute;
    TControl *unplug = SpeedButtonAudioUnplug;
    const TTagQuiet quiet(percent);
    const bool sound = Track != nullptr && Track->AudioStreamCount >= 1;
    const TVolumeBar shown = sound ? VolumeToBar(Track->AudioVolume, Track->GainVolume) : TVolumeBar{};
    if (unplug != nullptr) {
        // This button stays enabled while the sound is detached, because it is the way to bring
        // the sound back. Mute and volume are disabled in that state.
        unplug->SetEnabled(sound);
        unplug->SetHint(
            !sound ? QString()
            : Track->AudioUnplugged
                ? ReadLangString(QStringLiteral("VERSION225"), QStringLiteral("CAPTION_HINT_SOUND_PLUG"),
                                 QStringLiteral("Restore audio"))
                : ReadLangString(QStringLiteral("VERSION225"), QStringLiteral("CAPTION_HINT_SOUND_UNPLUG"),
                                 QStringLiteral("Detach audio")));
    }
    if (mute != nullptr) {
        mute->SetEnabled(sound && !Track->AudioUnplugged);
        if (sound)
            mute->SetHint(
                Track->Mute
                    ? ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_HINT_SOUND_ON"),
                                     QStringLiteral("Unmute"))
                    : ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_HINT_SOUND_OFF"),
                                     QStringLiteral("Mute")));
    }
    if (bar != nullptr) {
        bar->SetPosition(shown.Position);
        // A muted track still shows its volume, but the bar cannot be moved until the sound is on
        // again.
        bar->SetEnabled(sound && !Track->AudioUnplugged && !Track->Mute);
    }
    if (percent != nullptr) {
        percent->SetValue(shown.Percent);
        // Copies the bar's state, so the bar has to be handled first.
        percent->SetEnabled(bar != nullptr && bar->Enabled());
    }
}
