// The page at a time of the template: the layers shown by their spans and animations, the preview
// playing, the frame steps, and the show span of the active layer on the bar and in its field.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/LayersAtTime.h"
#include "src/templateeditor/SpanEditing.h"
#include "src/templateeditor/VisibleLayerWorker.h"

#include <algorithm>
#include <cmath>

namespace
{

TLayerAnimationRec *RecordOf(TVyqLayer *Layer)
{
    return Layer != nullptr ? static_cast<TLayerAnimationRec *>(Layer->UserData()) : nullptr;
}

} // namespace

void TFrameTitleTemplate::SetDuration(int64_t Value)
{
    if (Value == FDuration)
        return;
    FDuration = Value;
    ProgressBar->SetMax(Value);
    ProgressBar->SetCutEnd(ProgressBar->Max());
    LabelDuration->SetCaption(UsToTimeStr(Value * 1000, true, true));
}

void TFrameTitleTemplate::UpdateVisibleLayersAt(int64_t Time)
{
    // With animations switched off the layers stay at rest.
    if (!CheckBoxLayersAnimation->Checked()) {
        if (!Playing())
            ProjectViewMenu->Invalidate();
        return;
    }
    TLayersAtTime layers;
    layers.View = ProjectViewMenu->View();
    layers.Active = ProjectViewMenu->GetActiveLayer();
    layers.Duration = FDuration;
    layers.Lock = &FVyqUpdateVisibleLayerLock;
    layers.GifLock = &CS_UpdateLayer;
    ShowLayersAtTime(layers, Time, FVyqPrevTime, FVyqNextTime);
    if (!Playing())
        ProjectViewMenu->Invalidate();
}

bool TFrameTitleTemplate::Playing() const
{
    return ButtonPlay != nullptr && ButtonPlay->Down();
}

void TFrameTitleTemplate::ButtonPlayClick(TObject *)
{
    if (!Playing()) {
        ProjectViewMenu->View()->UnSelectLayer(true);
        UpdateComponents();
        if (ProgressBar->Position() >= ProgressBar->Max())
            ProgressBar->SetPosition(0);
        UpdateVisibleLayersAt(ProgressBar->Position());
        FPlayFrom = ProgressBar->Position();
        FPlayStart = std::chrono::steady_clock::now();
        ButtonPlay->SetDown(true);
        TimerPosition->SetEnabled(true);
        TimerView->SetInterval(20);
        TimerView->SetEnabled(true);
        if (VyqUpdateVisibleLayerTherad)
            VyqUpdateVisibleLayerTherad->SetPlaying(true);
    } else {
        ButtonPlay->SetDown(false);
        TimerPosition->SetEnabled(false);
        TimerView->SetEnabled(false);
        TimerView->SetInterval(100);
        if (VyqUpdateVisibleLayerTherad)
            VyqUpdateVisibleLayerTherad->SetPlaying(false);
        UpdateVisibleLayersAt(ProgressBar->Position());
    }
}

namespace
{
// The position snapped down to the step grid, moved one step; inside 0 .. Max.
int64_t StepPosition(int64_t Position, double Step, bool Forward, int64_t Max)
{
    const int64_t step = std::llround(Step);
    const int64_t snapped = int64_t(std::trunc(std::trunc(double(Position) / Step) * Step));
    return Forward ? std::min(snapped + step, Max) : std::max<int64_t>(snapped - step, 0);
}
} // namespace

void TFrameTitleTemplate::ButtonBackStepClick(TObject *)
{
    if (Playing())
        ButtonPlayClick(ButtonPlay);
    ProjectViewMenu->View()->UnSelectLayer(true);
    UpdateComponents();
    const int64_t p = StepPosition(ProgressBar->Position(), FFrameDuration, false, ProgressBar->Max());
    if (p == ProgressBar->Position())
        return;
    ProgressBar->SetPosition(p);
    UpdateVisibleLayersAt(p);
    LabelTime->SetCaption(UsToTimeStr(p * 1000, true, true));
}

