/*
 * Adapts the wizard form to the engine interface that the timeline preview code calls, so that
 * code can drive playback, seeking, layers and slides without knowing the form. The class keeps no
 * playback state of its own: its single member is a reference to the form.
 */
#pragma once
// The wizard's answer to its timeline's and progress bar's handlers.
#include "src/postcard/PreviewTimelineControl.h"

// A forward declaration is enough here because the class holds just a reference, so includers do
// not pull in the form's header.
class TFormWizardPostcard;

namespace postcard
{

class TWizardTimeLineEngine final : public TTimeLinePreviewEngine
{
public:
    // The form is borrowed, not owned, and must outlive this engine.
    explicit TWizardTimeLineEngine(TFormWizardPostcard &Form) : FForm(Form) {}

    bool Playing() const override;
    bool PlayPressed() const override;
    void PlayClick() override;
    bool SeekPending() const override;
    void PlayAfterSeek() override;
    void PauseWorker() override;
    void ResumeWorker() override;
    bool ShiftDown() const override;
    bool DraggingSlideEdge() const override;
    int64_t ProjectDurationMs() const override;
    int64_t CursorMs() const override;
    void SetCursorMs(int64_t Ms) override;
    int64_t BarMs() const override;
    void SetBarMs(int64_t Ms) override;
    void ResetFrameCut() override;
    int64_t PendingSeekUs() const override;
    void SetVideoPosition(bool Wait, bool PrepareNext) override;
    TLayerTrack *ActiveLayerTrack() const override;
    bool HasActiveLayer() const override;
    void DeselectLayers(bool Signal) override;
    void UpdateVisibleLayers(int64_t Ms) override;
    int32_t CurrentSlide() const override;
    bool TransitionSelected() const override;
    int32_t PlayIndex() const override;
    std::vector<TSlideTiming> Slides() const override;
    void EnablePlayerControls(bool Enable) override;
    // Takes Us where the neighbouring calls take Ms, so a caller has to convert: 1500 ms is
    // 1500000 us.
    void LoadSlideAt(int64_t Us) override;
    bool PositionEventsHeld() const override;
    bool FrameStepBusy() const override;
    void ShowTimeLabel(int64_t Ms) override;
    void RequestLayersAt(int64_t Ms) override;
    void SetUpdatePosition(bool Value) override;

private:
    TFormWizardPostcard &FForm;
};

} // namespace postcard
