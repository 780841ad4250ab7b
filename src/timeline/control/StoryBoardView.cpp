/*
 * Lays the clips out as equal cells in a horizontal strip, with music bars below, and handles
 * selecting, dragging and scrolling there. Painting, hit testing and dropping all derive cell
 * positions from GetFrameWidth, CellLeft and the scroll position, so these must stay in step.
 * MouseDown records the pressed cell and mode, MouseMove turns the press into a drag, and MouseUp
 * moves the selection and resets the state. LayoutMusicTracks stores each bar's place in the track
 * itself and has to run before those places are read.
 */
#include "src/timeline/control/StoryBoardView.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineMoving.h"
#include "src/timeline/control/TimeLineRows.h"

#include <algorithm>
#include <vector>

TStoryBoardBlock::TStoryBoardBlock(TTimeLineEx *Parent) : TCustomBlock(Parent) {}

TStoryBoardBlock::~TStoryBoardBlock() = default;

int32_t TStoryBoardBlock::GetHeigth()
{
    return FParent ? FParent->Height() : 0;
}

// Height left between the top margin and the bottom area, including the panel under the thumbnail.
// Height 200, Top 10, Bottom 20 and a music bar of 16 + 4 leave 150.
int32_t TStoryBoardBlock::ContentHeight() const
{
    const TStoryBoardMetrics &m = Metrics;
    const int32_t ba = m.MusicBarVisible ? m.Bottom + m.MusicSize + m.MusicBorder : m.Bottom;
    return (FParent ? FParent->Height() : 0) - m.Top - ba;
}

int32_t TStoryBoardBlock::EffectWidth() const
{
    // The effect part of a cell grows with the height of the control, not with the thumbnail.
    return RoundPx(double(FParent ? FParent->Height() : 0) * double(Metrics.EffectSize));
}

int32_t TStoryBoardBlock::ThumbWidth() const
{
    const TStoryBoardMetrics &m = Metrics;
    // Avoids dividing by zero and gives the same least width as below.
    if (m.RatioY <= 0)
        return 8;
    // Content 150 less a panel of 30, at 16 to 9, gives 213 pixels.
    return std::max(8, RoundPx(double(ContentHeight() - m.PanelHeight) * m.RatioX / m.RatioY));
}

int32_t TStoryBoardBlock::GetFrameWidth() const
{
    // At least 1, because other methods divide by it.
    return std::max(1, 2 * Metrics.LeftRight + ThumbWidth() + EffectWidth());
}

int32_t TStoryBoardBlock::GetEmptyCellCount() const
{
    const int32_t clips = FParent ? FParent->FrameList()->Count() : 0;
    // A 1000 pixel control with 240 pixel cells holds 4; two clips leave 2 empty ones. At least
    // one is kept so there is a place to add a clip.
    return std::max(1, (FParent ? FParent->Width() : 0) / GetFrameWidth() - clips);
}

int32_t TStoryBoardBlock::GetWidth()
{
    const int64_t clips = FParent ? FParent->FrameList()->Count() : 0;
    // Multiplied in 64 bits so that many clips cannot overflow before ClampPx. Ten clips of 240
    // pixels and one empty cell give 2640.
    const int64_t w = int64_t(GetFrameWidth()) * (clips + std::max(1, GetEmptyCellCount() - 1));
    return ClampPx(std::max<int64_t>(w, FParent ? FParent->Width() : 0));
}

int32_t TStoryBoardBlock::ScrollPos() const
{
    TImageScrollBar *sb = FParent ? FParent->ScrollBar() : nullptr;
    return sb ? sb->Position() : 0;
}

int32_t TStoryBoardBlock::CellLeft(int32_t Index, int32_t Pos) const
{
    // LeftRight is taken off here and added again in ThumbRect, so the thumbnail of cell 0 starts
    // exactly at ArrowWidth when unscrolled.
    return ClampPx(int64_t(Metrics.ArrowWidth) + int64_t(Index) * GetFrameWidth() - Metrics.LeftRight - Pos);
}

TRect TStoryBoardBlock::ThumbRect(int32_t CellX) const
{
    const TStoryBoardMetrics &m = Metrics;
    // The panel height is left free below the thumbnail; the clip number is written there.
    return TRect{CellX + m.LeftRight, m.Top, CellX + m.LeftRight + ThumbWidth(),
                 m.Top + ContentHeight() - m.PanelHeight};
}

