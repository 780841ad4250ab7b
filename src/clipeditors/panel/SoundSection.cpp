#include "src/clipeditors/panel/SoundSection.h"

#include "src/clipeditors/panel/FormOptions.h"

TSoundSection::TSoundSection(TFormOptions &AForm) : TPanelSection(AForm) {}

void TSoundSection::Refresh() {}
