/*
 * Implements a grid of text cells that paints itself and is driven by mouse, wheel and keys. Texts
 * sit in a sparse map keyed by column and row, while widths and heights sit in vectors kept as
 * long as the counts. The leading fixed columns and rows stay put; FLeftCol and FTopRow name the
 * first scrolled ones shown after them. ColLeft and RowTop turn that state into pixels for
 * painting, hit testing and visible counts alike, so these agree. User moves ask SelectCell first
 * and then go through FocusCell, which collapses the selection to one cell and scrolls it into
 * view.
 */
#include "platform/vcl/Grids.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace
{
constexpr TColor KLineColor = 0xC0C0C0;
}

TStringGrid::TStringGrid(TComponent *AOwner) : TCustomControl(AOwner)
{
    // Later code indexes these vectors by any column or row below the counts without a further
    // check, so their lengths must follow the counts.
    FColWidths.assign(static_cast<size_t>(FColCount), FDefaultColWidth);
    FRowHeights.assign(static_cast<size_t>(FRowCount), FDefaultRowHeight);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(Left(), Top(), 320, 120);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetColCount(int32_t Value)
{
    Value = std::max(1, Value);
    FColCount = Value;
    FColWidths.resize(static_cast<size_t>(Value), FDefaultColWidth);
    // Leaves at least one column that is not fixed, without which the clamps to
    // FFixedCols..FColCount - 1 would have an empty range.
    FFixedCols = std::min(FFixedCols, Value - 1);
    // Texts beyond the new edge are dropped for good; growing the grid again shows empty cells
    // there.
    std::erase_if(FCells, [Value](const auto &e) { return e.first.first >= Value; });
    // Also repairs the scroll position: cutting 10 columns to 5 with FLeftCol at 8 puts the focus
    // at 4 or less, and ScrollInView then moves FLeftCol back to it.
    FocusCell(FCol, FRow);
    Invalidate();
}

void TStringGrid::SetRowCount(int32_t Value)
{
    Value = std::max(1, Value);
    FRowCount = Value;
    FRowHeights.resize(static_cast<size_t>(Value), FDefaultRowHeight);
    FFixedRows = std::min(FFixedRows, Value - 1);
    std::erase_if(FCells, [Value](const auto &e) { return e.first.second >= Value; });
    // Brings FTopRow within the new count before FocusCell measures from it.
    SetTopRow(FTopRow);
    FocusCell(FCol, FRow);
    Invalidate();
}

void TStringGrid::SetFixedCols(int32_t Value)
{
    // Raises rather than clamps, unlike SetColCount, which lowers the fixed count silently.
    if (Value < 0 || Value >= FColCount)
        throw EInvalidOperation(QStringLiteral("Fixed column count must be less than column count"));
    FFixedCols = Value;
    // FLeftCol may not lie below the fixed count: ColLeft treats FFixedCols up to FLeftCol as the
    // scrolled-out range.
    FLeftCol = std::max(FLeftCol, Value);
    FocusCell(FCol, FRow);
    Invalidate();
}

void TStringGrid::SetFixedRows(int32_t Value)
{
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
    FFixedRows = Value;
    FTopRow = std::max(FTopRow, Value);
    FocusCell(FCol, FRow);
    Invalidate();
}

// Overwrites widths set one by one through SetColWidths as well.
void TStringGrid::SetDefaultColWidth(int32_t Value)
{
    FDefaultColWidth = std::max(0, Value);
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int32_t Value)
{
    FDefaultRowHeight = std::max(0, Value);
    std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
    // The furthest scroll position depends on the row heights, so it is worked out again.
    SetTopRow(FTopRow);
    Invalidate();
}

int32_t TStringGrid::ColWidths(int32_t Index) const
{
    if (Index < 0 || Index >= FColCount)
        throw EListError(QStringLiteral("Column index out of bounds (%1)").arg(Index));
    return FColWidths[static_cast<size_t>(Index)];
}

void TStringGrid::SetColWidths(int32_t Index, int32_t Value)
{
    if (Index < 0 || Index >= FColCount)
        throw EListError(QStringLiteral("Column index out of bounds (%1)").arg(Index));
    // A negative width is stored as 0, since the position sums rely on widths that never run
    // backwards.
    FColWidths[static_cast<size_t>(Index)] = std::max(0, Value);
    Invalidate();
}

int32_t TStringGrid::RowHeights(int32_t Index) const
{
    if (Index < 0 || Index >= FRowCount)
        throw EListError(QStringLiteral("Row index out of bounds (%1)").arg(Index));
    return FRowHeights[static_cast<size_t>(Index)];
}

void TStringGrid::SetRowHeights(int32_t Index, int32_t Value)
{
    if (Index < 0 || Index >= FRowCount)
        throw EListError(QStringLiteral("Row index out of bounds (%1)").arg(Index));
    FRowHeights[static_cast<size_t>(Index)] = std::max(0, Value);
    Invalidate();
}

void TStringGrid::SetGridLineWidth(int32_t Value)
{
    FGridLineWidth = std::max(0, Value);
    Invalidate();
}

void TStringGrid::SetOptions(TGridOptions Value)
{
    FOptions = Value;
    // Collapses a larger selection to the focused cell whenever the options are set.
    FocusCell(FCol, FRow);
    Invalidate();
}

void TStringGrid::SetFixedColor(TColor Value)
{
    FFixedColor = Value;
    Invalidate();
}

// An unset cell and one outside the grid both read as empty text.
QString TStringGrid::Cells(int32_t ACol, int32_t ARow) const
{
    const auto it = FCells.find({ACol, ARow});
    return it == FCells.end() ? QString() : it->second;
}

void TStringGrid::SetCells(int32_t ACol, int32_t ARow, const QString &Value)
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return;
    // Only non-empty texts are stored, so clearing a cell removes its entry.
    if (Value.isEmpty())
        FCells.erase({ACol, ARow});
    else
        FCells[{ACol, ARow}] = Value;
    Invalidate();
}

