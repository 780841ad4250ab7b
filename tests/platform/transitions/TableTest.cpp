/*
 * Checks that effects 1 to PSEffectCount have a drawing procedure, and pins two mask names and the
 * style a new TPicShow starts with.
 */
#include "platform/transitions/PSEffects.h"

#include <gtest/gtest.h>

TEST(PSEffectsTable, EveryStyleDrawsAndTheMaskSlotsAreNamed)
{
    for (int32_t n = 1; n <= PSEffectCount; ++n)
        EXPECT_NE(PSEffects[n].Proc, nullptr) << n;
    EXPECT_EQ(PSEffects[181].Name, QStringLiteral("Mask external effect 000"));
    EXPECT_EQ(PSEffects[240].Name, QStringLiteral("Mask external effect 059"));
    EXPECT_EQ(TPicShow().Style(), 119);
}
