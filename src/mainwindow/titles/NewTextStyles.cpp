/*
 * Decides which text styles are marked as new and gives styles their sort position. The
 * constructor takes a version range and an end date from the settings; the load methods then
 * collect names from the list file's sections within that range. Names are lower-cased on loading
 * and on lookup, so case does not matter.
 */
#include "src/mainwindow/titles/NewTextStyles.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"

#include <QFileInfo>

namespace
{
constexpr double kMarkDays = 20;
const QString kMaxVer = QStringLiteral("NewTextStylesMaxVer");
const QString kMinVer = QStringLiteral("NewTextStylesMinVer");
const QString kMaxDate = QStringLiteral("NewTextStylesMaxDate");
} // namespace

double VersionTextToFloat(const QString &Text)
{
    if (Text.isEmpty())
        return 1.0;
    QString text = Text;
    // The parser expects the separator in FormatSettings: with a comma, "26.0" must become "26,0"
    // to be readable.
    text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    double value = 0;
    return TryStrToFloat(text, value, FormatSettings) ? value : 1.0;
}

TActionsNewTextStyles::TActionsNewTextStyles()
    : MaxVersion(VersionTextToFloat(ProgramVersion)), DateOutNewTextStyles(Now() + kMarkDays)
{
    // If the settings cannot be opened, the values set so far stand: versions 1 up to the
    // program's, for 20 days.
    ReadVersionWindow();
}

void TActionsNewTextStyles::ReadVersionWindow()
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return;
    double max = 1.0, min = 1.0, date = Now() + kMarkDays;
    if (reg.ValueExists(kMaxVer))
        max = reg.ReadFloat(kMaxVer);
    // Left as stored, 2020 would exceed any lower program version and keep the window from
    // advancing.
    if (max == 2020)
        max = 9;
    if (reg.ValueExists(kMinVer))
        min = reg.ReadFloat(kMinVer);
    if (reg.ValueExists(kMaxDate))
        date = reg.ReadDateTime(kMaxDate);
    const double current = VersionTextToFloat(ProgramVersion);
    // With 1 to 9 stored, version 10 gives 9 to 10 if the old period is over, else 1 to 10, so
    // marks still running are kept. Either way a new period starts.
    if (current > max) {
        if (Now() > date)
            min = max;
        max = current;
        reg.WriteFloat(kMaxVer, max);
        reg.WriteFloat(kMinVer, min);
        reg.WriteDateTime(kMaxDate, Now() + kMarkDays);
    }
    MinVersion = min;
    MaxVersion = max;
    DateOutNewTextStyles = Now() + kMarkDays;
    // Read again, because date still holds the old end when the window has just advanced.
    if (reg.ValueExists(kMaxDate))
        DateOutNewTextStyles = reg.ReadDateTime(kMaxDate);
}

void TActionsNewTextStyles::ReadNames(const QString &FileName, QStringList &Names) const
{
    TMemIniFile ini(FileName);
    TStringList sections;
    ini.ReadSections(&sections);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const double version = VersionTextToFloat(sections[s]);
        // Both ends belong to the window. A section whose name is no number counts as version 1.
        if (version < MinVersion || version > MaxVersion)
            continue;
        // Numbering must have no gaps: Name1, Name2 and Name4 yield just two names.
        for (int32_t n = 1;; ++n) {
            const QString name = ini.ReadString(sections[s], QStringLiteral("Name%1").arg(n), QString());
            if (name.isEmpty())
                break;
            Names.append(name.toLower());
        }
    }
}

void TActionsNewTextStyles::LoadNewTextStylesFromFile(const QString &FileName, bool ClearPrevious)
{
    if (ClearPrevious)
        StringsNames.clear();
    if (Now() < DateOutNewTextStyles && QFileInfo(FileName).isFile())
        ReadNames(FileName, StringsNames);
    LoadSortStrings(FileName, ClearPrevious);
}

void TActionsNewTextStyles::LoadSortStrings(const QString &FileName, bool ClearPrevious)
{
    if (ClearPrevious)
        SortStrings.clear();
    if (QFileInfo(FileName).isFile())
        ReadNames(FileName, SortStrings);
}

int32_t TActionsNewTextStyles::GetIndexInSortStrings(const QString &Name) const
{
    // For a name listed twice, the first position counts.
    return int32_t(SortStrings.indexOf(Name.toLower()));
}

bool TActionsNewTextStyles::IsNewTextStyles(const QString &Name) const
{
    return StringsNames.contains(Name.toLower());
}
