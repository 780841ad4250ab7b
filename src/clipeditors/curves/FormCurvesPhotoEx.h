#pragma once
// The curves window of a photo, slide or title clip: the shared curves window over an image player
// that plays the still for the clip's length; the position bar counts milliseconds and seeks through
// a 200 ms debounce.
#include "src/clipeditors/curves/FormCurvesEx.h"

#include <memory>

class TPlayClip;
class TPlayerImage;
namespace curvespreview
{
class TDebouncedSeek;
}

class TFormCurvesPhotoEx : public TCurvesEditorForm
{
public:
    explicit TFormCurvesPhotoEx(TComponent *AOwner);
    ~TFormCurvesPhotoEx() override;

    TBitmap32 *PaintSource() override;
    bool PlayerPaused() override;
    bool PlayerSeeking() override;
    int64_t PlayerTime() override;
    TBitmap32 *HistogramSource() override;
    void RebuildCurvesTool() override;
    void StopTimers() override;

    void Open(TVideoItem &Item, int64_t Position, TPoint ProjectRatio, float MainFormatWidth = 0);
    // A title card's still: the first page printed with every layer opaque, at the preview
    // control's size; the layers keep their own transparency afterwards.
    void PrintTitleStill();
    bool OpenPhoto();
    void ButtonPlayClick(TObject *Sender) override;
    void ButtonStopClick(TObject *Sender) override;
    void ProgressTimerTimer(TObject *Sender) override;
    void UpdateTimeDisplay();
    void PlayerPosition(int64_t APTS);
    void PlayerState(TPlayState APlayState);
    void ProgressBarChangePosBegin(int64_t Position) override;
    void ProgressBarChangePosMoving(int64_t Position) override;
    void ProgressBarChangePosEnd(int64_t Position) override;

    std::unique_ptr<TPlayerImage> Player;
    std::unique_ptr<TPlayClip> FPlayClip;
    std::unique_ptr<TBitmap32> BitMapPhoto;
    std::unique_ptr<curvespreview::TDebouncedSeek> SeekTimer;
    int64_t FCurPTS = 0;
    bool FOpened = false;
};

// Opens the curves window of a clip that is no video file modally; as ShowFormCurvesEx.
int32_t ShowFormCurvesPhotoEx(TVideoItem &Item, int64_t Position, TClipEditorsHost *Host, TPoint ProjectRatio,
                              float MainFormatWidth = 0);
