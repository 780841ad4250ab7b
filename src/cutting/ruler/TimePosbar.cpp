/*
 * Hosts the ruler block in a panel and keeps panel, scroll bar, zoom controls and block in step.
 * Mouse input goes through the shared pointer helper to the block. A zoom or size change runs
 * Resize, which sizes the buffer, then the scroll range, then the block, because the block's
 * layout reads the bar. Painting goes into an off-screen buffer that Paint copies to the window.
 * Zooms from the buttons or the slider are bracketed by a playhead measurement, so the playhead
 * keeps its place on screen.
 */
#include "src/cutting/ruler/TimePosbar.h"

#include "platform/gr32/Bitmap32List.h"
#include "platform/gr32/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace
{
// Milliseconds, used both as the shortest gap between throttled repaints and as the interval of
// the auto-scroll timer.
constexpr uint32_t RepaintWindowMs = 55;
} // namespace

// --- the picture indexes ---

void TTimePosbarBitmaps::Assign(const TTimePosbarBitmaps &Src)
{
    // Bitmap32List stays as it is, so the copied indexes are looked up in this object's own list,
    // which must hold matching pictures.
    BitmapIdxTimePhone = Src.BitmapIdxTimePhone;
    BitmapIdxMarkerNormal = Src.BitmapIdxMarkerNormal;
    BitmapIdxMarkerMove = Src.BitmapIdxMarkerMove;
    BitmapIdxMarkerDown = Src.BitmapIdxMarkerDown;
    BitmapIdxMarkerSelectNormal = Src.BitmapIdxMarkerSelectNormal;
    BitmapIdxMarkerSelectMove = Src.BitmapIdxMarkerSelectMove;
    BitmapIdxMarkerSelectDown = Src.BitmapIdxMarkerSelectDown;
    BitmapIdxThumbNormal = Src.BitmapIdxThumbNormal;
    BitmapIdxThumbMove = Src.BitmapIdxThumbMove;
    BitmapIdxThumbDown = Src.BitmapIdxThumbDown;
    Change();
}

// The picture still belongs to the list, so the pointer is good only as long as the list keeps it.
TBitmap32 *TTimePosbarBitmaps::GetBitmap(int32_t Index) const
{
    if (!Bitmap32List || Index < 0 || Index >= Bitmap32List->Count())
        return nullptr;
    return &Bitmap32List->Bitmap(Index);
}

void TTimePosbarBitmaps::Change()
{
    if (!FTimePosbarBlock)
        return;
    TTimePosbarBlock &b = *FTimePosbarBlock;
    // A negative index leaves the drawer's present picture alone, while an index past the end of
    // the list sets a null picture.
    const auto put = [this](TStretchDrawer &D, int32_t Index) {
        if (Index >= 0)
            D.SetPieces(GetBitmap(Index), nullptr, nullptr);
    };
    TStretchDrawerEx &m = b.LayerMarkers->MarkerDrawer();
    put(m.NormalDrawer, BitmapIdxMarkerNormal);
    put(m.MoveDrawer, BitmapIdxMarkerMove);
    put(m.DownDrawer, BitmapIdxMarkerDown);
    TStretchDrawerEx &s = b.LayerMarkers->MarkerSelectDrawer();
    put(s.NormalDrawer, BitmapIdxMarkerSelectNormal);
    put(s.MoveDrawer, BitmapIdxMarkerSelectMove);
    put(s.DownDrawer, BitmapIdxMarkerSelectDown);
    if (BitmapIdxTimePhone >= 0)
        b.LayerTime->SetGradientPhone(GetBitmap(BitmapIdxTimePhone));
    TStretchDrawerEx &t = b.LayerThumb->ThumbDrawer();
    put(t.NormalDrawer, BitmapIdxThumbNormal);
    put(t.MoveDrawer, BitmapIdxThumbMove);
    put(t.DownDrawer, BitmapIdxThumbDown);
    // New thumb pictures may have another height than the thumb band, and the block's Resize fits
    // them.
    b.Resize();
}

// --- the control ---

TTimePosbar::TTimePosbar(TComponent *AOwner)
    : TTimePosbar(AOwner, [](TTimePosbar *Host) { return std::make_unique<TTimePosbarBlock>(Host); })
{
}

