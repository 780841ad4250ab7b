#pragma once
// The undo hint: a balloon over the main window's Undo button telling that actions can be undone
// and redone, drawn inside the main window. Offered once per run until the user has closed it
// once; while it is open the Undo and Redo panel is drawn in its own colour and the window's other
// first-use hints wait.
#include "src/sharedforms/HintBalloon.h"

class TControl;
class TsPanel;
class TsSkinManager;

// What the hint marks in its owner window; any of them may be missing.
struct THintHistoryTargets {
    TsPanel *Panel = nullptr;
    TControl *Undo = nullptr;
    TControl *Redo = nullptr;
    TsSkinManager *SkinManager = nullptr;
};

class TFormHintHistory : public THintBalloon
{
public:
    TFormHintHistory(TCustomForm *Host, const THintHistoryTargets &Targets);
    ~TFormHintHistory() override;
    void SetTargets(const THintHistoryTargets &Targets) { FTargets = Targets; }

protected:
    void BeforeHide() override;
    void AfterHide() override;

private:
    THintHistoryTargets FTargets;
};

// The hint exists and shows.
bool IsFormHintHistoryVisible();
// Offers the hint in the window AOwner (the application's main form when AOwner is no form) with
// its bottom-left corner at the screen point (X, Y); nothing once the user has closed it (the
// program options' FormHintHistory is off) or without a window.
void ShowFormHintHistory(TComponent *AOwner, int32_t X, int32_t Y, const THintHistoryTargets &Targets);
// Moves an existing hint's bottom-left corner to (X, Y).
void PlaceFormHintHistory(int32_t X, int32_t Y);
// The hint, or nullptr before the first offer.
TFormHintHistory *FormHintHistory();
// Frees the hint; the main window calls it as it goes, while the application still runs.
void FreeFormHintHistory();
