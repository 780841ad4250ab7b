#pragma once
// Scope guards the window code shares: painting held off for a window, a busy flag raised for
// the length of a routine and a control quieted by its Tag. Main thread only.
#include "platform/vcl/Controls.h"
#include "src/foundation/ControlScaling.h"

// Window painting held off for the window while the object lives, released on every way out.
class TUpdateLock
{
public:
    explicit TUpdateLock(HWND Handle) { LockWindowUpdateNested(Handle); }
    ~TUpdateLock() { LockWindowUpdateNested(nullptr); }
    TUpdateLock(const TUpdateLock &) = delete;
    TUpdateLock &operator=(const TUpdateLock &) = delete;
};

// Sets the flag while the object lives and gives it back the value it had before: the routines it
// guards may be re-entered from their own change events.
class TFlagRaise
{
public:
    explicit TFlagRaise(bool &Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
    ~TFlagRaise() { FFlag = FWas; }
    TFlagRaise(const TFlagRaise &) = delete;
    TFlagRaise &operator=(const TFlagRaise &) = delete;

private:
    bool &FFlag;
    bool FWas;
};

// A control's Tag at 1 while code sets it (a null control is skipped): its change handler then
// leaves the layer alone.
class TTagQuiet
{
public:
    explicit TTagQuiet(TControl *Control) : FControl(Control)
    {
        if (FControl != nullptr)
            FControl->SetTag(1);
    }
    ~TTagQuiet()
    {
        if (FControl != nullptr)
            FControl->SetTag(0);
    }
    TTagQuiet(const TTagQuiet &) = delete;
    TTagQuiet &operator=(const TTagQuiet &) = delete;

private:
    TControl *FControl;
};
