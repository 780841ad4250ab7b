// The storyboard's geometry, its music strip layout and its painting of clips and placeholders.
#include "src/timeline/control/StoryBoardView.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/timeline/control/TimeLineControlFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// Puts the control in storyboard mode at 1106 x 253, the size from which the expected pixel
// numbers are worked out. A test that wants another size sets it before adding clips, because
// Clips ends with the Resize that lays them out.
struct TStoryBoard : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetMode(tlmStoryBoard);
        C->SetBounds(0, 0, 1106, 253);
        C->Resize();
    }
    TStoryBoardBlock &S() { return *C->StoryBoardBlock(); }
    // Adds to the clips already there, so Clips(2) followed by Clips(8) leaves ten. The right cut
    // equals the duration, so no clip is trimmed at its end.
    void Clips(int32_t N, int32_t Duration, int32_t Effect)
    {
        for (int32_t i = 0; i < N; ++i) {
            TFrame *f = C->Model()->AddEmptyFrame();
            f->SetDuration(Duration);
            f->SetCutRight(Duration);
            f->SetEffectDuration(Effect);
        }
        C->Resize();
    }
    TMusicTrack *Track(int64_t Start, int64_t Length)
    {
        auto *t = new TMusicTrack(C->Model()->TrackList());
        t->SetTimeStart(Start);
        t->CutEnd = Length;
        t->Duration = Length;
        C->Model()->TrackList()->AddTrack(t, true);
        return t;
    }
};

TEST_F(TStoryBoard, CellsFollowTheHeight)
{
    EXPECT_EQ(S().ContentHeight(), 145);
    EXPECT_EQ(S().EffectWidth(), 56);
    EXPECT_EQ(S().ThumbWidth(), 220);
    EXPECT_EQ(S().GetFrameWidth(), 304);
    Clips(2, 3000, 0);
    // Two clips take 608 of 1106 pixels; the 498 left hold one whole placeholder, and the width
    // stays that of the view. Behind ten clips there is still one placeholder: 11 * 304 = 3344.
    EXPECT_EQ(S().GetEmptyCellCount(), 1);
    EXPECT_EQ(S().GetWidth(), 1106);
    Clips(8, 3000, 0);
    EXPECT_EQ(S().GetWidth(), 3344);
}

TEST_F(TStoryBoard, MusicIsLaidAlongTheCells)
{
    Clips(3, 5000, 1000);
    TMusicTrack *a = Track(0, 7000);
    TMusicTrack *b = Track(7000, 2000);
    S().LayoutMusicTracks();
    // The strip starts 5 pixels left of the first cell. A transition of 1000 ms leaves 4000 ms for
    // each clip after the first, so 7000 ms ends halfway through the second cell: 304 + 304 * 2000
    // / 4000 = 456. The next track begins where this one ends, at -5 + 456 = 451.
    EXPECT_DOUBLE_EQ(a->PaintX, -5);
    EXPECT_DOUBLE_EQ(a->PaintW, 456);
    EXPECT_TRUE(a->IsFullShow);
    EXPECT_DOUBLE_EQ(b->PaintX, 451);
    // A track longer than the clips runs out with them.
    TMusicTrack *c = Track(9000, 60000);
    S().LayoutMusicTracks();
    EXPECT_FALSE(c->IsFullShow);
}

