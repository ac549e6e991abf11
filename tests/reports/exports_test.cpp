/*
 * Exercises the report exports against scan grids built by ScanGrid, whose device rows start at
 * row 1. Shared readings are checked first: half-to-even rounding, whole days between two scans,
 * mono and colour meter readings, and MatchedPairs, which pairs each current row with previous
 * rows by MAC or by joined address and serial. The DocuAudit, XOPA and Compass exports write rows
 * for those pairs, and are run through one signature to check their row bound, cancelling through
 * the progress callback, and that an export writing no file leaves no rows in its out grid. Each
 * format is then read back from disk with XlrdSheet or ReadCsvWithPython and compared cell by
 * cell, CST being filled into a copy of a workbook template.
 */
#include "export/AssetDbExport.h"
#include "ColumnIndex.h"
#include "export/CompassExport.h"
#include "export/CstExport.h"
#include "export/DocuAuditExport.h"
#include "export/ExportRows.h"
#include "RunSettings.h"
#include "ScanDate.h"
#include "Language.h"
#include "ScanFixtures.h"
#include "XlrdReader.h"
#include "export/XopaExport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A fixed locale, so dates and numbers written or compared do not depend on the machine running
// the tests.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
// The previous scan's time; every other time in these tests is an offset from it.
const QDateTime kPrevious(QDate(2026, 10, 1), QTime(9, 0));

QString templatePath()
{
    return QStringLiteral(QUILLON_SOURCE_DIR "/resources/") + CstTemplateFileName();
}

// Returns an empty array when the file cannot be opened, so callers assert a non-empty hash before
// comparing; two empty hashes would otherwise compare equal.
QByteArray hashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Grid cells are addressed as (column, row); this turns a column key into its index.
int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

// ---- shared readings ----------------------------------------------------------------

TEST(ExportReadings, RoundHalfToEvenAndWholeDays)
{
    // Ties go to the even neighbour, other fractions to the nearest: 45/2 = 22.5 gives 22, 75/2 =
    // 37.5 gives 38, negatives mirror them, 1/3 gives 0 and 2/3 gives 1.
    const struct {
        qint64 numerator, denominator, rounded;
    } cases[] = {{45, 2, 22}, {75, 2, 38}, {-45, 2, -22}, {-75, 2, -38}, {5, 2, 2}, {7, 2, 4},
                 {1, 3, 0},   {2, 3, 1},   {-2, 3, -1},   {0, 7, 0},     {1000, 10, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.numerator, c.denominator), c.rounded) << c.numerator << "/" << c.denominator;

    // Only whole days count: 20 hours give 0 and 47 hours give 1. The order of the two times does
    // not change the sign, and an invalid time gives 0.
    EXPECT_EQ(WholeDaysBetween(kPrevious.addSecs(20 * 3600), kPrevious), 0);
    EXPECT_EQ(WholeDaysBetween(kPrevious.addDays(60), kPrevious), 60);
    EXPECT_EQ(WholeDaysBetween(kPrevious, kPrevious.addSecs(47 * 3600)), 1);
    EXPECT_EQ(WholeDaysBetween(QDateTime(), kPrevious), 0);
}

TEST(ExportReadings, MonoFallsBackToTotalAndColourTakesFiveCounters)
{
    const Grid scan = ScanGrid({
        {{"idxBWPrintCount", "100"}, {"idxBWCopyCount", "20"}, {"idxDeviceTotal", "999"}},
        {{"idxBWPrintCount", "0"}, {"idxBWCopyCount", "0"}, {"idxDeviceTotal", "999"}},
        {{"idxBWPrintCount", "-5"}, {"idxBWCopyCount", "5"}, {"idxDeviceTotal", "40"}},
        {{"idxBWPrintCount", ""}, {"idxBWCopyCount", "5"}, {"idxDeviceTotal", "40"}},
        {{"idxBWPrintCount", "0"}, {"idxBWCopyCount", "0"}, {"idxDeviceTotal", "n/a"}},
        {{"idxFullColourPrintCount", "1"}, {"idxSingleColourPrintCount", "2"}, {"idxFullColourCopyCount", "4"},
         {"idxTwoColourCopyCount", "8"}, {"idxSingleColourCopyCount", "16"}, {"idxTwoColourPrintCount", "1000"}},
    });
    // The B&W print and copy counters add up, 100 + 20 = 120. When the print counter is 0 or below
    // the device total stands in for it: 999 + 0 = 999 for row 2, 40 + 5 = 45 for row 3.
    EXPECT_EQ(MonoMeterReading(scan, 1), 120);
    EXPECT_EQ(MonoMeterReading(scan, 2), 999);
    EXPECT_EQ(MonoMeterReading(scan, 3), 45);
    // An empty print counter is no number and gets no fallback, and row 5 falls back to a total
    // that is no number, so neither gives a reading.
    EXPECT_EQ(MonoMeterReading(scan, 4), std::nullopt);
    EXPECT_EQ(MonoMeterReading(scan, 5), std::nullopt);
    // The five colour counters add up to 1 + 2 + 4 + 8 + 16 = 31; the two-colour print counter of
    // 1000 is not one of them.
    EXPECT_EQ(ColourMeterReading(scan, 6), 31);
    EXPECT_EQ(ColourMeterReading(scan, 1), std::nullopt);   // empty counters are no numbers

    // Exactly the signed 32-bit range is accepted; overflow, a decimal point, surrounding spaces,
    // hex, a lone sign and the empty text all give no value.
    EXPECT_EQ(WholeNumber("2147483647"), 2147483647);
    EXPECT_EQ(WholeNumber("-2147483648"), -2147483648LL);
    for (const char* bad : {"", "-", "2147483648", "1.5", "12 ", " 12", "0x10", "abc"})
        EXPECT_EQ(WholeNumber(bad), std::nullopt) << bad;
}

