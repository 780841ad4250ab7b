/*
 * Draws the page-bar icons in code and keeps them in an image list that belongs to the window. The
 * first request builds the list under a fixed component name, and later requests find it by that
 * name, so the pictures are drawn once per window.
 */
#include "src/mainwindow/media/PageButtonImages.h"

#include "platform/vcl/ImgList.h"
#include "src/mainwindow/MainForm.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace
{

const QString kListName = QStringLiteral("PageButtonsImageListNormal");
constexpr int32_t kIconSize = 20;

// The values are positions in the image list, so the numbers must stay. Positions 2 to 6 have no
// picture but still take a place, which keeps sounds at 7.
enum TPageIcon { piFiles = 0, piFootage = 1, piSounds = 7, piVoice = 8, piCount = 9 };

QImage PageButtonIcon(int32_t Index)
{
    QImage icon(kIconSize, kIconSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x4A, 0x4A, 0x4A);
    p.setPen(QPen(ink, 1.6));
    switch (Index) {
    case piFiles:
        // A folder.
        p.drawPolyline(QPolygonF({QPointF(2, 16), QPointF(2, 4), QPointF(8, 4), QPointF(10, 6),
                                  QPointF(18, 6), QPointF(18, 16), QPointF(2, 16)}));
        p.drawLine(QPointF(2, 9), QPointF(18, 9));
        break;
    case piFootage:
        // A film frame with a play mark.
        p.drawRoundedRect(QRectF(2, 4, 16, 12), 2, 2);
        // The brush is set after the frame is drawn, so the frame stays an outline and only the
        // play mark is filled.
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(8, 7), QPointF(13, 10), QPointF(8, 13)}));
        break;
    case piSounds:
        // A note.
        p.drawLine(QPointF(13, 3), QPointF(13, 14));
        p.drawLine(QPointF(13, 3), QPointF(17, 6));
        p.setBrush(ink);
        p.drawEllipse(QRectF(7, 12, 6, 5));
        break;
    case piVoice:
        // A microphone.
        p.drawRoundedRect(QRectF(7, 2, 6, 10), 3, 3);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise: from 180 degrees over
        // 180 more gives the lower half.
        p.drawArc(QRectF(4, 6, 12, 9), 180 * 16, 180 * 16);
        p.drawLine(QPointF(10, 15), QPointF(10, 18));
        break;
    default:
        break;
    }
    return icon;
}

} // namespace

TCustomImageList *PageButtonsImageListNormal(TMainForm &Form)
{
    if (auto *list = dynamic_cast<TCustomImageList *>(Form.FindComponent(kListName)))
        return list;
    auto *list = new TCustomImageList(&Form, kIconSize, kIconSize);
    // Without this name the lookup above would miss the list and build another one.
    list->SetName(kListName);
    for (int32_t i = 0; i < piCount; ++i)
        list->Add(PageButtonIcon(i));
    return list;
}