// Places music by time on a strip whose cells have equal width whatever their clip's length. The
// clips become a list of pieces, and each track in turn uses up its silence and then its length
// from that list. Results go to PaintX, PaintW and IsFullShow, in unscrolled pixels without
// ArrowWidth. With no clips the earlier values stay.
void TStoryBoardBlock::LayoutMusicTracks()
{
    if (!FParent || FParent->FrameList()->Count() == 0)
        return;
    TFrameList &clips = *FParent->FrameList();
    TTrackList &tracks = *FParent->Model()->TrackList();
    const TStoryBoardMetrics &m = Metrics;
    const float W = float(GetFrameWidth());
    // Thumbnail with its outer border; cW is the rest of the cell, so both pieces together make
    // one cell.
    const float fW = float(ThumbWidth() + 2 * m.OutBorder);
    const float cW = W - fW;
    // The pieces of the row in order, each a time over a pixel span.
    struct TPiece {
        int64_t Time;
        float Px;
    };
    std::vector<TPiece> pieces;
    pieces.reserve(size_t(clips.Count()) * 2);
    for (int32_t i = 0; i < clips.Count(); ++i) {
        const TFrame *f = clips.GetFrame(i);
        if (m.GlimmoraMode) {
            // One piece per cell here; the preceding effect overlaps this clip, so its time is
            // taken off.
            pieces.push_back({f->Duration() - (i > 0 ? clips.GetFrame(i - 1)->EffectDuration() : 0), W});
        } else {
            pieces.push_back({f->Duration(), fW});
            pieces.push_back({f->EffectDuration(), cW});
        }
    }
    // The walk's position outlives each call of consume, so every call goes on where the last one
    // stopped.
    size_t next = 0;
    bool loaded = false;
    int64_t remT = 0;
    float remPx = 0;
    // Walks Target ms along the pieces; false when the clips ran out first.
    auto consume = [&](int64_t Target, float &Px) {
        Px = 0;
        int64_t left = Target;
        while (left > 0) {
            if (!loaded) {
                if (next >= pieces.size())
                    return false;
                remT = pieces[next].Time;
                remPx = pieces[next].Px;
                ++next;
                loaded = true;
            }
            // A piece without time, such as an absent effect, still adds its pixels but uses up
            // nothing of the target.
            if (remT <= left) {
                Px += remPx;
                // A negative time must not lengthen what is left to walk.
                left -= std::max<int64_t>(remT, 0);
                loaded = false;
                if (remT > 0 && left == 0)
                    break;
            } else {
                // remT is greater than left here and so above 0, which makes the division valid.
                const float part = remPx * float(double(left) / double(remT));
                Px += part;
                remPx -= part;
                remT -= left;
                left = 0;
            }
        }
        return true;
    };
    // Starts at the outer border of the first thumbnail.
    float x = -float(m.OutBorder);
    for (int32_t i = 0; i < tracks.Count(); ++i) {
        TMusicTrack *t = tracks.GetTrack(i);
        float gapPx = 0, lenPx = 0;
        consume(t->GetSilenceDuration(false), gapPx);
        // False when the clips end before the track does; lenPx then holds the width reached so
        // far.
        const bool full = consume(std::min(t->CutEnd - t->CutBegin, t->Duration), lenPx);
        t->PaintX = double(x + gapPx);
        t->PaintW = double(lenPx);
        t->IsFullShow = full;
        // The next track's silence is measured from the end of this one.
        x = float(t->PaintX + t->PaintW);
    }
}

