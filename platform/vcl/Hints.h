#pragma once
// Balloon hints: a small window with a bold title and a description, shown at a screen point or
// under a control, hidden again after HideAfter milliseconds.
#include "platform/rtl/Types.h"
#include "platform/vcl/Component.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class QTimer;
class TControl;

enum THintStyle { hsStandard, hsBalloon };

class TCustomHint : public TComponent
{
public:
    explicit TCustomHint(TComponent *AOwner);
    ~TCustomHint() override;

    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    THintStyle Style() const { return FStyle; }
    void SetStyle(THintStyle Value) { FStyle = Value; }
    // Milliseconds the mouse rests on a control before its hint shows (kept for the control hints).
    int32_t Delay() const { return FDelay; }
    void SetDelay(int32_t Value) { FDelay = Value; }
    // Milliseconds a shown hint stays up; 0 or less keeps it until HideHint.
    int32_t HideAfter() const { return FHideAfter; }
    void SetHideAfter(int32_t Value) { FHideAfter = Value; }

    // Shows the hint with its tip at a screen point (the window sits below and to the right of it).
    void ShowHint(const TPoint &ScreenPoint);
    // Shows the hint under the middle of a control.
    void ShowHint(TControl *Control);
    void HideHint();
    bool Showing() const;
    // The hint window's screen rectangle while it shows.
    TRect HintRect() const;
    // The hint window (for tests and for helpers that place it).
    QWidget *HintWindow() const;

private:
    QString FTitle;
    QString FDescription;
    THintStyle FStyle = hsBalloon;
    int32_t FDelay = 500;
    int32_t FHideAfter = -1;
    std::unique_ptr<QWidget> FWindow;
    std::unique_ptr<QTimer> FHideTimer;
};

class TBalloonHint : public TCustomHint
{
public:
    using TCustomHint::TCustomHint;
};

// Hides every shown hint and the controls' tool tips.
void CancelAllHints();
