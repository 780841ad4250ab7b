#pragma once
// The main window's side of the screen-recorder link: the tools menu starts the recorder, and the
// recorder's messages add its recordings to the project.
#include <cstdint>

class TMainForm;
struct TMessage;

// The link is made on first use and lives with the window.
void MI_ScreenCamClick(TMainForm &Form);
// One WM_COPYDATA of the window: handed to the link, answered 1; false while no link exists.
bool ScreenCastCopyData(TMainForm &Form, TMessage &Message);
