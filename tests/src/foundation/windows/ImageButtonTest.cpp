#include "src/foundation/ImageButton.h"

#include "PictureControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;

namespace
{
const QColor Blue(0, 0, 255), Red(255, 0, 0), Green(0, 255, 0), Gray(128, 128, 128);
const QColor Yellow(255, 255, 0), Magenta(255, 0, 255), Cyan(0, 255, 255), Black(0, 0, 0);

// A 40 x 20 button on a white host, with two full picture sets of 20 x 10 (centred at 10, 5).
class ImageButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost.SetColor(clWhite);
        FHost.SetBounds(0, 0, 60, 30);
        FButton = new TImageButton(&FHost);
        FButton->SetParent(&FHost);
        FButton->SetBounds(0, 0, 40, 20);
        FButton->SetNormalImage(*SolidPicture(20, 10, Blue));
        FButton->SetDownImage(*SolidPicture(20, 10, Red));
        FButton->SetMoveImage(*SolidPicture(20, 10, Green));
        FButton->SetDisabledImage(*SolidPicture(20, 10, Gray));
        FButton->SetNormalImage2(*SolidPicture(20, 10, Yellow));
        FButton->SetDownImage2(*SolidPicture(20, 10, Magenta));
        FButton->SetMoveImage2(*SolidPicture(20, 10, Cyan));
        FButton->OnClick = [this](TObject *) { ++FClicks; };
    }
    QRgb Centre() { return Grab(&FHost).pixel(20, 10); }

    TWinControl FHost{nullptr};
    TImageButton *FButton = nullptr;
    int FClicks = 0;
};
} // namespace

TEST_F(ImageButtonTest, MouseWalksThroughNormalHoverPressedAndBack)
{
    EXPECT_EQ(Centre(), Rgb(Blue));
    EXPECT_TRUE(FButton->NormalImage().Graphic()->Transparent());
    Enter(FButton);
    EXPECT_EQ(Centre(), Rgb(Green));
    Press(FButton, 40, 20); // the right and bottom edges count as inside
    EXPECT_TRUE(FButton->Downing());
    EXPECT_EQ(Centre(), Rgb(Red));
    MoveHeld(FButton, 41, 5); // dragged out: hover again
    EXPECT_EQ(Centre(), Rgb(Green));
    MoveHeld(FButton, 30, 5); // and back in: pressed
    EXPECT_EQ(Centre(), Rgb(Red));
    Release(FButton, 30, 5);
    EXPECT_EQ(FClicks, 1);
    EXPECT_EQ(Centre(), Rgb(Green));
    Leave(FButton);
    EXPECT_EQ(Centre(), Rgb(Blue));
}

// A click soon after another (a side button hit again after a hint or a dialog closed) arrives as a
// double click: it clicks as the first one did.
TEST_F(ImageButtonTest, TheSecondPressOfADoubleClickClicksToo)
{
    Press(FButton, 5, 5);
    Release(FButton, 5, 5);
    picturetest::Mouse(FButton, QEvent::MouseButtonDblClick, 5, 5, Qt::LeftButton, Qt::LeftButton);
    Release(FButton, 5, 5);
    EXPECT_EQ(FClicks, 2);
}

TEST_F(ImageButtonTest, ReleaseOutsideClearsThePressedLookWithoutClick)
{
    Press(FButton, 5, 5);
    MoveHeld(FButton, 50, 25);
    Release(FButton, 50, 25);
    EXPECT_FALSE(FButton->Downing());
    EXPECT_EQ(FClicks, 0);
    EXPECT_EQ(Centre(), Rgb(Blue));
}

TEST_F(ImageButtonTest, RightButtonDoesNotPress)
{
    Press(FButton, 5, 5, Qt::RightButton);
    EXPECT_FALSE(FButton->Downing());
    EXPECT_EQ(Centre(), Rgb(Blue));
}

struct TStateCase {
    bool Down, Enabled, Disabled2, Hover;
    QColor Expected;
};

TEST_F(ImageButtonTest, PictureSetFollowsDownAndEnabled)
{
    const TStateCase cases[] = {
        {false, true, false, false, Blue}, {false, true, false, true, Green},
        {false, false, false, true, Gray}, {true, true, false, false, Yellow},
        {true, true, false, true, Cyan},   {true, false, false, false, Yellow}, // no disabled picture
        {true, false, true, false, Black},
    };
    for (const TStateCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "down " << c.Down << " enabled " << c.Enabled << " hover " << c.Hover);
        if (c.Disabled2)
            FButton->SetDisabledImage2(*SolidPicture(20, 10, Black));
        else
            FButton->SetDisabledImage2(TPicture());
        FButton->SetDown(c.Down);
        FButton->SetEnabled(c.Enabled);
        FButton->SetMoving(c.Hover);
        EXPECT_EQ(Centre(), Rgb(c.Expected));
    }
}

