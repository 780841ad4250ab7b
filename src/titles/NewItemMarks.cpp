/*
 * Decides which catalogue names count as new by keeping a version window and an end date per kind
 * in the settings. Constructing a kind reads that window and advances it when the running program
 * is newer than the stored maximum. Loading a list then collects, in lower case, the names from
 * sections whose version lies in the window, and the queries look names up there. The window must
 * therefore be settled before a list is loaded.
 */
#include "src/titles/NewItemMarks.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <QFileInfo>

namespace
{
constexpr double kMarkDays = 20;
} // namespace

double VersionTextToFloat(const QString &Text)
{
    if (Text.isEmpty())
        return 1.0;
    QString text = Text;
    // The parser expects the locale's separator, so with a decimal comma "26.0" is read as "26,0".
    text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    double value = 0;
    return TryStrToFloat(text, value, FormatSettings) ? value : 1.0;
}

TActionsNewItems::TActionsNewItems(const QString &Kind)
    : MaxVersion(VersionTextToFloat(ProgramVersion)), FKind(Kind)
{
}

void TActionsNewItems::InitWindow()
{
    // DateOut() is pure virtual in the base, so this runs from the derived constructors' bodies,
    // not from the base constructor.
    DateOut() = Now() + kMarkDays;
    try {
        ReadVersionWindow();
    } catch (...) {
        // A value of the wrong type or size: the window stays as the constructor set it.
        LogSwallowedException("TActionsNewItems.ReadVersionWindow", FKind);
    }
}

void TActionsNewItems::ReadVersionWindow()
{
    const QString maxVer = QStringLiteral("New%1MaxVer").arg(FKind);
    const QString minVer = QStringLiteral("New%1MinVer").arg(FKind);
    const QString maxDate = QStringLiteral("New%1MaxDate").arg(FKind);
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return;
    double max = 1.0, min = 1.0, date = Now() + kMarkDays;
    if (reg.ValueExists(maxVer))
        max = reg.ReadFloat(maxVer);
    // Left at 2020, the stored maximum would keep the comparison below false for lower program
    // versions.
    if (max == 2020)
        max = 9;
    if (reg.ValueExists(minVer))
        min = reg.ReadFloat(minVer);
    if (reg.ValueExists(maxDate))
        date = reg.ReadDateTime(maxDate);
    const double current = VersionTextToFloat(ProgramVersion);
    if (current > max) {
        // The old maximum becomes the minimum only once the marking period has run out. With
        // 24..25 stored and program 26, the window becomes 25..26 after the date, but 24..26
        // before it.
        if (Now() > date)
            min = max;
        max = current;
        reg.WriteFloat(maxVer, max);
        reg.WriteFloat(minVer, min);
        reg.WriteDateTime(maxDate, Now() + kMarkDays);
    }
    // Assigned after the reads and writes above, so an exception there leaves the constructor's
    // values.
    MinVersion = min;
    MaxVersion = max;
    DateOut() = Now() + kMarkDays;
    if (reg.ValueExists(maxDate))
        DateOut() = reg.ReadDateTime(maxDate);
}

void TActionsNewItems::ReadNames(const QString &FileName, QStringList &Names) const
{
    try {
        TMemIniFile ini(FileName);
        TStringList sections;
        ini.ReadSections(&sections);
        for (int32_t s = 0; s < sections.Count(); ++s) {
            const double version = VersionTextToFloat(sections[s]);
            if (version < MinVersion || version > MaxVersion)
                continue;
            // Numbering starts at Name1 and the first gap ends the section: with Name1, Name2 and
            // Name4, the last is not read.
            for (int32_t n = 1;; ++n) {
                const QString name = ini.ReadString(sections[s], QStringLiteral("Name%1").arg(n), QString());
                if (name.isEmpty())
                    break;
                Names.append(name.toLower());
            }
        }
    } catch (...) {
        // The names read so far stay.
        LogSwallowedException("TActionsNewItems.ReadNames", FileName);
    }
}

void TActionsNewItems::LoadNames(const QString &FileName, bool ClearPrevious)
{
    if (ClearPrevious)
        StringsNames.clear();
    if (Now() < DateOut() && QFileInfo(FileName).isFile())
        ReadNames(FileName, StringsNames);
}

void TActionsNewItems::LoadSortStrings(const QString &FileName, bool ClearPrevious)
{
    if (ClearPrevious)
        SortStrings.clear();
    // No date check here, but ReadNames still applies the version window.
    if (QFileInfo(FileName).isFile())
        ReadNames(FileName, SortStrings);
}

int32_t TActionsNewItems::GetIndexInSortStrings(const QString &Name) const
{
    return int32_t(SortStrings.indexOf(Name.toLower()));
}

bool TActionsNewItems::IsNewName(const QString &Name) const
{
    return StringsNames.contains(Name.toLower());
}

bool TActionsNewItems::IsNewByPathTail(const QString &FileName) const
{
    // Thumbnail paths are written with either separator; the folder part keeps its own.
    QString path = FileName;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype last = path.lastIndexOf(QLatin1Char('\\'));
    if (last < 0)
        return IsNewName(QString());
    const QString folder = path.left(last + 1);
    const QStringList parts = folder.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString tail;
    // "C:\Art\Titles\Wipe\a.png" gives "Titles\Wipe\"; a single folder gives just that one.
    for (qsizetype i = std::max<qsizetype>(0, parts.size() - 2); i < parts.size(); ++i)
        tail += parts[i] + QLatin1Char('\\');
    return IsNewName(tail);
}

bool TActionsNewItems::IsNewByTopText(const QString &TopText) const
{
    // Lists and the pages' top texts may use either separator.
    const QString text = TopText.toLower();
    QString back = text;
    back.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (IsNewName(text) || IsNewName(back))
        return true;
    const qsizetype last = back.lastIndexOf(QLatin1Char('\\'));
    // Replacing separators keeps the length, so the position found in back also fits text.
    // "Nature/Rain" ends up tried as "nature/" and "nature\".
    return last >= 0 && (IsNewName(text.left(last + 1)) || IsNewName(back.left(last + 1)));
}

bool TActionsNewTransitions::IsNewTransitions(int32_t Tag) const
{
    // Keeps the tag within range before it indexes TransitionStyles.
    if (Tag < 0 || Tag > 120)
        return false;
    return IsNewName(QString::number(TransitionStyles[size_t(Tag)]));
}
