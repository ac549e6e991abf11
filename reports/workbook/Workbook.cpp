/*
 * Reads a BIFF8 workbook stream out of a compound file, keeps its global records and only its
 * first worksheet, lets callers change cells, and writes a new stream and file. Parsing copies
 * most records as raw bodies into globals_, sheetHead_ and sheetTail_, decodes cells into the
 * ordered map rows_, and moves shared strings into strings_, with stringIndex_ to avoid repeats.
 * Parsing, or blank(), also records positions such as sstAt_, boundSheetAt_, lastFormatAt_,
 * firstXfAt_, lastXfAt_, dimensionsAt_ and mergedAt_. toStream and sheetBytes use them to put
 * rebuilt or added records back in place. On writing, the string table, Dimensions, Index, DBCell
 * and MergeCells records are built again from the decoded state, and the sheet's new offset is
 * patched into the kept BoundSheet record.
 */
#include "Workbook.h"

#include "BiffSst.h"
#include "OleContainer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <set>

namespace workbook {

namespace {

// Record types.
enum : std::uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kContinue = 0x003C,
    kSst = 0x00FC,
    kExtSst = 0x00FF,
    kBoundSheet = 0x0085,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kDate1904 = 0x0022,
    kWindow1 = 0x003D,
    kRRTabId = 0x013D,
    kIndex = 0x020B,
    kDimensions = 0x0200,
    kDefColWidth = 0x0055,
    kRow = 0x0208,
    kDbCell = 0x00D7,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
    kBlank = 0x0201,
    kMulBlank = 0x00BE,
    kBoolErr = 0x0205,
    kMergeCells = 0x00E5,
    kUncalced = 0x005E,
    // deleteRows rewrites the row numbers in this record; otherwise it passes through unchanged.
    kHorizontalPageBreaks = 0x001B,
};

// Global records that name sheets or objects this program does not keep.
bool droppedGlobal(std::uint16_t id)
{
    // Continue records that follow any of these ids are dropped with them, because parseGlobals
    // sets its dropping flag for these ids.
    switch (id) {
    case 0x0018:   // Lbl: defined names refer to sheets by number
    case 0x0017:   // ExternSheet
    case 0x01AE:   // SupBook
    case 0x0023:   // ExternName
    case 0x00EB:   // MsoDrawingGroup: the drawings of the dropped sheets
    case 0x00D3:   // ObProj: the macro storage is not copied
    case 0x087C:   // XFCRC: no longer matches once styles are added
    case 0x087D:   // XFExt: likewise
    case kSst:
    case kExtSst:
        return true;
    default:
        return false;
    }
}

// Sheet records whose row references would need rewriting, or that tie
// objects to cells: a first sheet holding one is refused.
const char* refusedSheetRecord(std::uint16_t id)
{
    // A non-null result makes parseSheet stop with an error that names the feature; null lets the
    // record take the normal path.
    switch (id) {
    case 0x0006: case 0x04BC: case 0x0221: case 0x0207: return "formulas";
    case 0x0236: return "a data table";
    case 0x001C: return "cell notes";
    case 0x005D: case 0x01B6: case 0x00EC: return "drawings or objects";
    case 0x01B8: return "hyperlinks";
    case 0x01B0: case 0x01B1: return "conditional formats";
    case 0x01B2: case 0x01BE: return "data validation";
    default: return nullptr;
    }
}

// Little-endian; the caller must make sure two bytes are readable at p.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Writes in place over bytes that must already exist; the buffer is not grown.
void put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Low half at `at`, high half at `at + 2`, so four existing bytes are overwritten.
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Decodes an RK value: bit 1 selects a 30-bit signed integer, otherwise the top 30 bits of a
// double; bit 0 then divides by 100. E.g. 0x0E gives 14 >> 2 = 3, and 0x0F gives 3 / 100 = 0.03.
double rkValue(std::uint32_t rk)
{
    double v;
    if (rk & 0x02) {
        // A signed shift keeps the sign, so 0xFFFFFFFE, which is -2 as int32, gives -1.
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The 30 bits become the high word of a double whose low 32 bits are zero.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// One 16-bit field per value, in the order given, written through ByteWriter.
Bytes u16s(std::initializer_list<std::uint16_t> values)
{
    Bytes b;
    ByteWriter w(b);
    for (const std::uint16_t v : values)
        w.u16(v);
    return b;
}

// The first two fields are the version 0x0600 and the substream type, which parseGlobals (0x0005)
// and parseSheet (0x0010) check on reading; the remaining fields are fixed.
Bytes bofData(std::uint16_t type)
{
    Bytes b = u16s({0x0600, type, 0x0DBB, 0x07CC});
    ByteWriter w(b);
    w.u32(0x41);
    w.u32(0x06);
    return b;
}

// The italic and bold flags set the second and fourth 16-bit fields; the face name follows as a
// short Unicode string.
Bytes fontData(bool bold, bool italic)
{
    Bytes b = u16s({200, static_cast<std::uint16_t>(italic ? 2 : 0), 0x7FFF, static_cast<std::uint16_t>(bold ? 700 : 400), 0});
    ByteWriter(b).zeros(4);
    AppendShortUnicodeString(b, u"Arial");
    return b;
}

// The format id and then its text as a Unicode string, the same layout parseGlobals reads back.
Bytes formatData(std::uint16_t id, std::u16string_view text)
{
    Bytes b = u16s({id});
    AppendUnicodeString(b, text);
    return b;
}

// The font and format indexes go at offsets 0 and 2 and the type word at 4; `used` fills byte 9.
// The body is 20 bytes, the minimum parseGlobals accepts for an XF. formatOf reads offset 2, and
// defaultXf reads offset 4.
Bytes xfData(std::uint16_t font, std::uint16_t format, std::uint16_t type, std::uint8_t used)
{
    Bytes b = u16s({font, format, type});
    ByteWriter w(b);
    w.u8(0x20);
    w.u8(0);
    w.u8(0);
    w.u8(used);
    w.zeros(8);
    w.u8(0xC0);
    w.u8(0x20);
    return b;
}

// formatOf falls back to this whenever an XF or its format id cannot be resolved.
const std::u16string kGeneral = u"General";

// The built-in number formats that have no Format record of their own.
std::u16string builtInFormat(std::uint16_t id)
{
    // Ids not listed give an empty string, which formatOf replaces with General.
    switch (id) {
    case 0: return kGeneral;
    case 1: return u"0";
    case 2: return u"0.00";
    case 3: return u"#,##0";
    case 4: return u"#,##0.00";
    case 9: return u"0%";
    case 10: return u"0.00%";
    case 14: return u"m/d/yy";
    default: return {};
    }
}

} // namespace

// Counts days from 1899-12-30 with a civil-calendar formula, so the result is a spreadsheet date
// serial: e.g. 1900-03-01 gives 61.
double DateSerial(int year, int month, int day)
{
    // Days from the civil calendar (proleptic Gregorian), then from 1899-12-30.
    const auto days = [](int y, int m, int d) {
        // Years counted from March put the leap day at the end of each year, so January and
        // February belong to the year before.
        y -= m <= 2;
        // Floor division for negative years, so that each 400-year era starts on a multiple of
        // 400.
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        // Day within a March-based year; (153 * m + 2) / 5 gives the days before month m, e.g. m =
        // 0 (March) gives 0 and m = 1 (April) gives 155 / 5 = 31.
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        // 365 days a year plus a leap day every fourth year, except for centuries that are not a
        // multiple of 400.
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return static_cast<long long>(era) * 146097 + doe;
    };
    return static_cast<double>(days(year, month, day) - days(1899, 12, 30));
}

// ---- a blank workbook --------------------------------------------------------

Workbook Workbook::blank()
{
    // Builds the same state parseGlobals and parseSheet would leave: global records, one sheet
    // head and tail, and every position marker that toStream and sheetBytes need.
    Workbook wb;
    auto& g = wb.globals_;
    const auto add = [&g](std::uint16_t id, Bytes data) { g.push_back({id, std::move(data)}); };
    add(kBof, bofData(0x0005));
    add(0x00E1, u16s({0x04B0}));
    add(0x00C1, u16s({0}));
    add(0x00E2, {});
    Bytes access;
    AppendUnicodeString(access, u"Tarnwell Quillon");
    // The body of this record is a fixed 112 bytes: the string, then spaces.
    access.resize(112, 0x20);
    add(0x005C, access);
    add(0x0042, u16s({0x04B0}));
    add(0x0161, u16s({0}));
    add(kRRTabId, u16s({1}));
    for (const std::uint16_t id : {0x0019, 0x0012, 0x0013, 0x01AF, 0x01BC})
        add(id, u16s({0}));
    add(kWindow1, u16s({0, 0, 0x4000, 0x2000, 0x38, 0, 0, 1, 600}));
    add(0x0040, u16s({0}));
    add(0x008D, u16s({0}));
    add(kDate1904, u16s({0}));
    add(0x000E, u16s({1}));
    add(0x01B7, u16s({0}));
    add(0x00DA, u16s({0}));
    // Five font records; the XFs built below refer to fonts 0, 1 and 2 by position.
    add(0x0031, fontData(false, false));
    add(0x0031, fontData(true, false));
    add(0x0031, fontData(false, true));
    add(0x0031, fontData(true, true));
    add(0x0031, fontData(false, false));
    // Each of these gets a Format record and a formats_ entry, so setNumberFormat finds it by text
    // and formatOf returns it. lastFormatAt_ ends on the last one, so added formats are written
    // after it.
    const std::pair<std::uint16_t, const char16_t*> builtIns[] = {
        {5, u"\"$\"#,##0_);\\(\"$\"#,##0\\)"},
        {6, u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
        {7, u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
        {8, u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
        {41, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
        {42, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
        {43, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
        {44, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    };
    for (const auto& [id, text] : builtIns) {
        add(kFormat, formatData(id, text));
        wb.formats_[id] = text;
        wb.lastFormatAt_ = g.size() - 1;
    }
    // Sixteen XFs: indexes 0 to 14 have type 0xFFF5, whose bit 0x0004 defaultXf treats as a style.
    // Index 15 has type 0x0001, so defaultXf returns 15 for a blank workbook.
    const std::uint16_t outlineFonts[14] = {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        Bytes xf = i == 0 ? xfData(0, 0, 0xFFF5, 0x00)
                 : i < 15 ? xfData(outlineFonts[i - 1], 0, 0xFFF5, 0xF4)
                          : xfData(0, 0, 0x0001, 0x00);
        wb.xfs_.push_back(xf);
        add(kXf, xf);
        // firstXfAt_ and lastXfAt_ bracket the XF records in globals_, and toStream places added
        // formats and XFs against them.
        if (!wb.firstXfAt_)
            wb.firstXfAt_ = g.size() - 1;
        wb.lastXfAt_ = g.size() - 1;
    }
    Bytes style = u16s({0x8000});
    style.push_back(0x00);
    style.push_back(0xFF);
    add(0x0293, style);
    add(0x0160, u16s({0}));
    Bytes sheet;
    ByteWriter(sheet).u32(0);
    sheet.push_back(0);
    sheet.push_back(0);
    AppendShortUnicodeString(sheet, u"Sheet1");
    add(kBoundSheet, sheet);
    // toStream overwrites the first four body bytes of this record, written here as zero, with the
    // sheet's stream offset.
    wb.boundSheetAt_ = g.size() - 1;
    add(0x008C, u16s({1, 1}));
    // This is the index the EOF record is about to take, so the rebuilt string table is written
    // just before EOF.
    wb.sstAt_ = g.size();
    add(kEof, {});

    // Head records are written before the cells, with the Index record inserted after the BOF.
    auto& h = wb.sheetHead_;
    const auto head = [&h](std::uint16_t id, Bytes data) { h.push_back({id, std::move(data)}); };
    head(kBof, bofData(0x0010));
    head(0x000D, u16s({1}));
    head(0x000C, u16s({100}));
    head(0x000F, u16s({1}));
    head(0x0011, u16s({0}));
    Bytes delta;
    ByteWriter(delta).f64(0.001);
    head(0x0010, delta);
    head(0x005F, u16s({1}));
    head(0x002A, u16s({0}));
    head(0x002B, u16s({0}));
    head(0x0082, u16s({1}));
    head(0x0080, u16s({0, 0, 0, 0}));
    head(0x0225, u16s({0x0000, 0x00FF}));
    head(0x0081, u16s({0x04C1}));
    head(0x0014, {});
    head(0x0015, {});
    head(0x0083, u16s({0}));
    head(0x0084, u16s({0}));
    Bytes setup = u16s({9, 100, 1, 1, 1, 6, 600, 600});
    ByteWriter(setup).f64(0.5);
    ByteWriter(setup).f64(0.5);
    ByteWriter(setup).u16(1);
    head(0x00A1, setup);
    head(kDefColWidth, u16s({8}));
    // Equal to the head's size, so sheetBytes writes Dimensions after the last head record.
    wb.dimensionsAt_ = h.size();
    // Tail records are written after the cells; a blank sheet has only this one.
    wb.sheetTail_.push_back({0x023E, u16s({0x06B6, 0, 0, 0x0040, 0, 0, 0, 0, 0})});
    return wb;
}

// ---- reading -----------------------------------------------------------------

std::optional<Workbook> Workbook::read(const std::uint8_t* data, std::size_t size, std::string& error)
{
    OleFile file;
    if (!ReadOleFile(data, size, file, error))
        return std::nullopt;
    // ASCII case-insensitive comparison of whole stream names.
    const auto named = [](const std::string& a, const char* b) {
        return a.size() == std::char_traits<char>::length(b) &&
               std::equal(a.begin(), a.end(), b, [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    const OleStream* stream = nullptr;
    bool biff5 = false;
    // A later Workbook stream replaces an earlier one; a Book stream only changes the error
    // message when no Workbook stream exists.
    for (const OleStream& s : file.streams) {
        if (named(s.name, "Workbook"))
            stream = &s;
        else if (named(s.name, "Book"))
            biff5 = true;
    }
    if (!stream) {
        error = biff5 ? "the workbook is in the Excel 5 format, which this program cannot read"
                      : "the file holds no workbook";
        return std::nullopt;
    }
    std::optional<Workbook> wb = readStream(stream->data.data(), stream->data.size(), error);
    if (!wb)
        return std::nullopt;
    // The class id and every stream except the chosen one and any Book stream are kept, so toBytes
    // can write them back unchanged.
    wb->classId_ = file.classId;
    for (const OleStream& s : file.streams)
        if (&s != stream && !named(s.name, "Book"))
            wb->otherStreams_.emplace_back(s.name, s.data);
    return wb;
}

// parseGlobals must run first: it finds the sheet's offset and reads the shared strings, which the
// sheet's LabelSst cells are checked against.
std::optional<Workbook> Workbook::readStream(const std::uint8_t* data, std::size_t size, std::string& error)
{
    Workbook wb;
    std::size_t sheetOffset = 0;
    if (!wb.parseGlobals(data, size, sheetOffset, error) || !wb.parseSheet(data, size, sheetOffset, error))
        return std::nullopt;
    return wb;
}

bool Workbook::parseGlobals(const std::uint8_t* stream, std::size_t size, std::size_t& sheetOffset,
                            std::string& error)
{
    std::size_t offset = 0;
    StreamRecord r;
    if (!NextRecord(stream, size, offset, r, error))
        return false;
    // The stream must open with a BOF for the BIFF8 global substream: version 0x0600, type 0x0005.
    if (r.id != kBof || r.size < 4 || le16(r.data) != 0x0600 || le16(r.data + 2) != 0x0005) {
        error = "not an Excel 97-2003 workbook";
        return false;
    }
    globals_.push_back({r.id, Bytes(r.data, r.data + r.size)});

    // The SST record and its Continue records are kept as segments that point into the caller's
    // buffer, and are decoded only after EOF.
    std::vector<Segment> sst;
    bool inSst = false;
    bool dropping = false;
    bool haveSheet = false;
    bool ended = false;
    while (!ended) {
        if (!NextRecord(stream, size, offset, r, error))
            return false;
        // A Continue record belongs to the record before it: it is gathered when that was the SST,
        // skipped when that was dropped, and kept as an ordinary record otherwise.
        if (r.id == kContinue && (inSst || dropping)) {
            if (inSst)
                sst.push_back({r.data, r.size});
            continue;
        }
        inSst = false;
        dropping = false;
        // A BOF before the globals' EOF means a nested substream, so the globals are refused.
        if (r.id == kBof) {
            error = "the workbook's global records are not closed";
            return false;
        }
        if (r.id == kSst) {
            if (!sst.empty()) {
                error = "the workbook holds two shared string tables";
                return false;
            }
            sst.push_back({r.data, r.size});
            inSst = true;
            // The table itself is not kept; its place in globals_ is, and toStream writes the
            // rebuilt table there.
            sstAt_ = globals_.size();
            continue;
        }
        if (r.id == kBoundSheet) {
            if (haveSheet)
                continue;   // later sheets are not kept
            // The body must hold the 4-byte offset, the visibility byte at 4, the sheet type at 5,
            // where 0 means worksheet, and the start of the name.
            if (r.size < 8) {
                error = "a sheet entry is too short";
                return false;
            }
            if (r.data[5] != 0) {
                error = "the first sheet is not a worksheet";
                return false;
            }
            // Little-endian 32-bit offset of the sheet's BOF from the start of the stream; e.g.
            // the bytes 00 10 00 00 give 4096.
            sheetOffset = static_cast<std::size_t>(r.data[0]) | (static_cast<std::size_t>(r.data[1]) << 8) |
                          (static_cast<std::size_t>(r.data[2]) << 16) | (static_cast<std::size_t>(r.data[3]) << 24);
            haveSheet = true;
            Bytes data(r.data, r.data + r.size);
            data[4] = 0;   // the kept sheet is visible
            boundSheetAt_ = globals_.size();
            globals_.push_back({r.id, std::move(data)});
            continue;
        }
        if (droppedGlobal(r.id)) {
            dropping = true;
            continue;
        }
        Bytes data(r.data, r.data + r.size);
        switch (r.id) {
        case kEof:
            // With no SST, the rebuilt one takes the EOF's index, so it is written just before
            // EOF.
            if (sst.empty())
                sstAt_ = globals_.size();
            ended = true;
            break;
        case kRRTabId:
            // Only the first 2-byte entry stays, one for the single kept sheet.
            data.resize(std::min<std::size_t>(data.size(), 2));
            break;
        case kWindow1:
            // The kept sheet is the active and first shown tab.
            if (data.size() >= 16) {
                // Shorter Window1 records pass through unchanged.
                put16(data, 10, 0);
                put16(data, 12, 0);
                put16(data, 14, 1);
            }
            break;
        case kDate1904:
            // setDate reads this flag and shifts its serials by 1462 days when it is set.
            date1904_ = r.size >= 2 && le16(r.data) == 1;
            break;
        case kFormat: {
            ByteReader in(r.data, r.size);
            const auto id = in.u16();
            // An id or text that cannot be read is an error. A repeated id keeps the later text in
            // formats_.
            const auto text = id ? ReadUnicodeString(in, false) : std::nullopt;
            if (!text) {
                error = "a number format record is damaged";
                return false;
            }
            formats_[*id] = *text;
            // The index this record takes when it is pushed at the end of the loop.
            lastFormatAt_ = globals_.size();
            break;
        }
        case kXf:
            if (r.size < 20) {
                error = "a style record is too short";
                return false;
            }
            if (!firstXfAt_)
                firstXfAt_ = globals_.size();
            lastXfAt_ = globals_.size();
            // A cell's xf field is an index into xfs_, which therefore has to follow the order of
            // the XF records.
            xfs_.push_back(data);
            break;
        default:
            break;
        }
        globals_.push_back({r.id, std::move(data)});
    }
    if (!haveSheet) {
        error = "the workbook has no sheet";
        return false;
    }
    // An offset at or past the end of the stream cannot hold the sheet's BOF.
    if (sheetOffset >= size) {
        error = "the first sheet lies outside the workbook stream";
        return false;
    }
    std::vector<std::u16string> strings;
    if (!sst.empty() && !ReadSst(sst, strings, error))
        return false;
    for (std::u16string& s : strings) {
        // Equal strings may occur twice in a foreign table: both indexes stay valid.
        stringIndex_.emplace(s, static_cast<std::uint32_t>(strings_.size()));
        strings_.push_back(std::move(s));
    }
    return true;
}

bool Workbook::parseSheet(const std::uint8_t* stream, std::size_t size, std::size_t offset, std::string& error)
{
    StreamRecord r;
    if (!NextRecord(stream, size, offset, r, error))
        return false;
    // The record at the BoundSheet offset must be a BIFF8 worksheet BOF, type 0x0010.
    if (r.id != kBof || r.size < 4 || le16(r.data) != 0x0600 || le16(r.data + 2) != 0x0010) {
        error = "the first sheet does not begin where the workbook says";
        return false;
    }
    sheetHead_.push_back({r.id, Bytes(r.data, r.data + r.size)});
    // Records before the first cell, Row or MergeCells record go to sheetHead_, and those after go
    // to sheetTail_; this flag marks the switch.
    bool inCells = false;
    // Where the original Dimensions record sat among the head records; the record itself is
    // dropped and rebuilt by sheetBytes.
    std::optional<std::size_t> dimensionsAt;
    // Replaces any earlier cell at the same place with a fresh blank one that carries xf. Only the
    // column is checked; the row is any 16-bit value.
    const auto cellAt = [&](std::uint16_t row, std::uint16_t col, std::uint16_t xf) -> Cell* {
        if (col >= kMaxColumns) {
            error = "a cell lies past the last column";
            return nullptr;
        }
        inCells = true;
        Cell& c = rows_[row].cells[col];
        c = Cell{};
        c.xf = xf;
        return &c;
    };
    for (;;) {
        if (!NextRecord(stream, size, offset, r, error))
            return false;
        if (const char* what = refusedSheetRecord(r.id)) {
            error = std::string("the first sheet holds ") + what + ", which this program does not keep";
            return false;
        }
        ByteReader in(r.data, r.size);
        // Every single-cell record starts with row, column and xf as three 16-bit fields.
        const auto header = [&](std::uint16_t& row, std::uint16_t& col, std::uint16_t& xf) {
            const auto a = in.u16(), b = in.u16(), c = in.u16();
            if (!a || !b || !c) {
                error = "a cell record is too short";
                return false;
            }
            row = *a, col = *b, xf = *c;
            return true;
        };
        std::uint16_t row = 0, col = 0, xf = 0;
        // The cell of a record whose header and value were read whole
        // (`read`); null, with the error set, otherwise.
        const auto valueCell = [&](bool read, const char* damaged) -> Cell* {
            if (!read) {
                error = damaged;
                return nullptr;
            }
            return cellAt(row, col, xf);
        };
        switch (r.id) {
        case kEof:
            // Without a Dimensions record before the cells, the rebuilt one goes at the end of the
            // head.
            dimensionsAt_ = dimensionsAt.value_or(sheetHead_.size());
            if (!mergedAt_ && !merged_.empty())
                mergedAt_ = sheetTail_.size();
            return true;
        case kBof:
            error = "the first sheet holds an embedded chart, which this program does not keep";
            return false;
        // These hold offsets into the old stream, so they are dropped; sheetBytes writes new ones.
        case kIndex:
        case kDbCell:
            break;
        case kDimensions:
            // A Dimensions record after the cells gives no position and is dropped.
            if (!inCells)
                dimensionsAt = sheetHead_.size();
            break;
        case kRow: {
            if (r.size < 16) {
                error = "a row record is too short";
                return false;
            }
            inCells = true;
            // The whole body is kept, keyed by its first field; sheetBytes overwrites its row
            // number and column range when writing.
            rows_[le16(r.data)].record = Bytes(r.data, r.data + r.size);
            break;
        }
        case kNumber: {
            if (!header(row, col, xf))
                return false;
            const auto v = in.f64();
            Cell* c = valueCell(v.has_value(), "a number cell is too short");
            if (!c)
                return false;
            c->kind = Cell::Kind::Number;
            c->number = *v;
            break;
        }
        case kRk: {
            if (!header(row, col, xf))
                return false;
            const auto v = in.u32();
            Cell* c = valueCell(v.has_value(), "a number cell is too short");
            if (!c)
                return false;
            c->kind = Cell::Kind::Number;
            c->number = rkValue(*v);
            break;
        }
        // The body is row, first column, then one entry per cell (an xf, plus a 4-byte RK for
        // MulRk), then the last column. E.g. a MulRk of 18 bytes holds (18 - 6) / 6 = 2 cells, and
        // its last column must be first + 1.
        case kMulRk:
        case kMulBlank: {
            const std::size_t each = r.id == kMulRk ? 6 : 2;
            if (r.size < 6 || (r.size - 6) % each != 0) {
                error = "a cell group record is damaged";
                return false;
            }
            row = le16(r.data);
            const std::uint16_t first = le16(r.data + 2);
            const std::size_t count = (r.size - 6) / each;
            if (le16(r.data + r.size - 2) != first + count - 1) {
                error = "a cell group record is damaged";
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* p = r.data + 4 + i * each;
                Cell* c = cellAt(row, static_cast<std::uint16_t>(first + i), le16(p));
                if (!c)
                    return false;
                if (r.id == kMulRk) {
                    c->kind = Cell::Kind::Number;
                    // The entry's RK value, read little-endian from bytes 2 to 5 after the xf.
                    c->number = rkValue(static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[3]) << 8) |
                                        (static_cast<std::uint32_t>(p[4]) << 16) |
                                        (static_cast<std::uint32_t>(p[5]) << 24));
                }
            }
            break;
        }
        case kLabelSst: {
            if (!header(row, col, xf))
                return false;
            const auto index = in.u32();
            // The index must name a string already read from the SST.
            Cell* c = valueCell(index && *index < strings_.size(),
                                "a text cell names a string the workbook does not hold");
            if (!c)
                return false;
            c->kind = Cell::Kind::Text;
            c->text = *index;
            break;
        }
        case kLabel:
        case kRString: {
            if (!header(row, col, xf))
                return false;
            // Label and RString text becomes a shared string, and the cell is written back as
            // LabelSst; any bytes after the text are not kept.
            auto text = ReadUnicodeString(in, false);
            Cell* c = valueCell(text.has_value(), "a text cell is damaged");
            if (!c)
                return false;
            c->kind = Cell::Kind::Text;
            c->text = internText(std::move(*text));
            break;
        }
        case kBlank: {
            if (!header(row, col, xf) || !cellAt(row, col, xf))
                return false;
            break;
        }
        case kBoolErr: {
            if (!header(row, col, xf))
                return false;
            const auto v = in.u16();
            Cell* c = valueCell(v.has_value(), "a cell record is too short");
            if (!c)
                return false;
            c->kind = Cell::Kind::BoolErr;
            // The two value bytes are stored raw and written back unchanged.
            c->boolErr = *v;
            break;
        }
        case kMergeCells: {
            const auto count = in.u16();
            // Each area is four 16-bit fields: first row, last row, first column, last column. A
            // count with too few bytes is refused before any area is read.
            if (!count || in.remaining() < std::size_t(*count) * 8) {
                error = "a merged-cells record is damaged";
                return false;
            }
            for (std::uint16_t i = 0; i < *count; ++i) {
                MergedArea a{*in.u16(), *in.u16(), *in.u16(), *in.u16()};
                merged_.push_back(a);
            }
            // Later MergeCells records only add to merged_, so all areas are written back together
            // at the place of the first.
            if (!mergedAt_)
                mergedAt_ = sheetTail_.size();
            inCells = true;
            break;
        }
        default:
            (inCells ? sheetTail_ : sheetHead_).push_back({r.id, Bytes(r.data, r.data + r.size)});
            break;
        }
    }
}

// ---- editing -----------------------------------------------------------------

std::uint32_t Workbook::internText(std::u16string text)
{
    // Text over kMaxCellText is cut to that length, or one unit shorter when the last kept unit
    // would be a lone high surrogate (0xD800 to 0xDBFF).
    if (text.size() > kMaxCellText) {
        std::size_t n = kMaxCellText;
        if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
            --n;
        text.resize(n);
    }
    // Equal text returns the existing index, so the string table holds one copy of each string.
    const auto found = stringIndex_.find(text);
    if (found != stringIndex_.end())
        return found->second;
    const auto index = static_cast<std::uint32_t>(strings_.size());
    stringIndex_.emplace(text, index);
    strings_.push_back(std::move(text));
    return index;
}

std::uint16_t Workbook::defaultXf() const
{
    // The first cell style (XF 15 in the files of most programs; later in some).
    for (std::size_t i = 0; i < xfs_.size(); ++i)
        if (!(le16(xfs_[i].data() + 4) & 0x0004))
            return static_cast<std::uint16_t>(i);
    return 0;
}

// Returns null outside the sheet's limits. Otherwise it returns the existing cell, or a new blank
// one with defaultXf, so a later format change starts from the default style.
Workbook::Cell* Workbook::cellFor(int row, int col)
{
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxColumns)
        return nullptr;
    auto& cells = rows_[row].cells;
    auto it = cells.find(static_cast<std::uint16_t>(col));
    if (it == cells.end()) {
        Cell c;
        c.xf = defaultXf();
        it = cells.emplace(static_cast<std::uint16_t>(col), c).first;
    }
    return &it->second;
}

bool Workbook::setNumber(int row, int col, double value)
{
    Cell* c = cellFor(row, col);
    // Infinity and NaN are refused.
    if (!c || !std::isfinite(value))
        return false;
    c->kind = Cell::Kind::Number;
    c->number = value;
    return true;
}

bool Workbook::setText(int row, int col, std::string_view text)
{
    Cell* c = cellFor(row, col);
    if (!c)
        return false;
    c->kind = Cell::Kind::Text;
    c->text = internText(Utf8ToUtf16(text));
    return true;
}

bool Workbook::setDate(int row, int col, int year, int month, int day)
{
    // The day is checked only against 1 to 31; DateSerial counts past the end of a month, so
    // February 30 lands in March.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    // In 1904-based workbooks, serials count from 1904-01-01, which DateSerial numbers 1462; so
    // 1904-01-02 becomes 1463 - 1462 = 1.
    return setNumber(row, col, DateSerial(year, month, day) - (date1904_ ? 1462 : 0));
}

bool Workbook::setNumberFormat(int row, int col, std::string_view format)
{
    Cell* c = cellFor(row, col);
    if (!c)
        return false;
    const std::u16string text = Utf8ToUtf16(format);
    std::optional<std::uint16_t> formatId;
    // An existing format with the same text is reused instead of adding a record.
    for (const auto& [id, existing] : formats_)
        if (existing == text)
            formatId = id;
    if (!formatId) {
        // A new id is one past the highest known id and never below 164, e.g. 164 in a blank
        // workbook whose highest is 44; beyond 382 the call fails.
        std::uint16_t next = 163;
        for (const auto& [id, existing] : formats_)
            next = std::max(next, id);
        ++next;
        if (next > 382)
            return false;
        formats_[next] = text;
        // toStream writes these after the last Format record, or before the first XF when there is
        // none.
        addedFormats_.push_back({kFormat, formatData(next, text)});
        formatId = next;
    }
    // A cell whose xf is out of range starts from the default style.
    const std::uint16_t base = c->xf < xfs_.size() ? c->xf : defaultXf();
    // Only possible when the workbook has no XFs at all.
    if (base >= xfs_.size())
        return false;
    const auto key = std::make_pair(base, *formatId);
    // One derived XF per pair of base and format, so formatting many cells alike adds a single XF.
    if (const auto found = derivedXfs_.find(key); found != derivedXfs_.end()) {
        c->xf = found->second;
        return true;
    }
    if (xfs_.size() >= 4050)
        return false;
    Bytes xf = xfs_[base];
    put16(xf, 2, *formatId);
    // Sets bit 0x04 of byte 9, the byte that xfData fills from `used`.
    xf[9] |= 0x04;
    // A style record becomes a cell record whose parent it is.
    const std::uint16_t type = le16(xf.data() + 4);
    // The base index goes in the top 12 bits with the low two type bits kept, and bit 0x0004 is
    // cleared: e.g. base 3 with type 0xFFF5 gives 0x0031.
    if (type & 0x0004)
        put16(xf, 4, static_cast<std::uint16_t>((base << 4) | (type & 0x0003)));
    // The new index follows the existing ones; toStream writes added XFs right after the last
    // original XF so that the positions match.
    const auto index = static_cast<std::uint16_t>(xfs_.size());
    xfs_.push_back(xf);
    addedXfs_.push_back(xf);
    derivedXfs_[key] = index;
    c->xf = index;
    return true;
}

bool Workbook::deleteRows(int first, int last, std::string& error)
{
    // A last row past the sheet is clamped; e.g. deleting rows 5 to 9 removes 5 rows, and row 12
    // becomes row 7.
    if (first < 0 || last < first || first >= kMaxRows) {
        error = "no such rows";
        return false;
    }
    last = std::min(last, kMaxRows - 1);
    const int count = last - first + 1;
    std::vector<MergedArea> kept;
    // Areas above are kept and areas below move up. An area wholly inside the range matches no
    // branch and is dropped, and one that straddles an edge fails the whole call before anything
    // has changed.
    for (MergedArea a : merged_) {
        if (a.lastRow < first) {
            kept.push_back(a);
        } else if (a.firstRow > last) {
            a.firstRow = static_cast<std::uint16_t>(a.firstRow - count);
            a.lastRow = static_cast<std::uint16_t>(a.lastRow - count);
            kept.push_back(a);
        } else if (a.firstRow < first || a.lastRow > last) {
            error = "a merged block of cells spans the edge of the rows to delete";
            return false;
        }
    }
    merged_ = std::move(kept);
    // Page breaks above the deleted rows stay, those inside go, those below move up.
    for (std::vector<Record>* records : {&sheetHead_, &sheetTail_}) {
        for (Record& rec : *records) {
            if (rec.id != kHorizontalPageBreaks || rec.data.size() < 2)
                continue;
            // Each break is 6 bytes with its row first; the count is limited both by the count
            // field and by the bytes present.
            const std::size_t n = std::min<std::size_t>(le16(rec.data.data()), (rec.data.size() - 2) / 6);
            Bytes data(2, 0);
            std::uint16_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* brk = rec.data.data() + 2 + i * 6;
                int row = le16(brk);
                if (row >= first && row <= last)
                    continue;
                if (row > last)
                    row -= count;
                data.insert(data.end(), brk, brk + 6);
                // Copies the break, then overwrites its row with the shifted value.
                put16(data, data.size() - 6, static_cast<std::uint16_t>(row));
                ++kept;
            }
            put16(data, 0, kept);
            rec.data = std::move(data);
        }
    }
    // Cells carry no row of their own; sheetBytes takes it from the map key, so re-keying the rows
    // moves their cells.
    std::map<int, Row> moved;
    for (auto& [row, data] : rows_) {
        if (row < first)
            moved.emplace(row, std::move(data));
        else if (row > last)
            moved.emplace(row - count, std::move(data));
    }
    rows_ = std::move(moved);
    return true;
}

// ---- reading cells back --------------------------------------------------------

int Workbook::rowCount() const
{
    // One past the highest key in rows_, which counts rows holding only a Row record.
    return rows_.empty() ? 0 : rows_.rbegin()->first + 1;
}

// Lookup order: the workbook's Format records, then the built-in table, then General.
std::u16string Workbook::formatOf(std::uint16_t xf) const
{
    if (xf >= xfs_.size())
        return kGeneral;
    const std::uint16_t id = le16(xfs_[xf].data() + 2);
    if (const auto found = formats_.find(id); found != formats_.end())
        return found->second;
    const std::u16string builtIn = builtInFormat(id);
    return builtIn.empty() ? kGeneral : builtIn;
}

// Null for a row or column with no entry; bool and error cells are reported as Other.
std::optional<CellView> Workbook::cell(int row, int col) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end() || col < 0 || col >= kMaxColumns)
        return std::nullopt;
    const auto c = r->second.cells.find(static_cast<std::uint16_t>(col));
    if (c == r->second.cells.end())
        return std::nullopt;
    CellView view;
    switch (c->second.kind) {
    case Cell::Kind::Blank: view.kind = CellView::Kind::Blank; break;
    case Cell::Kind::Number:
        view.kind = CellView::Kind::Number;
        view.number = c->second.number;
        break;
    case Cell::Kind::Text:
        view.kind = CellView::Kind::Text;
        view.text = Utf16ToUtf8(strings_[c->second.text]);
        break;
    case Cell::Kind::BoolErr: view.kind = CellView::Kind::Other; break;
    }
    view.numberFormat = Utf16ToUtf8(formatOf(c->second.xf));
    return view;
}

// ---- writing ---------------------------------------------------------------------

Bytes Workbook::sheetBytes(std::size_t streamOffset, const std::vector<std::uint32_t>& sstIndex) const
{
    // Rows in blocks of 32: the blocks' Row records, then their cells, then a
    // DBCell that points back at them; an Index after the BOF points at the DBCells.
    int firstRow = -1, lastRow = -1;
    // The row range covers rows with a Row record or cells. The cell range, used for Dimensions,
    // covers only rows with cells, taking the first and last keys of each cell map as the lowest
    // and highest columns.
    int firstCellRow = -1, lastCellRow = -1, firstCol = kMaxColumns, lastCol = -1;
    for (const auto& [row, data] : rows_) {
        if (!data.record && data.cells.empty())
            continue;
        if (firstRow < 0)
            firstRow = row;
        lastRow = row;
        if (!data.cells.empty()) {
            if (firstCellRow < 0)
                firstCellRow = row;
            lastCellRow = row;
            firstCol = std::min<int>(firstCol, data.cells.begin()->first);
            lastCol = std::max<int>(lastCol, data.cells.rbegin()->first);
        }
    }
    // Numbers of the 32-row blocks that hold any written row; e.g. rows 5, 40 and 41 give blocks 0
    // and 1.
    std::vector<int> blocks;
    for (const auto& [row, data] : rows_)
        if ((data.record || !data.cells.empty()) && (blocks.empty() || blocks.back() != row / 32))
            blocks.push_back(row / 32);

    Bytes out;
    std::size_t indexAt = 0;
    std::optional<std::size_t> defColWidthAt;
    // Runs one step past the last record, so Dimensions can go after every head record.
    for (std::size_t i = 0; i <= sheetHead_.size(); ++i) {
        if (i == dimensionsAt_) {
            Bytes dims;
            ByteWriter w(dims);
            // Last row and last column are written one past the end: cells in rows 2 to 7 and
            // columns 1 to 3 give 2, 8, 1, 4.
            w.u32(firstCellRow < 0 ? 0 : static_cast<std::uint32_t>(firstCellRow));
            w.u32(lastCellRow < 0 ? 0 : static_cast<std::uint32_t>(lastCellRow + 1));
            w.u16(lastCol < 0 ? 0 : static_cast<std::uint16_t>(firstCol));
            w.u16(lastCol < 0 ? 0 : static_cast<std::uint16_t>(lastCol + 1));
            w.u16(0);
            AppendRecord(out, kDimensions, dims);
        }
        if (i == sheetHead_.size())
            break;
        const Record& rec = sheetHead_[i];
        if (rec.id == kDefColWidth)
            defColWidthAt = out.size();
        AppendRecord(out, rec.id, rec.data);
        // The Index goes right after the BOF, or after an Uncalced record that is second; it is
        // written as zeros and filled in once the DBCell offsets are known.
        const bool afterBof = i == 0 && !(sheetHead_.size() > 1 && sheetHead_[1].id == kUncalced);
        const bool afterUncalced = rec.id == kUncalced && i == 1;
        if (afterBof || afterUncalced) {
            indexAt = out.size();
            Bytes index(16 + 4 * blocks.size(), 0);
            AppendRecord(out, kIndex, index);
        }
    }
    Bytes index;
    ByteWriter iw(index);
    iw.u32(0);
    // Offsets in the Index count from the start of the stream, which is why streamOffset is added.
    iw.u32(firstRow < 0 ? 0 : static_cast<std::uint32_t>(firstRow));
    iw.u32(lastRow < 0 ? 0 : static_cast<std::uint32_t>(lastRow + 1));
    iw.u32(defColWidthAt ? static_cast<std::uint32_t>(streamOffset + *defColWidthAt) : 0);

    for (const int block : blocks) {
        const auto begin = rows_.lower_bound(block * 32);
        const auto end = rows_.lower_bound(block * 32 + 32);
        const std::size_t firstRowAt = out.size();
        for (auto it = begin; it != end; ++it) {
            const Row& data = it->second;
            if (!data.record && data.cells.empty())
                continue;
            // A row with cells but no Row record gets a fixed body; its first three fields are
            // overwritten just below.
            Bytes rec = data.record ? *data.record : u16s({0, 0, 0, 0x00FF, 0, 0, 0x0100, 0x000F});
            put16(rec, 0, static_cast<std::uint16_t>(it->first));
            put16(rec, 2, data.cells.empty() ? 0 : data.cells.begin()->first);
            put16(rec, 4, data.cells.empty() ? 0 : static_cast<std::uint16_t>(data.cells.rbegin()->first + 1));
            AppendRecord(out, kRow, rec);
        }
        std::vector<std::size_t> rowStarts;
        for (auto it = begin; it != end; ++it) {
            const Row& data = it->second;
            if (!data.record && data.cells.empty())
                continue;
            rowStarts.push_back(out.size());
            for (const auto& [col, c] : data.cells) {
                Bytes rec = u16s({static_cast<std::uint16_t>(it->first), col, c.xf});
                ByteWriter w(rec);
                switch (c.kind) {
                case Cell::Kind::Blank:
                    AppendRecord(out, kBlank, rec);
                    break;
                case Cell::Kind::Number:
                    // Whole numbers with magnitude below 2^29 fit the 30-bit RK integer: e.g. 12
                    // becomes (12 << 2) | 2 = 0x32. Any other value is written as a full double.
                    if (std::nearbyint(c.number) == c.number && std::fabs(c.number) < 536870912.0) {
                        const auto n = static_cast<std::int32_t>(c.number);
                        w.u32((static_cast<std::uint32_t>(n) << 2) | 0x02);
                        AppendRecord(out, kRk, rec);
                    } else {
                        w.f64(c.number);
                        AppendRecord(out, kNumber, rec);
                    }
                    break;
                case Cell::Kind::Text:
                    // The cell's string is renumbered into the rebuilt table.
                    w.u32(sstIndex[c.text]);
                    AppendRecord(out, kLabelSst, rec);
                    break;
                case Cell::Kind::BoolErr:
                    w.u16(c.boolErr);
                    AppendRecord(out, kBoolErr, rec);
                    break;
                }
            }
        }
        const std::size_t dbCellAt = out.size();
        Bytes db;
        ByteWriter w(db);
        // The first field is the distance back from this DBCell to the block's first Row record.
        w.u32(static_cast<std::uint32_t>(dbCellAt - firstRowAt));
        // Each Row record is a 4-byte header plus a 16-byte body, so the first row's cells are
        // measured from there; each later row's cells are measured from the start of the previous
        // row's cells.
        std::size_t previous = firstRowAt + 20;   // the end of the first Row record
        for (const std::size_t start : rowStarts) {
            w.u16(static_cast<std::uint16_t>(start - previous));
            previous = start;
        }
        AppendRecord(out, kDbCell, db);
        iw.u32(static_cast<std::uint32_t>(streamOffset + dbCellAt));
    }
    // Fills the placeholder body, 4 bytes past its header; its size, 16 + 4 per block, matches
    // what was written.
    std::copy(index.begin(), index.end(), out.begin() + static_cast<std::ptrdiff_t>(indexAt + 4));

    for (std::size_t i = 0; i <= sheetTail_.size(); ++i) {
        if (mergedAt_ && i == *mergedAt_) {
            // At most 1026 areas a record.
            for (std::size_t from = 0; from < merged_.size(); from += 1026) {
                const std::size_t n = std::min<std::size_t>(1026, merged_.size() - from);
                Bytes m;
                ByteWriter w(m);
                w.u16(static_cast<std::uint16_t>(n));
                for (std::size_t k = from; k < from + n; ++k) {
                    w.u16(merged_[k].firstRow);
                    w.u16(merged_[k].lastRow);
                    w.u16(merged_[k].firstCol);
                    w.u16(merged_[k].lastCol);
                }
                AppendRecord(out, kMergeCells, m);
            }
        }
        if (i < sheetTail_.size())
            AppendRecord(out, sheetTail_[i].id, sheetTail_[i].data);
    }
    AppendRecord(out, kEof, {});
    return out;
}

bool Workbook::toStream(Bytes& out, std::string& error) const
{
    // Shared strings in the order the cells use them; strings no cell uses are left out.
    std::vector<std::uint32_t> sstIndex(strings_.size(), UINT32_MAX);
    std::vector<std::u16string> sst;
    std::uint32_t references = 0;
    for (const auto& [row, data] : rows_) {
        for (const auto& [col, c] : data.cells) {
            if (c.kind != Cell::Kind::Text)
                continue;
            ++references;
            if (sstIndex[c.text] == UINT32_MAX) {
                sstIndex[c.text] = static_cast<std::uint32_t>(sst.size());
                sst.push_back(strings_[c.text]);
            }
        }
    }

    out.clear();
    std::size_t sheetOffsetAt = 0;
    for (std::size_t i = 0; i < globals_.size(); ++i) {
        // The rebuilt table goes before the record at sstAt_.
        if (i == sstAt_)
            AppendSstAndIndex(out, sst, references);
        const Record& rec = globals_[i];
        if (i == boundSheetAt_)
            sheetOffsetAt = out.size() + 4;
        AppendRecord(out, rec.id, rec.data);
        // Added formats follow the last Format record, or, when there is none, the record just
        // before the first XF.
        if (lastFormatAt_ ? i == *lastFormatAt_ : (firstXfAt_ && i + 1 == *firstXfAt_))
            for (const Record& f : addedFormats_)
                AppendRecord(out, f.id, f.data);
        // Added XFs follow the last original XF, so their positions match the indexes
        // setNumberFormat gave them.
        if (lastXfAt_ && i == *lastXfAt_)
            for (const Bytes& xf : addedXfs_)
                AppendRecord(out, kXf, xf);
    }
    // Without any XF records there was no place to write added formats or XFs.
    if (!lastXfAt_ && (!addedFormats_.empty() || !addedXfs_.empty())) {
        error = "the workbook has no styles to add number formats to";
        return false;
    }
    const std::size_t sheetOffset = out.size();
    // The sheet follows the globals directly; its offset is patched into the BoundSheet body.
    put32(out, sheetOffsetAt, static_cast<std::uint32_t>(sheetOffset));
    // sheetBytes needs the offset to write absolute positions in the Index and DBCell records.
    const Bytes sheet = sheetBytes(sheetOffset, sstIndex);
    out.insert(out.end(), sheet.begin(), sheet.end());
    // Short streams live in the container's mini stream; padding keeps the
    // workbook in a stream of its own, as spreadsheet programs write it.
    if (out.size() < 4096)
        out.resize(4096, 0);
    return true;
}

bool Workbook::toBytes(Bytes& out, std::string& error) const
{
    // The Workbook stream comes first, then the other kept streams in the order they were read.
    OleFile file;
    file.classId = classId_;
    OleStream stream;
    stream.name = "Workbook";
    if (!toStream(stream.data, error))
        return false;
    file.streams.push_back(std::move(stream));
    for (const auto& [name, data] : otherStreams_)
        file.streams.push_back({name, data});
    return WriteOleFile(file, out, error);
}

} // namespace workbook
