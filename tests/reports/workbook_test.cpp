/*
 * Checks the writer that turns a table of strings into an .xls workbook, and the Workbook class
 * that reads, edits and saves one, judging the results with a second reader, XlrdSheet, and with
 * Python scripts run through RunPython. Files go to temporary directories through writeBytes and
 * come back through readBytes, while gridBytes wraps GridWorkbookBytes and records its error in
 * the test. streamOf reopens a file with Workbook::read and takes its bare workbook stream.
 * checkStructure then walks that stream record by record with NextRecord, checking the offsets,
 * record sizes and dimensions that the readers pass over. Templates from another program are made
 * by xlwt scripts before Workbook edits them.
 */
#include "BiffBytes.h"
#include "GridWorkbook.h"
#include "Workbook.h"
#include "XlrdReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <random>
#include <set>

using namespace workbook;

namespace {

// The open is checked with EXPECT, so a failure is recorded and the path is still returned for the
// reader to report on.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const Bytes& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

Bytes readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// A failure of GridWorkbookBytes fails the calling test with its error text; the bytes are
// returned either way.
Bytes gridBytes(const std::vector<std::vector<std::string>>& rows)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(GridWorkbookBytes(rows, bytes, error)) << error;
    return bytes;
}

// The structure that the readers themselves do not check: every offset lands
// on the record it names, no record is longer than the format allows, the
// dimensions cover the cells.
void checkStructure(const Bytes& stream)
{
    // Maps each record's start offset to its id; operator[] below inserts id 0 for an offset with
    // no record, which never equals the id a pointer must name.
    std::map<std::size_t, std::uint16_t> recordAt;
    std::size_t offset = 0;
    StreamRecord r;
    std::string error;
    std::vector<StreamRecord> records;
    while (offset < stream.size()) {
        // An id of 0 with a zero low size byte is taken as padding; the bounds check comes before
        // the later bytes are read.
        if (stream[offset] == 0 && offset + 4 <= stream.size() && stream[offset + 1] == 0 && stream[offset + 2] == 0)
            break;   // the zero padding after the last EOF
        // NextRecord moves offset past the record; a failed ASSERT here leaves checkStructure, not
        // the test.
        ASSERT_TRUE(NextRecord(stream.data(), stream.size(), offset, r, error)) << error;
        ASSERT_LE(r.size, kMaxRecordData) << "record " << std::hex << r.id;
        recordAt[r.offset] = r.id;
        records.push_back(r);
    }
    // Little-endian reads; the top byte is widened to 32 bits before its shift, so a byte of 0x80
    // or more is not shifted into the sign of an int.
    const auto u32at = [](const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); };
    const auto u16at = [](const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); };
    // Minimums start above any row or column, and a maximum of -1 means no cell record was seen.
    int rowsSeen = 0, cellRowMin = 1 << 20, cellRowMax = -1, cellColMin = 1 << 20, cellColMax = -1;
    std::vector<std::size_t> rowOffsets;
    for (const StreamRecord& rec : records) {
        switch (rec.id) {
        // BoundSheet8: its first four bytes are the stream offset of the sheet's BOF record,
        // 0x0809.
        case 0x0085:
            EXPECT_EQ(recordAt[u32at(rec.data)], 0x0809) << "BoundSheet8 offset";
            break;
        // Index: bytes 12 to 15 hold the offset of DefColWidth (0x0055), and from byte 16 each
        // four bytes hold the offset of one DBCell.
        case 0x020B: {
            if (u32at(rec.data + 12) != 0) {   // a sheet without DefColWidth has none to point at
                EXPECT_EQ(recordAt[u32at(rec.data + 12)], 0x0055) << "Index points at DefColWidth";
            }
            for (std::size_t i = 16; i + 4 <= rec.size; i += 4)
                EXPECT_EQ(recordAt[u32at(rec.data + i)], 0x00D7) << "Index points at DBCell";
            break;
        }
        case 0x00D7: {
            // The first four bytes are the distance back from the DBCell's own start to the first
            // Row of its block, e.g. a DBCell at 5000 holding 600 names a Row at 4400.
            const std::size_t firstRow = rec.offset - u32at(rec.data);
            EXPECT_EQ(recordAt[firstRow], 0x0208) << "DBCell points back at its first Row";
            // A Row record takes 20 bytes with its header, so the first cell offset counts from
            // the end of that Row and each later one adds to the previous.
            std::size_t at = firstRow + 20;
            for (std::size_t i = 4; i + 2 <= rec.size; i += 2) {
                at += u16at(rec.data + i);
                EXPECT_TRUE(recordAt.count(at)) << "DBCell row offset lands on a record";
            }
            break;
        }
        case 0x0208:
            ++rowsSeen;
            break;
        // LabelSst, Number, RK and Blank records all begin with a 16-bit row and then a 16-bit
        // column.
        case 0x00FD: case 0x0203: case 0x027E: case 0x0201: {
            const int row = u16at(rec.data), col = u16at(rec.data + 2);
            cellRowMin = std::min(cellRowMin, row), cellRowMax = std::max(cellRowMax, row);
            cellColMin = std::min(cellColMin, col), cellColMax = std::max(cellColMax, col);
            break;
        }
        default:
            break;
        }
    }
    // Dimensions: first row and one past the last row as 32-bit values, then first column and one
    // past the last as 16-bit; a sheet with no cells is not checked.
    for (const StreamRecord& rec : records) {
        if (rec.id != 0x0200 || cellRowMax < 0)
            continue;
        EXPECT_LE(u32at(rec.data), std::uint32_t(cellRowMin));
        EXPECT_GT(u32at(rec.data + 4), std::uint32_t(cellRowMax));
        EXPECT_LE(u16at(rec.data + 8), cellColMin);
        EXPECT_GT(u16at(rec.data + 10), cellColMax);
    }
}

