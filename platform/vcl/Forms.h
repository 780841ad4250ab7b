#pragma once
// Forms (top-level windows), frames, and the screen. ShowModal runs a nested event loop with the
// form window-modal and returns the ModalResult that ended it. Main thread only.
#include "platform/vcl/Controls.h"

#include <memory>
#include <vector>

class QEventLoop;
class QObject;
class QScrollArea;
class TMainMenu;
class QScrollBar;

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TCustomForm : public TWinControl
{
public:
    // A hidden top-level window. Its window stays over the form that owns it, if any.
    explicit TCustomForm(TComponent *AOwner);
    ~TCustomForm() override;

    void Show();
    void Hide();
    // Raises EInvalidOperation when the form is visible already or another modal loop of this form
    // runs. Returns the ModalResult that ended the loop (mrCancel when the application quits).
    // Escape that no control takes presses the Cancel button, or without one closes the form with
    // mrCancel.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // A non-zero value ends a running ShowModal (after OnCloseQuery and OnClose agree).
    void SetModalResult(TModalResult Value);
    bool Modal() const { return FModalLoop != nullptr; }
    // Asks OnCloseQuery, then OnClose with the action (caHide by default), then acts on it.
    // Inside ShowModal it only sets ModalResult to mrCancel. Closing the main form ends the run.
    void Close();
    // OnCloseQuery's answer (true without a handler).
    virtual bool CloseQuery();
    void SetVisible(bool Value) override;
    // Without a parent the form is a window of its own again.
    void SetParent(TWinControl *AParent) override;

    // Fire OnCreate / OnDestroy: a derived form calls DoCreate at the end of its constructor and
    // DoDestroy at the start of its destructor, where its own members still live.
    void DoCreate();
    void DoDestroy();

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState Value);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    // Whole-window opacity (0..255) while AlphaBlend is on.
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(uint8_t Value);
    // Per-pixel alpha: the window shows what Paint draws with its alpha, nothing behind it is filled.
    bool Translucent() const { return FTranslucent; }
    void SetTranslucent(bool Value);
    // Shown without taking the activation from the active window (drag pictures, hint windows).
    bool ShowWithoutActivation() const { return FShowWithoutActivation; }
    void SetShowWithoutActivation(bool Value);
    // The form this one stays over and blocks while modal; by default the form that owns it. While
    // it runs modal it stays over the window on top instead: the innermost modal window when one
    // shows (unless that one is the form's own or the form's own stays over it), else the active
    // form, else the main form. A modal run never stays over a window another modal one blocks.
    TCustomForm *PopupParent() const;
    void SetPopupParent(TCustomForm *Value);
    bool Active() const;
    // The focused control on this form, if any.
    TWinControl *ActiveControl() const;
    void SetActiveControl(TWinControl *Value);
    TCanvas *Canvas() const;
    void BringToFront();
    // WM_CLOSE closes the form as Close does. WM_EXITSIZEMOVE arrives once a move or size of the
    // shown window by the window system has come to rest.
    void WndProc(TMessage &Message) override;

    // The menu bar sits above the client area: aligned children start below it.
    TMainMenu *Menu() const { return FMenu; }
    void SetMenu(TMainMenu *Value);
    // Height of the menu bar (0 without a menu or with no visible entry).
    int32_t MenuHeight() const;
    // Runs the main menu's item for a key with its shift state; true when one ran. The form asks
    // this before the focused control sees the key.
    virtual bool IsShortCut(uint16_t Key, TShiftState Shift);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void DoClose(TCloseAction &Action);
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void PaintWindow(QPainter &Painter) override;
    void AlignControls(TRect &Rect) override;

private:
    friend class TFormBridge;
    friend class TScreen;
    void ApplyWindowFlags();
    void PlaceOnFirstShow();
    void WindowCloseRequested();
    void WindowActivationChanged(bool NowActive);
    // The window a modal run stays over when none is set or owns this one, or when that one is
    // blocked by another modal window; cleared after the run.
    void BorrowModalOwner();
    void ReturnModalOwner();

    TModalResult FModalResult = mrNone;
    QEventLoop *FModalLoop = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    bool FKeyPreview = false;
    bool FAlphaBlend = false;
    uint8_t FAlphaBlendValue = 255;
    bool FTranslucent = false;
    bool FShowWithoutActivation = false;
    bool FActive = false;
    bool FPlaced = false;
    bool FClosing = false;
    TCustomForm *FPopupParent = nullptr;
    TCustomForm *FModalOwner = nullptr;
    // A system dialog the modal run stays over; it outlives the run (its own run is the one below).
    QWidget *FModalOverWidget = nullptr;
    TMainMenu *FMenu = nullptr;
    std::unique_ptr<TCanvas> FIdleCanvas;
    TCanvas *FPaintCanvas = nullptr;
    std::unique_ptr<QObject> FFormBridge;
};