// With goRowSelect the columns are widened on the way out only, FSelection staying as stored: with
// 5 columns, 1 of them fixed, the result spans columns 1 to 4.
TGridRect TStringGrid::Selection() const
{
    if (FOptions.Contains(goRowSelect))
        return TGridRect{FFixedCols, FSelection.Top, FColCount - 1, FSelection.Bottom};
    return FSelection;
}

// Keeps the rectangle as given and clamps only the focused cell. It neither scrolls nor asks
// OnSelectCell.
void TStringGrid::SetSelection(const TGridRect &Value)
{
    FSelection = Value;
    FCol = std::clamp(Value.Left, FFixedCols, FColCount - 1);
    FRow = std::clamp(Value.Top, FFixedRows, FRowCount - 1);
    Invalidate();
}

// Does not ask OnSelectCell; MoveBy and MouseDown do so beforehand. Out-of-range cells are
// clamped, which lets the setters call it with the old focus to make it valid again.
void TStringGrid::FocusCell(int32_t ACol, int32_t ARow)
{
    FCol = std::clamp(ACol, FFixedCols, FColCount - 1);
    FRow = std::clamp(ARow, FFixedRows, FRowCount - 1);
    FSelection = TGridRect{FCol, FRow, FCol, FRow};
    ScrollInView(FCol, FRow);
    Invalidate();
}

int32_t TStringGrid::VisibleRowCount() const
{
    int32_t y = RowTop(FTopRow);
    int32_t n = 0;
    for (int32_t r = FTopRow; r < FRowCount; ++r) {
        y += FRowHeights[static_cast<size_t>(r)] + FGridLineWidth;
        // The line below the last row need not fit. With no fixed rows, 24-pixel rows, 1-pixel
        // lines and a height of 74, rows end at 24, 49 and 74, so three count.
        if (y - FGridLineWidth > Height())
            break;
        ++n;
    }
    // At least one row counts even in a control lower than a row, so that a page key still moves.
    return std::max(n, FRowCount > FFixedRows ? 1 : 0);
}

