/*
 * Lays out, paints and handles the mouse for a row of clip cells with a music strip below. Cell
 * geometry is derived from the control's height, and painting, hit testing and dragging share it
 * through CellLeft, GetFrameWidth and ScrollPos. Single skin pieces come in through SetPicture,
 * Resize joins them into ready pictures, and Paint draws those, so Resize has to follow a change
 * of pieces, metrics or control height. A press stores what was hit, movement beyond a small
 * distance turns it into a drag, and the release reorders the clips or reports a cancelled drop.
 * Music tracks are placed by LayoutMusicTracks, which has to run before their positions are read.
 */
#include "src/timelinecontrol/StoryBoardView.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/TimeLineTexts.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace
{
using P = TStoryBoardPicture;
using C = TStoryBoardComposed;

// Left cap, centre and right cap into a picture of the target's size (caps kept to their aspect).
void ComposeThree(TBitmap32 &T, const TBitmap32 &L, const TBitmap32 &Mid, const TBitmap32 &R)
{
    // A missing cap becomes a rectangle of zero width at its edge, so the centre then reaches that
    // edge. If the fitted caps meet or overlap, the centre is left out.
    const TRect b = T.BoundsRect();
    TRect l{}, r{};
    if (!L.Empty()) {
        l = FitRectToAspect(b, L.Width(), L.Height(), 0, 2);
        T.Draw(l, L.BoundsRect(), L);
    } else {
        l = TRect{0, 0, 0, b.Bottom};
    }
    if (!R.Empty()) {
        r = FitRectToAspect(b, R.Width(), R.Height(), 1, 2);
        T.Draw(r, R.BoundsRect(), R);
    } else {
        r = TRect{b.Right, 0, b.Right, b.Bottom};
    }
    if (!Mid.Empty() && r.Left > l.Right)
        T.Draw(TRect{l.Right, 0, r.Left, b.Bottom}, Mid.BoundsRect(), Mid);
}

// A panel: the end pieces unscaled, the centre stretched between them only when they leave a gap.
void ComposePanel(TBitmap32 &T, const TBitmap32 &L, const TBitmap32 &Mid, const TBitmap32 &R)
{
    T.Draw(0, 0, L);
    T.Draw(T.Width() - R.Width(), 0, R);
    // With a target 100 wide, a left piece of 12 and a right piece of 10, the centre is stretched
    // from 12 to 90.
    if (L.Width() + R.Width() < T.Width() && !Mid.Empty())
        T.Draw(TRect{L.Width(), 0, T.Width() - R.Width(), T.Height()}, Mid.BoundsRect(), Mid);
}

// Gives a clear picture of the wanted size, so Resize can compose into it again and again.
// Negative sizes, which a very low control can produce through ContentHeight, become 0.
void Prepare(TBitmap32 &B, int32_t W, int32_t H)
{
    B.SetSize(std::max(0, W), std::max(0, H));
    B.Clear(0);
    B.SetDrawMode(dmBlend);
    B.SetCombineMode(cmMerge);
}

// Draws a picture with a master alpha, leaving the picture as it was.
void DrawFaded(TBitmap32 &Buffer, int32_t X, int32_t Y, TBitmap32 &Pic, uint32_t Alpha)
{
    // The skin pictures are shared by several drawing steps, so the alpha has to go back to 255,
    // the value the other steps count on.
    Pic.SetMasterAlpha(Alpha);
    Buffer.Draw(X, Y, Pic);
    Pic.SetMasterAlpha(255);
}

void StretchFaded(TBitmap32 &Buffer, const TRect &R, TBitmap32 &Pic, uint32_t Alpha)
{
    if (Pic.Empty() || R.IsEmpty())
        return;
    Pic.SetMasterAlpha(Alpha);
    Buffer.Draw(R, Pic.BoundsRect(), Pic);
    Pic.SetMasterAlpha(255);
}

// A one-pixel frame whose bottom line sits one row lower.
void ThumbFrame(TBitmap32 &B, const TRect &R, TColor32 C)
{
    // The frame lies outside R, so it covers none of the picture. For R from 10 to 110 across and
    // 20 to 60 down, the outline takes columns 9 to 110 and rows 19 to 60, and the extra line is
    // row 61.
    B.FrameRectS(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1, C);
    B.HorzLineS(R.Left - 1, R.Bottom + 1, R.Right, C);
}

void SetFontStyle(TBitmap32 &B, bool Bold)
{
    B.Font().Style = Bold ? TFontStyles{fsBold} : TFontStyles{};
}

// Drawn over a rectangle in the row: the caps at its ends, the centre stretched between.
void DrawStrip(TBitmap32 &B, const TRect &R, TBitmap32 &L, TBitmap32 &Mid, TBitmap32 &Right, uint32_t Alpha)
{
    // Pieces are centred by their own heights: a centre 26 high in a strip 32 high starts 3 rows
    // down. When the strip is narrower than its two caps, the centre's rectangle turns out empty
    // and StretchFaded skips it. An empty centre takes the strip's height, which keeps the
    // arithmetic valid.
    const int32_t ch = Mid.Empty() ? R.Height() : Mid.Height();
    const int32_t y = R.Top + (R.Height() - ch) / 2;
    StretchFaded(B, TRect{R.Left + L.Width(), y, R.Right - Right.Width(), y + ch}, Mid, Alpha);
    DrawFaded(B, R.Left, R.Top + (R.Height() - L.Height()) / 2, L, Alpha);
    DrawFaded(B, R.Right - Right.Width(), R.Top + (R.Height() - Right.Height()) / 2, Right, Alpha);
}

} // namespace

TStoryBoardBlock::TStoryBoardBlock(TTimeLineEx *Parent) : TCustomBlock(Parent)
{
    // Each slot gets a bitmap at once, so the painting code can dereference a slot without a null
    // check and has to test just for emptiness.
    for (auto &p : FPictures) {
        p = std::make_unique<TBitmap32>();
        p->SetDrawMode(dmBlend);
    }
    for (auto &p : FComposed) {
        p = std::make_unique<TBitmap32>();
        p->SetDrawMode(dmBlend);
    }
    // Matches the 16 by 16 area that Paint copies for a state icon.
    FIconScratch = std::make_unique<TBitmap32>(16, 16);
    FBackgroundTile = std::make_unique<TBitmap32>();
}

TStoryBoardBlock::~TStoryBoardBlock() = default;

// Copies one skin piece into its slot. The composed pictures take it up at the next Resize, while
// pieces drawn directly, such as the buttons, change with the next Paint.
void TStoryBoardBlock::SetPicture(TStoryBoardPicture Which, const TBitmap32 &Value)
{
    TBitmap32 &p = *FPictures[size_t(Which)];
    p.Assign(Value);
    // An emptied tile no longer matches the wanted size, which makes PaintBackground scale the new
    // picture even if the control has not changed.
    if (Which == TStoryBoardPicture::Background)
        FBackgroundTile->SetSize(0, 0);
    p.SetDrawMode(dmBlend);
    // Merged, so that pieces composed onto a clear picture keep their own alpha.
    p.SetCombineMode(cmMerge);
}

