#include "src/clipeditors/panel/DurationSection.h"

#include "src/clipeditors/panel/FormOptions.h"

TDurationSection::TDurationSection(TFormOptions &AForm) : TPanelSection(AForm) {}

void TDurationSection::Refresh() {}
void TDurationSection::FlushPending() {}
void TDurationSection::ButtonApplyAllPhotosRefrEnabled() {}
