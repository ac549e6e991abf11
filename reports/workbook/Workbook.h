#pragma once

#include "BiffBytes.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An Excel 97-2003 workbook (BIFF8 in an OLE2 compound file) as this program
// writes and edits it: one worksheet, its cells, the styles of the workbook.
// A workbook is either made blank or read from a file; reading keeps the
// first worksheet and the styles and drops any other sheets. Rows and
// columns count from 0 (A1 is row 0, column 0). Texts are UTF-8.
namespace workbook {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr std::size_t kMaxCellText = 32767;   // UTF-16 units; longer texts are cut

struct CellView {
    enum class Kind { Blank, Number, Text, Other };
    Kind kind = Kind::Blank;
    double number = 0;
    std::string text;
    std::string numberFormat;   // the format string of the cell's style ("General" when none)
};

class Workbook {
public:
    // A workbook with one empty sheet named "Sheet1".
    static Workbook blank();
    // Reads a compound file's bytes. Fails with a message for anything this
    // program cannot read back faithfully (no workbook, the older Excel 5
    // format, a first sheet with formulas, notes, drawings, links or other
    // objects tied to rows).
    static std::optional<Workbook> read(const std::uint8_t* data, std::size_t size, std::string& error);
    // The same from the bare "Workbook" stream.
    static std::optional<Workbook> readStream(const std::uint8_t* data, std::size_t size, std::string& error);

    // One past the last row that holds a cell or row formatting.
    int rowCount() const;
    std::optional<CellView> cell(int row, int col) const;

    // Deletes rows first..last whole; the rows below move up. Fails for a
    // merged block that spans the edge of the deleted rows.
    bool deleteRows(int first, int last, std::string& error);

    // Cell values; a cell keeps its style. False outside the sheet.
    bool setNumber(int row, int col, double value);
    bool setText(int row, int col, std::string_view text);
    // A date as its serial number (days since the workbook's base date).
    bool setDate(int row, int col, int year, int month, int day);
    // Gives the cell a style like its own with this number format.
    bool setNumberFormat(int row, int col, std::string_view format);

    // The compound file, or the bare workbook stream.
    bool toBytes(Bytes& out, std::string& error) const;
    bool toStream(Bytes& out, std::string& error) const;

private:
    struct Cell {
        enum class Kind : std::uint8_t { Blank, Number, Text, BoolErr };
        Kind kind = Kind::Blank;
        std::uint16_t xf = 0;
        std::uint16_t boolErr = 0;   // the two value bytes of a BoolErr cell
        std::uint32_t text = 0;      // index into strings_
        double number = 0;
    };
    struct Row {
        std::optional<Bytes> record;   // the Row record's data as read (row number rewritten on save)
        std::map<std::uint16_t, Cell> cells;
    };
    struct MergedArea {
        std::uint16_t firstRow, lastRow, firstCol, lastCol;
    };

    bool parseGlobals(const std::uint8_t* stream, std::size_t size, std::size_t& sheetOffset, std::string& error);
    bool parseSheet(const std::uint8_t* stream, std::size_t size, std::size_t offset, std::string& error);
    Cell* cellFor(int row, int col);
    std::uint32_t internText(std::u16string text);
    std::uint16_t defaultXf() const;
    std::u16string formatOf(std::uint16_t xf) const;
    Bytes sheetBytes(std::size_t streamOffset, const std::vector<std::uint32_t>& sstIndex) const;

    // Globals in order, without the shared strings and the dropped records.
    std::vector<Record> globals_;
    std::size_t sstAt_ = 0;         // the shared strings go before this record
    std::size_t boundSheetAt_ = 0;  // the first sheet's BoundSheet8
    std::optional<std::size_t> lastFormatAt_;
    std::optional<std::size_t> firstXfAt_;
    std::optional<std::size_t> lastXfAt_;
    std::vector<Record> addedFormats_;
    std::vector<Bytes> addedXfs_;
    std::vector<Bytes> xfs_;                             // every XF's data, read and added
    std::map<std::uint16_t, std::u16string> formats_;    // number format id -> string
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint16_t> derivedXfs_;
    bool date1904_ = false;

    // The first sheet: its records before and after the cells, and the cells.
    std::vector<Record> sheetHead_;
    std::size_t dimensionsAt_ = 0;   // Dimensions goes before this record of the head
    std::vector<Record> sheetTail_;
    std::vector<MergedArea> merged_;
    std::optional<std::size_t> mergedAt_;   // the merged areas go before this record of the tail
    std::map<int, Row> rows_;

    std::vector<std::u16string> strings_;
    std::unordered_map<std::u16string, std::uint32_t> stringIndex_;

    std::vector<std::pair<std::string, Bytes>> otherStreams_;
    std::array<std::uint8_t, 16> classId_{};
};

// Serial number of a date in a workbook of the 1900 date system: days since
// 1899-12-30 (right from 1900-03-01 on, as every spreadsheet counts them).
double DateSerial(int year, int month, int day);

} // namespace workbook
