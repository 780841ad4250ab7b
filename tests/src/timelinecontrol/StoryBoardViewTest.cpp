// The storyboard's geometry, its music strip layout and its painting of clips and placeholders.
#include "src/timelinecontrol/StoryBoardView.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// Every test here starts with an empty storyboard in a 1106 x 253 control. Those two numbers lie
// behind the literal coordinates below, so changing them means working the expected values out
// again. S() fetches the block from the control on each call.
struct TStoryBoard : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetMode(tlmStoryBoard);
        C->SetBounds(0, 0, 1106, 253);
        C->Resize();
    }
    TStoryBoardBlock &S() { return *C->StoryBoardBlock(); }
    // Clips are appended, so a second call adds to the first. The Resize comes after the loop, so
    // the layout is made once, for the full number of clips.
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
    // CutEnd and Duration both get Length, so the track plays uncut from Start. The pointer is for
    // the test to read and change the track; no test deletes it.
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
    // Without the 56 pixels of the transition and three margins of 14, a cell of 304 leaves 206.
    // The height is 145 less the 21 of the panel, 124, and that same 124 x 16 / 9 gives the
    // picture width of 220.
    EXPECT_EQ(S().GetPreviewFrameSize(), (TPoint{304 - 56 - 3 * 14, 145 - 21}));
    // Without the music strip the cells take its room: 191 high, 302 wide pictures (170 x 16 / 9).
    S().Metrics.MusicBarVisible = false;
    // Metrics is read when a size is asked for, so the change shows without a Resize. It is undone
    // before the widths below, which are worked out for cells of 304.
    EXPECT_EQ(S().ContentHeight(), 191);
    EXPECT_EQ(S().ThumbWidth(), 302);
    EXPECT_EQ(S().GetFrameWidth(), 2 * 14 + 302 + 56);
    S().Metrics.MusicBarVisible = true;
    Clips(2, 3000, 0);
    // After two clips, 1106 - 608 = 498 pixels remain, room for one whole placeholder of 304. Ten
    // clips overflow the view and are still followed by one, so the width is 11 cells, 3344.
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
    // 456 is one and a half cells of 304. The first cell stands for 5000 ms, and the second for
    // the 4000 ms that its clip adds after a transition of 1000, so 7000 ms lies 2000 / 4000 of
    // the way through it. The strip is shifted 5 pixels left, which puts the second track at 451.
    EXPECT_DOUBLE_EQ(a->PaintX, -5);
    EXPECT_DOUBLE_EQ(a->PaintW, 456);
    EXPECT_TRUE(a->IsFullShow);
    EXPECT_DOUBLE_EQ(b->PaintX, 451);
    // A track longer than the clips runs out with them.
    TMusicTrack *c = Track(9000, 60000);
    S().LayoutMusicTracks();
    // Three clips of 5000 ms with two overlaps of 1000 end at 13000 ms, while this track would run
    // to 69000.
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
    // With three clips, cell 3 is the first without one. The pixel just left of its picture area
    // lies on the frame, and the mask compares only the blue byte.
    EXPECT_GT(b.Pixel(p.Left - 1, (p.Top + p.Bottom) / 2) & 0xFF, S().BgColor & 0xFF);
}

