/*
 * Hosts the time-scale view and the story-board view on one panel, drawing whichever the mode
 * selects into an off-screen buffer. Changes in the model arrive through callbacks that mark the
 * layout stale and ask for a repaint; the rows are laid out at the next paint or before input is
 * tested, so edits cost no layout of their own. Repaint requests pass a short time window, and a
 * late timer delivers the last one held back. Mouse input goes to the active view, while a helper
 * timer scrolls during drags. Scroll bars, zoom, the inline duration field and hints are kept in
 * step here.
 */
#include "src/timelinecontrol/TimeLineEx.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/preview/WaveExtractThreads.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/StoryBoardView.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace
{
// Serves both as the shortest gap between throttled repaints and as the tick of the auto-scroll
// timer, so a change here alters the scrolling speed of a drag as well.
constexpr uint32_t RepaintWindowMs = 55;
} // namespace

// Children and views are built before the callbacks that use them are hooked up. Methods that can
// run earlier, such as Resize, UpdateVertScrollBar and CloseEditor, test for the member they need
// and return when it is still null.
TTimeLineEx::TTimeLineEx(TComponent *AOwner) : TPanel(AOwner)
{
    FModel = std::make_unique<TTimeLineModel>();
    FBuffer = std::make_unique<TBitmap32>();
    FBallonHint = std::make_unique<TCustomHint>(this);
    FBallonHint->SetStyle(hsStandard);
    FBallonHint->SetDelay(1000);
    FBallonHint->SetHideAfter(3000);
    // The hint's tag remembers the CursorDragTag it was last updated for; -1 stands for no zone,
    // so the first UpdateHint over empty ground does nothing.
    FBallonHint->SetTag(-1);
    FScrollBar = new TImageScrollBar(this);
    FScrollBar->SetKind(sbHorizontal);
    FScrollBar->SetParent(this);
    FScrollBar->SetHeight(12);
    FScrollBar->SetAlign(alBottom);
    FScrollBar->Margins().SetBounds(90, 0, 90, 0);
    FScrollBar->SetAlignWithMargins(true);
    FScrollBar->SetSmallChange(13);
    FScrollBar->OnChange = [this](TObject *) { HorzScrollChange(); };
    FVertScrollBar = new TImageScrollBar(this);
    FVertScrollBar->SetKind(sbVertical);
    FVertScrollBar->SetParent(this);
    FVertScrollBar->SetWidth(12);
    FVertScrollBar->SetSmallChange(13);
    FVertScrollBar->SetVisible(false);
    FVertScrollBar->OnChange = [this](TObject *) { VertScrollChange(); };
    GiveFlatScrollBarPictures(*FScrollBar, false);
    GiveFlatScrollBarPictures(*FVertScrollBar, true);
    FTimeLineBlock = std::make_unique<TTimeLineBlock>(this);
    FStoryBoardBlock = std::make_unique<TStoryBoardBlock>(this);
    FTimeLineBlock->ParentMouseUp = [this](TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        MouseUp(B, S, X, Y);
    };
    FTimeLineBitmaps = std::make_unique<TTimeLineBitmaps>(FTimeLineBlock.get());
    SetColor(TColor(0xC0C0C0));
    SetBevelOuter(bvNone);
    // The tag chooses what a tick does: 1 scrolls for a drag of items, 2 and 3 step left and right
    // at a fixed speed, 4 follows the dragged thumb.
    FTimerHelper = std::make_unique<TTimer>(this);
    FTimerHelper->SetEnabled(false);
    FTimerHelper->SetInterval(RepaintWindowMs);
    FTimerHelper->SetTag(1);
    FTimerHelper->SetOnTimer([this](TObject *) { TimerHelperTick(); });
    FLateRepaint = std::make_unique<TTimer>(this);
    FLateRepaint->SetEnabled(false);
    // One shot for each time it is armed: it turns itself off and repaints with CheckTime false,
    // because a throttled request could be held back again.
    FLateRepaint->SetOnTimer([this](TObject *) {
        FLateRepaint->SetEnabled(false);
        InvalidateComponent(false);
    });
    // Parked outside the panel and hidden until it is opened over a caption, which gives it its
    // real bounds.
    FEditor = new TsDurationSpinEdit(this);
    FEditor->SetParent(this);
    FEditor->SetBounds(-48, -48, 8, FEditor->Height());
    FEditor->SetVisible(false);
    FEditor->SetMinValue(300);
    FEditor->SetMaxValue(3599999000);
    // Return commits through CloseEditor. Escape just hides the field; a later CloseEditor(false)
    // finds it invisible and writes nothing back.
    FEditor->OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
        if (Key == VK_RETURN)
            CloseEditor(false);
        else if (Key == VK_ESCAPE)
            FEditor->Hide();
    };
    // Character 8 is backspace and has to pass, or typed digits could not be removed. A null
    // character swallows the key.
    FEditor->OnKeyPress = [](TObject *, QChar &Key) {
        // The field holds a length: digits and one separator. Durations always read a full stop.
        if (Key == QLatin1Char(','))
            Key = QLatin1Char('.');
        else if (!Key.isDigit() && Key != QLatin1Char('.') && Key != QChar(8))
            Key = QChar();
    };
    FEditor->OnExit = [this](TObject *) { CloseEditor(false); };
    for (auto &icon : FIcons) {
        icon = std::make_unique<TBitmap32>();
        icon->SetDrawMode(dmBlend);
    }
    // Every change of the model lays the rows out again before they are painted, not only a resize.
    FModel->OnInvalidate = [this](bool CheckTime) {
        FLayoutStale = true;
        InvalidateComponent(CheckTime);
    };
    // A track added to or taken from the music or voice row: the row is laid out again at the next
    // paint, whoever changed its list.
    const TNotifyEvent rowChanged = [this](TObject *) {
        FLayoutStale = true;
        Invalidate();
    };
    FModel->TrackList()->OnInvalidateComponent = rowChanged;
    FModel->RecordsTrackList()->OnInvalidateComponent = rowChanged;
    FModel->OnUpdateHorizScrollBar = [this](TObject *) {
        FLayoutStale = true;
        UpdateHorizScrollBar();
        Invalidate();
    };
    FModel->OnUpdateVertScrollBar = [this](TObject *) {
        FLayoutStale = true;
        UpdateVertScrollBar();
        Invalidate();
    };
    // The model closes the field with Cancel set, so a half-typed value is dropped, not written to
    // a frame.
    FModel->OnCloseEditor = [this](TObject *) { CloseEditor(true); };
    // The list is recognised by its address, and the index is then handed to the matching row. The
    // story board answers for frames and music tracks and ignores the other lists.
    FModel->OnScrollToItem = [this](TObject *List, int32_t Index) {
        if (Mode() == tlmStoryBoard) {
            if (List == FModel->FrameList())
                FStoryBoardBlock->MoveToFrame(Index);
            else if (List == FModel->TrackList())
                FStoryBoardBlock->MoveToTrack(Index);
            return;
        }
        if (List == FModel->FrameList())
            FTimeLineBlock->MoveToFrame(Index);
        else if (List == FModel->LayersList())
            FTimeLineBlock->MoveToLayer(Index);
        else if (List == FModel->VideoLayersList())
            FTimeLineBlock->MoveToVideoLayer(Index);
        else if (List == FModel->TrackList())
            FTimeLineBlock->MoveToTrack(Index, false);
        else if (List == FModel->RecordsTrackList())
            FTimeLineBlock->MoveToTrack(Index, true);
    };
    FModel->OnFrameAnchor = [this](int32_t Index) { FTimeLineBlock->LayerSlides->FLastShiftIndex = Index; };
    // The callback repaints through the throttled path, so a burst of calls within one window ends
    // in a single late repaint.
    FWaves = std::make_unique<TTimeLineWaves>([this] { InvalidateComponent(true); }, FModel->TrackList(),
                                              FModel->RecordsTrackList(), FModel->FrameList(),
                                              FModel->VideoLayersList());
}

