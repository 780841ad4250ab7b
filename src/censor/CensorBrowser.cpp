/*
 * Shows a zoomable time strip on a panel, with a scroll bar below and optional outside controls
 * for the scale. The panel owns a TCensorBrowserBlock, which paints the strip into an off-screen
 * buffer, and serves as that block's host. Mouse input goes through FPointer to the block, which
 * calls back through the host methods at the end; those work the scroll bar, timer and scale
 * controls or raise the panel's events. After a change of scale, Resize has to run before the
 * scroll position is set, because it brings the bar's range up to date.
 */
#include "src/censor/CensorBrowser.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Serves both as the shortest gap between throttled repaints and as the interval of the scrolling
// timer.
constexpr uint32_t RepaintMs = 55;

// A picture of Width by Height: rows 0 .. Tip - 1 narrow to a point at the top, as the strip's hit
// test expects; the rest is a Stem-wide column (the whole width when Stem is 0) under the head.
void DrawPointed(TBitmap32 &B, int32_t Width, int32_t Height, int32_t Tip, int32_t HeadHeight, int32_t Stem,
                 TColor32 Fill, TColor32 Edge)
{
    B.SetSize(Width, Height);
    B.Clear(0);
    // The clear corners beside the tip show what lies under the picture.
    B.SetDrawMode(dmBlend);
    for (int32_t y = 0; y < Height; ++y) {
        int32_t l = 0, r = Width - 1;
        // With Width 19 and Tip 8, row 0 covers columns 7 to 11 and row 7 the full 0 to 18. A Stem
        // of 3 in a Width of 17 covers columns 7 to 9.
        if (y < Tip)
            l = Tip - y - 1, r = Width - 1 - l;
        else if (Stem > 0 && y >= HeadHeight)
            l = (Width - Stem) / 2, r = l + Stem - 1;
        // Both ends of each row get the edge colour. The last row is closed with it only when
        // there is no stem.
        for (int32_t x = l; x <= r; ++x)
            B.SetPixel(x, y, x == l || x == r || (Stem == 0 && y == Height - 1) ? Edge : Fill);
    }
}

} // namespace

TCensorBrowserBitmaps DrawCensorStripPictures(TBitmap32List &List)
{
    // The indexes given out below are places in this list, so it has to start empty and the
    // pictures have to be added in exactly this order.
    List.Clear();
    const TColor32 thumb[] = {0xFF3D3D3D, 0xFF1AB0E1, 0xFF1590B8};
    for (TColor32 c : thumb)
        DrawPointed(List.Add(), 17, 175, 0, 12, 3, c, c);
    List.Add(); // unused place, kept so the indexes match the editor's
    const TColor32 mark[] = {0xFF7C7C7C, 0xFF9A9A9A, 0xFF5E5E5E};
    const TColor32 selected[] = {0xFFE07B24, 0xFFF29A4A, 0xFFC06218};
    for (TColor32 c : mark)
        DrawPointed(List.Add(), 19, 26, 8, 26, 0, c, 0xFF4A4A4A);
    for (TColor32 c : selected)
        DrawPointed(List.Add(), 19, 26, 8, 26, 0, c, 0xFF8A3E08);
    TCensorBrowserBitmaps b;
    // Only a pointer is handed out: List stays with the caller and has to live as long as the
    // result is in use.
    b.Bitmap32List = &List;
    b.BitmapIdxThumbNormal = 0, b.BitmapIdxThumbMove = 1, b.BitmapIdxThumbDown = 2;
    b.BitmapIdxFrameNormal = 4, b.BitmapIdxFrameMove = 5, b.BitmapIdxFrameDown = 6;
    b.BitmapIdxFrameSelectNormal = 7, b.BitmapIdxFrameSelectMove = 8, b.BitmapIdxFrameSelectDown = 9;
    return b;
}

