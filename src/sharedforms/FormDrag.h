#pragma once
// The window that follows the pointer while a catalogue thumbnail is dragged: borderless, half
// transparent, over the other windows and never activated. It hides itself when it has not moved
// for one period of its timer, and is freed by the dragging code at the release.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"

class TImage;
class TTimer;

class TFormDrag : public TForm
{
public:
    explicit TFormDrag(TComponent *AOwner);

    // The dragged thumbnail, filling the window.
    TImage *Image1 = nullptr;
    // The picture for several items; hidden, and unused by the text presets.
    TImage *Image2 = nullptr;
    TTimer *TimerExit = nullptr;

    void FormShow(TObject *Sender);
    void TimerExitTimer(TObject *Sender);

private:
    // The window's left and top at the last tick.
    TPoint Positions;
};
