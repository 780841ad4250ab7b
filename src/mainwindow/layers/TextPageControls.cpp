// The single controls of the text page: colour swatches, font and size boxes, the stroke and
// transparency sliders and the style buttons, each one undo step for a whole gesture.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/FontsBox.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/TextLayerRules.h"
#include "src/titles/TextPageRules.h"
#include "src/tracking/TrackingAPI.h"

#include <cmath>
#include <functional>
#include <memory>

namespace
{

// Null both when no layer is active and when the active layer is not a text, so callers need a
// single test.
TVyqLayerText *ActiveText(TMainForm &Form)
{
    return dynamic_cast<TVyqLayerText *>(Form.LayerView()->GetActiveLayer());
}

// The colour dialog started at Start; false when it was cancelled.
bool PickColour(TMainForm &Form, TColor Start, TColor &Chosen)
{
    TColorDialog dialog(&Form);
    dialog.Color = Start;
    if (!dialog.Execute())
        return false;
    // Written only on acceptance; after a cancel the caller's variable keeps its old value, and
    // the callers return without opening a transaction.
    Chosen = dialog.Color;
    return true;
}

} // namespace

// The two lists are filled only while empty, so entries already there are neither repeated nor
// replaced.
void TLayerOptionsPanel::CreateTextPageControls()
{
    if (ComboBoxFonts->Items().Count() == 0)
        for (const QString &family : FontFamilyNames())
            ComboBoxFonts->Items().Add(family);
    if (ComboBoxFontSize->Items().Count() == 0)
        for (const char *size :
             {"6", "8", "10", "11", "12", "14", "18", "20", "22", "24", "28", "32", "48", "72"})
            ComboBoxFontSize->Items().Add(QString::fromLatin1(size));
    // The transparency in percent beside its slider.
    LabelTextAlpha = new TLabel(&FForm);
    LabelTextAlpha->SetName(QStringLiteral("LabelTextAlpha"));
    LabelTextAlpha->SetParent(TrackBarTextAlpha->Parent());
    LabelTextAlpha->SetAlign(alRight);
    // The width follows the screen scale: at a ScreenScale of 1.5 the label is 75 wide.
    LabelTextAlpha->SetWidth(int32_t(std::lround(50 * double(ScreenScale))));
    LabelTextAlpha->SetCaption(QStringLiteral("0 %"));
}