TCensorBrowser::TCensorBrowser(TComponent *AOwner) : TPanel(AOwner)
{
    FBuffer = std::make_unique<TBitmap32>();
    // The block gets this panel as its host and reaches the scroll bar, timer and events through
    // it.
    FCensorBrowserBlock = std::make_unique<TCensorBrowserBlock>(static_cast<TCensorBrowserHost &>(*this));
    FScrollBar = new TImageScrollBar(this);
    FScrollBar->SetKind(sbHorizontal);
    FScrollBar->SetParent(this);
    FScrollBar->SetHeight(TCensorBrowserBlock::ScrollHeight);
    FScrollBar->SetAlign(alBottom);
    FScrollBar->Margins().SetBounds(0, 0, 0, 0);
    FScrollBar->SetAlignWithMargins(true);
    FScrollBar->OnChange = [this](TObject *) { ScrollBarChange(); };
    SetColor(clSilver);
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    // Created without an owner, so the unique_ptr alone deletes it.
    FTimerHelper = std::make_unique<TTimer>(nullptr);
    FTimerHelper->SetEnabled(false);
    FTimerHelper->SetInterval(RepaintMs);
    FTimerHelper->SetOnTimer([this](TObject *) { TimerHelperTimer(); });
}

TCensorBrowser::~TCensorBrowser()
{
    // The timer goes first so that no tick arrives during the teardown. The handlers on the scroll
    // bar and the outside controls capture this, and those controls can outlive this body, so each
    // is unhooked.
    FTimerHelper.reset();
    FScrollBar->OnChange = nullptr;
    SetButtonScaleUp(nullptr);
    SetButtonScaleDown(nullptr);
    SetScalePosbar(nullptr);
    SetLabelScaleValue(nullptr);
}

void TCensorBrowser::SetCensorBrowserBitmaps(const TCensorBrowserBitmaps &Value)
{
    FBitmaps = Value;
    ChangeCensorBrowserBitmaps();
}

void TCensorBrowser::ChangeCensorBrowserBitmaps()
{
    // Marks the pictures as applied; Paint calls this method itself if nobody has done so before
    // the first painting.
    FChangeBitmaps = true;
    // A missing list or an index outside it gives null, so a state without a picture is passed on
    // as such instead of reading past the list.
    auto pick = [this](int32_t Index) -> TBitmap32 * {
        TBitmap32List *list = FBitmaps.Bitmap32List;
        return list && Index >= 0 && Index < list->Count() ? &list->Bitmap(Index) : nullptr;
    };
    auto apply = [&](TStretchDrawerEx &D, int32_t Normal, int32_t Move, int32_t Down) {
        D.NormalDrawer.SetPieces(pick(Normal), nullptr, nullptr);
        D.MoveDrawer.SetPieces(pick(Move), nullptr, nullptr);
        D.DownDrawer.SetPieces(pick(Down), nullptr, nullptr);
    };
    TCensorBrowserBlock &b = *FCensorBrowserBlock;
    apply(b.FrameDrawer, FBitmaps.BitmapIdxFrameNormal, FBitmaps.BitmapIdxFrameMove,
          FBitmaps.BitmapIdxFrameDown);
    apply(b.FrameSelectDrawer, FBitmaps.BitmapIdxFrameSelectNormal, FBitmaps.BitmapIdxFrameSelectMove,
          FBitmaps.BitmapIdxFrameSelectDown);
    apply(b.ThumbDrawer, FBitmaps.BitmapIdxThumbNormal, FBitmaps.BitmapIdxThumbMove,
          FBitmaps.BitmapIdxThumbDown);
    // Without a size there is nothing to lay out yet; the panel's own Resize does it later.
    if (Width() > 0 && Height() > 0)
        b.Resize();
    Invalidate();
}

void TCensorBrowser::SetButtonScaleUp(TImageButton *Value)
{
    // The old button must stop calling this panel before it is let go. Setting the same button
    // again is harmless: its handlers are cleared here and put back below.
    if (FButtonScaleUp)
        FButtonScaleUp->OnClick = FButtonScaleUp->OnDblClick = nullptr;
    // Has to come before the assignment, since it needs the old pointer to end the old
    // notification.
    Watch(FButtonScaleUp, Value);
    FButtonScaleUp = Value;
    if (Value)
        Value->OnClick = Value->OnDblClick = [this](TObject *Sender) { ScaleButtonClick(Sender); };
}