int32_t TStringGrid::VisibleColCount() const
{
    int32_t x = ColLeft(FLeftCol);
    int32_t n = 0;
    for (int32_t c = FLeftCol; c < FColCount; ++c) {
        x += FColWidths[static_cast<size_t>(c)] + FGridLineWidth;
        if (x - FGridLineWidth > Width())
            break;
        ++n;
    }
    return std::max(n, FColCount > FFixedCols ? 1 : 0);
}

void TStringGrid::SetTopRow(int32_t Value)
{
    // The last rows fill the bottom at most: no empty space below the grid while scrolled.
    int32_t fixed = 0;
    for (int32_t r = 0; r < FFixedRows; ++r)
        fixed += FRowHeights[static_cast<size_t>(r)] + FGridLineWidth;
    int32_t maxTop = FRowCount - 1;
    int32_t used = fixed;
    // Walks up from the last row while the row above also fits. With ten 24-pixel rows, 1-pixel
    // lines, none fixed and a height of 74, the sums 49 and 74 fit and 99 does not, so maxTop ends
    // at 7 and rows 7 to 9 fill the control.
    while (maxTop > FFixedRows && used + FRowHeights[static_cast<size_t>(maxTop)] + FGridLineWidth +
                                          FRowHeights[static_cast<size_t>(maxTop - 1)] <=
                                      Height()) {
        used += FRowHeights[static_cast<size_t>(maxTop)] + FGridLineWidth;
        --maxTop;
    }
    Value = std::clamp(Value, FFixedRows, std::max(FFixedRows, maxTop));
    if (Value == FTopRow)
        return;
    FTopRow = Value;
    Invalidate();
}

// Unlike SetTopRow, lets the last column become the leftmost, leaving empty space to its right.
void TStringGrid::SetLeftCol(int32_t Value)
{
    Value = std::clamp(Value, FFixedCols, std::max(FFixedCols, FColCount - 1));
    if (Value == FLeftCol)
        return;
    FLeftCol = Value;
    Invalidate();
}

void TStringGrid::ScrollInView(int32_t ACol, int32_t ARow)
{
    // Fixed rows do not scroll and need no action.
    if (ARow >= FFixedRows) {
        // A row above the view becomes the top row. For one below, the view advances row by row,
        // recounting each time because heights differ. SetTopRow's limit must keep measuring rows
        // as VisibleRowCount does; if it stopped short of showing the last row, this loop would
        // not end.
        if (ARow < FTopRow)
            SetTopRow(ARow);
        else
            while (ARow >= FTopRow + VisibleRowCount() && FTopRow < ARow)
                SetTopRow(FTopRow + 1);
    }
    if (ACol >= FFixedCols) {
        if (ACol < FLeftCol)
            SetLeftCol(ACol);
        else
            while (ACol >= FLeftCol + VisibleColCount() && FLeftCol < ACol)
                SetLeftCol(FLeftCol + 1);
    }
}

// Returns -1 for a scrolled-out column, which no real position can equal as they start at 0. With
// one fixed column, all columns 64 wide, 1-pixel lines and FLeftCol 3, column 2 gives -1, column 3
// gives 65 and column 4 gives 130.
int32_t TStringGrid::ColLeft(int32_t ACol) const
{
    int32_t x = 0;
    if (ACol >= FFixedCols && ACol < FLeftCol)
        return -1;
    for (int32_t c = 0; c < ACol; ++c) {
        if (c >= FFixedCols && c < FLeftCol)
            continue;
        x += FColWidths[static_cast<size_t>(c)] + FGridLineWidth;
    }
    return x;
}

// The vertical counterpart of ColLeft, with the same -1 for scrolled-out rows.
int32_t TStringGrid::RowTop(int32_t ARow) const
{
    int32_t y = 0;
    if (ARow >= FFixedRows && ARow < FTopRow)
        return -1;
    for (int32_t r = 0; r < ARow; ++r) {
        if (r >= FFixedRows && r < FTopRow)
            continue;
        y += FRowHeights[static_cast<size_t>(r)] + FGridLineWidth;
    }
    return y;
}

