// The storyboard's geometry, its music strip layout and its painting of clips and placeholders.
#include "src/timeline/control/StoryBoardView.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/timeline/control/TimeLineControlFixture.h"

namespace
{

struct TStoryBoard : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetMode(tlmStoryBoard);
        C->SetBounds(0, 0, 1106, 253);
        C->Resize();
    }
    TStoryBoardBlock &S() { return *C->StoryBoardBlock(); }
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
    EXPECT_GT(b.Pixel(p.Left - 1, (p.Top + p.Bottom) / 2) & 0xFF, S().BgColor & 0xFF);
}

} // namespace