TTimeLineEx::~TTimeLineEx()
{
    // The threads go before anything they read or repaint.
    FWaves.reset();
    // These handlers capture this and reach into the views, so they are cut before the views are
    // released; a callback raised during the teardown would otherwise run on members already gone.
    FModel->OnInvalidate = nullptr;
    FModel->TrackList()->OnInvalidateComponent = nullptr;
    FModel->RecordsTrackList()->OnInvalidateComponent = nullptr;
    FModel->OnUpdateHorizScrollBar = nullptr;
    FModel->OnUpdateVertScrollBar = nullptr;
    FModel->OnCloseEditor = nullptr;
    FModel->OnScrollToItem = nullptr;
    FModel->OnFrameAnchor = nullptr;
    FScrollBar->OnChange = nullptr;
    FVertScrollBar->OnChange = nullptr;
    FEditor->OnExit = nullptr;
    FTimeLineBlock.reset();
    FStoryBoardBlock.reset();
    FMovingForm.reset();
    FVolumeHint.reset();
}

// FTicks, when set, replaces the system clock, and the repaint window is then measured on that
// clock throughout.
uint32_t TTimeLineEx::Ticks() const
{
    return FTicks ? FTicks() : GetTickCount();
}

void TTimeLineEx::FreeMovingForm()
{
    FMovingForm.reset();
}

// Created on first use and kept until FreeMovingForm or the destructor, so the returned reference
// must not be held across either.
TFormTimeLineMoving &TTimeLineEx::NeedMovingForm()
{
    if (!FMovingForm)
        FMovingForm = std::make_unique<TFormTimeLineMoving>(nullptr);
    return *FMovingForm;
}

TFormHintPointVolume &TTimeLineEx::NeedVolumeHint()
{
    if (!FVolumeHint)
        FVolumeHint = std::make_unique<TFormHintPointVolume>(nullptr);
    return *FVolumeHint;
}

// Answers false while there is no extractor, as during construction and after the destructor has
// released it.
bool TTimeLineEx::WavesRunning() const
{
    return FWaves && FWaves->Running();
}

bool TTimeLineEx::WavesPaused() const
{
    return FWaves && FWaves->Paused();
}

void TTimeLineEx::WavesPauseExtract()
{
    FWaves->WavesPauseExtract();
}

void TTimeLineEx::WavesResumeExtract()
{
    FWaves->WavesResumeExtract();
}

void TTimeLineEx::SetMode(TTimeLineMode Value)
{
    if (Value == Mode())
        return;
    // Has to come before the switch: CloseEditor uses the current mode to decide which frame the
    // field belongs to and whether it holds a duration or an effect length.
    CloseEditor(false);
    FModel->SetMode(Value);
    FLayoutStale = true;
    FVertScrollBar->SetVisible(false);
    UpdateVertScrollBar();
    InvalidateComponent(true);
}

// Locks are counted. With two held, the first call leaves 1 and returns; the second reaches 0 and
// brings the scroll bars and the picture up to date at once. A surplus call is set back to 0, so
// the count cannot stay negative and upset the next lock.
void TTimeLineEx::UnlockOnChange()
{
    if (--FOnChageLock > 0)
        return;
    FOnChageLock = 0;
    UpdateVertScrollBar();
    UpdateHorizScrollBar();
    InvalidateComponent(true);
}

void TTimeLineEx::StartMoving(TMovingMode Mode, const TPoint &Pos)
{
    // The parameter Mode hides the method of the same name, hence the explicit this.
    if (this->Mode() == tlmStoryBoard) {
        FStoryBoardBlock->SetMovingPos(Pos);
        FStoryBoardBlock->SetIsMoving(Mode);
        InvalidateComponent(true);
        return;
    }
    FTimeLineBlock->MovingPos = Pos;
    FTimeLineBlock->SetIsMoving(nullptr, Mode);
    InvalidateComponent(true);
}

// Ends a drag and returns the drop index, or -1 when the mode has none. The index is read before
// the mode is set to mmNone, since the choice of index depends on the mode still being in force.
int32_t TTimeLineEx::StopMoving()
{
    FScrollUp = false;
    int32_t result = -1;
    if (Mode() == tlmStoryBoard) {
        TStoryBoardBlock &s = *FStoryBoardBlock;
        result = s.GetMovingFrameIndex();
        // A frame always finds a place: with no index found, -1 becomes 0 and the frame goes to
        // the front.
        if (s.MovingMode() == mmFrameFromComponent || s.MovingMode() == mmFrame)
            result = std::max(0, result);
        s.SetIsMoving(mmNone);
        InvalidateComponent(true);
        return result;
    }
    TTimeLineBlock &b = *FTimeLineBlock;
    switch (b.MovingMode) {
    case mmFrameFromComponent:
    case mmFrame:
    case mmFrameLayer:
    case mmFrameVideoLayer:
        result = std::max(0, b.GetMovingFrameIndex());
        break;
    case mmFrameWithBorder:
        result = b.GetMovingFrameIndex();
        break;
    case mmEffect:
    case mmTrack: {
        // Effects and tracks are dropped where the pointer is now, not where the last move left
        // it. The point is held between 0 and the panel's width and stored in MovingPos before the
        // index is asked for.
        TPoint p = Mouse ? ScreenToClient(Mouse->CursorPos()) : b.MovingPos;
        p.X = std::clamp(p.X, 0, Width());
        b.MovingPos = p;
        result = b.MovingMode == mmEffect ? b.GetMovingFrameIndex() : b.GetMovingTrackIndex();
        break;
    }
    default:
        break;
    }
    b.SetIsMoving(nullptr, mmNone);
    InvalidateComponent(true);
    return result;
}