QString TStoryBoardBlock::FitTrackName(TBitmap32 &Buffer, QString Text, int32_t Room)
{
    // Line breaks become spaces because the name is drawn on one line.
    Text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (Buffer.TextWidth(Text) + 4 <= Room)
        return Text;
    // Characters go from the end until the text with its "..." fits, keeping at least one.
    const QString dots = QStringLiteral("...");
    auto fits = [&](qsizetype N) { return Buffer.TextWidth(Text.left(N) + dots) <= Room - 8; };
    // Binary search for the longest start that fits: hi is a length known not to fit, lo one that
    // fits or the minimum of 1. With 10 characters of which 6 fit, lo and hi go 1 and 10, 5 and
    // 10, 5 and 7, 6 and 7, and the cut is at 6. Length 1 is not measured by the loop, so a very
    // narrow room still gives one character and the dots.
    qsizetype lo = 1, hi = std::max<qsizetype>(1, Text.size());
    if (fits(hi)) {
        lo = hi;
    } else {
        while (hi - lo > 1) {
            const qsizetype mid = lo + (hi - lo) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
    }
    // Trimming stops a cut after a space from leaving a gap before the dots.
    return Text.left(lo).trimmed() + dots;
}

// Taken from the left panel piece, so the thumbnail's height and, through its ratio, the cell
// width depend on that picture. Before it is set the panel counts as 0 high.
int32_t TStoryBoardBlock::PanelHeight() const
{
    return Picture(P::FramePanL).Height();
}

int32_t TStoryBoardBlock::GetHeigth()
{
    return FParent ? FParent->Height() : 0;
}

// Height of thumbnail and panel together. With a control 300 high, Top 24, Bottom 38, MusicSize 32
// and MusicBorder 14 it is 300 - 24 - 84 = 192; with the music bar hidden it is 238. The result
// can be negative in a very low control.
int32_t TStoryBoardBlock::ContentHeight() const
{
    const TStoryBoardMetrics &m = Metrics;
    const int32_t ba = m.MusicBarVisible ? m.Bottom + m.MusicSize + m.MusicBorder : m.Bottom;
    return (FParent ? FParent->Height() : 0) - m.Top - ba;
}

// Follows the control's height, not its width: 300 high with EffectSize 0.22 gives 66.
int32_t TStoryBoardBlock::EffectWidth() const
{
    return RoundPx(double(FParent ? FParent->Height() : 0) * double(Metrics.EffectSize));
}

int32_t TStoryBoardBlock::ThumbWidth() const
{
    const TStoryBoardMetrics &m = Metrics;
    // Without this check a zero RatioY would divide by zero below.
    if (m.RatioY <= 0)
        return 8;
    // For a content height of 192, a panel of 21 and a 16:9 ratio this is 171 * 16 / 9 = 304. The
    // floor of 8 also covers a height that came out negative.
    return std::max(8, RoundPx(double(ContentHeight() - PanelHeight()) * m.RatioX / m.RatioY));
}

// Two margins, thumbnail and transition column: 2 * 14 + 304 + 66 = 398. It is at least 1 because
// Paint, GetHitInfo and others divide by it.
int32_t TStoryBoardBlock::GetFrameWidth() const
{
    return std::max(1, 2 * Metrics.LeftRight + ThumbWidth() + EffectWidth());
}

// Unless the floor in GetFrameWidth applies, the width comes to ThumbWidth less one LeftRight, so
// 304 and 14 give 290.
TPoint TStoryBoardBlock::GetPreviewFrameSize() const
{
    return TPoint{GetFrameWidth() - EffectWidth() - 3 * Metrics.LeftRight, ContentHeight() - PanelHeight()};
}

// Whole cells that fit the control, less the clips. At width 1200 and cell width 398 three fit, so
// one clip leaves 2 empty cells; five clips would leave a negative count, which is raised to 1.
int32_t TStoryBoardBlock::GetEmptyCellCount() const
{
    const int32_t clips = FParent ? FParent->FrameList()->Count() : 0;
    return std::max(1, (FParent ? FParent->Width() : 0) / GetFrameWidth() - clips);
}

// Full width of the row, no smaller than the control. One cell fewer than GetEmptyCellCount is
// reserved, but at least one, so a place for the next clip can be scrolled to. The product is
// built in 64 bits and clamped at the end, so many clips do not overflow it.
int32_t TStoryBoardBlock::GetWidth()
{
    const int64_t clips = FParent ? FParent->FrameList()->Count() : 0;
    const int64_t w = int64_t(GetFrameWidth()) * (clips + std::max(1, GetEmptyCellCount() - 1));
    return ClampPx(std::max<int64_t>(w, FParent ? FParent->Width() : 0));
}

int32_t TStoryBoardBlock::ScrollPos() const
{
    TImageScrollBar *sb = FParent ? FParent->ScrollBar() : nullptr;
    return sb ? sb->Position() : 0;
}

// The cell starts one margin before its thumbnail, so at scroll position 0 the first thumbnail
// sits exactly at ArrowWidth. With cell width 398, margin 14, no ArrowWidth and Pos 100, cell 2
// starts at 796 - 14 - 100 = 682 and its thumbnail at 696.
int32_t TStoryBoardBlock::CellLeft(int32_t Index, int32_t Pos) const
{
    return ClampPx(int64_t(Metrics.ArrowWidth) + int64_t(Index) * GetFrameWidth() - Metrics.LeftRight - Pos);
}

TRect TStoryBoardBlock::ThumbRect(int32_t CellX) const
{
    // The rectangle ends where the panel begins, so callers use its Bottom as the top of the
    // panel.
    const TStoryBoardMetrics &m = Metrics;
    return TRect{CellX + m.LeftRight, m.Top, CellX + m.LeftRight + ThumbWidth(),
                 m.Top + ContentHeight() - PanelHeight()};
}

// Turns track times into pixels by walking along the clips, since equal cells stand for unequal
// times. The results are row coordinates without scrolling: readers add ArrowWidth and subtract
// the scroll position. Without clips it returns early and the tracks keep the values they had.
void TStoryBoardBlock::LayoutMusicTracks()
{
    if (!FParent || FParent->FrameList()->Count() == 0)
        return;
    TFrameList &clips = *FParent->FrameList();
    TTrackList &tracks = *FParent->Model()->TrackList();
    const TStoryBoardMetrics &m = Metrics;
    const float W = float(GetFrameWidth());
    // The thumbnail with its frame on both sides; cW is what remains of the cell for the
    // transition.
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
            // The time shared with the clip before is taken off so that it is not counted twice.
            // Two clips of 5000 ms with a 1000 ms transition give pieces of 5000 and 4000 ms, each
            // a full cell wide.
            pieces.push_back({f->Duration() - (i > 0 ? clips.GetFrame(i - 1)->EffectDuration() : 0), W});
        } else {
            pieces.push_back({f->Duration(), fW});
            pieces.push_back({f->EffectDuration(), cW});
        }
    }
    // This state lives outside the lambda on purpose: what one call leaves of a piece is where the
    // next call goes on, so gaps and tracks follow each other without starting over.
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
            // The piece ends within the target, so its pixels count in full. A piece with no time,
            // or negative time, adds its pixels and uses up nothing, which keeps the walk moving
            // forward.
            if (remT <= left) {
                Px += remPx;
                left -= std::max<int64_t>(remT, 0);
                loaded = false;
                if (remT > 0 && left == 0)
                    break;
            } else {
                // The target ends inside this piece, so time and pixels are split in proportion.
                // With the pieces of 5000 and 4000 ms at 398 pixels, a target of 7000 ms takes 398
                // and then 2000 / 4000 of 398, 597 in total.
                const float part = remPx * float(double(left) / double(remT));
                Px += part;
                remPx -= part;
                remT -= left;
                left = 0;
            }
        }
        return true;
    };
    // Starts at the outer edge of the first clip's frame, which reaches OutBorder to the left of
    // its thumbnail.
    float x = -float(m.OutBorder);
    for (int32_t i = 0; i < tracks.Count(); ++i) {
        TMusicTrack *t = tracks.GetTrack(i);
        float gapPx = 0, lenPx = 0;
        // The silence before a track moves its start. Its result can be ignored: once the clips
        // have run out, the next call with a positive target reports that too.
        consume(t->GetSilenceDuration(false), gapPx);
        // The length is the cut range, capped by the track's Duration. If the clips end first,
        // full is false and lenPx covers just the part that lies over clips.
        const bool full = consume(std::min(t->CutEnd - t->CutBegin, t->Duration), lenPx);
        t->PaintX = double(x + gapPx);
        t->PaintW = double(lenPx);
        t->IsFullShow = full;
        x = float(t->PaintX + t->PaintW);
    }
}