void TCensorBrowser::SetButtonScaleDown(TImageButton *Value)
{
    if (FButtonScaleDown)
        FButtonScaleDown->OnClick = FButtonScaleDown->OnDblClick = nullptr;
    Watch(FButtonScaleDown, Value);
    FButtonScaleDown = Value;
    // Both buttons share one handler, which tells them apart by Sender. Double clicks are handled
    // too, so the second of two quick clicks also changes the scale.
    if (Value)
        Value->OnClick = Value->OnDblClick = [this](TObject *Sender) { ScaleButtonClick(Sender); };
}

void TCensorBrowser::SetScalePosbar(TPosbar *Value)
{
    if (FPosbarScale)
        FPosbarScale->OnChangePosBegin = FPosbarScale->OnChangePosMoving = FPosbarScale->OnChangePosEnd =
            nullptr;
    Watch(FPosbarScale, Value);
    FPosbarScale = Value;
    if (!Value)
        return;
    // All three phases of a drag run the same handler, so the scale follows the slider while it
    // moves and not just on release.
    Value->OnChangePosBegin = Value->OnChangePosMoving =
        Value->OnChangePosEnd = [this](TObject *Sender, TMovingState, int64_t NewPosition) {
            ScalePosbarChangePos(Sender, NewPosition);
        };
    // The slider's positions are scale indexes, which is why UpdateScaleControls can set
    // IndexScale as its position directly.
    Value->SetMin(TCensorBrowserBlock::LowIndexScaleVlues());
    Value->SetMax(TCensorBrowserBlock::HighIndexScaleVlues());
}

void TCensorBrowser::SetLabelScaleValue(TLabel *Value)
{
    Watch(FLabelScaleValue, Value);
    FLabelScaleValue = Value;
}

// Asks New to report its destruction and withdraws the request from Old. Either may be null, and
// an unchanged control keeps its registration.
void TCensorBrowser::Watch(TComponent *Old, TComponent *New)
{
    if (Old == New)
        return;
    if (Old)
        Old->RemoveFreeNotification(this);
    if (New)
        New->FreeNotification(this);
}

// Called when a watched control is being destroyed. Its pointer is only cleared; the control
// itself is not touched any more, so the setters, which would write to its handlers, are not used
// here.
void TCensorBrowser::Notification(TComponent *AComponent, TOperation Operation)
{
    TPanel::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FButtonScaleUp)
        FButtonScaleUp = nullptr;
    if (AComponent == FButtonScaleDown)
        FButtonScaleDown = nullptr;
    if (AComponent == FPosbarScale)
        FPosbarScale = nullptr;
    if (AComponent == FLabelScaleValue)
        FLabelScaleValue = nullptr;
}

void TCensorBrowser::UpdateHorizScrollBar()
{
    if (!FCensorBrowserBlock)
        return;
    // The page is set to 0 while Max changes and is then worked out from the new Max. It never
    // exceeds Max; when the whole strip fits, the two are equal and the bar is hidden.
    FScrollBar->SetPageSize(0);
    FScrollBar->SetMax(
        int32_t(Round(std::max(FCensorBrowserBlock->GetWidth(), 0) * FCensorBrowserBlock->Scale())));
    FScrollBar->SetPageSize(std::max(std::min(FScrollBar->Max(), Width() - 2 * StripMargin), 0));
    FScrollBar->SetVisible(FScrollBar->PageSize() < FScrollBar->Max());
    FScrollBar->SetLargeChange(FScrollBar->PageSize());
    FScrollBar->SetSmallChange(13);
    // Keeps the view inside a strip that became shorter: at position 1800 with a page of 400 and a
    // Max of 2000, it moves back to 1600.
    if (FScrollBar->Position() + FScrollBar->PageSize() > FScrollBar->Max())
        FScrollBar->SetPosition(FScrollBar->Max() - FScrollBar->PageSize());
}

