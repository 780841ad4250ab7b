#include "platform/transitions/StyleSets.h"

namespace pstrans
{
void AddPatternStyles(TPSEffectTable &) {}
} // namespace pstrans
