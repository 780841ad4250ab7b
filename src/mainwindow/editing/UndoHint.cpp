// The undo hint's place: a point near the top left of the Undo button, on the screen.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/sharedforms/FormHintHistory.h"

namespace
{
const TPoint UndoHintAnchor{13, 5};
} // namespace

void TMainForm::OfferUndoHint()
{
    if (!SpeedButtonUndo)
        return;
    const TPoint p = SpeedButtonUndo->ClientToScreen(UndoHintAnchor);
    ShowFormHintHistory(this, p.X, p.Y, {PanelUndoRedoBtns, SpeedButtonUndo, SpeedButtonRedo, nullptr});
}

void TMainForm::PlaceUndoHint()
{
    if (!SpeedButtonUndo || !IsFormHintHistoryVisible())
        return;
    const TPoint p = SpeedButtonUndo->ClientToScreen(UndoHintAnchor);
    PlaceFormHintHistory(p.X, p.Y);
}

void TMainFormEditingHost::OfferHint()
{
    FForm.OfferUndoHint();
}