void TLayerOptionsPanel::WireTextPageControls()
{
    ShapeTextSolid->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                         int32_t Y) { ShapeTextSolidMouseDown(Sender, Button, Shift, X, Y); };
    // The gradient swatches take a copy of the solid swatch's handler, so this has to follow its
    // assignment. The handler tells the three apart by Sender.
    ShapeTextGradient1->OnMouseDown = ShapeTextSolid->OnMouseDown;
    ShapeTextGradient2->OnMouseDown = ShapeTextSolid->OnMouseDown;
    ShapeTextShadow->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                          int32_t Y) {
        ShapeTextShadowMouseDown(Sender, Button, Shift, X, Y);
    };
    ShapeTextConture->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                           int32_t Y) {
        ShapeTextContureMouseDown(Sender, Button, Shift, X, Y);
    };
    ComboBoxFonts->OnChange = [this](TObject *Sender) { ComboBoxFontsChange(Sender); };
    // The Tag of the font and size boxes tracks the undo step: 0 without focus, 1 focused with no
    // change yet, 2 once a change has made a step that later ones join.
    ComboBoxFonts->OnEnter = [this](TObject *) { ComboBoxFonts->SetTag(1); };
    ComboBoxFonts->OnExit = [this](TObject *) { ComboBoxFonts->SetTag(0); };
    ComboBoxFontSize->OnChange = [this](TObject *Sender) { ComboBoxFontSizeChange(Sender); };
    ComboBoxFontSize->OnEnter = [this](TObject *) { ComboBoxFontSize->SetTag(1); };
    ComboBoxFontSize->OnExit = [this](TObject *) {
        ComboBoxFontSize->SetTag(0);
        UpdateTextFontSizeBox();
    };
    // With the Tag at 0, a change raised by the refresh would take the branch of
    // ComboBoxFontSizeChange that opens no transaction. Going back to 1 rather than 2 makes the
    // next pick start a new step.
    ComboBoxFontSize->OnCloseUp = [this](TObject *) {
        ComboBoxFontSize->SetTag(0);
        UpdateTextFontSizeBox();
        ComboBoxFontSize->SetTag(1);
    };
    ComboBoxFontSize->OnKeyPress = [](TObject *, QChar &Key) { Key = FontSizeKey(Key); };
    // A drag of any of these sliders is one undo step.
    const auto slider = [this](TPosbar *Bar, std::function<void()> Apply, bool Always) {
        Bar->OnChangePosBegin = [this, Apply, Always](TObject *, TMovingState, int64_t) {
            // Dropping a leftover transaction first ends it before the new one is constructed; the
            // assignment alone would construct the new one while the old still existed.
            FTextSliderEdit.reset();
            if (Always || !FUpdatingLayerComponents)
                FTextSliderEdit = std::make_unique<TEditTransaction>(FForm.History(), hssrtOnlyLayers);
            Apply();
        };
        // A step between the press and the release changes this layer only: it rewrites only its
        // part of the stored texts. The press and the release store the whole document.
        Bar->OnChangePosMoving = [this, Apply](TObject *, TMovingState, int64_t) {
            // The guard has to stay a named local: it lasts until the handler returns and so
            // covers the SaveTemplate calls made inside Apply.
            const TTemplateChangeOf only(FForm, ActiveText(FForm));
            Apply();
        };
        Bar->OnChangePosEnd = [this, Bar, Apply](TObject *, TMovingState, int64_t) {
            Apply();
            // The pointer is null when the press came during a panel update and opened no step.
            // The last position is still applied and the event still goes through SendEdText.
            const std::unique_ptr<TEditTransaction> edit = std::move(FTextSliderEdit);
            if (edit != nullptr)
                edit->Commit();
            SendEdText(Bar, QStringLiteral("Design"), true);
        };
    };
    slider(
        ThickTextConture, [this] { ThickTextContureChange(ThickTextConture); }, false);
    // WireTextLayerProperties assigns the same events of these bars, so the order of the two
    // wiring calls decides whether FShadowDrag or FTextSliderEdit holds a drag's step.
    for (TPosbar *bar : {TransparentTextShadow, SmoothTextShadow, AngleTextShadow, SizeTextShadow})
        slider(
            bar, [this] { AngleTextShadowChange(nullptr); }, false);
    slider(
        TrackBarTextAlpha, [this] { TrackBarTextAlphaChange(TrackBarTextAlpha); }, true);
    // A press on a section's header folds or unfolds it, as its button does; a press on its title
    // goes on to the header.
    PanelTitleTextBg->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
        ButtonMinimizeTitleTextBgClick(Sender);
    };
    PanelTitleTextShadow->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
        ButtonMinimizeTitleTextShadowClick(Sender);
    };
    PanelTitleTextConture->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t,
                                                int32_t) { ButtonMinimizeTitleTextContureClick(Sender); };
    // The style buttons and the proportions box go through the text's change handler, written at
    // once.
    for (TSpeedButton *b :
         {ButtonFontStyle1, ButtonFontStyle2, ButtonFontAlign1, ButtonFontAlign2, ButtonFontAlign3})
        b->OnClick = [this](TObject *Sender) { TextControlClick(Sender); };
    CheckBoxProp1->OnClick = [this](TObject *Sender) { TextControlClick(Sender); };
}

// Shares its memory with ReportDesignEdit, so a repeat is suppressed across both. Only the sender
// is compared, not Value: a different value from the remembered control is dropped too. With
// Remember false the old sender stays: after A was remembered, B can report twice in a row, while
// A is still held back.
void TLayerOptionsPanel::SendEdText(TObject *Sender, const QString &Value, bool Remember)
{
    if (fTextChangeEndFlag && Sender == fOldEdTextSender)
        return;
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("EdText"), Value);
    if (Remember)
        fOldEdTextSender = Sender;
    fTextChangeEndFlag = true;
}

void TLayerOptionsPanel::TextControlClick(TObject *Sender)
{
    auto *control = dynamic_cast<TControl *>(Sender);
    if (FUpdatingLayerComponents || ActiveText(FForm) == nullptr ||
        (control != nullptr && control->Tag() == 1))
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    MemoTextChange(Sender);
    // The layer follows the click now, not when the typing timer runs.
    TimerVYQUpdate->SetEnabled(false);
    TextChange(false, false);
    edit.Commit();
}

// ---- Colours ----

