// The placing drag's picture and end, and a title edit taken into its clip.
#include "src/mainwindow/editing/AddClipRules.h"

#include "platform/vcl/Forms.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t Box = 98;
constexpr int32_t Inset = 3;
// The most thumbnails a pile shows, and the most places they take.
constexpr int32_t PileFiles = 11;
constexpr int32_t PilePlaces = 4;
const QColor BadgeColour(0x2D, 0x52, 0xA6);

// Picture drawn centred in the drag box.
void DrawCentred(QPainter &P, const QImage &Picture)
{
    const int32_t x = Inset + (Box - Picture.width()) / 2;
    const int32_t y = Inset + (Box - Picture.height()) / 2;
    P.drawImage(x, y, Picture);
}

} // namespace

// For one to four files the steps are 8, 4, 3 and 2 pixels, and the thumbnail gives up one step
// per file, so even the farthest place stays inside the box: four files give 98 - 2 * 4 = 90.
// Twenty files plan the indexes 9 to 19.
TDragPilePlan DragPilePlan(int32_t FileCount)
{
    TDragPilePlan plan;
    // An empty queue keeps the defaults, First 0 and Last -1, so a loop from First to Last runs no
    // times; the return also keeps n above zero for the division.
    if (FileCount <= 0)
        return plan;
    const int32_t n = std::min(FileCount, PilePlaces);
    plan.Step = std::max(int32_t(std::lround(8.0 / n)), 2);
    plan.ThumbSize = Box - plan.Step * n;
    plan.Last = FileCount - 1;
    plan.First = std::max(plan.Last - (PileFiles - 1), 0);
    return plan;
}

// Thumbnails from the fifth on share one place: with a step of 2 the offsets run 3, 5, 7, 9, 11,
// 11.
int32_t DragPileOffset(int32_t Drawn, int32_t Step)
{
    return Inset + std::min(Drawn, PilePlaces) * Step;
}

QImage DrawDragPile(const QImage &Background, const std::vector<QImage> &Thumbs, int32_t FileCount,
                    const QFont &Font)
{
    QImage picture = Background.convertToFormat(QImage::Format_ARGB32);
    const TDragPilePlan plan = DragPilePlan(FileCount);
    int32_t extentX = 0, extentY = 0;
    {
        // The block ends this painter before the picture is copied and replaced below; a QImage
        // takes one active painter at a time.
        QPainter p(&picture);
        int32_t drawn = 0;
        for (const QImage &thumb : Thumbs) {
            if (thumb.isNull())
                continue;
            // Counts only the thumbnails really drawn, so a null one leaves no gap in the pile.
            const int32_t at = DragPileOffset(drawn++, plan.Step);
            p.drawImage(at, at, thumb);
            extentX = std::max(extentX, at + thumb.width());
            extentY = std::max(extentY, at + thumb.height());
        }
    }
    // A small pile is moved to the middle of the box.
    if (extentX > Inset && extentY > Inset &&
        (extentX < picture.width() - 5 || extentY < picture.height() - 5)) {
        const QImage pile = picture.copy(Inset, Inset, extentX - Inset, extentY - Inset);
        // Starts again from the bare background, or the pile would also remain at its old place.
        picture = Background.convertToFormat(QImage::Format_ARGB32);
        QPainter p(&picture);
        DrawCentred(p, pile);
    }
    QPainter p(&picture);
    p.setFont(Font);
    const QString text = QString::number(FileCount);
    const QFontMetrics metrics(Font);
    const int32_t h = metrics.height();
    // One text height of extra width leaves half of it on each side: text 14 wide and 20 high gets
    // a 34 by 30 badge.
    const int32_t w = metrics.horizontalAdvance(text) + h;
    const int32_t bh = int32_t(std::lround(h * 1.5));
    const QRect badge((picture.width() - w) / 2, (picture.height() - bh) / 2, w, bh);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::white);
    p.setBrush(BadgeColour);
    p.drawRoundedRect(badge, 3, 3);
    p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
    return picture;
}

QImage DrawDragSingle(const QImage &Background, const QImage &Thumb)
{
    QImage picture = Background.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&picture);
    DrawCentred(p, Thumb);
    return picture;
}

void EndFilePlacement(TAddFilesQueue &Queue, TPlacementEnd How, int32_t DropIndex)
{
    if (How != TPlacementEnd::ClickInside || Queue.NewFiles.empty()) {
        Queue.NewFiles.clear();
        return;
    }
    // With 5 slides a negative index becomes 5, and without a storyboard 0.
    if (DropIndex < 0) {
        const TProjectVideoEditor &editor = Queue.Editor();
        DropIndex = editor.StoryBoard ? editor.StoryBoard->FrameList()->Count() : 0;
    }
    // The drop position and the flags are all set before the timer is enabled on the last line.
    Queue.IsDragPhotosOrVideos = true;
    Queue.DropFrameIndex = DropIndex;
    Queue.FFirstAddFrameIndex = DropIndex;
    ProgramOptions.AddOneFile = Queue.NewFiles.size() == 1;
    Queue.Host().SetAddTimerEnabled(true);
}

bool TakeTitleEdit(THistoryVEManager *History, TVideoItemTitles &Item, int32_t ModalResult,
                   const TTitleEdit &Edit)
{
    if (ModalResult != mrYes)
        return false;
    TEditTransaction edit(History, thssrtStandard);
    // Compared before the assignments below, which would make both sides equal.
    const bool changed = Edit.TemplateData != Item.LayersData || Edit.EffectsData != Item.EffectsData;
    Item.LayersData = Edit.TemplateData;
    Item.EffectsData = Edit.EffectsData;
    edit.Commit(changed);
    return changed;
}
