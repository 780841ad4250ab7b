/*
 * Gathers the Shift, Ctrl and Alt flags of a key message into one mask for ShortCut.
 */
#include "src/foundation/KeyShortCut.h"

#include "platform/vcl/Forms.h"

TShortCut KeyShortCut(const TWMKey &Msg)
{
    uint16_t mods = 0;
    if (Msg.Shift.Contains(ssShift))
        mods |= scShift;
    if (Msg.Shift.Contains(ssCtrl))
        mods |= scCtrl;
    if (Msg.Shift.Contains(ssAlt))
        mods |= scAlt;
    return ShortCut(Msg.CharCode, mods);
}