TTimePosbar::TTimePosbar(TComponent *AOwner, const TBlockMaker &MakeBlock) : TPanel(AOwner)
{
    // The block is made while FScrollBar is still null, so block code that runs this early has to
    // test ScrollBar() first.
    FBuffer = std::make_unique<TBitmap32>();
    FTimePosbarBlock = MakeBlock(this);
    FScrollBar = new TImageScrollBar(this);
    FScrollBar->SetKind(sbHorizontal);
    FScrollBar->SetName(Name() + QStringLiteral("ImageScrollBar"));
    FScrollBar->SetParent(this);
    // The block's ResizeLayers subtracts the same 12 pixels when it works out the thumb height, so
    // the two numbers must change together.
    FScrollBar->SetHeight(12);
    FScrollBar->SetAlign(alBottom);
    FScrollBar->Margins().SetBounds(0, 0, 0, 0);
    FScrollBar->SetAlignWithMargins(true);
    FScrollBar->OnChange = [this](TObject *) { ScrollBarChange(); };
    FTimePosbarBitmaps = std::make_unique<TTimePosbarBitmaps>(FTimePosbarBlock.get());
    SetColor(TColor(0xC0C0C0));
    SetBevelOuter(bvNone);
    FTimerHelper = std::make_unique<TTimer>(this);
    FTimerHelper->SetEnabled(false);
    FTimerHelper->SetInterval(RepaintWindowMs);
    // A tick scrolls only when the tag is 4, so with this tag the timer does nothing but switch
    // itself off.
    FTimerHelper->SetTag(1);
    FTimerHelper->SetOnTimer([this](TObject *) { TimerHelperTimer(); });
}

TTimePosbar::~TTimePosbar()
{
    // The bar is owned as a component and outlives the block released below, so its handler goes
    // first. The setters called with null also take this object's handlers off the buttons and the
    // slider, which may live longer than the ruler.
    FScrollBar->OnChange = nullptr;
    SetButtonScaleUp(nullptr);
    SetButtonScaleDown(nullptr);
    SetScalePosbar(nullptr);
    FBuffer.reset();
    FTimePosbarBlock.reset();
    FTimerHelper.reset();
}

int32_t TTimePosbar::MarkerIndex() const
{
    return FTimePosbarBlock->LayerMarkers->SelectIndex();
}

void TTimePosbar::SetMarkerIndex(int32_t Value)
{
    FTimePosbarBlock->LayerMarkers->SetSelectIndex(Value);
}

// Answers false while there is no block, as during construction and destruction.
bool TTimePosbar::MarkerNumberVisible() const
{
    return FTimePosbarBlock && FTimePosbarBlock->MarkerNumberVisible();
}

void TTimePosbar::SetMarkerNumberVisible(bool Value)
{
    if (FTimePosbarBlock)
        FTimePosbarBlock->SetMarkerNumberVisible(Value);
}

void TTimePosbar::SetButtonScaleUp(TImageButton *Value)
{
    if (Value == FButtonScaleUp)
        return;
    // The old button loses its handlers first, since they capture this ruler and would go on
    // zooming it.
    if (FButtonScaleUp)
        FButtonScaleUp->OnClick = FButtonScaleUp->OnDblClick = nullptr;
    FButtonScaleUp = Value;
    // A double click zooms twice: the click and the double click both step.
    if (Value)
        Value->OnClick = Value->OnDblClick = [this](TObject *Sender) { ButtonScaleClick(Sender); };
}

void TTimePosbar::SetButtonScaleDown(TImageButton *Value)
{
    if (Value == FButtonScaleDown)
        return;
    if (FButtonScaleDown)
        FButtonScaleDown->OnClick = FButtonScaleDown->OnDblClick = nullptr;
    FButtonScaleDown = Value;
    if (Value)
        Value->OnClick = Value->OnDblClick = [this](TObject *Sender) { ButtonScaleClick(Sender); };
}

void TTimePosbar::SetScalePosbar(TPosbar *Value)
{
    if (Value == FPosbarScale)
        return;
    if (FPosbarScale)
        FPosbarScale->OnChangePosBegin = FPosbarScale->OnChangePosMoving = FPosbarScale->OnChangePosEnd =
            nullptr;
    FPosbarScale = Value;
    if (!Value)
        return;
    // The slider's positions are indexes into the block's scale table, not zoom factors. The range
    // is set before the handlers are attached, so setting it does not zoom through them.
    Value->SetMin(TTimePosbarBlock::LowIndexScaleVlues());
    Value->SetMax(TTimePosbarBlock::HighIndexScaleVlues());
    // Start, move and end of a slider drag share one handler, so the zoom follows the slider
    // during the drag.
    Value->OnChangePosBegin = Value->OnChangePosMoving =
        Value->OnChangePosEnd = [this](TObject *Sender, TMovingState, int64_t NewPosition) {
            ScalePosbarChangePos(Sender, NewPosition);
        };
}

void TTimePosbar::ChangeTimePosbarBitmaps()
{
    // Tells PaintBuffer that the pictures were applied once; otherwise the first paint calls this
    // method.
    FChangeBitmaps = true;
    FTimePosbarBitmaps->Change();
}

