#include "Grid.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

namespace {

// A grid of four columns, the first fixed, with captions and three data rows.
Grid sampleGrid()
{
    Grid grid(4, 1);
    grid.setCaptions({"IP", "Serial", "MAC", "Total"});
    const QStringList rows[] = {
        {"10.0.0.2", "S2", "AA BB ", "300"},
        {"10.0.0.10", "s1", "", "25"},
        {"10.0.0.1", "S3", "cc dd ", "1000"},
    };
    for (const QStringList& cells : rows) {
        const int row = grid.addRow();
        for (int col = 0; col < cells.size(); ++col)
            grid.setCell(col, row, cells[col]);
    }
    return grid;
}

QStringList column(const Grid& grid, int col)
{
    QStringList out;
    for (int row = 1; row < grid.rowCount(); ++row)
        out << grid.cell(col, row);
    return out;
}

TEST(Grid, StartsWithCaptionRowOnlyAndIgnoresCellsOutside)
{
    Grid grid(3);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(grid.hasDataRows());
    grid.setCell(5, 0, "x");
    grid.setCell(0, 4, "x");
    EXPECT_EQ(grid.cell(5, 0), "");
    EXPECT_EQ(grid.cell(-1, 0), "");
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.addRow(), 1);
    EXPECT_TRUE(grid.hasDataRows());
}

// The cells of a row are packed into one text; any sequence of writes must
// read back as a plain table of texts would, also for long texts and columns
// past the short form of the packing.
TEST(Grid, CellsReadBackAsWrittenWhateverTheirOrderAndLength)
{
    constexpr int kColumns = 300;
    Grid grid(kColumns);
    QVector<QStringList> model(3, QStringList(kColumns, QString()));
    grid.setRowCount(3);
    const QString longText(70000, QLatin1Char('L'));
    const QString texts[] = {"", "a", "0", QString(254, 'x'), QString(255, 'y'), longText,
                             QString::fromUtf8("â¬ð¨"), QString(QChar(0xFFFF)) + "after"};
    quint32 seed = 12345;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 4000; ++step) {
        const int row = static_cast<int>(next(3));
        const int col = static_cast<int>(next(kColumns));
        // Now and then a text longer than 16 bits can count.
        const QString& text = next(100) == 0 ? longText : texts[next(std::size(texts))];
        grid.setCell(col, row, text);
        model[row][col] = text;
    }
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(grid.rowCells(row), model[row]) << row;
        for (int col = 0; col < kColumns; ++col)
            ASSERT_EQ(grid.cellView(col, row), model[row][col]) << row << "," << col;
    }
    // A whole row at once, then a row emptied cell by cell.
    grid.setRowCells(1, model[2]);
    EXPECT_EQ(grid.rowCells(1), model[2]);
    for (int col = 0; col < kColumns; ++col)
        grid.setCell(col, 2, QString());
    EXPECT_EQ(grid.rowCells(2), QStringList(kColumns, QString()));

    // Rows moved from another grid keep their cells, colours and comments.
    Grid source(kColumns);
    const int moved = source.addRow();
    source.setCell(299, moved, "last");
    source.setRowColour(moved, kRowRed);
    source.setComment(0, moved, "note");
    grid.appendRowsFrom(source);
    EXPECT_EQ(source.rowCount(), 1);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(299, 3), "last");
    EXPECT_EQ(grid.rowColour(3), kRowRed);
    EXPECT_EQ(grid.comment(0, 3), "note");
}

// A row set whole keeps a text equal to the one before it once (the usage
// logs repeat a line's last field into every column after it), from texts,
// views or bytes alike; it reads back, sorts, finds and edits cell by cell as
// if every cell held its own text.
TEST(Grid, RowsSetWholeKeepARepeatedTextOnce)
{
    constexpr int kColumns = 300;
    const QString field(1000, QLatin1Char('f'));
    QStringList cells(kColumns);
    for (int col = 1; col <= 7; ++col)
        cells[col] = field;
    cells[0] = "\\\\PC01";
    cells[9] = cells[10] = "x";  // too short to be worth a repeat
    cells[280] = cells[299] = "far columns";
    cells[281] = QString::fromUtf8("d\u00e9j\u00e0");

    Grid grid(kColumns);
    grid.setRowCount(4);
    grid.setRowCells(1, cells);
    grid.setRowCells(2, QList<QStringView>(cells.begin(), cells.end()));
    QList<QByteArray> utf8;
    for (const QString& cell : cells)
        utf8 << cell.toUtf8();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    ASSERT_TRUE(grid.setRowCells(3, QList<QByteArrayView>(utf8.begin(), utf8.end()), decoder));
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid.rowCells(row), cells);
        for (int col = 0; col < kColumns; ++col)
            ASSERT_EQ(grid.cellView(col, row), cells[col]) << col;
        // Seven copies of the field, held as one.
        EXPECT_LT(grid.rowBytes(row), 2 * qsizetype(sizeof(QChar)) * field.size());
    }

    // Bytes the decoder does not read leave the row as it was.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    EXPECT_FALSE(grid.setRowCells(3, {QByteArrayView("\\\\PC02"), QByteArrayView("caf\xe9")}, strict));
    EXPECT_EQ(grid.rowCells(3), cells);

    // An edit of the cell the repeats follow, or of a repeat, changes that cell alone.
    grid.setCell(1, 1, "edited");
    grid.setCell(5, 2, "edited");
    QStringList edited1 = cells, edited2 = cells;
    edited1[1] = "edited";
    edited2[5] = "edited";
    EXPECT_EQ(grid.rowCells(1), edited1);
    EXPECT_EQ(grid.rowCells(2), edited2);
    EXPECT_EQ(grid.cell(7, 1), field);

    grid.sortByColumn(5, true, Grid::SortStyle::Text);
    EXPECT_EQ(grid.rowCells(1), edited2);
    Grid::FindOptions options;
    options.nonFixedOnly = false;
    EXPECT_EQ(grid.find(field, options, Grid::CellPos{1, 3}), (Grid::CellPos{2, 3}));
}

