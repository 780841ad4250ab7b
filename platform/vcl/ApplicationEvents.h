#pragma once
// TApplicationEvents: the application-wide events of every window of the process. OnMessage sees
// each key, mouse-button, mouse-move and wheel event before any control does, as the window
// message it stands for; setting Handled swallows it. The other events report activation of the
// application, minimizing and restoring of the main form, unhandled exceptions, a change of the
// system font and a hint about to show. Main thread only; one or more may exist at a time.
#include "platform/rtl/Types.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Component.h"
#include "platform/win/Messages.h"

#include <QString>
#include <functional>
#include <memory>

class TControl;

constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// Ctrl+Break.
constexpr uint16_t VK_CANCEL = 0x03;

// A queued input message (mouse key-state flags in wParam are DragDrop.h's MK_ values): the windowed control
// it is for (null when the widget belongs to no control), the message and its parameters as the window system
// packs them (mouse positions in lParam are the target's client co-ordinates, y in the high word; the wheel's
// are screen co-ordinates and its delta is the high word of wParam) and the screen position of the cursor.
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    TPoint pt;
};

// What a hint about to show may change: its text (through HintStr), position and time-out.
struct THintInfo {
    TControl *HintControl = nullptr;
    TPoint CursorPos;
    TPoint HintPos;
    // Milliseconds the hint stays up; 0 or less leaves it to the platform.
    int32_t HideTimeout = 0;
};

using TMessageEvent = std::function<void(TMsg &Msg, bool &Handled)>;
using TSettingChangeEvent =
    std::function<void(TObject *Sender, int32_t Flag, const QString &Section, int32_t &Result)>;
using TShowHintEvent = std::function<void(QString &HintStr, bool &CanShow, THintInfo &HintInfo)>;

class TApplicationEvents : public TComponent
{
public:
    explicit TApplicationEvents(TComponent *AOwner);
    ~TApplicationEvents() override;

    // A rewritten hwnd or lParam with Handled left false sends the rewritten message instead.
    TMessageEvent OnMessage;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    // Exceptions handed to Application->HandleException; without a handler the earlier one runs.
    TExceptionEvent OnException;
    // The system font changed: Section is "WindowMetrics".
    TSettingChangeEvent OnSettingChange;
    TShowHintEvent OnShowHint;

private:
    class TFilter;
    friend class TFilter;
    std::unique_ptr<TFilter> FFilter;
    TExceptionEvent FPreviousException;
};

// Delivers an input message straight to a control, as SendMessage would: OnMessage does not see it.
// False when Wnd is no control or the message is no key, mouse or wheel message.
bool SendInputMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
