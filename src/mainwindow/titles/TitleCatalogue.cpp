/*
 * Builds the data behind the title picker from folders and small text lists: category names and
 * icons, preset names per category, and the templates themselves. The shipped content is read
 * first and the add-on packs after it, in the one order SortedPacks gives, so a pack's position
 * can serve as part of a category index. LoadTitleCategories yields the count of shipped title
 * categories, the kind of number LoadTitlePresetsCatalogue takes as InternalCount to place the
 * packs' presets. The remaining functions are stateless rules for sorting, dragging, dropping and
 * naming a title.
 */
#include "src/mainwindow/titles/TitleCatalogue.h"

#include "src/mainwindow/titles/NewItemMarks.h"
#include "src/mainwindow/titles/PictureCatalogue.h"
#include "src/mainwindow/titles/TextCategories.h"
#include "src/project/layers/EditorUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdlib>

namespace
{
const QStringList kPictureMasks = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                   QStringLiteral("*.bmp")};

QStringList SortedPacks(const QString &AdditionsFolder)
{
    QStringList packs;
    // QDir treats an empty path as the current directory, so without this return unrelated folders
    // there would be listed as packs.
    if (AdditionsFolder.isEmpty())
        return packs;
    for (const QString &pack : QDir(AdditionsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (IsSafeCatalogueName(pack))
            packs << pack;
    return packs;
}

void AppendTitles(const QString &Folder, const QString &Prefix, std::vector<TTitleEntry> &Titles)
{
    QDir dir(Folder);
    dir.setNameFilters(kPictureMasks);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        // A picture counts as a title only with a .brtz file of the same base name beside it. The
        // complete base name drops just the last suffix: "a.b.png" needs "a.b.brtz".
        if (!QFileInfo(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".brtz"))
                 .isFile())
            continue;
        Titles.push_back({info.filePath(), Prefix + info.completeBaseName()});
    }
}
} // namespace

TTitleCategories LoadTitleCategories(const QString &CategoryFolder, const QString &AdditionsFolder,
                                     const QString &Language)
{
    TTitleCategories result;
    QStringList pngs = QDir(CategoryFolder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QString &png : pngs)
        result.IconFiles << CategoryFolder + png;
    const TTextCategoryNames texts =
        LoadTextCategoryNames(CategoryFolder + QStringLiteral("TextCtgNames.dat"), Language);
    result.TextKeys = texts.Keys;
    result.Captions << texts.Captions;
    const TTextCategoryNames titles =
        LoadTextCategoryNames(CategoryFolder + QStringLiteral("TitleCtgNames.dat"), Language);
    result.TitleKeys = titles.Keys;
    result.Captions << titles.Captions;
    // Must be taken before the packs add their keys below, as it marks where the shipped title
    // categories end.
    result.InternalCount = int32_t(result.TitleKeys.size());
    for (const QString &pack : SortedPacks(AdditionsFolder)) {
        const QString info = AdditionsFolder + pack.toLower() + QStringLiteral("/Info/");
        const TTextCategoryNames names =
            LoadTextCategoryNames(info + QStringLiteral("TitleCtgName.dat"), Language);
        result.TitleKeys << names.Keys;
        result.Captions << names.Captions;
        const QString icon = info + QStringLiteral("Icon_ctg.png");
        if (QFileInfo(icon).isFile())
            result.IconFiles << icon << icon << icon;
    }
    return result;
}

std::vector<QStringList> LoadTitlePresetsCatalogue(const QString &CatalogueFile,
                                                   const QString &StandardFolder,
                                                   const QString &AdditionsFolder, int32_t CategoryCount,
                                                   int32_t InternalCount)
{
    std::vector<QStringList> presets;
    if (CategoryCount <= 0)
        return presets;
    presets.resize(size_t(CategoryCount));
    // The catalogue names its files in any case.
    QSet<QString> shipped;
    for (const QString &name : QDir(StandardFolder).entryList(QDir::Files))
        shipped.insert(name.toLower());
    QFile file(CatalogueFile);
    // If the catalogue does not open, the shipped categories stay empty and the packs are still
    // read.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            const qsizetype blank = line.indexOf(QLatin1Char(' '));
            if (blank <= 0)
                continue;
            // The line "3 Intro One.brtz" splits at its first blank into index 3 and name "intro
            // one.brtz", so names may hold blanks themselves.
            const QString name = line.mid(blank + 1).trimmed().toLower();
            bool number = false;
            const int32_t index = line.left(blank).trimmed().toInt(&number);
            // A name with a folder in it would look outside the templates' folder.
            if (!number || !IsSafeCatalogueName(name) || index < 0 || index >= CategoryCount ||
                !shipped.contains(name))
                continue;
            presets[size_t(index)] << name;
        }
    }
    const QStringList packs = SortedPacks(AdditionsFolder);
    for (qsizetype j = 0; j < packs.size(); ++j) {
        // Each pack takes one slot after the shipped categories, even when its list does not open:
        // with InternalCount 12 the second pack (j = 1) fills slot 13. The result may therefore
        // grow beyond CategoryCount.
        const size_t index = size_t(InternalCount + j);
        if (presets.size() < index + 1)
            presets.resize(index + 1);
        QFile list(AdditionsFolder + packs[j].toLower() + QStringLiteral("/Info/TitlePresets.dat"));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        // Pack names keep their letter case, unlike the lowered names above.
        for (const QString &raw : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
            if (const QString name = raw.trimmed(); !name.isEmpty())
                presets[index] << name;
    }
    return presets;
}

