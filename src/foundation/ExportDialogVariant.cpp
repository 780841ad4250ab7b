#include "src/foundation/ExportDialogVariant.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"

#include <exception>

QString ExportDialogVariant;

QString ChooseExportDialogVariant()
{
    TDateTime stamp = Now();
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(QStringLiteral("Software\\Microsoft\\ZOZUVU\\"), true)) {
            if (reg.ValueExists(QStringLiteral("Mode260")))
                stamp = reg.ReadDateTime(QStringLiteral("Mode260"));
            else
                reg.WriteDateTime(QStringLiteral("Mode260"), stamp);
        }
    } catch (const std::exception &E) {
        // Without the stored date the variant follows the clock: it is chosen again next start.
        if (AppLog)
            AppLog->LogW(QStringLiteral("ChooseExportDialogVariant: ") + QString::fromUtf8(E.what()));
    }
    uint16_t hour = 0, minute = 0, second = 0, milli = 0;
    DecodeTime(stamp, hour, minute, second, milli);
    return minute % 2 == 0 ? QStringLiteral("expdialog=1") : QStringLiteral("expdialog=2");
}

bool OlderExportDialogChosen()
{
    return ExportDialogVariant == QLatin1String("expdialog=1");
}
