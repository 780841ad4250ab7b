/*
 * Builds the title lists by scanning folders and reading small text files, and adds the ordering,
 * drag, picture and layout rules that go with them. The functions keep no state between calls.
 * SortedPacks gives the pack order that categories, presets and templates share, so entries found
 * by position depend on it. Category and addition folders are joined to names directly and
 * therefore need their trailing separator. For previews, loading and scaling are separate steps,
 * so a picture already in memory can be scaled the same way.
 */
#include "src/titles/TitleCatalogue.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/PictureLoading.h"
#include "src/project/layers/EditorUtils.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/PictureCatalogue.h"
#include "src/titles/TextCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// QDir matches name filters without regard to case, so upper-case extensions are found too.
const QStringList kPictureMasks = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                   QStringLiteral("*.bmp")};

QStringList SortedPacks(const QString &AdditionsFolder)
{
    QStringList packs;
    // An empty path would make QDir list the current directory, whose folders would then pass for
    // packs.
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
        // completeBaseName drops only the last extension: "Blue.v2.png" needs "Blue.v2.brtz"
        // beside it. A jpg and a png of the same base name both become entries.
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
    // Has to be taken before the loop below appends the packs' keys.
    result.InternalCount = int32_t(result.TitleKeys.size());
    for (const QString &pack : SortedPacks(AdditionsFolder)) {
        const QString info = AdditionsFolder + pack.toLower() + QStringLiteral("/Info/");
        const TTextCategoryNames names =
            LoadTextCategoryNames(info + QStringLiteral("TitleCtgName.dat"), Language);
        result.TitleKeys << names.Keys;
        result.Captions << names.Captions;
        const QString icon = info + QStringLiteral("Icon_ctg.png");
        // The pack's single icon fills all three entries that a category takes in IconFiles.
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
    // Without categories nothing is loaded, not even the packs' lists.
    if (CategoryCount <= 0)
        return presets;
    presets.resize(size_t(CategoryCount));
    // The catalogue names its files in any case.
    QSet<QString> shipped;
    for (const QString &name : QDir(StandardFolder).entryList(QDir::Files))
        shipped.insert(name.toLower());
    QFile file(CatalogueFile);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            // The line is split at its first blank, so file names may hold blanks: "3 My
            // Title.png" gives index 3 and "my title.png". A line without a blank is skipped.
            const qsizetype blank = line.indexOf(QLatin1Char(' '));
            if (blank <= 0)
                continue;
            const QString name = line.mid(blank + 1).trimmed().toLower();
            bool number = false;
            const int32_t index = line.left(blank).trimmed().toInt(&number);
            // A name with a folder in it would look outside the templates' folder.
            if (!number || !IsSafeCatalogueName(name) || index < 0 || index >= CategoryCount ||
                !shipped.contains(name))
                continue;
            // Names keep the order of the catalogue, and a name listed twice stays twice.
            presets[size_t(index)] << name;
        }
    }
    const QStringList packs = SortedPacks(AdditionsFolder);
    for (qsizetype j = 0; j < packs.size(); ++j) {
        const size_t index = size_t(InternalCount + j);
        // Growing comes before the list is opened, so a pack without a list still has its empty
        // entry and later packs keep their positions. With InternalCount 6, the second pack gets
        // index 7 and at least 8 entries exist.
        if (presets.size() < index + 1)
            presets.resize(index + 1);
        QFile list(AdditionsFolder + packs[j].toLower() + QStringLiteral("/Info/TitlePresets.dat"));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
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
        if (icon.isNull())
            break;
        icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Only larger icons are scaled: 42 x 30 becomes 21 x 15, while a 16 x 16 icon keeps its
        // size.
        if (icon.width() > 21 || icon.height() > 21)
            icon = icon.scaled(21, 21, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icons.push_back(std::move(icon));
    }
    return icons;
}

