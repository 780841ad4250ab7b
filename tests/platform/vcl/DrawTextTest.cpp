/*
 * Draws short texts through DrawTextEx onto a white offscreen picture and judges placement by the
 * pixels that changed. Draw renders one text and returns the box of its ink, and can also hand
 * back the height DrawTextEx reported. The tests compare that box with the target rectangle and
 * the height with LineHeight, so both helpers must set up the same font.
 */
#include "platform/vcl/DrawText.h"
#include "platform/gr32/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

struct TInk {
    QRect Box; // the pixels that are not white
};

// Draws Text in Rect of a white 200 x 100 picture and gives the box of the drawn pixels.
TInk Draw(const QString &Text, const TRect &Rect, uint32_t Format, int32_t *Height = nullptr)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The canvas fetches its device through this callback, which holds the image by reference, so
    // the image has to be declared first and outlive the canvas.
    TCanvas canvas([&image]() -> QPaintDevice * { return &image; });
    canvas.Font().Name = QStringLiteral("DejaVu Sans");
    canvas.Font().Height = 13;
    // A text background filled in any colour but white would count as ink and widen the box.
    canvas.Brush().Style = bsClear;
    const int32_t h = DrawTextEx(canvas, Text, Rect, Format);
    if (Height)
        *Height = h;
    // The box starts null, and uniting a null QRect with a pixel gives just that pixel, so a
    // picture without ink leaves it empty.
    TInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink.Box |= QRect(x, y, 1, 1);
    return ink;
}

int32_t LineHeight()
{
    TFont f;
    f.Name = QStringLiteral("DejaVu Sans");
    f.Height = 13;
    return QFontMetrics(f.ToQFont()).height();
}

} // namespace

TEST(DrawText, SingleLinesArePlacedByTheAlignmentFlags)
{
    const TRect r = Rect(20, 10, 180, 90);
    const int32_t lh = LineHeight();
    const struct {
        uint32_t Format;
        int HorizontalSide; // -1 left, 0 centre, 1 right
        int VerticalSide;   // -1 top, 0 centre, 1 bottom
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, -1, -1},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOCLIP, -1, 0},
        {DT_LEFT | DT_WORDBREAK | DT_VCENTER | DT_NOCLIP, -1, -1}, // wrapped text starts at the top
    };
    for (const auto &c : cases) {
        int32_t height = 0;
        const QRect ink = Draw(QStringLiteral("Mp4 HD"), r, c.Format, &height).Box;
        ASSERT_FALSE(ink.isEmpty()) << c.Format;
        // The reported height is that of the one text line, not the 80 pixels of the rectangle,
        // whichever alignment is asked for.
        EXPECT_EQ(height, lh) << c.Format;
        // TRect's Right is exclusive while QRect::right() is the last column inside, hence the -
        // 1: with Right = 180, ink ending in column 179 has a gap of 0.
        const int left = ink.left() - r.Left, right = r.Right - 1 - ink.right();
        const int top = ink.top() - r.Top, bottom = r.Bottom - 1 - ink.bottom();
        if (c.HorizontalSide < 0)
            EXPECT_LE(left, 2) << c.Format;
        else if (c.HorizontalSide > 0)
            EXPECT_LE(right, 2) << c.Format;
        else
            EXPECT_LE(std::abs(left - right), 2) << c.Format;
        // Ink sits inside the line box, so compare the line box's place with some slack.
        if (c.VerticalSide < 0)
            EXPECT_LE(top, lh / 2) << c.Format;
        else if (c.VerticalSide > 0)
            EXPECT_LE(bottom, lh / 2) << c.Format;
        else
            EXPECT_LE(std::abs(top - bottom), lh / 2) << c.Format;
    }
}

TEST(DrawText, WordBreakWrapsAndEllipsisEndsInsideTheRectangle)
{
    const QString text = QStringLiteral("Video for phones and tablets");
    const TRect narrow = Rect(10, 10, 90, 90);
    int32_t height = 0;
    const QRect wrapped = Draw(text, narrow, DT_CENTER | DT_WORDBREAK | DT_NOCLIP, &height).Box;
    EXPECT_GE(height, 2 * LineHeight());
    EXPECT_GE(wrapped.left(), narrow.Left);
    EXPECT_LT(wrapped.right(), narrow.Right);

    const QRect cut = Draw(text, narrow, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS, &height).Box;
    EXPECT_EQ(height, LineHeight());
    EXPECT_LT(cut.right(), narrow.Right);
    // Together with the check above, the last ink column must lie from 76 to 89.
    EXPECT_GT(cut.right(), narrow.Right - 15); // the dots fill the line up to the edge

    // The picture is 200 wide, so unclipped ink has room to show past column 89; the same call
    // without DT_NOCLIP must then stop there.
    const QRect whole = Draw(text, narrow, DT_SINGLELINE | DT_NOCLIP).Box;
    EXPECT_GE(whole.right(), narrow.Right);
    const QRect clipped = Draw(text, narrow, DT_SINGLELINE).Box;
    EXPECT_LT(clipped.right(), narrow.Right);
}