TEST_F(TStoryBoard, TheFirstClipShowsWholeWithItsFrame)
{
    Clips(2, 3000, 0);
    TBitmap32 thumb(32, 18);
    thumb.Clear(0xFF20C040);
    C->FrameList()->GetFrame(0)->SetBitmap32(&thumb);
    C->FrameList()->GetFrame(0)->SetSelect(true);
    C->PaintBuffer();
    const TBitmap32 &b = C->TimeLineBuffer();
    const TRect t = S().ThumbRect(S().CellLeft(0, 0));
    // The selection frame reaches furthest out; it starts inside the view and shows.
    ASSERT_GE(t.Left - S().Metrics.OutBorder, 0);
    EXPECT_EQ(b.Pixel(t.Left + 1, (t.Top + t.Bottom) / 2), 0xFF20C040u);
    // Three pixels outside the picture is within the selection frame, which reaches OutBorder
    // pixels out, so the skin's own colour must show there.
    EXPECT_EQ(b.Pixel(t.Left - 3, (t.Top + t.Bottom) / 2),
              S().Picture(TStoryBoardPicture::FrameSelL).Pixel(0, 55));
    // A press on the frame's left part picks the first clip.
    int32_t index = -1;
    TPoint grab;
    // The call fills index in. Starting it at -1 makes sure that the 0 below was written by
    // GetHitInfo.
    EXPECT_EQ(S().GetHitInfo(t.Left + 1, (t.Top + t.Bottom) / 2, index, grab), sbmImage);
    EXPECT_EQ(index, 0);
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
    // Three pixels on both axes is not yet a drag. The next move is 4 pixels along one axis from
    // the press, though closer than that to this point, so the distance is taken from the press.
    Send(QEvent::MouseMove, p.X + 3, p.Y + 3);
    EXPECT_EQ(S().MovingMode(), mmNone);
    Send(QEvent::MouseMove, p.X + 4, p.Y);
    EXPECT_EQ(S().MovingMode(), mmFrameFromComponent);
    // Over the right half of the last clip: after it.
    const int32_t x = S().CellLeft(2, 0) + S().GetFrameWidth() * 3 / 4;
    Send(QEvent::MouseMove, x, p.Y);
    Send(QEvent::MouseButtonRelease, x, p.Y);
    EXPECT_EQ(C->FrameList()->GetFrame(2)->Name(), QStringLiteral("first"));
    // Place 3, behind the last clip, becomes index 2 once the clip has left place 0. The event
    // fires once for the whole drag and carries the final index.
    EXPECT_EQ(moves, (std::vector<std::pair<int32_t, bool>>{{2, true}}));
    EXPECT_EQ(S().MovingMode(), mmNone);
}

TEST_F(TStoryBoard, ShiftSelectsARangeCtrlTogglesDoubleClicksReport)
{
    C->SetBounds(0, 0, 1700, 253); // five cells: the clips and a placeholder
    Clips(4, 3000, 0);
    // Press and release fall on the same point, so a click can't turn into a drag. The point is 10
    // pixels inside the picture, clear of the frame around it.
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
    // Shift takes everything from the clip clicked before, 1, to the one clicked now, 3. Ctrl then
    // flips clip 2 alone, and a plain click drops the rest of the selection.
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3}));
    click(2, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 3}));
    click(0, Qt::NoModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));

    std::vector<std::string> dbl;
    C->OnDblClickFrame = [&](TObject *, int32_t i) { dbl.push_back("clip " + std::to_string(i)); };
    C->OnDblClickHintFrame = [&](TObject *) { dbl.push_back("placeholder"); };
    // Sends the double click as the event type Qt uses for it, then the release that Qt would send
    // after it. The event may live on the stack because sendEvent returns only when it has been
    // handled.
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
    // Stops the test here if the placeholder is not in view, as the next double click would then
    // miss the control.
    ASSERT_LT(hint.Left, C->Width());
    dblClick(hint.Left + 10, hint.Top + 10);
    EXPECT_EQ(dbl, (std::vector<std::string>{"clip 1", "placeholder"}));
}

TEST_F(TStoryBoard, SelectingAClipScrollsItIntoView)
{
    Clips(20, 3000, 0);
    C->Model()->SelectFrame(10, false, true);
    const int32_t W = S().GetFrameWidth();
    // A clip to the right is brought in with its right edge at the view's right edge: 3344 - 1106
    // = 2238. A clip to the left comes in with its left edge at the start, 2 * 304 = 608. The last
    // clip takes the bar to the end of its range.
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
    // Cleared first, so that the selection checked below can only come from the double click.
    t->SetSelect(false);
    std::vector<std::string> log;
    C->OnAddTrackClick = [&](TObject *, TTrackList *) { log.push_back("add"); };
    C->OnDblClickTrack = [&](TObject *, int32_t i) { log.push_back("track " + std::to_string(i)); };
    const TStoryBoardMetrics &m = S().Metrics;
    // The strip lies below the cells: top margin, cell height and the strip's border lead to its
    // upper edge, and half its size to the middle.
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
    // What the result means depends on the mode. mmFrame gives an insertion place, so three
    // quarters into cell 1 means 2 and a drop left of the view means 0. mmFrameWithBorder and
    // mmEffect give the cell itself, 1 even at its last pixel, and mmEffect answers -1 where there
    // is no cell.
    for (const TCase k : {TCase{mmFrame, x1 + 10, 1}, TCase{mmFrame, x1 + W * 3 / 4, 2},
                          TCase{mmFrame, -50, 0}, TCase{mmFrameWithBorder, x1 + W - 1, 1},
                          TCase{mmEffect, x1 + W / 2, 1}, TCase{mmEffect, -50, -1}}) {
        SCOPED_TRACE(k.X);
        C->StartMoving(k.Mode, TPoint{k.X, y});
        EXPECT_EQ(S().MovingMode(), k.Mode);
        // A repaint between start and stop must leave the answer alone.
        C->PaintBuffer();
        EXPECT_EQ(C->StopMoving(), k.Result);
        EXPECT_EQ(S().MovingMode(), mmNone);
    }
}