// Reads the whole file with Workbook::read and gives back its workbook stream from toStream; the
// stream stays empty when reading fails.
Bytes streamOf(const Bytes& file)
{
    std::string error;
    const std::optional<Workbook> wb = Workbook::read(file.data(), file.size(), error);
    EXPECT_TRUE(wb) << error;
    Bytes stream;
    if (wb) {
        EXPECT_TRUE(wb->toStream(stream, error)) << error;
    }
    return stream;
}

TEST(GridWorkbook, TypesEachCellAsASpreadsheetTakesATypedValue)
{
    // Plain integers of up to 15 digits, with at most a leading minus, become numbers; a sixteenth
    // digit, a leading zero or plus, -0, a decimal point or a space keep the text, and CRLF reads
    // back as LF.
    const struct {
        std::string text;
        const char* type;
        double number;
        const char* readBack;
    } cases[] = {
        {"0", "number", 0, ""},
        {"42", "number", 42, ""},
        {"-17", "number", -17, ""},
        {"123456789012345", "number", 123456789012345.0, ""},
        {"536870912", "number", 536870912, ""},       // past the small integer form
        {"-536870913", "number", -536870913, ""},
        {"1234567890123456", "text", 0, "1234567890123456"},   // a serial number of 16 digits
        {"007", "text", 0, "007"},
        {"-0", "text", 0, "-0"},
        {"+5", "text", 0, "+5"},
        {"1.5", "text", 0, "1.5"},
        {" 12", "text", 0, " 12"},
        {"12 345", "text", 0, "12 345"},
        {"", "empty", 0, ""},
        {"two\r\nlines", "text", 0, "two\nlines"},
        {"Zürich Straße", "text", 0, "Zürich Straße"},
        {"東京 プリンター", "text", 0, "東京 プリンター"},
        {"🖨 printer", "text", 0, "🖨 printer"},
    };
    // Row 0 holds the caption, and case i sits in row i + 1, column 1, beside a text cell.
    std::vector<std::vector<std::string>> rows{{"caption"}};
    for (const auto& c : cases)
        rows.push_back({"left", c.text});

    QTemporaryDir dir;
    const Bytes bytes = gridBytes(rows);
    const XlrdSheet sheet = XlrdSheet::read(writeBytes(dir, "types.xls", bytes));
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // The second reader must also log no warning about the file.
    EXPECT_TRUE(sheet.log.isEmpty()) << sheet.log.toStdString();
    EXPECT_EQ(sheet.cell(0, 0).text, "caption");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const XlrdCell cell = sheet.cell(int(i) + 1, 1);
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(cell.type, cases[i].type);
        if (cell.type == "number") {
            EXPECT_EQ(cell.number, cases[i].number);
        } else if (cell.type == "text") {
            EXPECT_EQ(cell.text, QString::fromStdString(cases[i].readBack));
        }
    }
    // The file is also reopened by Workbook and its records are checked.
    checkStructure(streamOf(bytes));
}

