/*
 * Finds list files in a folder, puts a line with the version in brackets at the head of those that
 * lack one, and passes them on to be loaded. The three public functions for titles, pictures and
 * effects differ only in folder, kind and loader methods; they meet in LoadUserExtraLists, which
 * binds these into callbacks for LoadExtraNewLists. The bracketed first line is the only record
 * that a file has been met, so it decides whether a marking period may restart.
 */
#include "src/mainwindow/catalogues/ExtraNewLists.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/titles/NewTextStyles.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace
{

// List files are a few lines; a larger file is not one.
constexpr qint64 kMaxListFileSize = 1024 * 1024;

// Stores the version as a number and the last day of marking, both under the kind's stem. A
// restart on the 1st of a month gives the 21st. If the settings key does not open, nothing is
// written.
void RestartPeriod(const QString &Stem, const QString &Version, TDateTime Now)
{
    TRegistry reg;
    if (!OpenSettingsKey(&reg))
        return;
    reg.WriteFloat(Stem + QStringLiteral("MaxVer"), VersionTextToFloat(Version));
    reg.WriteDateTime(Stem + QStringLiteral("MaxDate"), Now + kExtraListMarkDays);
}

template <typename TCtg, typename TItems>
void LoadUserExtraLists(const QString &FolderName, const QString &Kind, TCtg &Categories, TItems &Items,
                        void (TCtg::*LoadCategories)(const QString &, bool),
                        void (TItems::*LoadItems)(const QString &, bool))
{
    // Without this check an empty data folder would turn into a path starting at the file system's
    // root.
    if (AppDataFolder.isEmpty())
        return;
    QString folder = AppDataFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    TExtraNewListKinds kinds;
    kinds.CategoryStem = QStringLiteral("NewCtg") + Kind;
    kinds.ItemStem = QStringLiteral("New") + Kind;
    kinds.LoadCategories = [&](const QString &File) { (Categories.*LoadCategories)(File, false); };
    kinds.LoadItems = [&](const QString &File) { (Items.*LoadItems)(File, false); };
    LoadExtraNewLists(folder + FolderName, ProgramVersion, Now(), kinds);
}

} // namespace

void LoadExtraNewLists(const QString &Folder, const QString &Version, TDateTime Now,
                       const TExtraNewListKinds &Kinds)
{
    const QDir dir(Folder);
    if (Folder.isEmpty() || !dir.exists())
        return;
    // The listing is complete before the loop starts, so files rewritten inside it do not change
    // what is visited.
    for (const QFileInfo &entry : dir.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString ext = entry.suffix().toLower();
        if (ext != QLatin1String("ctg") && ext != QLatin1String("dat"))
            continue;
        const bool category = ext == QLatin1String("ctg");
        try {
            // The listing includes folders, so one named like a list file is dropped here. The
            // size is checked before the file is read into memory.
            if (!entry.isFile() || entry.size() > kMaxListFileSize)
                continue;
            // The age is the file's as listed, before any stamping rewrites it.
            const TDateTime modified = UnixToDateTime(entry.lastModified().toSecsSinceEpoch(), false);
            TStringList lines;
            lines.LoadFromFile(entry.filePath());
            // A file with no lines or an empty first line is neither stamped nor loaded.
            if (lines.Count() == 0 || lines.Strings(0).isEmpty())
                continue;
            if (!lines.Strings(0).startsWith(u'[')) {
                lines.Insert(0, u'[' + Version + u']');
                lines.SaveToFile(entry.filePath());
                // Only a file stamped just now gets here. One modified 18.5 days ago restarts its
                // kind's period; at exactly 19 days it does not.
                if (Now - modified < kExtraListFreshDays)
                    RestartPeriod(category ? Kinds.CategoryStem : Kinds.ItemStem, Version, Now);
            }
            const auto &load = category ? Kinds.LoadCategories : Kinds.LoadItems;
            // Files stamped on an earlier run are loaded too. A callback left unset is skipped, as
            // calling an empty std::function would throw.
            if (load)
                load(entry.filePath());
        } catch (const std::exception &) {
            // Caught for each file, so one that cannot be read or saved does not stop the rest.
            LogSwallowedException("LoadExtraNewLists", entry.filePath());
        }
    }
}

void ExistsNewExtraTitles(TActionsNewCtgTitles &Categories, TActionsNewTitles &Items)
{
    LoadUserExtraLists(QStringLiteral("NewTitles"), QStringLiteral("Titles"), Categories, Items,
                       &TActionsNewCtgTitles::LoadNewCtgTitlesFromFile,
                       &TActionsNewTitles::LoadNewTitlesFromFile);
}

void ExistsNewExtraPictures(TActionsNewCtgPictures &Categories, TActionsNewPictures &Items)
{
    LoadUserExtraLists(QStringLiteral("NewPictures"), QStringLiteral("Pictures"), Categories, Items,
                       &TActionsNewCtgPictures::LoadNewCtgPicturesFromFile,
                       &TActionsNewPictures::LoadNewPicturesFromFile);
}

void ExistsNewExtraEffects(TActionsNewCtgEffects &Categories, TActionsNewEffects &Items)
{
    LoadUserExtraLists(QStringLiteral("NewEff"), QStringLiteral("Effects"), Categories, Items,
                       &TActionsNewCtgEffects::LoadNewCtgEffectsFromFile,
                       &TActionsNewEffects::LoadNewEffectsFromFile);
}