TEST(ExportReadings, PairsByMacOrByJoinedAddressAndSerial)
{
    const Grid current = ScanGrid({
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "S1"}, {"idxMACAddress", "AA"}},    // 1: MAC pairs with 1 and 4
        {{"idxIP", "10.0.0.2"}, {"idxSerialNumber", "S2"}, {"idxMACAddress", "BB"}},    // 2: address same, MAC differs
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "23"}, {"idxMACAddress", ""}},      // 3: joined text
        {{"idxIP", "10.0.0.9"}, {"idxSerialNumber", "S9"}, {"idxMACAddress", "aa"}},    // 4: case differs: none
        {{"idxIP", "10.0.0.5"}, {"idxSerialNumber", "S5"}, {"idxMACAddress", "EE"}},    // 5: prev has no MAC
    });
    const Grid previous = ScanGrid({
        {{"idxIP", "10.0.0.7"}, {"idxSerialNumber", "S7"}, {"idxMACAddress", "AA"}},
        {{"idxIP", "10.0.0.2"}, {"idxSerialNumber", "S2"}, {"idxMACAddress", "CC"}},
        {{"idxIP", "10.0.0.12"}, {"idxSerialNumber", "3"}, {"idxMACAddress", "DD"}},
        {{"idxIP", "10.0.0.8"}, {"idxSerialNumber", "S8"}, {"idxMACAddress", "AA"}},
        {{"idxIP", "10.0.0.5"}, {"idxSerialNumber", "S5"}, {"idxMACAddress", ""}},
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "S1"}, {"idxMACAddress", ""}},   // pairs with 1 by joined text
    });
    // Pairs as (current row, previous row), ordered by current row and then by previous row.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 4}, {1, 6}, {3, 3}, {5, 5}};
    const MatchedPairs matched(current, previous);
    std::vector<std::pair<int, int>> found;
    for (int c = 1; c < current.rowCount(); ++c) {
        for (const int p : matched.previousRowsOf(c))
            found.emplace_back(c, p);
        // countOf must agree with the list of each row, and count with the total over all rows.
        EXPECT_EQ(matched.countOf(c), static_cast<qint64>(matched.previousRowsOf(c).size())) << "row " << c;
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(matched.count(), static_cast<qint64>(expected.size()));

    // The same pairs as the comparison finds, row by row.
    std::vector<std::pair<int, int>> brute;
    const int mac = col("idxMACAddress"), ip = col("idxIP"), serial = col("idxSerialNumber");
    for (int c = 1; c < current.rowCount(); ++c)
        for (int p = 1; p < previous.rowCount(); ++p) {
            const QString cm = current.cell(mac, c), pm = previous.cell(mac, p);
            if (!cm.isEmpty() && !pm.isEmpty() ? cm == pm
                                               : current.cell(ip, c) + current.cell(serial, c) ==
                                                     previous.cell(ip, p) + previous.cell(serial, p))
                brute.emplace_back(c, p);
        }
    EXPECT_EQ(brute, expected);
}

// ---- bound of the paired exports ----------------------------------------------------

// `devices` rows that all report the same MAC, so that every current row
// pairs with every previous row.
Grid sharedMacScan(int devices, int deviceTotal)
{
    Grid scan = ScanGrid({});
    for (int i = 0; i < devices; ++i) {
        const int row = scan.addRow();
        scan.setCell(col("idxIP"), row, QStringLiteral("10.3.0.%1").arg(i + 1));
        scan.setCell(col("idxSerialNumber"), row, QStringLiteral("S%1").arg(i));
        scan.setCell(col("idxMACAddress"), row, QStringLiteral("00 00 00 00 00 00 "));
        scan.setCell(col("idxDeviceTotal"), row, QString::number(deviceTotal));
    }
    return scan;
}

using PairedExport = std::function<FileResult(const Grid& current, const Grid& previous, const QString& path,
                                              const WorkProgress& progress, qint64 maxRows)>;

const struct {
    const char* name;
    PairedExport write;
} kPairedExports[] = {
    {"audit.xls",
     [](const Grid& current, const Grid& previous, const QString& path, const WorkProgress& progress,
        qint64 maxRows) {
         Grid out;
         return CreateDocuAuditFile(current, previous, out, path, progress, maxRows);
     }},
    {"xopa.csv",
     [](const Grid& current, const Grid& previous, const QString& path, const WorkProgress& progress,
        qint64 maxRows) {
         Grid out;
         // The current scan is dated ten days after the previous one.
         return CreateXOPAFile(current, previous, kPrevious.addDays(10), kPrevious, out, path, progress, maxRows);
     }},
    {"compass.csv",
     [](const Grid& current, const Grid& previous, const QString& path, const WorkProgress& progress,
        qint64 maxRows) {
         return CreateCompassFile(current, previous, kPrevious.addDays(10), kPrevious, path, kUs, progress,
                                  maxRows);
     }},
};

