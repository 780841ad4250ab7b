// Title clips from the title browsers and from the add queue.
#include "src/mainwindow/MainForm.h"

void TMainForm::AddNewFile(bool Drop, int32_t Index, TImageEnMView *Browser)
{
    (void)Drop;
    (void)Index;
    (void)Browser;
}
