// The picture page's image sub-page: brightness, contrast, saturation and hue of the active
// picture layer as bars with number edits, and the two automatic improvements. The values go into
// the layer track's improvement data; a video picture refreshes at once, a still one 200 ms after
// the last change. A drag or a typed value is one undo step.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerPropertyRules.h"

#include <cmath>

namespace
{
using screenscale::Scaled;

} // namespace

// Needs the quality page's panel and the two automatic boxes to exist. The bars, edits, reset
// button and timer are created here, so nothing that reads them may run earlier.
void TLayerOptionsPanel::WireClipartQuality()
{
    // Captions read here: these controls are made after the window was translated.
    struct TRow {
        const char *Stem;
        QString Caption;
        // Addresses of the member pointers, so the loop can store each new control in its field.
        TPosbar **Bar;
        TsWzDecimalSpinEdit **Edit;
    };
    const TRow rows[] = {
        {"Brightness",
         ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelBrightnessMain.Caption"),
                        QString::fromUtf16(u"Яркость:")),
         &BrightnessBarMain, &EditBrightnessMain},
        {"Contrast",
         ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelContrastMain.Caption"),
                        QString::fromUtf16(u"Контраст:")),
         &ContrastBarMain, &EditContrastMain},
        {"Saturation",
         ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelSaturationMain.Caption"),
                        QString::fromUtf16(u"Насыщенность:")),
         &SaturationBarMain, &EditSaturationMain},
        {"Hue",
         ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.LabelHueMain.Caption"),
                        QString::fromUtf16(u"Цветовой тон:")),
         &HueBarMain, &EditHueMain},
    };
    int32_t top = 0;
    for (const TRow &r : rows) {
        auto *row = new TPanel(&FForm);
        // The stem goes into every name of the row: "Brightness" gives PanelBrightnessMain,
        // EditBrightnessMain and BrightnessBarMain.
        row->SetName(QStringLiteral("Panel%1Main").arg(QLatin1String(r.Stem)));
        row->SetParent(PanelPageClipartQuality);
        row->SetBevelOuter(bvNone);
        row->SetShowCaption(false);
        row->SetTop(top);
        row->SetHeight(Scaled(50));
        row->SetAlign(alTop);
        // Each row starts where the one before it ended, which keeps the top-aligned rows in table
        // order. After the loop the sum gives the place of the reset button.
        top += row->Height();
        auto *label = new TLabel(&FForm);
        label->SetName(QStringLiteral("Label%1Main").arg(QLatin1String(r.Stem)));
        label->SetParent(row);
        label->SetCaption(r.Caption);
        label->SetBounds(Scaled(8), Scaled(4), Scaled(120), Scaled(18));
        auto *edit = new TsWzDecimalSpinEdit(&FForm);
        edit->SetName(QStringLiteral("Edit%1Main").arg(QLatin1String(r.Stem)));
        edit->SetParent(row);
        edit->SetDecimalPlaces(0);
        edit->SetMinValue(-100);
        edit->SetMaxValue(100);
        edit->SetIncrement(1);
        edit->SetMaxLength(5);
        edit->SetTag(1);
        edit->SetValue(0);
        edit->SetTag(0);
        edit->SetBounds(Scaled(140), Scaled(2), Scaled(60), Scaled(22));
        auto *bar = new TPosbar(&FForm);
        bar->SetName(QStringLiteral("%1BarMain").arg(QLatin1String(r.Stem)));
        bar->SetParent(row);
        bar->SetMin(-100);
        bar->SetMax(100);
        bar->SetPosition(0);
        bar->SetBounds(Scaled(8), Scaled(26), Scaled(200), Scaled(20));
        SetRoundThumb(*bar, Scaled(12));
        *r.Bar = bar;
        *r.Edit = edit;
        // The handlers carry the brightness name but serve all four rows. The edit handlers find
        // their row through the sender, while the bar handlers read every bar and need no sender.
        bar->OnChangePosBegin = [this](TObject *S, TMovingState, int64_t) {
            BrightnessBarMainChangePosBegin(S);
        };
        bar->OnChangePosMoving = [this](TObject *S, TMovingState, int64_t) {
            BrightnessBarMainChangePosMoving(S);
        };
        bar->OnChangePosEnd = [this](TObject *S, TMovingState, int64_t) { BrightnessBarMainChangePosEnd(S); };
        edit->OnChange = [this](TObject *S) { EditBrightnessMainChange(S); };
        edit->OnEnter = [this](TObject *S) { EditBrightnessMainEnter(S); };
        edit->OnExit = [this](TObject *S) { EditBrightnessMainExit(S); };
        // Key 13 is Enter. Other keys reach the edit untouched.
        edit->OnKeyDown = [this](TObject *S, uint16_t &Key, TShiftState) {
            if (Key == 13)
                EditBrightnessMainKeyDown(S);
        };
    }
    MoreClearButton = new TSpeedButton(&FForm);
    MoreClearButton->SetName(QStringLiteral("MoreClearButton"));
    MoreClearButton->SetParent(PanelPageClipartQuality);
    MoreClearButton->SetCaption(ReadLangString(QStringLiteral("MainForm"),
                                               QStringLiteral("MainForm.MoreClearButton.Caption"),
                                               QString::fromUtf16(u"Сброс")));
    MoreClearButton->SetBounds(Scaled(8), top + Scaled(4), Scaled(90), Scaled(24));
    MoreClearButton->SetEnabled(false);
    // Below the rows come a gap of 4 and the button of 24, which leaves 6 of the 34 units free at
    // the bottom.
    PanelPageClipartQuality->SetHeight(top + Scaled(34));
    TimerFilter = new TTimer(&FForm);
    TimerFilter->SetName(QStringLiteral("TimerFilter"));
    // Off until a change starts it, so building the page triggers no refresh.
    TimerFilter->SetEnabled(false);
    TimerFilter->SetInterval(200);
    TimerFilter->SetOnTimer([this](TObject *S) { TimerFilterTimer(S); });
    for (TsCheckBox *box : {AutoContrastAndSaturBox, AutoLevelsBox})
        box->OnClick = [this](TObject *S) { AutoContrastAndSaturBoxClick(S); };
}