// Null when no handler is attached, so callers have to be ready for a missing picture.
TBitmap32 *TTimeLineEx::GetEffectBitmap(int32_t Group, int32_t Index)
{
    return OnGetTransitionBitmap32 ? OnGetTransitionBitmap32(this, Group, Index) : nullptr;
}

void TTimeLineEx::ChangeTimeLineBitmaps()
{
    // Tells PaintBuffer that the bitmaps have been prepared; otherwise the first paint calls this
    // method itself.
    FChangeBitmaps = true;
    FTimeLineBitmaps->Change();
}

void TTimeLineEx::SetStoryBoardPicture(TStoryBoardPicture Which, const TBitmap32 &Value)
{
    FStoryBoardBlock->SetPicture(Which, Value);
    InvalidateComponent(true);
}

void TTimeLineEx::SetTimeLineBitmaps(const TTimeLineBitmaps &Value)
{
    FTimeLineBitmaps->Assign(Value);
}

int32_t TTimeLineEx::GetPositionForTime(int64_t X) const
{
    return FTimeLineBlock->TimeToPx(X);
}

int64_t TTimeLineEx::GetTimeForPosition(int32_t X) const
{
    return FTimeLineBlock->GetTimeFromMousePos(X, 0);
}

void TTimeLineEx::UpdateHorizScrollBar()
{
    if (FOnChageLock > 0)
        return;
    // The page size is cleared first so that the new maximum is not set against a page left from a
    // wider content.
    FScrollBar->SetPageSize(0);
    FScrollBar->SetMax(Mode() == tlmTimeLine ? FTimeLineBlock->GetWidth() : FStoryBoardBlock->GetWidth());
    FScrollBar->SetPageSize(std::min(FScrollBar->Max(), Width()));
    FScrollBar->SetVisible(FScrollBar->PageSize() < FScrollBar->Max());
    FScrollBar->SetLargeChange(FScrollBar->PageSize());
    FScrollBar->SetSmallChange(13);
    // Pulls the position back when the content shrinks. With a maximum of 3000 and a page of 800
    // the last position is 2200, so 2500 becomes 2200; content narrower than the panel gives a
    // page equal to the maximum and position 0.
    if (FScrollBar->Position() + FScrollBar->PageSize() > FScrollBar->Max())
        FScrollBar->SetPosition(FScrollBar->Max() - FScrollBar->PageSize());
}

void TTimeLineEx::UpdateVertScrollBar()
{
    if (FOnChageLock > 0 || !FVertScrollBar || !FTimeLineBlock)
        return;
    TTimeLineBlock &b = *FTimeLineBlock;
    // The bar starts under the ruler, which does not scroll, and ends 12 pixels above the bottom,
    // the height given to the horizontal bar.
    const int32_t top = b.LayerTime->Bottom() + 1;
    FVertScrollBar->SetBounds(Width() - FVertScrollBar->Width(), top, FVertScrollBar->Width(),
                              std::max(0, Height() - top - 12));
    FVertScrollBar->SetPageSize(0);
    // Height of the whole stack from the level counts, with 1 added since the top level's number
    // is one less than the count. Top levels of 1 for music, 0 for video layers and 2 for text
    // layers give 80 + 74 + 105 = 259, to which the slides, the ruler and a fixed 62 are added.
    FVertScrollBar->SetMax(
        40 * (b.LayerMusic->GetMaxLevel() + 1) + 74 * (b.LayerVideoLayers->GetMaxLevel() + 1) +
        35 * (b.LayerLayers->GetMaxLevel() + 1) + b.LayerSlides->Height() + b.LayerTime->Height() + 62);
    FVertScrollBar->SetPageSize(Height());
    FVertScrollBar->SetVisible(Mode() == tlmTimeLine && FVertScrollBar->PageSize() < FVertScrollBar->Max());
    FVertScrollBar->SetLargeChange(FVertScrollBar->PageSize());
    FVertScrollBar->SetSmallChange(13);
    if (FVertScrollBar->Position() + FVertScrollBar->PageSize() > FVertScrollBar->Max())
        FVertScrollBar->SetPosition(FVertScrollBar->Max() - FVertScrollBar->PageSize());
}

// With CheckTime true a request inside the window is put off; with false it goes through at once,
// as drags and scrolling need. LastInvalidate moves on only for a request that went through, so
// held-back ones do not stretch the window.
void TTimeLineEx::InvalidateComponent(bool CheckTime)
{
    const uint32_t now = Ticks();
    // The signed difference survives the wrap of the 32-bit tick counter: from 0xFFFFFFF0 to 0x10
    // it is 32, not some four billion.
    const uint32_t diff = uint32_t(std::abs(int32_t(now - LastInvalidate)));
    // Even a dropped request makes the next paint a whole one.
    FWholePaintWanted = true;
    if (diff <= RepaintWindowMs && CheckTime) {
        // Dropped: one repaint at the window's end still shows the last change.
        if (!FLateRepaint->Enabled()) {
            // Aims just past the window: 20 ms after the last repaint the interval is 55 - 20 + 1
            // = 36, so the timer is due at 56 ms. A timer already running is left alone, or a
            // steady stream of requests would keep pushing the repaint back.
            FLateRepaint->SetInterval(RepaintWindowMs - diff + 1);
            FLateRepaint->SetEnabled(true);
        }
        return;
    }
    UpdateVertScrollBar();
    Invalidate();
    LastInvalidate = now;
}

// Any repaint asked for through this method redraws everything; RepaintThumb goes to the base
// class to avoid setting this flag.
void TTimeLineEx::Invalidate()
{
    FWholePaintWanted = true;
    TPanel::Invalidate();
}

void TTimeLineEx::Repaint()
{
    FWholePaintWanted = true;
    TPanel::Repaint();
}

void TTimeLineEx::RepaintThumb()
{
    // Calls the base Invalidate on purpose: the method of this class would demand a whole paint
    // and defeat the cheap redraw of the thumb's strips. PaintBuffer still paints everything if
    // another change was flagged meanwhile.
    FThumbMoved = true;
    TPanel::Invalidate();
    LastInvalidate = Ticks();
}

void TTimeLineEx::ForceRepaint()
{
    // Makes the last repaint look long past, so the throttled call goes through instead of waiting
    // for the window to end.
    LastInvalidate = 0;
    InvalidateComponent(true);
}

