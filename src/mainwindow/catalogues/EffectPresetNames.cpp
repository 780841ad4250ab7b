/*
 * Loads "key=value" name files into in-memory line lists and finds captions by scanning those
 * lists from the top. Reload reads the user folder's files first and appends the premium lines
 * last, so for a duplicate key the earlier line wins. Lookups ignore letter case and fall back
 * from one list to the next, and two of them end at the key itself. Deleting a user preset changes
 * the lists and the files together, so the caption is gone at once without a Reload.
 */
#include "src/mainwindow/catalogues/EffectPresetNames.h"

#include "platform/rtl/StringList.h"
#include "src/foundation/AppLog.h"
#include "src/titles/TextCategories.h"

#include <QFileInfo>

#include <algorithm>

namespace
{

// Name files are small; anything larger is not one and is left unread.
constexpr qint64 kMaxNameFileSize = 4 * 1024 * 1024;

void Warn(const QString &Text)
{
    if (AppLog != nullptr)
        AppLog->LogW(QStringLiteral("TPresetNameLists: ") + Text);
}

// A missing file is refused silently because the lists are optional; only an oversized one is
// logged. A file of exactly 4194304 bytes still passes.
bool ReadableNameFile(const QString &File)
{
    const QFileInfo info(File);
    if (!info.isFile())
        return false;
    if (info.size() > kMaxNameFileSize) {
        Warn(QStringLiteral("name file too large: ") + File);
        return false;
    }
    return true;
}

// The file's lines that name something: "key=value" with a key.
QStringList WholeFileLines(const QString &File)
{
    TStringList lines;
    lines.LoadFromFile(File, TEncoding::UTF8);
    QStringList out;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const QString line = lines.Strings(i);
        // A position above 0 rejects both lines without "=" (-1) and lines with an empty key such
        // as "=text" (0). Section headers like "[en]" drop out here too. Lines holding a NUL
        // character are skipped.
        if (line.indexOf(u'=') > 0 && !line.contains(QChar(0)))
            out << line;
    }
    return out;
}

// The language section's "key=value" lines; the whole file when that section has no keys.
QStringList SectionLines(const QString &File, const QString &Language)
{
    const TTextCategoryNames names = LoadTextCategoryNames(File, Language);
    if (names.Keys.isEmpty())
        return WholeFileLines(File);
    return names.Captions;
}

void AppendPremium(const QString &File, QStringList &List)
{
    if (!ReadableNameFile(File))
        return;
    for (const QString &line : WholeFileLines(File))
        if (!line.contains(u'#'))
            List << line;
}

// For " a =b" this gives "a"; a line without "=" counts as a key in full.
QString KeyOf(const QString &Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? Line.trimmed() : Line.left(eq).trimmed();
}

// Rewrites File without the lines of Key, in the file's own encoding.
void RemoveKeyLines(const QString &File, const QString &Key)
{
    if (!ReadableNameFile(File))
        return;
    TStringList lines;
    lines.LoadFromFile(File);
    bool changed = false;
    // Runs from the end so that a deletion does not shift the lines still to be visited. Headers
    // and lines without "=" are kept explicitly, since KeyOf would otherwise take their whole text
    // for a key.
    for (int32_t i = lines.Count() - 1; i >= 0; --i)
        if (!lines.Strings(i).startsWith(u'[') && lines.Strings(i).contains(u'=') &&
            KeyOf(lines.Strings(i)).compare(Key, Qt::CaseInsensitive) == 0) {
            lines.Delete(i);
            changed = true;
        }
    // An untouched file is not rewritten.
    if (changed)
        lines.SaveToFile(File);
}

} // namespace

QString PresetBaseName(const QString &FileName)
{
    // Only the last extension is cut: "a.b.txt" gives "a.b".
    return QFileInfo(FileName).completeBaseName();
}

// The first matching line wins, and the value is all that follows its first "=": "a=b=c" gives
// "b=c" for "a". A missing key and an empty value both come back empty, so callers treat them
// alike.
QString TPresetNameLists::ValueOf(const QStringList &Lines, const QString &Key)
{
    for (const QString &line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(Key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void TPresetNameLists::Reload(const QString &UserFolder, const QString &PresetsFolder,
                              const QString &Language)
{
    const QString language = Language.toLower();
    if (ReadableNameFile(UserFolder + QStringLiteral("CtgNames.dat")))
        Ctg = SectionLines(UserFolder + QStringLiteral("CtgNames.dat"), language);
    if (ReadableNameFile(UserFolder + QStringLiteral("Names.dat")))
        Names = SectionLines(UserFolder + QStringLiteral("Names.dat"), language);
    // Appended, not assigned: it extends the list just read, and a key present in both files keeps
    // its "Names.dat" value.
    if (ReadableNameFile(UserFolder + QStringLiteral("NamesExt.dat")))
        Names << SectionLines(UserFolder + QStringLiteral("NamesExt.dat"), language);
    if (ReadableNameFile(UserFolder + QStringLiteral("UserNames.dat")))
        UserNames = WholeFileLines(UserFolder + QStringLiteral("UserNames.dat"));
    AppendPremium(PresetsFolder + QStringLiteral("CtgPremiumNames.dat"), Ctg);
    AppendPremium(PresetsFolder + QStringLiteral("PremiumNames.dat"), Names);
}

QString TPresetNameLists::CategoryName(const QString &Key) const
{
    const QString name = ValueOf(Ctg, Key);
    return name.isEmpty() ? Key : name;
}

QString TPresetNameLists::PresetName(const QString &BaseName, bool UserFirst) const
{
    const QStringList &first = UserFirst ? UserNames : Names;
    const QStringList &second = UserFirst ? Names : UserNames;
    const QString name = ValueOf(first, BaseName);
    return name.isEmpty() ? ValueOf(second, BaseName) : name;
}

QString TPresetNameLists::PresetCaption(const QString &BaseName) const
{
    const QString name = PresetName(BaseName);
    return name.isEmpty() ? BaseName : name;
}

void TPresetNameLists::RemoveUserPreset(const QString &UserFolder, const QString &Key)
{
    // Removes every line of the key, so no duplicate further down can surface in a later lookup.
    auto drop = [&](QStringList &list) {
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [&](const QString &l) { return KeyOf(l).compare(Key, Qt::CaseInsensitive) == 0; }),
            list.end());
    };
    drop(Names);
    drop(UserNames);
    RemoveKeyLines(UserFolder + QStringLiteral("Names.dat"), Key);
    RemoveKeyLines(UserFolder + QStringLiteral("UserNames.dat"), Key);
}