TEST_F(TStoryBoard, TheSkinIsComposedToTheCellSize)
{
    using K = TStoryBoardComposed;
    // Frames are the picture area plus 5 on each side: 220 + 10 by 145 + 10. The versions used
    // while moving are another 5 larger on each side, 240 x 165 against 230 x 155 and 72 x 71
    // against 62 x 61. The panels keep the plain widths, 220 and 56.
    struct TCase {
        K Which;
        int32_t W, H;
    };
    // thumbW 220, contentH 145, effW 56, OB 5.
    for (const TCase k :
         {TCase{K::FrameNormal, 230, 155}, TCase{K::FrameSelect, 230, 155}, TCase{K::FrameMove, 240, 165},
          TCase{K::FramePanel, 220, 21}, TCase{K::EffectNormal, 62, 61}, TCase{K::EffectSelect, 62, 61},
          TCase{K::EffectMove, 72, 71}, TCase{K::EffectPanel, 56, 18}}) {
        SCOPED_TRACE(int(k.Which));
        EXPECT_EQ(S().Composed(k.Which).Width(), k.W);
        EXPECT_EQ(S().Composed(k.Which).Height(), k.H);
    }
    // The panel's centre fills the gap between its end pieces; the frame stays clear inside.
    const TBitmap32 &panel = S().Composed(K::FramePanel);
    EXPECT_EQ(panel.Pixel(110, 10), S().Picture(TStoryBoardPicture::FramePanC).Pixel(0, 10));
    // (115, 77) is the middle of the 230 x 155 frame, where 0 means fully transparent, so that a
    // clip's picture can show through. Below, the shift by 24 leaves the alpha byte, which must
    // not be 0 on the border.
    EXPECT_EQ(S().Composed(K::FrameNormal).Pixel(115, 77), 0u);
    EXPECT_NE(S().Composed(K::FrameSelect).Pixel(1, 77) >> 24, 0u);
}

