/*
 * Lets tests act as a user on a control's widget and look at what it draws. Events go through
 * sendEvent, so handlers have finished when a helper returns, and TShownForm supplies the active
 * window that focus needs.
 */
#pragma once
// Helpers for the standard-control tests: synthetic mouse and keys sent straight to a widget.
#include "VclTestSupport.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

namespace stdtest
{
inline void SendMouse(QWidget *W, QEvent::Type Type, int X, int Y, Qt::MouseButton Button = Qt::LeftButton)
{
    const QPointF local(X, Y);
    // buttons is the state after the event: empty on release, still held during a move. A move
    // changes no button, so it reports NoButton as its cause.
    const Qt::MouseButtons buttons =
        Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Button);
    const Qt::MouseButton changed = Type == QEvent::MouseMove ? Qt::NoButton : Button;
    QMouseEvent e(Type, local, W->mapToGlobal(local), changed, buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

inline void Click(QWidget *W, int X, int Y)
{
    SendMouse(W, QEvent::MouseButtonPress, X, Y);
    SendMouse(W, QEvent::MouseButtonRelease, X, Y);
}

inline void Key(QWidget *W, int Key, const QString &Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &release);
}

inline QImage Grab(QWidget *W)
{
    // One fixed pixel format without alpha lets images be compared directly.
    return W->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A shown form, active, so that focus and key handling behave as for a user.
struct TShownForm {
    TForm Form{nullptr};
    TShownForm(int W = 300, int H = 200)
    {
        Form.SetBounds(0, 0, W, H);
        Form.Show();
        // The outcome is not checked here, so tests that depend on focus wait for it themselves.
        PumpUntil([&] { return QApplication::activeWindow() == Form.Widget(); }, 3000);
    }
    ~TShownForm() { Form.Hide(); }
    template <typename T> T *Add(int L, int T_, int W, int H)
    {
        // The form becomes the owner, so callers do not delete the control.
        auto *c = new T(&Form);
        c->SetParent(&Form);
        c->SetBounds(L, T_, W, H);
        return c;
    }
};
} // namespace stdtest
