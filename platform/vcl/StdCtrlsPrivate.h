#pragma once
// Helpers shared by the standard controls' sources; not for users of the controls.
#include "platform/vcl/Controls.h"

#include <QColor>
#include <QObject>
#include <QRect>

#include <functional>

class QEvent;
class QKeyEvent;
class TCustomForm;

namespace vcl_std
{
QColor ToQColor(TColor Color);
TRect ToTRect(const QRect &R);
bool SameName(const QString &A, const char *B);
// Sets the background of an edit-like widget (its text base) to Color.
void SetBaseColor(QWidget *W, TColor Color);
// A key the focused control and its form left unhandled: Escape alone presses the form's Cancel
// button (a shown, enabled TButton with Cancel set), as a dialog's Cancel does; a modal form
// without one closes with mrCancel. True when taken.
bool PressCancelButton(TCustomForm &Form, uint16_t Key, TShiftState Shift);

// Mouse and key events of an inner widget (a scroll area's viewport, a combo box's line edit) reach
// the control as if its own widget had them: the Qt widget accepts them, so they never travel up.
class TInnerWidgetEvents : public QObject
{
public:
    // Forwards mouse events of Inner to Control (client coordinates of Inner).
    static void Mouse(TControl *Control, QWidget *Inner);
    // Forwards key events of Inner to Control (with its form's key preview). Keys that Inner leaves
    // unhandled go to Unhandled instead of travelling up, where the control would see them again.
    static void Keys(TWinControl *Control, QWidget *Inner, std::function<void(QKeyEvent *)> Unhandled);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TInnerWidgetEvents(TControl *Control, QWidget *Inner, bool Keys);
    bool DispatchKey(QEvent *Event);
    bool MouseEvent(QEvent *Event);
    bool KeyEvent(QEvent *Event);
    TControl *FControl;
    bool FKeys;
    bool FLeftPressed = false;
    bool FInside = false;
    std::function<void(QKeyEvent *)> FUnhandled;
};
} // namespace vcl_std