void TTimeLineEx::UpdateHint()
{
    // Nothing to do while the pointer stays in the same zone; without this test the hint would be
    // hidden and shown again on every move. Tag 8 leaves the hint as it is.
    if (CursorDragTag == int32_t(FBallonHint->Tag()) || CursorDragTag == 8)
        return;
    if (FBallonHint->Showing())
        FBallonHint->HideHint();
    // Ordered by tag, starting at 1: tag 3, the star button, takes texts[2]. A new zone needs its
    // text at the matching place here.
    const QString *texts[] = {&FHintDuration, &FHintEffectDuration, &FHintStarButton, &FHintTextButton,
                              &FHintAddFrame, &FHintCutMusic,       &FHintCutLayer};
    if (CursorDragTag >= 1 && CursorDragTag <= 7 && Mouse) {
        TPoint at = Mouse->CursorPos();
        // Shown below the pointer, further down for the hand cursor so that the hand does not
        // cover the text.
        at.Y += Cursor() == crHandPoint ? 48 : 28;
        FBallonHint->SetTitle(*texts[CursorDragTag - 1]);
        FBallonHint->ShowHint(at);
    }
    FBallonHint->SetTag(CursorDragTag);
}

// Closes the inline field, writing its value first unless Cancel is set, the field is hidden or
// there are no frames. Calling it with nothing open is harmless to the frames, which is why mode
// changes and loss of focus can call it freely.
void TTimeLineEx::CloseEditor(bool Cancel)
{
    if (!FEditor)
        return;
    TFrameList *list = FModel->FrameList();
    const bool story = Mode() == tlmStoryBoard;
    if (!Cancel && FEditor->Visible() && list->Count() > 0) {
        // The story board remembers the edited cell itself; in the time-scale view the slides row
        // holds the index, and the field there always edits the effect length.
        const int32_t index = story ? FEditFrame.Index : FTimeLineBlock->LayerSlides->EditorIndexSlide;
        if (!story)
            FIsEditEffect = true;
        if (TFrame *f = list->GetFrame(index)) {
            const QString text = FEditor->Text().trimmed();
            // An empty field changes nothing.
            if (!text.isEmpty()) {
                // The two events bracket the change and are raised as a pair, so a listener can
                // rely on the end following the begin unless the setter throws.
                if (OnBeginChangeFrame)
                    OnBeginChangeFrame(this, index);
                if (FIsEditEffect) {
                    // Held between 0 and 9999000 before it is narrowed to 32 bits: 12000000 is
                    // stored as 9999000, and a negative entry as 0.
                    const int64_t v = std::min<int64_t>(FEditor->Value(), 9999000);
                    f->SetEffectDuration(int32_t(std::max<int64_t>(0, v)));
                } else {
                    // SetDuration keeps the clip within its limits.
                    f->SetDuration(int32_t(std::clamp<int64_t>(FEditor->Value(), 0, INT32_MAX)));
                }
                if (OnEndChangeFrame)
                    OnEndChangeFrame(this, index);
            }
        }
    }
    // Read before Hide clears it: the panel takes the focus back only from a field that was really
    // open.
    const bool wasVisible = FEditor->Visible();
    FEditor->Hide();
    FEditFrame.Index = -1;
    if (!Cancel && wasVisible && story && Showing()) {
        try {
            SetFocus();
        } catch (const std::exception &e) {
            AppLog->LogW(QStringLiteral("TTimeLineEx.CloseEditor: %1").arg(QString::fromUtf8(e.what())));
        }
    }
}

// Used twice for one click. The press calls it with Raise false and keeps the answer in
// FClickStar; the release passes that flag as Raise, so the event needs both ends of the click on
// a star button. The index reported is that of the cell under the release.
bool TTimeLineEx::StarButtonHit(int32_t X, int32_t Y, bool Raise)
{
    bool hit = false;
    for (const TFrameImageInfo &f : CurrentFrames)
        if (f.FrameStarButtonRect.Contains(TPoint{X, Y})) {
            hit = true;
            if (Raise && OnStarClick) {
                // Cleared before the handler runs, so a release handled from inside it cannot
                // raise the click a second time.
                FClickStar = false;
                OnStarClick(this, f.Index);
            }
            break;
        }
    FClickStar = false;
    return hit;
}

// Works as StarButtonHit does, with FClickText carrying the press over to the release.
bool TTimeLineEx::TextButtonHit(int32_t X, int32_t Y, bool Raise)
{
    bool hit = false;
    for (const TFrameImageInfo &f : CurrentFrames)
        if (f.FrameTextButtonRect.Contains(TPoint{X, Y})) {
            hit = true;
            if (Raise && OnTextClick) {
                FClickText = false;
                OnTextClick(this, f.Index);
            }
            break;
        }
    FClickText = false;
    return hit;
}

// Returns true only when the duration field was opened. Opening the effect field also returns
// false, and MouseDown then goes on to test the star and text buttons and leaves the view's press
// unfinished.
bool TTimeLineEx::OpenStoryBoardEditor(const TPoint &P)
{
    // Edges included, as the captions are drawn.
    auto in = [&P](const TRect &r) {
        return P.X >= r.Left && P.X <= r.Right && P.Y >= r.Top && P.Y <= r.Bottom;
    };
    // The field stays open even if it cannot take the focus; the failure is merely logged.
    auto show = [this] {
        FEditor->Show();
        try {
            FEditor->SetFocus();
        } catch (const std::exception &e) {
            AppLog->LogW(
                QStringLiteral("TTimeLineEx.OpenStoryBoardEditor: %1").arg(QString::fromUtf8(e.what())));
        }
    };
    for (const TFrameImageInfo &cell : CurrentFrames) {
        TFrame *f = FModel->FrameList()->GetFrame(cell.Index);
        if (!f)
            continue;
        if (in(cell.FrameTimeRect)) {
            FIsEditEffect = false;
            FEditFrame = cell;
            int32_t L = cell.FrameTimeRect.Left;
            const int32_t R = cell.FrameTimeRect.Right, B = cell.FrameTimeRect.Bottom;
            // A narrow caption widens leftwards over the buttons.
            if (R - L < 52)
                L = L + (cell.FrameTextButtonRect.Right - L) / 2;
            // Each step is tried only while the width is under 52. A caption from 100 to 140
            // beside a text button ending at 80 first moves its left edge to 90, 50 wide, then to
            // 80, 60 wide, and the star button is not reached.
            if (R - L < 52)
                L = cell.FrameTextButtonRect.Right;
            if (R - L < 52)
                L = cell.FrameStarButtonRect.Left;
            const float speed = f->Speed();
            // The limit is in played time, so the clip's own minimum is divided by its speed: 1000
            // at double speed allows 500. A speed of zero or less skips the division.
            FEditor->SetMinValue(speed > 0 ? int64_t(double(f->MinDuration()) / double(speed))
                                           : f->MinDuration());
            FEditor->SetValue(f->Duration());
            const int32_t w = std::max(FEditor->GetOptimalWidth(), R - L - 2);
            // Centred on the caption; a field wider than the caption gives a negative offset and
            // overhangs it evenly on both sides.
            FEditor->SetBounds(L + (R - L - w) / 2, B - FEditor->Height() - 2, w, FEditor->Height());
            show();
            return true;
        }
        if (in(cell.EffectTimeRect)) {
            FEditFrame = cell;
            // This transition's length is fixed.
            if (f->EffectGroup() == 1 && f->EffectIndex() == 48)
                return false;
            FIsEditEffect = true;
            FEditor->SetMinValue(f->MinEffectDuration());
            FEditor->SetValue(f->EffectDuration());
            const TRect &r = cell.EffectTimeRect;
            const int32_t w = std::max(FEditor->GetOptimalWidth(), r.Width());
            // The right and bottom edges stay on the caption, so extra width grows to the left.
            FEditor->SetBounds(r.Right - w, r.Bottom - FEditor->Height(), w, FEditor->Height());
            show();
            return false;
        }
    }
    return false;
}

