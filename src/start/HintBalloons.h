#pragma once
// The main window's three first-use balloons at its tool buttons: remove the black bars (with the
// preview marking the bars while it shows), bring a clip to life with a motion effect, and lay one
// video over another. Each is seen once closed (option flags and a registry value), except when it
// closed because its tool became unavailable.
#include "src/sharedforms/HintBalloon.h"

#include <QString>

class TControl;

enum class TBalloonKind { StretchInFrame, PanZoom, VideoLayers };

// What the balloons need of the main window.
class TBalloonHintHost
{
public:
    virtual ~TBalloonHintHost() = default;
    // The window the balloons are drawn in.
    virtual TCustomForm *Window() = 0;
    // The tool button a balloon points at; nullptr when the window has none.
    virtual TControl *Anchor(TBalloonKind Kind) = 0;
    // The highlighted look of the pointed button while its balloon shows.
    virtual void SetAnchorHighlighted(TBalloonKind Kind, bool Value) = 0;
    virtual bool WindowActive() = 0;
    virtual int32_t ClipCount() = 0;
    // The selected clip's kind (1 video, 2 photo, ...); -1 without a selection.
    virtual int32_t SelectedClipKind() = 0;
    // The preview redraws its source picture (the black-bar marking changed).
    virtual void RefreshPreviewSource() = 0;
};

class TFormHintBalloon : public THintBalloon
{
public:
    TFormHintBalloon(TBalloonHintHost &Host, TBalloonKind Kind, const QString &Name, int32_t PictureWidth,
                     uint32_t CloseAfter);
    ~TFormHintBalloon() override;

    TBalloonKind Kind() const { return FKind; }
    // The black-bar blink (stretch-in-frame only).
    TTimer *TimerPlayer = nullptr;

    void TimerPlayerTimer(TObject *Sender);
    // Closes the shown balloon; unrecorded when Record is false.
    void CloseHint(bool Record);

protected:
    void BeforeHide() override;
    void AfterHide() override;

private:
    bool ConditionHolds();
    void FadeStep(TObject *Sender);
    TBalloonHintHost &FHost;
    TBalloonKind FKind;
};

// The balloon's picture width for a label text: the design width, or wider for a long text.
int32_t BalloonWidthFor(const QStringList &Texts, int32_t DesignWidth);

// (X, Y) on the screen is the balloon's bottom-left corner.
void ShowHintStretchInFrame(TBalloonHintHost &Host, int32_t X, int32_t Y);
void ShowHintPanZoom(TBalloonHintHost &Host, int32_t X, int32_t Y);
void ShowHintVideoLayers(TBalloonHintHost &Host, int32_t X, int32_t Y);
void MoveHintStretchInFrame(int32_t X, int32_t Y);
void MoveHintPanZoom(int32_t X, int32_t Y);
void MoveHintVideoLayers(int32_t X, int32_t Y);
// After the main window was resized: each visible balloon goes back to its button, the
// stretch-in-frame one at the button's point (-3, 5), the others at (13, 5).
void MoveVisibleHintBalloons(TBalloonHintHost &Host);
bool IsHintStretchInFrameVisible();
bool IsHintPanZoomVisible();
bool IsHintVideoLayersVisible();
void CloseHintStretchInFrame(bool Record);
void CloseHintPanZoom(bool Record);
// The balloon of a kind, or nullptr before its first showing.
TFormHintBalloon *HintBalloon(TBalloonKind Kind);