// Rebuilds the composed pictures from the pieces at the current geometry. Paint draws them
// unscaled, so they have to match the sizes it computes.
void TStoryBoardBlock::Resize()
{
    const TStoryBoardMetrics &m = Metrics;
    const int32_t ob = m.OutBorder, thumbW = ThumbWidth(), ch = ContentHeight(), effW = EffectWidth();
    auto pic = [this](P p) -> TBitmap32 & { return *FPictures[size_t(p)]; };
    auto out = [this](C c) -> TBitmap32 & { return *FComposed[size_t(c)]; };
    Prepare(out(C::FrameNormal), thumbW + 2 * ob, ch + 2 * ob);
    Prepare(out(C::FrameSelect), thumbW + 2 * ob, ch + 2 * ob);
    Prepare(out(C::FramePanel), thumbW, PanelHeight());
    // The hover frame reaches one more OutBorder on each side than the others: for a thumbnail of
    // 304 and a border of 5 it is 324 wide against 314. Paint places it at -2 * ob instead of -ob
    // accordingly.
    Prepare(out(C::FrameMove), thumbW + 4 * ob, ch + 4 * ob);
    ComposeThree(out(C::FrameNormal), pic(P::FrameL), pic(P::FrameC), pic(P::FrameR));
    ComposeThree(out(C::FrameSelect), pic(P::FrameSelL), pic(P::FrameSelC), pic(P::FrameSelR));
    ComposeThree(out(C::FrameMove), pic(P::FrameMoveL), pic(P::FrameMoveC), pic(P::FrameMoveR));
    ComposePanel(out(C::FramePanel), pic(P::FramePanL), pic(P::FramePanC), pic(P::FramePanR));
    // Transition frames take their height from the skin's centre piece and just their width from
    // the layout.
    Prepare(out(C::EffectNormal), effW + ob + 1, pic(P::EffectC).Height());
    Prepare(out(C::EffectSelect), effW + ob + 1, pic(P::EffectC).Height());
    Prepare(out(C::EffectMove), effW + 3 * ob + 1, pic(P::EffectMoveC).Height());
    Prepare(out(C::EffectPanel), effW, pic(P::EffectPanL).Height());
    ComposeThree(out(C::EffectNormal), pic(P::EffectL), pic(P::EffectC), pic(P::EffectR));
    ComposeThree(out(C::EffectSelect), pic(P::EffectSelL), pic(P::EffectSelC), pic(P::EffectSelR));
    ComposeThree(out(C::EffectMove), pic(P::EffectMoveL), pic(P::EffectMoveC), pic(P::EffectMoveR));
    ComposePanel(out(C::EffectPanel), pic(P::EffectPanL), pic(P::EffectPanC), pic(P::EffectPanR));
}

// Gives the point for hover looks in the row, or (-1, -1) during a drag and over the arrow button
// areas at both ends. A Y of -1 lies above the cells, so the hover tests there fail without a
// special case.
TPoint TStoryBoardBlock::HoverPoint() const
{
    if (!FParent || FMovingMode != mmNone || !Mouse)
        return TPoint{-1, -1};
    const TPoint p = FParent->ScreenToClient(Mouse->CursorPos());
    const int32_t aw = Metrics.ArrowButtonWidth;
    if (p.X < aw || p.X > FParent->Width() - aw)
        return TPoint{-1, -1};
    return p;
}

void TStoryBoardBlock::PaintBackground(TBitmap32 &Buffer)
{
    TBitmap32 &bg = *FPictures[size_t(P::Background)];
    if (bg.Empty() || !FParent)
        return;
    const TRect tile =
        FitRectToAspect(TRect{0, 0, FParent->Width(), FParent->Height()}, bg.Width(), bg.Height(), 0, 2);
    const int32_t tw = tile.Width(), pos = ScrollPos();
    // Also protects the code below, where tw is a divisor and the step of the loop.
    if (tw <= 0 || tile.Bottom <= 0)
        return;
    // The tile is scaled once per size, not for every copy.
    TBitmap32 &scaled = *FBackgroundTile;
    if (scaled.Width() != tw || scaled.Height() != tile.Bottom) {
        scaled.SetSize(tw, tile.Bottom);
        scaled.Clear(0);
        scaled.Draw(TRect{0, 0, tw, tile.Bottom}, bg.BoundsRect(), bg);
        scaled.SetDrawMode(dmBlend);
    }
    // Starts at the copy that covers the left edge, so the background scrolls with the row. With
    // tw 400 and pos 950 the first copy is drawn at 800 - 950 = -150 and the next at 250.
    for (int32_t x = tw * (pos / tw) - pos; x < FParent->Width(); x += tw)
        Buffer.Draw(x, 0, scaled);
}

