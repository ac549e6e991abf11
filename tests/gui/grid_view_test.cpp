/*
 * Tests GridView, which shows a Grid through a GridModel in a GridTableView, with a
 * FrozenColumnsView laid over the table's left edge for the grid's fixed columns. Grid row 0 holds
 * the captions, so grid row n is model row n − 1, and edits to the Grid reach the model and view
 * with no further calls. The frozen view is checked to keep its columns, widths, scrolling,
 * selection, sorting and watermark in step with the main table. The last two tests load the real
 * language table and check that captions in six languages wrap into the caption row at the design
 * widths.
 */
#include "helpers/GuiTestApp.h"

#include "FrozenColumnsView.h"
#include "GridModel.h"
#include "GridView.h"
#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "Language.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Five columns, the first fixed, and three rows named beta, Alpha and gamma in grid rows 1 to 3,
// each with an IP built from the row number addRow returned.
class GridViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }
    void SetUp() override
    {
        grid.setCaptions({"IP", "Serial", "Name", "Count", "Where"});
        for (const char* name : {"beta", "Alpha", "gamma"}) {
            const int row = grid.addRow();
            grid.setCell(2, row, name);
            grid.setCell(0, row, QString("10.0.0.%1").arg(row));
        }
    }
    Grid grid{5, 1};
};

TEST_F(GridViewTest, ModelFollowsTheGrid)
{
    GridView view(grid, true);
    GridModel* model = view.model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    // Row 0 of the grid is the caption row, so writing to it renames the header.
    grid.setCell(2, 0, "Device");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Device");
    // Grid row 2 is model row 1; its colour reaches the normal cells but not fixed column 0.
    grid.setRowColour(2, kRowRed);
    EXPECT_EQ(model->data(model->index(1, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::ForegroundRole).isValid());  // fixed column
    grid.setColumnHidden(4, true);
    EXPECT_TRUE(view.table()->isColumnHidden(4));
    // Removing grid row 1 leaves two model rows, and clearToCaptionRow keeps only the captions.
    grid.removeRow(1);
    EXPECT_EQ(model->rowCount(), 2);
    grid.clearToCaptionRow();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(GridViewTest, HeaderSortWidensTheSortedColumnOnly)
{
    GridView view(grid, true);
    // Sort widening adds 20 pixels to the sorted column only: column 2 goes from 80 to 100, a
    // second sort on it keeps 100 rather than 120, and sorting column 3 returns column 2 to 80 and
    // widens column 3 from 70 to 90.
    view.enableSortWidening();
    view.table()->setColumnWidth(2, 80);
    view.table()->setColumnWidth(3, 70);
    view.table()->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(grid.cell(2, 1), "Alpha");
    EXPECT_EQ(view.columnWidth(2), 100);
    EXPECT_EQ(view.table()->horizontalHeader()->sortIndicatorSection(), 2);
    view.table()->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(grid.cell(2, 1), "gamma");
    EXPECT_EQ(view.columnWidth(2), 100);
    view.table()->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(view.columnWidth(2), 80);
    EXPECT_EQ(view.columnWidth(3), 90);
}

TEST_F(GridViewTest, HeaderSortsCountersAsNumbersAndTextsAsText)
{
    // As text these would order "0", "125000", "1500"; the counter column must sort them by value,
    // while the name column still sorts as text.
    const char* counts[] = {"1500", "0", "125000"};
    for (int row = 1; row <= 3; ++row)
        grid.setCell(3, row, counts[row - 1]);
    GridView view(grid, true);
    auto column = [this](int col) {
        QStringList out;
        for (int row = 1; row < grid.rowCount(); ++row)
            out << grid.cell(col, row);
        return out;
    };
    view.table()->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(column(3), QStringList({"0", "1500", "125000"}));
    view.table()->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(column(3), QStringList({"125000", "1500", "0"}));
    view.table()->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(column(2), QStringList({"Alpha", "beta", "gamma"}));
}

TEST_F(GridViewTest, SearchFooterFindsForwardAndBackward)
{
    GridView view(grid, false);
    // "AMM" occurs only in "gamma", model row 2, so the forward search finds it only while case is
    // ignored.
    view.searchEdit()->setText("AMM");
    EXPECT_TRUE(view.findNext(false));
    EXPECT_EQ(view.table()->currentIndex().row(), 2);  // "gamma", ignoring case
    view.matchCaseBox()->setChecked(true);
    // With match case on and no current cell, nothing matches, since no name holds upper-case
    // "AMM".
    view.table()->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(view.findNext(false));
    view.matchCaseBox()->setChecked(false);
    view.searchEdit()->setText("a");
    // Searching backward for "a" from model row 2 must land on an earlier row; both "beta" and
    // "Alpha" contain it.
    view.table()->setCurrentIndex(view.model()->index(2, 2));
    EXPECT_TRUE(view.findNext(true));
    EXPECT_LT(view.table()->currentIndex().row(), 2);
    view.highlightButton()->setChecked(true);
    EXPECT_TRUE(view.model()->data(view.model()->index(1, 2), Qt::BackgroundRole).isValid());
}

// Twelve columns of 100 pixels, the first three fixed, in a window too small for them.
class FrozenColumnsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }
    // Sixty rows named from "device 99" down to "device 40"; twelve columns of 100 pixels need
    // 1200, twice the 600-pixel window, so the table scrolls sideways; show and processEvents lay
    // the widgets out before a test reads a geometry.
    void SetUp() override
    {
        grid.setCaptions({"IP", "Serial", "Name", "A", "B", "C", "D", "E", "F", "G", "H", "I"});
        for (int i = 0; i < 60; ++i) {
            const int row = grid.addRow();
            grid.setCell(0, row, QString("10.0.0.%1").arg(row));
            grid.setCell(2, row, QString("device %1").arg(99 - i));
        }
        view.resize(600, 400);
        for (int col = 0; col < grid.columnCount(); ++col)
            view.table()->setColumnWidth(col, 100);
        view.show();
        QCoreApplication::processEvents();
    }
    GridTableView* table() { return view.table(); }
    FrozenColumnsView* frozen() { return view.frozenView(); }
    int frozenCellsWidth() { return frozen()->geometry().width(); }

    // grid is declared before view, so it is built before the view that refers to it and destroyed
    // after it.
    Grid grid{12, 3};
    GridView view{grid, true};
};

