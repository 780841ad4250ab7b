#pragma once
// File drag and drop, from the desktop and between our windows, in the window system's two forms:
// a registered drop target (DragEnter/DragOver/DragLeave/Drop) and WM_DROPFILES with a drop handle
// read by DragQueryFile. The dragged data is the list of local file names.
#include "platform/rtl/Types.h"
#include "platform/win/Messages.h"

#include <QStringList>

#include <cstdint>

class TControl;
class TWinControl;

using HRESULT = int32_t;
constexpr HRESULT DRAGDROP_S_OK = 0;
constexpr HRESULT DRAGDROP_S_FALSE = 1;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

constexpr uint32_t DROPEFFECT_NONE = 0;
constexpr uint32_t DROPEFFECT_COPY = 1;
constexpr uint32_t DROPEFFECT_MOVE = 2;
constexpr uint32_t DROPEFFECT_LINK = 4;

// Key state bits of the drag calls.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;
constexpr uint32_t MK_ALT = 0x0020;

// The dragged data.
class IDataObject
{
public:
    virtual ~IDataObject() = default;
    // Local file names (the file list format); empty when the data has none.
    virtual QStringList Files() const = 0;
};

// A window's drop target. Points are screen coordinates. Returning DRAGDROP_S_FALSE from DragEnter
// or DragOver, or leaving Effect at DROPEFFECT_NONE, refuses the drop there.
class IDropTarget
{
public:
    virtual ~IDropTarget() = default;
    virtual HRESULT DragEnter(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) = 0;
    virtual HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t &Effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) = 0;
};

// Makes Target receive the drags over the window (a TWinControl handle). One target per window.
HRESULT RegisterDragDrop(HWND Wnd, IDropTarget *Target);
HRESULT RevokeDragDrop(HWND Wnd);

// The drop handle of WM_DROPFILES (its WParam). Valid while the message is handled.
struct TDropFiles {
    QStringList Files;
    TPoint Point; // client coordinates of the window
};
using HDROP = TDropFiles *;

// With Accept, files dropped on the window reach it as WM_DROPFILES (sent, WParam the drop handle).
void DragAcceptFiles(HWND Wnd, bool Accept);
// Index 0xFFFFFFFF gives the number of files; otherwise the file's name goes to FileName and its
// length is returned (0 for a bad index).
uint32_t DragQueryFile(HDROP Drop, uint32_t Index, QString *FileName);
// The drop point in the window's client coordinates; true when it lies in the client area.
bool DragQueryPoint(HDROP Drop, TPoint &Pt);
// Ends use of the handle (the window system frees it after the message).
void DragFinish(HDROP Drop);

// Starts dragging Files from a control of ours (to the desktop or to our windows); returns when the
// drag ends, with the effect the target chose (DROPEFFECT_NONE when refused or cancelled).
uint32_t DoDragFiles(TControl *Source, const QStringList &Files);
