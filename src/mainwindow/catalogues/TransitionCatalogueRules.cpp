/*
 * Turns picture names of the transitions catalogue into transition indexes and orders the
 * thumbnails of the combined view. A member path is split into folder and number, and the folder
 * decides how the number maps to an index. Sorting looks names up in a list file first and falls
 * back to new marks and natural text order.
 */
#include "src/mainwindow/catalogues/TransitionCatalogueRules.h"

#include "platform/rtl/StringList.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/layers/EditorUtils.h"

#include <QFileInfo>

#include <algorithm>

int32_t TransitionIndexOf(const QString &Folder, int32_t Number)
{
    if (Folder.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0) {
        // The index is the number's position in the table, not the number itself.
        const auto it = std::find(TransitionIconNumbers.begin(), TransitionIconNumbers.end(), Number);
        return it == TransitionIconNumbers.end() ? -1 : int32_t(it - TransitionIconNumbers.begin());
    }
    // File 1 becomes 59 and file 60 becomes 118.
    if (Folder.compare(QLatin1String("Gradient"), Qt::CaseInsensitive) == 0)
        return Number >= 1 && Number <= 60 ? Number + kGradientIndexBase : -1;
    if (Folder.compare(QLatin1String("WithVideo"), Qt::CaseInsensitive) == 0)
        return Number >= 0 && Number < int32_t(VideoTransitionNumbers.size())
                   ? kVideoTransitionIndexBase + Number
                   : -1;
    return -1;
}

int32_t TransitionIndexOfMember(const QString &Member)
{
    const QString path = QString(Member).trimmed().replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    // Rejects a name without a folder as well as one that starts with the separator.
    if (slash <= 0)
        return -1;
    bool ok = false;
    const int32_t number = QFileInfo(path.mid(slash + 1)).completeBaseName().toInt(&ok);
    return ok ? TransitionIndexOf(path.left(slash), number) : -1;
}

QString TransitionMemberName(const QString &Member)
{
    QString name = QString(Member).trimmed().toLower().replace(u'/', u'\\');
    if (name.endsWith(QLatin1String(".png")))
        name.chop(4);
    return name;
}

QStringList LoadTransitionSortList(const QString &FileName)
{
    QStringList out;
    if (!QFileInfo(FileName).isFile()) {
        if (AppLog != nullptr)
            AppLog->LogW(QStringLiteral("LoadTransitions: no sort list ") + FileName +
                         QStringLiteral(", natural order used"));
        return out;
    }
    TStringList lines;
    lines.LoadFromFile(FileName);
    for (int32_t i = 0; i < lines.Count(); ++i)
        out << lines.Strings(i).trimmed().toLower().replace(u'\\', u'/');
    return out;
}

int32_t CompareTransitionThumbs(const QString &NameA, bool NewA, const QString &NameB, bool NewB,
                                const QStringList &SortList)
{
    // Browser names have "\" and no extension while the list has "/" and ".png", so the key is
    // rebuilt in the list's form; an unlisted name gives -1.
    auto place = [&](const QString &name) {
        return int32_t(
            SortList.indexOf(QString(name).toLower().replace(u'\\', u'/') + QStringLiteral(".png")));
    };
    int32_t a = place(NameA);
    int32_t b = place(NameB);
    if (a != b) {
        // With A unlisted and B at place 4, A becomes 5 and goes after B. Both cannot be negative
        // here, as the places differ.
        if (a < 0)
            a = b + 1;
        if (b < 0)
            b = a + 1;
        return a < b ? -1 : 1;
    }
    // Reached when both names are unlisted or share one place.
    if (NewA != NewB)
        return NewA ? -1 : 1;
    if (NameA.isEmpty() || NameB.isEmpty())
        return 0;
    return CompareNaturalText(NameA, NameB, false);
}