// Texts of every kind and length, laid so that records end before, inside and
// right after a string's header and between the two halves of a character pair.
std::vector<std::string> awkwardTexts()
{
    std::vector<std::string> texts;
    texts.push_back(std::string(8213, 'x'));   // fills the first record to its last byte
    texts.push_back("after the exact end");
    // A fixed seed gives the same 3000 texts on each run.
    std::mt19937 random(7);
    const char* pieces[] = {"a", "é", "Ω", "日", "🖨", "z9", "ß"};
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        // Lengths run from 1 to 120 pieces; about one text in three mixes all seven pieces, the
        // rest use only a and é, and about one in eleven starts with the four-byte emoji.
        const int length = 1 + int(random() % 120);
        const bool wide = random() % 3 == 0;
        const bool emojiFirst = random() % 11 == 0;
        if (emojiFirst)
            s += "🖨";
        for (int k = 0; k < length; ++k)
            s += wide ? pieces[random() % 7] : pieces[random() % 2 == 0 ? 0 : 5];
        // Pieces never contain #, so the # and number end every random text differently and no two
        // are equal.
        s += '#';
        s += std::to_string(i);
        texts.push_back(s);
    }
    std::string longWide;
    // A long text mixing characters of one UTF-16 unit with emoji that take a pair, every fifth
    // character.
    for (int i = 0; i < 9000; ++i)
        longWide += i % 5 == 0 ? "🖨" : "日";
    texts.push_back(longWide);
    return texts;
}

TEST(GridWorkbook, ManyAndLongTextsSurviveTheSplitSharedStrings)
{
    const std::vector<std::string> texts = awkwardTexts();
    std::vector<std::vector<std::string>> rows;
    // Texts go four to a row: text i lands at row i / 4, column i % 4.
    for (std::size_t i = 0; i < texts.size(); i += 4) {
        std::vector<std::string> row;
        for (std::size_t k = i; k < std::min(texts.size(), i + 4); ++k)
            row.push_back(texts[k]);
        rows.push_back(row);
    }
    // 40000 characters read back as 32767, the most one cell holds.
    rows.push_back({std::string(40000, 'L')});   // past a cell's limit

    QTemporaryDir dir;
    const Bytes bytes = gridBytes(rows);
    const XlrdSheet sheet = XlrdSheet::read(writeBytes(dir, "strings.xls", bytes));
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_TRUE(sheet.log.isEmpty()) << sheet.log.toStdString();

    std::string error;
    // Workbook's own reader must give back the same texts as the second reader.
    const std::optional<Workbook> own = Workbook::read(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(own) << error;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int row = int(i / 4), col = int(i % 4);
        // ASSERT stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(sheet.cell(row, col).text, QString::fromStdString(texts[i])) << "text " << i;
        ASSERT_EQ(own->cell(row, col)->text, texts[i]) << "text " << i;
    }
    EXPECT_EQ(sheet.cell(int(rows.size()) - 1, 0).text.size(), 32767);
    checkStructure(streamOf(bytes));
}

