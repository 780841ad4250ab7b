/*
 * Holds the newest picture, its time stamp and the back colour under one mutex, so that ShowFrame
 * and ClearFrame can write from another thread than the one that paints. Both change the state
 * under the lock, release it and queue a repaint; PaintWindow then draws whatever is newest, so
 * frames arriving between two paints are skipped.
 */
#include "src/cutting/ClipVideoSurface.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"

#include <QMetaObject>
#include <QPainter>
#include <QWidget>

TClipVideoSurface::TClipVideoSurface(TComponent *AOwner) : TPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetShowCaption(false);
}

TClipVideoSurface::~TClipVideoSurface() = default;

void TClipVideoSurface::ShowFrame(const TBitmap32 &Frame, int64_t PTS)
{
    // An empty frame leaves the previous picture and its PTS on show.
    if (Frame.Empty())
        return;
    // A deep copy: the player reuses its picture for the next frame.
    QImage Copy = Frame.Image().copy();
    {
        std::lock_guard L(FLock);
        FPicture = std::move(Copy);
        FPTS = PTS;
    }
    ScheduleRepaint();
}

void TClipVideoSurface::ClearFrame(TColor BackColor)
{
    {
        std::lock_guard L(FLock);
        FPicture = QImage();
        FPTS = -1;
        FBackColor = BackColor;
        FUseBackColor = true;
    }
    ScheduleRepaint();
}

QImage TClipVideoSurface::Picture() const
{
    std::lock_guard L(FLock);
    return FPicture;
}

int64_t TClipVideoSurface::PicturePTS() const
{
    std::lock_guard L(FLock);
    return FPTS;
}

void TClipVideoSurface::ScheduleRepaint()
{
    // Queued to the widget: dropped when the widget is gone.
    if (QWidget *W = Widget())
        QMetaObject::invokeMethod(
            W, [W] { W->update(); }, Qt::QueuedConnection);
}

void TClipVideoSurface::PaintWindow(QPainter &Painter)
{
    QImage Pic;
    TColor Back;
    {
        // Copying a QImage only shares its pixels, so the lock is brief and the slow scaling runs
        // outside it.
        std::lock_guard L(FLock);
        Pic = FPicture;
        Back = FUseBackColor ? FBackColor : Color();
    }
    const int32_t W = Width(), H = Height();
    const TColor Rgb = ColorToRGB(Back);
    // TColor keeps red in the lowest byte.
    Painter.fillRect(0, 0, W, H, QColor(Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF));
    if (Pic.isNull() || W <= 0 || H <= 0)
        return;
    // A 1920x1080 picture in an 800x600 panel becomes 800x450, drawn from y = 75.
    QSize Fit = Pic.size().scaled(W, H, Qt::KeepAspectRatio);
    const QRect Target((W - Fit.width()) / 2, (H - Fit.height()) / 2, Fit.width(), Fit.height());
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Painter.drawImage(Target, Pic);
}