void TLayerOptionsPanel::ShapeTextSolidMouseDown(TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t)
{
    auto *swatch = dynamic_cast<TShape *>(Sender);
    TVyqLayerText *layer = ActiveText(FForm);
    if (FUpdatingLayerComponents || layer == nullptr || swatch == nullptr)
        return;
    TColor chosen = clBlack;
    if (!PickColour(FForm, swatch->Brush().Color, chosen))
        return;
    // The same colour again changes nothing.
    if (swatch->Brush().Color == chosen && layer->Fill() != nullptr &&
        layer->Fill()->Solid() == Color32(chosen))
        return;
    // Reached also when the swatch already shows the chosen colour but the layer's solid fill
    // differs, since the test above wants both to match before it gives up.
    SendEdText(Sender, QStringLiteral("Design"), true);
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // The brush must be set before TextChange, because this handler hands the chosen colour on in
    // no other way.
    swatch->Brush().Color = chosen;
    swatch->Invalidate();
    TextChange(false, false);
    FForm.ProjectEditor()->SetModified(true);
    edit.Commit();
}

// The dialog starts from the shadow's own colour, not from the swatch, and a layer without a
// shadow gets no dialog. Accepting the same colour still makes an undo step, unlike on the fill
// swatches.
void TLayerOptionsPanel::ShapeTextShadowMouseDown(TObject *Sender, TMouseButton, TShiftState, int32_t,
                                                  int32_t)
{
    TVyqLayerText *layer = ActiveText(FForm);
    TVyqEffectShadow *shadow = layer != nullptr ? FirstShadow(*layer) : nullptr;
    if (FUpdatingLayerComponents || shadow == nullptr)
        return;
    TColor chosen = clBlack;
    if (!PickColour(FForm, WinColor(shadow->Color()), chosen))
        return;
    SendEdText(Sender, QStringLiteral("Design"), true);
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    SetTextShadowColour(chosen);
    TextChange(false, false);
    FForm.ProjectEditor()->SetModified(true);
    edit.Commit();
}

// Works on the layer's stroke as the shadow swatch does on its shadow: without a stroke nothing
// happens, and the transaction opens only once a colour was accepted, so a cancel leaves no step
// in the history.
void TLayerOptionsPanel::ShapeTextContureMouseDown(TObject *Sender, TMouseButton, TShiftState, int32_t,
                                                   int32_t)
{
    TVyqLayerText *layer = ActiveText(FForm);
    TVyqStrokePolygon *stroke = layer != nullptr ? layer->Stroke() : nullptr;
    if (FUpdatingLayerComponents || stroke == nullptr)
        return;
    TColor chosen = clBlack;
    if (!PickColour(FForm, WinColor(stroke->Solid()), chosen))
        return;
    SendEdText(Sender, QStringLiteral("Design"), true);
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    SetTextContureColour(chosen);
    TextChange(false, false);
    FForm.ProjectEditor()->SetModified(true);
    edit.Commit();
}

// Opens no transaction and saves nothing; the caller does both around it. The swatch and the box
// change even when no text layer or shadow is there to take the colour.
void TLayerOptionsPanel::SetTextShadowColour(TColor Colour)
{
    ShapeTextShadow->Brush().Color = Colour;
    ShapeTextShadow->Invalidate();
    if (TVyqLayerText *layer = ActiveText(FForm))
        if (TVyqEffectShadow *shadow = FirstShadow(*layer))
            shadow->SetColor(Color32(Colour));
    // A colour shows the shadow; the box's own handler stays quiet.
    const TTagQuiet quiet(CheckBoxTextShadow);
    CheckBoxTextShadow->SetChecked(true);
}

void TLayerOptionsPanel::SetTextContureColour(TColor Colour)
{
    ShapeTextConture->Brush().Color = Colour;
    ShapeTextConture->Invalidate();
    if (TVyqLayerText *layer = ActiveText(FForm))
        if (TVyqStrokePolygon *stroke = layer->Stroke())
            stroke->SetSolid(Color32(Colour));
    const TTagQuiet quiet(CheckBoxTextConture);
    // The quiet guard lives to the end of the method, so CheckBoxTextContureClick sees the Tag and
    // does not start a transaction of its own within the caller's.
    CheckBoxTextConture->SetChecked(true);
}

// ---- Font and size ----

void TLayerOptionsPanel::ComboBoxFontsChange(TObject *)
{
    if (!PanelFontSize->Visible() || FUpdatingLayerComponents || ActiveText(FForm) == nullptr)
        return;
    // Changes while the box keeps the focus join the first one's step.
    const TEditStep step = ComboBoxFonts->Tag() == 2 ? TEditStep::JoinLast : TEditStep::New;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers, step);
    TextChange(false, false);
    FForm.ProjectEditor()->SetModified(true);
    // Trying three fonts during one stay in the box gives one step: the first change finds 1 and
    // makes a new step, the next two find 2 and join it. OnExit sets 0, so the next visit starts
    // afresh.
    ComboBoxFonts->SetTag(2);
    edit.Commit();
}