// Presses and releases the left button at `pos` of `target` (twice for a double click).
void click(QWidget* target, QPoint pos, bool twice = false)
{
    // sendEvent delivers each event before click returns; the double click follows the press,
    // release, double-click, release order.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

TEST_F(FrozenColumnsTest, FixedColumnsStayAtTheLeftEdgeWhileTheOthersScroll)
{
    ASSERT_TRUE(frozen()->isVisible());
    QScrollBar* across = table()->horizontalScrollBar();
    // Scrolled fully right, the main table's fixed columns lie off to the left, while the overlay,
    // 3 × 100 = 300 pixels wide, covers the viewport's left edge from the header's top to the
    // cells' bottom.
    across->setValue(across->maximum());
    ASSERT_GT(across->maximum(), 0);
    const QRect cells = table()->viewport()->geometry();
    const QRect frozenRect = frozen()->geometry();
    EXPECT_EQ(frozenRect.left(), cells.left());
    EXPECT_EQ(frozenRect.top(), table()->horizontalHeader()->geometry().top());
    EXPECT_EQ(frozenRect.width(), 300);
    EXPECT_EQ(frozenRect.bottom(), cells.bottom());
    EXPECT_EQ(frozen()->horizontalHeader()->height(), table()->horizontalHeader()->height());
    for (int col = 0; col < 3; ++col) {
        EXPECT_FALSE(frozen()->isColumnHidden(col));
        EXPECT_EQ(frozen()->columnViewportPosition(col), col * 100);
        EXPECT_LT(table()->columnViewportPosition(col), 0);  // scrolled away underneath
    }
    for (int col = 3; col < grid.columnCount(); ++col)
        EXPECT_TRUE(frozen()->isColumnHidden(col));

    // A cell scrolled to comes out from under the fixed columns; a fixed one scrolls rows only.
    table()->scrollTo(view.model()->index(0, 5));
    // Column 5 is brought to x = 300, just past the fixed columns, not to x = 0 where they would
    // cover it.
    EXPECT_EQ(table()->visualRect(view.model()->index(0, 5)).left(), 300);
    across->setValue(across->maximum());
    // A fixed cell needs no sideways scroll, so scrolling to it moves only the rows, and the
    // overlay's rows follow.
    table()->scrollTo(view.model()->index(40, 1));
    EXPECT_EQ(across->value(), across->maximum());
    EXPECT_GT(table()->rowAt(0), 0);
    EXPECT_EQ(frozen()->rowAt(0), table()->rowAt(0));
}

TEST_F(FrozenColumnsTest, AnEmptiedGridShowsItsFirstColumnsAgain)
{
    QScrollBar* across = table()->horizontalScrollBar();
    across->setValue(across->maximum());
    table()->sortByColumn(5, Qt::AscendingOrder);  // rows stay: so does the place
    EXPECT_EQ(across->value(), across->maximum());
    grid.clearToCaptionRow();
    QCoreApplication::processEvents();
    EXPECT_EQ(across->value(), 0);
    // The first of the other columns begins where the fixed ones end.
    EXPECT_EQ(table()->columnViewportPosition(3), frozenCellsWidth());
}

TEST_F(FrozenColumnsTest, RowsScrollAndSelectTogether)
{
    // Vertical scrolling is shared both ways: setting either view's bar moves the other's first
    // row.
    table()->verticalScrollBar()->setValue(20);
    EXPECT_EQ(table()->rowAt(0), 20);
    EXPECT_EQ(frozen()->rowAt(0), 20);
    frozen()->verticalScrollBar()->setValue(7);
    EXPECT_EQ(table()->rowAt(0), 7);

    table()->selectRow(9);
    EXPECT_TRUE(frozen()->selectionModel()->isRowSelected(9, {}));
    QList<QPoint> doubleClicks;  // (grid column, grid row)
    QObject::connect(&view, &GridView::cellDoubleClicked,
                     [&doubleClicks](int col, int row) { doubleClicks.append(QPoint(col, row)); });
    // The double click on the overlay's model row 12 must move the main table's selection there
    // from row 9 and report the cell in grid coordinates.
    const QRect cell = frozen()->visualRect(view.model()->index(12, 1));
    click(frozen()->viewport(), cell.center(), true);
    EXPECT_TRUE(table()->selectionModel()->isRowSelected(12, {}));
    EXPECT_FALSE(table()->selectionModel()->isRowSelected(9, {}));
    EXPECT_EQ(doubleClicks, QList<QPoint>{QPoint(1, 13)});  // grid rows count the caption row

    // Pop-up menus are attached to the main view; a right click on a fixed cell reaches them.
    table()->setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QPoint> menus;
    QObject::connect(table(), &QWidget::customContextMenuRequested, [&menus](QPoint pos) { menus.append(pos); });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell.center(), frozen()->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(frozen()->viewport(), &menu);
    EXPECT_EQ(menus, QList<QPoint>{cell.center()});  // both views' cells start at the same place
}

TEST_F(FrozenColumnsTest, ClickOnAFixedCaptionSorts)
{
    view.enableSortWidening();
    QHeaderView* header = frozen()->horizontalHeader();
    // A point 30 pixels into column 2's caption in the overlay's header, half-way down.
    const QPoint name(header->sectionViewportPosition(2) + 30, header->height() / 2);
    click(header->viewport(), name);
    // The first click sorts ascending as text, so "device 40", the last row added, comes first,
    // and both headers show the indicator.
    EXPECT_EQ(grid.cell(2, 1), "device 40");
    EXPECT_EQ(table()->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(view.columnWidth(2), 120);  // widened like a sort from the main header
    // The overlay grows with column 2, from 300 to 320 pixels.
    EXPECT_EQ(frozenCellsWidth(), 320);
    // A second click on the same caption reverses the order, putting "device 99" first.
    click(header->viewport(), QPoint(header->sectionViewportPosition(2) + 30, header->height() / 2));
    EXPECT_EQ(grid.cell(2, 1), "device 99");
    EXPECT_EQ(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    table()->sortByColumn(5, Qt::AscendingOrder);  // from the main view: the fixed one loses its indicator
    EXPECT_EQ(header->sortIndicatorSection(), 5);
    // Column 2 narrows back to 100 once another column is sorted, so the overlay returns to 300.
    EXPECT_EQ(frozenCellsWidth(), 300);
}

TEST_F(FrozenColumnsTest, WidthFollowsResizesHidingAndCaptionHeight)
{
    // Widths are shared both ways: with column 1 at 150 the overlay is 100 + 150 + 100 = 350;
    // narrowing column 0 to 80 in the overlay's header gives 80 + 150 + 100 = 330.
    table()->setColumnWidth(1, 150);
    EXPECT_EQ(frozen()->columnWidth(1), 150);
    EXPECT_EQ(frozenCellsWidth(), 350);
    frozen()->horizontalHeader()->resizeSection(0, 80);  // a border dragged in the frozen header
    EXPECT_EQ(table()->columnWidth(0), 80);
    EXPECT_EQ(frozenCellsWidth(), 330);
    // Hiding column 1 leaves 80 + 100 = 180; showing it again restores its 150 pixels and the 330
    // total.
    grid.setColumnHidden(1, true);
    EXPECT_TRUE(frozen()->isColumnHidden(1));
    EXPECT_EQ(frozenCellsWidth(), 180);
    grid.setColumnHidden(1, false);
    EXPECT_EQ(frozen()->columnWidth(1), 150);
    EXPECT_EQ(frozenCellsWidth(), 330);
    view.setCaptionRowHeight(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(frozen()->horizontalHeader()->height(), 60);
    EXPECT_EQ(frozen()->geometry().bottom(), table()->viewport()->geometry().bottom());
}

// The watermark lies behind the fixed columns too, as one picture: every pixel of
// the empty area below the rows shows the picture at the same place, in the fixed
// part and beside it, also while the other columns are scrolled sideways.
TEST(FrozenColumns, WatermarkShowsBehindTheFixedColumnsAsOnePicture)
{
    guitest::app();
    Grid grid(8, 2);
    grid.setCaptions({"A", "B", "C", "D", "E", "F", "G", "H"});
    grid.setCell(0, grid.addRow(), "10.0.0.1");
    GridView view(grid, true);
    // Eight columns of 100 pixels in a 500-pixel view, the first two fixed, so the table scrolls
    // sideways under the overlay.
    view.resize(500, 300);
    for (int col = 0; col < grid.columnCount(); ++col)
        view.table()->setColumnWidth(col, 100);
    view.show();
    QCoreApplication::processEvents();

    const QSize cells = view.table()->viewport()->size();
    QImage picture(cells, QImage::Format_RGB32);
    for (int x = 0; x < cells.width(); ++x)
        for (int y = 0; y < cells.height(); ++y)
            picture.setPixelColor(x, y, QColor(x & 0xff, (x >> 8) * 40 + y % 7, 77));
    view.table()->setWatermark(QPixmap::fromImage(picture));
    view.table()->horizontalScrollBar()->setValue(150);
    QCoreApplication::processEvents();
    ASSERT_GT(view.frozenView()->geometry().width(), 0);

    // grab renders the whole table, overlay included, and origin turns viewport coordinates into
    // that image's.
    const QImage shown = view.table()->grab().toImage();
    const QPoint origin = view.table()->viewport()->pos();
    const int y = cells.height() - 5;  // below the one row
    for (int x = 0; x < cells.width(); x += 7)
        ASSERT_EQ(shown.pixelColor(origin + QPoint(x, y)), picture.pixelColor(x, y)) << "x " << x;
}

TEST(FrozenColumns, NoneWithoutFixedColumns)
{
    guitest::app();
    Grid grid(4, 0);
    grid.setCaptions({"A", "B", "C", "D"});
    GridView view(grid, true);
    view.show();
    // With no fixed columns the overlay stays hidden; setting one shows it exactly as wide as
    // column 0.
    EXPECT_FALSE(view.frozenView()->isVisible());
    grid.setFixedColumns(1);
    EXPECT_TRUE(view.frozenView()->isVisible());
    EXPECT_EQ(view.frozenView()->geometry().width(), view.columnWidth(0));
}

} // namespace

// The comparison page's design: every caption of the six languages wraps into the
// caption row, and a typical value of each column shows whole, in the grids' font.
TEST(ComparisonDesign, EveryCaptionAndATypicalValueShowWhole)
{
    guitest::app();
    // Builds the column index table only when no earlier test has.
    if (ColumnIndexLines().isEmpty())
        BuildColumnIndexTable();
    // The language table is reset, loaded from the resources and reset again at the end, so other
    // tests don't see it.
    ResetLanguageTableForTests();
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    Grid grid(73, 3);
    GridView view(grid, true);
    const QFontMetrics metrics(view.table()->font());
    // Design width of each comparison column, keyed by column index; all 73 must have one.
    const QHash<int, int> widths = ComparisonGridDesignWidths();
    constexpr int kMargins = 8;  // a cell's and a caption's own margins, both sides together

    auto fitsCaption = [&](const QString& caption, int width) {
        // A caption may wrap to several lines but must fit the column less its margins and the
        // caption row less 4 pixels, both across and down.
        const QRect room(0, 0, width - kMargins, kScanGridCaptionHeight - 4);
        const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    // A value must fit on one line in the column less its margins.
    auto fitsValue = [&](const QString& value, int width) { return metrics.horizontalAdvance(value) <= width - kMargins; };

    for (int language = 1; language <= 6; ++language) {
        const QStringList captions = ComparisonGridCaptions(language);
        ASSERT_EQ(captions.size(), 73);
        for (int col = 0; col < 73; ++col) {
            ASSERT_TRUE(widths.contains(col)) << col;
            const int width = widths.value(col);
            EXPECT_TRUE(fitsCaption(captions[col], width))
                << "language " << language << " column " << col << ": " << captions[col].toStdString();
            // A seven-digit negative number stands for any counter; the IP, serial, description
            // and two text columns get their own typical values, the text ones in each language.
            QStringList values{QStringLiteral("-1234567")};
            if (col == ColumnIndex("idxIP"))
                values = {QStringLiteral("255.255.255.255")};
            else if (col == ColumnIndex("idxSerialNumber"))
                values = {QStringLiteral("XJ3K0Q7781")};
            else if (col == ColumnIndex("idxDeviceDescription"))
                values = {QStringLiteral("KONICA MINOLTA bizhub C458")};
            else if (col == ColumnIndex("idxdifInBothScan"))
                values = {LanguageText(language, 141), LanguageText(language, 923), LanguageText(language, 924)};
            else if (col == ColumnIndex("idxDifColour"))
                values = {LanguageText(language, 332), LanguageText(language, 925)};
            for (const QString& value : values)
                EXPECT_TRUE(fitsValue(value, width))
                    << "language " << language << " column " << col << ": " << value.toStdString();
        }
    }
    ResetLanguageTableForTests();
}

// The scan grids' captions at the widths the grids are given: every caption of the
// six languages wraps into the caption row (60 pixels high in French).
TEST(ScanGridDesign, EveryCaptionShowsWhole)
{
    guitest::app();
    if (ColumnIndexLines().isEmpty())
        BuildColumnIndexTable();
    ResetLanguageTableForTests();
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    Grid grid(85, 3);
    GridView view(grid, true);
    const QFontMetrics metrics(view.table()->font());
    constexpr int kMargins = 8;
    for (const ScanGridKind kind : {ScanGridKind::Current, ScanGridKind::Previous}) {
        // Current and previous grids have their own widths; a column without one is measured at
        // kDesignColumnWidth.
        const QHash<int, int> widths = ScanGridColumnWidths(kind);
        for (int language = 1; language <= 6; ++language) {
            const QStringList captions = ScanGridCaptions(language);
            // Language 2 gets the taller caption row; the others use kScanGridCaptionHeight.
            const int height = language == 2 ? 60 : kScanGridCaptionHeight;
            for (int col = 0; col < captions.size(); ++col) {
                const QRect room(0, 0, widths.value(col, kDesignColumnWidth) - kMargins, height - 4);
                const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, captions[col]);
                EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
                    << "language " << language << " column " << col << ": " << captions[col].toStdString();
            }
        }
    }
    ResetLanguageTableForTests();
}

