#pragma once
// Controls over Qt Widgets. A control owns one QWidget (composition: no Qt names leak into the
// control's members). TWinControl keeps its ordered child list and lays the children out itself
// (Align, Anchors, Margins, Constraints) whenever its client size changes; Qt layouts are not used.
// Picture-drawn controls paint in Paint() on a TCanvas that wraps the paint event's QPainter.
// Every control is a message receiver, so a TWinControl's Handle is the control itself.
// Main thread only.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Component.h"
#include "platform/win/Messages.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QWidget;
class QPainter;
class QKeyEvent;
class TWinControl;
class TCustomForm;
class TPopupMenu;

using TCursor = int16_t;

namespace vcl_detail
{
class TControlBridge;
// The Qt::CursorShape value for a cursor id.
int QtCursorShape(TCursor Cursor);
} // namespace vcl_detail

// Small set of enum values (bit per value), for TAnchors and TShiftState.
template <typename E> class TEnumSet
{
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> Values)
    {
        for (E v : Values)
            FBits |= 1u << v;
    }
    constexpr bool Contains(E v) const { return (FBits >> v) & 1u; }
    constexpr void Include(E v) { FBits |= 1u << v; }
    constexpr void Exclude(E v) { FBits &= ~(1u << v); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool operator==(const TEnumSet &) const = default;

private:
    uint32_t FBits = 0;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TEnumSet<TAnchorKind>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TEnumSet<TShiftStateItem>;

// Cursor ids as the window system numbers them.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// System colours (negative TColor values) and their fixed light-theme values.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;

// Virtual key codes as the key events report them.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F24
constexpr uint16_t VK_OEM_PLUS = 0xBB;
constexpr uint16_t VK_OEM_COMMA = 0xBC;
constexpr uint16_t VK_OEM_MINUS = 0xBD;
constexpr uint16_t VK_OEM_PERIOD = 0xBE;
// Letters and digits are their upper-case characters ('A', '0').

// Qt key (Qt::Key value) to virtual key code; 0 when there is none.
uint16_t VirtualKeyFromQtKey(int QtKey);
// The shift state of Qt keyboard modifiers and mouse buttons (Qt flag values).
TShiftState ShiftStateFromQt(int Modifiers, int Buttons);

using TMouseEvent =
    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseWheelEvent = std::function<void(TObject *Sender, TShiftState Shift, int32_t WheelDelta,
                                            TPoint MousePos, bool &Handled)>;
// Setting Key to 0 swallows the key.
using TKeyEvent = std::function<void(TObject *Sender, uint16_t &Key, TShiftState Shift)>;
// Setting Key to QChar() swallows the character; another character replaces it.
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;

class TControl;

// Margins used when AlignWithMargins is on; a change re-aligns the control's parent.
class TMargins
{
public:
    explicit TMargins(TControl *AControl) : FControl(AControl) {}
    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Right() const { return FRight; }
    int32_t Bottom() const { return FBottom; }
    void SetLeft(int32_t Value) { SetBounds(Value, FTop, FRight, FBottom); }
    void SetTop(int32_t Value) { SetBounds(FLeft, Value, FRight, FBottom); }
    void SetRight(int32_t Value) { SetBounds(FLeft, FTop, Value, FBottom); }
    void SetBottom(int32_t Value) { SetBounds(FLeft, FTop, FRight, Value); }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);

private:
    TControl *FControl;
    int32_t FLeft = 3, FTop = 3, FRight = 3, FBottom = 3;
};

// Size limits; 0 means no limit. A change re-applies them to the control at once.
class TSizeConstraints
{
public:
    explicit TSizeConstraints(TControl *AControl) : FControl(AControl) {}
    int32_t MinWidth() const { return FMinWidth; }
    int32_t MinHeight() const { return FMinHeight; }
    int32_t MaxWidth() const { return FMaxWidth; }
    int32_t MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int32_t Value);
    void SetMinHeight(int32_t Value);
    void SetMaxWidth(int32_t Value);
    void SetMaxHeight(int32_t Value);
    // The size limited by these constraints.
    void Apply(int32_t &AWidth, int32_t &AHeight) const;

private:
    void Changed();
    TControl *FControl;
    int32_t FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

class TControl : public TComponent, public TMessageReceiver
{
public:
    ~TControl() override;