TEST(PairedExportBound, PairsAreCountedFirstAndAnExportPastItsBoundWritesNothing)
{
    // Three current devices and four previous ones share a MAC: 12 pairs. One
    // more current device pairs with nothing: a Compass row of its own.
    Grid current = sharedMacScan(3, 2000);
    const int alone = current.addRow();
    current.setCell(col("idxIP"), alone, "10.4.0.1");
    current.setCell(col("idxMACAddress"), alone, "11 11 11 11 11 11 ");
    const Grid previous = sharedMacScan(4, 1000);
    // DocuAudit and XOPA write one row per pair; Compass writes two readings per pair plus one for
    // the unpaired device, 2 × 12 + 1 = 25. Each bound is set exactly to the export's row count,
    // so the first run must pass and a bound one lower must refuse.
    const qint64 rowsOf[] = {12, 12, 2 * 12 + 1};

    EXPECT_EQ(MatchedPairs(current, previous).count(), 12);
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    const int language = AppSettings().languageColumn;
    QTemporaryDir dir;
    const QLocale locale = QLocale::system();
    for (size_t e = 0; e < std::size(kPairedExports); ++e) {
        const auto& x = kPairedExports[e];
        const qint64 rows = rowsOf[e];
        SCOPED_TRACE(x.name);
        const QString fits = dir.filePath(QStringLiteral("fits_") + x.name);
        // An empty progress callback is passed, so nothing can cancel.
        EXPECT_TRUE(x.write(current, previous, fits, {}, rows).ok);
        EXPECT_TRUE(QFileInfo::exists(fits));

        // The refusal in the program's language, named by both counts; no file.
        for (const int column : {1, 3}) {
            AppSettings().languageColumn = column;
            const QString refused = dir.filePath(QStringLiteral("refused_") + x.name);
            int told = 0;
            const FileResult result = x.write(current, previous, refused, [&](qint64, qint64) { return ++told > 0; },
                                              rows - 1);
            EXPECT_FALSE(result.ok);
            EXPECT_FALSE(result.cancelled);
            // Text 1352 of the chosen column, filled with the row count and the bound, both
            // formatted in the system locale.
            EXPECT_EQ(result.error.toStdString(),
                      LanguageText(column, 1352).arg(locale.toString(rows), locale.toString(rows - 1)).toStdString());
            EXPECT_FALSE(QFileInfo::exists(refused));
        }
    }
    // The language column is process-wide and was changed above; it is put back for the tests that
    // follow.
    AppSettings().languageColumn = language;
}

