/*
 * Checks how settings reach the registry: OpenSettingsKey opens or creates the program's key under
 * the current user, and SaveFormPlacement stores a window's state and bounds as integers named
 * after the form plus a suffix. Results are read back through a separate TRegistry object, so they
 * come from the store and not from the writer.
 */
#include "src/foundation/SettingsKey.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

namespace
{

// Stands in for a form: the placement routine needs only these members.
struct TFakeForm {
    // The stored state is not this enum's number: wsMinimized is 1 here but is saved as 2.
    enum TState { wsNormal, wsMinimized, wsMaximized };
    QString FName;
    TState FState = wsNormal;
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    QString Name() const { return FName; }
    TState WindowState() const { return FState; }
    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
};

int32_t ReadSetting(const QString &name)
{
    TRegistry reg;
    EXPECT_TRUE(OpenSettingsKey(&reg));
    // -12345 marks an absent value; no test stores it.
    return reg.ValueExists(name) ? reg.ReadInteger(name) : -12345;
}

} // namespace

TEST(SettingsKey, OpenCreatesTheKeyAndKeepsValues)
{
    EXPECT_FALSE(OpenSettingsKey(nullptr));
    {
        // Deleting the key first forces the next OpenSettingsKey to create it.
        TRegistry probe;
        probe.SetRootKey(HKEY_CURRENT_USER);
        if (probe.KeyExists(SettingsKeyPath()))
            probe.DeleteKey(SettingsKeyPath());
        EXPECT_FALSE(probe.KeyExists(SettingsKeyPath()));
    }
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE); // the routine picks the user's root itself
        ASSERT_TRUE(OpenSettingsKey(&reg));
        EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
        reg.WriteInteger(QStringLiteral("KeyTestValue"), 17);
    }
    TRegistry again;
    ASSERT_TRUE(OpenSettingsKey(&again));
    EXPECT_EQ(again.CurrentPath().toLower(), QStringLiteral("software\\qorv software\\quorvel"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("KeyTestValue")), 17);
}

TEST(SettingsKey, PlacementWritesPositionOnlyInNormalState)
{
    TFakeForm form{QStringLiteral("FormCropPhoto"), TFakeForm::wsNormal, 10, 20, 640, 480};
    SaveFormPlacement(&form, QStringLiteral("Quorvel"));
    const struct {
        const char *suffix;
        int32_t value;
    } normal[] = {{"_WS", 0}, {"_L", 10}, {"_T", 20}, {"_W", 640}, {"_H", 480}};
    for (const auto &c : normal)
        EXPECT_EQ(ReadSetting(form.FName + QLatin1String(c.suffix)), c.value) << c.suffix;

    // Minimised and maximised both store 2 and keep the last normal position.
    for (TFakeForm::TState state : {TFakeForm::wsMaximized, TFakeForm::wsMinimized}) {
        // These bounds differ from the saved 10, 20, 640 and 480, so an overwritten position would
        // show.
        TFakeForm moved{form.FName, state, 0, 0, 1920, 1080};
        SaveFormPlacement(&moved, QStringLiteral("Quorvel"));
        EXPECT_EQ(ReadSetting(form.FName + QStringLiteral("_WS")), 2);
        for (const auto &c : normal) {
            if (QLatin1String(c.suffix) != QLatin1String("_WS")) {
                EXPECT_EQ(ReadSetting(form.FName + QLatin1String(c.suffix)), c.value) << c.suffix;
            }
        }
    }

    // The cast gives the null pointer a form type; the call must simply return.
    SaveFormPlacement(static_cast<TFakeForm *>(nullptr), QStringLiteral("Quorvel"));
}

TEST(SettingsKey, PlacementUnderAnotherSubKey)
{
    // Bounds takes left, top, width and height, so "_H" is 200 and not the bottom edge, 207.
    SaveFormPlacement(QStringLiteral("FormCutTitle"), true, Bounds(-5, 7, 300, 200), QStringLiteral("Other"));
    TRegistry reg;
    // False means the key is not created here, so opening it proves that the save did.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\QORV Software\\Other"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormCutTitle_L")), -5);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormCutTitle_H")), 200);
    EXPECT_EQ(ReadSetting(QStringLiteral("FormCutTitle_L")), -12345);
}