std::vector<QImage> LoadCategoryIcons(const QStringList &Files)
{
    std::vector<QImage> icons;
    for (const QString &f : Files) {
        QImage icon(f);
        // Stops at the first unreadable icon instead of skipping it, so each returned icon has the
        // same index as its file. The result can be shorter than Files.
        if (icon.isNull())
            break;
        icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Only larger icons are scaled, keeping their proportions: 42x28 becomes 21x14.
        if (icon.width() > 21 || icon.height() > 21)
            icon = icon.scaled(21, 21, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icons.push_back(std::move(icon));
    }
    return icons;
}

std::vector<TTitleEntry> ListTitleTemplates(const QString &Folder, const QString &AdditionsFolder)
{
    std::vector<TTitleEntry> titles;
    AppendTitles(Folder, QString(), titles);
    // The pack prefix tells apart equally named templates of different packs, as in "pack1\Intro".
    for (const QString &pack : SortedPacks(AdditionsFolder))
        AppendTitles(AdditionsFolder + pack, pack.toLower() + QLatin1Char('\\'), titles);
    return titles;
}

// Orders by category, then by position in Marks, then by natural text order. An index of -1 means
// no position, and such titles follow those that have one: 3 against -1 gives -1. With Marks null
// both indexes are -1 and the text decides.
int32_t CompareTitles(const QString &A, int32_t CategoryA, const QString &B, int32_t CategoryB,
                      const TActionsNewTitles *Marks)
{
    if (CategoryA != CategoryB)
        return CategoryA < CategoryB ? -1 : 1;
    const int32_t a = Marks != nullptr ? Marks->GetIndexInSortStrings(A) : -1;
    const int32_t b = Marks != nullptr ? Marks->GetIndexInSortStrings(B) : -1;
    if (a == b)
        return CompareNaturalText(A, B, false);
    if (a < 0)
        return 1;
    if (b < 0)
        return -1;
    return a < b ? -1 : 1;
}

bool TitleDragStarts(const TPoint &Press, int32_t X, int32_t Y)
{
    // The pointer must move at least 5 on one axis; 4 on both is still a click.
    return std::abs(X - Press.X) > 4 || std::abs(Y - Press.Y) > 4;
}

bool IsLayerTitleCategory(int32_t Category)
{
    return Category == 4 || Category == 5;
}

TTitleTargetRow TitleTargetRow(int32_t ChosenCategory, int32_t TitleCategory)
{
    // Chosen category 0 defers to the title's own: 0 with title category 4 gives Layers, while 2
    // with 4 gives Slides.
    const int32_t category = ChosenCategory == 0 ? TitleCategory : ChosenCategory;
    return IsLayerTitleCategory(category) ? TTitleTargetRow::Layers : TTitleTargetRow::Slides;
}

int32_t StoryboardDropX(int32_t X)
{
    return std::max(X, 90);
}

// For "C:/Data/Additions/Pack1/x.png" and "pack1\Intro.v2" the key is "pack1\Intro": the pack part
// is lowered, the name keeps its case. Outside an additions folder the key is the bare name.
QString TitleNewItemKey(const QString &PicturePath, const QString &BottomText)
{
    QString folder = QFileInfo(PicturePath).path().toLower() + QLatin1Char('/');
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The search relies on the folder being lowered and using backslashes already. In the example
    // the match is at 8, and skipping 10 leaves "pack1\".
    const qsizetype at = folder.indexOf(QStringLiteral("addition"));
    // "additions\" is nine characters: what follows is the pack and its separator.
    const QString prefix = at >= 0 ? folder.mid(at + 10) : QString();
    QString name = BottomText;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is not taken as a suffix, which would leave the name empty.
    if (dot > 0)
        name = name.left(dot);
    return prefix + name;
}
