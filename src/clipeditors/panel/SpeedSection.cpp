#include "src/clipeditors/panel/FormOptions.h"

std::unique_ptr<TPanelSection> MakeSpeedSection(TFormOptions &)
{
    return nullptr;
}
