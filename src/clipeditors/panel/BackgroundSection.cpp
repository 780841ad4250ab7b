#include "src/clipeditors/panel/FormOptions.h"

std::unique_ptr<TPanelSection> MakeBackgroundSection(TFormOptions &)
{
    return nullptr;
}
