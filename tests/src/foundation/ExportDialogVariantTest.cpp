// The A/B variant follows the minute stored for the user, and a first start stores one.
#include "src/foundation/ExportDialogVariant.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

namespace
{

const QString Key = QStringLiteral("Software\\Microsoft\\ZOZUVU\\");

// Only the minute differs between calls, because its parity is what picks the variant: 14 gives
// expdialog=1 and 15 gives expdialog=2. A failed ASSERT leaves this helper only, and the calling
// test runs on.
void StoreMinute(int32_t Minute)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteDateTime(QStringLiteral("Mode260"), EncodeDateTime(2024, 5, 1, 10, uint16_t(Minute), 0, 0));
}

} // namespace

TEST(ExportDialogVariant, EvenMinuteChoosesTheOlderDialog)
{
    StoreMinute(14);
    EXPECT_EQ(ChooseExportDialogVariant(), QStringLiteral("expdialog=1"));
    StoreMinute(15);
    EXPECT_EQ(ChooseExportDialogVariant(), QStringLiteral("expdialog=2"));

    // OlderExportDialogChosen goes by this global, not by the registry, so the test sets it
    // directly and clears it afterwards for whatever runs next.
    ExportDialogVariant = QStringLiteral("expdialog=1");
    EXPECT_TRUE(OlderExportDialogChosen());
    ExportDialogVariant = QStringLiteral("expdialog=2");
    EXPECT_FALSE(OlderExportDialogChosen());
    ExportDialogVariant.clear();
}

TEST(ExportDialogVariant, FirstStartStoresTheDateAndKeepsTheChoice)
{
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(Key, true))
            reg.DeleteValue(QStringLiteral("Mode260"));
    }
    // With no stored value the result depends on the current minute, so it can only be compared
    // with a later call, not with a fixed text.
    const QString first = ChooseExportDialogVariant();
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Mode260")));
    // Later starts read the stored date, whatever the clock says.
    EXPECT_EQ(ChooseExportDialogVariant(), first);
}
