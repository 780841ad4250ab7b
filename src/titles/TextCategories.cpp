/*
 * Reads the text browser's category names and the list that assigns preset pictures to them, then
 * answers questions about one preset, its badge and its drag. The position of a category is what
 * links the two files: LoadTextPresetsCatalogue stores names under the index written in a line,
 * and IsTextPresetInCategory looks them up by that index. Both loaders give an empty result
 * instead of an error when a file cannot be used. Picture names are lower-cased on loading and
 * again on lookup, so the two sides must keep doing the same.
 */
#include "src/titles/TextCategories.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <numbers>

TTextCategoryNames LoadTextCategoryNames(const QString &FileName, const QString &Language)
{
    TTextCategoryNames names;
    if (!QFileInfo::exists(FileName))
        return names;
    TMemIniFile ini(FileName);
    QString section = Language.toLower();
    if (!ini.SectionExists(section))
        section = QStringLiteral("english");
    TStringList keys;
    ini.ReadSection(section, &keys);
    for (int32_t i = 0; i < keys.Count(); ++i)
        if (!keys.Get(i).trimmed().isEmpty())
            names.Keys << keys.Get(i);
    // Keys with a blank caption stay in Keys but are left out here, so Captions can be shorter
    // than Keys and has to be searched by key, not by row.
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const QString caption = ini.ReadString(section, keys.Get(i), QString()).trimmed();
        if (!caption.isEmpty())
            names.Captions << keys.Get(i) + QLatin1Char('=') + caption;
    }
    return names;
}

std::vector<QStringList> LoadTextPresetsCatalogue(const QString &FileName, int32_t CategoryCount,
                                                  const QString &PresetsFolder)
{
    // Sized before the file is opened, so the early returns below still give one list per
    // category. A negative count gives none.
    std::vector<QStringList> catalogue(static_cast<size_t>(std::max(0, CategoryCount)));
    if (catalogue.empty())
        return catalogue;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return catalogue;
    // Names compare without case, as the catalogue lists them lower-cased.
    QSet<QString> pictures;
    for (const QString &entry : QDir(PresetsFolder).entryList(QDir::Files))
        pictures.insert(entry.toLower());
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // Only the first blank splits the line, so picture names may contain blanks: "2 Gold
        // Title.png" puts "gold title.png" under category 2.
        if (blank <= 0)
            continue;
        const QString category = line.left(blank).trimmed();
        const QString name = line.mid(blank + 1).trimmed().toLower();
        if (category.isEmpty() || name.isEmpty() || !pictures.contains(name))
            continue;
        bool ok = false;
        const int32_t index = category.toInt(&ok);
        // toInt gives 0 for text that is no number, so without ok such a line would end up in
        // category 0.
        if (ok && index >= 0 && index < CategoryCount)
            catalogue[static_cast<size_t>(index)] << name;
    }
    return catalogue;
}

bool IsTextPresetInCategory(const std::vector<QStringList> &Catalogue, int32_t Index, const QString &Name)
{
    if (Index < 0 || static_cast<size_t>(Index) >= Catalogue.size())
        return false;
    return Catalogue[static_cast<size_t>(Index)].contains((Name + QStringLiteral(".png")).toLower());
}

bool TextCategoryShowsAll(const QString &Key)
{
    return Key.isEmpty() || Key.toLower() == QLatin1String(kAllTextCategory);
}

QString NewTextStyleKey(const QString &BottomText, const QString &PresetsFolder)
{
    QString key = BottomText.toLower();
    const QString folder = PresetsFolder.toLower();
    // With the folder "Data/Text/", the text "Data/Text/Gold" gives the key "gold". Both sides are
    // lower-cased first, so the case of the path does not matter.
    if (!folder.isEmpty())
        key.remove(folder);
    return key;
}

QImage NewItemBadgeImage()
{
    // A small red tag with a white star: it reads as "new" in any language.
    QImage badge(16, 11, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before the rounded corners and
    // the star are blended in.
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(226, 38, 38));
    painter.drawRoundedRect(QRectF(0, 0, 16, 11), 3, 3);
    QPainterPath star;
    const QPointF centre(8, 5.5);
    // Ten points, 36 degrees apart, alternate between the outer radius 4.2 and the inner 1.8.
    // Starting at -90 degrees puts the first tip straight up, at (8, 1.3), because y grows
    // downwards.
    for (int32_t i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 4.2 : 1.8;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF p = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(star);
    return badge;
}

TPoint NewItemBadgePosition(const TRect &ItemRect, int32_t BadgeWidth)
{
    return {ItemRect.Right - BadgeWidth, ItemRect.Top + 2};
}

std::optional<int32_t> TextDragTimelineScroll(int32_t LayersTop, int32_t LayersBottom, int32_t RulerHeight,
                                              int32_t TimelineHeight)
{
    const bool hidden = LayersBottom < RulerHeight + 35 ||
                        (LayersTop < RulerHeight && LayersBottom < TimelineHeight - RulerHeight - 12);
    if (!hidden)
        return std::nullopt;
    // Above 0 only when the timeline is less than 14 pixels taller than the ruler: ruler 20 and
    // timeline 30 give 4, while timeline 100 gives 0.
    return std::max(0, RulerHeight - TimelineHeight + 14);
}

float DroppedTextStrokeWidth(int32_t Max, int32_t Tag)
{
    // The same formula as StrokeWidthFromPosition with position 2: Max 100 and Tag 2 give 0.01. A
    // slider without a range gives 0 instead of a division by zero.
    return Max > 0 ? 2.0f / float(Max) / float(std::max(Tag, 1)) : 0.0f;
}