void TLayerOptionsPanel::ComboBoxFontSizeChange(TObject *)
{
    const bool keepInPage = !PanelFontSize->Visible();
    // These cases skip the undo step and the modified mark but still call TextChange, unlike
    // ComboBoxFontsChange, which returns without doing anything.
    if (!PanelFontSize->Visible() || ComboBoxFontSize->Tag() == 0 || FUpdatingLayerComponents ||
        ActiveText(FForm) == nullptr) {
        TextChange(false, keepInPage);
        return;
    }
    const TEditStep step = ComboBoxFontSize->Tag() == 2 ? TEditStep::JoinLast : TEditStep::New;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers, step);
    TextChange(false, keepInPage);
    FForm.ProjectEditor()->SetModified(true);
    // Typing 12 raises two changes: the 1 makes a new step and sets 2 here, then the 2 joins it,
    // so a single undo takes back the whole number.
    ComboBoxFontSize->SetTag(2);
    edit.Commit();
}

// ---- Sliders ----

void TLayerOptionsPanel::ThickTextContureChange(TObject *)
{
    TVyqLayerText *layer = ActiveText(FForm);
    TVyqStrokePolygon *stroke = layer != nullptr ? layer->Stroke() : nullptr;
    if (FUpdatingLayerComponents || stroke == nullptr)
        return;
    FForm.PrepareVYQUpdate();
    {
        // The destructor pairs VYQUpdated with PrepareVYQUpdate even if something below throws. It
        // is declared before the bracket and so destroyed after it: the layer's update is closed
        // by the time VYQUpdated runs.
        struct TDone {
            TMainForm &Form;
            ~TDone() { Form.VYQUpdated(); }
        } done{FForm};
        const bool prop = layer->Prop();
        const TVyqUpdateBracket bracket(*layer);
        // Without the percent mode the slider position is the width itself: position 7 gives 7.0.
        // Otherwise the width is worked out from position, maximum and the slider's Tag, which
        // here is an input to the calculation and not a quiet mark.
        if (!stroke->Persent()) {
            stroke->SetWidth(float(ThickTextConture->Position()));
        } else {
            layer->SetProp(true);
            stroke->SetEnable(true);
            stroke->SetWidth(StrokeWidthFromPosition(int32_t(ThickTextConture->Position()),
                                                     int32_t(ThickTextConture->Max()),
                                                     ThickTextConture->Tag()));
            // Prop was forced on only for the width change; the layer gets back the value read
            // before the bracket.
            layer->SetProp(prop);
        }
        // Dragging the thickness ticks the contour box. Flag and Tag together keep its click
        // handler out, so the drag remains one step.
        if (!CheckBoxTextConture->Checked()) {
            TFlagRaise raised(FUpdatingLayerComponents);
            CheckBoxTextConture->SetTag(1);
            CheckBoxTextConture->SetChecked(true);
            CheckBoxTextConture->SetTag(0);
        }
    }
    FForm.SaveTemplate();
    FForm.ProjectEditor()->SetModified(true);
}

void TLayerOptionsPanel::UpdateTextAlphaLabel()
{
    LabelTextAlpha->SetCaption(QString::number(TrackBarTextAlpha->Position()) + QStringLiteral(" %"));
}

void TLayerOptionsPanel::TrackBarTextAlphaChange(TObject *)
{
    // The caption is refreshed before the early return, so it follows the slider even while the
    // panel is being filled or no text is active.
    UpdateTextAlphaLabel();
    TVyqLayerText *layer = ActiveText(FForm);
    if (layer == nullptr || FUpdatingLayerComponents)
        return;
    // The layer's resting value goes with it before the one store: the store writes resting values.
    const bool written = PanelToActiveText(false);
    FForm.ProjectEditor()->SetModified(true);
    TLayerTrack *track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
    if (track != nullptr) {
        const int64_t index = track->GetVyqLayerIndexFromID(layer->ID());
        // An unknown layer gives a negative index and so no record to write. The value is read
        // back from the layer, so PanelToActiveText has to run first.
        if (TVyqRec *rec = index >= 0 ? track->GetVyqRecFromIndex(index) : nullptr)
            rec->Transparent = double(layer->Transparent());
    }
    // One save covers both the layer and its track record, and is skipped only when nothing was
    // written and the layer has no track.
    if (written || track != nullptr)
        FForm.SaveTemplate();
}
