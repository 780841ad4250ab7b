/*
 * Decides, from a clip and the preset folder alone, which cells a motion browser shows, how tall
 * they are and which one stands for the clip's stored motion. ShownPictureSize feeds
 * OrientationOf, whose result picks the folder through PresetSubFolder. ListItems then reads that
 * folder, and ItemOfMotion maps a stored motion onto the list it returned. Nothing is kept between
 * calls.
 */
#include "src/clipeditors/panel/MotionPresetList.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "src/clipeditors/panzoom/PanZoomPresets.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"

#include <algorithm>
#include <utility>

namespace MotionPresetList
{

namespace
{

// Stored names may come from another system's paths: both separators end a folder.
QString BaseNameOf(const QString &Path)
{
    const qsizetype slash = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    QString name = Path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is kept, so a name such as ".png" does not shrink to nothing.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

QString PresetSubFolder(int32_t Orient)
{
    return Orient == OrientVert ? QStringLiteral("Resources/PanZoomPresets/Vert/")
                                : QStringLiteral("Resources/PanZoomPresets/Horz/");
}

bool TakesMotion(const TVideoItem &Item)
{
    // 1 video file, 2 photo.
    return Item.TypeItem == 1 || Item.TypeItem == 2;
}

TPoint ShownPictureSize(const TVideoItem &Item)
{
    TPoint size{0, 0};
    if (const auto *video = dynamic_cast<const TVideoItemFile *>(&Item))
        size = video->VideoSize;
    else if (const auto *photo = dynamic_cast<const TVideoItemPhoto *>(&Item))
        size = photo->PhotoSize;
    // A quarter turn exchanges the sides: a 1920 × 1080 video rotated by 90 counts as 1080 × 1920
    // and gets the vertical set.
    const int32_t a = Item.GetAngleRotate();
    if (a == -90 || a == 90 || a == 270)
        std::swap(size.X, size.Y);
    return size;
}

int32_t OrientationOf(const TVideoItem &Item)
{
    const TPoint size = ShownPictureSize(Item);
    // The comparison is strict, so square pictures and the 0 × 0 of other clip kinds give the
    // horizontal set.
    return size.X < size.Y ? OrientVert : OrientHorz;
}

TPoint PresetPictureSize(const TVideoItem &Item)
{
    if (const auto *video = dynamic_cast<const TVideoItemFile *>(&Item))
        return video->VideoSize;
    return Item.OrigSize;
}

int32_t CellHeightFor(const QStringList &Captions, int32_t LineHeight, int32_t Current)
{
    if (Captions.isEmpty())
        return Current;
    qsizetype breaks = 0;
    for (const QString &caption : Captions)
        breaks = std::max(breaks, caption.count(QStringLiteral("\r\n")));
    if (breaks == 0)
        return 104;
    // With two breaks and a line height of 16 this is 2 * 8 * 1.3 = 20.8, rounded to 21, giving
    // 129.
    return int32_t(Round(double(breaks) * (LineHeight / 2.0) * 1.3)) + 108;
}

std::vector<TMotionItem> ListItems(const QString &Folder, int32_t Count, const QStringList &Captions)
{
    auto captionOf = [&](qsizetype i) { return i < Captions.size() ? Captions[i] : QString(); };
    std::vector<TMotionItem> items;
    items.push_back({QString(), captionOf(NoMotionItem)});
    items.push_back({QString(), captionOf(CustomItem)});
    for (int32_t k = 1; k <= Count; ++k) {
        const QString picture =
            Folder + QStringLiteral("Preset") + QString::number(k) + QStringLiteral(".png");
        // The caption follows the preset's number, not its cell. If Preset2.png is absent, Preset3
        // sits in cell 3 but still takes caption 4.
        if (FileExists(picture))
            items.push_back({picture, captionOf(k + 1)});
    }
    return items;
}

int32_t ItemOfMotion(const TPanZoomInfo &Info, const std::vector<TMotionItem> &Items, int32_t Restored)
{
    if (!Info.Apply)
        return NoMotionItem;
    const auto count = int32_t(Items.size());
    if (Info.PresetIndex < FirstPresetItem)
        return Info.PresetIndex >= 0 ? Info.PresetIndex : Restored;
    if (Info.PresetIndex >= count)
        return Restored;
    const QString wanted = BaseNameOf(Info.PresetName);
    // Folder and extension are ignored, so "Vert/Preset3.dat" matches "Preset3.png". The index
    // alone is not enough, because absent pictures shift the cells.
    if (BaseNameOf(Items[size_t(Info.PresetIndex)].FileName) == wanted)
        return Info.PresetIndex;
    for (int32_t i = CustomItem; i < count; ++i)
        if (!Items[size_t(i)].FileName.isEmpty() && BaseNameOf(Items[size_t(i)].FileName) == wanted)
            return i;
    return Restored;
}

} // namespace MotionPresetList
