// The media bin's hint balloon: its pointer at the point asked for, a new offer replacing the old
// balloon, no closing while it fades in, and closing by its button without a fade.
#include "src/mediapanels/HintInfo.h"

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
    const QRegion Shape = F->Widget()->mask();
    EXPECT_TRUE(Shape.contains(At + QPoint(100, 30)));
    EXPECT_TRUE(Shape.contains(At + QPoint(319, 68)));
    EXPECT_FALSE(Shape.contains(At + QPoint(100, 65)));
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

} // namespace