// Finds the zone under the pointer and hands its tag to UpdateHint. The add-frame area is tested
// before the cells and keeps the default cursor, unlike the clickable zones.
void TTimeLineEx::UpdateCursor(const TPoint &P)
{
    CursorDragTag = -1;
    TCursor cursor = crDefault;
    if (AddFrameRect.Contains(P)) {
        CursorDragTag = 5;
    } else {
        for (const TFrameImageInfo &f : CurrentFrames) {
            // These numbers are the tags UpdateHint uses to pick its text, so the two tables have
            // to change together. The earlier entry wins where areas overlap.
            const std::pair<const TRect *, int32_t> zones[] = {{&f.FrameTimeRect, 1},
                                                               {&f.EffectTimeRect, 2},
                                                               {&f.FrameStarButtonRect, 3},
                                                               {&f.FrameTextButtonRect, 4}};
            for (const auto &[r, tag] : zones)
                if (r->Contains(P)) {
                    CursorDragTag = tag;
                    cursor = crHandPoint;
                    break;
                }
            // The break above leaves just the loop over zones; this one stops the search through
            // the cells.
            if (CursorDragTag != -1)
                break;
        }
    }
    SetCursor(cursor);
    UpdateHint();
}

// Zooms one step and keeps the playhead at the same place on screen. At time 60000, scale 1 and
// scroll 50 it stands at 120 - 50 = 70; at scale 2 its content pixel is 240, so the scroll becomes
// 170.
void TTimeLineEx::ScaleButtonClick(bool Up)
{
    TTimeLineBlock &b = *FTimeLineBlock;
    const int64_t T = b.TimePosition();
    const double s = b.Scale();
    const int64_t P = FScrollBar->Position();
    Up ? b.ScaleUp() : b.ScaleDown();
    // Resize sets the scroll range for the new content width and has to come before the new
    // position, which may lie outside the old range.
    Resize();
    FScrollBar->SetPosition(RoundPx(T * b.Scale() * 2.0 / 1000 - (T * s * 2.0 / 1000 - P)));
    if (OnChangeScale)
        OnChangeScale(this);
}

// Same anchoring as ScaleButtonClick, for a scale chosen by index. OnChangeScale waits for the end
// of the slide, so listeners are not called at every step between.
void TTimeLineEx::ScaleSliderMoved(int32_t Index, bool End)
{
    TTimeLineBlock &b = *FTimeLineBlock;
    const int64_t T = b.TimePosition();
    const double s = b.Scale();
    const int64_t P = FScrollBar->Position();
    b.SetScaleToIndex(Index);
    Resize();
    FScrollBar->SetPosition(RoundPx(T * b.Scale() * 2.0 / 1000 - (T * s * 2.0 / 1000 - P)));
    if (End && OnChangeScale)
        OnChangeScale(this);
}

void TTimeLineEx::SetScaleButtons(TImageButton *Up, TImageButton *Down)
{
    // The old buttons are unhooked first, or they would go on zooming this control after being
    // replaced. Null is accepted for either button.
    for (TImageButton *old : {FButtonScaleUp, FButtonScaleDown})
        if (old) {
            old->OnClick = nullptr;
            old->OnDblClick = nullptr;
        }
    FButtonScaleUp = Up;
    FButtonScaleDown = Down;
    if (Up)
        Up->OnClick = Up->OnDblClick = [this](TObject *) { ScaleButtonClick(true); };
    if (Down)
        Down->OnClick = Down->OnDblClick = [this](TObject *) { ScaleButtonClick(false); };
}

void TTimeLineEx::SetScalePosbar(TPosbar *Value)
{
    if (Value == FPosbarScale)
        return;
    if (FPosbarScale) {
        FPosbarScale->OnChangePosBegin = nullptr;
        FPosbarScale->OnChangePosMoving = nullptr;
        FPosbarScale->OnChangePosEnd = nullptr;
    }
    FPosbarScale = Value;
    if (!Value)
        return;
    Value->SetMin(0);
    // The last index of the 27 entries in ScaleSteps; both must change together.
    Value->SetMax(26);
    // The third argument of the slider's events is the position; taking it by place spares the
    // handlers from spelling out the full signature.
    Value->OnChangePosBegin = Value->OnChangePosMoving = [this](auto &&...args) {
        ScaleSliderMoved(int32_t(std::get<2>(std::forward_as_tuple(args...))), false);
    };
    Value->OnChangePosEnd = [this](auto &&...args) {
        ScaleSliderMoved(int32_t(std::get<2>(std::forward_as_tuple(args...))), true);
    };
}

