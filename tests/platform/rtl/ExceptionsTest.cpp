#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Exceptions, ClassNameAndMessageSurviveCatchByBase)
{
    try {
        throw EFOpenError(QStringLiteral("Не удалось открыть"));
    } catch (const Exception &e) {
        EXPECT_STREQ(e.ClassName(), "EFOpenError");
        EXPECT_EQ(e.Message(), QStringLiteral("Не удалось открыть"));
        EXPECT_STREQ(e.what(), "Не удалось открыть");
        EXPECT_NE(dynamic_cast<const EStreamError *>(&e), nullptr);
    }
}

TEST(Exceptions, AbortRaisesEAbort) { EXPECT_THROW(Abort(), EAbort); }