void TTimePosbar::UpdateHorizScrollBar()
{
    if (!FTimePosbarBlock)
        return;
    TImageScrollBar &sb = *FScrollBar;
    // The page is cleared before Max changes and then set from the new Max. With a block width of
    // 800 at scale 2.5, Max is 2000 and the page 800, so the bar shows and its last position is
    // 1200. At scale 1 both are 800 and the bar hides.
    sb.SetPageSize(0);
    sb.SetMax(RoundPx(FTimePosbarBlock->GetWidth() * FTimePosbarBlock->Scale()));
    sb.SetPageSize(std::min(sb.Max(), Width() - 2 * TTimePosbarBlock::Margin));
    sb.SetVisible(sb.PageSize() < sb.Max());
    sb.SetLargeChange(sb.PageSize());
    // In pixels: a wheel notch of six small steps moves the view 78 pixels, and the edge
    // auto-scroll takes its speeds from the same value.
    sb.SetSmallChange(13);
    if (sb.Position() + sb.PageSize() > sb.Max())
        sb.SetPosition(sb.Max() - sb.PageSize());
}

void TTimePosbar::TakeFocus(const char *Where)
{
    // Focusing a hidden or disabled control or form raises an error in the VCL, hence the tests.
    // What still fails is logged with the caller's name and goes no further, so a click or scroll
    // carries on without focus.
    if (Focused() || !Enabled() || !Showing())
        return;
    const TCustomForm *form = ParentForm();
    if (!form || !form->Enabled() || !form->Showing())
        return;
    try {
        SetFocus();
    } catch (const std::exception &e) {
        if (AppLog)
            AppLog->LogW(
                QStringLiteral("TTimePosbar.%1: %2").arg(QLatin1String(Where), QString::fromUtf8(e.what())));
    }
}

void TTimePosbar::ScrollBarChange()
{
    TakeFocus("ScrollBarChange");
    TImageScrollBar &sb = *FScrollBar;
    // A position past the last page is pulled back, and this call ends without layout or repaint.
    if (sb.Max() < sb.Position() + sb.PageSize()) {
        sb.SetPosition(sb.Max() - sb.PageSize());
        return;
    }
    FTimePosbarBlock->Resize();
    InvalidateComponent(false);
}

void TTimePosbar::InvalidateComponent(bool CheckTime)
{
    const uint32_t now = GetTickCount();
    // The subtraction is done unsigned, so it survives the wrap of the tick counter: from
    // 0xFFFFFFF0 to 0x10 it gives 32 ms, which is within the window. A repaint skipped here is
    // dropped, not postponed, and LastInvalidate stays, so the window does not grow with frequent
    // calls.
    if (CheckTime && uint32_t(std::abs(int32_t(now - LastInvalidate))) <= RepaintWindowMs)
        return;
    Invalidate();
    LastInvalidate = now;
}

void TTimePosbar::PaintBuffer()
{
    if (!FChangeBitmaps)
        ChangeTimePosbarBitmaps();
    // Covers a first paint that comes before any Resize has given the buffer a size. A control
    // without area leaves the buffer empty, and nothing is painted.
    if (FBuffer->Empty() && Width() > 0 && Height() > 0)
        Resize();
    if (!FBuffer->Empty())
        FTimePosbarBlock->Paint(*FBuffer);
}

void TTimePosbar::Paint()
{
    PaintBuffer();
    if (TCanvas *c = Canvas(); c && !FBuffer->Empty())
        c->Draw(0, 0, *FBuffer);
}

void TTimePosbar::Resize()
{
    TPanel::Resize();
    if (!FTimePosbarBlock)
        return;
    FBuffer->SetFont(Font());
    const TRect area = GetBlocksArea();
    // The buffer is reallocated only when the size differs, and an empty area keeps the old
    // picture size.
    if (area.Width() > 0 && area.Height() > 0 &&
        (FBuffer->Width() != area.Width() || FBuffer->Height() != area.Height()))
        FBuffer->SetSize(area.Width(), area.Height());
    // The scroll range has to be right before the block is laid out, since the block reads the
    // bar's position, page and Max.
    UpdateHorizScrollBar();
    FScrollBar->Margins().SetLeft(0);
    FScrollBar->Margins().SetRight(0);
    FTimePosbarBlock->Resize();
}

void TTimePosbar::Refresh()
{
    FTimePosbarBlock->Resize();
    TPanel::Refresh();
}

void TTimePosbar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TakeFocus("MouseDown");
    // The panel's own handling runs before the block sees the press; on move and release the block
    // comes first.
    FPointer.Down(
        *FTimePosbarBlock, [&] { TPanel::MouseDown(Button, Shift, X, Y); }, Button, Shift, X, Y);
    InvalidateComponent(true);
}

void TTimePosbar::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // The answer is passed on as CheckTime: without a pressed button it is true and repaints are
    // throttled, during a drag it is false and a real move repaints at once. A move to the same
    // point repaints nothing.
    if (const auto all = FPointer.Move(
            *FTimePosbarBlock, [&] { TPanel::MouseMove(Shift, X, Y); }, Shift, X, Y))
        InvalidateComponent(*all);
}

