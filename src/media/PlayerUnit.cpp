#include "src/media/PlayerUnit.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/media/DvdSources.h"
#include "src/media/OldMediaLibrary.h"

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
    // there is nothing to reset here. The older back end's flat library is built into the program:
    // binding fills its entry table.
    try {
        BindOldMediaLibrary();
    } catch (...) {
        LogSwallowedException("PlayerUnitInitialization");
    }
    // DVD title sources: the drive list, the folder reader and the "opendvd:" opener.
    try {
        DvdSourcesInitialization();
    } catch (...) {
        LogSwallowedException("PlayerUnitInitialization");
    }
    if (AppLog)
        AppLog->LogW(QStringLiteral("wzFFMpegOld: initialization end"));
}

void PlayerUnitFinalization()
{
    if (!Initialized)
        return;
    DvdSourcesFinalization();
    if (OldMediaLibraryHandle())
        UnloadOldMediaLibrary();
    Initialized = false;
}
