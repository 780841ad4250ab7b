#include "src/media/PlayerUnit.h"

#include "src/foundation/AppLog.h"

namespace
{
bool Initialized = false; // main thread only
} // namespace

void PlayerUnitInitialization()
{
    if (Initialized)
        return;
    Initialized = true;
    if (AppLog)
        AppLog->LogW(QStringLiteral("wzFFMpegOld: initialization bgn"));
    // The wait pump's busy flag starts cleared and is cleared again by every pump that set it, so
    // there is nothing to reset here. The older back end's flat library is built into the program,
    // not loaded from a file at run time, so there is nothing to load either.
    if (AppLog)
        AppLog->LogW(QStringLiteral("wzFFMpegOld: initialization end"));
}

void PlayerUnitFinalization()
{
    Initialized = false;
}