void TStoryBoardBlock::Paint(TBitmap32 &Buffer)
{
    Buffer.ResetClipRect();
    Buffer.Clear(BgColor);
    if (!FParent)
        return;
    TFrameList &clips = *FParent->FrameList();
    const TStoryBoardMetrics &m = Metrics;
    const int32_t W = GetFrameWidth(), pos = ScrollPos();
    const int32_t first = std::max(0, pos / W);
    // Only cells in view are drawn. Without clips last is -1 and the loop is skipped.
    const int32_t last = std::min((FParent->Width() + pos) / W, clips.Count() - 1);
    Buffer.Font().Size = 9;
    for (int32_t i = first; i <= last; ++i) {
        const TFrame *f = clips.GetFrame(i);
        const TRect t = ThumbRect(CellLeft(i, pos));
        if (const TBitmap32 *b = f->Bitmap32(); b && !b->Empty())
            Buffer.Draw(t, b->BoundsRect(), *b);
        BlendFrame(Buffer, t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 2, FrameColor);
        if (f->Select())
            BlendFrame(Buffer, t.Left - m.OutBorder, t.Top - m.OutBorder, t.Right + m.OutBorder,
                       t.Bottom + m.PanelHeight + m.OutBorder, SelectColor);
        // Where a dragged clip would go: a white bar before or after this cell.
        if ((FMovingMode == mmFrameFromComponent || FMovingMode == mmFrame) && FMovingPos.Y >= 0 &&
            FMovingPos.Y <= FParent->Height()) {
            const int32_t x = CellLeft(i, pos), X = FMovingPos.X, tm = m.Top;
            // INT32_MIN means no bar. A drop after this cell puts the bar where a drop before the
            // next one would, so both show the same place.
            int32_t bar = INT32_MIN;
            if (x <= X && X <= x + W / 2)
                bar = x + m.LeftRight / 2 - 2;
            else if (X > x + W / 3 && X <= x + W)
                bar = x + W + m.LeftRight / 2 - 2;
            if (bar != INT32_MIN)
                Buffer.FillRectS(bar, tm - tm / 2, bar + 2, tm + ContentHeight() + tm / 2, 0xFFFFFFFF);
        }
        const QString n = QString::number(i + 1);
        Buffer.RenderText(t.Left + 4, t.Bottom + (m.PanelHeight - Buffer.TextHeight(n)) / 2, n, 1,
                          0xFFFFFFFF);
    }
    // Faded places for the clips to come.
    if (last >= clips.Count() - 1)
        for (int32_t k = 0; k <= GetEmptyCellCount(); ++k) {
            const TRect t = ThumbRect(CellLeft(clips.Count() + k, pos));
            if (t.Left > FParent->Width())
                break;
            // The first empty place is drawn more strongly than those after it.
            BlendFrame(Buffer, t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + m.PanelHeight,
                       k == 0 ? 0x8CFFFFFF : 0x28FFFFFF);
        }
    if (!m.MusicBarVisible)
        return;
    // Refreshes the places first, since clips or sizes may have changed since the last paint.
    LayoutMusicTracks();
    TTrackList &tracks = *FParent->Model()->TrackList();
    const int32_t y = m.Top + ContentHeight() + m.MusicBorder;
    for (int32_t i = 0; i < tracks.Count(); ++i) {
        const TMusicTrack *t = tracks.GetTrack(i);
        const double sx = t->PaintX + m.ArrowWidth - pos;
        // Tracks run from left to right, so nothing after this one can be in view.
        if (sx > Buffer.Width())
            break;
        if (sx + t->PaintW < 0)
            continue;
        BlendFill(Buffer, RoundPx(sx), y, RoundPx(sx + t->PaintW), y + m.MusicSize,
                  t->Select() ? 0xFF367FA3 : 0xFF5F6785);
    }
}

// --- mouse ---

TStoryBoardMouseMode TStoryBoardBlock::GetHitInfo(int32_t X, int32_t Y, int32_t &Index, TPoint &Grab)
{
    // Index stays -1 unless a clip or a music track is hit, also for an empty place.
    Index = -1;
    Grab = TPoint{};
    if (!FParent)
        return sbmNone;
    const TStoryBoardMetrics &m = Metrics;
    const int32_t W = GetFrameWidth(), pos = ScrollPos(), ch = ContentHeight();
    const int32_t count = FParent->FrameList()->Count();
    const int32_t first = std::max(0, pos / W);
    const int32_t last = std::min((FParent->Width() + pos) / W, count - 1);
    if (Y >= m.Top && Y <= m.Top + ch) {
        // Both edges count as inside, so a point on the line between two cells goes to the earlier
        // one.
        for (int32_t i = first; i <= last; ++i) {
            const int32_t x = CellLeft(i, pos);
            if (x <= X && X <= x + W) {
                Index = i;
                // Offset from the thumbnail's corner, used to keep the drag picture under the
                // mouse; X is negative in the left margin.
                Grab = TPoint{X - x - m.LeftRight, Y - m.Top};
                return X <= x + m.LeftRight + ThumbWidth() ? sbmImage : sbmEffect;
            }
        }
        if (last >= count - 1)
            for (int32_t k = 0; k <= GetEmptyCellCount(); ++k) {
                const int32_t x = CellLeft(count + k, pos);
                if (x <= X && X <= x + W)
                    return sbmHintFrame;
            }
    }
    const int32_t sy = m.Top + ch + m.MusicBorder;
    if (m.MusicBarVisible && Y >= sy && Y <= sy + m.MusicSize) {
        LayoutMusicTracks();
        TTrackList &tracks = *FParent->Model()->TrackList();
        // Reverses the shift used in Paint, from the control to unscrolled pixels.
        const double t = double(X) + pos - m.ArrowWidth;
        for (int32_t i = 0; i < tracks.Count(); ++i)
            if (tracks.GetTrack(i)->PaintX <= t &&
                t <= tracks.GetTrack(i)->PaintX + tracks.GetTrack(i)->PaintW) {
                Index = i;
                break;
            }
        // Returned for the whole bar; Index -1 tells the caller that no track lies there.
        return sbmMusic;
    }
    return sbmNone;
}

