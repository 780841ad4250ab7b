// The media bin's hint balloon: its pointer at the point asked for, a new offer replacing the old
// balloon, no closing while it fades in, closing by its button without a fade, and a picture that
// grows around a longer text.
#include "src/mediapanels/HintInfo.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class HintInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        Main = std::make_unique<TForm>(nullptr);
        Main->SetBorderStyle(bsNone);
        Main->SetBounds(0, 0, 800, 600);
        Main->Show();
    }
    void TearDown() override
    {
        FreeFormHintInfo();
        Main.reset();
        FApplication.reset();
    }
    std::unique_ptr<TForm> Main;

private:
    std::unique_ptr<TApplication> FApplication;
};

TEST_F(HintInfoTest, ThePointerTipIsAtThePointAndANewOfferReplacesTheBalloon)
{
    const TPoint Tip = Main->ClientToScreen({600, 300});
    ShowHintInfo(Main.get(), Tip.X, Tip.Y);
    TFormHintInfo *F = FormHintInfo();
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->Image->ClientToScreen({F->Image->Width(), F->Image->Height()}), Tip);
    // The shape: the body and the pointer near its right end; not the corner left of the pointer.
    const QPoint At(F->Image->Left(), F->Image->Top());
    const QPoint Corner(F->Image->Width(), F->Image->Height());
    const QRegion Shape = F->Widget()->mask();
    EXPECT_TRUE(Shape.contains(At + QPoint(100, 30)));
    EXPECT_TRUE(Shape.contains(At + Corner - QPoint(15, 4)));
    EXPECT_FALSE(Shape.contains(At + QPoint(100, Corner.y() - 7)));
    EXPECT_FALSE(F->LabelHint->Caption().isEmpty());
    EXPECT_TRUE(F->TimerClose->Enabled());
    EXPECT_EQ(F->TimerClose->Interval(), 6000u);

    ShowHintInfo(Main.get(), Tip.X - 100, Tip.Y);
    TFormHintInfo *G = FormHintInfo();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->Image->ClientToScreen({G->Image->Width(), G->Image->Height()}), TPoint(Tip.X - 100, Tip.Y));
    EXPECT_TRUE(G->TimerClose->Enabled());
}

TEST_F(HintInfoTest, MovingOnDuringTheFadeInKeepsItAndTheButtonClosesWithoutFading)
{
    ShowHintInfo(Main.get(), 500, 400);
    TFormHintInfo *F = FormHintInfo();
    ASSERT_NE(F, nullptr);
    ASSERT_TRUE(F->TimerShow->Enabled());
    F->FormDeactivate(F);
    EXPECT_TRUE(F->Visible());
    while (F->TimerShow->Enabled())
        F->TimerShowTimer(F->TimerShow);
    F->ButtonCloseHint->OnClick(F->ButtonCloseHint);
    EXPECT_FALSE(F->Visible());
    EXPECT_FALSE(F->AnimClose());
    // Time-out closes with the fade.
    ShowHintInfo(Main.get(), 500, 400);
    F = FormHintInfo();
    while (F->TimerShow->Enabled())
        F->TimerShowTimer(F->TimerShow);
    F->TimerCloseTimer(F->TimerClose);
    EXPECT_TRUE(F->AnimClose());
}

TEST_F(HintInfoTest, ALongerTextGrowsTheBalloonAroundCornersThatKeepTheirPixels)
{
    ShowHintInfo(Main.get(), 700, 500);
    TFormHintInfo *F = FormHintInfo();
    ASSERT_NE(F, nullptr);
    const TBitmap32 &Design = F->DesignPicture();
    ASSERT_EQ(Design.Width(), TFormHintInfo::kPictureWidth);
    const int32_t Narrow = F->Image->Width();

    F->LabelHint->SetCaption(F->LabelHint->Caption() + QStringLiteral(" - ") + F->LabelHint->Caption());
    F->FitHintPicture();
    F->PlaceBubble(700 - F->Image->Width(), 500);
    const TBitmap32 &Pic = F->Image->Bitmap();
    const int32_t W = Pic.Width(), H = Pic.Height(), SW = Design.Width(), SH = Design.Height();
    EXPECT_EQ(W, 2 * F->LabelHint->Left() + F->LabelHint->Width());
    EXPECT_EQ(H, 2 * F->LabelHint->Top() + F->LabelHint->Height() + 16);
    EXPECT_GT(W, Narrow + 100);
    EXPECT_EQ(F->Image->Width(), W);
    EXPECT_EQ(F->Image->ClientToScreen({W, H}), TPoint(700, 500));

    // The corners, the pointer's among them, are the design's pixels.
    struct Block {
        const char *What;
        int32_t X, Y, SrcX, SrcY, Width, Height;
    };
    const Block Blocks[] = {
        {"top left", 0, 0, 0, 0, 20, 5},
        {"bottom left", 0, H - 25, 0, SH - 25, 20, 25},
        {"top right", W - 45, 0, SW - 45, 0, 45, 5},
        {"bottom right with the pointer", W - 45, H - 25, SW - 45, SH - 25, 45, 25},
    };
    for (const Block &B : Blocks)
        for (int32_t Y = 0; Y < B.Height; ++Y)
            for (int32_t X = 0; X < B.Width; ++X)
                ASSERT_EQ(Pic.Pixel(B.X + X, B.Y + Y), Design.Pixel(B.SrcX + X, B.SrcY + Y))
                    << B.What << " at " << X << "," << Y;
    // The edges between them stretch the design's middle column across the new width.
    for (int32_t X = 20; X < W - 45; X += 7) {
        for (int32_t Y = 0; Y < 5; ++Y)
            ASSERT_EQ(Pic.Pixel(X, Y), Design.Pixel(30, Y)) << X << "," << Y;
        for (int32_t Y = 0; Y < 25; ++Y)
            ASSERT_EQ(Pic.Pixel(X, H - 25 + Y), Design.Pixel(30, SH - 25 + Y)) << X << "," << Y;
    }
    EXPECT_EQ(Pic.Pixel(W / 2, H / 3), Design.Pixel(30, SH / 3));

    // The shape follows: the pointer at the new corner, nothing under the body where it was.
    F->ApplyHintRegion();
    const QPoint At(F->Image->Left(), F->Image->Top());
    const QRegion Shape = F->Widget()->mask();
    EXPECT_TRUE(Shape.contains(At + QPoint(W - 15, H - 4)));
    EXPECT_TRUE(Shape.contains(At + QPoint(W - 60, 30)));
    EXPECT_FALSE(Shape.contains(At + QPoint(319, H - 4)));
    EXPECT_FALSE(Shape.contains(At + QPoint(W + 2, 30)));
}

} // namespace
