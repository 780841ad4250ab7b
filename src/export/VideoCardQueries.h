#pragma once
// The video-card wizard never exists in this program: the render engine and the export dialogs ask
// these and take their ordinary path.
#include <cstdint>

bool IsWizardFormOpen();
bool IsWizardMixMusic();
// Full music volume on the mixer's 0..128 scale.
int32_t GetWizardMusicVolume();