// Paints from back to front: background, visible clips with their transitions, drop marks, empty
// places, music strip and scroll band. On the way it records in CurrentFrames and AddFrameRect
// where the parts were drawn.
void TStoryBoardBlock::Paint(TBitmap32 &Buffer)
{
    Buffer.ResetClipRect();
    Buffer.Clear(BgColor);
    if (!FParent)
        return;
    TTimeLineEx &c = *FParent;
    TFrameList &clips = *c.FrameList();
    const TStoryBoardMetrics &m = Metrics;
    const int32_t W = GetFrameWidth(), pos = ScrollPos(), ch = ContentHeight(), thumbW = ThumbWidth(),
                  effW = EffectWidth(), ob = m.OutBorder, lr = m.LeftRight, tm = m.Top, ph = PanelHeight();
    // Just the cells that can touch the view are painted. Without clips, last becomes -1, the loop
    // does not run and CurrentFrames ends up empty.
    const int32_t first = std::max(0, pos / W);
    const int32_t last = std::min((c.Width() + pos) / W, clips.Count() - 1);
    const TPoint hover = HoverPoint();
    auto hovered = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        return hover.X >= X1 && hover.X <= X2 && hover.Y >= Y1 && hover.Y <= Y2;
    };
    auto pic = [this](P p) -> TBitmap32 & { return *FPictures[size_t(p)]; };
    auto out = [this](C k) -> TBitmap32 & { return *FComposed[size_t(k)]; };
    PaintBackground(Buffer);
    c.CurrentFrames.assign(size_t(std::max(0, last - first + 1)), TFrameImageInfo{});
    // Used as a number below: above 1, the transitions of selected clips are shown selected as
    // well.
    const int32_t selected = c.Model()->IsSelect();
    const int32_t panL = pic(P::FramePanL).Width(), panR = pic(P::FramePanR).Width();
    Buffer.Font().Assign(c.Font());
    for (int32_t i = first; i <= last; ++i) {
        TFrame *f = clips.GetFrame(i);
        const int32_t x = CellLeft(i, pos);
        TFrameImageInfo &info = c.CurrentFrames[size_t(i - first)];
        info.Index = i;
        // The transition: its frame, picture and panel with its length. The last clip has nothing to
        // pass into.
        const bool transition = i < clips.Count() - 1;
        // Fits a 65:50 picture into the column between the thumbnail's right margin and the end of
        // the cell. It is computed for the last clip too, although nothing is drawn there.
        TRect er = FitRectToAspect(TRect{x + 2 * lr + thumbW, tm, x + W, tm + ch}, 65, 50, 2, 2);
        // Moves the picture up by half the panel's height, to make up for the panel that hangs
        // below er.Bottom.
        const int32_t raise = pic(P::EffectPanL).Height() / 2;
        er.Top -= raise;
        er.Bottom -= raise;
        const int32_t ex = er.Left - ob / 2 - 1, ey = er.Top - ob / 2 - 1;
        if (transition && (f->SelectEffect() || (selected > 1 && f->Select()))) {
            Buffer.Draw(ex, ey, out(C::EffectSelect));
        } else if (transition) {
            // The whole transition column reacts to the pointer, not just the picture. The larger
            // hover frame goes down first, so the normal frame lies on top of it.
            if (hovered(x + lr + thumbW + 1, tm, x + 2 * lr + thumbW + effW, tm + ch)) {
                const int32_t g = RoundPx(ob * 1.5);
                Buffer.Draw(er.Left - g, er.Top - g, out(C::EffectMove));
            }
            Buffer.Draw(ex, ey, out(C::EffectNormal));
        }
        if (transition) {
            TBitmap32 *effect = c.GetEffectBitmap(f->EffectGroup(), f->EffectIndex());
            // Without a usable effect picture a grey area is drawn, so the cell still shows a
            // transition.
            if (effect && !effect->Empty())
                Buffer.Draw(er, effect->BoundsRect(), *effect);
            else
                Buffer.FillRectS(er, 0xFF7F7F7F);
            if (TBitmap32 &mark = pic(P::IconOnEffects); f->EffectIconShow() && !mark.Empty())
                Buffer.Draw(er.Left + (er.Width() - mark.Width()) / 2,
                            er.Top + (er.Height() - mark.Height()) / 2, mark);
            ThumbFrame(Buffer, er, FrameColor);
            TBitmap32 &ep = out(C::EffectPanel);
            Buffer.Draw(er.Left, er.Bottom, ep);
            SetFontStyle(Buffer, false);
            // The rectangles are stored in control coordinates and hold until the next Paint,
            // which assigns CurrentFrames anew.
            info.EffectRect = er;
            info.EffectTimeRect = TRect{er.Left, er.Bottom, er.Left + ep.Width(), er.Bottom + ep.Height()};
            RenderAlignedText(&Buffer, info.EffectTimeRect,
                              TsDurationSpinEdit::DurationToStr(f->EffectDuration()), 2, 0xFFFFFFFF);
        }
        // The clip: frame, thumbnail, panel and state icons.
        if (f->Select() && !f->SelectEffect()) {
            Buffer.Draw(x + lr - ob, tm - ob, out(C::FrameSelect));
        } else {
            if (hovered(x + lr, tm, x + lr + thumbW, tm + ch))
                Buffer.Draw(x + lr - 2 * ob, tm - 2 * ob, out(C::FrameMove));
            Buffer.Draw(x + lr - ob, tm - ob, out(C::FrameNormal));
        }
        const TRect t = ThumbRect(x);
        // Getting the picture may throw. The error is logged and the cell is finished without a
        // thumbnail, so one clip does not stop the painting of the others.
        try {
            if (const TBitmap32 *b = f->Bitmap32(); b && !b->Empty())
                Buffer.Draw(t, b->BoundsRect(), *b);
        } catch (const std::exception &e) {
            AppLog->LogW(QStringLiteral("TStoryBoardBlock.Paint: %1").arg(QString::fromUtf8(e.what())));
        }
        ThumbFrame(Buffer, t, FrameColor);
        TBitmap32 &panel = out(C::FramePanel);
        Buffer.Draw(x + lr, t.Bottom, panel);
        int32_t cursor = t.Right, offset = 0;
        // Icons run from the right edge to the left in steps of 20 and wrap to a row 18 lower when
        // the next would come closer than 4 pixels to the thumbnail's left edge. A thumbnail 304
        // wide holds 15 in a row. The loop stops at the shorter of the two lists, so a flag
        // without an icon is ignored.
        for (size_t k = 0; k < f->IconsVisible().size() && k < c.FIcons.size(); ++k) {
            if (!f->IconsVisible()[k])
                continue;
            // The icon is blended over a copy of what lies under it, then put back.
            TBitmap32 &s = *FIconScratch;
            s.SetDrawMode(dmOpaque);
            s.Clear(0);
            s.Draw(0, 0, TRect{cursor - 20, tm + offset + 4, cursor - 4, tm + offset + 20}, Buffer);
            s.Draw(s.BoundsRect(), c.FIcons[k]->BoundsRect(), *c.FIcons[k]);
            Buffer.Draw(cursor - 20, tm + offset + 4, s);
            cursor -= 20;
            if (cursor - 20 < x + lr + 4) {
                cursor = t.Right;
                offset += 18;
            }
        }
        // Star and text buttons.
        TBitmap32 &starN = pic(P::StarNormal), &textN = pic(P::TextNormal);
        // The star stays near the end of the left panel piece, but on a narrow panel moves left of
        // the middle. With panL 60 and StarOn 16 wide, a panel of 304 gives min(48, 136) = 48 and
        // a panel of 80 gives min(48, 24) = 24.
        const int32_t sx = std::min(x + lr + panL - 12, x + lr + panel.Width() / 2 - pic(P::StarOn).Width());
        const TRect star{sx, t.Bottom + (ph - starN.Height()) / 2, sx + starN.Width(),
                         t.Bottom + (ph - starN.Height()) / 2 + starN.Height()};
        const int32_t tx = star.Right + 1;
        const TRect text{tx, t.Bottom + (ph - textN.Height()) / 2, tx + textN.Width(),
                         t.Bottom + (ph - textN.Height()) / 2 + textN.Height()};
        auto button = [&](const TRect &r, bool On, bool Click, P Plain, P Move, P Down, P OnPlain, P OnMove,
                          P OnDown) {
            // The on or off look applies unless the pointer is over the button; there the click
            // flag chooses between the pressed and the hover look.
            P which = On ? OnPlain : Plain;
            if (hovered(r.Left, r.Top, r.Right, r.Bottom))
                which = Click ? (On ? OnDown : Down) : (On ? OnMove : Move);
            Buffer.Draw(r.Left, r.Top, pic(which));
        };
        button(star, f->StarEnabled(), c.ClickStar(), P::StarNormal, P::StarNormalMove, P::StarNormalDown,
               P::StarOn, P::StarOnMove, P::StarOnDown);
        button(text, f->TextEnabled(), c.ClickText(), P::TextNormal, P::TextNormalMove, P::TextNormalDown,
               P::TextOn, P::TextOnMove, P::TextOnDown);
        info.FrameRect = t;
        info.FrameStarButtonRect = star;
        info.FrameTextButtonRect = text;
        // The time starts after the text button, or 12 pixels before the right panel piece if that
        // is further right, so the two do not overlap.
        info.FrameTimeRect =
            TRect{std::max(text.Right, t.Right + 12 - panR), t.Bottom, t.Right - 4, t.Bottom + ph};
        info.FrameIndexRect = TRect{t.Left, t.Bottom, star.Left, t.Bottom + ph};
        RenderAlignedText(&Buffer, info.FrameTimeRect,
                          TsDurationSpinEdit::DurationToStr(PlayedDurationMs(f->Duration(), f->Speed())), 1,
                          0xFFFFFFFF);
        // Bold is for the number alone and is switched off again, because the font is shared with
        // the cells that follow.
        SetFontStyle(Buffer, true);
        RenderAlignedText(&Buffer, info.FrameIndexRect, QString::number(i + 1), 2, 0xFFFFFFFF);
        SetFontStyle(Buffer, false);
        // Where a dragged item would land.
        if (FMovingMode != mmNone && FMovingPos.Y >= 0 && FMovingPos.Y <= c.Height()) {
            const int32_t X = FMovingPos.X;
            if (FMovingMode == mmFrameFromComponent || FMovingMode == mmFrame) {
                int32_t bar = INT32_MIN;
                // The left half of a cell marks the gap before it, the rest the gap after it. The
                // first test wins where the two ranges overlap, so the change is at W / 2, as in
                // GetMovingFrameIndex. The bar after one cell and the bar before the next fall on
                // the same pixels.
                if (x <= X && X <= x + W / 2)
                    bar = x + lr / 2 - 2;
                else if (X > x + W / 3 && X <= x + W)
                    bar = x + W + lr / 2 - 2;
                if (bar != INT32_MIN)
                    Buffer.FillRectS(bar, tm - tm / 2, bar + 2, tm + ch + tm / 2, 0xFFFFFFFF);
            } else if (FMovingMode == mmFrameWithBorder && x <= X && X <= x + W) {
                const TRect r{x + lr / 2, tm - tm / 3, x + lr + lr / 2 + thumbW, tm + ch + tm / 3};
                Buffer.FrameRectS(r, 0xFFFFFFFF);
                Buffer.FrameRectS(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1, 0xFFFFFFFF);
            } else if (FMovingMode == mmEffect && transition && x <= X && X < x + W) {
                const TRect r{er.Left - ob, er.Top - ob, er.Right + ob,
                              er.Bottom + pic(P::EffectPanL).Height() + ob};
                Buffer.FrameRectS(r, 0xFFFFFFFF);
                Buffer.FrameRectS(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1, 0xFFFFFFFF);
            }
        }
    }
    // Cleared in each pass, so it does not keep an old place when the first empty cell is out of
    // view or has no hint picture.
    c.AddFrameRect = TRect{-1, -1, -1, -1};
    // Faded places for the clips to come; the first invites new files.
    if (last >= clips.Count() - 1) {
        const int32_t n = GetEmptyCellCount();
        // Goes one cell beyond the count to cover a cell cut off by the right edge; the break ends
        // the loop once cells start outside the view.
        for (int32_t k = 0; k <= n; ++k) {
            const int32_t x = CellLeft(clips.Count() + k, pos);
            if (x > c.Width())
                break;
            TRect er = FitRectToAspect(TRect{x + 2 * lr + thumbW, tm, x + W, tm + ch}, 65, 50, 2, 2);
            er.Top -= pic(P::EffectPanL).Height() / 2;
            DrawFaded(Buffer, er.Left - ob / 2 - 1, er.Top - ob / 2 - 1, out(C::EffectNormal), 40);
            DrawFaded(Buffer, x + lr - ob, tm - ob, out(C::FrameNormal), k == 0 ? 140 : 40);
            if (k == 0 && !pic(P::HintBitmap).Empty()) {
                const TRect r{x + lr, tm, x + lr + thumbW, tm + ch};
                c.AddFrameRect = r;
                TBitmap32 &full = pic(P::HintBitmap), &mini = pic(P::HintMiniBitmap);
                // The large hint is used if it fits in both directions, otherwise the small one,
                // or none if that is empty.
                TBitmap32 *h = r.Width() >= full.Width() && r.Height() >= full.Height() ? &full
                               : mini.Empty()                                           ? nullptr
                                                                                        : &mini;
                if (h)
                    Buffer.Draw(r.Left + (r.Width() - h->Width()) / 2, r.Top + (r.Height() - h->Height()) / 2,
                                *h);
            }
        }
    }
    // Has to come before PaintMusicBar, which reads PaintX, PaintW and IsFullShow from the tracks.
    LayoutMusicTracks();
    PaintMusicBar(tm + ch + m.MusicBorder, Buffer,
                  Mouse ? c.ScreenToClient(Mouse->CursorPos()) : TPoint{-1, -1});
    // The band behind the scroll bar.
    const TRect band{m.ScrollMarginLeft - 88, Buffer.Height() - 31, Buffer.Width() + 1, Buffer.Height() + 1};
    Buffer.FillRectS(band, 0xFF686868);
    Buffer.FrameRectS(band, 0xFF282828);
}