void TFrameTitleTemplate::ButtonNextStepClick(TObject *)
{
    if (Playing())
        ButtonPlayClick(ButtonPlay);
    ProjectViewMenu->View()->UnSelectLayer(true);
    UpdateComponents();
    const int64_t p = StepPosition(ProgressBar->Position(), FFrameDuration, true, ProgressBar->Max());
    if (p == ProgressBar->Position())
        return;
    ProgressBar->SetPosition(p);
    UpdateVisibleLayersAt(p);
    LabelTime->SetCaption(UsToTimeStr(p * 1000, true, true));
}

void TFrameTitleTemplate::CutBeginButtonClick(TObject *)
{
    if (FCutFlag) {
        ProgressBar->SetPosition(FOldPosition);
        FCutFlag = false;
    }
    ProgressBar->SetCutBegin(ProgressBar->Position());
    CutToEdit();
}

void TFrameTitleTemplate::CutEndButtonClick(TObject *)
{
    if (FCutFlag) {
        ProgressBar->SetPosition(FOldPosition);
        FCutFlag = false;
    }
    ProgressBar->SetCutEnd(ProgressBar->Position());
    CutToEdit();
}

void TFrameTitleTemplate::CutToEdit()
{
    FCutEditMuted = true;
    try {
        CutEdit->SetText(CutEditText(ProgressBar->CutBegin(), ProgressBar->CutEnd()));
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.CutToEdit");
    }
    FCutEditMuted = false;
    SettingsPanelToTimes();
}

void TFrameTitleTemplate::CutEditChange(TObject *)
{
    if (Playing())
        ButtonPlayClick(ButtonPlay);
    const TCutEditRequest r = ReadCutEdit(CutEdit->Text(), CutEdit->SelStart(), ProgressBar->CutBegin(),
                                          ProgressBar->CutEnd(), ProgressBar->Max());
    ApplyCutEdit(*ProgressBar, r);
    FCutFlag = true;
    if (r.ShowTime >= 0)
        UpdateVisibleLayersAt(r.ShowTime);
    if (r.Corrected)
        CutToEdit();
    else
        SettingsPanelToTimes();
}

void TFrameTitleTemplate::SettingsTimesToPanel()
{
    const TLayerAnimationRec *rec = RecordOf(ProjectViewMenu->GetActiveLayer());
    if (rec == nullptr)
        return;
    ProgressBar->SetCutEnd(ProgressBar->Max());
    ProgressBar->SetCutBegin(rec->LayerCutBegin);
    ProgressBar->SetCutEnd(rec->LayerCutEnd);
    FCutEditMuted = true;
    CutEdit->SetText(CutEditText(ProgressBar->CutBegin(), ProgressBar->CutEnd()));
    FCutEditMuted = false;
}

void TFrameTitleTemplate::SettingsPanelToTimes()
{
    TLayerAnimationRec *rec = RecordOf(ProjectViewMenu->GetActiveLayer());
    if (rec == nullptr)
        return;
    rec->LayerCutBegin = ProgressBar->CutBegin();
    rec->LayerCutEnd = ProgressBar->CutEnd();
    // The animation times are bounded by the new span.
    SettingsAnimationToPanel();
}

void TFrameTitleTemplate::ButtonUpLeftMouseDown(TObject *Sender)
{
    if (Playing())
        ButtonPlayClick(ButtonPlay);
    if (!FCutFlag)
        FOldPosition = ProgressBar->Position();
    FCutFlag = true;
    if (auto *button = dynamic_cast<TControl *>(Sender))
        TimerUpDown->SetTag(button->Tag());
    TimerUpDownTimer(TimerUpDown);
    TimerUpDown->SetInterval(400);
    TimerUpDown->SetEnabled(true);
}

void TFrameTitleTemplate::ButtonUpLeftMouseUp(TObject *)
{
    TimerUpDown->SetEnabled(false);
    TimerUpDown->SetTag(0);
}

void TFrameTitleTemplate::TimerUpDownTimer(TObject *)
{
    try {
        TimerUpDown->SetInterval(100);
        const int64_t moved = NudgeSpan(*ProgressBar, TimerUpDown->Tag(), std::llround(FFrameDuration));
        if (TimerUpDown->Tag() > 0) {
            CutToEdit();
            UpdateVisibleLayersAt(moved);
        }
    } catch (...) {
        TimerUpDown->SetEnabled(false);
        LogSwallowedException("TFrameTitleTemplate.TimerUpDownTimer");
    }
}
