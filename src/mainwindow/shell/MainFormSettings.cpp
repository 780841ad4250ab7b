// The window's settings: read at construction, written at closing.
#include "src/mainwindow/MainForm.h"

void TMainForm::LoadSettings() {}

void TMainForm::SaveSettings() {}