// Draws one of three states: a hint strip without clips or tracks, a plain faded strip when the
// tracks are scrolled out to the left, or the visible tracks followed by the rest of the row.
void TStoryBoardBlock::PaintMusicBar(int32_t Y, TBitmap32 &Buffer, const TPoint &Hover)
{
    if (!Metrics.MusicBarVisible || !FParent)
        return;
    TTimeLineEx &c = *FParent;
    const TStoryBoardMetrics &m = Metrics;
    auto pic = [this](P p) -> TBitmap32 & { return *FPictures[size_t(p)]; };
    // Reset before the early returns below, so a button from an earlier pass cannot be hit when
    // none is drawn. GetHitInfo reads a negative Left as no button.
    FTrackAddButtonRect = TRect{-1, -1, -1, -1};
    TTrackList &tracks = *c.Model()->TrackList();
    const int32_t clips = c.FrameList()->Count(), pos = ScrollPos(), ms = m.MusicSize;
    const bool dragging = FMovingMode != mmNone;
    auto hovered = [&](const TRect &r) {
        return Hover.X >= r.Left && Hover.X <= r.Right && Hover.Y >= r.Top && Hover.Y <= r.Bottom;
    };
    Buffer.Font().Name = QStringLiteral("Arial");
    Buffer.Font().Size = 9;
    SetFontStyle(Buffer, true);
    if (clips == 0 || tracks.Count() == 0) {
        // The hint strip invites the first track.
        const int32_t right = c.Width() - (c.ScrollBar() ? c.ScrollBar()->Margins().Right() : 0);
        const TRect r{m.ArrowButtonWidth - 4, Y, right, Y + ms};
        // Without clips the strip does not react to the pointer and, as tested below, shows no
        // text.
        const bool hot = clips > 0 && !dragging && hovered(r);
        DrawStrip(Buffer, r, pic(hot ? P::TrackLeftMove : P::TrackLeft),
                  pic(hot ? P::TrackCenterMove : P::TrackCenter),
                  pic(hot ? P::TrackRightMove : P::TrackRight), 80);
        if (!c.FHintMusic.isEmpty() && clips > 0) {
            Buffer.SetClipRect(r);
            const int32_t w = Buffer.TextWidth(c.FHintMusic), h = Buffer.TextHeight(c.FHintMusic);
            const int32_t tx = r.Left + (r.Width() - w) / 2;
            Buffer.RenderText(tx, r.Top + (r.Height() - h) / 2, c.FHintMusic, 1, 0xFFFFFFFF);
            TBitmap32 &icon = pic(P::TracksIcon);
            Buffer.Draw(tx - 8 - icon.Width(), r.Top + (r.Height() - icon.Height()) / 2, icon);
            Buffer.ResetClipRect();
        }
        SetFontStyle(Buffer, false);
        return;
    }
    int32_t firstVisible = -1;
    for (int32_t i = 0; i < tracks.Count(); ++i) {
        const TMusicTrack *t = tracks.GetTrack(i);
        // Compares the track's right edge with the scroll position, both in row coordinates, so a
        // track that is partly visible counts.
        if (t->PaintX + t->PaintW + m.ArrowWidth > pos) {
            firstVisible = i;
            break;
        }
    }
    if (firstVisible < 0) {
        TBitmap32 &centre = pic(P::TrackCenter), &end = pic(P::TrackEnd2);
        const int32_t ch = centre.Empty() ? ms : centre.Height();
        StretchFaded(Buffer, TRect{0, Y + (ms - ch) / 2, c.Width() - end.Width(), Y + (ms - ch) / 2 + ch},
                     centre, 80);
        DrawFaded(Buffer, c.Width() - end.Width(), Y + (ms - end.Height()) / 2, end, 80);
        SetFontStyle(Buffer, false);
        return;
    }
    // From here on sx is a position in the control: the row coordinate plus ArrowWidth less the
    // scroll position. It is negative for a track that begins left of the view.
    double sx = tracks.GetTrack(firstVisible)->PaintX + m.ArrowWidth - pos;
    int32_t stop = tracks.Count() - 1;
    for (int32_t i = firstVisible; i < tracks.Count(); ++i) {
        const TMusicTrack *t = tracks.GetTrack(i);
        const TMusicTrack *next = tracks.GetTrack(i + 1);
        // Both edges are rounded from the unrounded position, not from a rounded width. A track
        // that starts where the one before ended therefore gets the same pixel, with no gap or
        // overlap.
        const TRect r{RoundPx(sx), Y, RoundPx(sx + t->PaintW), Y + ms};
        const bool sel = t->Select(), hot = !sel && !dragging && hovered(r);
        const P left = sel ? P::TrackLeftDown : hot ? P::TrackLeftMove : P::TrackLeft;
        const P centre = sel ? P::TrackCenterDown : hot ? P::TrackCenterMove : P::TrackCenter;
        const P right = sel ? P::TrackRightDown : hot ? P::TrackRightMove : P::TrackRight;
        const P split = sel ? P::TrackSplitDown : hot ? P::TrackSplitMove : P::TrackSplit;
        // A silence below 1 ms counts as touching. Such a track starts with a centre piece instead
        // of a left cap, and the one before it ends with the split piece, so the strip looks
        // continuous. The last track ends with the split piece too.
        const bool touchesPrev = i > 0 && t->GetSilenceDuration(false) < 1;
        const bool nextTouches = next && next->GetSilenceDuration(false) < 1;
        DrawStrip(Buffer, r, pic(touchesPrev ? centre : left), pic(centre),
                  pic(!next || nextTouches ? split : right), 255);
        // The name, shortened to fit the strip.
        QString name = t->Title.isEmpty() ? QFileInfo(t->FileName).fileName() : t->Title;
        TRect band{r.Left, r.Top, r.Right - 2, r.Bottom};
        const TColor32 ink = sel ? 0xFF000000 : 0xFFFFFFFF;
        name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const int32_t tw = Buffer.TextWidth(name);
        int32_t tx;
        // A name that fits with 40 pixels free at each side is centred in the visible part of the
        // strip. A strip from -200 to 600 gives a band from 0 to 558, so a name 100 wide starts at
        // 229 instead of off to the left.
        if (band.Width() - 80 >= tw) {
            band.Left = std::max(0, band.Left + 40);
            band.Right = std::min(Buffer.Width(), band.Right - 40);
            tx = band.Left + (band.Width() - tw) / 2;
            // Once the visible band is no wider than the name, the name is tied to the band's
            // right end and slides out with the strip.
            if (tx >= band.Right - tw && sx < 0)
                tx = band.Right - tw;
        } else {
            name = FitTrackName(Buffer, name, band.Width());
            tx = band.Left + (band.Width() - Buffer.TextWidth(name)) / 2;
        }
        // Keeps the name inside its own strip, even if the minimum text of FitTrackName is wider.
        Buffer.SetClipRect(r);
        Buffer.RenderText(tx, r.Top + (r.Height() - Buffer.TextHeight(name)) / 2, name, 1, ink);
        Buffer.ResetClipRect();
        stop = i;
        // The distance between the two starts includes the silence before the next track, which
        // adding PaintW would lose.
        if (next)
            sx += next->PaintX - t->PaintX;
        else
            sx += t->PaintW;
        // After a track that outlasts the clips there is no more row time to place others in, so
        // drawing ends there.
        if (!t->IsFullShow || sx > Buffer.Width())
            break;
    }
    SetFontStyle(Buffer, false);
    if (sx >= Buffer.Width())
        return;
    // The rest of the row: an end mark, and the add-track button after a track shown whole.
    const TMusicTrack *t = tracks.GetTrack(stop);
    const TRect r{RoundPx(sx), Y, c.Width(), Y + ms};
    TBitmap32 &end1 = pic(P::TrackEnd1), &centre = pic(P::TrackCenter), &end2 = pic(P::TrackEnd2);
    int32_t left = r.Left;
    // A track cut off by the end of the clips gets an end mark; one shown whole gets the add
    // button further down instead.
    if (!t->IsFullShow) {
        DrawFaded(Buffer, left, r.Top + (ms - end1.Height()) / 2, end1, 80);
        left += end1.Width();
    }
    const int32_t ch = centre.Empty() ? ms : centre.Height();
    StretchFaded(Buffer,
                 TRect{left, r.Top + (ms - ch) / 2, r.Right - end2.Width(), r.Top + (ms - ch) / 2 + ch},
                 centre, 80);
    DrawFaded(Buffer, r.Right - end2.Width(), r.Top + (ms - end2.Height()) / 2, end2, 80);
    if (t->IsFullShow) {
        TBitmap32 &add = pic(P::TrackAdd);
        const TRect a{r.Left, r.Top + (ms - add.Height()) / 2, r.Left + add.Width(),
                      r.Top + (ms - add.Height()) / 2 + add.Height()};
        // Kept for GetHitInfo and TracksMouseUp, which test the pointer against the button as last
        // painted.
        FTrackAddButtonRect = a;
        const P which = hovered(a) ? (c.IsMouseDown() ? P::TrackAddDown : P::TrackAddMove) : P::TrackAdd;
        Buffer.Draw(a.Left, a.Top, pic(which));
    }
}

