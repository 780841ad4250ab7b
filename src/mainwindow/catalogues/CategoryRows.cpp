/*
 * Paints the rows of a category list, tracks the row under the pointer and measures how wide the
 * column has to be. The list's draw handler goes through DrawCategoryListRow, which gathers a
 * row's look and leaves the painting to DrawCategoryRow. The mouse routines keep the lit row in a
 * variable of the caller, the same value the drawing takes as Hot, and repaint the list only when
 * it changes. For the width, names are collected, measured and then turned into a column width, in
 * that order.
 */
#include "src/mainwindow/catalogues/CategoryRows.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kIconCell = 21;
// Where a row's name starts: past the icon.
constexpr int32_t kTextLeft = 41;

// Packs a colour with red in the lowest byte, as TColor holds it: (202, 235, 242) gives 0xF2EBCA.
constexpr TColor Bgr(int32_t R, int32_t G, int32_t B)
{
    return TColor(R | (G << 8) | (B << 16));
}
} // namespace

void DrawCategoryRow(TCanvas &Canvas, const TRect &Rect, TColor Normal, const TCategoryRowLook &Row)
{
    // Selection wins over the pointer: a row that is both gets the selected colour.
    const TColor back = Row.Selected ? Bgr(202, 235, 242) : Row.Hot ? Bgr(230, 245, 250) : Normal;
    Canvas.Brush().Style = bsSolid;
    Canvas.Brush().Color = back;
    Canvas.FillRect(Rect);
    if (Row.Selected || Row.Hot) {
        Canvas.Brush().Color = Bgr(239, 239, 239);
        Canvas.FillRect({Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1});
        Canvas.FillRect({Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
    }
    if (Row.Icon != nullptr && !Row.Icon->isNull()) {
        // Blended onto the row's own colour.
        QImage cell(kIconCell, kIconCell, QImage::Format_ARGB32_Premultiplied);
        // The row colour is taken apart again, red from the low byte, because QColor wants the
        // channels separately.
        cell.fill(QColor(int(back) & 0xFF, (int(back) >> 8) & 0xFF, (int(back) >> 16) & 0xFF));
        {
            QPainter p(&cell);
            p.drawImage((kIconCell - Row.Icon->width()) / 2, (kIconCell - Row.Icon->height()) / 2, *Row.Icon);
        }
        Canvas.Draw(Rect.Left + Row.IconLeft, Rect.Top + (Rect.Height() - kIconCell) / 2, cell);
    }
    Canvas.Font().Color = clBlack;
    // A clear brush keeps the text from painting a box over the row colour and the icon.
    Canvas.Brush().Style = bsClear;
    TRect text{Rect.Left + kTextLeft, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
    if (Row.Badge != nullptr && !Row.Badge->isNull()) {
        // The badge takes its width from the name's room, and the new right edge is also where it
        // is drawn. With Rect.Right 200 and a badge 24 wide, the name ends at 174 and the badge
        // starts there.
        text.Right -= Row.Badge->width();
        Canvas.Draw(text.Right, Rect.Top + (Rect.Height() - Row.Badge->height()) / 2 + 1, *Row.Badge);
    }
    QString shown = Row.Caption;
    // Each pass ends up one character shorter. The first drops two characters and adds the
    // ellipsis, later ones drop the old ellipsis and one more character: "Nature" becomes "Natu…",
    // then "Nat…". The loop stops at one character, even if that is still too wide.
    while (shown.size() > 1 && Canvas.TextWidth(shown) > text.Width())
        shown = shown.left(shown.size() - 2) + QStringLiteral("…");
    Canvas.TextRect(text, text.Left, text.Top + (text.Height() - Canvas.TextHeight(shown)) / 2, shown);
}

void DrawCategoryListRow(TListBox &List, int32_t Index, const TRect &Rect, bool Selected, int32_t Hot,
                         const std::vector<QImage> &Icons, int32_t IconStride, bool New, const QImage &Badge,
                         int32_t IconLeft)
{
    if (Index < 0 || Index >= List.Count())
        return;
    TCategoryRowLook row;
    row.Selected = Selected && Index == List.ItemIndex();
    row.Hot = Index == Hot;
    // With a stride of 2, row 3 takes icon 6. The row only points into Icons, so the vector has to
    // stay unchanged until the row is drawn.
    if (const size_t icon = size_t(IconStride) * size_t(Index); icon < Icons.size())
        row.Icon = &Icons[icon];
    row.IconLeft = IconLeft;
    row.Caption = List.Items().Strings(Index);
    if (New)
        row.Badge = &Badge;
    TCanvas &canvas = *List.Canvas();
    // Set before drawing because DrawCategoryRow measures and shortens the name with the canvas
    // font.
    canvas.Font() = List.Font();
    DrawCategoryRow(canvas, Rect, List.Color(), row);
}

void UpdateCategoryRowHint(TListBox &List, const QString &Caption, int32_t BadgeWidth)
{
    const int32_t text = QFontMetrics(List.Font().ToQFont()).horizontalAdvance(Caption);
    // 43 is the name's left edge, 41, plus the 2 pixels kept free at the right. A name 100 pixels
    // wide thus needs 143, or 168 with a badge of 20.
    const int32_t needed = BadgeWidth > 0 ? text + BadgeWidth + 48 : text + 43;
    const bool cut = !Caption.isEmpty() && List.Width() < needed;
    List.SetHint(cut ? Caption : QString());
    List.SetShowHint(cut);
}

int32_t WidestCategoryName(const TFont &Font, const std::vector<TCategoryName> &Names, int32_t BadgeWidth)
{
    TFont larger = Font;
    // The height grows away from zero whichever sign it has, so -11 becomes -12 and 11 becomes 12.
    // Only a height of 0 leaves the size to be raised instead.
    if (larger.Height != 0)
        // A point is a pixel and a third at 96 dpi.
        larger.Height += larger.Height < 0 ? -1 : 1;
    else
        ++larger.Size;
    const QFontMetrics metrics(larger.ToQFont());
    int32_t widest = 0;
    for (const TCategoryName &name : Names) {
        if (name.Text.trimmed().isEmpty())
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(name.Text) + 4 + (name.New ? BadgeWidth : 0));
    }
    return widest;
}

int32_t CategoryColumnWidth(int32_t WidestName, int32_t Extra, double ScreenScale)
{
    // A widest name of 120 with Extra 10 gives 170, which beats the minimum of 155 at scale 1; at
    // scale 1.25 the minimum is 194 and wins.
    return std::max(WidestName + Extra + 40, int32_t(std::lround(155 * ScreenScale)));
}

void CategoryRowMouseMove(TListBox &List, int32_t X, int32_t Y, int32_t &Hot,
                          const std::function<bool(int32_t)> &IsNew, int32_t BadgeWidth)
{
    // ItemAtPos gives -1 off the rows, hence the checks before the row is used as an index or
    // passed to IsNew.
    const int32_t hot = List.ItemAtPos({X, Y}, true);
    if (hot >= 0)
        UpdateCategoryRowHint(List, List.Items().Strings(hot), IsNew(hot) ? BadgeWidth : 0);
    // The hint above is renewed on every move over a row, but the repaint below is skipped while
    // the pointer stays on the same one.
    if (hot == Hot)
        return;
    Hot = hot;
    List.SetCursor(hot >= 0 ? crHandPoint : crDefault);
    List.Invalidate();
}

void CategoryRowMouseLeave(TListBox &List, int32_t &Hot)
{
    // The cursor is reset even when no row was lit; the repaint is needed only if one was.
    List.SetCursor(crDefault);
    if (Hot == -1)
        return;
    Hot = -1;
    List.Invalidate();
}

std::vector<TCategoryName> CategoryNames(TListBox &List, const std::function<bool(int32_t)> &IsNew)
{
    std::vector<TCategoryName> names;
    for (int32_t i = 0; i < List.Count(); ++i)
        names.push_back({List.Items().Strings(i), IsNew(i)});
    return names;
}
