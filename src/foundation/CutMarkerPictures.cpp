#include "src/foundation/CutMarkerPictures.h"

#include "platform/vcl/Graphics.h"
#include "src/foundation/Posbar.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace
{

// A flag whose straight edge stands at the cut: on its right for the left marker.
void CutMarkerPicture(TPicture &Picture, int32_t Size, const QColor &Colour, bool Left, bool Lit)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Lit ? Colour.lighter(150) : Colour);
        const double s = Size;
        QPainterPath path;
        if (Left) {
            path.moveTo(s, 0);
            path.lineTo(s, s);
            path.lineTo(0, s);
        } else {
            path.moveTo(0, 0);
            path.lineTo(s, s);
            path.lineTo(0, s);
        }
        path.closeSubpath();
        p.drawPath(path);
    }
    TBitmap bitmap;
    bitmap.AssignImage(image.convertToFormat(QImage::Format_ARGB32));
    Picture.SetGraphic(&bitmap);
}

} // namespace

void SetCutMarkerPictures(TPosbar &Bar, int32_t Size, const QColor &Colour)
{
    Size = std::max(Size, 4);
    TPicture picture;
    CutMarkerPicture(picture, Size, Colour, true, false);
    Bar.SetCutLeftImage(picture);
    CutMarkerPicture(picture, Size, Colour, false, false);
    Bar.SetCutRightImage(picture);
    CutMarkerPicture(picture, Size, Colour, true, true);
    Bar.SetCutLeftMoveImage(picture);
    CutMarkerPicture(picture, Size, Colour, false, true);
    Bar.SetCutRightMoveImage(picture);
    // The playhead: a dark line across the bar, so "[" and "]" are set where it stands.
    QImage line(3, std::max(Bar.Height(), 4), QImage::Format_ARGB32);
    line.fill(QColor(40, 40, 40));
    TBitmap bitmap;
    bitmap.AssignImage(line);
    TPicture thumb;
    thumb.SetGraphic(&bitmap);
    Bar.SetThumbImage(thumb);
}