// When dragging clips the result is a place to insert at, from 0 to the number of clips: the left
// half of cell 3 gives 3, the right half 4. For the border and effect modes it is the cell under
// the mouse. Where nothing matches it is -1.
int32_t TStoryBoardBlock::GetMovingFrameIndex() const
{
    if (!FParent)
        return -1;
    const int32_t W = GetFrameWidth(), pos = ScrollPos();
    const int32_t count = FParent->FrameList()->Count();
    const int32_t first = std::max(0, pos / W);
    const int32_t last = std::min((FParent->Width() + pos) / W, count - 1);
    const int32_t X = FMovingPos.X;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t x = CellLeft(i, pos);
        switch (FMovingMode) {
        case mmFrameFromComponent:
        case mmFrame:
            if (x <= X && X <= x + W / 2)
                return i;
            // Right of the last visible cell still counts as behind it.
            if ((X > x + W / 2 && X <= x + W) || (i == last && X > x + W / 2))
                return i + 1;
            break;
        case mmFrameWithBorder:
            if (x <= X && X <= x + W)
                return i;
            break;
        case mmEffect:
            if (x <= X && X < x + W)
                return i;
            break;
        default:
            return -1;
        }
    }
    return -1;
}

void TStoryBoardBlock::SetIsMoving(TMovingMode Mode)
{
    if (Screen)
        Screen->SetCursor(Mode == mmNone ? crDefault : crDrag);
    // GetMovingFrameIndex and Paint read this mode, so it has to stay set until the drop place is
    // known.
    FMovingMode = Mode;
    if (!FParent)
        return;
    FParent->TimerHelper()->SetTag(1);
    // The helper timer runs only while something is being dragged.
    FParent->TimerHelper()->SetEnabled(Mode != mmNone);
    TFormTimeLineMoving &o = FParent->NeedMovingForm();
    // MouseMove calls this for every step of a drag; the visibility test means the picture is
    // built only once.
    if (Mode == mmFrameFromComponent && !o.Visible()) {
        // The pressed clip's thumbnail in its frame follows the mouse.
        TBitmap32 &pic = o.Picture();
        const int32_t ob = Metrics.OutBorder;
        const TRect t = ThumbRect(0);
        pic.SetSize(t.Width() + 2 * ob, t.Height() + Metrics.PanelHeight + 2 * ob);
        pic.Clear(0xFFA6CAF0);
        if (const TFrame *f = FParent->FrameList()->GetFrame(FMouseIndex))
            if (const TBitmap32 *b = f->Bitmap32(); b && !b->Empty())
                pic.Draw(TRect{ob, ob, ob + t.Width(), ob + t.Height()}, b->BoundsRect(), *b);
        o.FitToPicture();
        o.ShowInactive();
    } else if (Mode == mmNone && o.Visible()) {
        o.Picture().SetSize(0, 0);
        o.Hide();
    }
}

