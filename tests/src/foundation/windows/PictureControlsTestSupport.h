/*
 * Makes one-colour pictures, sends mouse events straight to a control's widget and renders a
 * control with its children into an image. Events are delivered before the helper returns, so a
 * test can check the control on the next line.
 */
#pragma once
// Helpers for the picture-drawn control tests: solid pictures, synthetic mouse events and grabs.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace picturetest
{
// A picture of one colour.
inline std::unique_ptr<TPicture> SolidPicture(int W, int H, QColor Color)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(W, H);
    bmp.Image().fill(Color);
    auto pic = std::make_unique<TPicture>();
    pic->SetGraphic(&bmp);
    return pic;
}

// Type with Button changing; Held are the buttons held after the event.
inline void Mouse(TControl *C, QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Held)
{
    const QPointF local(X, Y);
    // The position is given in the control's own coordinates, and the global one is derived from
    // it so that the two agree.
    QMouseEvent e(Type, local, C->Widget()->mapToGlobal(local), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(C->Widget(), &e);
}

inline void Press(TControl *C, int X, int Y, Qt::MouseButton Button = Qt::LeftButton)
{
    // Qt counts the pressed button among those held during a press, but no longer during its
    // release.
    Mouse(C, QEvent::MouseButtonPress, X, Y, Button, Button);
}
inline void MoveHeld(TControl *C, int X, int Y, Qt::MouseButtons Held = Qt::LeftButton)
{
    // A move changes no button, so the dragging button appears only among the held ones.
    Mouse(C, QEvent::MouseMove, X, Y, Qt::NoButton, Held);
}
inline void Release(TControl *C, int X, int Y, Qt::MouseButton Button = Qt::LeftButton)
{
    Mouse(C, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
}
inline void Enter(TControl *C)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(C->Widget(), &e);
}
inline void Leave(TControl *C)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(C->Widget(), &e);
}

inline QImage Grab(TControl *C)
{
    // This format has an opaque alpha, so pixel values can be compared directly with qRgb
    // constants.
    return C->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb Rgb(QColor C)
{
    return C.rgb();
}
} // namespace picturetest
