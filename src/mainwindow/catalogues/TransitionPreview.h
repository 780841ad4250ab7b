#pragma once
// The transition preview that takes the project player's place while the transitions page shows a
// selection: the chosen transition plays between two sample pictures, with its own position bar,
// time label, step buttons and play button.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <functional>
#include <memory>

class TButton;
class TLabel;
class TMainForm;
class TPanel;
class TTimer;
class TTrackBar;

// Draws one step of a numbered transition style between two pictures; when not manual, a timer on
// the window's thread steps the progress 0..100 over two seconds.
class TPicShowControl : public TGraphicControl
{
public:
    explicit TPicShowControl(TComponent *AOwner);
    ~TPicShowControl() override;

    int32_t Style() const { return FStyle; }
    void SetStyle(int32_t Value);
    // The mask picture of the mask styles; none draws through the program-wide mask.
    void SetMask(const TBitmap *Mask);
    // Source is shown at progress 0, Target at 100.
    void SetPictures(const TBitmap &Source, const TBitmap &Target);
    int32_t Progress() const { return FProgress; }
    // Kept within 0..100; fires OnProgress and redraws.
    void SetProgress(int32_t Value);
    bool Manual() const { return FManual; }
    void SetManual(bool Value) { FManual = Value; }
    bool Busy() const { return FBusy; }
    // Starts the transition; a manual one waits for SetProgress.
    void Execute();
    void Stop();
    // The picture now shown.
    QImage Frame() const;

    TNotifyEvent OnStart;
    TNotifyEvent OnProgress;
    TNotifyEvent OnStop;

    static constexpr int32_t DurationMs = 2000;
    static constexpr int32_t TickMs = 20;

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    void Tick();

    int32_t FStyle = 0;
    int32_t FProgress = 0;
    bool FManual = false;
    bool FBusy = false;
    TBitmap FSource, FTarget, FMask;
    bool FHasMask = false;
    std::unique_ptr<TTimer> FTimer;
    int64_t FStartedMs = 0;
};

// The PicShow's box in a panel of W x H: 16:9, as high as the panel, or as wide when that is wider.
TRect TransitionPreviewBox(int32_t W, int32_t H);
// The time label's text of Pos milliseconds ("00:00:01.250").
QString TransitionTimeText(int32_t PosMs);

class TTransitionPreview
{
public:
    explicit TTransitionPreview(TMainForm &Form);
    ~TTransitionPreview();
    TTransitionPreview(const TTransitionPreview &) = delete;
    TTransitionPreview &operator=(const TTransitionPreview &) = delete;

    void CreateComponents();
    // Plays transition Index (a table index; video-based ones show no preview) from the other sample
    // picture than last time. Nothing without both samples.
    void ShowTransition(int32_t Index);
    // The preview in place of the project player, and back.
    void PlayerTransitionShow();
    void Hide();
    bool Shown() const;

    void ButtonTransitionPlayClick(TObject *Sender);
    void Step(int32_t Delta);
    void UpdateTransitionTimeControls(int32_t PosMs);

    TPanel *PanelPlayerTransition = nullptr;
    TPanel *PanelPreviewTransitions = nullptr;
    TPicShowControl *PicShowPreview = nullptr;
    TPanel *PanelPlayerTransitionBottom = nullptr;
    TLabel *LabelTransitionTime = nullptr;
    TTrackBar *ProgressBarTransition = nullptr;
    TButton *ButtonBackTransitionStep = nullptr;
    TButton *ButtonTransitionPlay = nullptr;
    TButton *ButtonNextTransitionStep = nullptr;
    bool Playing() const { return FPlaying; }

private:
    bool LoadSamples();
    void Align();

    TMainForm &FForm;
    TBitmap FSampleA, FSampleB;
    bool FSamplesLoaded = false;
    bool ImageIndexTransition = false;
    bool FPlaying = false;
    bool FSettingBar = false;
};
