/*
 * Pins down a string grid's pixel geometry, scrolling, selection and drawing on a small grid that
 * the fixture rebuilds for each test. Expected rectangles follow from the cell sizes plus one
 * pixel of line after each cell. Scrolling moves the rows below the fixed one, while keys, mouse
 * and wheel change the focused row.
 */
#include "platform/vcl/Grids.h"
#include "platform/rtl/Exceptions.h"

#include "StdControlsSupport.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace stdtest;

namespace
{
// 4 columns of 50, 10 rows of 20, one fixed row and column, 1-pixel lines; 100 pixels high.
struct TGridFixture : ::testing::Test {
    TWinControl Host{nullptr};
    TStringGrid *Grid = nullptr;
    void SetUp() override
    {
        Host.SetBounds(0, 0, 400, 400);
        // Host owns the grid and frees it, so the fixture needs no teardown.
        Grid = new TStringGrid(&Host);
        Grid->SetParent(&Host);
        Grid->SetBounds(0, 0, 300, 100);
        Grid->SetColCount(4);
        Grid->SetRowCount(10);
        Grid->SetDefaultColWidth(50);
        Grid->SetDefaultRowHeight(20);
    }
};
} // namespace

TEST_F(TGridFixture, CellGeometryAndHitTesting)
{
    EXPECT_EQ(Grid->CellRect(0, 0), Rect(0, 0, 50, 20));
    // Left is two columns with their lines, 2 * (50 + 1) = 102; top is 20 + 1 = 21.
    EXPECT_EQ(Grid->CellRect(2, 1), Rect(102, 21, 152, 41));
    Grid->SetColWidths(1, 80);
    EXPECT_EQ(Grid->CellRect(2, 1), Rect(132, 21, 182, 41));
    EXPECT_EQ(Grid->VisibleRowCount(), 3); // rows 1..3 whole below the fixed row; row 4 is cut

    struct TCase {
        int X, Y, Col, Row;
    };
    // A line pixel belongs to the cell before it: y 20 is still row 0, and with column 1 widened x
    // 131 is still column 1. A point outside the cells on one axis gives -1 for both, as with x
    // 299 beyond the last column.
    for (const TCase &c : {TCase{0, 0, 0, 0}, TCase{51, 20, 1, 0}, TCase{131, 21, 1, 1}, TCase{132, 21, 2, 1},
                           TCase{299, 99, -1, -1}, TCase{-1, 5, -1, -1}}) {
        int32_t col = 9, row = 9;
        Grid->MouseToCell(c.X, c.Y, col, row);
        EXPECT_EQ(col, c.Col) << c.X << "," << c.Y;
        EXPECT_EQ(row, c.Row) << c.X << "," << c.Y;
    }
    EXPECT_THROW(Grid->ColWidths(4), EListError);
}

TEST_F(TGridFixture, ScrollingKeepsTheFocusedRowInViewAndFixedRowsInPlace)
{
    Grid->SetRow(6);
    EXPECT_EQ(Grid->Row(), 6);
    EXPECT_EQ(Grid->TopRow(), 4); // rows 4..6 visible
    EXPECT_EQ(Grid->CellRect(1, 0), Rect(51, 0, 101, 20));
    EXPECT_EQ(Grid->CellRect(1, 4), Rect(51, 21, 101, 41));
    // Row 2 has scrolled out above row 4, so its rectangle is empty.
    EXPECT_TRUE(Grid->CellRect(1, 2).IsEmpty());
    int32_t col, row;
    Grid->MouseToCell(60, 30, col, row);
    EXPECT_EQ(row, 4);
    // TopRow stops where the last row reaches the bottom.
    Grid->SetTopRow(100);
    EXPECT_EQ(Grid->TopRow(), 7); // rows 7..9
    Grid->SetTopRow(0);
    EXPECT_EQ(Grid->TopRow(), 1);
    Grid->SetRow(0); // fixed rows cannot be focused
    EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(TGridFixture, MouseKeysAndWheelMoveTheSelectionUnlessRefused)
{
    TShownForm f;
    Grid->SetParent(&f.Form);
    TGridOptions options = Grid->Options();
    options.Include(goRowSelect);
    Grid->SetOptions(options);
    SendMouse(Grid->Widget(), QEvent::MouseButtonPress, 60, 45); // column 1, row 2
    EXPECT_EQ(Grid->Row(), 2);
    // Row selection stretches from the first column after the fixed one to the last.
    EXPECT_EQ(Grid->Selection(), (TGridRect{1, 2, 3, 2}));

    ASSERT_TRUE(Grid->Focused());
    Key(Grid->Widget(), Qt::Key_Down);
    EXPECT_EQ(Grid->Row(), 3);

    // An angle of -120 is one wheel notch towards the user.
    QWheelEvent wheel(QPointF(10, 10), Grid->Widget()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid->Widget(), &wheel);
    EXPECT_EQ(Grid->Row(), 4);

    // The handler vetoes row 5, so the next key press leaves the focus on row 4.
    Grid->OnSelectCell = [](TObject *, int32_t, int32_t ARow, bool &Can) { Can = ARow != 5; };
    Key(Grid->Widget(), Qt::Key_Down);
    EXPECT_EQ(Grid->Row(), 4);
}

TEST_F(TGridFixture, DrawsTextAndHandsEveryVisibleCellToOnDrawCell)
{
    Grid->SetCells(1, 1, QStringLiteral("X"));
    EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("X"));
    EXPECT_EQ(Grid->Cells(7, 7), QString());
    int fixedCells = 0, drawn = 0;
    Grid->OnDrawCell = [&](TObject *, int32_t, int32_t, const TRect &, TGridDrawState State) {
        ++drawn;
        fixedCells += State.Contains(gdFixed);
    };
    Grid->SetColor(clWhite);
    const QImage image = Grab(Grid->Widget());
    // 4 columns × (the fixed row + rows 1..4, the last cut off at the bottom).
    EXPECT_EQ(drawn, 20);
    // Four cells of the fixed row plus column 0 of rows 1..4; the corner counts once.
    EXPECT_EQ(fixedCells, 4 + 4);
    EXPECT_EQ(QColor(image.pixel(50, 10)), QColor(0xC0, 0xC0, 0xC0)); // vertical line
    EXPECT_EQ(QColor(image.pixel(200, 60)), QColor(Qt::white));
}