void TCensorBrowser::InvalidateComponent(bool CheckTime)
{
    const uint32_t now = GetTickCount();
    // The distance is taken without a sign because the tick count wraps to 0 after about 49.7
    // days. After a wrap the difference is huge, so the repaint goes through instead of being held
    // back.
    const uint32_t since = now >= FLastInvalidate ? now - FLastInvalidate : FLastInvalidate - now;
    // A request that comes too early is dropped, not queued. Changes that must show pass false for
    // CheckTime.
    if (since > RepaintMs || !CheckTime) {
        Invalidate();
        FLastInvalidate = now;
    }
}

void TCensorBrowser::RefreshStrip()
{
    FCensorBrowserBlock->Resize();
    Repaint();
}

void TCensorBrowser::Paint()
{
    if (!FChangeBitmaps)
        ChangeCensorBrowserBitmaps();
    // The first painting can come before a Resize with a real size, so the buffer is made here. If
    // it is still empty, the panel has no area and nothing is drawn.
    if (FBuffer->Empty() && Width() > 0 && Height() > 0)
        Resize();
    if (FBuffer->Empty())
        return;
    // The strip is completed in the buffer and copied in one step, so half-drawn states do not
    // reach the screen.
    FCensorBrowserBlock->Paint(*FBuffer);
    if (TCanvas *c = Canvas())
        c->Draw(0, 0, *FBuffer);
}

void TCensorBrowser::Resize()
{
    TPanel::Resize();
    if (!FCensorBrowserBlock)
        return;
    FBuffer->SetFont(Font());
    // The buffer is replaced only for a new, non-empty size; a panel shrunk to nothing keeps the
    // old one.
    if (Width() > 0 && Height() > 0 && (FBuffer->Width() != Width() || FBuffer->Height() != Height()))
        FBuffer->SetSize(Width(), Height());
    // The bar's range and position are settled before the block lays itself out, as the block can
    // read them through the host methods.
    UpdateHorizScrollBar();
    FCensorBrowserBlock->Resize();
}

void TCensorBrowser::ScrollBarChange()
{
    TakeFocus();
    // A position past the end is pulled back, and the layout is left to the change event of the
    // corrected position.
    if (FScrollBar->Position() + FScrollBar->PageSize() > FScrollBar->Max()) {
        FScrollBar->SetPosition(FScrollBar->Max() - FScrollBar->PageSize());
        return;
    }
    FCensorBrowserBlock->Resize();
    InvalidateComponent(false);
}

void TCensorBrowser::TakeFocus()
{
    // Mouse presses and scrolling both come here, so focus already held is not set again, and a
    // disabled or hidden panel does not ask for it.
    if (!Focused() && Enabled() && Showing())
        SetFocus();
}

void TCensorBrowser::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TakeFocus();
    // The inherited handler is passed in as a callback, so FPointer decides when it runs relative
    // to the block's own handling.
    FPointer.Down(
        *FCensorBrowserBlock, [&] { TPanel::MouseDown(Button, Shift, X, Y); }, Button, Shift, X, Y);
    InvalidateComponent(true);
}

void TCensorBrowser::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // No result means nothing to repaint. Otherwise the value is used as CheckTime: true leaves
    // the repaint to the throttle, false repaints at once.
    if (const auto all = FPointer.Move(
            *FCensorBrowserBlock, [&] { TPanel::MouseMove(Shift, X, Y); }, Shift, X, Y))
        InvalidateComponent(*all);
}

void TCensorBrowser::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FPointer.Up(
        *FCensorBrowserBlock, [&] { TPanel::MouseUp(Button, Shift, X, Y); }, Button, Shift, X, Y);
    InvalidateComponent(true);
}

bool TCensorBrowser::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    const bool inherited = TPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    // MousePos is in screen coordinates, so the panel's corner is converted to match. The right
    // and bottom edges are exclusive.
    const TPoint origin = ClientToScreen({0, 0});
    const bool inside = MousePos.X >= origin.X && MousePos.X < origin.X + Width() && MousePos.Y >= origin.Y &&
                        MousePos.Y < origin.Y + Height();
    if (!inside || WheelDelta == 0)
        return inherited;
    TStripPointer::Wheel(*FCensorBrowserBlock, *FScrollBar, Shift, WheelDelta, [this] { Resize(); });
    return true;
}

