#pragma once
// TStringGrid: a painted grid of text cells with fixed (header) rows and columns, a selected cell
// or row, and vertical scrolling by TopRow. Cells are drawn by OnDrawCell or, with DefaultDrawing,
// as text.
#include "platform/vcl/Controls.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

struct TGridCoord {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TGridCoord &) const = default;
};

// Inclusive cell range.
struct TGridRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect &) const = default;
};

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed, gdHotTrack, gdPressed };
using TGridDrawState = TEnumSet<TGridDrawStateItem>;

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = TEnumSet<TGridOption>;

using TDrawCellEvent =
    std::function<void(TObject *Sender, int32_t ACol, int32_t ARow, const TRect &Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int32_t ACol, int32_t ARow, bool &CanSelect)>;

class TStringGrid : public TCustomControl
{
public:
    explicit TStringGrid(TComponent *AOwner);
    ~TStringGrid() override;

    int32_t ColCount() const { return FColCount; }
    void SetColCount(int32_t Value);
    int32_t RowCount() const { return FRowCount; }
    void SetRowCount(int32_t Value);
    int32_t FixedCols() const { return FFixedCols; }
    void SetFixedCols(int32_t Value);
    int32_t FixedRows() const { return FFixedRows; }
    void SetFixedRows(int32_t Value);
    int32_t DefaultColWidth() const { return FDefaultColWidth; }
    // Sets every column to the width.
    void SetDefaultColWidth(int32_t Value);
    int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
    // Sets every row to the height.
    void SetDefaultRowHeight(int32_t Value);
    // Raise EListError for a bad index.
    int32_t ColWidths(int32_t Index) const;
    void SetColWidths(int32_t Index, int32_t Value);
    int32_t RowHeights(int32_t Index) const;
    void SetRowHeights(int32_t Index, int32_t Value);
    int32_t GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int32_t Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);

    // Empty outside the grid.
    QString Cells(int32_t ACol, int32_t ARow) const;
    void SetCells(int32_t ACol, int32_t ARow, const QString &Value);

    // The focused cell; setting it selects that cell (kept within the non-fixed cells) and scrolls
    // it into view. OnSelectCell may refuse a user's move.
    int32_t Col() const { return FCol; }
    void SetCol(int32_t Value) { FocusCell(Value, FRow); }
    int32_t Row() const { return FRow; }
    void SetRow(int32_t Value) { FocusCell(FCol, Value); }
    TGridRect Selection() const;
    void SetSelection(const TGridRect &Value);
    // The first non-fixed row shown at the top.
    int32_t TopRow() const { return FTopRow; }
    void SetTopRow(int32_t Value);
    int32_t LeftCol() const { return FLeftCol; }
    void SetLeftCol(int32_t Value);
    // Non-fixed rows / columns that fit whole in the client area (at least 1 with any).
    int32_t VisibleRowCount() const;
    int32_t VisibleColCount() const;

    // A cell's rectangle in client coordinates; empty when the cell is scrolled out of view.
    TRect CellRect(int32_t ACol, int32_t ARow) const;
    // The cell under a client point; -1, -1 outside the cells.
    void MouseToCell(int32_t X, int32_t Y, int32_t &ACol, int32_t &ARow) const;
    TGridCoord MouseCoord(int32_t X, int32_t Y) const;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;

protected:
    void Paint() override;
    // Draws one cell: OnDrawCell, or the text when DefaultDrawing and no handler is set.
    virtual void DrawCell(int32_t ACol, int32_t ARow, const TRect &ARect, TGridDrawState AState);
    virtual bool SelectCell(int32_t ACol, int32_t ARow);
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos) override;
    // Wheel steps: move the focused row by one; true when handled.
    virtual bool DoMouseWheelDown(TShiftState Shift, const TPoint &MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, const TPoint &MousePos);
    bool KeyDown(uint16_t &Key, TShiftState Shift) override;

private:
    void FocusCell(int32_t ACol, int32_t ARow);
    bool MoveBy(int32_t DCol, int32_t DRow);
    void ScrollInView(int32_t ACol, int32_t ARow);
    int32_t ColLeft(int32_t ACol) const;
    int32_t RowTop(int32_t ARow) const;

    int32_t FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
    int32_t FDefaultColWidth = 64, FDefaultRowHeight = 24;
    std::vector<int32_t> FColWidths, FRowHeights;
    int32_t FGridLineWidth = 1;
    TGridOptions FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    bool FDefaultDrawing = true;
    TColor FFixedColor = clBtnFace;
    std::map<std::pair<int32_t, int32_t>, QString> FCells;
    int32_t FCol = 1, FRow = 1;
    TGridRect FSelection{1, 1, 1, 1};
    int32_t FTopRow = 1, FLeftCol = 1;
};
