#include "src/mainwindow/catalogues/ExtraNewLists.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/titles/NewTextStyles.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace
{

// List files are a few lines; a larger file is not one.
constexpr qint64 kMaxListFileSize = 1024 * 1024;

void RestartPeriod(const QString &Stem, const QString &Version, TDateTime Now)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return;
    reg.WriteFloat(Stem + QStringLiteral("MaxVer"), VersionTextToFloat(Version));
    reg.WriteDateTime(Stem + QStringLiteral("MaxDate"), Now + kExtraListMarkDays);
}

} // namespace

void LoadExtraNewLists(const QString &Folder, const QString &Version, TDateTime Now,
                       const TExtraNewListKinds &Kinds)
{
    const QDir dir(Folder);
    if (Folder.isEmpty() || !dir.exists())
        return;
    for (const QFileInfo &entry : dir.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString ext = entry.suffix().toLower();
        if (ext != QLatin1String("ctg") && ext != QLatin1String("dat"))
            continue;
        const bool category = ext == QLatin1String("ctg");
        try {
            if (!entry.isFile() || entry.size() > kMaxListFileSize)
                continue;
            // The age is the file's as listed, before any stamping rewrites it.
            const TDateTime modified = UnixToDateTime(entry.lastModified().toSecsSinceEpoch(), false);
            TStringList lines;
            lines.LoadFromFile(entry.filePath());
            if (lines.Count() == 0 || lines.Strings(0).isEmpty())
                continue;
            if (!lines.Strings(0).startsWith(u'[')) {
                lines.Insert(0, u'[' + Version + u']');
                lines.SaveToFile(entry.filePath());
                if (Now - modified < kExtraListFreshDays)
                    RestartPeriod(category ? Kinds.CategoryStem : Kinds.ItemStem, Version, Now);
            }
            const auto &load = category ? Kinds.LoadCategories : Kinds.LoadItems;
            if (load)
                load(entry.filePath());
        } catch (const std::exception &) {
            LogSwallowedException("LoadExtraNewLists", entry.filePath());
        }
    }
}
