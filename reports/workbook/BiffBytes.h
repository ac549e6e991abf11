#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Little-endian bytes of the Excel 97-2003 (BIFF8) workbook stream: a writer
// that appends records, a bounded reader of one record's data, and the text
// conversions between our UTF-8 and the format's UTF-16.
namespace workbook {

using Bytes = std::vector<std::uint8_t>;

// Largest data part of one record; longer data goes on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;

// One record: its type and its data (without the four header bytes).
struct Record {
    std::uint16_t id = 0;
    Bytes data;
};

// Appends little-endian values to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f64(double v);
    void bytes(const std::uint8_t* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    std::size_t size() const { return out_.size(); }

private:
    Bytes& out_;
};

// Appends one record (header and data) to a stream.
void AppendRecord(Bytes& stream, std::uint16_t id, const Bytes& data);

// Reads values from a byte range; every read past the end fails instead of
// reading on, and leaves the reader failed.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), size_(size) {}
    explicit ByteReader(const Bytes& data) : ByteReader(data.data(), data.size()) {}
    std::optional<std::uint8_t> u8();
    std::optional<std::uint16_t> u16();
    std::optional<std::uint32_t> u32();
    std::optional<double> f64();
    bool skip(std::size_t n);
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return size_ - pos_; }
    const std::uint8_t* here() const { return p_ + pos_; }

private:
    const std::uint8_t* p_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Splits a stream into records. Fails (returns false with a message) on a
// record whose header or data runs past the end of the stream.
struct StreamRecord {
    std::uint16_t id = 0;
    std::size_t offset = 0;    // of the record header in the stream
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
bool NextRecord(const std::uint8_t* stream, std::size_t streamSize, std::size_t& offset, StreamRecord& record,
                std::string& error);

// UTF-8 to UTF-16 and back; invalid UTF-8 sequences and unpaired surrogates
// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// True when every unit is at most U+00FF, so the text may be stored one byte a character.
bool FitsInLatin1(std::u16string_view text);

// XLUnicodeString: character count (u16), flags, characters; and the short
// form with an 8-bit count. Texts longer than the count allows are cut.
void AppendUnicodeString(Bytes& out, std::u16string_view text);
void AppendShortUnicodeString(Bytes& out, std::u16string_view text);

// Reads an XLUnicodeString (16-bit count) or its short form from one record.
std::optional<std::u16string> ReadUnicodeString(ByteReader& in, bool shortCount);

} // namespace workbook
