#pragma once
// The motion editor of a photo clip: the shared editor over an image player that plays a working
// copy of the photo with the motion, and the photo's own length typed in seconds. Applying the
// result writes the motion and hands a changed length to OnLengthChange, which carries it through
// the timeline.
#include "src/clipeditors/panzoom/PanZoomEditorForm.h"

#include <functional>
#include <memory>

class TPlayClip;
class TPlayerImage;
class TsWzDecimalSpinEdit;

class TFormPanZoomPhotoEditor : public TPanZoomEditorForm
{
public:
    explicit TFormPanZoomPhotoEditor(TComponent *AOwner);
    ~TFormPanZoomPhotoEditor() override;

    void LoadFromVideoItem(TVideoItem *Item) override;
    // The motion as the shared editor writes it (times from the photo's start); then, for the clip
    // itself, a typed length that differs from its own goes to OnLengthChange in ms.
    void ApplyToVideoItem(TVideoItem *Item) override;

    // Commits a typed length: the bar's end, the range and the working copy follow.
    void EditDurationSlideExit(TObject *Sender);
    // Commits a length still being typed, then OK.
    void ButtonSaveClick(TObject *Sender);

    // Gets the clip and its new length (ms) when an applied result changes it.
    std::function<void(TVideoItem &Item, int64_t NewLength)> OnLengthChange;

    TsPanel *PanelDuration = nullptr;
    TsWzDecimalSpinEdit *EditDurationSlide = nullptr;
    TTimer *TimerChangeDuration = nullptr;
    TImage32 *Image32Preview = nullptr;
    std::unique_ptr<TPlayerImage> FPlayer;

protected:
    void WriteWorkingCopy() override;
    void SeekPlayer(int64_t Time) override;
    void PausePlayer() override;
    void ButtonPlayClick(TObject *Sender) override;
    bool PhotoWording() const override { return true; }

private:
    void PreviewVideoHook(const TBitmap32 &Frame);
    void PlayerPosition(int64_t APTS);
    void ProgressTimerTimer(TObject *Sender);
    bool OpenPreviewPhoto();
    void LoadPhotoPreview(TVideoItem &Item);

    std::unique_ptr<TPlayClip> FPlayClip;
    bool FOpened = false;
};