// The callback allows only done == 0 and cancels on the first report past the start. With one
// current device and 2,000 partners, every pair row belongs to the first current row, so
// cancelledAt below half the total shows cancel is heard inside one device's pairs, not only
// between current devices.
TEST(PairedExportBound, CancelIsHeardAmongThePairsOfOneDevice)
{
    // One current device pairs with 2,000 previous rows: a long stretch of
    // pair rows that all belong to the first current row.
    const Grid current = sharedMacScan(1, 2000);
    const Grid previous = sharedMacScan(2000, 1000);
    QTemporaryDir dir;
    for (const auto& x : kPairedExports) {
        SCOPED_TRACE(x.name);
        const QString path = dir.filePath(x.name);
        // Cancel at the first sign of progress past the start; the rows are
        // built in the first half of the work, before the file is written.
        qint64 cancelledAt = -1, whole = 0;
        const FileResult result = x.write(current, previous, path,
                                          [&](qint64 done, qint64 total) {
                                              if (done > 0 && cancelledAt < 0) {
                                                  cancelledAt = done;
                                                  whole = total;
                                              }
                                              return done == 0;
                                          },
                                          kMaxExportRows);
        EXPECT_TRUE(result.cancelled) << result.error.toStdString();
        EXPECT_GT(cancelledAt, 0);
        EXPECT_LT(cancelledAt, whole / 2) << "Cancel was heard only once the rows were built";
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// An export that writes no file keeps none of its rows in the grid it was
// given: cancelled among the pairs, cancelled while writing, refused, failed.
TEST(PairedExportBound, AnExportThatWritesNoFileKeepsNoRows)
{
    const Grid current = sharedMacScan(3, 2000);
    // 3 × 400 = 1,200 pairs, so a full export leaves 1,201 rows in out: the captions and the
    // pairs.
    const Grid previous = sharedMacScan(400, 1000);  // 1,200 pairs
    using Build = std::function<FileResult(Grid& out, const QString& path, const WorkProgress& progress,
                                           qint64 maxRows)>;
    const struct {
        const char* name;
        Build write;
    } exports[] = {
        {"audit.xls",
         [&](Grid& out, const QString& path, const WorkProgress& progress, qint64 maxRows) {
             return CreateDocuAuditFile(current, previous, out, path, progress, maxRows);
         }},
        {"xopa.csv",
         [&](Grid& out, const QString& path, const WorkProgress& progress, qint64 maxRows) {
             return CreateXOPAFile(current, previous, kPrevious.addDays(10), kPrevious, out, path, progress,
                                   maxRows);
         }},
    };
    QTemporaryDir dir;
    for (const auto& x : exports) {
        SCOPED_TRACE(x.name);
        const QString path = dir.filePath(x.name);
        const struct {
            const char* name;
            QString path;
            qint64 cancelPast;  // the progress cancels once told more than this (of 1,000,000); -1: never
            qint64 maxRows;
        } failures[] = {
            {"cancelled among the pairs", path, 0, kMaxExportRows},
            // XOPA: while its file is written; DocuAudit: at its last pairs.
            {"cancelled half-way", path, 500000, kMaxExportRows},
            {"refused", path, -1, 1199},
            {"the folder does not exist", dir.filePath(QStringLiteral("absent/") + x.name), -1, kMaxExportRows},
        };
        for (const auto& f : failures) {
            SCOPED_TRACE(f.name);
            Grid out;
            // out is filled by a good run first, so the failing run must clear earlier rows rather
            // than merely add none.
            ASSERT_TRUE(x.write(out, dir.filePath(QStringLiteral("fits_") + x.name), {}, kMaxExportRows).ok);
            ASSERT_EQ(out.rowCount(), 1201);
            const qint64 cancelPast = f.cancelPast;
            const FileResult result = x.write(out, f.path,
                                              [&](qint64 done, qint64) {
                                                  // Allows progress up to cancelPast and cancels past
                                                  // it; 0 cancels at the first report after the start.
                                                  return cancelPast < 0 || done <= cancelPast;
                                              },
                                              f.maxRows);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.cancelled, cancelPast >= 0);
            EXPECT_FALSE(QFileInfo::exists(f.path));
            // What remains is the caption row plus one row whose cells are all empty, the same
            // shape as an export without pairs.
            EXPECT_EQ(out.rowCount(), 2);
            EXPECT_TRUE(out.rowCells(1).join(QString()).isEmpty());
            // The first caption tells which export's captions were kept.
            EXPECT_EQ(out.caption(0), x.name == std::string("audit.xls") ? "Workgroup" : "Description");
        }
    }
}

// ---- DocuAudit ----------------------------------------------------------------------

TEST(DocuAuditExport, OneRowPerPairWithItsOwnStartReadingsReadBackFromTheWorkbook)
{
    // Current row 1 pairs with previous rows 1 and 2 by MAC; current row 2 has no MAC and pairs
    // with previous row 3 by joined address and serial. Three pairs give four sheet rows with the
    // captions.
    const Grid current = ScanGrid({
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "SER1"}, {"idxMACAddress", "00 11 22 33 44 55"},
         {"idxDeviceDescription", "Colour MFP 5000"}, {"idxManufacturer", "Acme"}, {"idxModel", "M5000"},
         {"idxAssetNo", "007"}, {"idxTotalCopy", "400"}, {"idxTotalFax", "12"}, {"idxDeviceTotal", "9000"},
         {"idxBWPrintCount", "5000"}, {"idxBWCopyCount", "1000"}, {"idxFullColourPrintCount", "300"},
         {"idxSingleColourPrintCount", "0"}, {"idxFullColourCopyCount", "100"}, {"idxTwoColourCopyCount", "0"},
         {"idxSingleColourCopyCount", "0"}, {"idxTwoColourPrintCount", "77"}},
        {{"idxIP", "10.0.0.2"}, {"idxSerialNumber", "SER2"}, {"idxDeviceTotal", "abc"},
         {"idxBWPrintCount", "0"}, {"idxBWCopyCount", "0"}},
    });
    const Grid previous = ScanGrid({
        {{"idxIP", "10.0.0.9"}, {"idxSerialNumber", "OLD"}, {"idxMACAddress", "00 11 22 33 44 55"},
         {"idxBWPrintCount", "0"}, {"idxBWCopyCount", "0"}, {"idxDeviceTotal", "4000"},
         {"idxFullColourPrintCount", "100"}, {"idxSingleColourPrintCount", "0"}, {"idxFullColourCopyCount", "50"},
         {"idxTwoColourCopyCount", "0"}, {"idxSingleColourCopyCount", "0"}, {"idxTwoColourPrintCount", "5"}},
        {{"idxIP", "10.0.0.8"}, {"idxMACAddress", "00 11 22 33 44 55"}, {"idxBWPrintCount", "x"}},
        {{"idxIP", "10.0.0.2"}, {"idxSerialNumber", "SER2"}, {"idxBWPrintCount", "1"}, {"idxBWCopyCount", "1"}},
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("docuaudit.xls");
    Grid out;
    ASSERT_TRUE(CreateDocuAuditFile(current, previous, out, path).ok);

    const XlrdSheet sheet = XlrdSheet::read(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_TRUE(sheet.log.isEmpty()) << sheet.log.toStdString();
    // 19 columns, A to S.
    EXPECT_EQ(sheet.rows, 4);
    EXPECT_EQ(sheet.cols, 19);
    EXPECT_EQ(sheet.cell(0, 0).text, "Workgroup");
    EXPECT_EQ(sheet.cell(0, 6).text, "Assest Number");
    EXPECT_EQ(sheet.cell(0, 18).text, "Description");

    const struct {
        int row, col;
        const char* type;
        QString text;
        double number;
    } cells[] = {
        {1, 0, "empty", "", 0},
        {1, 1, "text", "Acme", 0},
        {1, 2, "text", "Colour MFP 5000", 0},   // the model column holds the description
        {1, 3, "text", "SER1", 0},
        {1, 4, "text", "10.0.0.1", 0},
        {1, 5, "text", "00 11 22 33 44 55", 0},
        {1, 6, "text", "007", 0},
        {1, 10, "number", "", 4000},   // previous: B&W counters 0, so total pages
        {1, 11, "number", "", 6000},
        {1, 13, "number", "", 150},     // two-colour print pages are not counted
        {1, 14, "number", "", 400},
        {1, 16, "number", "", 400},
        {1, 17, "number", "", 12},
        {1, 18, "text", "Colour MFP 5000", 0},
        // The second previous row of the same MAC: its start cells are no numbers.
        {2, 4, "text", "10.0.0.1", 0},
        {2, 10, "empty", "", 0},
        {2, 11, "number", "", 6000},
        {2, 13, "empty", "", 0},
        {2, 14, "number", "", 400},
        // A current row that is no number leaves both mono cells empty.
        {3, 4, "text", "10.0.0.2", 0},
        {3, 10, "empty", "", 0},
        {3, 11, "empty", "", 0},
    };
    for (const auto& c : cells) {
        const XlrdCell cell = sheet.cell(c.row, c.col);
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(cell.type, c.type);
        if (QString(c.type) == "text") {
            EXPECT_EQ(cell.text, c.text);
        } else if (QString(c.type) == "number") {
            EXPECT_EQ(cell.number, c.number);
        }
    }
}

TEST(DocuAuditExport, WithoutPairsWritesCaptionsAndOneEmptyRowAndForgetsTheLastExport)
{
    // current and previous pair by joined address and serial; other pairs with nothing.
    const Grid current = ScanGrid({{{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "A"}}});
    const Grid previous = ScanGrid({{{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "A"}}});
    const Grid other = ScanGrid({{{"idxIP", "10.0.0.3"}, {"idxSerialNumber", "B"}}});
    QTemporaryDir dir;
    Grid out;
    ASSERT_TRUE(CreateDocuAuditFile(current, previous, out, dir.filePath("first.xls")).ok);
    // The first export put the paired device's address into column 4 of row 1; the second must
    // start from an empty out.
    EXPECT_EQ(out.cell(4, 1), "10.0.0.1");
    ASSERT_TRUE(CreateDocuAuditFile(current, other, out, dir.filePath("second.xls")).ok);
    // Without pairs out keeps the captions and one empty row, and the earlier pair row is gone.
    EXPECT_EQ(out.rowCount(), 2);
    const XlrdSheet sheet = XlrdSheet::read(dir.filePath("second.xls"));
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_EQ(sheet.rows, 1);   // the empty row holds no cell
    EXPECT_EQ(sheet.cell(0, 1).text, "Make");
    EXPECT_EQ(sheet.cell(1, 4).type, "empty");
}

// ---- XOPA ---------------------------------------------------------------------------

TEST(XopaExport, ThirtyDayVolumesRoundHalfToEvenReadBackAsCsv)
{
    // Every device's mono reading is its B&W print counter, since its copy counter is 0, and its
    // copy counter is 10 in both scans. The description and location hold a comma and quotes, so
    // CSV quoting must survive reading back.
    const auto device = [](const char* ip, const char* total, const char* print) -> ScanRow {
        return {{"idxIP", ip}, {"idxSerialNumber", "S"}, {"idxDeviceDescription", "Desc, with comma"},
                {"idxManufacturer", "Acme"}, {"idxLocation", "Floor \"2\""}, {"idxDeviceTotal", total},
                {"idxTotalPrint", print}, {"idxTotalCopy", "10"}, {"idxTotalScan", ""},
                {"idxBWPrintCount", total}, {"idxBWCopyCount", "0"}, {"idxFullColourPrintCount", "0"},
                {"idxSingleColourPrintCount", "0"}, {"idxFullColourCopyCount", "0"},
                {"idxTwoColourCopyCount", "0"}, {"idxSingleColourCopyCount", "0"}};
    };
    const Grid previous = ScanGrid({device("10.0.0.1", "1000", "500"), device("10.0.0.2", "1000", "500"),
                                    device("10.0.0.3", "1000", "500")});
    const Grid current = ScanGrid({device("10.0.0.1", "1045", "x"), device("10.0.0.2", "1075", "500"),
                                   device("10.0.0.3", "955", "500"), device("10.0.0.4", "5", "5")});
    const struct {
        const char* name;
        QDateTime currentDate;
        QStringList totals;   // Total Volume of the three pairs
    } cases[] = {
        {"60 days apart", kPrevious.addDays(60), {"22", "38", "-22"}},
        {"20 hours apart", kPrevious.addSecs(20 * 3600), {"", "", ""}},
        {"previous scan later", kPrevious.addDays(-60), {"22", "38", "-22"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("xopa.csv");
        Grid out;
        ASSERT_TRUE(CreateXOPAFile(current, previous, c.currentDate, kPrevious, out, path).ok);
        QString error;
        const QList<QStringList> records = ReadCsvWithPython(path, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // A header and the three pairs; the unpaired device writes no record.
        ASSERT_EQ(records.size(), 4);
        EXPECT_EQ(records[0], QStringList({"Description", "Make", "Model", "Total Volume", "Total BW Volume",
                                           "Total Color Volume", "Total Print Volume", "Total Copy Volume",
                                           "Scan Volume", "IP Address", "Serial Number", "Location"}));
        for (int i = 0; i < 3; ++i) {
            const QStringList& r = records[i + 1];
            ASSERT_EQ(r.size(), 12);
            EXPECT_EQ(r[0], "Desc, with comma");
            EXPECT_EQ(r[2], "Desc, with comma");
            EXPECT_EQ(r[9], QString("10.0.0.%1").arg(i + 1));
            EXPECT_EQ(r[11], "Floor \"2\"");
            EXPECT_EQ(r[3], c.totals[i]);
            EXPECT_EQ(r[4], c.totals[i]);   // the mono reading follows the B&W print counter
            // Colour counters are 0 in both scans and the copy counter is 10 in both, so both
            // volumes are 0 whenever there is a period.
            EXPECT_EQ(r[5], c.totals[i].isEmpty() ? "" : "0");
            EXPECT_EQ(r[7], c.totals[i].isEmpty() ? "" : "0");
            EXPECT_EQ(r[8], "");   // scan counters that are empty give no volume
        }
        // The first device's print counter "x" is no number; the second's 500 − 500 gives 0 when
        // the period allows volumes.
        EXPECT_EQ(records[1][6], "");   // a print counter that is no number
        EXPECT_EQ(records[2][6], c.totals[0].isEmpty() ? "" : "0");
    }
}

// ---- Compass ------------------------------------------------------------------------

TEST(CompassExport, PairsGiveTwoReadingsWithDailyRatePlusOne)
{
    const Grid previous = ScanGrid({
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "A"}, {"idxModel", "Old model"}, {"idxDeviceTotal", "1000"},
         {"idxMonoTotal", "800"}, {"idxColourTotal", "200"}},
        {{"idxIP", "10.0.0.2"}, {"idxSerialNumber", "B"}, {"idxDeviceTotal", "100"}},
        {{"idxIP", "10.0.0.3"}, {"idxSerialNumber", "C"}, {"idxDeviceTotal", "7"}},   // only previous
    });
    const Grid current = ScanGrid({
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "A"}, {"idxModel", "M1"}, {"idxLocation", "Hall"},
         {"idxManufacturer", "Acme"}, {"idxDeviceDescription", "D1"}, {"idxAssetNo", "A-1"},
         {"idxDeviceTotal", "2000"}, {"idxMonoTotal", "1500"}, {"idxColourTotal", "500"}},
        {{"idxIP", "10.0.0.2"}, {"idxSerialNumber", "B"}, {"idxDeviceTotal", "125"}},
        {{"idxIP", "10.0.0.4"}, {"idxSerialNumber", "D"}, {"idxDeviceTotal", "50"}, {"idxMonoTotal", "50"}},
    });
    // Ten days between the scans.
    const QDateTime now = kPrevious.addDays(10);
    QTemporaryDir dir;
    const QString path = dir.filePath("compass.csv");
    ASSERT_TRUE(CreateCompassFile(current, previous, now, kPrevious, path, kUs).ok);
    QString error;
    const QList<QStringList> records = ReadCsvWithPython(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(records.size(), 6);
    ASSERT_EQ(records[0].size(), 25);
    EXPECT_EQ(records[0][0], "Date");
    EXPECT_EQ(records[0][8], "Billing Zip_Postal Code");
    EXPECT_EQ(records[0][24], "Yearly Average");

    const QString previousDate = kUs.toString(kPrevious.date(), QLocale::ShortFormat);
    const QString currentDate = kUs.toString(now.date(), QLocale::ShortFormat);
    const struct {
        QString date, ip, model, total, mono, colour, monthly, quarterly, yearly;
    } rows[] = {
        {previousDate, "10.0.0.1", "M1", "1000", "800", "200", "3131", "9090", "36865"},
        {currentDate, "10.0.0.1", "M1", "2000", "1500", "500", "3131", "9090", "36865"},
        // 25 pages in 10 days: 2.5 rounds to 2, plus one.
        {previousDate, "10.0.0.2", "", "100", "", "", "93", "270", "1095"},
        {currentDate, "10.0.0.2", "", "125", "", "", "93", "270", "1095"},
        {currentDate, "10.0.0.4", "", "50", "50", "", "0", "0", "0"},
    };
    for (int i = 0; i < 5; ++i) {
        const QStringList& r = records[i + 1];
        SCOPED_TRACE(i);
        ASSERT_EQ(r.size(), 25);
        EXPECT_EQ(r[0], rows[i].date);
        EXPECT_EQ(r[11], rows[i].ip);
        EXPECT_EQ(r[14], rows[i].model);
        EXPECT_EQ(r[19], rows[i].total);
        EXPECT_EQ(r[20], rows[i].mono);
        EXPECT_EQ(r[21], rows[i].colour);
        EXPECT_EQ(r[22], rows[i].monthly);
        EXPECT_EQ(r[23], rows[i].quarterly);
        EXPECT_EQ(r[24], rows[i].yearly);
    }
    EXPECT_EQ(records[1][17], "Hall");
    EXPECT_EQ(records[1][13], "Acme");
    EXPECT_EQ(records[1][18], "A-1");
    EXPECT_EQ(records[1][1], "");
}

TEST(CompassExport, SameDayCountsOneDayAndABadTotalWritesNothing)
{
    const Grid previous = ScanGrid({{{"idxIP", "10.0.0.1"}, {"idxDeviceTotal", "1000"}}});
    const Grid current = ScanGrid({{{"idxIP", "10.0.0.1"}, {"idxDeviceTotal", "1010"}}});
    FileResult result;
    // One hour apart is zero whole days, which counts as one: 10 pages a day plus one gives 11,
    // times 31 for the month.
    const std::optional<Grid> grid =
        BuildCompassGrid(current, previous, kPrevious.addSecs(3600), kPrevious, kUs, result);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->cell(col("idxCompassMonthlyAverage"), 1), QString::number(11 * 31));

    const Grid bad = ScanGrid({{{"idxIP", "10.0.0.1"}, {"idxDeviceTotal", "n/a"}}});
    QTemporaryDir dir;
    const QString path = dir.filePath("compass.csv");
    // A paired total that is no number fails the export, and the error quotes the text and names
    // its row; no file is left.
    const FileResult written = CreateCompassFile(bad, previous, kPrevious.addDays(3), kPrevious, path, kUs);
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(written.error.contains("'n/a'")) << written.error.toStdString();
    EXPECT_TRUE(written.error.contains("row 1")) << written.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    // An unpaired row's total is copied as text and cannot fail.
    EXPECT_TRUE(CreateCompassFile(bad, ScanGrid({}), kPrevious.addDays(3), kPrevious, path, kUs).ok);
}

// ---- AssetDB ------------------------------------------------------------------------

TEST(AssetDbExport, CopiesEveryRowWithTheMacDashedReadBackAsCsv)
{
    // The MAC has spaces, a tab and surrounding blanks; the model holds a comma.
    const Grid current = ScanGrid({
        {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "S1"}, {"idxMACAddress", " 00 1B A9 0C 11 22 \t"},
         {"idxMonoTotal", "12"}, {"idxColourTotal", "3"}, {"idxScanTime", "12/10/26 9:00:00 AM"},
         {"idxModel", "M, 1"}, {"idxBWCost", "0.01"}},
        {{"idxIP", "10.0.0.2"}},   // no serial number, no MAC
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("assetdb.csv");
    ASSERT_TRUE(CreateAssetDBFile(current, path).ok);
    QString error;
    const QList<QStringList> records = ReadCsvWithPython(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(records.size(), 3);
    ASSERT_EQ(records[0].size(), 46);
    EXPECT_EQ(records[0][8], "B&W A4");
    EXPECT_EQ(records[0][40], "MAC");
    EXPECT_EQ(records[0][45], "Scan Time");
    EXPECT_EQ(records[1][0], "10.0.0.1");
    EXPECT_EQ(records[1][8], "12");
    EXPECT_EQ(records[1][9], "3");
    // Surrounding white space is trimmed and the inner spaces become dashes.
    EXPECT_EQ(records[1][40], "00-1B-A9-0C-11-22");
    EXPECT_EQ(records[1][42], "M, 1");
    EXPECT_EQ(records[1][44], "0.01");
    EXPECT_EQ(records[1][45], "12/10/26 9:00:00 AM");
    EXPECT_EQ(records[2][0], "10.0.0.2");
    EXPECT_EQ(records[2][40], "");

    const QString empty = dir.filePath("empty.csv");
    // An empty grid still gives a header and one record of 46 empty fields.
    ASSERT_TRUE(CreateAssetDBFile(ScanGrid({}), empty).ok);
    const QList<QStringList> emptyRecords = ReadCsvWithPython(empty, &error);
    ASSERT_EQ(emptyRecords.size(), 2);
    EXPECT_EQ(emptyRecords[1], QStringList(46, QString()));
}

// ---- CST ----------------------------------------------------------------------------

ScanRow cstDevice(const char* ip, const char* largeBW, const char* largeColour, const char* mono,
                  const char* colour, const char* duplex, const QString& scanTime)
{
    // Every device gets the same serial, location, model and maker; only the counters and scan
    // time differ.
    return {{"idxIP", ip},        {"idxSerialNumber", "SN"},   {"idxLocation", "Room 1"},
            {"idxModel", "M9"},   {"idxManufacturer", "Acme"}, {"idxLargeBW", largeBW},
            {"idxLargeColour", largeColour}, {"idxMonoTotal", mono}, {"idxColourTotal", colour},
            {"idxDuplexTotalCount", duplex}, {"idxScanTime", scanTime}};
}

TEST(CstExport, FillsTheTemplateFromRowFourAndLeavesTheTemplateAlone)
{
    // Half a minute before midnight, so a date reading that drifted by any time would land on the
    // next day.
    const QDateTime scanned(QDate(2026, 12, 10), QTime(23, 59, 30));
    const QString when = ScanTimeText(scanned, kUs);
    // Device 1 to 4 hold the edge cases of the Y/N columns; devices 5 to 10 fill up to row 13.
    const Grid current = ScanGrid({
        cstDevice("10.0.0.1", "0", "0", "100", "0", "0", when),
        cstDevice("10.0.0.2", "0", "0", "100", "5", "", when),
        cstDevice("10.0.0.3", "7", "0", "100", "0", "12", when),
        cstDevice("10.0.0.4", "0", "3", "100", "3", "0 ", when),
        cstDevice("10.0.0.5", "0", "0", "1", "0", "0", when),
        cstDevice("10.0.0.6", "0", "0", "1", "0", "0", when),
        cstDevice("10.0.0.7", "0", "0", "1", "0", "0", when),
        cstDevice("10.0.0.8", "0", "0", "1", "0", "0", when),
        cstDevice("10.0.0.9", "0", "0", "1", "0", "0", when),
        cstDevice("10.0.0.10", "4", "6", "50", "20", "0", when),
    });
    // The template's hash before and after must match: the export writes into a copy and leaves
    // the template's file alone.
    const QByteArray before = hashOf(templatePath());
    ASSERT_FALSE(before.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("cst.xls");
    const FileResult result = CreateCSTFile(current, scanned, "Client Ltd", templatePath(), path, kUs);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(hashOf(templatePath()), before);

    const XlrdSheet sheet = XlrdSheet::read(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_TRUE(sheet.log.isEmpty()) << sheet.log.toStdString();
    // Ten devices written from row index 3 fill rows 3 to 12, so 13 rows.
    EXPECT_EQ(sheet.rows, 13);
    EXPECT_EQ(sheet.cell(0, 0).text, "CST 1st Assessment Data");
    EXPECT_EQ(sheet.cell(2, 0).text, "No");
    EXPECT_EQ(sheet.cell(2, 24).text, "Date");
    EXPECT_EQ(sheet.cell(2, 29).text, "Remarks");

    // Columns N, O, T, U, V of devices 1 to 4.
    const char* yesNo[4][5] = {
        {"N", "N", "N", "N", "N"},
        {"Y", "N", "Y", "N", "Y"},   // an empty duplex cell is not "0"; a colour total alone turns T
        {"Y", "Y", "N", "Y", "Y"},
        {"Y", "Y", "Y", "Y", "Y"},   // "0 " is not the text "0"
    };
    const int yesNoCols[5] = {13, 14, 19, 20, 21};
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(sheet.cell(3 + d, yesNoCols[k]).text, yesNo[d][k]) << "device " << d + 1 << " col " << yesNoCols[k];

    const struct {
        int col;
        const char* type;
        QString text;
        double number;
        QString format;
    } row13[] = {
        {0, "number", "", 10, ""},       {1, "number", "", 10, ""},   {2, "text", "Client Ltd", 0, ""},
        {3, "text", "N/A", 0, ""},       {4, "text", "N/A", 0, ""},   {5, "text", "Room 1", 0, ""},
        {6, "text", "L", 0, ""},         {7, "text", "Acme", 0, ""},  {8, "text", "M9", 0, ""},
        {9, "text", "10.0.0.10", 0, ""}, {10, "text", "SN", 0, ""},   {11, "text", "", 0, ""},
        {12, "text", "N", 0, ""},        {15, "text", "Y", 0, ""},    {16, "text", "Y", 0, ""},
        {17, "text", "N", 0, ""},        {18, "text", "Y", 0, ""},    {22, "number", "", 0, "0.0000"},
        {23, "number", "", 0, "0.0000"}, {25, "number", "", 46, ""},  {26, "number", "", 14, ""},
        {27, "number", "", 4, ""},       {28, "number", "", 6, ""},   {29, "text", "", 0, ""},
    };
    // Row index 12 is device 10. Its mono 50 less 4 large B&W gives 46 in column 25, and colour 20
    // less 6 large colour gives 14 in column 26; the running number 10 is in columns 0 and 1, and
    // every cell keeps a style.
    for (const auto& c : row13) {
        const XlrdCell cell = sheet.cell(12, c.col);
        SCOPED_TRACE(c.col);
        EXPECT_EQ(cell.type, c.type);
        if (QString(c.type) == "text") {
            EXPECT_EQ(cell.text, c.text);
        } else if (QString(c.type) == "number") {
            EXPECT_EQ(cell.number, c.number);
        }
        if (!c.format.isEmpty()) {
            EXPECT_EQ(cell.format, c.format);
        }
        EXPECT_TRUE(cell.cellStyle);
    }
    EXPECT_EQ(sheet.cell(3, 0).number, 1);
    // Device 1's scan time becomes a date cell formatted as a date alone.
    const XlrdCell date = sheet.cell(3, 24);
    EXPECT_EQ(date.type, "date");
    EXPECT_EQ(date.date, "2026-12-10");
    EXPECT_EQ(date.number, 46366);   // the date without its time
    EXPECT_EQ(date.format, "YYYY-MM-DD");
    EXPECT_TRUE(date.cellStyle);
}

TEST(CstExport, TemplateRowsFourTo5000GoAndRow5001MovesUp)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath("foreign.xls");
    QString pyError;
    // Builds a foreign template: a heading, old rows at indices 3 to 4999, and at index 5000 one
    // cell in column 0 and one in column 31, past column AD.
    RunPython("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('T')\ns.write(0, 0, 'Head')\n"
              "for r in range(3, 5000):\n    s.write(r, 0, 'old %d' % r)\n"
              "s.write(5000, 0, 'moved')\ns.write(5000, 31, 'beyond AD')\nb.save(sys.argv[1])\n",
              {foreign}, &pyError);
    ASSERT_TRUE(pyError.isEmpty()) << pyError.toStdString();
    // A scan saved under German regional settings, exported in an American session.
    const QDateTime scanned(QDate(2026, 1, 2), QTime(8, 0));
    const QString when = ScanTimeText(scanned, QLocale(QLocale::German, QLocale::Germany));
    const Grid current = ScanGrid({cstDevice("10.0.0.1", "0", "0", "5", "0", "0", when)});
    const QString path = dir.filePath("cst.xls");
    const FileResult result = CreateCSTFile(current, scanned, "Site", foreign, path, kUs);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const XlrdSheet sheet = XlrdSheet::read(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // The old rows at indices 3 to 4999 are gone and the row at index 5000 now sits at index 3,
    // giving four rows. Device 1 overwrites column 0 of that row, while column 31 lies past the
    // written columns and keeps its text.
    EXPECT_EQ(sheet.rows, 4);
    EXPECT_EQ(sheet.cell(0, 0).text, "Head");
    EXPECT_EQ(sheet.cell(3, 0).number, 1);   // the first device overwrites what it sets
    EXPECT_EQ(sheet.cell(3, 31).text, "beyond AD");
    // A scan time written in German format still reads as its date in a US session.
    EXPECT_EQ(sheet.cell(3, 24).date, "2026-01-02");
}

// A row's scan time that reads two ways takes the day the rest of the program
// dates the scan with: the reading near the scan date, else the scan date's
// own choice (the session's reading, else the latest that the scan date
// allows); the scan date never stands in for a text that reads as a date.
TEST(CstExport, AScanTimeThatReadsTwoWaysTakesTheDayOfTheScanDate)
{
    const QLocale australia(QStringLiteral("en_AU")), germany(QLocale::German, QLocale::Germany);
    const QDateTime march4(QDate(2026, 3, 4), QTime(13, 5, 6));
    // Both devices carry scan times in Australian day-first form, five minutes apart, and every
    // case expects both on one day: 4 March reads as 3 April in the US order.
    const Grid current = ScanGrid({cstDevice("10.0.0.1", "0", "0", "5", "0", "0", ScanTimeText(march4, australia)),
                                   cstDevice("10.0.0.2", "0", "0", "5", "0", "0",
                                             ScanTimeText(march4.addSecs(300), australia))});
    const struct {
        const char* name;
        QDateTime scanDate;
        QLocale session;
        const char* day;
    } cases[] = {
        {"the scan date settles it", march4.addSecs(-60), kUs, "2026-03-04"},
        {"the session's reading", QDateTime(QDate(2026, 4, 3), QTime(13, 5, 6)), kUs, "2026-04-03"},
        {"no reading is the session's", QDateTime(QDate(2026, 12, 1), QTime(9, 0)), germany, "2026-04-03"},
        {"no scan date", QDateTime(), kUs, "2026-04-03"},
        {"no scan date, no reading is the session's", QDateTime(), germany, "2026-04-03"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("%1.xls").arg(c.name));
        // The session locale and the scan date change per case; template and devices stay the
        // same.
        const FileResult result = CreateCSTFile(current, c.scanDate, "Site", templatePath(), path, c.session);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const XlrdSheet sheet = XlrdSheet::read(path);
        ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
        EXPECT_EQ(sheet.cell(3, 24).date.toStdString(), c.day);
        EXPECT_EQ(sheet.cell(4, 24).date.toStdString(), c.day);
    }
}

TEST(CstExport, FailuresGiveAClearErrorAndNoFile)
{
    QTemporaryDir dir;
    const QString when = ScanTimeText(QDateTime(QDate(2026, 1, 2), QTime(8, 0)), kUs);
    const QString garbage = dir.filePath("garbage.xls");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("IP Address,Serial\r\n10.0.0.1,X\r\n");
    }
    const Grid good = ScanGrid({cstDevice("10.0.0.1", "0", "0", "5", "0", "0", when)});
    const QDateTime scanDate(QDate(2026, 1, 2), QTime(8, 0));
    const struct {
        const char* name;
        Grid scan;
        QDateTime scanDate;
        QString templateFile;
        QString expected;
    } cases[] = {
        {"missing template", good, scanDate, dir.filePath("none.xls"), "template"},
        {"template that is no workbook", good, scanDate, garbage, "template"},
        {"counter that is no number", ScanGrid({cstDevice("10.0.0.1", "0", "0", "5", "0", "0", when),
                                                cstDevice("10.0.0.2", "0", "1.5", "5", "0", "0", when)}),
         scanDate, templatePath(), "row 2"},
        {"scan time that is no date", ScanGrid({cstDevice("10.0.0.1", "0", "0", "5", "0", "0", "yesterday")}),
         scanDate, templatePath(), "'yesterday'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("%1.xls").arg(c.name));
        const FileResult result = CreateCSTFile(c.scan, c.scanDate, "Site", c.templateFile, path, kUs);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.expected)) << result.error.toStdString();
        // No case may leave its output file behind.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(ExportFiles, AFolderThatCannotBeWrittenGivesAnError)
{
    const Grid current = ScanGrid({{{"idxIP", "10.0.0.1"}}});
    // The folder does not exist, so none of the three exports can create its file.
    const QString path = QStringLiteral("/nonexistent-folder/out.xls");
    Grid out;
    EXPECT_FALSE(CreateDocuAuditFile(current, current, out, path).ok);
    EXPECT_FALSE(CreateAssetDBFile(current, path).ok);
    EXPECT_FALSE(CreateXOPAFile(current, current, kPrevious, kPrevious, out, path).ok);
}

} // namespace
