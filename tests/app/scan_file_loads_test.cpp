// Loading scan and comparison files: all or nothing, in any language of the
// language table, with any line ends, and with line breaks inside cells.
#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "Language.h"
#include "Paths.h"
#include "RunSettings.h"
#include "ScanFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// The character 11 (vertical tab), which a saved scan file carries in place of every line break
// inside a cell.
const QString kVT = QString(QChar(11));

// Each test gets a fresh column index table, the built-in language table and its own temporary
// directory, which is removed with the fixture.
class ScanFileLoads : public ::testing::Test {
protected:
    // col() depends on the column table built here. The language table is reset so a table loaded
    // by an earlier test cannot change captions or error texts in this one.
    void SetUp() override
    {
        BuildColumnIndexTable();
        ResetLanguageTableForTests();
        ASSERT_TRUE(dir.isValid());
    }
    // Resetting again keeps a LoadLanguageTable call in this test from reaching the next one.
    void TearDown() override { ResetLanguageTableForTests(); }

    // Several cases reuse one name, so each write replaces the previous case's content at the same
    // path.
    QString write(const char* name, const QByteArray& content) const
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(testsupport::writeFile(path, content));
        return path;
    }
    // Row 0 of the grid holds the captions, so a fresh grid has rowCount 1 and addRow returns 1
    // for the first device.
    static Grid scanGrid(const QStringList& captions)
    {
        Grid grid(kScanGridColumns, kScanGridFixedColumns);
        grid.setCaptions(captions);
        return grid;
    }
    // Resolves a column key through the table built in SetUp.
    static int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

    // The bytes of `saved` written as a scan file of the quick range 10.0.0.1/24.
    QByteArray savedScanBytes(const Grid& saved) const
    {
        // The cut-off tests slice these bytes. Cutting the saver's real output keeps their offsets
        // in step with whatever the saver writes, including its closing range line.
        ScanRangeState written;
        written.quick.setTexts("10.0.0.1", "255.255.255.0");
        const QString savedPath = dir.filePath("saved.csv");
        EXPECT_TRUE(SaveCurrentScan(saved, savedPath, written));
        QFile file(savedPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
};

// For every rejected file, both scan loaders and the comparison loader must leave the grid and the
// range state exactly as they were.
TEST_F(ScanFileLoads, FileThatDoesNotLoadLeavesTheShownScanAndRanges)
{
    const QByteArray header = "IP Address,Serial Number,Device Description\r\n";
    // ASCII text with a zero byte after each byte, given a little-endian byte order mark below, so
    // no caption can be read from it.
    QByteArray utf16;
    for (const char c : QByteArray("IP Address,Serial Number\r\n10.0.0.1,S1\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // Random on every run, so this case checks a different 4096 bytes each time.
    QByteArray noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // errorPart is a fragment of the expected message, not the whole text.
    const struct {
        const char* name;
        QByteArray content;
        const char* errorPart;
    } cases[] = {
        {"empty", QByteArray(), "is empty"},
        {"png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), "names none"},
        {"noise", "\x01\x02" + noise, "names none"},
        {"unrelated csv", "Name,Price\r\nTea,2\r\n", "names none"},
        {"utf-16", "\xff\xfe" + utf16, "names none"},
        {"long line without end", QByteArray(10 * 1024 * 1024, 'x'), "names none"},
        {"more fields than the header", header + "10.0.0.7,S7,ok\r\n10.0.0.8,S8,d,extra\r\n", "Line 3"},
    };
    // Each case starts from a grid with one device row and distinct ranges, so any partial load
    // would show.
    for (const auto& c : cases) {
        Grid scan = scanGrid(ScanGridDesignCaptions(false));
        const int row = scan.addRow();
        scan.setCell(0, row, "10.9.9.9");
        ScanRangeState state;
        state.ranges.setLines({"10.9.9.1 - 10.9.9.2"});
        state.quick.setTexts("10.9.9.1", "255.255.255.0");
        const QString path = write("bad.csv", c.content);
        // The same unchanged state goes through the current loader and then the previous one, so a
        // change left by the first load would also fail the second check.
        for (const bool previous : {false, true}) {
            const FileResult result =
                previous ? LoadPreviousScan(scan, path, state) : LoadCurrentScan(scan, path, state);
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_TRUE(result.error.contains(c.errorPart)) << c.name << ": " << result.error.toStdString();
            ASSERT_EQ(scan.rowCount(), 2) << c.name;
            EXPECT_EQ(scan.cell(0, 1), "10.9.9.9") << c.name;
            EXPECT_EQ(state.ranges.lines(), QStringList{"10.9.9.1 - 10.9.9.2"}) << c.name;
            EXPECT_EQ(state.quick.startText(), "10.9.9.1") << c.name;
        }
        // The comparison grid holds only its caption row. A failed load must leave the count at 1.
        Grid comparison(kComparisonGridColumns, kScanGridFixedColumns);
        comparison.setCaptions(ComparisonGridDesignCaptions());
        EXPECT_FALSE(LoadComparisonCSVFile(comparison, path).ok) << c.name;
        EXPECT_EQ(comparison.rowCount(), 1) << c.name;
    }
}

// A file saved under language 1 captions must load into a grid captioned in language 3, matching
// columns by caption across languages.
TEST_F(ScanFileLoads, ScanSavedInEnglishLoadsCellForCellInAGermanSession)
{
    // Loaded from the source tree. An empty fallback path shows the table came from this file
    // itself.
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    ASSERT_TRUE(LanguageTableFallbackPath().isEmpty());
    Grid english = scanGrid(ScanGridCaptions(1));
    // Every cell holds a distinct "r<row>c<column>" value, so a column placed wrongly on load
    // shows up as a mismatch.
    for (int i = 0; i < 3; ++i) {
        const int row = english.addRow();
        for (int c = 0; c < kScanGridColumns; ++c)
            english.setCell(c, row, QStringLiteral("r%1c%2").arg(i).arg(c));
    }
    ScanRangeState state;
    // Only the closing range line carries this start address, so reading it back proves that line
    // was recognised.
    state.quick.setQuickScanRange("10.0.0.5", "255.255.255.0");
    const QString path = dir.filePath("english.csv");
    ASSERT_TRUE(SaveCurrentScan(english, path, state));

    // Rows 1 to 3 of the loaded grid must equal rows 1 to 3 of the saved one: caption row plus
    // three devices gives 4.
    Grid german = scanGrid(ScanGridCaptions(3));
    ASSERT_NE(german.caption(0), english.caption(0));  // the session's captions differ
    ScanRangeState restored;
    ASSERT_TRUE(LoadCurrentScan(german, path, restored)) << path.toStdString();
    ASSERT_EQ(german.rowCount(), 4);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(german.rowCells(row), english.rowCells(row)) << row;
    // The trailer was recognised through the English caption of column 0.
    EXPECT_EQ(restored.quick.startText(), "10.0.0.5");

    // The comparison file likewise.
    Grid comparison(kComparisonGridColumns, kScanGridFixedColumns);
    // Saved under language 1 captions and loaded under language 2 captions, the one row must come
    // back unchanged.
    comparison.setCaptions(ComparisonGridCaptions(1));
    const int row = comparison.addRow();
    for (int c = 0; c < kComparisonGridColumns; ++c)
        comparison.setCell(c, row, QString::number(c));
    ASSERT_TRUE(SaveGridCsv(comparison, dir.filePath("comparison.csv")));
    Grid french(kComparisonGridColumns, kScanGridFixedColumns);
    french.setCaptions(ComparisonGridCaptions(2));
    ASSERT_TRUE(LoadComparisonCSVFile(french, dir.filePath("comparison.csv")));
    ASSERT_EQ(french.rowCount(), 2);
    EXPECT_EQ(french.rowCells(1), comparison.rowCells(1));
}

// The header names four columns while the devices give two fields, so short records are accepted.
// The empty line between them adds no row.
TEST_F(ScanFileLoads, EveryLineEndAndBlankLinesAddNoRows)
{
    const QByteArray lines[] = {"IP Address,Serial Number,Device Description,Device Total", "10.0.0.1,S1", "", "10.0.0.2,S2",
                                "QuickScan,10.0.0.5,255.255.255.0, Domain - x"};
    // CRLF, LF and a lone CR are each tried as the only line end of the whole file.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        QByteArray content;
        for (const QByteArray& line : lines)
            content += line + end;
        Grid scan = scanGrid(ScanGridDesignCaptions(false));
        ScanRangeState state;
        const FileResult loaded = LoadCurrentScan(scan, write("ends.csv", content), state);
        ASSERT_TRUE(loaded) << loaded.error.toStdString();
        // Caption row plus two devices. S2 in row 2 shows the blank line did not take a row, and
        // the range line was read as a range rather than a device.
        ASSERT_EQ(scan.rowCount(), 3) << end.toHex().constData();
        EXPECT_EQ(scan.cell(1, 2), "S2");
        EXPECT_EQ(state.quick.maskText(), "255.255.255.0");
    }
    // A megabyte of blank lines is no device at all.
    Grid scan = scanGrid(ScanGridDesignCaptions(false));
    ScanRangeState state;
    // 1 MiB of bare line feeds after the header still leaves only the caption row.
    ASSERT_TRUE(LoadCurrentScan(scan, write("blank.csv", "IP Address\r\n" + QByteArray(1 << 20, '\n')), state));
    EXPECT_EQ(scan.rowCount(), 1);
}

TEST_F(ScanFileLoads, CellsWithLineBreaksCommasQuotesAndAccentsComeBackAndPythonReadsThem)
{
    Grid scan = scanGrid(ScanGridDesignCaptions(false));
    // Covers CRLF, LF and CR inside a cell, a comma with doubled quotes, non-ASCII UTF-8, a lone
    // quote, a lone comma and an empty cell.
    const QStringList awkward{"Ready\r\nToner low", "line\nfeed", "carriage\rreturn", "Laser, \"A3\"\r\nColour",
                              QString::fromUtf8("B\xc3\xbcro \xe2\x82\xac, 2. Stock"), "\"", ",", ""};
    for (int i = 0; i < awkward.size(); ++i) {
        const int row = scan.addRow();
        scan.setCell(0, row, QStringLiteral("10.0.0.%1").arg(i + 1));
        scan.setCell(col("idxLCD"), row, awkward[i]);
        // Status takes the next value, wrapping with the modulo, so row 8 (i = 7) gets awkward[0]
        // and each column sees every value.
        scan.setCell(col("idxStatus"), row, awkward[(i + 1) % awkward.size()]);
        scan.setCell(col("idxMonoTotal"), row, "1");
    }
    ScanRangeState state;
    const QString path = dir.filePath("awkward.csv");
    ASSERT_TRUE(SaveCurrentScan(scan, path, state));

    // What a reader gets: every line break in a cell as the character 11.
    QList<QStringList> expected;
    for (int row = 0; row < scan.rowCount(); ++row) {
        QStringList cells = scan.rowCells(row);
        for (QString& cell : cells)
            cell.replace("\r\n", kVT).replace('\n', kVT).replace('\r', kVT);
        expected << cells;
    }
    Grid loaded = scanGrid(ScanGridDesignCaptions(false));
    ASSERT_TRUE(LoadCurrentScan(loaded, path, state));
    ASSERT_EQ(loaded.rowCount(), scan.rowCount());
    // Row 0 is the caption row. Loading gives back character 11 where the saved cells had line
    // breaks.
    for (int row = 1; row < loaded.rowCount(); ++row)
        EXPECT_EQ(loaded.rowCells(row), expected[row]) << row;

    // Python's csv reader opens the file raw with newline='', so matching `expected` shows the
    // file itself stores character 11, not line breaks. The test relies on /usr/bin/python3
    // existing.
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import csv, json, sys\n"
                        "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                        "print(json.dumps(rows))",
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The closing range line is one more CSV row than the grid has.
    ASSERT_EQ(rows.size(), scan.rowCount() + 1);  // and the trailer line
    for (int row = 0; row < scan.rowCount(); ++row) {
        QStringList cells;
        for (const QJsonValue& v : rows[row].toArray())
            cells << v.toString();
        EXPECT_EQ(cells, expected[row]) << row;
    }
}

// A file that ends inside a quoted cell was cut off (a copy that stopped, a
// full disk): it is refused, naming the line on which that cell opened. A
// cell of an older file that goes on over its line breaks is no such end.
TEST_F(ScanFileLoads, FileThatEndsInsideAQuotedCellIsRefusedAsCutOff)
{
    // Loaded so that LanguageText(1, 1430) below yields the same text the loader puts into its
    // error.
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    Grid saved = scanGrid(ScanGridDesignCaptions(false));
    for (int i = 1; i <= 3; ++i) {
        const int row = saved.addRow();
        saved.setCell(0, row, QStringLiteral("10.0.0.%1").arg(i));
        saved.setCell(col("idxDeviceDescription"), row, QStringLiteral("Laser, floor %1").arg(i));
    }
    const QByteArray whole = savedScanBytes(saved);
    ASSERT_FALSE(whole.isEmpty());
    // Offset of the third device's description. left(lastCell) therefore ends just after that
    // cell's opening quote.
    const qsizetype lastCell = whole.indexOf("Laser, floor 3");
    ASSERT_GT(lastCell, 0);

    // A file written by hand, not by the saver, with a quoted cell of the older kind.
    const QByteArray header = "IP Address,Device Description,Serial Number,Device Total\r\n";
    const QByteArray olderCell = "10.0.0.1,\"Laser \"\"A3\"\"\r\nsecond line\r\nthird line\",S1\r\n";
    const QByteArray trailer = "QuickScan,10.0.0.1,255.255.255.0, Domain - \r\n";
    const struct {
        const char* name;
        QByteArray content;
        int openedOn;  // 0: the file loads
    } cases[] = {
        {"whole", whole, 0},
        {"cut inside the last device's cell", whole.left(lastCell + 5), 4},
        {"cut right after the cell's opening quote", whole.left(lastCell), 4},
        {"older cell over three lines", header + olderCell + trailer, 0},
        {"older cell cut in its third line", header + olderCell.left(olderCell.indexOf("line\",")), 2},
        {"header cut inside a caption", "IP Address,\"Serial", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("cut.csv", c.content);
        Grid scan = scanGrid(ScanGridDesignCaptions(false));
        const int row = scan.addRow();
        scan.setCell(0, row, "10.9.9.9");
        ScanRangeState state;
        const FileResult result = LoadCurrentScan(scan, path, state);
        if (c.openedOn == 0) {
            EXPECT_TRUE(result.ok) << result.error.toStdString();
            continue;
        }
        EXPECT_FALSE(result.ok);
        // The expected error is language text 1430 filled with the opening line, then a newline
        // and the native path.
        EXPECT_EQ(result.error.toStdString(),
                  (LanguageText(1, 1430).arg(c.openedOn) + "\n" + QDir::toNativeSeparators(path)).toStdString());
        EXPECT_EQ(scan.rowCount(), 2);
        EXPECT_EQ(scan.cell(0, 1), "10.9.9.9");
    }
}

// Our scan files end every line and close with their range lines. One whose
// last line has no line end was cut off inside it ("333" read as "3", the
// counters after it empty): it is refused, naming that line. One that ends at
// a line end without its range lines loads, and the user is told where it
// may have been cut.
TEST_F(ScanFileLoads, ScanFileCutOutsideQuotesIsRefusedOrLoadedWithANotice)
{
    // Loads the language table so texts 1431 and 1432 can be compared as the loader builds them.
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    Grid saved = scanGrid(ScanGridDesignCaptions(false));
    for (int i = 1; i <= 3; ++i) {
        const int row = saved.addRow();
        saved.setCell(0, row, QStringLiteral("10.0.0.%1").arg(i));
        // Totals "111", "222" and "333", so ",333," occurs only in the third device's line.
        saved.setCell(col("idxDeviceTotal"), row, QString(3, QLatin1Char('0' + i)));
        saved.setCell(col("idxMonoTotal"), row, QStringLiteral("300"));
        saved.setCell(col("idxColourTotal"), row, QStringLiteral("33"));
    }
    const QByteArray whole = savedScanBytes(saved);
    ASSERT_FALSE(whole.isEmpty());
    // lastTotal + 2 keeps ",3" of "333", and lastTotal + 1 keeps only the comma. trailer is the
    // offset where the range line begins, right after the third device's line end.
    const qsizetype lastTotal = whole.indexOf(",333,");
    const qsizetype trailer = whole.indexOf("QuickScan");
    ASSERT_GT(lastTotal, 0);
    ASSERT_GT(trailer, lastTotal);

    // Refused empties nothing. Loads has no notice, and LoadsWithNotice names the last complete
    // line.
    enum Outcome { Loads, LoadsWithNotice, Refused };
    const struct {
        const char* name;
        QByteArray content;
        Outcome outcome;
        int line;  // the line the notice or the refusal names
        int devices;
    } cases[] = {
        {"whole", whole, Loads, 0, 3},
        {"cut in the middle of the last device's total", whole.left(lastTotal + 2), Refused, 4, 0},
        {"cut right after a comma of the last device", whole.left(lastTotal + 1), Refused, 4, 0},
        {"cut at the last device's line end", whole.left(trailer), LoadsWithNotice, 4, 3},
        {"cut between the CR and the LF", whole.left(trailer - 1), LoadsWithNotice, 4, 3},
        {"cut inside the range line's mask", whole.left(whole.indexOf("255.255", trailer) + 5), Refused, 5, 0},
        {"range line whole but without its line end", whole.left(whole.size() - 2), Loads, 0, 3},
        {"only the caption line", whole.left(whole.indexOf("\r\n") + 2), LoadsWithNotice, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("cut.csv", c.content);
        // The refusal or notice text ends with a newline and the native path.
        const QString shown = "\n" + QDir::toNativeSeparators(path);
        // Each cut goes through both loaders, each into a grid with its own captions.
        for (const bool previous : {false, true}) {
            Grid scan = scanGrid(ScanGridDesignCaptions(previous));
            const int row = scan.addRow();
            scan.setCell(0, row, "10.9.9.9");
            ScanRangeState state;
            const FileResult result =
                previous ? LoadPreviousScan(scan, path, state) : LoadCurrentScan(scan, path, state);
            if (c.outcome == Refused) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.error.toStdString(), (LanguageText(1, 1431).arg(c.line) + shown).toStdString());
                EXPECT_EQ(scan.rowCount(), 2);
                EXPECT_EQ(scan.cell(0, 1), "10.9.9.9");
                continue;
            }
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(result.notice.toStdString(),
                      c.outcome == Loads ? "" : (LanguageText(1, 1432).arg(c.line) + shown).toStdString());
            // The row set up before the load is replaced, not kept: three devices give four rows.
            ASSERT_EQ(scan.rowCount(), c.devices + 1);
            if (c.devices == 3) {
                // The last device keeps all three digits and the cells after it, so a whole line
                // was read.
                EXPECT_EQ(scan.cell(col("idxDeviceTotal"), 3), "333");
                EXPECT_EQ(scan.cell(col("idxColourTotal"), 3), "33");
            }
        }
    }
}

// A comparison file has no range lines to close it, but every line of it is
// ended: one whose last line has no line end was cut off inside it ("B&W Cost"
// 102293 read as 102, the cells after it empty) and is refused, naming that
// line; the grid keeps what it showed.
TEST_F(ScanFileLoads, ComparisonFileCutInsideItsLastLineIsRefused)
{
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    // Saved under language 1 captions, then loaded under language 3 captions below.
    Grid saved(kComparisonGridColumns, kScanGridFixedColumns);
    saved.setCaptions(ComparisonGridCaptions(1));
    for (int i = 1; i <= 3; ++i) {
        const int row = saved.addRow();
        saved.setCell(0, row, QStringLiteral("10.0.0.%1").arg(i));
        // B&W Cost values are 102291 to 102293, so "102293" marks the last device. The assertion
        // below checks it is the last line.
        saved.setCell(col("idxdifBWCost"), row, QStringLiteral("10229%1").arg(i));
        saved.setCell(col("idxDifColour"), row, QStringLiteral("Colour"));
    }
    const QString savedPath = dir.filePath("saved_comparison.csv");
    ASSERT_TRUE(SaveGridCsv(saved, savedPath));
    QFile file(savedPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    ASSERT_TRUE(whole.endsWith(",102293,Colour\r\n"));
    const qsizetype lastCost = whole.lastIndexOf("102293");
    const qsizetype headerEnd = whole.indexOf("\r\n");

    const struct {
        const char* name;
        QByteArray content;
        int line;  // the line the refusal names; 0: the file loads
    } cases[] = {
        {"whole", whole, 0},
        {"cut inside the last device's B&W Cost", whole.left(lastCost + 3), 4},
        {"cut inside the last cell", whole.left(whole.size() - 5), 4},
        {"cut right after the last cell", whole.left(whole.size() - 2), 4},
        {"cut between the CR and the LF", whole.left(whole.size() - 1), 0},
        {"cut inside the header line", whole.left(headerEnd - 3), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("cut_comparison.csv", c.content);
        Grid comparison(kComparisonGridColumns, kScanGridFixedColumns);
        comparison.setCaptions(ComparisonGridCaptions(3));
        const int row = comparison.addRow();
        comparison.setCell(0, row, "10.9.9.9");
        const FileResult result = LoadComparisonCSVFile(comparison, path);
        if (c.line == 0) {
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            ASSERT_EQ(comparison.rowCount(), 5);
            EXPECT_EQ(comparison.cell(col("idxdifBWCost"), 4), "102293");
            EXPECT_EQ(comparison.cell(col("idxDifColour"), 4), "Colour");
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.toStdString(),
                  (LanguageText(1, 1431).arg(c.line) + "\n" + QDir::toNativeSeparators(path)).toStdString());
        // A refused file adds nothing: still the caption row and the prepared row.
        ASSERT_EQ(comparison.rowCount(), 2);
        EXPECT_EQ(comparison.cell(0, 1), "10.9.9.9");
    }
}

// A cell saved by a spreadsheet with line breaks in it (Alt+Enter) stays one
// cell of its device; the lines are counted as the file has them.
TEST_F(ScanFileLoads, QuotedCellWithLineBreaksStaysInItsDevice)
{
    const QByteArray header = "IP Address,Serial Number,Device Description,Status,Device Total\r\n";
    const QByteArray devices = "10.0.0.1,S1,Laser,\"Ready\r\nToner low\",100\r\n"
                               "10.0.0.2,S2,Laser,\"Jam\nTray 2\r\n\r\nopen\",200\r\n";
    const QByteArray trailer = "QuickScan,10.0.0.1,255.255.255.0, Domain - x\r\n";
    for (const bool previous : {false, true}) {
        Grid scan = scanGrid(ScanGridDesignCaptions(previous));
        ScanRangeState state;
        const QString path = write("spreadsheet.csv", header + devices + trailer);
        const FileResult loaded = previous ? LoadPreviousScan(scan, path, state) : LoadCurrentScan(scan, path, state);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.notice.isEmpty());
        ASSERT_EQ(scan.rowCount(), 3);
        // Line breaks read from a spreadsheet's quoted cell stay as they are, not turned into
        // character 11.
        EXPECT_EQ(scan.cell(col("idxStatus"), 1), "Ready\r\nToner low");
        EXPECT_EQ(scan.cell(col("idxDeviceTotal"), 1), "100");
        EXPECT_EQ(scan.cell(col("idxStatus"), 2), "Jam\nTray 2\r\n\r\nopen");
        EXPECT_EQ(scan.cell(col("idxDeviceTotal"), 2), "200");
        EXPECT_EQ(state.quick.maskText(), "255.255.255.0");

        // A record with too many fields after them is named by its own line.
        const FileResult tooMany = LoadCurrentScan(
            scan, write("wide.csv", header + devices + "10.0.0.3,S3,Laser,ok,300,extra\r\n" + trailer), state);
        EXPECT_FALSE(tooMany.ok);
        EXPECT_TRUE(tooMany.error.startsWith("Line 8 of")) << tooMany.error.toStdString();
    }
}

TEST_F(ScanFileLoads, ProgressIsToldAndCancelChangesNothing)
{
    QByteArray content = "IP Address,Serial Number\r\n";
    for (int i = 0; i < 5000; ++i)
        content += "10.0." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250 + 1) + ",S\r\n";
    const QString path = write("many.csv", content);
    Grid scan = scanGrid(ScanGridDesignCaptions(false));
    ScanRangeState state;
    qint64 last = -1;
    int calls = 0;
    // Progress is reported as bytes done out of the file size, never goes backwards, and ends at
    // the full size. Returning true lets the load go on.
    ASSERT_TRUE(LoadCurrentScan(scan, path, state, [&](qint64 done, qint64 total) {
        EXPECT_GE(done, last);
        EXPECT_EQ(total, content.size());
        last = done;
        ++calls;
        return true;
    }));
    EXPECT_GT(calls, 2);
    EXPECT_EQ(last, content.size());
    EXPECT_EQ(scan.rowCount(), 5001);

    Grid other = scanGrid(ScanGridDesignCaptions(false));
    // Returning false at the first report cancels. The result is marked cancelled and the grid
    // keeps only its caption row.
    const FileResult cancelled = LoadCurrentScan(other, path, state, [](qint64, qint64) { return false; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.error.contains("cancelled"));
    EXPECT_EQ(other.rowCount(), 1);
}

} // namespace