TsWzDecimalSpinEdit *TLayerOptionsPanel::QualityEditOf(TObject *Bar) const
{
    if (Bar == BrightnessBarMain)
        return EditBrightnessMain;
    if (Bar == ContrastBarMain)
        return EditContrastMain;
    if (Bar == SaturationBarMain)
        return EditSaturationMain;
    if (Bar == HueBarMain)
        return EditHueMain;
    return nullptr;
}

// The inverse of the lookup above and built on it, so a new pair has to be added there and to this
// list of bars. Anything that is not one of the four edits gives null.
TPosbar *TLayerOptionsPanel::QualityBarOf(TObject *Edit) const
{
    for (TPosbar *bar : {BrightnessBarMain, ContrastBarMain, SaturationBarMain, HueBarMain})
        if (QualityEditOf(bar) == Edit)
            return bar;
    return nullptr;
}

// The common path of bars, edits and automatic boxes. It takes all values from the bars, so an
// edit must have moved its bar before calling it. It opens no undo step itself.
void TLayerOptionsPanel::ApplyClipartQualityChange()
{
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (FUpdatingLayerComponents || layer == nullptr)
        return;
    TLayerTrack *track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
    if (BrightnessBarMain->Tag() == 1)
        for (TPosbar *bar : {BrightnessBarMain, ContrastBarMain, SaturationBarMain, HueBarMain}) {
            TsWzDecimalSpinEdit *edit = QualityEditOf(bar);
            // The tag keeps the edit's change handler from treating the number copied from the bar
            // as typed input.
            edit->SetTag(1);
            edit->SetValue(double(bar->Position()));
            edit->SetTag(0);
        }
    if (track != nullptr) {
        TLayerImproveData &data = track->LayerImproveData;
        data.AutoContrastAndSatur = AutoContrastAndSaturBox->Checked();
        data.AutoLevels = AutoLevelsBox->Checked();
        data.Brightness = int32_t(BrightnessBarMain->Position());
        data.Contrast = int32_t(ContrastBarMain->Position());
        data.Saturation = int32_t(SaturationBarMain->Position());
        data.Hue = int32_t(HueBarMain->Position());
        MoreClearButton->SetEnabled(data.Brightness != 0 || data.Contrast != 0 || data.Saturation != 0 ||
                                    data.Hue != 0);
    }
    if (layer->Image() != nullptr && layer->Image()->IsVideo()) {
        FForm.UppadePreviewVideoLayer(layer, track);
        FForm.TimeLineControl()->InvalidateComponent(false);
    } else {
        // Switching the timer off and on restarts the wait. Changes at 0, 100 and 150 ms lead to
        // one refresh at about 350 ms, not three.
        TimerFilter->SetEnabled(false);
        TimerFilter->SetEnabled(true);
    }
    FForm.ProjectEditor()->SetModified(true);
}