TEST(GridWorkbook, RefusesATableLargerThanASheet)
{
    Bytes bytes;
    std::string error;
    // 257 cells in one row and 65537 rows are each refused; the error text is checked only for the
    // first.
    EXPECT_FALSE(GridWorkbookBytes({std::vector<std::string>(257, "x")}, bytes, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(GridWorkbookBytes(std::vector<std::vector<std::string>>(65537, {"x"}), bytes, error));
}

// A template written by another program (xlwt): three heading rows in bold,
// rows 4 to 5000 filled, row 5001 and a merged block below, a second sheet.
const char* kForeignTemplate = R"PY(
import sys, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet('Assessment')
bold = xlwt.easyxf('font: bold on')
sheet.write(0, 0, 'Title', bold)
sheet.write(1, 0, 'Site:', bold)
sheet.write(1, 1, 'Übersicht 東京')
for c in range(30):
    sheet.write(2, c, 'H%d' % c, bold)
for r in range(3, 5000):
    sheet.write(r, 0, r)
    sheet.write(r, 2, 'filler %d' % r)
sheet.write(5000, 0, 'kept row')
sheet.write(5000, 5, 12.25)
sheet.write_merge(5002, 5003, 0, 3, 'merged below')
book.add_sheet('Other').write(0, 0, 'other sheet')
book.save(sys.argv[1])
)PY";

TEST(WorkbookEdit, DeletesRowsSetsValuesAndFormatsAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("template.xls");
    QString pyError;
    // The xlwt script writes the template to source; any Python error text ends the test.
    RunPython(QString::fromUtf8(kForeignTemplate), {source}, &pyError);
    ASSERT_TRUE(pyError.isEmpty()) << pyError.toStdString();
    const Bytes original = readBytes(source);

    std::string error;
    std::optional<Workbook> wb = Workbook::read(original.data(), original.size(), error);
    ASSERT_TRUE(wb) << error;
    // Rows 3 to 4999 are deleted with both ends included: row 5000 moves up by 4997 to row 3, and
    // the merged rows 5002 and 5003 become 5 and 6.
    ASSERT_TRUE(wb->deleteRows(3, 4999, error)) << error;
    EXPECT_TRUE(wb->setNumber(3, 1, 7));
    EXPECT_TRUE(wb->setNumber(3, 22, 0));
    EXPECT_TRUE(wb->setNumberFormat(3, 22, "0.0000"));
    EXPECT_TRUE(wb->setDate(3, 24, 2026, 12, 10));
    EXPECT_TRUE(wb->setNumberFormat(3, 24, "YYYY-MM-DD"));
    EXPECT_TRUE(wb->setText(4, 0, "next device ✓"));
    EXPECT_TRUE(wb->setDate(4, 24, 2024, 2, 29));
    EXPECT_TRUE(wb->setNumberFormat(4, 24, "YYYY-MM-DD"));
    // Row 65536 and column 256 lie outside a sheet, so these setters return false.
    EXPECT_FALSE(wb->setNumber(65536, 0, 1));
    EXPECT_FALSE(wb->setText(0, 256, "x"));
    Bytes saved;
    ASSERT_TRUE(wb->toBytes(saved, error)) << error;
    const QString target = writeBytes(dir, "edited.xls", saved);

    const XlrdSheet sheet = XlrdSheet::read(target);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_TRUE(sheet.log.isEmpty()) << sheet.log.toStdString();
    // The saved file has one sheet: the template's second sheet is not carried into it.
    EXPECT_EQ(sheet.sheets, 1);
    EXPECT_EQ(sheet.cell(0, 0).text, "Title");
    EXPECT_EQ(sheet.cell(1, 1).text, "Übersicht 東京");
    for (int c = 0; c < 30; ++c)
        EXPECT_EQ(sheet.cell(2, c).text, QString("H%1").arg(c));
    // Row 5001 moved up to row 4; the cells set there replace its values only.
    EXPECT_EQ(sheet.cell(3, 0).text, "kept row");
    EXPECT_EQ(sheet.cell(3, 5).number, 12.25);
    EXPECT_EQ(sheet.cell(3, 1).number, 7);
    EXPECT_EQ(sheet.cell(3, 2).type, "empty");   // row 4's filler went with its row
    EXPECT_EQ(sheet.cell(3, 22).format, "0.0000");
    EXPECT_EQ(sheet.cell(3, 22).type, "number");
    EXPECT_EQ(sheet.cell(3, 24).type, "date");
    EXPECT_EQ(sheet.cell(3, 24).date, "2026-12-10");
    EXPECT_EQ(sheet.cell(3, 24).format, "YYYY-MM-DD");
    EXPECT_EQ(sheet.cell(4, 24).date, "2024-02-29");
    // The template's own cells and the formatted ones all name cell styles
    // (another spreadsheet ignores a number format on a named style).
    for (const auto& [row, col] : {std::pair{0, 0}, {3, 0}, {3, 22}, {3, 24}, {4, 0}, {4, 24}})
        EXPECT_TRUE(sheet.cell(row, col).cellStyle) << row << "," << col;
    EXPECT_EQ(sheet.cell(4, 0).text, "next device ✓");
    EXPECT_EQ(sheet.cell(5, 0).text, "merged below");
    // Seven rows remain: the three headings, rows 3 and 4, and the two merged rows.
    EXPECT_EQ(sheet.rows, 7);
    EXPECT_EQ(readBytes(source), original) << "the opened file stays as it was";

    // The merged block moved with its rows.
    QString mergedError;
    const QString merged = RunPython(
        "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "print(b.sheet_by_index(0).merged_cells)\n",
        {target}, &mergedError);
    // xlrd gives a merged range as first row, row past the last, first column, column past the
    // last: rows 5 and 6, columns 0 to 3.
    EXPECT_EQ(merged.trimmed(), "[(5, 7, 0, 4)]") << mergedError.toStdString();
    checkStructure(streamOf(saved));
}

TEST(WorkbookEdit, RefusesToDeleteAcrossAMergedBlock)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("template.xls");
    QString pyError;
    RunPython(QString::fromUtf8(kForeignTemplate), {source}, &pyError);
    ASSERT_TRUE(pyError.isEmpty()) << pyError.toStdString();
    const Bytes original = readBytes(source);
    std::string error;
    std::optional<Workbook> wb = Workbook::read(original.data(), original.size(), error);
    ASSERT_TRUE(wb) << error;
    // The range ends inside the merged block of rows 5002 and 5003, so the whole delete is
    // refused.
    EXPECT_FALSE(wb->deleteRows(3, 5002, error));
    EXPECT_NE(error.find("merged"), std::string::npos);
}