// Titles of Folder come first, then pack after pack; the list as a whole is not sorted by name.
// The backslash in a pack's prefix is the same one TitleNewItemKey builds.
std::vector<TTitleEntry> ListTitleTemplates(const QString &Folder, const QString &AdditionsFolder)
{
    std::vector<TTitleEntry> titles;
    AppendTitles(Folder, QString(), titles);
    for (const QString &pack : SortedPacks(AdditionsFolder))
        AppendTitles(AdditionsFolder + pack, pack.toLower() + QLatin1Char('\\'), titles);
    return titles;
}

int32_t CompareTitles(const QString &A, int32_t CategoryA, const QString &B, int32_t CategoryB,
                      const TActionsNewTitles *Marks)
{
    if (CategoryA != CategoryB)
        return CategoryA < CategoryB ? -1 : 1;
    // Without marks both places are -1, which leaves the decision to the natural order below.
    const int32_t a = Marks != nullptr ? Marks->GetIndexInSortStrings(A) : -1;
    const int32_t b = Marks != nullptr ? Marks->GetIndexInSortStrings(B) : -1;
    // Equal places also cover two unlisted titles. Past this point at most one is -1, and it has
    // to be tested by itself, since as a plain number it would sort ahead of the listed ones.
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
    // Each axis counts alone and a distance of exactly 4 is not enough: after a press at x = 100,
    // 104 does nothing and 105 starts the drag.
    return std::abs(X - Press.X) > 4 || std::abs(Y - Press.Y) > 4;
}

bool IsLayerTitleCategory(int32_t Category)
{
    return Category == 4 || Category == 5;
}

TTitleTargetRow TitleTargetRow(int32_t ChosenCategory, int32_t TitleCategory)
{
    // A chosen category overrides the title's own: chosen 3 with a title of category 5 gives
    // Slides, chosen 0 with the same title gives Layers.
    const int32_t category = ChosenCategory == 0 ? TitleCategory : ChosenCategory;
    return IsLayerTitleCategory(category) ? TTitleTargetRow::Layers : TTitleTargetRow::Slides;
}

int32_t StoryboardDropX(int32_t X)
{
    return std::max(X, 90);
}

QString TitleNewItemKey(const QString &PicturePath, const QString &BottomText)
{
    // "C:/App/Additions/Pack1/Blue.png" becomes "c:\app\additions\pack1\", from which the prefix
    // "pack1\" is cut. The separator added here is what ends that prefix. Together with the bottom
    // text "Pack1\Blue.png" the key is "pack1\Blue": the folder is lower-cased, the name keeps its
    // case.
    QString folder = QFileInfo(PicturePath).path().toLower() + QLatin1Char('/');
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype at = folder.indexOf(QStringLiteral("addition"));
    // "additions\" is nine characters: what follows is the pack and its separator.
    const QString prefix = at >= 0 ? folder.mid(at + 10) : QString();
    QString name = BottomText;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start is not taken for an extension, so the name cannot become empty here.
    if (dot > 0)
        name = name.left(dot);
    return prefix + name;
}

bool ScaleToTitleStill(TBitmap32 &Picture)
{
    constexpr int32_t kHeight = 1080;
    if (Picture.Width() <= 0 || Picture.Height() <= 0)
        return false;
    // A 1920 x 1200 picture gives 1080 / 1200 * 1920 = 1728. A 1 x 5000 picture would round to 0,
    // hence the minimum of 1 below.
    const auto width =
        static_cast<int32_t>(std::lround(double(kHeight) / Picture.Height() * Picture.Width()));
    return ResizeBitmap32(&Picture, std::max(width, 1), kHeight, false);
}

bool LoadTitlePreviewPicture(TBitmap32 &Target, const QString &FileName)
{
    // Emptied first so that an earlier picture never survives a failure. An empty string from the
    // loader means success; the failing paths empty the target again, as loading may have left
    // something in it.
    Target.SetSize(0, 0);
    if (FileName.isEmpty() || !LoadPictureToBitmap32(&Target, FileName, -1, -1).isEmpty()) {
        Target.SetSize(0, 0);
        return false;
    }
    Target.SetResampler(std::make_unique<TDraftResampler>());
    if (!ScaleToTitleStill(Target)) {
        Target.SetSize(0, 0);
        return false;
    }
    return true;
}

