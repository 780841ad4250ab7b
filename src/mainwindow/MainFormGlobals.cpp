// Program-wide values of the main window's module.
#include "src/mainwindow/MainFormGlobals.h"

int32_t RunsToolsCount = -1;
bool NoHistoryHint = false;
