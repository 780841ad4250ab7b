#pragma once
// Mouse input on the preview's layer view as the window gets it from the screen.
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport
{

inline void SendViewMouse(TMainForm &F, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons)
{
    QWidget *w = F.LayerView()->Widget();
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(At), w->mapToGlobal(QPointF(At)), button, Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The middle of the layer on the view, in the view's client pixels.
inline QPoint LayerMiddle(const TVyqLayer &Layer)
{
    const TFloatRect p = Layer.Position();
    const TFloatPoint s =
        Layer.ViewToScreen(TFloatPoint{(p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2}, false);
    return QPoint(int(s.X), int(s.Y));
}

// A press on At, moves in Steps to At + By with the left button held, and the release there.
inline void DragOnView(TMainForm &F, QPoint At, QPoint By, int Steps = 4)
{
    SendViewMouse(F, QEvent::MouseMove, At, Qt::NoButton);
    SendViewMouse(F, QEvent::MouseButtonPress, At, Qt::LeftButton);
    for (int i = 1; i <= Steps; ++i)
        SendViewMouse(F, QEvent::MouseMove, At + By * i / Steps, Qt::LeftButton);
    SendViewMouse(F, QEvent::MouseButtonRelease, At + By, Qt::NoButton);
}

} // namespace testsupport