TEST_F(TStoryBoard, PaintsClipsAndPlaceholders)
{
    Clips(3, 3000, 0);
    TBitmap32 thumb(32, 18);
    thumb.Clear(0xFF20C040);
    C->FrameList()->GetFrame(1)->SetBitmap32(&thumb);
    C->PaintBuffer();
    const TBitmap32 &b = C->TimeLineBuffer();
    const TRect t = S().ThumbRect(S().CellLeft(1, 0));
    EXPECT_EQ(b.Pixel((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2), 0xFF20C040u);
    // The first placeholder's frame, lighter than the background.
    const TRect p = S().ThumbRect(S().CellLeft(3, 0));
    // The mask compares the lowest byte alone, which is blue in this colour layout.
    EXPECT_GT(b.Pixel(p.Left - 1, (p.Top + p.Bottom) / 2) & 0xFF, S().BgColor & 0xFF);
}

TEST_F(TStoryBoard, ADragStartsAtFourPixelsAndMovesTheClip)
{
    Clips(3, 3000, 0);
    C->FrameList()->GetFrame(0)->SetName(QStringLiteral("first"));
    std::vector<std::pair<int32_t, bool>> moves;
    C->OnMoveFrames = [&](TObject *, int32_t i, bool complete) { moves.emplace_back(i, complete); };
    const TRect t = S().ThumbRect(S().CellLeft(0, 0));
    const TPoint p{t.Left + 30, t.Top + 30};
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    Send(QEvent::MouseMove, p.X + 3, p.Y + 3);
    EXPECT_EQ(S().MovingMode(), mmNone);
    // The distance counts from the press, not from the last move: this step is 1 pixel right and 3
    // up from the previous one, yet 4 from the press.
    Send(QEvent::MouseMove, p.X + 4, p.Y);
    EXPECT_EQ(S().MovingMode(), mmFrameFromComponent);
    // Over the right half of the last clip: after it.
    const int32_t x = S().CellLeft(2, 0) + S().GetFrameWidth() * 3 / 4;
    Send(QEvent::MouseMove, x, p.Y);
    Send(QEvent::MouseButtonRelease, x, p.Y);
    EXPECT_EQ(C->FrameList()->GetFrame(2)->Name(), QStringLiteral("first"));
    // Dropped behind cell 2 the clip would go to place 3, but taking it out of place 0 shifts the
    // others down, so it ends at index 2. That final index is what the event reports, and it
    // reports it once.
    EXPECT_EQ(moves, (std::vector<std::pair<int32_t, bool>>{{2, true}}));
    EXPECT_EQ(S().MovingMode(), mmNone);
}

TEST_F(TStoryBoard, ShiftSelectsARangeCtrlTogglesDoubleClicksReport)
{
    C->SetBounds(0, 0, 1700, 253); // five cells: the clips and a placeholder
    Clips(4, 3000, 0);
    auto click = [&](int32_t i, Qt::KeyboardModifiers mods) {
        const TRect t = S().ThumbRect(S().CellLeft(i, 0));
        Send(QEvent::MouseButtonPress, t.Left + 10, t.Top + 10, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, t.Left + 10, t.Top + 10, Qt::LeftButton, mods);
    };
    auto selected = [&] {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < C->FrameList()->Count(); ++i)
            if (C->FrameList()->GetFrame(i)->Select())
                v.push_back(i);
        return v;
    };
    click(1, Qt::NoModifier);
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3}));
    click(2, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 3}));
    click(0, Qt::NoModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));

    std::vector<std::string> dbl;
    C->OnDblClickFrame = [&](TObject *, int32_t i) { dbl.push_back("clip " + std::to_string(i)); };
    C->OnDblClickHintFrame = [&](TObject *) { dbl.push_back("placeholder"); };
    // Qt delivers a double click as an event of its own followed by a release, and the event needs
    // both the local and the global position. sendEvent runs the handlers at once and does not
    // take ownership, so an event on the stack will do.
    auto dblClick = [&](int32_t X, int32_t Y) {
        const QPointF local(X, Y);
        QMouseEvent e(QEvent::MouseButtonDblClick, local, C->Widget()->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(C->Widget(), &e);
        Send(QEvent::MouseButtonRelease, X, Y);
    };
    const TRect t1 = S().ThumbRect(S().CellLeft(1, 0));
    dblClick(t1.Left + 10, t1.Top + 10);
    const TRect hint = S().ThumbRect(S().CellLeft(4, 0));
    ASSERT_LT(hint.Left, C->Width());
    dblClick(hint.Left + 10, hint.Top + 10);
    EXPECT_EQ(dbl, (std::vector<std::string>{"clip 1", "placeholder"}));
}

