/*
 * Helpers for drawing pictures and multi-line text on a canvas, with pixel sizes scaled to the
 * screen. Measuring and drawing text split lines and count heights alike, so a measured block
 * matches the drawn one; change both together.
 */
#include "src/foundation/PictureControlDraw.h"

#include "src/foundation/ProgramConsts.h"

#include <algorithm>
#include <cmath>

namespace picturedraw
{
int32_t Scaled(int32_t Value)
{
    // Halves go to the even neighbour in the default rounding mode: at a scale of 1.5, 3 gives 4
    // and 5 gives 8.
    return static_cast<int32_t>(std::nearbyint(Value * static_cast<double>(ScreenScale)));
}

void DrawPicture(TCanvas &Canvas, const TPicture &P, int32_t X, int32_t Y)
{
    if (const TGraphic *g = P.Graphic(); g && !g->Empty())
        Canvas.Draw(X, Y, g->ToImage());
}

void StretchPicture(TCanvas &Canvas, const TPicture &P, const TRect &R)
{
    if (R.Width() <= 0 || R.Height() <= 0)
        return;
    if (const TGraphic *g = P.Graphic(); g && !g->Empty())
        g->Draw(Canvas, R);
}

void CopyPicture(TPicture &Target, const TPicture &Source, bool Transparent)
{
    Target.Assign(Source);
    if (Transparent && Target.Graphic() && Target.Width() > 0 && Target.Height() > 0)
        Target.Graphic()->SetTransparent(true);
}

QStringList TextLines(const QString &Text)
{
    QString t = Text;
    // Pairs go first, or each would become two breaks. Empty text still yields one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    return t.split(QChar(u'\n'));
}

TSize TextBlockExtent(TCanvas &Canvas, const QString &Text)
{
    TSize s{0, 0};
    for (const QString &line : TextLines(Text)) {
        s.cx = std::max(s.cx, Canvas.TextWidth(line));
        // A blank line is measured as a space so that it keeps its height.
        s.cy += Canvas.TextHeight(line.isEmpty() ? QStringLiteral(" ") : line);
    }
    return s;
}

void DrawTextBlock(TCanvas &Canvas, const TRect &R, const QString &Text, TAlignment Alignment)
{
    int32_t y = R.Top;
    for (const QString &line : TextLines(Text)) {
        const int32_t w = Canvas.TextWidth(line);
        // Text wider than R is not clipped here: centred, 120 in 100 starts 10 left of R.
        int32_t x = R.Left;
        if (Alignment == taRightJustify)
            x = R.Right - w;
        else if (Alignment == taCenter)
            x = R.Left + (R.Width() - w) / 2;
        if (!line.isEmpty())
            Canvas.TextOut(x, y, line);
        y += Canvas.TextHeight(line.isEmpty() ? QStringLiteral(" ") : line);
    }
}
} // namespace picturedraw
