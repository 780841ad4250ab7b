#pragma once
// The menu shortcut a key message stands for, its Shift, Ctrl and Alt states included.
#include "platform/vcl/Menus.h"

struct TWMKey;

TShortCut KeyShortCut(const TWMKey &Msg);
