/*
 * Wraps Qt widgets as form controls: labels, buttons, edits, memos, combo boxes, list boxes, check
 * boxes and radio buttons. State lives partly in the control (Text, colour, style) and partly in
 * the widget, and the two are kept in step in both directions, with FSyncing stopping an echo.
 * Signals of the widget become Click, OnChange or OnSelect, while mouse and key events of inner
 * widgets pass through an event filter that calls the control's protected handlers. Items and
 * Lines are string lists that read and write the widget itself instead of holding a copy.
 * Owner-drawn rows run from Qt's delegate to DrawItem and then to the program's handler. A widget
 * outlives its control's derived part, so destructors cut the signals first.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrlsPrivate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocumentFragment>

using namespace vcl_std;

// ColorToRGB comes first because a TColor may be a system colour such as clWindow, which has no
// channels of its own until it is resolved.
QColor vcl_std::ToQColor(TColor Color)
{
    TColor c = ColorToRGB(Color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// TRect ends one past the last pixel, while QRect::right() names the last pixel itself, so the far
// edges are computed from the size. A QRect at 10,5 of 20 by 10 becomes 10,5,30,15; right() would
// have given 29.
TRect vcl_std::ToTRect(const QRect &R)
{
    return Rect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
}

// Property names match without regard to case, so "texthint" finds "TextHint".
bool vcl_std::SameName(const QString &A, const char *B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// Base is the palette role that entry widgets and item views fill their background with. The
// palette is copied and put back whole so that its other roles stay as they were.
void vcl_std::SetBaseColor(QWidget *W, TColor Color)
{
    QPalette palette = W->palette();
    palette.setColor(QPalette::Base, ToQColor(Color));
    W->setPalette(palette);
}

namespace
{
// Reaches the protected dispatchers of a control from the forwarding filter.
struct TControlAccess : TControl {
    // Naming the member through the derived struct passes the protected check, yet the pointer has
    // the type of a TControl member, so it can be applied to any TControl. A virtual method called
    // this way still reaches the override of the actual class.
    static void CallMouseDown(TControl *C, TMouseButton B, TShiftState S, int32_t X, int32_t Y)
    {
        (C->*&TControlAccess::MouseDown)(B, S, X, Y);
    }
    static void CallMouseUp(TControl *C, TMouseButton B, TShiftState S, int32_t X, int32_t Y)
    {
        (C->*&TControlAccess::MouseUp)(B, S, X, Y);
    }
    static void CallMouseMove(TControl *C, TShiftState S, int32_t X, int32_t Y)
    {
        (C->*&TControlAccess::MouseMove)(S, X, Y);
    }
    static void CallClick(TControl *C) { (C->*&TControlAccess::Click)(); }
    static void CallDblClick(TControl *C) { (C->*&TControlAccess::DblClick)(); }
    // False for controls whose widget reports clicks by its own signal, such as TButton and
    // TCheckBox; the filter must then not call Click as well, or one press would count twice.
    static bool ClicksFromMouse(TControl *C) { return C->*&TControlAccess::FClicksFromMouse; }
};

struct TWinControlAccess : TWinControl {
    // The key helpers return true when the key is used up. Key is passed by reference, so a value
    // changed by one handler is what the next one in DispatchKey receives.
    static bool CallKeyDown(TWinControl *C, uint16_t &Key, TShiftState S)
    {
        return (C->*&TWinControlAccess::KeyDown)(Key, S);
    }
    static bool CallKeyUp(TWinControl *C, uint16_t &Key, TShiftState S)
    {
        return (C->*&TWinControlAccess::KeyUp)(Key, S);
    }
    static bool CallKeyPress(TWinControl *C, QChar &Key) { return (C->*&TWinControlAccess::KeyPress)(Key); }
};

// Any button other than right and middle is reported as mbLeft. MouseEvent therefore tests the Qt
// button, not this result, when it decides about clicks.
TMouseButton ButtonOf(Qt::MouseButton B)
{
    return B == Qt::RightButton ? mbRight : B == Qt::MiddleButton ? mbMiddle : mbLeft;
}
} // namespace

// The filter is a child of the widget it watches, so it is freed together with it and needs no
// other owner. Keys chooses which of the two kinds of event it handles.
vcl_std::TInnerWidgetEvents::TInnerWidgetEvents(TControl *Control, QWidget *Inner, bool Keys)
    : QObject(Inner), FControl(Control), FKeys(Keys)
{
    Inner->installEventFilter(this);
}

void vcl_std::TInnerWidgetEvents::Mouse(TControl *Control, QWidget *Inner)
{
    // Without tracking, Qt delivers moves only while a button is held, and the control would get
    // no MouseMove for a plain hover.
    Inner->setMouseTracking(true);
    new TInnerWidgetEvents(Control, Inner, false);
}

// Unhandled receives a key that neither the control's handlers nor the inner widget took. The
// combo box uses it to get arrow keys back from its line edit.
void vcl_std::TInnerWidgetEvents::Keys(TWinControl *Control, QWidget *Inner,
                                       std::function<void(QKeyEvent *)> Unhandled)
{
    auto *filter = new TInnerWidgetEvents(Control, Inner, true);
    filter->FUnhandled = std::move(Unhandled);
}

void TControl::ReceiveInnerMouse(QWidget *Inner)
{
    vcl_std::TInnerWidgetEvents::Mouse(this, Inner);
}

void TWinControl::ReceiveInnerKeys(QWidget *Inner, std::function<void(QKeyEvent *)> Unhandled)
{
    vcl_std::TInnerWidgetEvents::Keys(this, Inner, std::move(Unhandled));
}

bool vcl_std::TInnerWidgetEvents::eventFilter(QObject *Watched, QEvent *Event)
{
    // The watched widget is always the parent, which is why the handlers below can use parent() as
    // the widget. A mouse filter and a key filter may sit on the same widget, since each lets the
    // other's events pass.
    if (Watched != parent())
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return !FKeys && MouseEvent(Event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return FKeys && KeyEvent(Event);
    default:
        return false;
    }
}

// Sends the event to the widget first and only then calls the control's handlers, so a handler of
// MouseDown on a list already sees the new ItemIndex. Returning true ends the delivery, as the
// widget has had the event by then.
bool vcl_std::TInnerWidgetEvents::MouseEvent(QEvent *Event)
{
    // The sendEvent below runs the filters again for the same widget. This second pass must let
    // the event through, or it would never arrive and the calls would nest without end.
    if (FInside)
        return false;
    // The widget acts first (a list picks the row under the mouse), then the control's events run.
    QPointer<QObject> guard(this);
    FInside = true;
    QCoreApplication::sendEvent(parent(), Event);
    // Handling the event may delete the widget and, with it, this filter. FInside must not be
    // written then, nor the control called.
    if (!guard)
        return true;
    FInside = false;
    // Handled here: the control's own widget must not see it again on the way up.
    Event->accept();
    auto *me = static_cast<QMouseEvent *>(Event);
    // The position stays relative to the inner widget. For a list or memo that is the viewport,
    // the same coordinates that ItemAtPos and ItemRect use.
    const QPoint p = me->position().toPoint();
    TShiftState shift = ShiftStateFromQt(me->modifiers(), me->buttons());
    TControl *c = FControl;
    try {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            // Remembered so that a release counts as a click only when the press also began on
            // this widget.
            FLeftPressed = me->button() == Qt::LeftButton;
            TControlAccess::CallMouseDown(c, ButtonOf(me->button()), shift, p.x(), p.y());
            break;
        case QEvent::MouseButtonDblClick:
            shift.Include(ssDouble);
            // Qt sends press, release, double click, release. Clearing the flag keeps the last
            // release from clicking again, so the control sees MouseDown, MouseUp, Click,
            // MouseDown with ssDouble, DblClick, MouseUp.
            FLeftPressed = false;
            TControlAccess::CallMouseDown(c, ButtonOf(me->button()), shift, p.x(), p.y());
            if (me->button() == Qt::LeftButton)
                TControlAccess::CallDblClick(c);
            break;
        case QEvent::MouseButtonRelease: {
            // Decided, and the flag cleared, before MouseUp runs, because that handler may destroy
            // the filter; guard is tested before anything more is touched. A release outside the
            // widget gives MouseUp but no Click.
            const bool click = me->button() == Qt::LeftButton && FLeftPressed;
            if (me->button() == Qt::LeftButton)
                FLeftPressed = false;
            TControlAccess::CallMouseUp(c, ButtonOf(me->button()), shift, p.x(), p.y());
            if (click && guard && TControlAccess::ClicksFromMouse(c) &&
                static_cast<QWidget *>(parent())->rect().contains(p))
                TControlAccess::CallClick(c);
            break;
        }
        default:
            TControlAccess::CallMouseMove(c, shift, p.x(), p.y());
            break;
        }
    } catch (...) {
        // Exceptions must not travel through Qt's event dispatch, which is not built to be
        // unwound, so a handler's failure is reported here and the event still counts as handled.
        ReportUnhandledException(c);
    }
    return true;
}

// Works in the opposite order to the mouse: the control's handlers go first and may swallow the
// key, and only then does the widget act on it. The result is true in the end, so the key does not
// climb to the control's own widget by itself.
bool vcl_std::TInnerWidgetEvents::KeyEvent(QEvent *Event)
{
    if (FInside)
        return false;
    if (DispatchKey(Event)) {
        Event->accept();
        return true;
    }
    QPointer<QObject> guard(this);
    FInside = true;
    // Accepted beforehand because a widget signals "not mine" by calling ignore(). If the flag is
    // still set afterwards, the widget used the key.
    Event->accept();
    // Straight to the widget: sending would pass an ignored key up to the control's own widget.
    parent()->event(Event);
    if (!guard)
        return true;
    FInside = false;
    // The key was ignored by the widget, so the owner of the filter gets a last chance at it.
    // Accepting again below hides the ignored flag from Qt.
    if (!Event->isAccepted() && FUnhandled)
        FUnhandled(static_cast<QKeyEvent *>(Event));
    Event->accept();
    return true;
}

namespace
{

// Searches depth first in the order of Controls and returns the first match, or nullptr. Hidden
// and disabled buttons are passed over, so with a hidden Cancel button on one panel and a showing
// one on the next, the second is pressed.
TButton *FindCancelButton(const TWinControl &Parent)
{
    for (int32_t i = 0; i < Parent.ControlCount(); ++i) {
        TControl *c = Parent.Controls(i);
        if (auto *button = dynamic_cast<TButton *>(c);
            button && button->Cancel() && button->Showing() && button->Widget()->isEnabled())
            return button;
        if (auto *wc = dynamic_cast<const TWinControl *>(c))
            if (TButton *inner = FindCancelButton(*wc))
                return inner;
    }
    return nullptr;
}

} // namespace

// Takes plain Escape only; with Shift, Ctrl or Alt held the key goes on to its other uses. True
// tells the caller that the key is spent. A form that is not modal and has no Cancel button leaves
// Escape alone.
bool vcl_std::PressCancelButton(TCustomForm &Form, uint16_t Key, TShiftState Shift)
{
    if (Key != VK_ESCAPE || !Shift.Empty())
        return false;
    TButton *button = FindCancelButton(Form);
    if (button) {
        // Click rather than a direct close, so the button's ModalResult and its handler run just
        // as for a mouse click.
        button->Click();
        return true;
    }
    // A modal window without a Cancel button still takes Escape as Cancel.
    if (!Form.Modal())
        return false;
    Form.Close();
    return true;
}

// Offers a key in a fixed order and stops at the first taker: the form's shortcuts, the form
// itself if KeyPreview is on, the control, the Cancel button, and last the character as KeyPress.
// False means nobody wanted it and the widget may have it. The cast to TWinControl holds because
// key filters are created only through Keys, which takes one.
bool vcl_std::TInnerWidgetEvents::DispatchKey(QEvent *Event)
{
    auto *wc = static_cast<TWinControl *>(FControl);
    auto *ke = static_cast<QKeyEvent *>(Event);
    TCustomForm *form = wc->ParentForm();
    // Null when the form does not preview keys, which makes the preview steps below drop out.
    TWinControl *preview = form && form->KeyPreview() ? form : nullptr;
    const TShiftState shift = ShiftStateFromQt(ke->modifiers(), 0);
    uint16_t key = VirtualKeyFromQtKey(ke->key());
    try {
        if (Event->type() == QEvent::KeyRelease) {
            // Qt may report a held key as repeated pairs of release and press. Skipping the
            // repeated releases gives many KeyDown calls but a single KeyUp, when the key is
            // really let go.
            if (key == 0 || ke->isAutoRepeat())
                return false;
            if (preview && TWinControlAccess::CallKeyUp(preview, key, shift))
                return true;
            return TWinControlAccess::CallKeyUp(wc, key, shift);
        }
        // A zero code means the key has no virtual key equivalent. It can still produce text, so
        // only the KeyDown stage is skipped.
        if (key != 0) {
            if (form && form->IsShortCut(key, shift))
                return true;
            if (preview && TWinControlAccess::CallKeyDown(preview, key, shift))
                return true;
            if (TWinControlAccess::CallKeyDown(wc, key, shift))
                return true;
            if (form && PressCancelButton(*form, key, shift))
                return true;
        }
        const QString text = ke->text();
        // KeyPress is for single characters: printable ones, Enter and backspace. Ctrl+A yields
        // the control character 1 and Tab yields 9, so neither gets here, and text of more than
        // one code unit goes straight to the widget.
        if (text.size() == 1 && (text[0].isPrint() || text[0] == u'\r' || text[0] == u'\b')) {
            QChar ch = text[0];
            if (preview && TWinControlAccess::CallKeyPress(preview, ch))
                return true;
            return TWinControlAccess::CallKeyPress(wc, ch);
        }
    } catch (...) {
        ReportUnhandledException(wc);
        // A key whose handler failed counts as used, so the widget does not act on it after the
        // error.
        return true;
    }
    return false;
}

namespace
{
// The widget outlives the control's own part (the base class frees it): its signals must not reach
// a half-destroyed control.
void DetachSignals(QWidget *W)
{
    // The lambdas in these controls are connected with the widget as context object, which makes
    // it their receiver; this call finds them that way.
    QObject::disconnect(W, nullptr, W, nullptr);
    // Covers signals of direct children too, such as textEdited of the combo box's line edit,
    // whose receiver is the combo box.
    for (QObject *child : W->children())
        QObject::disconnect(child, nullptr, W, nullptr);
}

// An item that never had an object holds an empty variant, which converts to 0 and so gives
// nullptr.
void *ObjectOf(const QVariant &V)
{
    return reinterpret_cast<void *>(V.value<quintptr>());
}
// The pointer is stored as a plain number. The list neither owns the object nor frees it.
QVariant ObjectData(void *Obj)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(Obj));
}

Qt::Alignment HorzAlignment(TAlignment A)
{
    switch (A) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Owner drawing of list rows: asks the control to draw and measure each row while it is owner-drawn.
template <typename TOwnerControl> class TOwnerDrawDelegate : public QStyledItemDelegate
{
public:
    // FOwner is not owned. Parent frees the delegate, and the controls below pass their widget for
    // it.
    TOwnerDrawDelegate(TOwnerControl *Owner, QObject *Parent) : QStyledItemDelegate(Parent), FOwner(Owner) {}
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // Asked at each paint, so a change of the control's style takes effect without installing
        // another delegate.
        if (!FOwner->OwnerDrawn()) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        TOwnerDrawState state;
        if (Option.state & QStyle::State_Selected)
            state.Include(odSelected);
        if (Option.state & QStyle::State_HasFocus)
            state.Include(odFocused);
        if (!(Option.state & QStyle::State_Enabled)) {
            state.Include(odDisabled);
            state.Include(odGrayed);
        }
        if (Option.state & QStyle::State_MouseOver)
            state.Include(odHotLight);
        // A handler may change pen, font or clipping; restoring the painter keeps that from
        // leaking into the next row.
        Painter->save();
        FOwner->DrawItem(*Painter, Index.row(), ToTRect(Option.rect), state);
        Painter->restore();
    }
    // Only the height is taken from the control. The width stays the one Qt works out from the
    // item's text.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        if (FOwner->OwnerDrawn())
            size.setHeight(FOwner->MeasureItem(Index.row()));
        return size;
    }

private:
    TOwnerControl *FOwner;
};

// Fills the row as the default look does and draws the item's text; what OnDrawItem replaces.
void PrepareItemCanvas(TCanvas &Canvas, const TFont &Font, TOwnerDrawState State)
{
    // Nothing is painted here; font and brush are made ready so that an OnDrawItem handler starts
    // with the right colours. The font is assigned before its colour, since the assignment
    // replaces the whole font, colour included.
    Canvas.Font() = Font;
    if (State.Contains(odSelected)) {
        Canvas.Brush().Color = ColorToRGB(clHighlight);
        Canvas.Font().Color = ColorToRGB(clHighlightText);
    } else {
        Canvas.Brush().Color = ColorToRGB(clWindow);
        Canvas.Font().Color = ColorToRGB(Font.Color);
    }
    Canvas.Brush().Style = bsSolid;
}

// Text starts 2 pixels from the left and is centred in height. In a row 20 high starting at 100,
// text 14 high is drawn at 100 + (20 - 14) / 2 = 103.
void DefaultDrawItem(TCanvas &Canvas, const TRect &R, const QString &Text)
{
    Canvas.FillRect(R);
    Canvas.TextRect(R, R.Left + 2, R.Top + (R.Height() - Canvas.TextHeight(Text)) / 2, Text);
}
} // namespace

// ---- lists of the item controls ----

class TComboStrings : public TStrings
{
public:
    // Holds only the widget and no strings, so the list cannot fall out of step with what the box
    // shows.
    explicit TComboStrings(QComboBox *Combo) : FCombo(Combo) {}
    int32_t Count() const override { return FCombo->count(); }
    QString Get(int32_t Index) const override
    {
        Check(Index);
        return FCombo->itemText(Index);
    }
    void Put(int32_t Index, const QString &S) override
    {
        Check(Index);
        FCombo->setItemText(Index, S);
    }
    void *GetObject(int32_t Index) const override
    {
        Check(Index);
        return ObjectOf(FCombo->itemData(Index));
    }
    void PutObject(int32_t Index, void *Obj) override
    {
        Check(Index);
        FCombo->setItemData(Index, ObjectData(Obj));
    }
    // Index may equal Count, which appends. Objects travel in the item's data, where GetObject
    // finds them.
    void InsertObject(int32_t Index, const QString &S, void *Obj) override
    {
        if (Index < 0 || Index > Count())
            Error(Index);
        // A combo box picks its first item on its own; the list keeps "nothing picked".
        const int current = FCombo->currentIndex();
        // Read before the insertion, because resetting the index to -1 further down also empties
        // the edit field and typed text would be lost. Signals are blocked so that this detour
        // does not show up as a change of the control's Text.
        const QString text = FCombo->currentText();
        const QSignalBlocker block(FCombo);
        FCombo->insertItem(Index, S, ObjectData(Obj));
        if (current < 0) {
            FCombo->setCurrentIndex(-1);
            if (FCombo->isEditable())
                FCombo->setEditText(text);
        }
    }
    // Signals stay on here, so if the removal changes the shown text, SyncText carries the new
    // text to the control.
    void Delete(int32_t Index) override
    {
        Check(Index);
        FCombo->removeItem(Index);
    }
    // Empties the list but keeps what the user typed in an editable box. Without an edit field the
    // text goes with the picked item.
    void Clear() override
    {
        const QString text = FCombo->currentText();
        FCombo->clear();
        if (FCombo->isEditable())
            FCombo->setEditText(text);
    }

private:
    void Check(int32_t Index) const
    {
        if (Index < 0 || Index >= Count())
            Error(Index);
    }
    QComboBox *FCombo;
};

class TListBoxStrings : public TStrings
{
public:
    // Like the combo box list, this works directly on the widget's items; the object pointer is
    // kept under Qt::UserRole.
    explicit TListBoxStrings(QListWidget *List) : FList(List) {}
    int32_t Count() const override { return FList->count(); }
    QString Get(int32_t Index) const override { return Item(Index)->text(); }
    void Put(int32_t Index, const QString &S) override { Item(Index)->setText(S); }
    void *GetObject(int32_t Index) const override { return ObjectOf(Item(Index)->data(Qt::UserRole)); }
    void PutObject(int32_t Index, void *Obj) override { Item(Index)->setData(Qt::UserRole, ObjectData(Obj)); }
    void InsertObject(int32_t Index, const QString &S, void *Obj) override
    {
        if (Index < 0 || Index > Count())
            Error(Index);
        // The list widget takes ownership of the item once it is inserted.
        auto *item = new QListWidgetItem(S);
        item->setData(Qt::UserRole, ObjectData(Obj));
        FList->insertItem(Index, item);
    }
    void Delete(int32_t Index) override
    {
        // takeItem hands the item back to the caller, so it must be deleted here. Error does not
        // return for a bad index; the 0 after the comma only gives the expression a type.
        delete FList->takeItem(Index < 0 || Index >= Count() ? (Error(Index), 0) : Index);
    }
    void Clear() override { FList->clear(); }

private:
    QListWidgetItem *Item(int32_t Index) const
    {
        if (Index < 0 || Index >= Count())
            Error(Index);
        return FList->item(Index);
    }
    QListWidget *FList;
};

// Lines of a memo, read from and written to its text.
class TMemoStrings : public TStrings
{
public:
    // Keeps no lines of its own: each call splits the memo's whole text again. For a loop over a
    // long memo it is cheaper to take the text once.
    explicit TMemoStrings(TMemo *Memo) : FMemo(Memo) {}
    int32_t Count() const override { return static_cast<int32_t>(Lines().size()); }
    QString Get(int32_t Index) const override
    {
        const QStringList lines = Lines();
        if (Index < 0 || Index >= lines.size())
            Error(Index);
        return lines[Index];
    }
    // Like the insertion and deletion below, changes one line by rebuilding the entire text. Going
    // through the control's SetText keeps Text and the widget equal.
    void Put(int32_t Index, const QString &S) override
    {
        QStringList lines = Lines();
        if (Index < 0 || Index >= lines.size())
            Error(Index);
        lines[Index] = S;
        Store(lines);
    }
    void InsertObject(int32_t Index, const QString &S, void *) override
    {
        QStringList lines = Lines();
        if (Index < 0 || Index > lines.size())
            Error(Index);
        lines.insert(Index, S);
        Store(lines);
    }
    void Delete(int32_t Index) override
    {
        QStringList lines = Lines();
        if (Index < 0 || Index >= lines.size())
            Error(Index);
        lines.removeAt(Index);
        Store(lines);
    }
    void Clear() override { FMemo->SetText(QString()); }
    void SetText(const QString &Text) override { FMemo->SetText(Text); }

private:
    // A final line break ends the last line and does not start another. "a\nb\n" gives two lines,
    // "a\n\n" gives "a" and an empty one, and empty text gives none, where split alone would
    // return one empty string.
    QStringList Lines() const
    {
        QString text = FMemo->FEdit->toPlainText();
        if (text.isEmpty())
            return {};
        QStringList lines = text.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The control's Text uses "\r\n" between lines, while the widget works with "\n"; TextChanged
    // converts on the way in.
    void Store(const QStringList &Lines) { FMemo->SetText(Lines.join(QStringLiteral("\r\n"))); }
    TMemo *FMemo;
};

namespace
{
class TQComboBox : public QComboBox
{
public:
    explicit TQComboBox(TComboBox *Owner) : FOwner(Owner) {}
    // Called from the control's destructor. Qt can still paint the box or close its popup
    // afterwards, and those overrides reach the owner without signals, so the pointer itself has
    // to be cleared.
    void Detach() { FOwner = nullptr; }
    void showPopup() override
    {
        // Runs before the list opens, so an OnDropDown handler can still fill or change the items
        // that will be shown.
        if (FOwner)
            FOwner->DropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (FOwner)
            FOwner->CloseUp();
    }
    // A key its line edit left: the box's own handling (arrows pick items).
    void ForwardKey(QKeyEvent *Event)
    {
        if (Event->type() == QEvent::KeyPress)
            keyPressEvent(Event);
        else
            keyReleaseEvent(Event);
    }

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        // An editable box shows its text in a line edit, so owner drawing applies there to the
        // rows of the popup only.
        if (!FOwner || !FOwner->OwnerDrawn() || isEditable()) {
            QComboBox::paintEvent(Event);
            return;
        }
        // The closed box: the frame and arrow from the style, the picked item from the owner.
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are removed so that the style contributes frame and arrow alone and the
        // owner's drawing is not laid over the item's text.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const int index = currentIndex();
        if (index < 0)
            return;
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        TOwnerDrawState state{odComboBoxEdit};
        // The focused closed box also counts as selected, which gives it the highlight colours in
        // PrepareItemCanvas.
        if (hasFocus()) {
            state.Include(odFocused);
            state.Include(odSelected);
        }
        painter.save();
        // Keeps a handler that draws beyond its rectangle from painting over frame and arrow.
        painter.setClipRect(field);
        FOwner->DrawItem(painter, index, ToTRect(field), state);
        painter.restore();
    }

private:
    TComboBox *FOwner;
};

class TQRadioButton : public QRadioButton
{
protected:
    // A click on a checked radio button leaves it checked; the group is kept by the control.
    void nextCheckState() override
    {
        if (!isChecked())
            setChecked(true);
    }
    // The whole control answers a press, beside its text too.
    bool hitButton(const QPoint &Pos) const override { return rect().contains(Pos); }
};

class TQCheckBox : public QCheckBox
{
protected:
    // Qt by default reacts only on the box and its caption; here the empty space to the right of
    // them toggles it too.
    bool hitButton(const QPoint &Pos) const override { return rect().contains(Pos); }
};
} // namespace

// ---- TLabel ----

TLabel::TLabel(TComponent *AOwner) : TControl(AOwner, new QLabel), FLabel(static_cast<QLabel *>(Widget()))
{
    // Without this Qt guesses the format, and a caption such as "<b>x</b>" would be shown as bold
    // text instead of as written.
    FLabel->setTextFormat(Qt::PlainText);
    SetBounds(Left(), Top(), 65, 17);
    UpdateLabel();
}

TLabel::~TLabel() = default;

void TLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    UpdateLabel();
}

void TLabel::SetLayout(TTextLayout Value)
{
    FLayout = Value;
    UpdateLabel();
}

void TLabel::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    UpdateLabel();
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    UpdateLabel();
}

void TLabel::TextChanged()
{
    FLabel->setText(Text());
    AdjustBounds();
}

void TLabel::ColorChanged()
{
    UpdateLabel();
}

// Applies alignment, wrapping and background together, so the setters just store their value and
// call this. The size is adjusted last because wrapping decides how it is measured. A transparent
// label keeps its palette untouched.
void TLabel::UpdateLabel()
{
    Qt::Alignment vert = FLayout == tlCenter   ? Qt::AlignVCenter
                         : FLayout == tlBottom ? Qt::AlignBottom
                                               : Qt::AlignTop;
    FLabel->setAlignment(HorzAlignment(FAlignment) | vert);
    FLabel->setWordWrap(FWordWrap);
    FLabel->setAutoFillBackground(!FTransparent);
    if (!FTransparent) {
        QPalette palette = FLabel->palette();
        palette.setColor(QPalette::Window, ToQColor(Color()));
        FLabel->setPalette(palette);
    }
    AdjustBounds();
}

// Fits the label to its text with the top left corner fixed. With wrapping the width stays and
// only the height follows; otherwise both do, and line breaks in the text still count. The 100000
// stands for "no limit" in the measurement.
void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    const QFontMetrics metrics(FLabel->font());
    // An empty caption is measured as a blank to keep the height of one text line; without
    // wrapping its width still becomes 0.
    const QString text = Text().isEmpty() ? QStringLiteral(" ") : Text();
    if (FWordWrap && Width() > 0) {
        const QRect r = metrics.boundingRect(QRect(0, 0, Width(), 100000), Qt::TextWordWrap, text);
        SetBounds(Left(), Top(), Width(), r.height());
    } else {
        const QRect r = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
        SetBounds(Left(), Top(), Text().isEmpty() ? 0 : r.width(), r.height());
    }
}

// ---- TButton ----

TButton::TButton(TComponent *AOwner)
    : TWinControl(AOwner, new QPushButton), FButton(static_cast<QPushButton *>(Widget()))
{
    // QPushButton::clicked already covers mouse and keyboard, so clicks made out of mouse events
    // would come on top of it.
    FClicksFromMouse = false;
    SetTabStop(true);
    SetBounds(Left(), Top(), 75, 25);
    QObject::connect(FButton, &QPushButton::clicked, FButton, [this] { Click(); });
}

TButton::~TButton()
{
    // Done before the base classes free the widget, since the lambda holds this control's pointer.
    DetachSignals(Widget());
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    FButton->setDefault(Value);
}

// The form's ModalResult is set before the inherited Click, so whatever runs there finds it set
// and can still change it. A ModalResult of 0 leaves the form open.
void TButton::Click()
{
    if (FModalResult != 0)
        if (TCustomForm *form = ParentForm())
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::TextChanged()
{
    FButton->setText(Text());
}

// ---- TEdit ----

TEdit::TEdit(TComponent *AOwner)
    : TWinControl(AOwner, new QLineEdit), FEdit(static_cast<QLineEdit *>(Widget()))
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 121, 23);
    // Runs for typing and for assigned text alike. Typing "a" makes T differ from Text, so SetText
    // stores it, with FSyncing telling TextChanged not to write it back. After an assignment the
    // two are normally equal already and only Change follows. If MaxLength 3 cuts "abcd" to "abc",
    // the shorter text is stored in the control.
    QObject::connect(FEdit, &QLineEdit::textChanged, FEdit, [this](const QString &T) {
        if (T != Text()) {
            FSyncing = true;
            SetText(T);
            FSyncing = false;
        }
        Change();
    });
}

TEdit::~TEdit()
{
    DetachSignals(Widget());
}

// Zero or less means no limit of the program's own; 32767 is the limit QLineEdit starts with.
void TEdit::SetMaxLength(int32_t Value)
{
    FMaxLength = Value;
    FEdit->setMaxLength(Value > 0 ? Value : 32767);
}

// Only whether a character is set matters to the widget, which hides the text with the mask
// character of its style. The null character shows the text again.
void TEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    FEdit->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

// Takes effect in KeyPress, so it concerns typed characters and not text assigned by the program.
void TEdit::SetNumbersOnly(bool Value)
{
    FNumbersOnly = Value;
}

bool TEdit::ReadOnly() const
{
    return FEdit->isReadOnly();
}
void TEdit::SetReadOnly(bool Value)
{
    FEdit->setReadOnly(Value);
}

void TEdit::SetTextHint(const QString &Value)
{
    FTextHint = Value;
    FEdit->setPlaceholderText(Value);
}

void TEdit::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    FEdit->setAlignment(HorzAlignment(Value) | Qt::AlignVCenter);
}

// selectionStart() is -1 when nothing is selected; the caret is the start of an empty selection.
int32_t TEdit::SelStart() const
{
    return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}
// Moving the caret drops the selection, so SelStart has to be set before SelLength. On "abcdef",
// SelStart 2 and then SelLength 3 select "cde".
void TEdit::SetSelStart(int32_t Value)
{
    FEdit->setCursorPosition(Value);
}
int32_t TEdit::SelLength() const
{
    return static_cast<int32_t>(FEdit->selectedText().size());
}
void TEdit::SetSelLength(int32_t Value)
{
    FEdit->setSelection(SelStart(), Value);
}
QString TEdit::SelText() const
{
    return FEdit->selectedText();
}
void TEdit::SelectAll()
{
    FEdit->selectAll();
}

// True means the name was recognised here; other names go on to the base class. The reading
// counterpart follows the same rule.
bool TEdit::SetPropertyText(const QString &Name, const QString &Value)
{
    if (SameName(Name, "TextHint")) {
        SetTextHint(Value);
        return true;
    }
    return TWinControl::SetPropertyText(Name, Value);
}

bool TEdit::GetPropertyText(const QString &Name, QString &Value) const
{
    if (SameName(Name, "TextHint")) {
        Value = FTextHint;
        return true;
    }
    return TWinControl::GetPropertyText(Name, Value);
}

// The comparison matters as well as the flag: setText moves the caret to the end and clears the
// undo history, even for equal text.
void TEdit::TextChanged()
{
    if (!FSyncing && FEdit->text() != Text())
        FEdit->setText(Text());
}

// True swallows the character. With numbers only, "7" passes and "-", "." and a blank are refused.
// The inherited handler goes first and may swallow or replace the key before it is tested.
bool TEdit::KeyPress(QChar &Key)
{
    if (TWinControl::KeyPress(Key))
        return true;
    // Control characters (backspace, Enter) still pass.
    return FNumbersOnly && Key >= QChar(u' ') && !Key.isDigit();
}

void TEdit::ColorChanged()
{
    SetBaseColor(FEdit, Color());
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

// ---- TMemo ----

TMemo::TMemo(TComponent *AOwner)
    : TWinControl(AOwner, new QPlainTextEdit), FEdit(static_cast<QPlainTextEdit *>(Widget())),
      FLines(std::make_unique<TMemoStrings>(this))
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 185, 89);
    SetScrollBars(ssNone);
    // Mouse events of a scrolling widget arrive at its viewport, so the filter has to sit there
    // and not on the editor.
    TInnerWidgetEvents::Mouse(this, FEdit->viewport());
    QObject::connect(FEdit, &QPlainTextEdit::textChanged, FEdit, [this] { SyncFromWidget(); });
}

TMemo::~TMemo()
{
    DetachSignals(Widget());
}

bool TMemo::ReadOnly() const
{
    return FEdit->isReadOnly();
}
void TMemo::SetReadOnly(bool Value)
{
    FEdit->setReadOnly(Value);
}

// A line break counts as one character here but as two in Text. Selecting all of "a", break, "b"
// gives 3, while Text has 4 characters.
int32_t TMemo::SelLength() const
{
    const QTextCursor cursor = FEdit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

// Taken through the fragment because the cursor's own selectedText() separates lines with a
// Unicode paragraph mark instead of "\n".
QString TMemo::SelText() const
{
    return FEdit->textCursor().selection().toPlainText();
}

void TMemo::SelectAll()
{
    FEdit->selectAll();
}

void TMemo::CopyToClipboard()
{
    // With nothing selected the clipboard keeps its content.
    if (SelLength() > 0)
        Clipboard()->SetAsText(SelText());
}

void TMemo::PasteFromClipboard()
{
    // insertPlainText is an editing call for programs and works on a read-only editor too, so the
    // rule has to be kept here.
    if (ReadOnly())
        return;
    const QString text = Clipboard()->AsText();
    if (!text.isEmpty())
        FEdit->insertPlainText(text);
}

void TMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    FEdit->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    // Bars are permanently on or off and do not appear by need, so the text area keeps its width
    // as the text grows.
    auto policy = [](bool On) { return On ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    FEdit->setHorizontalScrollBarPolicy(policy(Value == ssHorizontal || Value == ssBoth));
    FEdit->setVerticalScrollBarPolicy(policy(Value == ssVertical || Value == ssBoth));
}

// Carries the widget's text to the control with "\r\n" line ends. It also runs after an
// assignment: Text set to "a\nb" reaches the widget, comes back as "a\r\nb", differs, and is
// stored in that form. OnChange follows in both cases.
void TMemo::SyncFromWidget()
{
    QString text = FEdit->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    if (text != Text()) {
        FSyncing = true;
        SetText(text);
        FSyncing = false;
    }
    if (OnChange)
        OnChange(this);
}

void TMemo::TextChanged()
{
    if (FSyncing)
        return;
    QString text = Text();
    // The pair has to be replaced first. Turning a single "\r" into "\n" before that would make
    // two line breaks out of each "\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // setPlainText resets caret and undo history, so it is left out when the widget already shows
    // this text.
    if (text != FEdit->toPlainText())
        FEdit->setPlainText(text);
}

void TMemo::ColorChanged()
{
    SetBaseColor(FEdit, Color());
}

bool TMemo::SetPropertyText(const QString &Name, const QString &Value)
{
    if (SameName(Name, "Lines")) {
        FLines->SetText(Value);
        return true;
    }
    return TWinControl::SetPropertyText(Name, Value);
}

bool TMemo::GetPropertyText(const QString &Name, QString &Value) const
{
    if (SameName(Name, "Lines")) {
        Value = FLines->Text();
        return true;
    }
    return TWinControl::GetPropertyText(Name, Value);
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent *AOwner)
    : TWinControl(AOwner, new TQComboBox(this)), FCombo(static_cast<QComboBox *>(Widget())),
      FItems(std::make_unique<TComboStrings>(FCombo))
{
    FClicksFromMouse = false;
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 145, 23);
    FCombo->setItemDelegate(new TOwnerDrawDelegate<TComboBox>(this, FCombo));
    // Gives Canvas something to return outside of DrawItem, for instance when a handler measures
    // text.
    FIdleCanvas = std::make_unique<TCanvas>([w = FCombo]() -> QPaintDevice * { return w; });
    QObject::connect(FCombo, &QComboBox::currentTextChanged, FCombo, [this] { SyncText(); });
    // activated comes only from a choice by the user, so setting ItemIndex in code fires neither
    // event. The text is synchronised first, so both handlers read the new value.
    QObject::connect(FCombo, &QComboBox::activated, FCombo, [this] {
        SyncText();
        if (OnChange)
            OnChange(this);
        if (OnSelect)
            OnSelect(this);
    });
    // A new QComboBox has no edit field. This call creates and wires it, and comes after the item
    // list and delegate are in place.
    SetStyle(csDropDown);
}

TComboBox::~TComboBox()
{
    DetachSignals(FCombo);
    static_cast<TQComboBox *>(FCombo)->Detach();
}

int32_t TComboBox::ItemIndex() const
{
    return FCombo->currentIndex();
}

// Any index outside the list means "nothing picked" and raises no error.
void TComboBox::SetItemIndex(int32_t Value)
{
    if (Value < -1 || Value >= FCombo->count())
        Value = -1;
    FCombo->setCurrentIndex(Value);
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
    FStyle = Value;
    const bool editable = Value == csDropDown || Value == csSimple;
    if (editable != FCombo->isEditable()) {
        // Read before the switch and put back after it, so that the text survives when the edit
        // field is created.
        const QString text = FCombo->currentText();
        FCombo->setEditable(editable);
        if (editable) {
            // Each switch to an editable style creates a new line edit, so limit, hint, key filter
            // and signal have to be set up again every time.
            FCombo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
            FCombo->lineEdit()->setPlaceholderText(FTextHint);
            // Otherwise Enter would add the typed text to the items.
            FCombo->setInsertPolicy(QComboBox::NoInsert);
            FCombo->setEditText(text);
            TInnerWidgetEvents::Keys(
                this, FCombo->lineEdit(),
                [combo = static_cast<TQComboBox *>(FCombo)](QKeyEvent *E) { combo->ForwardKey(E); });
            // textEdited reports typing but not assignments, so OnChange stays silent for text set
            // in code. SyncText does nothing if the text has already been carried over.
            QObject::connect(FCombo->lineEdit(), &QLineEdit::textEdited, FCombo, [this] {
                SyncText();
                if (OnChange)
                    OnChange(this);
            });
        }
    }
    // With uniform sizes the view measures one row and uses its height for the others, which is
    // right only when the height is fixed.
    if (auto *list = qobject_cast<QListView *>(FCombo->view()))
        list->setUniformItemSizes(Value == csOwnerDrawFixed);
    FCombo->update();
}

void TComboBox::SetItemHeight(int32_t Value)
{
    FItemHeight = Value;
    // The view remembers the row heights; a new layout makes it ask MeasureItem again.
    FCombo->view()->doItemsLayout();
}

void TComboBox::SetDropDownCount(int32_t Value)
{
    FDropDownCount = Value;
    FCombo->setMaxVisibleItems(std::max(1, Value));
}

void TComboBox::SetDroppedWidth(int32_t Value)
{
    FDroppedWidth = Value;
    FCombo->view()->setMinimumWidth(std::max(0, Value));
}

bool TComboBox::DroppedDown() const
{
    return FCombo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool Value)
{
    if (Value)
        FCombo->showPopup();
    else
        FCombo->hidePopup();
}

void TComboBox::SetMaxLength(int32_t Value)
{
    FMaxLength = Value;
    // Without an edit field the value is just kept, and SetStyle applies it when one is created.
    if (FCombo->lineEdit())
        FCombo->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
}

void TComboBox::SetTextHint(const QString &Value)
{
    FTextHint = Value;
    FCombo->setPlaceholderText(Value);
    if (FCombo->lineEdit())
        FCombo->lineEdit()->setPlaceholderText(Value);
}

// Two steps are needed, since clearing the items leaves typed text in place.
void TComboBox::Clear()
{
    FItems->Clear();
    SetText(QString());
}

// During DrawItem this is the canvas of the running paint, at other times the idle one. A handler
// must not keep the pointer, as the paint canvas lives only for that call.
TCanvas *TComboBox::Canvas() const
{
    return FPaintCanvas ? FPaintCanvas : FIdleCanvas.get();
}

void TComboBox::SyncText()
{
    const QString text = FCombo->currentText();
    if (text != Text()) {
        FSyncing = true;
        SetText(text);
        FSyncing = false;
    }
}

void TComboBox::TextChanged()
{
    if (FSyncing)
        return;
    // Blocked so that an assignment does not come back as a change made in the widget. Since the
    // box's own signals are silent meanwhile, the repaint is requested below.
    const QSignalBlocker block(FCombo);
    if (FCombo->isEditable())
        FCombo->setEditText(Text());
    else
        FCombo->setCurrentIndex(FItems->IndexOf(Text()));
    FCombo->update();
}

void TComboBox::ColorChanged()
{
    SetBaseColor(FCombo, Color());
    // The drop-down list is a widget of its own and does not take over the box's changed palette
    // by this call alone.
    SetBaseColor(FCombo->view(), Color());
}

// Called for popup rows and for the closed box. A handler replaces the default drawing completely
// and finds font and brush prepared.
void TComboBox::DrawItem(QPainter &Painter, int32_t Index, const TRect &Rect, TOwnerDrawState State)
{
    TCanvas canvas(&Painter);
    PrepareItemCanvas(canvas, Font(), State);
    // Points to a local canvas, so it has to be cleared on the normal path and on the failing one;
    // Canvas would otherwise return a dead object.
    FPaintCanvas = &canvas;
    try {
        if (OnDrawItem)
            OnDrawItem(this, Index, Rect, State);
        else if (Index >= 0 && Index < FItems->Count())
            DefaultDrawItem(canvas, Rect, FItems->Get(Index));
    } catch (...) {
        FPaintCanvas = nullptr;
        ReportUnhandledException(this);
        return;
    }
    FPaintCanvas = nullptr;
}

// The handler is asked only in the variable style and starts from ItemHeight, so leaving the value
// alone keeps the standard height. A result below 1 becomes 1, as a row needs some height.
int32_t TComboBox::MeasureItem(int32_t Index)
{
    int32_t height = FItemHeight;
    if (FStyle == csOwnerDrawVariable && OnMeasureItem)
        OnMeasureItem(this, Index, height);
    return std::max(1, height);
}

void TComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

bool TComboBox::SetPropertyText(const QString &Name, const QString &Value)
{
    if (SameName(Name, "TextHint")) {
        SetTextHint(Value);
        return true;
    }
    if (SameName(Name, "Items")) {
        FItems->SetText(Value);
        return true;
    }
    return TWinControl::SetPropertyText(Name, Value);
}

bool TComboBox::GetPropertyText(const QString &Name, QString &Value) const
{
    if (SameName(Name, "TextHint")) {
        Value = FTextHint;
        return true;
    }
    if (SameName(Name, "Items")) {
        Value = FItems->Text();
        return true;
    }
    return TWinControl::GetPropertyText(Name, Value);
}

// ---- TListBox ----

TListBox::TListBox(TComponent *AOwner)
    : TWinControl(AOwner, new QListWidget), FList(static_cast<QListWidget *>(Widget())),
      FItems(std::make_unique<TListBoxStrings>(FList))
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 121, 97);
    FList->setItemDelegate(new TOwnerDrawDelegate<TListBox>(this, FList));
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setMouseTracking(true);
    // The rows are painted on the viewport, so that is the device for measuring and drawing
    // outside a paint.
    FIdleCanvas = std::make_unique<TCanvas>([w = FList->viewport()]() -> QPaintDevice * { return w; });
    TInnerWidgetEvents::Mouse(this, FList->viewport());
}

TListBox::~TListBox()
{
    DetachSignals(Widget());
}

int32_t TListBox::ItemIndex() const
{
    return FList->currentRow();
}

// An index outside the list removes the current row. In single selection the marked row is cleared
// too, so no row looks picked while ItemIndex is -1.
void TListBox::SetItemIndex(int32_t Value)
{
    if (Value < 0 || Value >= FList->count()) {
        FList->setCurrentRow(-1);
        if (!FMultiSelect)
            FList->clearSelection();
        return;
    }
    FList->setCurrentRow(Value);
}

void TListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    FList->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int32_t Index) const
{
    if (Index < 0 || Index >= FList->count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FList->item(Index)->isSelected();
}

void TListBox::SetSelected(int32_t Index, bool Value)
{
    if (Index < 0 || Index >= FList->count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // In single selection the current row is moved instead of just marking the item, which keeps
    // ItemIndex and the selection on the same row.
    if (!FMultiSelect && Value)
        FList->setCurrentRow(Index);
    else
        FList->item(Index)->setSelected(Value);
}

int32_t TListBox::SelCount() const
{
    return static_cast<int32_t>(FList->selectedItems().size());
}

void TListBox::ClearSelection()
{
    FList->clearSelection();
}

void TListBox::SetStyle(TListBoxStyle Value)
{
    FStyle = Value;
    FList->setUniformItemSizes(Value == lbOwnerDrawFixed);
    FList->doItemsLayout();
}

void TListBox::SetItemHeight(int32_t Value)
{
    FItemHeight = std::max(1, Value);
    FList->doItemsLayout();
}

// Looks up the row under a point just inside the top left corner; an empty list gives 0.
int32_t TListBox::TopIndex() const
{
    const QModelIndex index = FList->indexAt(QPoint(1, 1));
    return index.isValid() ? index.row() : 0;
}

void TListBox::SetTopIndex(int32_t Value)
{
    if (Value >= 0 && Value < FList->count())
        FList->scrollToItem(FList->item(Value), QAbstractItemView::PositionAtTop);
}

// Below the last row the answer depends on Existing. With 3 rows it is -1 when an existing row is
// wanted and otherwise 3, the index at which an item would be appended.
int32_t TListBox::ItemAtPos(const TPoint &Pos, bool Existing) const
{
    const QModelIndex index = FList->indexAt(QPoint(Pos.X, Pos.Y));
    if (index.isValid())
        return index.row();
    return Existing ? -1 : FList->count();
}

// The rectangle is relative to the viewport and moves with scrolling. An index outside the list
// gives an empty one.
TRect TListBox::ItemRect(int32_t Index) const
{
    if (Index < 0 || Index >= FList->count())
        return Rect(0, 0, 0, 0);
    return ToTRect(FList->visualItemRect(FList->item(Index)));
}

int32_t TListBox::Count() const
{
    return FList->count();
}

void TListBox::Clear()
{
    FItems->Clear();
}

TCanvas *TListBox::Canvas() const
{
    return FPaintCanvas ? FPaintCanvas : FIdleCanvas.get();
}

// Keeps the same rule as the combo box: the paint canvas is published for the handler and
// withdrawn before returning, after an error as well.
void TListBox::DrawItem(QPainter &Painter, int32_t Index, const TRect &Rect, TOwnerDrawState State)
{
    TCanvas canvas(&Painter);
    PrepareItemCanvas(canvas, Font(), State);
    FPaintCanvas = &canvas;
    try {
        if (OnDrawItem)
            OnDrawItem(this, Index, Rect, State);
        else
            DefaultDrawItem(canvas, Rect, FItems->Get(Index));
    } catch (...) {
        FPaintCanvas = nullptr;
        ReportUnhandledException(this);
        return;
    }
    FPaintCanvas = nullptr;
}

int32_t TListBox::MeasureItem(int32_t Index)
{
    int32_t height = FItemHeight;
    if (FStyle == lbOwnerDrawVariable && OnMeasureItem)
        OnMeasureItem(this, Index, height);
    return std::max(1, height);
}

void TListBox::ColorChanged()
{
    SetBaseColor(FList, Color());
}

bool TListBox::SetPropertyText(const QString &Name, const QString &Value)
{
    if (SameName(Name, "Items")) {
        FItems->SetText(Value);
        return true;
    }
    return TWinControl::SetPropertyText(Name, Value);
}

bool TListBox::GetPropertyText(const QString &Name, QString &Value) const
{
    if (SameName(Name, "Items")) {
        Value = FItems->Text();
        return true;
    }
    return TWinControl::GetPropertyText(Name, Value);
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent *AOwner)
    : TWinControl(AOwner, new TQCheckBox), FBox(static_cast<QCheckBox *>(Widget()))
{
    FClicksFromMouse = false;
    SetTabStop(true);
    SetBounds(Left(), Top(), 97, 17);
    // stateChanged fires for changes made in code too, so SetChecked with a new value runs Click,
    // while setting the present value does nothing.
    QObject::connect(FBox, &QCheckBox::stateChanged, FBox, [this] { Click(); });
}

TCheckBox::~TCheckBox()
{
    DetachSignals(Widget());
}

bool TCheckBox::Checked() const
{
    return FBox->checkState() == Qt::Checked;
}

void TCheckBox::SetChecked(bool Value)
{
    SetState(Value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckBox::State() const
{
    switch (FBox->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

// The third state is switched on when it is needed, so code can show a grayed box even where
// AllowGrayed is off.
void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == cbGrayed && !FBox->isTristate())
        FBox->setTristate(true);
    FBox->setCheckState(Value == cbChecked  ? Qt::Checked
                        : Value == cbGrayed ? Qt::PartiallyChecked
                                            : Qt::Unchecked);
}

void TCheckBox::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    // A box that is grayed at this moment stays tri-state even when Value is false, so its state
    // is not lost.
    FBox->setTristate(Value || FBox->checkState() == Qt::PartiallyChecked);
}

void TCheckBox::TextChanged()
{
    FBox->setText(Text());
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent *AOwner)
    : TWinControl(AOwner, new TQRadioButton), FButton(static_cast<QRadioButton *>(Widget()))
{
    FClicksFromMouse = false;
    SetTabStop(true);
    SetBounds(Left(), Top(), 113, 17);
    // Qt would group buttons by parent widget on its own. Toggled does the grouping over the
    // parent control's list instead, and two mechanisms would interfere.
    FButton->setAutoExclusive(false);
    QObject::connect(FButton, &QRadioButton::toggled, FButton, [this](bool On) { Toggled(On); });
}

TRadioButton::~TRadioButton()
{
    DetachSignals(Widget());
}

bool TRadioButton::Checked() const
{
    return FButton->isChecked();
}

void TRadioButton::SetChecked(bool Value)
{
    FButton->setChecked(Value);
}

// Acts only on the button that goes on. If A is checked and B is clicked, B unchecks A, A's own
// Toggled(false) returns at once, and then B runs Click. So a handler already finds a single
// checked button in the parent, and no Click comes from A.
void TRadioButton::Toggled(bool On)
{
    if (!On)
        return;
    if (TWinControl *parent = Parent())
        for (int32_t i = 0; i < parent->ControlCount(); ++i)
            if (auto *other = dynamic_cast<TRadioButton *>(parent->Controls(i)); other && other != this)
                other->SetChecked(false);
    Click();
}

void TRadioButton::TextChanged()
{
    FButton->setText(Text());
}
