// Workbooks opened by a second spreadsheet program: LibreOffice converts them
// to its own flat format, which is read for cell types, values and formats.
#include "ColumnIndex.h"
#include "GridWorkbook.h"
#include "ScanDate.h"
#include "ScanFixtures.h"
#include "XlrdReader.h"
#include "export/CstExport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Cells of the first table of a flat document: [type, value, decimal places].
const char* kFlatCells = R"PY(
import json, sys, xml.etree.ElementTree as ET
ns = {'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
      'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
      'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'number': 'urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0'}
q = lambda p, n: '{%s}%s' % (ns[p], n)
root = ET.parse(sys.argv[1]).getroot()
decimals = {}
for s in root.iter(q('number', 'number-style')):
    n = s.find('number:number', ns)
    decimals[s.get(q('style', 'name'))] = n.get(q('number', 'decimal-places')) if n is not None else None
cellStyles = {s.get(q('style', 'name')): s.get(q('style', 'data-style-name')) for s in root.iter(q('style', 'style'))}
rows = []
for row in root.find('.//table:table', ns).iter(q('table', 'table-row')):
    cells = []
    for cell in row.findall('table:table-cell', ns):
        kind = cell.get(q('office', 'value-type'), '')
        value = cell.get(q('office', 'date-value')) if kind == 'date' else cell.get(q('office', 'value'))
        if kind == 'string':
            value = '\n'.join(''.join(p.itertext()) for p in cell.findall('{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'))
        places = decimals.get(cellStyles.get(cell.get(q('table', 'style-name'))))
        for _ in range(min(int(cell.get(q('table', 'number-columns-repeated'), '1')), 64)):
            cells.append([kind, value, places])
    for _ in range(min(int(row.get(q('table', 'number-rows-repeated'), '1')), 5)):
        rows.append(cells)
print(json.dumps(rows))
)PY";

// Converts the files to flat documents in `dir`; false when LibreOffice fails.
bool convert(const QTemporaryDir& dir, const QStringList& files)
{
    // The user installation points into the temporary directory, so LibreOffice runs on a fresh
    // profile of its own. Each converted file lands in dir/out under its own base name with the
    // .fods extension, which is how the test finds it afterwards.
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"),
                  QStringList{"--headless", "--norestore", "-env:UserInstallation=file://" + dir.filePath("profile"),
                              "--convert-to", "fods", "--outdir", dir.filePath("out")} +
                      files);
    // Waits at most 240000 ms (four minutes). A timeout, a process that never started or a
    // non-zero exit code all give false.
    return soffice.waitForFinished(240000) && soffice.exitCode() == 0;
}

