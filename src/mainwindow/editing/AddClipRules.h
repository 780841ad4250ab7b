#pragma once
// The add-clip command's placing drag (the picture that follows the pointer and how the drag ends)
// and the title editor's answer taken into a title clip.
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

class QFont;
class TAddFilesQueue;
class THistoryVEManager;
class TVideoItemTitles;

// Which queued files the pile shows and how it is spaced: the last eleven at most, each at
// ThumbSize, piled Step pixels apart in at most five places.
struct TDragPilePlan {
    int32_t Step = 0;
    int32_t ThumbSize = 0;
    int32_t First = 0;
    int32_t Last = -1;
};
TDragPilePlan DragPilePlan(int32_t FileCount);
// The offset, in both directions, of the Drawn-th thumbnail put on the pile (0 for the first).
int32_t DragPileOffset(int32_t Drawn, int32_t Step);
// The drag picture for several files: Thumbs (the available ones of the plan, in queue order)
// piled on Background, the pile centred when it leaves the background mostly empty, and a badge
// with FileCount in Font.
QImage DrawDragPile(const QImage &Background, const std::vector<QImage> &Thumbs, int32_t FileCount,
                    const QFont &Font);
// The picture for one file: its thumbnail centred in the 98-pixel box, 3 pixels in.
QImage DrawDragSingle(const QImage &Background, const QImage &Thumb);

// How a placing drag ended: by Esc or Ctrl+Break, or by a left click inside or outside the timeline.
enum class TPlacementEnd : uint8_t { Key, ClickInside, ClickOutside };
// The queued files are inserted from DropIndex (appended when it is below 0) on a click inside the
// timeline, and dropped otherwise.
void EndFilePlacement(TAddFilesQueue &Queue, TPlacementEnd How, int32_t DropIndex);

// What the title template editor gave back on OK.
struct TTitleEdit {
    QString TemplateData;
    QString EffectsData;
};
// The editor's modal result taken into the clip: only Yes (6) takes anything, as one undo step
// recorded only when the template or its effects changed; the effects are always the editor's,
// whichever clip the preview shows. False when nothing changed.
bool TakeTitleEdit(THistoryVEManager *History, TVideoItemTitles &Item, int32_t ModalResult,
                   const TTitleEdit &Edit);
