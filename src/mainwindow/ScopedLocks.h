#pragma once
// Scope guards the window code shares: painting held off for a window, and a busy flag raised for
// the length of a routine. Main thread only.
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
