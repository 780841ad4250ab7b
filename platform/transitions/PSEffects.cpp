/*
 * Builds the global style table during static initialisation, then lets one call per process
 * replace the procedures of the mask slots.
 */
#include "platform/transitions/PSEffects.h"

#include "platform/transitions/StyleSets.h"

#include <mutex>

namespace
{
TPSEffectTable MakeTable()
{
    TPSEffectTable table;
    for (int32_t n = 1; n <= PSEffectCount; ++n)
        table[n] = {QStringLiteral("Style %1").arg(n), &pstrans::CrossFade};
    for (int32_t i = 0; i < PSMaskStyleCount; ++i)
        table[PSFirstMaskStyle + i].Name =
            QStringLiteral("Mask external effect %1").arg(i, 3, 10, QLatin1Char('0'));
    // Must follow the first loop, which assigns whole entries and would overwrite styles added
    // earlier.
    pstrans::AddSweepStyles(table);
    pstrans::AddPatternStyles(table);
    return table;
}

std::once_flag MaskInstall;
} // namespace

TPSEffectTable PSEffects = MakeTable();

void InstallPSMaskProcs(TPSEffectProc Proc)
{
    // Simultaneous callers wait until the first has filled the slots.
    std::call_once(MaskInstall, [Proc] {
        for (int32_t i = 0; i < PSMaskStyleCount; ++i)
            PSEffects[PSFirstMaskStyle + i].Proc = Proc;
    });
}
