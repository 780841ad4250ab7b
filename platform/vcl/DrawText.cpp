/*
 * Lays text out in two passes: it first splits the text into lines and shortens them as the flags
 * ask, then positions and draws each one. Both passes measure with the same canvas font, so
 * breaks, ellipses and alignment agree. The returned height counts every line, including those
 * clipped away.
 */
#include "platform/vcl/DrawText.h"

#include "platform/gr32/Canvas.h"

#include <QFontMetrics>
#include <QStringList>

#include <vector>

namespace
{

const QString KEllipsis = QStringLiteral("...");

// The longest start of Line that fits Width with "..." after it (the dots alone when nothing does).
QString EndEllipsis(const QFontMetrics &Metrics, const QString &Line, int32_t Width)
{
    if (Metrics.horizontalAdvance(Line) <= Width)
        return Line;
    // Binary search for the number of characters to keep. Rounding mid up is what ends the loop:
    // with lo 3 and hi 4, rounding down would test 3 again and again.
    int32_t lo = 0, hi = int32_t(Line.size());
    while (lo < hi) {
        const int32_t mid = (lo + hi + 1) / 2;
        if (Metrics.horizontalAdvance(Line.left(mid) + KEllipsis) <= Width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return Line.left(lo) + KEllipsis;
}

// Greedy breaking of one paragraph between words.
void BreakWords(const QFontMetrics &Metrics, const QString &Paragraph, int32_t Width,
                std::vector<QString> &Lines)
{
    const QStringList words = Paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Runs of spaces collapse in the split, but an empty or all-space paragraph still adds a blank
    // line and so keeps its height.
    if (words.isEmpty()) {
        Lines.emplace_back();
        return;
    }
    QString line;
    for (const QString &word : words) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The empty check stops a blank line from being added before a first word that is itself
        // too wide.
        if (!line.isEmpty() && Metrics.horizontalAdvance(joined) > Width) {
            Lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
    }
    Lines.push_back(line);
}

} // namespace

int32_t DrawTextEx(TCanvas &Canvas, const QString &Text, const TRect &Rect, uint32_t Format)
{
    const QFontMetrics metrics(Canvas.Font().ToQFont());
    const int32_t width = Rect.Width();
    const bool single = (Format & DT_SINGLELINE) != 0;

    std::vector<QString> lines;
    QString text = Text;
    // The pair is replaced first; otherwise each "\r\n" would count as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (single) {
        lines.push_back(text.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    } else {
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            if (Format & DT_WORDBREAK)
                BreakWords(metrics, paragraph, width, lines);
            else
                lines.push_back(paragraph);
        }
    }
    // After word breaking, only a line holding a single word too wide for the rectangle is still
    // long enough to be cut.
    if (Format & DT_END_ELLIPSIS)
        for (QString &line : lines)
            line = EndEllipsis(metrics, line, width);

    const int32_t lineHeight = metrics.height();
    int32_t y = Rect.Top;
    if (single) {
        // Bottom wins when both flags are set. Centring a 16-pixel line in a rectangle with top 10
        // and height 40 gives y = 10 + 12 = 22.
        if (Format & DT_BOTTOM)
            y = Rect.Bottom - lineHeight;
        else if (Format & DT_VCENTER)
            y = Rect.Top + (Rect.Height() - lineHeight) / 2;
    }
    for (const QString &line : lines) {
        const int32_t w = metrics.horizontalAdvance(line);
        int32_t x = Rect.Left;
        if (Format & DT_RIGHT)
            x = Rect.Right - w;
        else if (Format & DT_CENTER)
            x = Rect.Left + (width - w) / 2;
        if (Format & DT_NOCLIP) {
            Canvas.TextOut(x, y, line);
        } else {
            TRect box;
            // A line wholly outside Rect is not drawn, though y still advances past it.
            if (IntersectRect(box, Bounds(x, y, w, lineHeight), Rect))
                Canvas.TextRect(box, x, y, line);
        }
        y += lineHeight;
    }
    return int32_t(lines.size()) * lineHeight;
}