// The key a form offers its shortcut handler: the virtual key code and the shift state.
struct TWMKey {
    uint16_t CharCode = 0;
    TShiftState Shift;
};
using TShortCutEvent = std::function<void(TWMKey &Msg, bool &Handled)>;

class TForm : public TCustomForm
{
public:
    explicit TForm(TComponent *AOwner) : TCustomForm(AOwner) {}

    // OnShortCut first; the menu's shortcuts only when it leaves the key unhandled.
    bool IsShortCut(uint16_t Key, TShiftState Shift) override;

    TShortCutEvent OnShortCut;
};

// Window-layer classes whose names the system's own code reuses for other things (the timeline's
// slide is a TFrame) live in this namespace; the windows derive from vcl::TFrame.
namespace vcl
{
// A reusable group of controls placed on a parent like a panel.
class TFrame : public TCustomControl
{
public:
    explicit TFrame(TComponent *AOwner);
};
} // namespace vcl

// One scroll bar of a scroll box: Position is the scrolled offset in pixels, Range the scrolled
// area's extent along the bar.
class TControlScrollBar
{
public:
    TControlScrollBar(QScrollArea *Area, bool Vertical) : FArea(Area), FVertical(Vertical) {}
    int32_t Position() const;
    // Kept within 0 .. Range - client extent.
    void SetPosition(int32_t Value);
    int32_t Range() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Whether the bar is shown now (there is more to scroll to).
    bool IsScrollBarVisible() const;

private:
    QScrollBar *Bar() const;
    QScrollArea *FArea;
    bool FVertical;
    bool FVisible = true;
};

// Children sit in a scrolled area as large as the client area and the children's extent together;
// the bars appear when the children reach past the client area. Children keep their coordinates in
// the scrolled area.
class TScrollBox : public TWinControl
{
public:
    explicit TScrollBox(TComponent *AOwner);
    ~TScrollBox() override;
    TControlScrollBar &HorzScrollBar() { return FHorzScrollBar; }
    TControlScrollBar &VertScrollBar() { return FVertScrollBar; }
    // Scrolls so that AControl (a child) is visible.
    void ScrollInView(TControl *AControl);
    // Recomputes the scrolled area after children moved or resized.
    void UpdateScrollRange();

protected:
    QWidget *ClientWidget() const override { return FContent; }
    void AlignControls(TRect &Rect) override;
    void ColorChanged() override;

private:
    QScrollArea *FArea;
    QWidget *FContent;
    TControlScrollBar FHorzScrollBar;
    TControlScrollBar FVertScrollBar;
};

struct TMonitor {
    int32_t MonitorNum = 0;
    bool Primary = false;
    TRect BoundsRect;
    TRect WorkareaRect;
    int32_t Left() const { return BoundsRect.Left; }
    int32_t Top() const { return BoundsRect.Top; }
    int32_t Width() const { return BoundsRect.Width(); }
    int32_t Height() const { return BoundsRect.Height(); }
};

// The screen: global cursor, active form, monitors in system order, and the primary screen's size.
class TScreen : public TComponent
{
public:
    explicit TScreen(TComponent *AOwner);

    TCursor Cursor() const { return FCursor; }
    // Any value but crDefault overrides every window's cursor until set back to crDefault.
    void SetCursor(TCursor Value);
    // The active form, or nullptr.
    TCustomForm *ActiveForm() const;
    // The innermost modal window shown (a modal form's or a system dialog's), or nullptr: a box or
    // dialog shown now stays over it, as every window under it is blocked.
    QWidget *ModalWindow() const;
    TWinControl *ActiveControl() const;
    int32_t MonitorCount() const;
    // Raises EListError for an index out of range.
    TMonitor Monitors(int32_t Index) const;
    TMonitor MonitorFromPoint(const TPoint &P) const;
    TMonitor MonitorFromWindow(HWND Handle) const;
    // Primary screen: its work area (without panels), size and logical dots per inch.
    TRect WorkAreaRect() const;
    int32_t Width() const;
    int32_t Height() const;
    int32_t PixelsPerInch() const;

private:
    friend class TCustomForm;
    TCursor FCursor = crDefault;
    // The form activated last. Like the system we model, it stays the active form while the
    // application is in the background, and hands over to the main window when it hides.
    TCustomForm *FLastActive = nullptr;
};

extern TScreen *Screen;
