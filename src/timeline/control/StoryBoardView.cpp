#include "src/timeline/control/StoryBoardView.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineRows.h"

#include <algorithm>
#include <vector>

TStoryBoardBlock::TStoryBoardBlock(TTimeLineEx *Parent) : TCustomBlock(Parent) {}

TStoryBoardBlock::~TStoryBoardBlock() = default;

int32_t TStoryBoardBlock::GetHeigth()
{
    return FParent ? FParent->Height() : 0;
}

int32_t TStoryBoardBlock::ContentHeight() const
{
    const TStoryBoardMetrics &m = Metrics;
    const int32_t ba = m.MusicBarVisible ? m.Bottom + m.MusicSize + m.MusicBorder : m.Bottom;
    return (FParent ? FParent->Height() : 0) - m.Top - ba;
}

int32_t TStoryBoardBlock::EffectWidth() const
{
    return RoundPx(double(FParent ? FParent->Height() : 0) * double(Metrics.EffectSize));
}

int32_t TStoryBoardBlock::ThumbWidth() const
{
    const TStoryBoardMetrics &m = Metrics;
    if (m.RatioY <= 0)
        return 8;
    return std::max(8, RoundPx(double(ContentHeight() - m.PanelHeight) * m.RatioX / m.RatioY));
}

int32_t TStoryBoardBlock::GetFrameWidth() const
{
    return std::max(1, 2 * Metrics.LeftRight + ThumbWidth() + EffectWidth());
}

int32_t TStoryBoardBlock::GetEmptyCellCount() const
{
    const int32_t clips = FParent ? FParent->FrameList()->Count() : 0;
    return std::max(1, (FParent ? FParent->Width() : 0) / GetFrameWidth() - clips);
}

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

int32_t TStoryBoardBlock::CellLeft(int32_t Index, int32_t Pos) const
{
    return ClampPx(int64_t(Metrics.ArrowWidth) + int64_t(Index) * GetFrameWidth() - Metrics.LeftRight - Pos);
}

TRect TStoryBoardBlock::ThumbRect(int32_t CellX) const
{
    const TStoryBoardMetrics &m = Metrics;
    return TRect{CellX + m.LeftRight, m.Top, CellX + m.LeftRight + ThumbWidth(),
                 m.Top + ContentHeight() - m.PanelHeight};
}

void TStoryBoardBlock::LayoutMusicTracks()
{
    if (!FParent || FParent->FrameList()->Count() == 0)
        return;
    TFrameList &clips = *FParent->FrameList();
    TTrackList &tracks = *FParent->Model()->TrackList();
    const TStoryBoardMetrics &m = Metrics;
    const float W = float(GetFrameWidth());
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
            pieces.push_back({f->Duration() - (i > 0 ? clips.GetFrame(i - 1)->EffectDuration() : 0), W});
        } else {
            pieces.push_back({f->Duration(), fW});
            pieces.push_back({f->EffectDuration(), cW});
        }
    }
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
            if (remT <= left) {
                Px += remPx;
                left -= std::max<int64_t>(remT, 0);
                loaded = false;
                if (remT > 0 && left == 0)
                    break;
            } else {
                const float part = remPx * float(double(left) / double(remT));
                Px += part;
                remPx -= part;
                remT -= left;
                left = 0;
            }
        }
        return true;
    };
    float x = -float(m.OutBorder);
    for (int32_t i = 0; i < tracks.Count(); ++i) {
        TMusicTrack *t = tracks.GetTrack(i);
        float gapPx = 0, lenPx = 0;
        consume(t->GetSilenceDuration(false), gapPx);
        const bool full = consume(std::min(t->CutEnd - t->CutBegin, t->Duration), lenPx);
        t->PaintX = double(x + gapPx);
        t->PaintW = double(lenPx);
        t->IsFullShow = full;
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
            BlendFrame(Buffer, t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + m.PanelHeight,
                       k == 0 ? 0x8CFFFFFF : 0x28FFFFFF);
        }
    if (!m.MusicBarVisible)
        return;
    LayoutMusicTracks();
    TTrackList &tracks = *FParent->Model()->TrackList();
    const int32_t y = m.Top + ContentHeight() + m.MusicBorder;
    for (int32_t i = 0; i < tracks.Count(); ++i) {
        const TMusicTrack *t = tracks.GetTrack(i);
        const double sx = t->PaintX + m.ArrowWidth - pos;
        if (sx > Buffer.Width())
            break;
        if (sx + t->PaintW < 0)
            continue;
        BlendFill(Buffer, RoundPx(sx), y, RoundPx(sx + t->PaintW), y + m.MusicSize,
                  t->Select() ? 0xFF367FA3 : 0xFF5F6785);
    }
}