// Runs kFlatCells through RunPython with the document path as its one argument. Any error text
// fails the test without stopping it. Unparsable output gives an empty array, so later lookups see
// empty cells. The script keeps at most 64 copies of a column-repeated cell and 5 copies of a
// repeated row, so trailing blank ranges stay small. A cell gets a decimal count only when its
// style names a number style that has a number element.
QJsonArray flatCells(const QString& path)
{
    QString error;
    const QString output = RunPython(QString::fromUtf8(kFlatCells), {path}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return QJsonDocument::fromJson(output.toUtf8()).array();
}

// An out-of-range row or column yields an undefined value, which converts to an empty array. A
// missing cell therefore fails the comparison instead of crashing.
QJsonArray cellAt(const QJsonArray& rows, int row, int col)
{
    return rows.at(row).toArray().at(col).toArray();
}

TEST(LibreOffice, ReadsSplitStringsAndTheFilledTemplate)
{
    // Holds the grid workbook, the filled template, the LibreOffice profile and the converted
    // output; all of it is removed when the test ends.
    QTemporaryDir dir;
    // Texts that cross the shared-string records at every kind of place.
    std::vector<std::vector<std::string>> rows{{std::string(8213, 'x'), "42", "007"}};
    std::vector<std::string> texts;
    // The pieces take 1, 2, 3 and 4 bytes in UTF-8, and the last one needs a surrogate pair in
    // UTF-16.
    const char* pieces[] = {"a", "é", "日", "🖨"};
    for (int i = 0; i < 1500; ++i) {
        // Every seventh text starts with the four-byte piece.
        std::string s = i % 7 == 0 ? "🖨" : "";
        // Each text has 1 to 150 pieces. When i is a multiple of 3 the pieces cycle through all
        // four, otherwise only through the first two. For example, i = 3 gives 1 + 111 = 112
        // pieces, starting at the fourth piece.
        for (int k = 0; k < 1 + (i * 37) % 150; ++k)
            s += pieces[(i + k) % (i % 3 == 0 ? 4 : 2)];
        // The "#" and index suffix makes every text unique, so a row read back from the wrong
        // place is caught.
        texts.push_back(s + "#" + std::to_string(i));
        rows.push_back({texts.back()});
    }
    workbook::Bytes bytes;
    std::string error;
    // Row 0 holds an 8213-character text, "42" and "007". Every later row holds one generated
    // text.
    ASSERT_TRUE(workbook::GridWorkbookBytes(rows, bytes, error)) << error;
    QFile grid(dir.filePath("grid.xls"));
    ASSERT_TRUE(grid.open(QIODevice::WriteOnly));
    grid.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    grid.close();

    // The US locale fixes both the scan time text and the formats that CreateCSTFile writes.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime scanned(QDate(2026, 12, 10), QTime(17, 5));
    const Grid scan = ScanGrid({{{"idxIP", "10.0.0.1"}, {"idxLargeBW", "2"}, {"idxLargeColour", "0"},
                                 {"idxMonoTotal", "10"}, {"idxColourTotal", "0"}, {"idxDuplexTotalCount", "0"},
                                 {"idxScanTime", ScanTimeText(scanned, us)}}});
    const QString cst = dir.filePath("cst.xls");
    // Fills the template from the source tree's resources directory with one scanned device and
    // the customer name.
    ASSERT_TRUE(CreateCSTFile(scan, scanned, "Zürich Ltd",
                              QStringLiteral(QUILLON_SOURCE_DIR "/resources/") + CstTemplateFileName(), cst, us)
                    .ok);

    // Both workbooks are converted in a single LibreOffice run.
    ASSERT_TRUE(convert(dir, {grid.fileName(), cst}));
    const QJsonArray gridCells = flatCells(dir.filePath("out/grid.fods"));
    EXPECT_EQ(cellAt(gridCells, 0, 0).at(1).toString().size(), 8213);
    // "42" must come back as a number with no decimal places, while "007" must stay text and keep
    // its leading zeros.
    EXPECT_EQ(cellAt(gridCells, 0, 1), QJsonArray({"float", "42", QJsonValue()}));
    EXPECT_EQ(cellAt(gridCells, 0, 2).at(1).toString(), "007");
    // Row 0 holds the three cells above, so text i sits in row i + 1. ASSERT stops at the first
    // mismatch and reports its index.
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(cellAt(gridCells, int(i) + 1, 0).at(1).toString(), QString::fromStdString(texts[i])) << i;

    const QJsonArray cstCells = flatCells(dir.filePath("out/cst.fods"));
    // Rows and columns are zero-based positions in the first table of the filled template.
    EXPECT_EQ(cellAt(cstCells, 2, 0).at(1).toString(), "No");
    EXPECT_EQ(cellAt(cstCells, 3, 0), QJsonArray({"float", "1", QJsonValue()}));
    EXPECT_EQ(cellAt(cstCells, 3, 2).at(1).toString(), "Zürich Ltd");
    EXPECT_EQ(cellAt(cstCells, 3, 22), QJsonArray({"float", "0", "4"}));   // shown as 0.0000
    EXPECT_EQ(cellAt(cstCells, 3, 24).at(0).toString(), "date");
    // Only the date part is checked; a time part may follow it in the date value.
    EXPECT_TRUE(cellAt(cstCells, 3, 24).at(1).toString().startsWith("2026-12-10")) << cellAt(cstCells, 3, 24).at(1).toString().toStdString();
    EXPECT_EQ(cellAt(cstCells, 3, 25), QJsonArray({"float", "8", QJsonValue()}));
}

} // namespace
