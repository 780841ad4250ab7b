#include "src/clipeditors/panel/FormOptions.h"

std::unique_ptr<TPanelSection> MakeImageSection(TFormOptions &)
{
    return nullptr;
}