TEST(Grid, InsertRemoveAndClearKeepTheCaptionRow)
{
    Grid grid = sampleGrid();
    grid.insertRow(1);
    EXPECT_EQ(grid.cell(0, 1), "");
    EXPECT_EQ(grid.cell(0, 2), "10.0.0.2");
    grid.removeRow(1);
    grid.removeRow(0);  // the caption row is never removed
    EXPECT_EQ(grid.caption(0), "IP");
    EXPECT_EQ(column(grid, 0), QStringList({"10.0.0.2", "10.0.0.10", "10.0.0.1"}));
    grid.clearToCaptionRow();
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.captions(), QStringList({"IP", "Serial", "MAC", "Total"}));
}

TEST(Grid, SortMovesColoursAndCommentsWithTheirRows)
{
    Grid grid = sampleGrid();
    grid.setRowColour(3, kRowBlue);
    grid.setComment(1, 3, "third");

    grid.sortByColumn(3, true, Grid::SortStyle::Numeric);
    EXPECT_EQ(column(grid, 3), QStringList({"25", "300", "1000"}));
    EXPECT_EQ(grid.rowColour(3), kRowBlue);
    EXPECT_EQ(grid.comment(1, 3), "third");
    EXPECT_EQ(grid.rowColour(1), kRowBlack);

    grid.sortByColumn(3, true, Grid::SortStyle::Text);
    EXPECT_EQ(column(grid, 3), QStringList({"1000", "25", "300"}));

    grid.sortByColumn(1, false, Grid::SortStyle::TextIgnoreCase);
    EXPECT_EQ(column(grid, 1), QStringList({"S3", "S2", "s1"}));
    EXPECT_EQ(grid.caption(1), "Serial");
}

// A column sorts as numbers only when all its non-empty cells are numbers.
TEST(Grid, SortStyleFollowsTheCellsOfTheColumn)
{
    const struct {
        QStringList cells;
        Grid::SortStyle style;
    } cases[] = {
        {{"0", "125000", "1500", "23000"}, Grid::SortStyle::Numeric},
        {{"12.5", "", "-3"}, Grid::SortStyle::Numeric},
        {{"10.0.0.2", "10.0.0.10"}, Grid::SortStyle::TextIgnoreCase},
        {{"75.0 %", "5"}, Grid::SortStyle::TextIgnoreCase},
        {{"", ""}, Grid::SortStyle::TextIgnoreCase},
    };
    for (const auto& c : cases) {
        Grid grid(1);
        for (const QString& text : c.cells)
            grid.setCell(0, grid.addRow(), text);
        EXPECT_EQ(grid.sortStyleOf(0), c.style) << c.cells.join('|').toStdString();
    }
    EXPECT_EQ(Grid(1).sortStyleOf(3), Grid::SortStyle::TextIgnoreCase);  // no such column
}

TEST(Grid, FindMatchesWholeTextIgnoringCaseOverVisibleNonFixedCells)
{
    Grid grid = sampleGrid();
    const Grid::FindOptions whole;

    const auto found = grid.find("CC DD ", whole);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (Grid::CellPos{2, 3}));
    EXPECT_FALSE(grid.find("CC DD", whole).has_value());      // whole text only
    EXPECT_FALSE(grid.find("10.0.0.1", whole).has_value());   // fixed column skipped
    EXPECT_FALSE(grid.find("MAC", whole).has_value());        // captions skipped

    grid.setColumnHidden(2, true);
    EXPECT_FALSE(grid.find("cc dd ", whole).has_value());
    grid.setColumnHidden(2, false);

    Grid::FindOptions partial;
    partial.wholeText = false;
    partial.ignoreCase = false;
    const auto first = grid.find("S", partial);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, (Grid::CellPos{1, 1}));
    const auto next = grid.find("S", partial, first);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, (Grid::CellPos{1, 3}));  // "s1" differs in case
    EXPECT_FALSE(grid.find("S", partial, next).has_value());

    partial.backwards = true;
    EXPECT_EQ(grid.find("S", partial, next), first);
}

TEST(Grid, ObserverHearsRowChanges)
{
    struct Recorder : GridObserver {
        QStringList events;
        void rowsAboutToBeInserted(int first, int last) override { events << QString("insert %1-%2").arg(first).arg(last); }
        void rowsAboutToBeRemoved(int first, int last) override { events << QString("remove %1-%2").arg(first).arg(last); }
        void gridReset() override { events << "reset"; }
        void cellChanged(int col, int row) override { events << QString("cell %1,%2").arg(col).arg(row); }
    } recorder;
    Grid grid(2);
    grid.setObserver(&recorder);
    grid.addRow();
    grid.setCell(1, 1, "x");
    grid.removeRow(1);
    grid.clearToCaptionRow();
    EXPECT_EQ(recorder.events, QStringList({"insert 1-1", "cell 1,1", "remove 1-1", "reset"}));
}

} // namespace