// Draws one clip's cell without its transition into a picture of its own, for the window that
// follows the mouse. Layout is as in Paint, but with the origin at the frame's corner and without
// hover looks. It uses the composed pictures, so Resize has to have run; an index without a clip
// leaves Target as it was.
void TStoryBoardBlock::PaintFrameCell(int32_t Index, TBitmap32 &Target)
{
    const TFrame *f = FParent ? FParent->FrameList()->GetFrame(Index) : nullptr;
    if (!f)
        return;
    auto pic = [this](P p) -> TBitmap32 & { return *FPictures[size_t(p)]; };
    auto out = [this](C k) -> TBitmap32 & { return *FComposed[size_t(k)]; };
    const int32_t ob = Metrics.OutBorder, thumbW = ThumbWidth(), ph = PanelHeight();
    Target.SetSize(out(C::FrameSelect).Width(), out(C::FrameSelect).Height());
    Target.Clear(0xFFA6CAF0);
    Target.Draw(0, 0, out(f->Select() && !f->SelectEffect() ? C::FrameSelect : C::FrameNormal));
    const TRect t{ob, ob, ob + thumbW, ob + ContentHeight() - ph};
    try {
        if (const TBitmap32 *b = f->Bitmap32(); b && !b->Empty())
            Target.Draw(t, b->BoundsRect(), *b);
    } catch (const std::exception &e) {
        AppLog->LogW(QStringLiteral("TStoryBoardBlock.PaintFrameCell: %1").arg(QString::fromUtf8(e.what())));
    }
    ThumbFrame(Target, t, FrameColor);
    TBitmap32 &panel = out(C::FramePanel);
    Target.Draw(ob, t.Bottom, panel);
    TBitmap32 &starN = pic(P::StarNormal), &textN = pic(P::TextNormal);
    const int32_t sx =
        std::min(ob + pic(P::FramePanL).Width() - 12, ob + panel.Width() / 2 - pic(P::StarOn).Width());
    const int32_t sy = t.Bottom + (ph - starN.Height()) / 2;
    Target.Draw(sx, sy, pic(f->StarEnabled() ? P::StarOn : P::StarNormal));
    const int32_t tx = sx + starN.Width() + 1;
    Target.Draw(tx, t.Bottom + (ph - textN.Height()) / 2, pic(f->TextEnabled() ? P::TextOn : P::TextNormal));
    Target.Font().Assign(FParent->Font());
    SetFontStyle(Target, false);
    const TRect time{std::max(tx + textN.Width(), t.Right + 12 - pic(P::FramePanR).Width()), t.Bottom,
                     t.Right - 4, t.Bottom + ph};
    RenderAlignedText(&Target, time, FormatDurationSec(PlayedDurationMs(f->Duration(), f->Speed()), false), 1,
                      0xFFFFFFFF);
    SetFontStyle(Target, true);
    RenderAlignedText(&Target, TRect{t.Left, t.Bottom, sx, t.Bottom + ph}, QString::number(Index + 1), 2,
                      0xFFFFFFFF);
}