void TLayerOptionsPanel::TimerFilterTimer(TObject *)
{
    // The timer would repeat by itself, so it is stopped first to run once per burst of changes.
    TimerFilter->SetEnabled(false);
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    if (layer == nullptr)
        return;
    TLayerTrack *track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(layer);
    // The active layer is looked up again because it may have changed during the wait, so it can
    // be a video now even though a still picture started the timer.
    if (layer->Image() != nullptr && layer->Image()->IsVideo()) {
        FForm.UppadePreviewVideoLayer(layer, track);
        FForm.TimeLineControl()->InvalidateComponent(false);
        return;
    }
    {
        TVyqUpdateBracket bracket(*layer, 2);
        // A picture without a file name has nothing to be reloaded from and keeps its current
        // image. The bracket closes before the preview is updated below.
        if (layer->Image() != nullptr && !layer->Image()->FileName().isEmpty())
            layer->Image()->ReloadImageEn(true);
    }
    FForm.UppadePreviewLayer(layer, track);
}

void TLayerOptionsPanel::BrightnessBarMainChangePosBegin(TObject *)
{
    // A focused edit gives the focus up, which closes its own undo step first.
    for (TsWzDecimalSpinEdit *edit : {EditBrightnessMain, EditContrastMain, EditSaturationMain, EditHueMain})
        if (edit->Focused()) {
            // Disabling a focused control takes the focus from it. It is enabled again at once, so
            // the user sees no difference.
            edit->SetEnabled(false);
            edit->SetEnabled(true);
        }
    // Covers a typed step that is still open after the focus has gone. With no sender there is no
    // value to compare with, so the step is committed as a change.
    if (FQualityEdit)
        EditBrightnessMainExit(nullptr);
    // Marks the drag for all four bars: while it is set the edits follow the bars, and their
    // change handler returns at once.
    BrightnessBarMain->SetTag(1);
    FQualityDrag = std::make_unique<TEditTransaction>(FForm.History(), thssrtStandard);
    ApplyClipartQualityChange();
}

void TLayerOptionsPanel::BrightnessBarMainChangePosMoving(TObject *)
{
    ApplyClipartQualityChange();
}

void TLayerOptionsPanel::BrightnessBarMainChangePosEnd(TObject *)
{
    // Applied before the tag is cleared, so the edits still take over the final positions, and
    // before the commit, so the step contains them.
    ApplyClipartQualityChange();
    if (FQualityDrag) {
        std::unique_ptr<TEditTransaction> drag = std::move(FQualityDrag);
        drag->Commit();
    }
    BrightnessBarMain->SetTag(0);
}

void TLayerOptionsPanel::EditBrightnessMainEnter(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr)
        return;
    // Tag 2 means entered but not yet changed. The undo step is not opened here, so merely passing
    // through the field leaves none.
    edit->SetTag(2);
    FPosBarQualityOldPosition = int32_t(std::lround(edit->Value()));
}

void TLayerOptionsPanel::EditBrightnessMainChange(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit == nullptr || BrightnessBarMain->Tag() == 1)
        return;
    // The first change after entry opens the step, before the bar and the track's data are
    // touched. Later changes find tag 0 and go into the same step until the edit is left.
    if (edit->Tag() == 2) {
        FQualityEdit = std::make_unique<TEditTransaction>(FForm.History(), thssrtStandard);
        edit->SetTag(0);
    }
    // Any other tag means that code, not the user, set the value.
    if (edit->Tag() != 0)
        return;
    if (TPosbar *bar = QualityBarOf(edit))
        bar->SetPosition(QualityValueFromEdit(edit->Value()));
    ApplyClipartQualityChange();
}

void TLayerOptionsPanel::EditBrightnessMainKeyDown(TObject *Sender)
{
    // Enter brings the number into the edit's limits: 250 becomes 100 and -300 becomes -100.
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (edit != nullptr)
        edit->SetValue(std::clamp(edit->Value(), edit->MinValue(), edit->MaxValue()));
}

void TLayerOptionsPanel::EditBrightnessMainExit(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    // The edit was left without a change, so the mark goes and no step was opened for this visit.
    if (edit != nullptr && edit->Tag() == 2)
        edit->SetTag(0);
    if (!FQualityEdit)
        return;
    // Taken out of the field before the commit, so the step cannot be closed twice. With 10 on
    // entry, typing 25 and then 10 again counts as no change.
    std::unique_ptr<TEditTransaction> step = std::move(FQualityEdit);
    // Back at the value it had on entry: the step changed nothing and goes.
    step->Commit(edit == nullptr || int32_t(std::lround(edit->Value())) != FPosBarQualityOldPosition);
}

void TLayerOptionsPanel::AutoContrastAndSaturBoxClick(TObject *)
{
    if (FUpdatingLayerComponents)
        return;
    AutoContrastAndSaturBox->SetTag(1);
    // Opened before the values are applied, so the step covers the change. Each click is a step of
    // its own, unlike a drag or typing, which gathers many changes into one.
    TEditTransaction step(FForm.History(), hssrtOnlyLayers);
    ApplyClipartQualityChange();
    AutoContrastAndSaturBox->SetTag(0);
    step.Commit();
}