TRect TStringGrid::CellRect(int32_t ACol, int32_t ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return TRect{};
    const int32_t x = ColLeft(ACol), y = RowTop(ARow);
    // Scrolled-out cells and those starting beyond the edge give an empty rectangle. A partly
    // visible cell is returned in full, not clipped, and without its grid lines.
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return TRect{};
    return Rect(x, y, x + FColWidths[static_cast<size_t>(ACol)], y + FRowHeights[static_cast<size_t>(ARow)]);
}

void TStringGrid::MouseToCell(int32_t X, int32_t Y, int32_t &ACol, int32_t &ARow) const
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

TGridCoord TStringGrid::MouseCoord(int32_t X, int32_t Y) const
{
    TGridCoord result{-1, -1};
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return result;
    for (int32_t c = 0; c < FColCount; ++c) {
        const int32_t x = ColLeft(c);
        // A grid line belongs to the cell on its left, or above it in the row loop, so lines leave
        // no gaps between cells. The test for x >= 0 skips scrolled-out columns.
        if (x >= 0 && X >= x && X < x + FColWidths[static_cast<size_t>(c)] + FGridLineWidth) {
            result.X = c;
            break;
        }
    }
    for (int32_t r = 0; r < FRowCount; ++r) {
        const int32_t y = RowTop(r);
        if (y >= 0 && Y >= y && Y < y + FRowHeights[static_cast<size_t>(r)] + FGridLineWidth) {
            result.Y = r;
            break;
        }
    }
    // A miss on one axis makes both -1, so callers never see half a cell.
    if (result.X < 0 || result.Y < 0)
        return TGridCoord{-1, -1};
    return result;
}

void TStringGrid::Paint()
{
    TCanvas &canvas = *Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = ColorToRGB(Color());
    canvas.FillRect(ClientRect());
    const TGridRect sel = Selection();
    for (int32_t r = 0; r < FRowCount; ++r) {
        // Needed before the position test: RowTop gives -1 for these rows, which would pass as on
        // screen.
        if (r >= FFixedRows && r < FTopRow)
            continue;
        const int32_t y = RowTop(r);
        // Later rows lie lower still, so none of them can be visible.
        if (y >= Height())
            break;
        for (int32_t c = 0; c < FColCount; ++c) {
            if (c >= FFixedCols && c < FLeftCol)
                continue;
            const int32_t x = ColLeft(c);
            if (x >= Width())
                break;
            const TRect cell =
                Rect(x, y, x + FColWidths[static_cast<size_t>(c)], y + FRowHeights[static_cast<size_t>(r)]);
            const bool fixed = c < FFixedCols || r < FFixedRows;
            // Grid lines right of and below the cell.
            if (FGridLineWidth > 0 &&
                (fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine))) {
                canvas.Brush().Style = bsSolid;
                canvas.Brush().Color = KLineColor;
                // Reaches below the cell by the line width, so the line runs unbroken from row to
                // row even with horizontal lines off.
                canvas.FillRect(
                    Rect(cell.Right, cell.Top, cell.Right + FGridLineWidth, cell.Bottom + FGridLineWidth));
            }
            if (FGridLineWidth > 0 &&
                (fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine))) {
                canvas.Brush().Style = bsSolid;
                canvas.Brush().Color = KLineColor;
                canvas.FillRect(
                    Rect(cell.Left, cell.Bottom, cell.Right + FGridLineWidth, cell.Bottom + FGridLineWidth));
            }
            TGridDrawState state;
            // A fixed cell is never marked selected, even when the selection rectangle covers it.
            if (fixed)
                state.Include(gdFixed);
            else if (c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom)
                state.Include(gdSelected);
            // Set only while the control has the input focus, so DrawCell shows the current cell
            // differently once the focus leaves.
            if (!fixed && c == FCol && r == FRow && Focused())
                state.Include(gdFocused);
            DrawCell(c, r, cell, state);
        }
    }
    // Runs after the cells, so the handler draws on top of them.
    if (OnPaint)
        OnPaint(this);
}

