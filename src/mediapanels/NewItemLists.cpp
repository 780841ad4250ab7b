#include "src/mediapanels/NewItemLists.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/titles/NewItemMarks.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace mediapages
{

namespace
{

constexpr double kRecentDays = 19;
constexpr double kMarkDays = 20;

// Days since 1899-12-30, as the settings keep dates.
double ToDays(const QDateTime &Time)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return double(epoch.msecsTo(Time)) / 86400000.0;
}

void ReopenWindow(const QString &Kind)
{
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg))
            return;
        reg.WriteFloat(QStringLiteral("New%1MaxVer").arg(Kind), VersionTextToFloat(ProgramVersion));
        reg.WriteDateTime(QStringLiteral("New%1MaxDate").arg(Kind), Now() + kMarkDays);
    } catch (...) {
        LogSwallowedException("LoadNewLists.ReopenWindow", Kind);
    }
}

// Gives an unversioned list the program's version; true when the list changed lately.
bool StampList(const QString &File)
{
    const QDateTime changed = QFileInfo(File).lastModified();
    TStringList lines;
    lines.LoadFromFile(File);
    if (lines.Count() > 0 && lines[0].startsWith(QLatin1Char('[')))
        return false;
    lines.Insert(0, QLatin1Char('[') + ProgramVersion + QLatin1Char(']'));
    lines.SaveToFile(File);
    return changed.isValid() && ToDays(changed) > double(Now()) - kRecentDays;
}

} // namespace

void LoadNewLists(const QString &Folder, const TNewListKind &Categories, const TNewListKind &Items)
{
    if (Folder.isEmpty())
        return;
    const QFileInfoList files = QDir(Folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        const QString ext = info.suffix().toLower();
        const TNewListKind *kind = ext == QLatin1String("ctg")   ? &Categories
                                   : ext == QLatin1String("dat") ? &Items
                                                                 : nullptr;
        if (!kind)
            continue;
        const QString file = info.absoluteFilePath();
        try {
            if (StampList(file))
                ReopenWindow(kind->Kind);
        } catch (...) {
            // A list that cannot be rewritten is still read as it is.
            LogSwallowedException("LoadNewLists", file);
        }
        if (kind->Load)
            kind->Load(file);
    }
}

void LoadNewFootageLists(const QString &Folder, TActionsNewCtgFootages &Categories,
                         TActionsNewFootages &Footages)
{
    LoadNewLists(Folder,
                 {QStringLiteral("CtgFootages"),
                  [&](const QString &File) { Categories.LoadNewCtgFootagesFromFile(File, false); }},
                 {QStringLiteral("Footages"),
                  [&](const QString &File) { Footages.LoadNewFootagesFromFile(File, false); }});
}

void LoadNewSoundLists(const QString &Folder, TActionsNewCtgSounds &Categories, TActionsNewSounds &Sounds)
{
    LoadNewLists(
        Folder,
        {QStringLiteral("CtgSounds"),
         [&](const QString &File) { Categories.LoadNewCtgSoundsFromFile(File, false); }},
        {QStringLiteral("Sounds"), [&](const QString &File) { Sounds.LoadNewSoundsFromFile(File, false); }});
}

} // namespace mediapages
