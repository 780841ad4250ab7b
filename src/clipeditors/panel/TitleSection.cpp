#include "src/clipeditors/panel/TitleSection.h"

#include "src/clipeditors/panel/FormOptions.h"

TTitleSection::TTitleSection(TFormOptions &AForm) : TPanelSection(AForm) {}

void TTitleSection::Refresh() {}
