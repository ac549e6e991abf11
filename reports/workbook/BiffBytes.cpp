/*
 * Encodes and decodes the little-endian parts of a BIFF8 workbook stream. ByteWriter appends
 * values to a caller's vector, and AppendRecord frames data behind a four-byte id and size header.
 * NextRecord walks that framing through a whole stream and points into it, and ByteReader reads
 * one record's data, returning nullopt or false rather than reading past its end. The text
 * functions convert between UTF-8 and UTF-16 and store a text as a count, a flags byte and one or
 * two bytes per unit.
 */
#include "BiffBytes.h"

#include <cstring>

namespace workbook {

// Low byte first: 0x1234 goes out as 34 12.
void ByteWriter::u16(std::uint16_t v)
{
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v)
{
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
}

void ByteWriter::f64(double v)
{
    std::uint64_t bits;
    // Copies the double's bit pattern into an integer without breaking aliasing rules, then writes
    // the low 32 bits first.
    std::memcpy(&bits, &v, sizeof bits);
    u32(static_cast<std::uint32_t>(bits));
    u32(static_cast<std::uint32_t>(bits >> 32));
}

void AppendRecord(Bytes& stream, std::uint16_t id, const Bytes& data)
{
    ByteWriter w(stream);
    w.u16(id);
    // The size field holds 16 bits, so data must stay within 0xFFFF bytes; kMaxRecordData (8224)
    // does.
    w.u16(static_cast<std::uint16_t>(data.size()));
    w.bytes(data.data(), data.size());
}

std::optional<std::uint8_t> ByteReader::u8()
{
    // A short range gives nullopt and leaves the position unchanged; u16, u32 and f64 below do the
    // same.
    if (remaining() < 1)
        return std::nullopt;
    return p_[pos_++];
}

std::optional<std::uint16_t> ByteReader::u16()
{
    if (remaining() < 2)
        return std::nullopt;
    const std::uint16_t v = static_cast<std::uint16_t>(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::optional<std::uint32_t> ByteReader::u32()
{
    if (remaining() < 4)
        return std::nullopt;
    const std::uint32_t v = static_cast<std::uint32_t>(p_[pos_]) | (static_cast<std::uint32_t>(p_[pos_ + 1]) << 8) |
                            (static_cast<std::uint32_t>(p_[pos_ + 2]) << 16) |
                            (static_cast<std::uint32_t>(p_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

std::optional<double> ByteReader::f64()
{
    if (remaining() < 8)
        return std::nullopt;
    std::uint64_t bits = 0;
    // Walks from the last byte down so that byte 0 lands in the lowest eight bits, the inverse of
    // ByteWriter::f64.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool ByteReader::skip(std::size_t n)
{
    if (remaining() < n)
        return false;
    pos_ += n;
    return true;
}

bool NextRecord(const std::uint8_t* stream, std::size_t streamSize, std::size_t& offset, StreamRecord& record,
                std::string& error)
{
    // Testing offset > streamSize first keeps the subtraction below from wrapping around; offset
    // moves only on success.
    if (offset > streamSize || streamSize - offset < 4) {
        error = "the workbook stream ends inside a record header";
        return false;
    }
    record.id = static_cast<std::uint16_t>(stream[offset] | (stream[offset + 1] << 8));
    record.size = static_cast<std::size_t>(stream[offset + 2] | (stream[offset + 3] << 8));
    if (streamSize - offset - 4 < record.size) {
        error = "the workbook stream ends inside a record";
        return false;
    }
    record.offset = offset;
    // data points into the caller's stream, which must outlive the record; offset moves past the
    // record, so a header at 0 with size 10 leaves offset at 14.
    record.data = stream + offset + 4;
    offset += 4 + record.size;
    return true;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // A UTF-16 text never has more units than its UTF-8 form has bytes: a four-byte sequence gives
    // two units.
    out.reserve(text.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char c = byte(i);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            std::size_t need = 0;
            char32_t min = 0;
            // The lead byte tells how many continuation bytes follow and the smallest code point
            // that length may encode; any other lead byte, a stray continuation byte included,
            // leaves need at 0 and becomes U+FFFD.
            if ((c & 0xE0) == 0xC0) {
                need = 1, cp = c & 0x1F, min = 0x80;
            } else if ((c & 0xF0) == 0xE0) {
                need = 2, cp = c & 0x0F, min = 0x800;
            } else if ((c & 0xF8) == 0xF0) {
                need = 3, cp = c & 0x07, min = 0x10000;
            }
            bool ok = need > 0;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (byte(i + k) & 0x3F);
            }
            // Overlong forms (C0 80 would give 0, below min 0x80), values past U+10FFFF and
            // surrogate code points are rejected; a rejected sequence consumes only its lead byte,
            // so the bytes after it are decoded afresh.
            if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                len = need + 1;
            } else {
                cp = 0xFFFD;
                len = 1;
            }
        }
        // Code points above the BMP become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // giving D83D then DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one is combined: D83D DE00 gives U+1F600, written as
        // F0 9F 98 80.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool FitsInLatin1(std::u16string_view text)
{
    for (const char16_t c : text)
        if (c > 0xFF)
            return false;
    return true;
}

namespace {

void appendChars(Bytes& out, std::u16string_view text, bool latin1)
{
    ByteWriter w(out);
    for (const char16_t c : text) {
        if (latin1)
            w.u8(static_cast<std::uint8_t>(c));
        else
            w.u16(c);
    }
}

// At most `limit` units, never ending inside a surrogate pair.
std::u16string_view cut(std::u16string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t n = limit;
    // A high surrogate as the last unit kept would lose its partner, so it goes too: with a limit
    // of 255 and a pair starting at the 255th unit, 254 units are kept.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return text.substr(0, n);
}

} // namespace

void AppendUnicodeString(Bytes& out, std::u16string_view text)
{
    // The count is of UTF-16 units, not characters, and the cut keeps it within 16 bits; the flags
    // byte is 0 for one byte per unit, 1 for two.
    text = cut(text, 0xFFFF);
    const bool latin1 = FitsInLatin1(text);
    ByteWriter w(out);
    w.u16(static_cast<std::uint16_t>(text.size()));
    w.u8(latin1 ? 0 : 1);
    appendChars(out, text, latin1);
}

void AppendShortUnicodeString(Bytes& out, std::u16string_view text)
{
    text = cut(text, 0xFF);
    const bool latin1 = FitsInLatin1(text);
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(text.size()));
    w.u8(latin1 ? 0 : 1);
    appendChars(out, text, latin1);
}

std::optional<std::u16string> ReadUnicodeString(ByteReader& in, bool shortCount)
{
    std::size_t count = 0;
    if (shortCount) {
        const auto n = in.u8();
        if (!n)
            return std::nullopt;
        count = *n;
    } else {
        const auto n = in.u16();
        if (!n)
            return std::nullopt;
        count = *n;
    }
    const auto flags = in.u8();
    if (!flags)
        return std::nullopt;
    // Only bit 0 of the flags is used; no rich-text or phonetic parts are read after the
    // characters.
    const bool wide = (*flags & 0x01) != 0;
    // Checking the whole length up front makes each dereference in the loop valid; count is at
    // most 0xFFFF, so the product cannot overflow.
    if (in.remaining() < count * (wide ? 2 : 1))
        return std::nullopt;
    std::u16string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(wide ? static_cast<char16_t>(*in.u16()) : static_cast<char16_t>(*in.u8()));
    return text;
}

} // namespace workbook