// --- mouse ---

TStoryBoardMouseMode TStoryBoardBlock::GetHitInfo(int32_t X, int32_t Y, int32_t &Index, TPoint &Grab)
{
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
        for (int32_t i = first; i <= last; ++i) {
            const int32_t x = CellLeft(i, pos);
            // Both ends count, so the column where two cells meet belongs to the earlier one,
            // which is tested first.
            if (x <= X && X <= x + W) {
                Grab = TPoint{X - x - m.LeftRight, Y - m.Top};
                // The left margin counts as the thumbnail, and what lies right of the thumbnail as
                // the transition.
                if (X <= x + m.LeftRight + ThumbWidth()) {
                    Index = i;
                    return sbmImage;
                }
                // The last clip has no transition column.
                if (i == count - 1)
                    return sbmNone;
                Index = i;
                return sbmEffect;
            }
        }
        // Same condition and range as the empty cells in Paint, so what can be hit matches what is
        // shown.
        if (last >= count - 1)
            for (int32_t k = 0; k <= GetEmptyCellCount(); ++k) {
                const int32_t x = CellLeft(count + k, pos);
                if (x <= X && X <= x + W)
                    return sbmHintFrame;
            }
    }
    const int32_t sy = m.Top + ch + m.MusicBorder;
    if (m.MusicBarVisible && Y >= sy && Y <= sy + m.MusicSize) {
        const TRect &a = FTrackAddButtonRect;
        if (a.Left >= 0 && X >= a.Left && X <= a.Right && Y >= a.Top && Y <= a.Bottom)
            return sbmMusicAdd;
        // Refreshes the track positions, since clips or tracks may have changed after the last
        // Paint.
        LayoutMusicTracks();
        TTrackList &tracks = *FParent->Model()->TrackList();
        // Back from the control to row coordinates: X 50 at scroll position 600 with no ArrowWidth
        // is 650.
        const double t = double(X) + pos - m.ArrowWidth;
        for (int32_t i = 0; i < tracks.Count(); ++i)
            if (tracks.GetTrack(i)->PaintX <= t &&
                t <= tracks.GetTrack(i)->PaintX + tracks.GetTrack(i)->PaintW) {
                Index = i;
                break;
            }
        // Index is still -1 on a part of the strip without a track, which TracksMouseDown takes as
        // a wish to add one.
        return sbmMusic;
    }
    return sbmNone;
}

// For dragged clips the result is a gap to insert at, from 0 up to the clip count: in a cell 398
// wide, offset 100 gives i and offset 300 gives i + 1. For the other two modes it is the clip
// under the pointer. Outside the cells, or without a drag, it is -1.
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
            // The second half of the test lets a point beyond the last visible clip count as the
            // gap after it.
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

