#include "src/clipeditors/panel/FormOptions.h"

std::unique_ptr<TPanelSection> MakeMotionSection(TFormOptions &)
{
    return nullptr;
}
