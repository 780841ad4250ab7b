#include "src/foundation/SettingsKey.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"

#include <exception>

QString SettingsKeyPath()
{
    return QStringLiteral("\\Software\\") + CompanyName + QLatin1Char('\\') + ProductName;
}

QString SettingsValuesKeyPath()
{
    return SettingsKeyPath() + QStringLiteral("\\Settings");
}

bool OpenSettingsKey(TRegistry *Reg)
{
    if (Reg == nullptr)
        return false;
    try {
        Reg->SetRootKey(HKEY_CURRENT_USER);
        return Reg->OpenKey(SettingsKeyPath(), true);
    } catch (const std::exception &) {
        // Callers treat a closed key as missing settings and use their defaults.
        LogSwallowedException("OpenSettingsKey");
        return false;
    }
}

void SaveFormPlacement(const QString &FormName, bool NormalState, const TRect &Bounds, const QString &SubKey)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(QStringLiteral("Software\\") + CompanyName + QLatin1Char('\\') + SubKey, true))
        return;
    reg.WriteInteger(FormName + QStringLiteral("_WS"), NormalState ? 0 : 2);
    // Only a normal window has a position worth keeping; the last one stays otherwise.
    if (NormalState) {
        reg.WriteInteger(FormName + QStringLiteral("_L"), Bounds.Left);
        reg.WriteInteger(FormName + QStringLiteral("_T"), Bounds.Top);
        reg.WriteInteger(FormName + QStringLiteral("_W"), Bounds.Width());
        reg.WriteInteger(FormName + QStringLiteral("_H"), Bounds.Height());
    }
    reg.CloseKey();
}
