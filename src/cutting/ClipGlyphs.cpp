/*
 * Paints the play-bar signs as vector shapes and puts them into pictures as bitmaps. The shapes
 * are built from the side s and the margin m, a quarter of it, so one drawing serves different
 * sizes. DrawPlayPauseGlyphs calls DrawClipGlyph once for each of a button's four pictures.
 */
#include "src/cutting/ClipGlyphs.h"

#include "platform/vcl/Graphics.h"
#include "src/foundation/ImageButton.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

void DrawClipGlyph(TPicture &Picture, TClipGlyph Glyph, int32_t Size, bool Dark)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is converted below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = Dark ? QColor(60, 60, 60) : QColor(235, 235, 235);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const double s = Size, m = s * 0.25;
        // x0 is the left edge and x1 the right one; the flag picks which of them holds the tip. At
        // size 24 the margin is 6, so Play runs from x = 6 to a tip at (18, 12).
        const auto triangle = [&](double x0, double x1, bool right) {
            QPainterPath path;
            path.moveTo(right ? x0 : x1, m);
            path.lineTo(right ? x1 : x0, s / 2);
            path.lineTo(right ? x0 : x1, s - m);
            path.closeSubpath();
            p.drawPath(path);
        };
        switch (Glyph) {
        case TClipGlyph::Play:
            triangle(m, s - m, true);
            break;
        case TClipGlyph::Pause:
            p.drawRect(QRectF(m, m, s * 0.18, s - 2 * m));
            p.drawRect(QRectF(s - m - s * 0.18, m, s * 0.18, s - 2 * m));
            break;
        case TClipGlyph::Stop:
            p.drawRect(QRectF(m, m, s - 2 * m, s - 2 * m));
            break;
        case TClipGlyph::StepBack:
            p.drawRect(QRectF(m, m, s * 0.1, s - 2 * m));
            triangle(m + s * 0.15, s - m, false);
            break;
        case TClipGlyph::StepNext:
            triangle(m, s - m - s * 0.15, true);
            p.drawRect(QRectF(s - m - s * 0.1, m, s * 0.1, s - 2 * m));
            break;
        case TClipGlyph::SoundOn:
        case TClipGlyph::SoundOff: {
            QPainterPath path;
            path.moveTo(m * 0.6, s * 0.4);
            path.lineTo(s * 0.3, s * 0.4);
            path.lineTo(s * 0.55, m * 0.6);
            path.lineTo(s * 0.55, s - m * 0.6);
            path.lineTo(s * 0.3, s * 0.6);
            path.lineTo(m * 0.6, s * 0.6);
            path.closeSubpath();
            p.drawPath(path);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, std::max(1.0, s / 12)));
            if (Glyph == TClipGlyph::SoundOn) {
                // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs
                // from -60 to +60 degrees and the wave bulges to the right, away from the speaker.
                p.drawArc(QRectF(s * 0.45, s * 0.3, s * 0.3, s * 0.4), -60 * 16, 120 * 16);
            } else {
                p.drawLine(QPointF(s * 0.65, s * 0.35), QPointF(s * 0.9, s * 0.65));
                p.drawLine(QPointF(s * 0.9, s * 0.35), QPointF(s * 0.65, s * 0.65));
            }
            break;
        }
        }
    }
    TBitmap bitmap;
    bitmap.AssignImage(image.convertToFormat(QImage::Format_ARGB32));
    Picture.SetGraphic(&bitmap);
}

void DrawPlayPauseGlyphs(TImageButton &Button, int32_t Size, bool Dark)
{
    DrawClipGlyph(Button.NormalImage(), TClipGlyph::Play, Size, Dark);
    DrawClipGlyph(Button.DownImage(), TClipGlyph::Pause, Size, Dark);
    // Held down the button shows its second set: without it a playing clip shows the play sign.
    DrawClipGlyph(Button.NormalImage2(), TClipGlyph::Pause, Size, Dark);
    DrawClipGlyph(Button.DownImage2(), TClipGlyph::Pause, Size, Dark);
}
