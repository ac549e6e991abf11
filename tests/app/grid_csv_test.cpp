/*
 * Exercises the grid CSV writer and its two readers. EncodeCsvCell quotes a cell only when it
 * holds a comma or a quote, doubles each quote, writes an empty cell as two quotes and turns every
 * line break into a vertical tab; GridToCsv joins those cells for the visible columns with CR LF
 * record ends, and SaveGridCsv writes that to disk. LoadCsvFileByHeaders keeps the vertical tab on
 * reading, while LoadGridCsvByPosition turns it back into CR LF, pads short records and drops
 * extra fields. A save that fails part way must leave the earlier file as it was.
 */
#include "GridCsv.h"
#include "Paths.h"
#include "ScanFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <sys/mount.h>

namespace {

// The character the writer puts in place of each line break, so that no cell ends its record
// early.
const QString kVT = QString(QChar(11));

TEST(GridCsvWriter, EncodesEachCellInTheGridDialect)
{
    const struct {
        QString cell;
        QString written;
    } cases[] = {
        {"", "\"\""},
        {"plain text", "plain text"},
        {" padded ", " padded "},
        {"a,b", "\"a,b\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"a,\"b\"", "\"a,\"\"b\"\"\""},
        {"a,b\r\nc", "\"a,b" + kVT + "c\""},
        {"a,b\nc", "\"a,b" + kVT + "c\""},
        // Every line break, with or without a comma, so that no cell ends its record.
        {"a\r\nb", "a" + kVT + "b"},
        {"a\nb\rc\r\n", "a" + kVT + "b" + kVT + "c" + kVT},
        {"\r\r\n\n", kVT + kVT + kVT},
        {"a\"\r\nb", "\"a\"\"" + kVT + "b\""},
    };
    // Each of CR LF, a lone CR and a lone LF becomes one vertical tab: "\r\r\n\n" reads as CR, CR
    // LF, LF and gives three.
    for (const auto& c : cases)
        EXPECT_EQ(EncodeCsvCell(c.cell), c.written) << c.cell.toStdString();
}

TEST(GridCsvWriter, WritesVisibleColumnsOfEveryRowWithCrLf)
{
    // Column 1 is hidden, so its caption and cell are left out; the empty Total cell is written as
    // a pair of quotes.
    Grid grid(4, 1);
    grid.setCaptions({"IP Address", "Hidden", "Description", "Total"});
    grid.setColumnHidden(1, true);
    const int row = grid.addRow();
    grid.setCell(0, row, "10.0.0.1");
    grid.setCell(1, row, "secret");
    grid.setCell(2, row, QString::fromUtf8("Caf\xc3\xa9, \"Lobby\""));
    EXPECT_EQ(GridToCsv(grid), QByteArray("IP Address,Description,Total\r\n"
                                          "10.0.0.1,\"Caf\xc3\xa9, \"\"Lobby\"\"\",\"\"\r\n"));
}

// A cell too long to write in one go is written in slices: what comes out is
// the cell as written whole, even where a slice would end inside a CR LF or a
// surrogate pair, and the saved file holds the same.
TEST(GridCsvWriter, LongCellsAreWrittenAsWhole)
{
    // 65535 copies of 'a', so that the CR LF in the first cell and the surrogate pair in the
    // second start at offset 65535 and reach past it; the third cell is 200000 characters long.
    const QString upTo(65535, QLatin1Char('a'));
    const QStringList cells = {upTo + "\r\nb,c\"", upTo + QString::fromUtf8("\xF0\x9F\x98\x80") + "z",
                               QString(200000, QLatin1Char('q'))};
    Grid grid(3);
    grid.setRowCells(grid.addRow(), cells);
    // No captions are set, so the header record is three empty cells.
    QString expected = "\"\",\"\",\"\"\r\n";
    for (int i = 0; i < cells.size(); ++i)
        expected += (i > 0 ? "," : "") + EncodeCsvCell(cells[i]);
    expected += "\r\n";
    EXPECT_EQ(GridToCsv(grid), expected.toUtf8());

    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    ASSERT_TRUE(SaveGridCsv(grid, path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), expected.toUtf8());
}

// A small scan grid: the awkward cells of real devices, written and read back.
class GridCsvRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setCaptions({"IP Address", "Serial Number", "Description", "Location"});
    }
    // Fills one new row from its first column on and returns its row number.
    int addRow(const QStringList& cells)
    {
        const int row = grid.addRow();
        for (int col = 0; col < cells.size(); ++col)
            grid.setCell(col, row, cells[col]);
        return row;
    }
    QTemporaryDir dir;
    Grid grid{4, 3};
};

TEST_F(GridCsvRoundTrip, AwkwardCellsReadBackByHeaders)
{
    addRow({"10.0.0.1", "", "Laser, colour", "Room \"7\""});
    addRow({"10.0.0.2", "S2", "Line one,\r\nline two", QString::fromUtf8("B\xc3\xbcro \xe2\x82\xac")});
    addRow({"10.0.0.3", " lead", "\"quoted\"", ","});
    const QString path = dir.filePath("scan.csv");
    ASSERT_TRUE(SaveGridCsv(grid, path));

    Grid loaded(4, 3);
    loaded.setCaptions(grid.captions());
    ASSERT_TRUE(LoadCsvFileByHeaders(loaded, path));
    // Row 0 plus the three added rows gives a count of 4.
    ASSERT_EQ(loaded.rowCount(), 4);
    for (int row = 1; row < 4; ++row) {
        QStringList expected = grid.rowCells(row);
        expected.replaceInStrings("\r\n", kVT);  // the vertical tab stays on reading
        EXPECT_EQ(loaded.rowCells(row), expected) << row;
    }
}