// The one place where a drag begins and ends, keeping cursor, timer and floating window in step
// with FMovingMode. MouseMove calls it again for each movement, so repeated calls with the same
// mode must do no harm.
void TStoryBoardBlock::SetIsMoving(TMovingMode Mode)
{
    if (Screen)
        Screen->SetCursor(Mode == mmNone ? crDefault : crDrag);
    FMovingMode = Mode;
    if (!FParent)
        return;
    FParent->TimerHelper()->SetTag(1);
    FParent->TimerHelper()->SetEnabled(Mode != mmNone);
    TFormTimeLineMoving &o = FParent->NeedMovingForm();
    // The visibility test means the cell is painted once, at the start of the drag. FMouseIndex
    // still has to hold the pressed clip at that moment.
    if (Mode == mmFrameFromComponent && !o.Visible()) {
        // The pressed clip's cell follows the mouse.
        PaintFrameCell(FMouseIndex, o.Picture());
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
    // Ends a drag that may still be on before the new press overwrites the stored index.
    SetIsMoving(mmNone);
    FMouseDown = TPoint{X, Y};
    FMouseMode = GetHitInfo(X, Y, FMouseIndex, FMovingPoint);
    const bool dbl = Shift.Contains(ssDouble);
    if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd) {
        model.DeselectAll(-1);
        TracksMouseDown(Button, Shift);
        MouseFrameLast = -1;
        return;
    }
    model.DeselectTracks();
    if (dbl) {
        if (Button == mbLeft && FMouseMode == sbmHintFrame) {
            // Clearing the mode keeps the mouse movement that follows a double click from starting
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
    // No clip was hit. A plain press on nothing clears the selection, while a press on an empty
    // cell, or with Shift or Ctrl held, leaves it alone.
    if (!f) {
        if (FMouseMode == sbmNone && !shift && !ctrl) {
            model.DeselectAll(-1);
            MouseFrameLast = -1;
        }
        return;
    }
    if (shift) {
        model.DeselectAll(-1);
        // The anchor is set just when there is none, so further Shift clicks stretch the range
        // from the same clip. With anchor 5, a click on clip 2 selects 2 to 5.
        if (MouseFrameLast == -1)
            MouseFrameLast = FMouseIndex;
        const int32_t a = std::min(MouseFrameLast, FMouseIndex), b = std::max(MouseFrameLast, FMouseIndex);
        // The handler is taken out during the loop and called once for the clicked clip, so a long
        // range does not report each clip. It has to be put back before the call.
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
        // Pressing a clip that is already selected keeps the whole group, so that the group can be
        // dragged. If no drag follows, MouseUp reduces the selection to this clip.
        if (!f->Select())
            model.DeselectAll(-1);
        if (FMouseMode == sbmEffect) {
            f->SetSelectEffect(true);
        } else {
            // The clip is selected through its transition, so it is unselected and selected again
            // to pass the selection to the clip itself. OnUnSelect is held back because the step
            // between is not a real loss of selection.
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

// A double click with the left button adds a track on a free part of the strip and reports the
// track otherwise. FParent is not tested here; MouseDown does that before the call.
void TStoryBoardBlock::TracksMouseDown(TMouseButton Button, TShiftState Shift)
{
    TTrackList &tracks = *FParent->Model()->TrackList();
    if (TMusicTrack *t = tracks.GetTrack(FMouseIndex))
        t->SetSelect(true);
    if (Shift.Contains(ssDouble) && Button == mbLeft) {
        if (FMouseIndex < 0 && FParent->OnAddTrackClick)
            FParent->OnAddTrackClick(FParent, &tracks);
        else if (FMouseIndex >= 0 && FParent->OnDblClickTrack)
            FParent->OnDblClickTrack(this, FMouseIndex);
    }
}

void TStoryBoardBlock::TracksMouseUp(TShiftState Shift, int32_t X, int32_t Y)
{
    const TRect &a = FTrackAddButtonRect;
    // The button acts on release, and just if the pointer is still over it, so a press can be
    // called off by moving away. Double clicks are left out because TracksMouseDown handles those.
    if (!Shift.Contains(ssDouble) && FMouseIndex < 0 && FMouseMode == sbmMusicAdd && X >= a.Left &&
        X <= a.Right && Y >= a.Top && Y <= a.Bottom && FParent->OnAddTrackClick)
        FParent->OnAddTrackClick(FParent, FParent->Model()->TrackList());
}

void TStoryBoardBlock::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (!FParent || FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd)
        return;
    // Four pixels in either direction are needed to start a drag, so a slightly shaky click stays
    // a click. Once a drag is on, the distance no longer matters.
    const bool far = std::abs(X - FMouseDown.X) >= 4 || std::abs(Y - FMouseDown.Y) >= 4;
    if (!Shift.Contains(ssLeft) || (FMouseMode != sbmImage && FMouseMode != sbmEffect) ||
        FParent->MouseButton != mbLeft || !(FMovingMode != mmNone || far))
        return;
    // X is held inside the control so that a position in the row can be found. Y is kept as it is,
    // because leaving the control above or below is how MouseUp recognises a cancelled drop.
    FMovingPos = TPoint{std::clamp(X, 0, std::max(0, FParent->Width())), Y};
    SetIsMoving(mmFrameFromComponent);
    if (TFormTimeLineMoving *o = FParent->MovingForm(); o && Mouse) {
        const TPoint p = Mouse->CursorPos();
        // Subtracting the grab distance keeps the point that was pressed under the pointer while
        // the window moves.
        o->SetLeft(p.X - FMovingPoint.X - 4);
        o->SetTop(p.Y - FMovingPoint.Y - 4);
    }
}

void TStoryBoardBlock::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (!FParent)
        return;
    if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd) {
        TracksMouseUp(Shift, X, Y);
        return;
    }
    TTimeLineModel &model = *FParent->Model();
    const int32_t count = FParent->FrameList()->Count();
    // A plain click without a drag ends here: the group that MouseDown kept is reduced to the
    // clicked clip.
    if (Button == mbLeft && FMouseIndex >= 0 && FMovingMode == mmNone && !Shift.Contains(ssShift) &&
        !Shift.Contains(ssCtrl))
        model.DeselectAll(FMouseIndex);
    if (FMouseIndex >= 0 && FMovingMode != mmNone) {
        if (FMovingPos.Y >= 0 && FMovingPos.Y <= FParent->Height()) {
            int32_t target = GetMovingFrameIndex();
            // The gap was counted with the dragged clip still in place, and taking it out shifts
            // later gaps by one. Clip 1 dropped at gap 4 therefore goes to index 3.
            if (target > FMouseIndex)
                --target;
            // Also turns the -1 of a drop that met no cell into index 0.
            target = std::clamp(target, 0, std::max(0, count - 1));
            FParent->SetFrameIndex(target);
            MouseFrameLast = target;
            // The clips are moved first, so OnMoveFrames is called with the model already in its
            // new order.
            model.MoveSelection(FMouseIndex, target);
            if (FParent->OnMoveFrames) {
                FParent->OnMoveFrames(FParent, target, true);
                if (TFormTimeLineMoving *o = FParent->MovingForm())
                    o->Hide();
            }
        } else if (FParent->OnMoveFrames) {
            // Released above or below the control: nothing is moved, and the handler gets the old
            // index with false.
            if (TFormTimeLineMoving *o = FParent->MovingForm())
                o->Hide();
            FParent->OnMoveFrames(FParent, FMouseIndex, false);
        }
    }
    // Runs after a plain click as well as a drag. Clearing index and mode afterwards means a
    // movement without a new press starts nothing.
    SetIsMoving(mmNone);
    FMouseIndex = -1;
    FMouseMode = sbmNone;
}

// Scrolls as little as needed to bring a clip into view, and not at all if it is there already.
// The last clip goes to the end of the scroll range instead, and an index outside the list is
// ignored.
void TStoryBoardBlock::MoveToFrame(int32_t Index)
{
    TImageScrollBar *sb = FParent ? FParent->ScrollBar() : nullptr;
    const int32_t count = FParent ? FParent->FrameList()->Count() : 0;
    if (!sb || Index < 0 || Index >= count)
        return;
    if (Index == count - 1) {
        sb->SetPosition(sb->Max());
        return;
    }
    const int64_t W = GetFrameWidth(), x = int64_t(Index) * W, pos = sb->Position();
    // The cell runs out on the right, so its end is put ArrowsWidth before the control's edge. For
    // clip 4 at cell width 398, ArrowsWidth 60 and a control 1200 wide that is 1592 + 398 + 60 -
    // 1200 = 850.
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
    // PaintX and PaintW are read next and have to match the present clips, not the last Paint.
    LayoutMusicTracks();
    const int64_t px = RoundPx(t->PaintX);
    // Capped at the control's width, so scrolling to a track longer than the view shows its
    // beginning and not its end.
    const int64_t pw = std::min(FParent->Width(), RoundPx(t->PaintW));
    const int64_t pos = sb->Position();
    if (px + pw + Metrics.ArrowsWidth > int64_t(FParent->Width()) + pos)
        sb->SetPosition(ClampPx(px + pw - FParent->Width()));
    else if (px < pos)
        sb->SetPosition(ClampPx(px));
}