TEST_F(TStoryBoard, PaintingRecordsEachVisibleCell)
{
    Clips(2, 3000, 1000);
    C->PaintBuffer();
    // A placeholder is in view as well, but it gets no entry here; its place is kept in
    // AddFrameRect.
    ASSERT_EQ(C->CurrentFrames.size(), 2u);
    const TFrameImageInfo &f = C->CurrentFrames[1];
    const int32_t x = S().CellLeft(1, 0);
    EXPECT_EQ(f.Index, 1);
    EXPECT_EQ(f.FrameRect, S().ThumbRect(x));
    // The star sits 34 px into the panel (its 46 px left piece less 12), the text button 1 px after it.
    const int32_t bottom = f.FrameRect.Bottom;
    EXPECT_EQ(f.FrameStarButtonRect, (TRect{x + 14 + 34, bottom + 2, x + 14 + 52, bottom + 19}));
    EXPECT_EQ(f.FrameTextButtonRect, (TRect{x + 14 + 53, bottom + 2, x + 14 + 71, bottom + 19}));
    // The length caption is 30 wide, from 34 to 4 pixels left of the picture's right edge. The
    // index caption takes the room from the picture's left edge to the star.
    EXPECT_EQ(f.FrameTimeRect,
              (TRect{f.FrameRect.Right + 12 - 46, bottom, f.FrameRect.Right - 4, bottom + 21}));
    EXPECT_EQ(f.FrameIndexRect, (TRect{f.FrameRect.Left, bottom, x + 14 + 34, bottom + 21}));
    // The transition into the next clip: 65:50 in its column, raised by half its panel.
    const TFrameImageInfo &e = C->CurrentFrames[0];
    EXPECT_EQ(e.EffectRect.Width(), 56);
    EXPECT_EQ(e.EffectRect.Height(), 43);
    // The height is 56 * 50 / 65 = 43, and the top is 24 + 51 - 9 = 66. Raising the box by half of
    // its 18 pixel caption keeps the two together centred in the cell: 24 + (145 - 61) / 2 is 66
    // as well.
    EXPECT_EQ(e.EffectRect.Top, 24 + (145 - 43) / 2 - 9);
    // Margin, picture and margin take 248 of the cell's 304 pixels, so the 56 of the transition
    // end exactly at the next cell.
    EXPECT_EQ(e.EffectRect.Left, S().CellLeft(0, 0) + 2 * 14 + 220);
    EXPECT_EQ(e.EffectTimeRect, (TRect{e.EffectRect.Left, e.EffectRect.Bottom, e.EffectRect.Left + 56,
                                       e.EffectRect.Bottom + 18}));
    // The first placeholder invites new files; scrolled away from the end, none is offered.
    EXPECT_EQ(C->AddFrameRect, (TRect{S().CellLeft(2, 0) + 14, 24, S().CellLeft(2, 0) + 14 + 220, 24 + 145}));
    Clips(10, 3000, 1000);
    // The twelve clips now take 3648 pixels, so at position 0 the placeholder is out of view. The
    // paint then sets its rectangle to -1 on all sides instead of keeping the old one.
    C->ScrollBar()->SetPosition(0);
    C->PaintBuffer();
    EXPECT_EQ(C->AddFrameRect, (TRect{-1, -1, -1, -1}));
}

// The last clip passes into nothing: no box, no length under it, and a press there picks no
// transition.
TEST_F(TStoryBoard, TheLastClipHasNoTransitionBox)
{
    Clips(2, 3000, 2000);
    C->PaintBuffer();
    const TBitmap32 &b = C->TimeLineBuffer();
    ASSERT_EQ(C->CurrentFrames.size(), 2u);
    const TRect box = C->CurrentFrames[0].EffectRect, time = C->CurrentFrames[0].EffectTimeRect;
    ASSERT_GT(box.Width(), 0);
    EXPECT_EQ(C->CurrentFrames[1].EffectRect.Width(), 0);
    // The distance from one cell to the next. It moves the first clip's rectangles to where the
    // last clip would have its own.
    const int32_t dx = S().CellLeft(1, 0) - S().CellLeft(0, 0);
    // Counts fully opaque white alone, so the blended edges of letters don't add to the number.
    const auto whitePixels = [&b](const TRect &R) {
        int32_t n = 0;
        for (int32_t y = R.Top; y < R.Bottom; ++y)
            for (int32_t x = R.Left; x < R.Right; ++x)
                n += b.Pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
        return n;
    };
    // The first clip's length "2.0" is written in white; nothing is where the last one's would be.
    EXPECT_GT(whitePixels(time), 0);
    EXPECT_EQ(whitePixels(TRect{time.Left + dx, time.Top, time.Right + dx, time.Bottom}), 0);
    int32_t index = -1;
    TPoint grab;
    const int32_t middle = (box.Top + box.Bottom) / 2;
    EXPECT_EQ(S().GetHitInfo((box.Left + box.Right) / 2, middle, index, grab), sbmEffect);
    EXPECT_EQ(index, 0);
    // The same spot one cell further on. index still holds 0 from the hit before, so the -1 below
    // shows that a miss overwrites it.
    EXPECT_EQ(S().GetHitInfo((box.Left + box.Right) / 2 + dx, middle, index, grab), sbmNone);
    EXPECT_EQ(index, -1);
}