TEST_F(ImageButtonTest, IconAtTheRightEdgeMovesWithDownButPicturesStay)
{
    FButton->SetIconRigth(*SolidPicture(4, 4, Black));
    QImage img = Grab(&FHost);
    EXPECT_EQ(img.pixel(36, 8), Rgb(Black)); // x = W - 4, y = (H - 4) / 2
    EXPECT_EQ(img.pixel(39, 11), Rgb(Black));
    EXPECT_EQ(img.pixel(10, 5), Rgb(Blue));
    FButton->SetDown(true);
    img = Grab(&FHost);
    EXPECT_EQ(img.pixel(36, 8), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(37, 9), Rgb(Black));
    EXPECT_EQ(img.pixel(10, 5), Rgb(Yellow)); // the picture itself does not move

    FButton->SetOffsetTextWithDown(true);
    Press(FButton, 5, 5);
    img = Grab(&FHost);
    EXPECT_EQ(img.pixel(37, 9), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(38, 10), Rgb(Black));
    EXPECT_EQ(img.pixel(10, 5), Rgb(Magenta));
}

TEST_F(ImageButtonTest, EmptyStatePictureStillDrawsBackgroundAndCaption)
{
    FButton->SetNormalImage(TPicture());
    FButton->SetBackgroundImage(*SolidPicture(8, 8, Red));
    FButton->Font().Color = clBlack;
    FButton->FontChanged();
    FButton->SetText(QStringLiteral("WW"));
    const QImage img = Grab(&FHost);
    EXPECT_EQ(img.pixel(2, 2), Rgb(Red));
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 30; ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 0);
}

namespace
{
// Rows [first, last] that hold dark pixels of a button drawn onto a white bitmap.
std::pair<int, int> InkRows(TImageButton &B)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(80, 80);
    bmp.Image().fill(Qt::white);
    B.Draw(bmp.Canvas(), 0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (qGray(bmp.Image().pixel(x, y)) < 100) {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}
} // namespace

TEST(ImageButtonCaption, CarriageReturnMakesAMultiLineCaption)
{
    TImageButton b(nullptr);
    b.SetBounds(0, 0, 80, 80);
    b.Font().Color = clBlack;
    b.SetText(QStringLiteral("Hg"));
    const auto one = InkRows(b);
    ASSERT_GE(one.first, 0);
    b.SetText(QStringLiteral("Hg\r\nHg"));
    const auto two = InkRows(b);
    EXPECT_GT(two.second - two.first, 2 * (one.second - one.first));
    // A line feed alone is no line break for the flag: one line, measured as such.
    b.SetText(QStringLiteral("Hg\nHg"));
    b.SetShowText(false);
    EXPECT_EQ(InkRows(b).first, -1);
}

TEST_F(ImageButtonTest, AHeldDownButtonWithoutItsSecondPicturesShowsTheFirstOnes)
{
    FButton->SetNormalImage2(TPicture());
    FButton->SetDown(true);
    EXPECT_EQ(Centre(), Rgb(Blue));
    Enter(FButton);
    EXPECT_EQ(Centre(), Rgb(Cyan));
    Leave(FButton);
    FButton->SetNormalImage2(*SolidPicture(20, 10, Yellow));
    EXPECT_EQ(Centre(), Rgb(Yellow));
}

// A button with its normal pictures only (the cutting tool's player buttons) keeps showing them under
// the mouse and while pressed, held down or not, instead of vanishing.
TEST_F(ImageButtonTest, AButtonWithoutHoverOrPressPicturesShowsItsNormalOnes)
{
    FButton->SetDownImage(TPicture());
    FButton->SetMoveImage(TPicture());
    FButton->SetDownImage2(TPicture());
    FButton->SetMoveImage2(TPicture());
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down);
        FButton->SetDown(down);
        const QRgb shown = Rgb(down ? Yellow : Blue);
        EXPECT_EQ(Centre(), shown);
        Enter(FButton);
        EXPECT_EQ(Centre(), shown);
        Press(FButton, 20, 10);
        EXPECT_EQ(Centre(), shown);
        Release(FButton, 20, 10);
        Leave(FButton);
    }
}