void TStoryBoardBlock::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (!FParent)
        return;
    TTimeLineModel &model = *FParent->Model();
    TFrameList &clips = *FParent->FrameList();
    // Ends a drag left over from an earlier press before the new one is recorded.
    SetIsMoving(mmNone);
    // Kept so that MouseMove can measure how far the mouse has gone.
    FMouseDown = TPoint{X, Y};
    FMouseMode = GetHitInfo(X, Y, FMouseIndex, FMovingPoint);
    const bool dbl = Shift.Contains(ssDouble);
    if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd) {
        model.DeselectAll(-1);
        TTrackList &tracks = *model.TrackList();
        if (TMusicTrack *t = tracks.GetTrack(FMouseIndex))
            t->SetSelect(true);
        if (dbl && Button == mbLeft) {
            // A double click on the free part of the bar asks for a new track, one on a track
            // opens that track's handler.
            if (FMouseIndex < 0 && FParent->OnAddTrackClick)
                FParent->OnAddTrackClick(FParent, &tracks);
            else if (FMouseIndex >= 0 && FParent->OnDblClickTrack)
                FParent->OnDblClickTrack(this, FMouseIndex);
        }
        MouseFrameLast = -1;
        return;
    }
    model.DeselectTracks();
    if (dbl) {
        if (Button == mbLeft && FMouseMode == sbmHintFrame) {
            // Cleared before the handler runs, so that mouse moves during or after it cannot start
            // a drag.
            FMouseMode = sbmNone;
            if (FParent->OnDblClickHintFrame)
                FParent->OnDblClickHintFrame(FParent);
        } else if (Button == mbLeft && FMouseIndex >= 0) {
            FMouseMode = sbmNone;
            if (FParent->OnDblClickFrame)
                FParent->OnDblClickFrame(FParent, FMouseIndex);
        }
        return;
    }
    const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    TFrame *f = clips.GetFrame(FMouseIndex);
    if (!f) {
        // A press on an empty place keeps the selection; only a press outside all cells clears it.
        if (FMouseMode == sbmNone && !shift && !ctrl) {
            model.DeselectAll(-1);
            MouseFrameLast = -1;
        }
        return;
    }
    if (shift) {
        model.DeselectAll(-1);
        // MouseFrameLast is the fixed end of the range and does not move on Shift clicks: from 2,
        // a click on 5 selects 2 to 5, and a following click on 1 selects 1 to 2.
        if (MouseFrameLast == -1)
            MouseFrameLast = FMouseIndex;
        const int32_t a = std::min(MouseFrameLast, FMouseIndex), b = std::max(MouseFrameLast, FMouseIndex);
        // The handler is set aside during the loop and called once at the end, so a long range
        // gives one notice instead of one per clip.
        TNotifyEvent select = std::move(clips.OnSelect);
        clips.OnSelect = nullptr;
        for (int32_t i = a; i <= b; ++i)
            if (TFrame *g = clips.GetFrame(i))
                g->SetSelect(true);
        clips.OnSelect = std::move(select);
        if (clips.OnSelect)
            clips.OnSelect(f);
    } else if (ctrl) {
        f->SetSelect(!f->Select());
        MouseFrameLast = FMouseIndex;
    } else {
        // Pressing a clip that is already selected keeps the others, so that a group can be
        // dragged. If no drag follows, MouseUp calls DeselectAll with the pressed index.
        if (!f->Select())
            model.DeselectAll(-1);
        if (FMouseMode == sbmEffect) {
            f->SetSelectEffect(true);
        } else {
            // A clip selected through its effect is deselected and then selected anew as a clip.
            // OnUnSelect is held back so that listeners do not see the step between.
            if (f->SelectEffect() && f->Select()) {
                TNotifyEvent unselect = std::move(clips.OnUnSelect);
                clips.OnUnSelect = nullptr;
                f->SetSelect(false);
                clips.OnUnSelect = std::move(unselect);
            }
            f->SetSelect(true);
        }
        MouseFrameLast = FMouseIndex;
    }
}

void TStoryBoardBlock::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // A press on the music bar never becomes a drag.
    if (!FParent || FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd)
        return;
    // Four pixels either way separate a drag from a click; once dragging, smaller moves count too.
    const bool far = std::abs(X - FMouseDown.X) >= 4 || std::abs(Y - FMouseDown.Y) >= 4;
    if (!Shift.Contains(ssLeft) || (FMouseMode != sbmImage && FMouseMode != sbmEffect) ||
        FParent->MouseButton != mbLeft || !(FMovingMode != mmNone || far))
        return;
    // X is held inside the control, but Y is kept as it is, because MouseUp tells from Y whether
    // the drop was outside.
    FMovingPos = TPoint{std::clamp(X, 0, std::max(0, FParent->Width())), Y};
    SetIsMoving(mmFrameFromComponent);
    if (TFormTimeLineMoving *o = FParent->MovingForm(); o && Mouse) {
        const TPoint p = Mouse->CursorPos();
        o->SetLeft(p.X - FMovingPoint.X - 4);
        o->SetTop(p.Y - FMovingPoint.Y - 4);
    }
}