// Chooses the menu by the row under the pointer and falls back to the panel's own. The row menus
// are considered only when PopupTracksMenu is set.
TPopupMenu *TTimeLineEx::GetPopupMenu()
{
    SenderMusicMenu = nullptr;
    // Lays out a pending edit first, so that the rows tested below are those now on screen.
    SettleBeforeInput();
    const TPoint p = Mouse ? ScreenToClient(Mouse->CursorPos()) : TPoint{};
    SenderPopupMenuLastMousePos = p;
    if (PopupTracksMenu && Mode() == tlmTimeLine) {
        TTimeLineBlock &b = *FTimeLineBlock;
        if (b.LayerMusic->HitTest(p.X, p.Y) || b.LayerRecords->HitTest(p.X, p.Y)) {
            const bool rec = b.LayerRecords->HitTest(p.X, p.Y);
            // Records which of the two sound rows the menu was opened on, then clears the marker
            // details held by the other row.
            SenderMusicMenu = rec ? b.LayerRecords.get() : b.LayerMusic.get();
            (rec ? b.LayerMusic : b.LayerRecords)->ClearLastSoundMarkerInfo();
            return PopupTracksMenu;
        }
        if (b.LayerLayers->HitTest(p.X, p.Y))
            return PopupLayersMenu;
        if (b.LayerVideoLayers->HitTest(p.X, p.Y))
            return PopupVideoLayersMenu;
        // Relies on what the slides row found at its last hit test, not on a fresh test of the
        // pointer.
        const THitTestInfoSlide &h = b.LayerSlides->FLastHitTestInfo;
        if (h.IsSoundLine || h.IsSoundMarker || h.IsSoundBlock)
            return PopupSlideTrackMenu;
    }
    return TPanel::GetPopupMenu();
}

void TTimeLineEx::UnlockPaint()
{
    FLockPaint = false;
    // Layout is refused while painting is locked, so it is requested again here and done at the
    // next paint.
    FLayoutStale = true;
    Invalidate();
}

void TTimeLineEx::PaintBuffer()
{
    if (!FChangeBitmaps)
        ChangeTimeLineBitmaps();
    // The buffer has no size until the first Resize, so an early paint makes one happen.
    if (FBuffer->Empty() && Width() > 0 && Height() > 0)
        Resize();
    // Only a move of the time position since the last whole paint redraws the thumb's strips alone.
    const bool thumbOnly = FThumbMoved && !FWholePaintWanted && !FLayoutStale;
    // Comes after thumbOnly is worked out, because it clears FLayoutStale: tested later, a fresh
    // layout would pass for a mere move of the thumb.
    LayOutIfStale();
    if (!FLockPaint && !FBuffer->Empty()) {
        // Cleared only when painting really goes ahead, so a locked paint keeps its requests, and
        // cleared before drawing, so a request raised meanwhile is kept for the next paint.
        FWholePaintWanted = false;
        FThumbMoved = false;
        if (Mode() != tlmTimeLine)
            FStoryBoardBlock->Paint(*FBuffer);
        else if (!(thumbOnly && FTimeLineBlock->PaintThumbMove(*FBuffer)))
            FTimeLineBlock->Paint(*FBuffer);
    }
}

void TTimeLineEx::LayOutIfStale()
{
    if (FLayoutStale && !FLockPaint && !FInPaint && Mode() == tlmTimeLine) {
        // Cleared before the layout runs, so a model change made from inside it marks the rows
        // stale again. On the story board the flag simply waits for the return to the time scale.
        FLayoutStale = false;
        FInPaint = true;
        FTimeLineBlock->Resize();
        FInPaint = false;
        // A size change that arrived while FInPaint was set could only be noted; it is carried out
        // now that the flag is down.
        if (FResizeMissed)
            Resize();
    }
}

// Called before input is tested against the rows. When the panel shows, the immediate repaint
// normally does the layout and clears the flag, leaving the last call nothing to do; when it is
// hidden, that call does the work.
void TTimeLineEx::SettleBeforeInput()
{
    if (!FLayoutStale || FLockPaint || FInPaint || Mode() != tlmTimeLine)
        return;
    // Drawn at once where it shows, so that the picture under the pointer is the layout the press
    // is tested against.
    if (Showing())
        Repaint();
    LayOutIfStale();
}

void TTimeLineEx::Paint()
{
    PaintBuffer();
    if (TCanvas *c = Canvas(); c && !FBuffer->Empty())
        c->Draw(0, 0, *FBuffer);
}

// Fits the buffer to the panel and lays out both views. A nested call made by the layout itself
// merely notes a new size: if a panel 300 high becomes 340 during a pass, the buffer no longer
// matches, FResizeMissed is set, and the next pass adopts 340.
void TTimeLineEx::Resize()
{
    TPanel::Resize();
    if (!FTimeLineBlock)
        return;
    if (FInPaint) {
        // The window gives the timeline more room from inside the layout when a row level comes.
        if (Width() > 0 && Height() > 0 && (FBuffer->Width() != Width() || FBuffer->Height() != Height()))
            FResizeMissed = true;
        return;
    }
    FInPaint = true;
    // A few passes: each size given meanwhile is laid out, and a window that keeps changing it
    // cannot hold the layout in a loop.
    for (int32_t pass = 0; pass < 4; ++pass) {
        FResizeMissed = false;
        if (Width() > 0 && Height() > 0 && (FBuffer->Width() != Width() || FBuffer->Height() != Height()))
            FBuffer->SetSize(Width(), Height());
        UpdateHorizScrollBar();
        if (Mode() == tlmTimeLine)
            FTimeLineBlock->FLastHeight = Height();
        FTimeLineBlock->Resize();
        FStoryBoardBlock->Resize();
        if (!FResizeMissed)
            break;
    }
    FResizeMissed = false;
    FInPaint = false;
}

void TTimeLineEx::HorzScrollChange()
{
    if (FScrollBar->Position() + FScrollBar->PageSize() > FScrollBar->Max()) {
        // Past the end the position is corrected and nothing else is done, leaving the layout and
        // repaint to the change that the correction raises.
        FScrollBar->SetPosition(FScrollBar->Max() - FScrollBar->PageSize());
        return;
    }
    if (Mode() == tlmTimeLine)
        FTimeLineBlock->Resize();
    InvalidateComponent(false);
}

void TTimeLineEx::VertScrollChange()
{
    TTimeLineBlock &b = *FTimeLineBlock;
    // The text rows lead the stack and the others follow them in Restack. With the ruler ending at
    // 30 and the bar at 13 the first row starts at 18, partly behind the ruler.
    b.LayerLayers->SetTop(b.LayerTime->Bottom() - FVertScrollBar->Position() + 1);
    b.Restack();
    if (FVertScrollBarOnChangeEvent)
        FVertScrollBarOnChangeEvent(FVertScrollBar);
    if (Mode() == tlmTimeLine)
        b.Resize();
    InvalidateComponent(false);
}

void TTimeLineEx::ScrollBy(int32_t Steps2)
{
    // Steps2 counts half steps of SmallChange.
    const int32_t step = FScrollBar->SmallChange();
    // Odd counts use the rounded-down half step: with a step of 13, 1 moves 6 pixels, 2 moves 13
    // and 3 moves 18. The sign gives the direction.
    FScrollBar->SetPosition(FScrollBar->Position() + (Steps2 % 2 ? Steps2 * (step / 2) : Steps2 / 2 * step));
}