TEST_F(TStoryBoard, StarAndTextButtonsNeedPressAndReleaseOnThem)
{
    Clips(2, 3000, 0);
    C->PaintBuffer();
    std::vector<std::string> log;
    C->OnStarClick = [&](TObject *, int32_t i) { log.push_back("star " + std::to_string(i)); };
    C->OnTextClick = [&](TObject *, int32_t i) { log.push_back("text " + std::to_string(i)); };
    // A copy, not a reference: painting fills CurrentFrames anew, and the points below must stay
    // the same through all the clicks.
    const TFrameImageInfo f = C->CurrentFrames[1];
    const TPoint star{f.FrameStarButtonRect.Left + 5, f.FrameStarButtonRect.Top + 5};
    const TPoint text{f.FrameTextButtonRect.Left + 5, f.FrameTextButtonRect.Top + 5};
    const TPoint thumb{f.FrameRect.Left + 20, f.FrameRect.Top + 20};
    struct TCase {
        TPoint Press, Release;
        std::vector<std::string> Log;
    };
    // Both ends of the click must be on the same button: sliding from the star to the text button
    // reports neither, and neither does a press on the picture that ends on the star.
    for (const TCase &k : {TCase{star, star, {"star 1"}}, TCase{text, text, {"text 1"}},
                           TCase{star, thumb, {}}, TCase{thumb, star, {}}, TCase{star, text, {}}}) {
        SCOPED_TRACE(k.Press.X);
        log.clear();
        Send(QEvent::MouseButtonPress, k.Press.X, k.Press.Y);
        Send(QEvent::MouseButtonRelease, k.Release.X, k.Release.Y);
        EXPECT_EQ(log, k.Log);
        // The release clears both flags even when it reports nothing, so a press that ended
        // elsewhere can't complete a later click.
        EXPECT_FALSE(C->ClickStar());
        EXPECT_FALSE(C->ClickText());
    }
}

TEST_F(TStoryBoard, TheAddTrackButtonFollowsATrackShownWhole)
{
    Clips(3, 5000, 0);
    TMusicTrack *t = Track(0, 5000);
    int32_t adds = 0;
    C->OnAddTrackClick = [&](TObject *, TTrackList *) { ++adds; };
    C->PaintBuffer();
    const TRect a = S().TrackAddButtonRect();
    // The track is as long as the first clip, so its strip is one cell long and the button stands
    // in the second cell, ArrowWidth past the strip's painted end.
    EXPECT_EQ(a.Left, int32_t(t->PaintX + t->PaintW) + S().Metrics.ArrowWidth); // right after the strip
    EXPECT_EQ(a.Width(), 32);
    const TPoint on{a.Left + 16, a.Top + 16};
    Send(QEvent::MouseButtonPress, on.X, on.Y);
    // The press on the button sets the mode, and the release over the button reports the click.
    EXPECT_EQ(S().MouseMode(), sbmMusicAdd);
    Send(QEvent::MouseButtonRelease, on.X, on.Y);
    EXPECT_EQ(adds, 1);
    // Pressed beside it and released on it: no click.
    Send(QEvent::MouseButtonPress, on.X + 200, on.Y);
    Send(QEvent::MouseButtonRelease, on.X, on.Y);
    EXPECT_EQ(adds, 1);
    // A track that runs past the clips has no button after it.
    t->CutEnd = t->Duration = 60000;
    C->PaintBuffer();
    EXPECT_FALSE(t->IsFullShow);
    EXPECT_EQ(S().TrackAddButtonRect(), (TRect{-1, -1, -1, -1}));
}

