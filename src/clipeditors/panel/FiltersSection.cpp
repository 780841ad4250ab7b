#include "src/clipeditors/panel/FormOptions.h"

std::unique_ptr<TPanelSection> MakeFiltersSection(TFormOptions &)
{
    return nullptr;
}