void TTimeLineEx::TimerHelperTick()
{
    // Off by default: each branch that wants another tick has to arm the timer again, so a
    // finished drag stops it without further care.
    FTimerHelper->SetEnabled(false);
    TTimeLineBlock &b = *FTimeLineBlock;
    const intptr_t tag = FTimerHelper->Tag();
    const int32_t w = Width(), h = Height();
    if (tag == 2 || tag == 3) {
        FScrollBar->SetPosition(FScrollBar->Position() + (tag == 2 ? -3 : 3) * FScrollBar->SmallChange());
        FTimerHelper->SetInterval(RepaintWindowMs);
        FTimerHelper->SetEnabled(true);
        return;
    }
    if (tag == 4) {
        if (Mode() != tlmTimeLine)
            return;
        const TPoint P = b.MovingPos;
        if (P.Y >= 0 && P.Y <= h) {
            // The left zone is wide and the right one just 6 pixels, with speed growing towards
            // either edge. A thumb held within 20 pixels of the left edge moves the content two
            // full steps a tick.
            if (P.X <= 0)
                ScrollBy(-6);
            else if (P.X <= 20)
                ScrollBy(-4);
            else if (P.X <= 60)
                ScrollBy(-2);
            else if (P.X <= 90)
                ScrollBy(-1);
            else if (P.X >= w)
                ScrollBy(6);
            else if (P.X >= w - 2)
                ScrollBy(4);
            else if (P.X >= w - 4)
                ScrollBy(2);
            else if (P.X >= w - 6)
                ScrollBy(1);
        }
        FTimerHelper->SetInterval(RepaintWindowMs);
        // Ticks go on while the thumb is held, even when this one scrolled nothing, since the
        // pointer may yet reach an edge.
        FTimerHelper->SetEnabled(b.LayerThumb->IsMoving());
        return;
    }
    if (tag != 1)
        return;
    const TMovingMode m = b.MovingMode;
    const TPoint P = b.MovingPos;
    const TFormTimeLineMoving *overlay = FMovingForm.get();
    const bool overlayShown = overlay && overlay->Visible();
    const TPoint cursor = Mouse ? ScreenToClient(Mouse->CursorPos()) : P;
    const bool fromCursor = m == mmFrameFromComponent || m == mmFrame || m == mmTrack ||
                            m == mmFrameVideoLayer || m == mmNewLayer || m == mmNewVideoLayer || overlayShown;
    // Some drags are followed by the live cursor and the rest by the point the view last stored; a
    // visible overlay also counts as following the cursor.
    const TPoint Q = fromCursor ? cursor : P;
    const int32_t ruler = b.LayerTime->Height();
    const bool inRange = P.Y >= ruler && P.Y <= h;
    // 1. Whether the vertical auto-scroll is armed.
    if (Mode() == tlmTimeLine &&
        (m == mmFrame || m == mmTrack || m == mmFrameVideoLayer || m == mmNewVideoLayer ||
         (m == mmNewLayer && b.LayerLayers->Height() > h - ruler - b.LayerScroll->Height()))) {
        // Once the pointer has been among the rows the flag stays set. It has to, as vertical
        // scrolling starts when the pointer is over the ruler or beyond the scroll strip, and a
        // test of the current position alone would disarm it there.
        FScrollUp = FScrollUp || inRange;
    } else if (FVertScrollBar->Visible() && (m == mmLayer || m == mmVideoLayer)) {
        FScrollUp = FScrollUp || inRange;
    } else if (FVertScrollBar->Visible() && m == mmFrameFromComponent) {
        // Worked out afresh at each tick, unlike the cases above, so this drag has to stay in
        // range to remain armed.
        FScrollUp = (b.LayerSlides->Bottom() < h - ruler - b.LayerScroll->Height() ||
                     b.LayerSlides->Top() + FVertScrollBar->Position() < b.LayerLayers->Top()) &&
                    inRange;
    } else {
        FScrollUp = false;
    }
    bool scrolled = false;
    // 2. A layer picture at the left edge.
    if ((m == mmLayer || m == mmVideoLayer) && overlay && P.Y >= 0 && P.Y <= h) {
        // Measured from the left edge of the dragged picture, not from the pointer, which may have
        // gripped it anywhere. An edge at 20 scrolls by -2, one full step.
        const int32_t x = ScreenToClient(TPoint{overlay->Left(), overlay->Top()}).X;
        if (x < 89) {
            ScrollBy(x <= 0 ? -6 : x <= 16 ? -4 : x <= 32 ? -2 : -1);
            scrolled = true;
        }
    }
    // 3. Horizontal.
    if (!scrolled && m != mmNone && P.Y >= 0 && P.Y <= h &&
        !(FVertScrollBar->Visible() && P.X > 89 && Q.X < w - 48)) {
        // Claims the tick even if no distance below matches. That is why the condition above turns
        // away a pointer in the middle while the vertical bar shows: vertical scrolling would
        // otherwise never get its turn.
        scrolled = true;
        if (P.X <= 0)
            ScrollBy(-6);
        else if (P.X <= 16)
            ScrollBy(-4);
        else if (P.X <= 32)
            ScrollBy(-2);
        else if (P.X <= 89)
            ScrollBy(-1);
        else {
            const int32_t R = fromCursor ? cursor.X : P.X;
            if (R >= w)
                ScrollBy(6);
            else if (R >= w - 16)
                ScrollBy(4);
            else if (R >= w - 32)
                ScrollBy(2);
            else if (R >= w - 48)
                ScrollBy(1);
        }
    }
    // 4. Vertical.
    if (!scrolled && FScrollUp && Mode() == tlmTimeLine && m != mmNone && FVertScrollBar->Visible() &&
        (cursor.Y < ruler || P.Y > b.LayerScroll->Top())) {
        // Faster towards the outer edge. With a ruler 40 high, a cursor at 30 gives -1, at 13
        // gives -2, at 10 gives -3 and at 0 or above -4.
        int32_t d = 0;
        if (cursor.Y <= 0)
            d = -4;
        else if (cursor.Y <= ruler / 4)
            d = -3;
        else if (cursor.Y <= ruler / 3)
            d = -2;
        else if (cursor.Y <= ruler - 1)
            d = -1;
        else if (P.Y >= h)
            d = 4;
        else if (P.Y >= b.LayerScroll->Top() + 8)
            d = 3;
        else if (P.Y >= b.LayerScroll->Top() + 4)
            d = 2;
        else if (P.Y > b.LayerScroll->Top())
            d = 1;
        // Only the lower end is held here; a position past the other end is pulled back by
        // UpdateVertScrollBar.
        FVertScrollBar->SetPosition(std::max(0, FVertScrollBar->Position() + d));
    }
    FTimerHelper->SetInterval(RepaintWindowMs);
    // Keeps ticking for as long as a drag mode is set, and so ends by itself after StopMoving.
    FTimerHelper->SetEnabled(m != mmNone);
}