void TCensorBrowser::ScaleButtonClick(TObject *Sender)
{
    if (!Sender)
        return;
    TCensorBrowserBlock &b = *FCensorBrowserBlock;
    // Zooming keeps the current time at the same place on screen. At 10000 ms and 20 ms per pixel
    // c is 500, and position 300 puts the time 200 pixels from the left; at 10 ms per pixel d is
    // 1000 and the new position 800, again 200 pixels.
    const int64_t c = Round(double(b.TimePosition()) / b.MsPerPixel());
    const int32_t pos = FScrollBar->Position();
    if (Sender == FButtonScaleUp)
        b.ScaleUp();
    else if (Sender == FButtonScaleDown)
        b.ScaleDown();
    Resize();
    const int64_t d = Round(double(b.TimePosition()) / b.MsPerPixel());
    FScrollBar->SetPosition(int32_t(d + pos - c));
    if (OnChangeScale)
        OnChangeScale(this);
}

void TCensorBrowser::ScalePosbarChangePos(TObject *Sender, int64_t NewPosition)
{
    if (!Sender)
        return;
    TCensorBrowserBlock &b = *FCensorBrowserBlock;
    // The distance in pixels between the current time and the left edge of the view, restored
    // after the change of scale as in ScaleButtonClick.
    const double rel = double(Round(double(b.TimePosition()) / b.MsPerPixel()) - FScrollBar->Position());
    // Limited while still 64 bits wide, so a huge position cannot wrap when it is narrowed to
    // int32_t.
    if (Sender == FPosbarScale)
        b.SetScaleToIndex(int32_t(std::clamp<int64_t>(NewPosition, -1, 100)));
    Resize();
    FScrollBar->SetPosition(int32_t(Round(double(b.TimePosition()) / b.MsPerPixel() - rel)));
    if (OnChangeScale)
        OnChangeScale(this);
}

void TCensorBrowser::TimerHelperTimer()
{
    // Stopped during the work and started again at the end only while the thumb is dragged, so
    // scrolling ends with the drag. With any other tag than 4 the timer stays off until
    // SetTimerHelper starts it again.
    FTimerHelper->SetEnabled(false);
    if (FTimerTag != 4)
        return;
    const TPoint p = FCensorBrowserBlock->MovingPos;
    // A pointer above or below the panel pauses the scrolling but not the timer, so it goes on
    // when the pointer returns.
    if (p.Y >= 0 && p.Y <= Height()) {
        const int32_t w = Width();
        const int32_t small = FScrollBar->SmallChange();
        // With the small change of 13 the left side steps by 39, 26 or 13 pixels, the right side
        // by 39, 26, 13 or 6. The outermost band of each side is tested first, because the wider
        // conditions after it would match too.
        int32_t step = 0;
        // The left bands are wider than the right ones.
        if (p.X <= 0)
            step = -3 * small;
        else if (p.X <= 20)
            step = -2 * small;
        else if (p.X <= 60)
            step = -small;
        else if (p.X >= w)
            step = 3 * small;
        else if (p.X >= w - 2)
            step = 2 * small;
        else if (p.X >= w - 4)
            step = small;
        else if (p.X >= w - 6)
            step = small / 2;
        if (step != 0)
            FScrollBar->SetPosition(FScrollBar->Position() + step);
    }
    FTimerHelper->SetInterval(RepaintMs);
    FTimerHelper->SetEnabled(FCensorBrowserBlock->ThumbIsMoving());
}

// --- TCensorBrowserHost ---

int32_t TCensorBrowser::HostTextWidth(const QString &Text, int32_t PointSize) const
{
    // Measured on a bitmap of its own, so the font of the paint buffer stays as it is.
    TBitmap32 measure;
    measure.SetFont(Font());
    measure.Font().Height = 0;
    measure.Font().Size = PointSize;
    return measure.TextWidth(Text);
}