void TTimePosbar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FPointer.Up(
        *FTimePosbarBlock, [&] { TPanel::MouseUp(Button, Shift, X, Y); }, Button, Shift, X, Y);
    InvalidateComponent(true);
}

bool TTimePosbar::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    const bool base = TPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    // The live cursor position decides, not MousePos. Without a Mouse object the point is -1, -1,
    // which counts as outside.
    const TPoint c = Mouse ? ScreenToClient(Mouse->CursorPos()) : TPoint{-1, -1};
    if (c.X < 0 || c.Y < 0 || c.X >= Width() || c.Y >= Height())
        return base;
    TStripPointer::Wheel(*FTimePosbarBlock, *FScrollBar, Shift, WheelDelta, [this] { Resize(); });
    // Over the ruler the wheel counts as handled even when the keys held make it do nothing.
    return true;
}

void TTimePosbar::ButtonScaleClick(TObject *Sender)
{
    TTimePosbarBlock &b = *FTimePosbarBlock;
    const double range = b.EndTime() - b.StartTime();
    // Playhead position in content pixels at the current scale. It is called before and after the
    // zoom: 50000 ms in a range of 100000 ms over 1000 pixels is 500 at scale 1 and 1000 at scale
    // 2.
    const auto pix = [&] {
        return RoundPx(b.TimePosition() / (range / std::max(b.GetWidth(), 1) / b.Scale()));
    };
    const int32_t oldPix = pix();
    // Read before the zoom, because ScaleUp and ScaleDown move the bar themselves.
    const int32_t pos = FScrollBar->Position();
    if (Sender == FButtonScaleUp)
        b.ScaleUp();
    else if (Sender == FButtonScaleDown)
        b.ScaleDown();
    // Resize widens the scroll range first, so that the new position fits in it. With the numbers
    // above and a bar at 0, the position becomes 1000 + 0 - 500 = 500, and the playhead stays 500
    // pixels into the view.
    Resize();
    FScrollBar->SetPosition(pix() + pos - oldPix);
    if (OnChangeScale)
        OnChangeScale(this);
}

void TTimePosbar::ScalePosbarChangePos(TObject *Sender, int64_t NewPosition)
{
    TTimePosbarBlock &b = *FTimePosbarBlock;
    const double range = b.EndTime() - b.StartTime();
    const auto pix = [&] { return b.TimePosition() / (range / std::max(b.GetWidth(), 1) / b.Scale()); };
    const int32_t oldPix = RoundPx(pix());
    const int32_t pos = FScrollBar->Position();
    // Clamping to one step beyond the table at both ends keeps the cast from turning a huge value
    // into a valid index; SetScaleToIndex then ignores those two values.
    if (Sender == FPosbarScale)
        b.SetScaleToIndex(int32_t(std::clamp<int64_t>(NewPosition, -1, TTimePosbarBlock::ScaleSteps)));
    Resize();
    // oldPix - pos is the playhead's offset in the view before the zoom, and it is kept as in
    // ButtonScaleClick.
    FScrollBar->SetPosition(RoundPx(pix() - double(oldPix - pos)));
    if (OnChangeScale)
        OnChangeScale(this);
}

void TTimePosbar::TimerHelperTimer()
{
    // Each tick stops the timer and the end of the method starts it again, so a slow scroll can't
    // pile up ticks.
    FTimerHelper->SetEnabled(false);
    if (FTimerHelper->Tag() != 4)
        return;
    const TPoint p = FTimePosbarBlock->MovingPos;
    const int32_t step = FScrollBar->SmallChange();
    if (p.Y >= 0 && p.Y <= Height()) {
        // The bands are tested from the outside in, so the first match is the fastest. With a
        // small step of 13 the left edge gives -39, -26 or -13 pixels, and the right edge 39, 26,
        // 13 or 6. The left bands reach 60 pixels in, the right ones only 6.
        int32_t d = 0;
        if (p.X <= 0)
            d = -3 * step;
        else if (p.X <= 20)
            d = -2 * step;
        else if (p.X <= 60)
            d = -step;
        else if (p.X >= Width())
            d = 3 * step;
        else if (p.X >= Width() - 2)
            d = 2 * step;
        else if (p.X >= Width() - 4)
            d = step;
        else if (p.X >= Width() - 6)
            d = step / 2;
        if (d != 0)
            FScrollBar->SetPosition(FScrollBar->Position() + d);
    }
    FTimerHelper->SetInterval(RepaintWindowMs);
    // The timer goes on only while the thumb is dragged, so letting go ends the scrolling.
    FTimerHelper->SetEnabled(FTimePosbarBlock->LayerThumb->IsMoving());
}