void TTimeLineEx::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (!Focused() && Showing() && Enabled()) {
        try {
            SetFocus();
        } catch (const std::exception &e) {
            AppLog->LogW(QStringLiteral("TTimeLineEx.MouseDown: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    // Kept because MouseMove is not told which button started the drag.
    MouseButton = Button;
    // A change not laid out yet (a paint still to come after an edit) is laid out before the press
    // is tested: the press acts on what lies under it, not on what lay there before the edit.
    SettleBeforeInput();
    TPanel::MouseDown(Button, Shift, X, Y);
    // Fixed at the press, so the moves and the release that follow go to the same view even if the
    // mode changes in between.
    FActiveBlock = Mode() == tlmTimeLine ? static_cast<TCustomBlock *>(FTimeLineBlock.get())
                                         : static_cast<TCustomBlock *>(FStoryBoardBlock.get());
    if (FActiveBlock)
        FActiveBlock->MouseDown(Button, Shift, X, Y);
    if (Mode() == tlmStoryBoard && Button == mbLeft && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
        !Shift.Contains(ssAlt)) {
        if (OpenStoryBoardEditor(TPoint{X, Y})) {
            // The press that opens the editor is a finished click for the view.
            if (FActiveBlock)
                FActiveBlock->MouseUp(Button, Shift, X, Y);
        } else {
            FClickStar = StarButtonHit(X, Y, false);
            FClickText = TextButtonHit(X, Y, false);
        }
    }
    // The second press of a double click does not count as held: moves after it are not sent on as
    // a drag, and wave extraction is not paused. MouseUp resumes extraction on the same flag,
    // which keeps pause and resume paired.
    FMouseDown = !Shift.Contains(ssDouble);
    if (FBallonHint->Showing())
        FBallonHint->HideHint();
    if (FMouseDown)
        WavesPauseExtract();
    InvalidateComponent(true);
}

// While the left button is held the view that took the press gets the moves; otherwise only the
// time scale is told, and the story board's cursor is worked out here.
void TTimeLineEx::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (FMouseDown && MouseButton == mbLeft && FActiveBlock)
        FActiveBlock->MouseMove(Shift, X, Y);
    else if (Mode() == tlmTimeLine)
        FTimeLineBlock->MouseMove(Shift, X, Y);
    TPanel::MouseMove(Shift, X, Y);
    if (!FMouseDown && Mode() == tlmStoryBoard)
        UpdateCursor(TPoint{X, Y});
    // Repaints only for a real change of position. During a press the repaint is immediate, so the
    // drag follows the pointer; plain hovering is throttled.
    if (TPoint{X, Y} != FLastMouseMove)
        InvalidateComponent(!FMouseDown);
    FLastMouseMove = TPoint{X, Y};
}

void TTimeLineEx::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (FActiveBlock)
        FActiveBlock->MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) {
        // The flags from the press decide whether a click is raised; either way both are cleared,
        // so they cannot leak into the next click.
        StarButtonHit(X, Y, FClickStar);
        TextButtonHit(X, Y, FClickText);
    }
    if (FMouseDown)
        WavesResumeExtract();
    FMouseDown = false;
    TPanel::MouseUp(Button, Shift, X, Y);
    InvalidateComponent(true);
}

void TTimeLineEx::MouseEnter()
{
    TPanel::MouseEnter();
    ForceRepaint();
    if (Screen)
        Screen->SetCursor(crDefault);
}

void TTimeLineEx::MouseLeave()
{
    TPanel::MouseLeave();
    if (FBallonHint->Showing() && Mode() == tlmTimeLine) {
        CursorDragTag = -1;
        FBallonHint->SetTitle(QString());
        FBallonHint->HideHint();
    }
    ForceRepaint();
    if (Screen)
        Screen->SetCursor(crDefault);
}

bool TTimeLineEx::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    const bool base = TPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    // The wheel counts only when the live cursor is inside the panel. With no mouse object the
    // point is -1, -1 and the base class's answer is returned.
    const TPoint c = Mouse ? ScreenToClient(Mouse->CursorPos()) : TPoint{-1, -1};
    if (c.X < 0 || c.Y < 0 || c.X >= Width() || c.Y >= Height())
        return base;
    const bool down = WheelDelta < 0;
    // Ctrl zooms the time scale. On the story board the turn is swallowed, so it does not scroll
    // either.
    if (Shift.Contains(ssCtrl)) {
        if (Mode() == tlmTimeLine) {
            down ? FTimeLineBlock->ScaleDown() : FTimeLineBlock->ScaleUp();
            Resize();
        }
        return true;
    }
    const int32_t d = (down ? 6 : -6) * FScrollBar->SmallChange();
    // A plain turn moves sideways, 6 × 13 = 78 pixels with the usual step; Shift moves the rows up
    // and down, and so does any turn when there is nothing to scroll sideways.
    if (FScrollBar->Visible() && Shift.Empty())
        FScrollBar->SetPosition(FScrollBar->Position() + d);
    if (FVertScrollBar->Visible() && (!FScrollBar->Visible() || Shift.Contains(ssShift)))
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + d);
    return true;
}

// The arrows move the selection in the first list that has one, asked in the order music, voice,
// text layers, frames. The new index is not checked here: left from index 0 passes on -1.
bool TTimeLineEx::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (Key == VK_LEFT || Key == VK_RIGHT) {
        const int32_t d = Key == VK_LEFT ? -1 : 1;
        if (FModel->TrackList()->LastSelectIndex() != -1)
            FModel->SelectMusic(FModel->TrackList()->LastSelectIndex() + d);
        else if (FModel->RecordsTrackList()->LastSelectIndex() != -1)
            FModel->SelectRecord(FModel->RecordsTrackList()->LastSelectIndex() + d);
        else if (FModel->LayersList()->LastSelectIndex() != -1)
            FModel->SelectLayer(FModel->LayersList()->LastSelectIndex() + d);
        else if (FModel->FrameList()->LastSelectIndex() != -1)
            FTimeLineBlock->SelectFrame(FModel->FrameList()->LastSelectIndex() + d, true, true);
        return true;
    }
    // Without a handler, or with Ctrl held, Delete goes on to the base class. After the handler
    // has run the layout is redone at once, since the content may have become shorter.
    if (Key == VK_DELETE && !Shift.Contains(ssCtrl) && OnDeleteDown) {
        OnDeleteDown(this);
        Resize();
        InvalidateComponent(true);
        return true;
    }
    return TPanel::KeyDown(Key, Shift);
}