std::vector<int32_t> TitleShiftRange(int32_t Anchor, int32_t FirstChosen, int32_t Hit)
{
    const int32_t from = Anchor >= 0 ? Anchor : FirstChosen;
    std::vector<int32_t> range;
    if (from < 0 || Hit < 0)
        return range;
    const int32_t step = Hit >= from ? 1 : -1;
    // The loop ends on equality, which serves both directions and includes both ends. Anchor 5 and
    // hit 2 give 5, 4, 3, 2; an anchor equal to the hit gives that one item.
    for (int32_t i = from;; i += step) {
        range.push_back(i);
        if (i == Hit)
            break;
    }
    return range;
}

QImage StackedDragPicture(const std::vector<QImage> &Thumbs, int32_t Width, int32_t Height)
{
    constexpr int32_t kStep = 8;
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    QImage picture(std::max(Width, 1), std::max(Height, 1), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(Thumbs.size()), 3);
    if (count == 0)
        return picture;
    // Each card is shifted by 8 from the one before. Three cards in a 100 x 80 picture leave 16
    // for the shifts, so each is 84 x 64, placed at 0, 8 and 16.
    const int32_t spread = (count - 1) * kStep;
    const QSize card(std::max(picture.width() - spread, 1), std::max(picture.height() - spread, 1));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int32_t i = 0; i < count; ++i) {
        const QRect place(QPoint(i * kStep, i * kStep), card);
        painter.fillRect(place, Qt::white);
        // Taken in reverse so that the first thumb is drawn last and lies on top; of five thumbs
        // only the first three appear. A null thumb leaves its card blank.
        const QImage &thumb = Thumbs[static_cast<size_t>(count - 1 - i)];
        if (!thumb.isNull()) {
            // Two pixels less each way leave room for the border, which is drawn last.
            const QSize fitted = thumb.size().scaled(card - QSize(2, 2), Qt::KeepAspectRatio);
            painter.drawImage(QRect(place.topLeft() + QPoint((card.width() - fitted.width()) / 2,
                                                             (card.height() - fitted.height()) / 2),
                                    fitted),
                              thumb);
        }
        painter.setPen(QColor(0x80, 0x80, 0x80));
        // With a one-pixel pen, drawRect reaches one pixel past the rectangle's width and height,
        // so both are reduced by one.
        painter.drawRect(place.adjusted(0, 0, -1, -1));
    }
    return picture;
}

// With FreeHeight 480, 5 text and 10 title items, scale 1 and no margins, 480 / 15 = 32 is capped
// at 30. The lists are then 160 and 310 high, 10 pixels remain and the gap is 5.
TTitleCategoryColumn LayoutTitleCategoryColumn(int32_t FreeHeight, int32_t TextCount, int32_t TitleCount,
                                               double ScreenScale, int32_t ListTopMargins)
{
    TTitleCategoryColumn c;
    const int32_t most = int32_t(std::lround(30 * ScreenScale));
    const int64_t total = int64_t(std::max(TextCount, 0)) + std::max(TitleCount, 0);
    // Items never shrink below 23 to fit: the column scrolls instead.
    c.ItemHeight =
        total == 0 ? std::min(most, 23) : std::min<int64_t>(most, std::max<int64_t>(FreeHeight / total, 23));
    const int32_t padding = int32_t(std::lround(10 * ScreenScale));
    const auto listHeight = [&](int32_t Count) {
        // Multiplied in 64 bits and then clamped, so that a huge count cannot overflow the height.
        return int32_t(std::clamp<int64_t>(int64_t(c.ItemHeight) * std::max(Count, 0) + padding, 25,
                                           std::numeric_limits<int32_t>::max()));
    };
    c.TextListHeight = listHeight(TextCount);
    c.TitleListHeight = listHeight(TitleCount);
    const int64_t rest = int64_t(FreeHeight) + ListTopMargins - c.TextListHeight - c.TitleListHeight;
    // When the lists are higher than the free space, rest is negative and the gap stays at 1.
    c.Gap = int32_t(std::clamp<int64_t>(rest / 2, 1, 7));
    return c;
}