TEST_F(TStoryBoard, ALengthCaptionOpensTheEditorAndEnterCommitsWithinTheClipsLimits)
{
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1106, 253);
    // The control goes onto a form that is shown before a caption opens the editor and keys are
    // sent to it.
    C->SetParent(Form.get());
    Form->Show();
    Clips(2, 3000, 1000);
    TFrame *f = C->FrameList()->GetFrame(1);
    f->SetMinDuration(1000);
    f->SetMaxDuration(6000);
    f->SetSpeed(2);
    C->PaintBuffer();
    std::vector<std::string> log;
    C->OnBeginChangeFrame = [&](TObject *, int32_t i) { log.push_back("begin " + std::to_string(i)); };
    C->OnEndChangeFrame = [&](TObject *, int32_t i) { log.push_back("end " + std::to_string(i)); };
    const TRect time = C->CurrentFrames[1].FrameTimeRect;
    Send(QEvent::MouseButtonPress, time.Right - 5, time.Top + 5);
    Send(QEvent::MouseButtonRelease, time.Right - 5, time.Top + 5);
    ASSERT_TRUE(C->Editor()->Visible());
    EXPECT_EQ(C->EditFrame().Index, 1);
    // The lower limit follows the speed: 1000 ms at speed 2 play in 500. The value is the clip's
    // present length, which setting the speed has left at 3000.
    EXPECT_EQ(C->Editor()->MinValue(), 500);
    EXPECT_EQ(C->Editor()->Value(), 3000);
    EXPECT_EQ(C->Editor()->Top(), time.Bottom - C->Editor()->Height() - 2);
    // The text is in seconds, so 9 means 9000 ms. That is above the maximum of 6000, and the clip
    // gets 6000 instead of the entry being refused.
    C->Editor()->SetText(QStringLiteral("9"));
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(C->Editor()->Visible());
    EXPECT_EQ(f->Duration(), 6000);
    // -1 means that no clip is being edited. Together with the log below it shows that Enter ends
    // the edit once, with one begin and one end.
    EXPECT_EQ(C->EditFrame().Index, -1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 1", "end 1"}));
    // The transition's caption edits the transition.
    C->PaintBuffer();
    // Read after a new paint, because the caption rectangles are recorded while painting. This
    // transition belongs to clip 0, the clip it leaves, so Enter changes that clip's effect length
    // to 1500 and leaves its own length at 3000.
    const TRect effect = C->CurrentFrames[0].EffectTimeRect;
    Send(QEvent::MouseButtonPress, effect.Left + 5, effect.Top + 5);
    Send(QEvent::MouseButtonRelease, effect.Left + 5, effect.Top + 5);
    ASSERT_TRUE(C->Editor()->Visible());
    C->Editor()->SetText(QStringLiteral("1.5"));
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(C->FrameList()->GetFrame(0)->EffectDuration(), 1500);
    EXPECT_EQ(C->FrameList()->GetFrame(0)->Duration(), 3000);
}

TEST_F(TStoryBoard, TheDragPictureIsTheClipsCell)
{
    Clips(2, 4250, 0);
    TBitmap32 thumb(32, 18);
    thumb.Clear(0xFF20C040);
    C->FrameList()->GetFrame(0)->SetBitmap32(&thumb);
    TBitmap32 cell(7, 7);
    cell.Clear(0xFF010203);
    S().PaintFrameCell(5, cell);
    EXPECT_EQ(cell.Width(), 7); // an index outside the list leaves the target
    EXPECT_EQ(cell.Pixel(3, 3), 0xFF010203u);
    S().PaintFrameCell(0, cell);
    // The target is resized to the cell's frame, 220 + 10 by 145 + 10. The picture starts at (5,
    // 5), so the point read below is (110, 60) within it.
    EXPECT_EQ(cell.Width(), 230);
    EXPECT_EQ(cell.Height(), 155);
    EXPECT_EQ(cell.Pixel(5 + 110, 5 + 60), 0xFF20C040u);
    // Dragging shows it in the overlay.
    const TRect t = S().ThumbRect(S().CellLeft(0, 0));
    Send(QEvent::MouseButtonPress, t.Left + 30, t.Top + 30);
    // 30 pixels is well past the 4 that start a drag, so the overlay must exist after this move.
    // Its picture has the same size and offsets as the cell painted above.
    Send(QEvent::MouseMove, t.Left + 60, t.Top + 30);
    ASSERT_NE(C->MovingForm(), nullptr);
    EXPECT_EQ(C->MovingForm()->Picture().Width(), 230);
    EXPECT_EQ(C->MovingForm()->Picture().Pixel(5 + 110, 5 + 60), 0xFF20C040u);
    // Ends the drag, so that none is open when the fixture is torn down.
    Send(QEvent::MouseButtonRelease, t.Left + 60, t.Top + 30);
}

