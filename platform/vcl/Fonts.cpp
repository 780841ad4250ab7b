/*
 * Maps font family names to installed faces through Qt's substitution table and registers font
 * files for this process. Substitution runs once, after a QGuiApplication exists, and affects
 * later lookups by name, including ResolvedFontFamily. Adding and removing files share one map
 * from absolute path to database id, so a removal finds exactly what an earlier add recorded.
 */
#include "platform/vcl/Fonts.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <map>

namespace
{
// Free faces for the families the program names, best first.
struct TSubstitute {
    const char *Family;
    // Unused slots are null and skipped when the list is built.
    const char *Faces[3];
};
const TSubstitute KSubstitutes[] = {
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Tahoma", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Noto Sans", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Roboto", {"Noto Sans", "DejaVu Sans", "Liberation Sans"}},
    {"Roboto Thin", {"Roboto", "Noto Sans", "DejaVu Sans"}},
    {"Roboto Condensed", {"Roboto", "Noto Sans", "DejaVu Sans Condensed"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Segoe UI", {"Noto Sans", "DejaVu Sans", nullptr}},
};

// Font files added by this process, with the font database's id of each.
std::map<QString, int> &AddedFonts()
{
    static std::map<QString, int> fonts;
    return fonts;
}

QString Key(const QString &FileName)
{
    // An absolute path lets relative and full spellings of one file share an entry; symbolic links
    // are not resolved.
    return QFileInfo(FileName).absoluteFilePath();
}
} // namespace

void InstallFontSubstitutes()
{
    static bool done = false;
    // Returning before done is set lets a call made too early be repeated once the application
    // exists.
    if (done || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    done = true;
    // The free metric-compatible Tahoma ships outside the font folders: load it into the database.
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) {
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            if (QFileInfo::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
    }
    // Read after the Tahoma files are loaded, so a family they supply counts as installed and gets
    // no substitute.
    const QStringList installed = QFontDatabase::families();
    for (const TSubstitute &s : KSubstitutes) {
        const QString family = QString::fromLatin1(s.Family);
        if (installed.contains(family, Qt::CaseInsensitive))
            continue;
        // With Noto Sans and DejaVu Sans installed but no Roboto, "Roboto Thin" gets those two, in
        // that order.
        QStringList faces;
        for (const char *face : s.Faces) {
            if (face && installed.contains(QString::fromLatin1(face), Qt::CaseInsensitive))
                faces << QString::fromLatin1(face);
        }
        if (!faces.isEmpty())
            QFont::insertSubstitutions(family, faces);
    }
}

QString ResolvedFontFamily(const QString &Name)
{
    QFont font(Name);
    return QFontInfo(font).family();
}

int32_t AddFontResourceEx(const QString &FileName, uint32_t)
{
    const QString key = Key(FileName);
    // A repeated add registers nothing new, so one removal undoes them all.
    if (AddedFonts().count(key))
        return static_cast<int32_t>(QFontDatabase::applicationFontFamilies(AddedFonts()[key]).size());
    const int id = QFontDatabase::addApplicationFont(key);
    // A failed load leaves no entry, so a later call tries the file again.
    if (id < 0)
        return 0;
    AddedFonts()[key] = id;
    return static_cast<int32_t>(QFontDatabase::applicationFontFamilies(id).size());
}

bool RemoveFontResourceEx(const QString &FileName, uint32_t)
{
    const auto it = AddedFonts().find(Key(FileName));
    if (it == AddedFonts().end())
        return false;
    QFontDatabase::removeApplicationFont(it->second);
    AddedFonts().erase(it);
    return true;
}
