/*
 * Implements simple visual controls: a bevelled panel, an image, a paint box, shapes, bevel lines
 * and a splitter that resizes its neighbour. Setters that affect only the look store the value and
 * request a repaint, while the panel's bevel setters also realign its children, since bevels take
 * room from them. Drawing goes through the control's canvas in Paint or directly to a QPainter in
 * PaintWindow. The splitter keeps state across a drag: the press picks the neighbour, moves resize
 * it and the release ends the drag.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/StdCtrlsPrivate.h"

#include <QPainter>

#include <algorithm>

using namespace vcl_std;

namespace
{
// One-pixel frame: top and left in TopLeft, bottom and right in BottomRight.
void Frame3D(TCanvas &Canvas, TRect &R, TColor TopLeft, TColor BottomRight, int32_t Width)
{
    // Each pass draws one ring and shrinks R by a pixel on every side, leaving the caller the area
    // inside: 0 to 100 with Width 2 becomes 2 to 98. Bottom and right are drawn last and so own
    // the two corners they share with the top and left edges. The loop stops early when R is too
    // small for another ring.
    for (int32_t i = 0; i < Width && R.Width() > 1 && R.Height() > 1; ++i) {
        Canvas.Brush().Style = bsSolid;
        Canvas.Brush().Color = ColorToRGB(TopLeft);
        Canvas.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
        Canvas.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
        Canvas.Brush().Color = ColorToRGB(BottomRight);
        Canvas.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
        Canvas.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
}

// bvSpace draws nothing but still shrinks R, and bvNone leaves R alone. Calling this for the outer
// and then the inner bevel nests them.
void DrawBevel(TCanvas &Canvas, TRect &R, TBevelCut Cut, int32_t Width)
{
    if (Cut == bvLowered)
        Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, Width);
    else if (Cut == bvRaised)
        Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, Width);
    else if (Cut == bvSpace)
        R = Rect(R.Left + Width, R.Top + Width, R.Right - Width, R.Bottom - Width);
}

// Must match what DrawBevel takes from each side, or children would overlap the bevels or leave a
// gap. A raised outer and no inner bevel of width 2 give an inset of 2.
int32_t BevelSpace(TBevelCut Cut, int32_t Width)
{
    return Cut == bvNone ? 0 : Width;
}
} // namespace

// ---- TPanel ----

TPanel::TPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetBounds(Left(), Top(), 185, 41);
}

TPanel::~TPanel() = default;

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int32_t Value)
{
    // At least one pixel; a bevel is switched off with bvNone, not with a width of zero.
    FBevelWidth = std::max(1, Value);
    Realign();
    Invalidate();
}

void TPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    Invalidate();
}

void TPanel::AlignControls(TRect &Rect)
{
    // Children stay inside the bevels.
    const int32_t inset = BevelSpace(FBevelOuter, FBevelWidth) + BevelSpace(FBevelInner, FBevelWidth);
    // The parameter hides the global Rect function, hence the "::".
    Rect = ::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
    TCustomControl::AlignControls(Rect);
}

void TPanel::Paint()
{
    TCanvas &canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = ColorToRGB(Color());
    canvas.FillRect(r);
    // Each call shrinks r, so the caption below is placed and clipped inside both bevels.
    DrawBevel(canvas, r, FBevelOuter, FBevelWidth);
    DrawBevel(canvas, r, FBevelInner, FBevelWidth);
    if (FShowCaption && !Caption().isEmpty()) {
        canvas.Font() = Font();
        canvas.Font().Color = ColorToRGB(Font().Color);
        // A clear brush keeps the text from filling a box over the panel's background.
        canvas.Brush().Style = bsClear;
        const TSize extent = canvas.TextExtent(Caption());
        // Centred unless left or right justified. With r.Left 2, width 181 and a 60-pixel caption,
        // x = 2 + 60 = 62. A caption that is too wide starts left of r and is clipped at both
        // ends.
        int32_t x = r.Left + (r.Width() - extent.cx) / 2;
        if (FAlignment == taLeftJustify)
            x = r.Left + 2;
        else if (FAlignment == taRightJustify)
            x = r.Right - 2 - extent.cx;
        canvas.TextRect(r, x, r.Top + (r.Height() - extent.cy) / 2, Caption());
    }
    TCustomControl::Paint();
}

// ---- TImage ----

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 105, 105);
}

TImage::~TImage() = default;

void TImage::SetPicture(const QImage &Value)
{
    FPicture = Value;
    // A null picture leaves the control's size as it was.
    if (FAutoSize && !FPicture.isNull())
        SetBounds(Left(), Top(), FPicture.width(), FPicture.height());
    Invalidate();
}

bool TImage::LoadFromFile(const QString &FileName)
{
    // Loading into a local keeps the current picture when the file cannot be read.
    QImage image;
    if (!image.load(FileName))
        return false;
    SetPicture(image);
    return true;
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value && !FPicture.isNull())
        SetBounds(Left(), Top(), FPicture.width(), FPicture.height());
}

// Where the picture goes, in the control's coordinates. Stretch alone fills the control,
// Proportional alone only shrinks a picture that is too large, and both together also enlarge a
// small one. A 400x200 picture in a 100x100 control with Proportional scales by 0.25 to 100x50,
// and Center then puts it at y = 25.
TRect TImage::DestRect() const
{
    int32_t w = FPicture.width(), h = FPicture.height();
    const int32_t cw = Width(), ch = Height();
    // Also guards the divisions below against a null picture.
    if (w <= 0 || h <= 0)
        return Rect(0, 0, 0, 0);
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional) {
            // Keep the aspect: fill the width unless that overflows the height.
            const double scale = std::min(double(cw) / w, double(ch) / h);
            // Rounds to the nearest pixel but never to nothing: a 1000x2 picture scaled by 0.1
            // would otherwise lose its height.
            w = std::max(1, static_cast<int32_t>(w * scale + 0.5));
            h = std::max(1, static_cast<int32_t>(h * scale + 0.5));
        } else {
            w = cw;
            h = ch;
        }
    }
    int32_t x = 0, y = 0;
    if (FCenter) {
        // Negative when an unscaled picture is larger than the control, which shows its middle:
        // 200 pixels in a width of 100 start at -50.
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return Bounds(x, y, w, h);
}

void TImage::Paint()
{
    if (!FPicture.isNull())
        Canvas()->StretchDraw(DestRect(), FPicture);
    TGraphicControl::Paint();
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 105, 105);
}

TPaintBox::~TPaintBox() = default;

// ---- TShape ----

TShape::TShape(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 65, 65);
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType Value)
{
    FShape = Value;
    Invalidate();
}

void TShape::SetBrush(const TBrush &Value)
{
    FBrush = Value;
    Invalidate();
}

void TShape::SetPen(const TPen &Value)
{
    FPen = Value;
    Invalidate();
}

void TShape::PaintWindow(QPainter &Painter)
{
    // An outline is centred on its path, so the shape is inset by half the pen to stay within the
    // control. A clear pen takes no room, and a width of 0 counts as 1. For a 65-pixel control and
    // a pen of 1, w is 64 and the rectangle below runs 63 pixels from 0.5.
    const int32_t pw = FPen.Style == psClear ? 0 : std::max(1, FPen.Width);
    int32_t x = pw / 2, y = pw / 2;
    int32_t w = Width() - pw, h = Height() - pw;
    // The equal-sided shapes use the shorter side and are centred along the longer one.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        const int32_t side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    // Smoothing is for curves; rectangles and squares keep crisp edges without it.
    Painter.setRenderHint(QPainter::Antialiasing, FShape != stRectangle && FShape != stSquare);
    if (pw > 0)
        Painter.setPen(QPen(ToQColor(FPen.Color), pw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        Painter.setPen(Qt::NoPen);
    if (FBrush.Style == bsClear)
        Painter.setBrush(Qt::NoBrush);
    else
        Painter.setBrush(ToQColor(FBrush.Color));
    // A pen of width 1 draws on the pixel edge; shapes keep within the bounds.
    const QRectF r(x + (pw % 2 ? 0.5 : 0.0), y + (pw % 2 ? 0.5 : 0.0), std::max(0, w - (pw % 2)),
                   std::max(0, h - (pw % 2)));
    switch (FShape) {
    case stRoundRect:
    case stRoundSquare: {
        // The corner radius follows the size: a shorter side of 64 gives 8.
        const double radius = std::min(w, h) / 8.0;
        Painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        Painter.drawEllipse(r);
        break;
    default:
        Painter.drawRect(r);
        break;
    }
}

// ---- TBevel ----

TBevel::TBevel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 50, 50);
}

TBevel::~TBevel() = default;

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    FStyle = Value;
    Invalidate();
}

void TBevel::PaintWindow(QPainter &Painter)
{
    const QColor dark = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
    // The first colour goes to the upper or left edge and the second to the lower or right one, so
    // swapping dark and light turns a sunken look into a raised one.
    const QColor first = FStyle == bsLowered ? dark : light;
    const QColor second = FStyle == bsLowered ? light : dark;
    const int w = Width(), h = Height();
    // Both end points are drawn, so the last pixel of a side is at w - 1 or h - 1.
    auto line = [&](const QColor &C, int X1, int Y1, int X2, int Y2) {
        Painter.setPen(C);
        Painter.drawLine(X1, Y1, X2, Y2);
    };
    switch (FShape) {
    case bsBox:
        line(first, 0, 0, w - 1, 0);
        line(first, 0, 0, 0, h - 1);
        line(second, 0, h - 1, w - 1, h - 1);
        line(second, w - 1, 0, w - 1, h - 1);
        break;
    case bsFrame:
        // Two outlines one pixel apart make an etched frame. drawRect with a one-pixel pen covers
        // one pixel more than the given size, so at w = 50 they span 0 to 48 and 1 to 49.
        Painter.setPen(first);
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(0, 0, w - 2, h - 2);
        Painter.setPen(second);
        Painter.drawRect(1, 1, w - 2, h - 2);
        break;
    case bsTopLine:
        line(first, 0, 0, w - 1, 0);
        line(second, 0, 1, w - 1, 1);
        break;
    case bsBottomLine:
        line(first, 0, h - 2, w - 1, h - 2);
        line(second, 0, h - 1, w - 1, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h - 1);
        line(second, 1, 0, 1, h - 1);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h - 1);
        line(second, w - 1, 0, w - 1, h - 1);
        break;
    // Draws nothing and only takes up room in the layout.
    case bsSpacer:
        break;
    }
}

// ---- TSplitter ----

TSplitter::TSplitter(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetAlign(alLeft);
    SetBounds(Left(), Top(), 3, 100);
    SetCursor(crHSplit);
}

TSplitter::~TSplitter() = default;

// The extent that a drag changes: height for a horizontal splitter, width otherwise.
int32_t TSplitter::SizeOf(const TControl *C) const
{
    return Horizontal() ? C->Height() : C->Width();
}

// Finds the control a drag resizes: the first visible sibling with the splitter's own alignment
// whose edge meets it exactly. For alLeft, a sibling at 0 with width 150 matches a splitter at
// 150, but not one at 151. Returns null without a parent or when the alignment names no side, and
// then dragging does nothing.
TControl *TSplitter::ResizeControl() const
{
    TWinControl *parent = Parent();
    if (!parent || Align() == alNone || Align() == alClient || Align() == alCustom)
        return nullptr;
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl *c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        // The neighbour whose edge touches ours on the side it is aligned to.
        const bool touches = (Align() == alLeft && c->Left() + c->Width() == Left()) ||
                             (Align() == alRight && c->Left() == Left() + Width()) ||
                             (Align() == alTop && c->Top() + c->Height() == Top()) ||
                             (Align() == alBottom && c->Top() == Top() + Height());
        if (touches)
            return c;
    }
    return nullptr;
}

int32_t TSplitter::MaxSize() const
{
    // Not checked for null: MouseMove gets here only after ResizeControl has found a neighbour,
    // which takes a parent.
    TWinControl *parent = Parent();
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl *c = parent->Controls(i);
        if (c->Visible() && c->Align() == alClient)
            return FStartSize + SizeOf(c) - FMinSize;
    }
    // With no client-aligned control to take room from, the limit is the parent's client extent
    // less the splitter itself.
    return (Horizontal() ? parent->ClientHeight() : parent->ClientWidth()) - SizeOf(this);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Stays null when there is nothing to resize, which makes the later move and release do
    // nothing.
    FControl = ResizeControl();
    if (!FControl)
        return;
    // Positions in the parent's coordinates: the splitter itself moves during the drag.
    FDownPos = Horizontal() ? Top() + Y : Left() + X;
    FStartSize = SizeOf(FControl);
}

void TSplitter::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FControl || !Shift.Contains(ssLeft))
        return;
    int32_t delta = (Horizontal() ? Top() + Y : Left() + X) - FDownPos;
    // On these sides the neighbour lies beyond the splitter and grows as the mouse moves left or
    // up: 20 pixels left from a start size of 150 asks for 170.
    if (Align() == alRight || Align() == alBottom)
        delta = -delta;
    // std::clamp needs its lower bound not to exceed the upper. The inner max ensures that, and
    // FMinSize wins when there is too little room.
    int32_t newSize = std::clamp(FStartSize + delta, FMinSize, std::max(FMinSize, MaxSize()));
    if (newSize == SizeOf(FControl))
        return;
    bool accept = true;
    // The handler can refuse the size through accept or change it, so newSize is compared with the
    // current size again afterwards.
    if (OnCanResize)
        OnCanResize(this, newSize, accept);
    if (!accept || newSize == SizeOf(FControl))
        return;
    if (Horizontal())
        FControl->SetHeight(newSize);
    else
        FControl->SetWidth(newSize);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && FControl) {
        // Cleared before OnMoved runs, so the handler sees the drag as finished. OnMoved also
        // fires after a press and release that changed no size.
        FControl = nullptr;
        if (OnMoved)
            OnMoved(this);
    }
}

// Done on entry because the alignment can change after the constructor has set the cursor for
// alLeft.
void TSplitter::MouseEnter()
{
    // The cursor follows the side the splitter is aligned to.
    SetCursor(Horizontal() ? crVSplit : crHSplit);
    TGraphicControl::MouseEnter();
}

void TSplitter::Paint()
{
    TCanvas &canvas = *Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = ColorToRGB(Color());
    canvas.FillRect(ClientRect());
    TGraphicControl::Paint();
}