TEST_F(TStoryBoard, SelectingAClipScrollsItIntoView)
{
    Clips(20, 3000, 0);
    C->Model()->SelectFrame(10, false, true);
    const int32_t W = S().GetFrameWidth();
    // The view scrolls just far enough: cell 10 ends at 11 * 304 = 3344, so the view starts at
    // 3344 - 1106 = 2238. Going back to clip 2, the left edge of its cell, 608, becomes the start.
    EXPECT_EQ(C->ScrollBar()->Position(), 11 * W - C->Width());
    C->Model()->SelectFrame(2, false, true);
    EXPECT_EQ(C->ScrollBar()->Position(), 2 * W);
    C->Model()->SelectFrame(19, false, true);
    EXPECT_EQ(C->ScrollBar()->Position(), C->ScrollBar()->Max() - C->ScrollBar()->PageSize());
}

TEST_F(TStoryBoard, TheMusicStripSelectsTracksAndAsksForNewOnes)
{
    Clips(3, 5000, 0);
    TMusicTrack *t = Track(0, 5000);
    t->SetSelect(false);
    std::vector<std::string> log;
    C->OnAddTrackClick = [&](TObject *, TTrackList *) { log.push_back("add"); };
    C->OnDblClickTrack = [&](TObject *, int32_t i) { log.push_back("track " + std::to_string(i)); };
    const TStoryBoardMetrics &m = S().Metrics;
    // A line through the middle of the music strip, below the cells. The track is as long as the
    // first clip and so covers one cell, which puts x = 100 on it and x = 800 beyond it.
    const int32_t y = m.Top + S().ContentHeight() + m.MusicBorder + m.MusicSize / 2;
    auto dblClick = [&](int32_t X) {
        Send(QEvent::MouseButtonPress, X, y);
        Send(QEvent::MouseButtonRelease, X, y);
        const QPointF local(X, y);
        QMouseEvent e(QEvent::MouseButtonDblClick, local, C->Widget()->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(C->Widget(), &e);
        Send(QEvent::MouseButtonRelease, X, y);
    };
    dblClick(100);
    EXPECT_TRUE(t->Select());
    dblClick(800); // past the track's strip
    EXPECT_EQ(log, (std::vector<std::string>{"track 0", "add"}));
}

TEST_F(TStoryBoard, StopMovingAnswersByTheDragKind)
{
    Clips(3, 3000, 0);
    const int32_t W = S().GetFrameWidth();
    const int32_t y = S().ThumbRect(0).Top + 10;
    struct TCase {
        TMovingMode Mode;
        int32_t X;
        int32_t Result;
    };
    const int32_t x1 = S().CellLeft(1, 0);
    // A dragged clip gives the place to insert at: the left part of cell 1 gives 1, its right half
    // 2, and left of the view 0. The other two kinds give the cell under the mouse, so even the
    // last pixel of cell 1 is still 1. A transition dropped left of everything has no cell and
    // gives -1.
    for (const TCase k : {TCase{mmFrame, x1 + 10, 1}, TCase{mmFrame, x1 + W * 3 / 4, 2},
                          TCase{mmFrame, -50, 0}, TCase{mmFrameWithBorder, x1 + W - 1, 1},
                          TCase{mmEffect, x1 + W / 2, 1}, TCase{mmEffect, -50, -1}}) {
        SCOPED_TRACE(k.X);
        C->StartMoving(k.Mode, TPoint{k.X, y});
        EXPECT_EQ(S().MovingMode(), k.Mode);
        C->PaintBuffer();
        EXPECT_EQ(C->StopMoving(), k.Result);
        EXPECT_EQ(S().MovingMode(), mmNone);
    }
}

} // namespace
