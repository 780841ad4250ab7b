#include "platform/transitions/StyleSets.h"

namespace pstrans
{
void AddSweepStyles(TPSEffectTable &Table)
{
    Table[119].Name = QStringLiteral("Cross fade");
}
} // namespace pstrans
