// The project ratio as the window shows it.
#include "src/mainwindow/MainForm.h"

void TMainForm::UpdateRatioMenus()
{
    UpdateStatusBar();
}