TEST_F(TStoryBoard, HoverOverCaptionsAndButtonsPicksTheirHints)
{
    Clips(2, 3000, 1000);
    C->PaintBuffer();
    const TFrameImageInfo f = C->CurrentFrames[0];
    auto mid = [](const TRect &r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
    struct TCase {
        TPoint At;
        int32_t Tag;
    };
    // Tags 1 to 4 are the two length captions and the two buttons, and these alone get the hand
    // cursor. The placeholder has a tag, 5, but keeps the default cursor; the picture itself has
    // no hint and gives -1.
    for (const TCase k : {TCase{mid(f.FrameTimeRect), 1}, TCase{mid(f.EffectTimeRect), 2},
                          TCase{mid(f.FrameStarButtonRect), 3}, TCase{mid(f.FrameTextButtonRect), 4},
                          TCase{mid(C->AddFrameRect), 5}, TCase{mid(f.FrameRect), -1}}) {
        SCOPED_TRACE(k.Tag);
        Send(QEvent::MouseMove, k.At.X, k.At.Y);
        EXPECT_EQ(C->CursorDragTag, k.Tag);
        EXPECT_EQ(C->Cursor(), k.Tag >= 1 && k.Tag <= 4 ? crHandPoint : crDefault);
    }
}

TEST_F(TStoryBoard, PaintsTheSelectionFrameAndJoinsTouchingTracks)
{
    Clips(3, 5000, 1000);
    C->FrameList()->GetFrame(1)->SetSelect(true);
    TMusicTrack *a = Track(0, 7000);
    Track(7000, 2000); // touches the first
    a->SetSelect(false);
    C->PaintBuffer();
    const TBitmap32 &b = C->TimeLineBuffer();
    // Taken from the skin instead of being written as a number, so the test still holds when the
    // picture's colour changes.
    const TColor32 accent = S().Picture(TStoryBoardPicture::FrameSelL).Pixel(0, 55);
    auto ring = [&](int32_t i) {
        const TRect t = S().ThumbRect(S().CellLeft(i, 0));
        return b.Pixel(t.Left - 3, (t.Top + t.Bottom) / 2);
    };
    EXPECT_EQ(ring(1), accent);
    EXPECT_NE(ring(0), accent);
    // The first track ends with the split piece, whose divider stands in its middle.
    const TBitmap32 &split = S().Picture(TStoryBoardPicture::TrackSplit);
    const int32_t y = 24 + S().ContentHeight() + 14;
    // The painted strip ends ArrowWidth to the right of PaintX + PaintW. The split piece is flush
    // with that end, so its left edge is right - split.Width(), and adding half its width gives
    // the divider's column. Row 16 of the piece is read at y + 16.
    const int32_t right = int32_t(a->PaintX + a->PaintW) + S().Metrics.ArrowWidth;
    EXPECT_EQ(b.Pixel(right - split.Width() + split.Width() / 2, y + 16), split.Pixel(split.Width() / 2, 16));
}

TEST(StoryBoardTrackName, IsShortenedOnOneLine)
{
    // FitTrackName is static and needs no control, only a bitmap whose font measures the text. The
    // font is therefore set before the first call.
    TBitmap32 b(8, 8);
    b.Font().Name = QStringLiteral("Arial");
    b.Font().Size = 9;
    const QString longName = QString(5000, QLatin1Char('a'));
    struct TCase {
        QString Name;
        int32_t Room;
    };
    // The cases run from a name that fits, through one with a line break and one that must be cut,
    // to 5000 letters, a room of 5 that can't hold even the dots, and an empty name.
    for (const TCase &k :
         {TCase{QStringLiteral("Song"), 200}, TCase{QStringLiteral("Line one\nline two"), 400},
          TCase{QStringLiteral("A song whose title is far too long"), 90}, TCase{longName, 300},
          TCase{longName, 5}, TCase{QString(), 50}}) {
        SCOPED_TRACE(k.Name.left(20).toStdString());
        const QString fitted = TStoryBoardBlock::FitTrackName(b, k.Name, k.Room);
        EXPECT_FALSE(fitted.contains(QLatin1Char('\n')));
        // A name comes back whole when it leaves at least 4 pixels free, with line breaks turned
        // into spaces. Any other name has to end in three dots.
        if (b.TextWidth(k.Name) + 4 <= k.Room) {
            EXPECT_EQ(fitted, QString(k.Name).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            continue;
        }
        EXPECT_TRUE(fitted.endsWith(QStringLiteral("...")));
        // One character and the three dots are the least a shortened name keeps, even when that is
        // wider than the room.
        EXPECT_GE(fitted.size(), 4);
        // Fits the room less 8, unless only one character is left.
        EXPECT_TRUE(b.TextWidth(fitted) <= k.Room - 8 || fitted.size() == 4);
    }
}

} // namespace