TEST_F(GridCsvRoundTrip, LineBreakWithoutCommaStaysInItsRecord)
{
    addRow({"10.0.0.1", "S1", "two\r\nlines", "Hall\nB\rC"});
    const QString path = dir.filePath("scan.csv");
    ASSERT_TRUE(SaveGridCsv(grid, path));
    Grid loaded(4, 3);
    loaded.setCaptions(grid.captions());
    ASSERT_TRUE(LoadCsvFileByHeaders(loaded, path));
    // Two rows and no more: the line break without a comma became a vertical tab and did not start
    // a record.
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.rowCells(1), (QStringList{"10.0.0.1", "S1", "two" + kVT + "lines", "Hall" + kVT + "B" + kVT + "C"}));
}

TEST_F(GridCsvRoundTrip, FailedWriteLeavesTheOldFile)
{
    // A file system too small for the new file: the write fails half-way.
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // Only 16 KiB of room on the mounted file system.
    if (mount("quillon-full", mountPoint.constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // umount is the deleter, so the file system is unmounted when the test leaves, including after
    // a failed ASSERT.
    const std::unique_ptr<const char, int (*)(const char*)> unmount(mountPoint.constData(), umount);
    const QString path = dir.filePath("scan.csv");
    addRow({"10.0.0.1", "S1", "first", "Hall"});
    ASSERT_TRUE(SaveGridCsv(grid, path));
    const QByteArray before = GridToCsv(grid);
    // About 56 bytes per row times 2000 rows is over 100 KB, far beyond 16 KiB, so the second save
    // runs out of room part way.
    for (int i = 0; i < 2000; ++i)
        addRow({"10.0.0.2", "S2", "a longer description of a device", "Basement"});
    const FileResult result = SaveGridCsv(grid, path);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // A save into a folder that does not exist fails too.
    EXPECT_FALSE(SaveGridCsv(grid, dir.filePath("absent/scan.csv")).ok);
}

TEST(CsvDelimiter, DetectedFromTheFirstTwoLines)
{
    const struct {
        const char* first;
        const char* second;
        char delimiter;
    } cases[] = {
        {"a,b,c", "d,e,f", ','},
        {"a;b;c", "d;e;f", ';'},
        {"a,b;c", "d;e,f", ','},                     // a tie goes to the earlier candidate
        {"a|b|\"c,d,e\"", "g|h|\"i,j,k\"", '|'},     // commas inside quotes do not count
        {"\"a;b\"", "\"c;d\"", ';'},                 // none outside quotes: plain counts
        {"a;b;c", "d", ';'},                         // none equal: the most frequent
        {"a\tb", "", '\t'},                          // one line only
        {"abc", "def", ','},
    };
    // With no candidate in either line, as in the last case, the comma is returned.
    for (const auto& c : cases)
        EXPECT_EQ(DetectCsvDelimiter(c.first, c.second), QLatin1Char(c.delimiter)) << c.first << " / " << c.second;
}

class PrinterList : public ::testing::Test {
protected:
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath("printers.csv");
        EXPECT_TRUE(testsupport::writeFile(path, content));
        return path;
    }
    QTemporaryDir dir;
    Grid grid{7};
};

TEST_F(PrinterList, WrittenListReadsBackByPosition)
{
    Grid written(7);
    written.setCaptions({"IP Address", "Computer Name", "Printer Name", "Description", "Printer Driver",
                         "Printer Port", "Share Name"});
    const int row = written.addRow();
    const QStringList cells{"10.0.0.4", "PC-7", "HP, 2nd floor", "say \"hi\"", "", "Line,\r\nbreak", "share"};
    for (int col = 0; col < 7; ++col)
        written.setCell(col, row, cells[col]);
    const QString path = dir.filePath("printers.csv");
    ASSERT_TRUE(SaveGridCsv(written, path));

    // Five rows with a stale cell in row 4 beforehand: the load replaces them all, leaving header
    // and one data row.
    grid.setRowCount(5);
    grid.setCell(0, 4, "stale");
    ASSERT_TRUE(LoadGridCsvByPosition(grid, path));
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.captions(), written.captions());
    EXPECT_EQ(grid.rowCells(1), cells);  // the vertical tab becomes CR LF again
}

TEST_F(PrinterList, OtherDelimitersExtraFieldsAndEmptyFiles)
{
    // Semicolons are detected; the short header is padded to seven cells, the eighth and ninth
    // fields are dropped, and the empty line still becomes a row of seven empty cells.
    ASSERT_TRUE(LoadGridCsvByPosition(grid, write("A;B\n1;2;3;4;5;6;7;8;9\n\n")));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.rowCells(0), (QStringList{"A", "B", "", "", "", "", ""}));
    EXPECT_EQ(grid.rowCells(1), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(grid.rowCells(2), QStringList(7, QString()));

    // An empty file is refused with its own message, and a missing file is refused as well.
    const FileResult empty = LoadGridCsvByPosition(grid, write(""));
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, "File is empty");
    EXPECT_FALSE(LoadGridCsvByPosition(grid, dir.filePath("absent.csv")).ok);
}

} // namespace
