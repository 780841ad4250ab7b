/*
 * Constant answers: no wizard form, no wizard music mix, full volume.
 */
#include "src/export/VideoCardQueries.h"

bool IsWizardFormOpen()
{
    return false;
}

bool IsWizardMixMusic()
{
    return false;
}

int32_t GetWizardMusicVolume()
{
    return 128;
}