TEST(WorkbookRead, DamagedOrForeignFilesGiveAnErrorNotACrash)
{
    // A small good workbook, both as a file and as its bare stream, is the base for every damaged
    // copy.
    const Bytes good = gridBytes({{"a", "1"}, {"b", "2"}});
    const Bytes goodStream = streamOf(good);

    std::vector<std::pair<const char*, Bytes>> files;
    files.push_back({"empty", {}});
    files.push_back({"text file", Bytes{'I', 'P', ',', '1', '\r', '\n'}});
    // 700 bytes keep the start of the container but not the rest.
    files.push_back({"container cut short", Bytes(good.begin(), good.begin() + 700)});
    for (const auto& [name, bytes] : files) {
        std::string error;
        EXPECT_FALSE(Workbook::read(bytes.data(), bytes.size(), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }

    // Damage inside the workbook stream itself.
    const auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
        Bytes s = goodStream;
        std::size_t i = at;
        for (const std::uint8_t v : values)
            s[i++] = v;
        return s;
    };
    std::size_t boundSheet = 0, labelSst = 0;
    // Finds the BoundSheet8 record and the first LabelSst, stopping at the zero padding or at a
    // read error.
    for (std::size_t offset = 0; offset < goodStream.size();) {
        StreamRecord r;
        std::string error;
        if (!NextRecord(goodStream.data(), goodStream.size(), offset, r, error) || r.id == 0)
            break;
        if (r.id == 0x0085)
            boundSheet = r.offset;
        if (r.id == 0x00FD && !labelSst)
            labelSst = r.offset;
    }
    ASSERT_TRUE(boundSheet && labelSst);
    // Offsets count from a record's start, four header bytes first: bytes 2-3 of the first record
    // are its size, 4-5 the BOF version (0x0500, not BIFF8's 0x0600); BoundSheet8 data starts with
    // the sheet offset; LabelSst data byte 2 is the column (here 256) and byte 6 the string index
    // (here 65535).
    const std::vector<std::pair<const char*, Bytes>> streams = {
        {"stream cut inside a record", Bytes(goodStream.begin(), goodStream.begin() + 30)},
        {"record longer than the stream", patched(2, {0xFF, 0xFF})},
        {"not BIFF8", patched(4, {0x00, 0x05})},
        {"sheet offset past the end", patched(boundSheet + 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"sheet offset not at a sheet", patched(boundSheet + 4, {0x04, 0x00, 0x00, 0x00})},
        {"string index past the table", patched(labelSst + 10, {0xFF, 0xFF, 0x00, 0x00})},
        {"cell past the last column", patched(labelSst + 6, {0x00, 0x01})},
    };
    for (const auto& [name, bytes] : streams) {
        std::string error;
        // readStream parses a bare workbook stream, without the container around it.
        EXPECT_FALSE(Workbook::readStream(bytes.data(), bytes.size(), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(WorkbookRead, RefusesAFirstSheetWithFormulas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("formula.xls");
    QString pyError;
    // A one-sheet workbook whose second cell is a formula.
    RunPython("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('S')\ns.write(0, 0, 1)\n"
              "s.write(0, 1, xlwt.Formula('A1*2'))\nb.save(sys.argv[1])\n",
              {path}, &pyError);
    ASSERT_TRUE(pyError.isEmpty()) << pyError.toStdString();
    const Bytes bytes = readBytes(path);
    std::string error;
    EXPECT_FALSE(Workbook::read(bytes.data(), bytes.size(), error));
    // The error must name formulas as the reason.
    EXPECT_NE(error.find("formulas"), std::string::npos) << error;
}

} // namespace