int32_t TCensorBrowser::ScrollPosition() const
{
    return FScrollBar->Position();
}

void TCensorBrowser::SetScrollPosition(int32_t Value)
{
    FScrollBar->SetPosition(Value);
}

int32_t TCensorBrowser::ScrollMax() const
{
    return FScrollBar->Max();
}

void TCensorBrowser::SetScrollMax(int32_t Value)
{
    FScrollBar->SetMax(Value);
}

int32_t TCensorBrowser::ScrollPageSize() const
{
    return FScrollBar->PageSize();
}

void TCensorBrowser::SetScrollPageSize(int32_t Value)
{
    FScrollBar->SetPageSize(Value);
}

void TCensorBrowser::SetTimerHelper(int32_t Tag, bool Enabled)
{
    // The tag is set before the timer can run, since TimerHelperTimer scrolls only for tag 4.
    FTimerTag = Tag;
    FTimerHelper->SetEnabled(Enabled);
}

TPoint TCensorBrowser::PointerPos() const
{
    return ScreenToClient(Mouse->CursorPos());
}

void TCensorBrowser::ShiftPointer(int32_t Dx)
{
    // Works in screen coordinates throughout, unlike PointerPos, which gives panel coordinates; a
    // horizontal distance is taken to be the same in both.
    TPoint p = Mouse->CursorPos();
    p.X += Dx;
    Mouse->SetCursorPos(p);
}

void TCensorBrowser::UpdateScaleControls(int32_t IndexScale, double Scale)
{
    // Each control is optional. At the lowest index only zooming in is left, at the highest only
    // zooming out.
    if (FButtonScaleDown)
        FButtonScaleDown->SetEnabled(IndexScale > TCensorBrowserBlock::LowIndexScaleVlues());
    if (FButtonScaleUp)
        FButtonScaleUp->SetEnabled(IndexScale < TCensorBrowserBlock::HighIndexScaleVlues());
    // A negative index leaves the slider where it is, while the buttons and the label still
    // follow; a Scale of 1.25 reads "125%".
    if (FPosbarScale && IndexScale >= 0)
        FPosbarScale->SetPosition(IndexScale);
    if (FLabelScaleValue)
        FLabelScaleValue->SetCaption(QString::number(Round(Scale * 100)) + QLatin1Char('%'));
}

void TCensorBrowser::BeginChangeTime()
{
    // The block's notices are passed on as events of the panel, and an event without a handler is
    // skipped.
    if (OnBeginChangeTime)
        OnBeginChangeTime(this);
}

void TCensorBrowser::MoveChangeTime()
{
    if (OnMoveChangeTime)
        OnMoveChangeTime(this);
}

void TCensorBrowser::EndChangeTime()
{
    if (OnEndChangeTime)
        OnEndChangeTime(this);
}

void TCensorBrowser::SelectFrame()
{
    if (OnSelectFrame)
        OnSelectFrame(this);
}

void TCensorBrowser::FrameMouseEnter(int32_t FrameIndex)
{
    if (OnFrameMouseEnter)
        OnFrameMouseEnter(this, FrameIndex);
}

void TCensorBrowser::FrameMouseLeave(int32_t FrameIndex)
{
    if (OnFrameMouseLeave)
        OnFrameMouseLeave(this, FrameIndex);
}

void TCensorBrowser::BeforeMoveFrame()
{
    if (OnBeforeMoveFrame)
        OnBeforeMoveFrame(this);
}

void TCensorBrowser::MoveFrame(int32_t FrameIndex, int64_t NewTime, int64_t OldTime)
{
    // The new time comes before the old one, here and in AfterMoveFrame; both are int64_t, so
    // swapping them would compile unnoticed.
    if (OnMoveFrame)
        OnMoveFrame(this, FrameIndex, true, NewTime, OldTime);
}

void TCensorBrowser::AfterMoveFrame(int32_t FrameIndex, int64_t NewTime, int64_t OldTime)
{
    if (OnAfterMoveFrame)
        OnAfterMoveFrame(this, FrameIndex, true, NewTime, OldTime);
}
