#pragma once
// Panels, pictures, shapes, bevels and splitters: controls that draw themselves.
#include "platform/vcl/Controls.h"

#include <QImage>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl
{
public:
    explicit TPanel(TComponent *AOwner);
    ~TPanel() override;
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int32_t Value);
    // The caption is drawn centred vertically, placed horizontally by Alignment.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);

protected:
    void Paint() override;
    void AlignControls(TRect &Rect) override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int32_t FBevelWidth = 1;
    TAlignment FAlignment = taCenter;
    bool FShowCaption = true;
};

// A picture drawn as it is, centred, stretched or fitted in proportion.
class TImage : public TGraphicControl
{
public:
    explicit TImage(TComponent *AOwner);
    ~TImage() override;
    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &Value);
    // Loads a picture file; false (picture unchanged) when it cannot be read.
    bool LoadFromFile(const QString &FileName);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    // Fits the bounds to the picture when it changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Where the picture lands in the client area.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    QImage FPicture;
    bool FStretch = false;
    bool FProportional = false;
    bool FCenter = false;
    bool FAutoSize = false;
};

// Draws only through OnPaint on its Canvas.
class TPaintBox : public TGraphicControl
{
public:
    explicit TPaintBox(TComponent *AOwner);
    ~TPaintBox() override;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl
{
public:
    explicit TShape(TComponent *AOwner);
    ~TShape() override;
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value);
    // Edit in place and call Invalidate, or assign whole with the setters.
    TBrush &Brush() { return FBrush; }
    TPen &Pen() { return FPen; }
    void SetBrush(const TBrush &Value);
    void SetPen(const TPen &Value);

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    TShapeType FShape = stRectangle;
    TBrush FBrush;
    TPen FPen;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl
{
public:
    explicit TBevel(TComponent *AOwner);
    ~TBevel() override;
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// NewSize is the size the resized control would get; clear Accept to refuse it.
using TCanResizeEvent = std::function<void(TObject *Sender, int32_t &NewSize, bool &Accept)>;

// Dragging resizes the control aligned just before it (on its side of the parent).
class TSplitter : public TGraphicControl
{
public:
    explicit TSplitter(TComponent *AOwner);
    ~TSplitter() override;
    // The smallest size of the resized control and of the space left for the alClient one.
    int32_t MinSize() const { return FMinSize; }
    void SetMinSize(int32_t Value) { FMinSize = Value; }
    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;
    // The control a drag resizes now (nullptr when none touches the splitter).
    TControl *ResizeControl() const;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseEnter() override;
    void Paint() override;

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    int32_t SizeOf(const TControl *C) const;
    // Room the parent leaves the resized control: its current size plus the free space.
    int32_t MaxSize() const;
    TControl *FControl = nullptr;
    int32_t FDownPos = 0;
    int32_t FStartSize = 0;
    int32_t FMinSize = 30;
};
