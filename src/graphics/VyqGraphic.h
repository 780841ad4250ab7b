#pragma once
// Base of every drawable object of the graphics library: a Data tag, the events through which an
// object asks its document for print mode, units, resolution, design scale and viewport, the
// conversions between stored, design and screen coordinates, and the virtual input and drawing
// operations. TVyqGraphicList routes mouse input to its active item and paints its items in order.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqUtils.h"

#include <QString>
#include <cstdint>
#include <functional>

class TBitmap32;

enum TVyqPaintFlagItem { pf_Bitmap, pf_Corner, pf_Print };
using TVyqPaintFlag = TEnumSet<TVyqPaintFlagItem>;
enum TVyqHitTestFlagItem { htf_Bitmap, htf_Corner };
using TVyqHitTestFlag = TEnumSet<TVyqHitTestFlagItem>;
using TVyqMouseButtons = TEnumSet<TMouseButton>;

using TVyqSetPrintModeEvent = std::function<void(TObject *Sender, bool Mode)>;
using TVyqGetPrintModeEvent = std::function<void(TObject *Sender, bool &Mode)>;
using TVyqSetUnitsEvent = std::function<void(TObject *Sender, TVyqUnits Units)>;
using TVyqGetUnitsEvent = std::function<void(TObject *Sender, TVyqUnits &Units)>;
using TVyqSetDpiEvent = std::function<void(TObject *Sender, float Dpi)>;
using TVyqGetDpiEvent = std::function<void(TObject *Sender, float &Dpi)>;
using TVyqSetDesignEvent = std::function<void(TObject *Sender, float Scale)>;
using TVyqGetDesignEvent = std::function<void(TObject *Sender, float &Scale)>;
using TVyqSetViewportEvent =
    std::function<void(TObject *Sender, const TFloatPoint &Shift, const TFloatPoint &Scale)>;
using TVyqGetViewportEvent = std::function<void(TObject *Sender, TFloatPoint &Shift, TFloatPoint &Scale)>;
using TVyqUpdateArea = std::function<void(TObject *Sender, const TFloatRect &Rect)>;

class TVyqGraphic : public TVyqObject6
{
    VYQ_CLASS(TVyqGraphic)
public:
    TVyqSetPrintModeEvent OnSetPrintMode;
    TVyqGetPrintModeEvent OnGetPrintMode;
    TVyqSetUnitsEvent OnSetUnits;
    TVyqGetUnitsEvent OnGetUnits;
    TVyqSetDpiEvent OnSetDpi;
    TVyqGetDpiEvent OnGetDpi;
    TVyqSetDesignEvent OnSetDesign;
    TVyqGetDesignEvent OnGetDesign;
    TVyqSetViewportEvent OnSetViewport;
    TVyqGetViewportEvent OnGetViewport;
    TVyqUpdateArea OnUpdateArea;

    const QString &Data() const { return mData; }
    void SetData(const QString &Value) { mData = Value; }

    bool PrintMode() const;
    void SetPrintMode(bool Value);
    TVyqUnits Units() const;
    void SetUnits(TVyqUnits Value);
    float Dpi() const;
    void SetDpi(float Value);
    void SetDesign(float Scale);
    void GetDesign(float &Scale) const;
    float Design() const;

    float OrigToDesign(float Value) const;
    TFloatPoint OrigToDesign(const TFloatPoint &Value) const;
    TFloatRect OrigToDesign(const TFloatRect &Value) const;
    float DesignToOrig(float Value) const;
    TFloatPoint DesignToOrig(const TFloatPoint &Value) const;
    TFloatRect DesignToOrig(const TFloatRect &Value) const;

    virtual void SetViewport(const TFloatPoint &Shift, const TFloatPoint &Scale);
    virtual void GetViewport(TFloatPoint &Shift, TFloatPoint &Scale) const;
    float ScreenToView(float Value) const;
    TFloatPoint ScreenToView(const TFloatPoint &Value) const;
    TFloatRect ScreenToView(const TFloatRect &Value) const;
    float ViewToScreen(float Value) const;
    TFloatPoint ViewToScreen(const TFloatPoint &Value, bool Mini) const;
    TFloatRect ViewToScreen(const TFloatRect &Value, bool Mini) const;

    // A cursor for a point in screen pixels; -1 when nothing is hit.
    virtual TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point);
    virtual void MouseClick(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point);
    virtual void MouseMove(TShiftState Shift, const TFloatPoint &Point);
    virtual void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag);
    // Paints the object at its stored size, in print mode, into Buffer (sized first when empty).
    virtual void Print(TBitmap32 *Buffer);

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    // The size an empty print buffer takes: the position size of positioned objects, the location
    // size of located ones; none for the rest.
    virtual TFloatPoint PrintSize() const { return {0, 0}; }

public:
    // The position rectangle that the list's hit test compares; false for objects without one.
    virtual bool HitPosition(TFloatRect &Rect) const
    {
        (void)Rect;
        return false;
    }

protected:
    QString mData;
};

class TVyqGraphicList : public TVyqObjectList2
{
    VYQ_CLASS(TVyqGraphicList)
public:
    TVyqGraphic *Active() const { return mActive; }
    void SetActive(TVyqGraphic *Value) { mActive = Value; }
    TVyqMouseButtons Buttons() const { return mButtons; }

    // The cursor of the item under the point; the item becomes Active. While a button is held the
    // last answer stands.
    virtual TCursor HitTest(const TFloatPoint &Point);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point);
    virtual void MouseClick(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point);
    virtual void MouseMove(TShiftState Shift, const TFloatPoint &Point);
    virtual void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag);

protected:
    void SetupObject() override;

public:
    // An item that leaves the list stops being Active.
    void Remove(TVyqObject *Item) override;

protected:
    // Hover marks of layers; the list of layers gives them meaning, other lists have none.
    virtual void MarkHover(TVyqGraphic *Item, bool Notify);
    virtual void ClearHoverMarks(TVyqGraphic *Except);
    // The pass that picks semi-transparent layers by their bounds; none in other lists.
    virtual TVyqGraphic *TransparentPass(const TFloatPoint &Point, TCursor &Cursor);
    // Whether the body mark notifies (the document's repaint setting for layers).
    virtual bool NotifyBodyMark() const { return true; }
    // The item of a body pass: the innermost of the items whose hit test answers.
    TVyqGraphic *BodyCandidate(const TFloatPoint &Point, const std::function<TCursor(TVyqGraphic *)> &Ask);

    TVyqGraphic *mActive = nullptr;
    TVyqMouseButtons mButtons;
    TFloatPoint mLastMouse{0, 0};
    TCursor mCursor = 0;
};

void RegisterVyqGraphicClasses();
