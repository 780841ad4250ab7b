#pragma once
// The bare panels the window's parts lay out their areas with.
#include "platform/vcl/Controls.h"

class TComponent;
class TPanel;

// A panel named Name, owned by Owner, in Parent and aligned by Align, with neither bevel nor caption.
TPanel *NewPlainPanel(TComponent &Owner, TWinControl *Parent, const char *Name, TAlign Align);