void TStoryBoardBlock::MouseUp(TMouseButton Button, TShiftState Shift, int32_t, int32_t)
{
    if (!FParent)
        return;
    // The mode stays set, so MouseMove goes on ignoring the mouse until the next press.
    if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd)
        return;
    TTimeLineModel &model = *FParent->Model();
    const int32_t count = FParent->FrameList()->Count();
    if (Button == mbLeft && FMouseIndex >= 0 && FMovingMode == mmNone && !Shift.Contains(ssShift) &&
        !Shift.Contains(ssCtrl))
        model.DeselectAll(FMouseIndex);
    if (FMouseIndex >= 0 && FMovingMode != mmNone) {
        if (FMovingPos.Y >= 0 && FMovingPos.Y <= FParent->Height()) {
            int32_t target = GetMovingFrameIndex();
            // Taking the clip out shifts those behind it by one: clip 1 dropped before clip 4 ends
            // at index 3.
            if (target > FMouseIndex)
                --target;
            // Also turns the -1 for no matching cell into 0.
            target = std::clamp(target, 0, std::max(0, count - 1));
            FParent->SetFrameIndex(target);
            MouseFrameLast = FParent->FrameIndex();
            // Uses the index read back from the parent, not target, so the move agrees with what
            // the parent accepted.
            model.MoveSelection(FMouseIndex, FParent->FrameIndex());
            if (FParent->OnMoveFrames) {
                FParent->OnMoveFrames(FParent, FParent->FrameIndex(), true);
                if (TFormTimeLineMoving *o = FParent->MovingForm())
                    o->Hide();
            }
        } else if (FParent->OnMoveFrames) {
            if (TFormTimeLineMoving *o = FParent->MovingForm())
                o->Hide();
            // A drop above or below the control reports the pressed clip with false and leaves the
            // order alone.
            FParent->OnMoveFrames(FParent, FMouseIndex, false);
        }
    }
    // Has to come last, as the drop place above depends on the moving mode.
    SetIsMoving(mmNone);
    FMouseIndex = -1;
    FMouseMode = sbmNone;
}

void TStoryBoardBlock::MoveToFrame(int32_t Index)
{
    TImageScrollBar *sb = FParent ? FParent->ScrollBar() : nullptr;
    const int32_t count = FParent ? FParent->FrameList()->Count() : 0;
    if (!sb || Index < 0 || Index >= count)
        return;
    // The last clip scrolls to the very end, so the empty place after it comes into view too.
    if (Index == count - 1) {
        sb->SetPosition(sb->Max());
        return;
    }
    // Scrolls only as far as needed, and not at all for a cell in full view. With 240 pixel cells,
    // ArrowsWidth 40 and width 1000, clip 5 starts at 1200 and moves the position from 0 to 480.
    const int64_t W = GetFrameWidth(), x = int64_t(Index) * W, pos = sb->Position();
    if (x + W + Metrics.ArrowsWidth > int64_t(FParent->Width()) + pos)
        sb->SetPosition(ClampPx(x + W + Metrics.ArrowsWidth - FParent->Width()));
    else if (pos > x)
        sb->SetPosition(ClampPx(x));
}

void TStoryBoardBlock::MoveToTrack(int32_t Index)
{
    TImageScrollBar *sb = FParent ? FParent->ScrollBar() : nullptr;
    const TMusicTrack *t = FParent ? FParent->Model()->TrackList()->GetTrack(Index) : nullptr;
    if (!sb || !t)
        return;
    // PaintX and PaintW may be out of date until the layout has run.
    LayoutMusicTracks();
    const int64_t px = RoundPx(t->PaintX);
    // Limited to the control's width, so a track longer than the view is scrolled to its start,
    // not to its end.
    const int64_t pw = std::min(FParent->Width(), RoundPx(t->PaintW));
    const int64_t pos = sb->Position();
    if (px + pw + Metrics.ArrowsWidth > int64_t(FParent->Width()) + pos)
        sb->SetPosition(ClampPx(px + pw - FParent->Width()));
    else if (px < pos)
        sb->SetPosition(ClampPx(px));
}