    // The QWidget behind the control (for the standard controls and Qt-side helpers).
    QWidget *Widget() const { return FWidget; }
    // The control whose widget this is (or whose widget contains it); nullptr for none.
    static TControl *FromWidget(const QWidget *W);

    TWinControl *Parent() const { return FParent; }
    // Moves the control into AParent's child list (last); nullptr takes it out.
    virtual void SetParent(TWinControl *AParent);

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // Applies Constraints; an aligned control re-aligns its parent afterwards.
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect &R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    // The client area has no border here, so it matches Width and Height.
    int32_t ClientWidth() const { return FWidth; }
    int32_t ClientHeight() const { return FHeight; }
    void SetClientWidth(int32_t Value) { SetWidth(Value); }
    void SetClientHeight(int32_t Value) { SetHeight(Value); }
    TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool Value);
    TMargins &Margins() { return FMargins; }
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    TSizeConstraints &Constraints() { return FConstraints; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a shown form.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    // Caption and Text are one text, as in the window system.
    const QString &Caption() const { return FText; }
    void SetCaption(const QString &Value) { SetText(Value); }
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);

    // Edit the font in place and call FontChanged, or assign it whole with SetFont.
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    void FontChanged();
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    void Invalidate();
    // Paints now.
    void Repaint();
    // Paints what is invalid now.
    void Update();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();
    TPoint ClientToScreen(const TPoint &P) const;
    TPoint ScreenToClient(const TPoint &P) const;
    // Sends a message straight to WndProc and gives its Result.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

    // Property lookup by name (case-insensitive) for the language walk; false when the control
    // has no such text property. Controls with more text properties override both.
    virtual bool SetPropertyText(const QString &Name, const QString &Value);
    virtual bool GetPropertyText(const QString &Name, QString &Value) const;

    // The form this control sits on, or nullptr.
    TCustomForm *ParentForm() const;

    // Shown at the mouse by a right click (or the menu key) on the control or on a child that has
    // none of its own; PopupComponent is set to the control first.
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu *Value);
    // The menu the context-menu request shows; a control may choose one by the point under the
    // mouse. Nothing lets the parents answer.
    virtual TPopupMenu *GetPopupMenu() { return FPopupMenu; }

    void WndProc(TMessage &Message) override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;

protected:
    // AWidget becomes the control's (owned) widget; the control installs its event handling on it.
    TControl(TComponent *AOwner, QWidget *AWidget);

    // The dispatchers behind the events; overrides call the inherited method to keep the event.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // True when handled.
    virtual bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos);
    virtual void Resize();
    // Called on changes of Text, Font and Color.
    virtual void TextChanged() {}
    virtual void ColorChanged() {}
    // Draws the control into its widget from the widget's paint event (painted widgets only).
    virtual void PaintWindow(QPainter &Painter);
    // Mouse events of Inner, a Qt widget inside the control's own (a scroll area's viewport, an
    // embedded editor), reach the control's mouse events and OnClick as its own, in Inner's
    // coordinates. Inner acts on each event first.
    void ReceiveInnerMouse(QWidget *Inner);
    void Notification(TComponent *AComponent, TOperation Operation) override;

    // A press-release of the left button inside the control fires Click. Controls whose widget
    // reports clicks itself (push buttons, check boxes) clear this.
    bool FClicksFromMouse = true;
    // The control's widget, owned by the control.
    QWidget *FWidget = nullptr;

private:
    friend class TWinControl;
    friend class TCustomForm;
    friend class TSizeConstraints;
    friend class TMargins;
    friend class vcl_detail::TControlBridge;

    void ApplyGeometry();
    void RequestParentAlign();
    void RecordAnchorOrigin();
    void ParentFontChanged();
    void ParentColorChanged();
    void UpdateWidgetVisible();

    std::unique_ptr<vcl_detail::TControlBridge> FBridge;
    TWinControl *FParent = nullptr;
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FAlignWithMargins = false;
    TMargins FMargins;
    TAnchors FAnchors = {akLeft, akTop};
    TSizeConstraints FConstraints;
    // Bounds and parent client size when the bounds were last set by hand: anchors work from these.
    TRect FAnchorBounds;
    TSize FAnchorParentSize;
    bool FVisible = true;
    bool FEnabled = true;
    QString FText;
    QString FHint;
    bool FShowHint = false;
    TFont FFont;
    bool FParentFont = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TCursor FCursor = crDefault;
    bool FLeftPressed = false;
    TPopupMenu *FPopupMenu = nullptr;
};