void TStringGrid::DrawCell(int32_t ACol, int32_t ARow, const TRect &ARect, TGridDrawState AState)
{
    TCanvas &canvas = *Canvas();
    if (FDefaultDrawing) {
        // By default the focused cell keeps the normal background within a selection;
        // goDrawFocusSelected or goRowSelect highlights it too. Without input focus gdFocused is
        // absent and the cell is highlighted like the rest.
        const bool selected = AState.Contains(gdSelected) &&
                              (!AState.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                               FOptions.Contains(goRowSelect));
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = ColorToRGB(AState.Contains(gdFixed) ? FFixedColor
                                          : selected               ? clHighlight
                                                                   : Color());
        canvas.FillRect(ARect);
        const QString text = Cells(ACol, ARow);
        if (!text.isEmpty()) {
            // The whole font is copied first, so that the colour override applies to the canvas
            // and not to the control's own font.
            canvas.Font() = Font();
            canvas.Font().Color = ColorToRGB(selected ? clHighlightText : Font().Color);
            // The fill above already made the background, so the text is drawn without one.
            canvas.Brush().Style = bsClear;
            canvas.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, text);
        }
    }
    // Called last, over the default drawing; with FDefaultDrawing off the handler starts from the
    // plain grid background.
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

// Without a handler every move is allowed; a handler refuses by clearing its last argument.
bool TStringGrid::SelectCell(int32_t ACol, int32_t ARow)
{
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

// Clamping lets callers pass oversized steps to reach an edge. The result is true even when
// nothing moved or the handler refused, so the key or wheel turn counts as handled.
bool TStringGrid::MoveBy(int32_t DCol, int32_t DRow)
{
    const int32_t c = std::clamp(FCol + DCol, FFixedCols, FColCount - 1);
    const int32_t r = std::clamp(FRow + DRow, FFixedRows, FRowCount - 1);
    if ((c != FCol || r != FRow) && SelectCell(c, r))
        FocusCell(c, r);
    return true;
}

void TStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    if (Button == mbLeft) {
        const TGridCoord cell = MouseCoord(X, Y);
        // The -1 of a miss is below any fixed count, so this test rejects it together with clicks
        // on fixed cells.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && SelectCell(cell.X, cell.Y))
            FocusCell(cell.X, cell.Y);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

bool TStringGrid::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // One call moves by one row, whatever the size of WheelDelta.
    return WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
}

bool TStringGrid::DoMouseWheelDown(TShiftState, const TPoint &)
{
    return MoveBy(0, 1);
}

bool TStringGrid::DoMouseWheelUp(TShiftState, const TPoint &)
{
    return MoveBy(0, -1);
}

bool TStringGrid::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (TCustomControl::KeyDown(Key, Shift))
        return true;
    switch (Key) {
    case VK_UP:
        return MoveBy(0, -1);
    case VK_DOWN:
        return MoveBy(0, 1);
    case VK_LEFT:
        // With whole rows selected a sideways move has no meaning, so the key is reported as
        // unhandled.
        return FOptions.Contains(goRowSelect) ? false : MoveBy(-1, 0);
    case VK_RIGHT:
        return FOptions.Contains(goRowSelect) ? false : MoveBy(1, 0);
    case VK_PRIOR:
        return MoveBy(0, -VisibleRowCount());
    case VK_NEXT:
        return MoveBy(0, VisibleRowCount());
    case VK_HOME:
        // A step of the full row count is clamped to the first row that is not fixed; the column
        // stays. VK_END reaches the last row likewise.
        return MoveBy(0, -FRowCount);
    case VK_END:
        return MoveBy(0, FRowCount);
    default:
        return false;
    }
}
