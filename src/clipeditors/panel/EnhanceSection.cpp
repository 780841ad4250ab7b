#include "src/clipeditors/panel/FormOptions.h"

std::unique_ptr<TPanelSection> MakeEnhanceSection(TFormOptions &)
{
    return nullptr;
}