// A control with a window of its own: it can take the focus and hold child controls.
class TWinControl : public TControl
{
public:
    // A plain painted window that fills its client area with Color.
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    HWND Handle() const { return const_cast<TWinControl *>(this); }
    bool HandleAllocated() const { return true; }

    // Children in z-order (first is at the back).
    int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
    // Raises EListError for an index out of range.
    TControl *Controls(int32_t Index) const;
    // Child window controls only, in z-order.
    int32_t ControlCountWin() const;
    bool ContainsControl(const TControl *AControl) const;

    // Lays out the aligned and anchored children now.
    void Realign();
    void DisableAlign();
    // Re-aligns when the last DisableAlign is matched.
    void EnableAlign();

    int32_t TabOrder() const;
    void SetTabOrder(int32_t Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    bool CanFocus() const;
    void SetFocus();
    bool Focused() const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

protected:
    // For controls that wrap a Qt widget of their own (button, edit, list …).
    TWinControl(TComponent *AOwner, QWidget *AWidget);
    // The widget the children's widgets sit in: the control's own, or an inner one (a scroll box's
    // scrolled area).
    virtual QWidget *ClientWidget() const { return FWidget; }
    // Key events of Inner (a Qt widget inside the control's own) reach the control's key events
    // (after the form's menu shortcuts and key preview); a key the control does not swallow goes to
    // Inner, and one Inner leaves unhandled goes to Unhandled (dropped when empty).
    void ReceiveInnerKeys(QWidget *Inner, std::function<void(QKeyEvent *)> Unhandled = {});

    // Places the aligned children in the client rectangle and moves the anchored ones.
    virtual void AlignControls(TRect &Rect);
    virtual void DoEnter();
    virtual void DoExit();
    // Key dispatchers: true when the key was swallowed.
    virtual bool KeyDown(uint16_t &Key, TShiftState Shift);
    virtual bool KeyPress(QChar &Key);
    virtual bool KeyUp(uint16_t &Key, TShiftState Shift);
    void PaintWindow(QPainter &Painter) override;

private:
    friend class TControl;
    friend class vcl_detail::TControlBridge;

    void InsertControl(TControl *AControl);
    void RemoveControl(TControl *AControl);
    void ClientResized(int32_t OldWidth, int32_t OldHeight);
    void SyncChildZOrder();

    std::vector<TControl *> FControls;
    std::vector<TWinControl *> FTabList;
    int32_t FAlignLevel = 0;
    bool FAlignPending = false;
    bool FAligning = false;
    bool FTabStop = false;
    bool FDestroyingChildren = false;
};

// A window control that paints itself: override Paint or set OnPaint; draw on Canvas.
class TCustomControl : public TWinControl
{
public:
    explicit TCustomControl(TComponent *AOwner);
    ~TCustomControl() override;
    // Inside Paint: the painter of the paint event; elsewhere a canvas for measuring text.
    TCanvas *Canvas() const;

    TNotifyEvent OnPaint;

protected:
    virtual void Paint();
    void PaintWindow(QPainter &Painter) override;

private:
    std::unique_ptr<TCanvas> FIdleCanvas;
    TCanvas *FPaintCanvas = nullptr;
};

// A control without a window of its own. On Qt it still gets a light widget with no background,
// so it receives the mouse and paints over its parent's background.
class TGraphicControl : public TControl
{
public:
    explicit TGraphicControl(TComponent *AOwner);
    ~TGraphicControl() override;
    TCanvas *Canvas() const;

    TNotifyEvent OnPaint;

protected:
    virtual void Paint();
    void PaintWindow(QPainter &Painter) override;

private:
    std::unique_ptr<TCanvas> FIdleCanvas;
    TCanvas *FPaintCanvas = nullptr;
};

// The mouse: where the pointer is, in screen coordinates.
class TMouse
{
public:
    TPoint CursorPos() const;
    void SetCursorPos(const TPoint &Value);
};
extern TMouse *Mouse;

// The control whose window handle this is, or nullptr (also for a destroyed one).
TWinControl *FindControl(HWND Handle);
