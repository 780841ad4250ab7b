// The undo history as the window's commands see it.
#include "src/mainwindow/MainForm.h"

void TMainForm::ClearHistory() {}

bool TMainForm::CanUndo() const
{
    return false;
}

bool TMainForm::CanRedo() const
{
    return false;
}
