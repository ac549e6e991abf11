/*
 * Writes a string table as an SST record and as many CONTINUE records as its size needs, then the
 * ExtSST index, and reads such a table back. SstBuilder fills one record's data at a time and
 * flushes it to the stream when the next piece would pass kMaxRecordData, noting where each string
 * starts so AppendSstAndIndex can index every perBucket-th one. SstReader treats the data of the
 * SST and its CONTINUE records as one byte sequence for counts and skips, but restarts characters
 * at each segment with that segment's own flags byte.
 */
#include "BiffSst.h"

#include <algorithm>

namespace workbook {

namespace {

constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Builds the SST and its CONTINUE records one after the other.
class SstBuilder {
public:
    SstBuilder(Bytes& stream) : stream_(stream) {}

    // start must come first: records reach the stream only on flush, so it notes the offset where
    // the SST header will go, and nothing else may be appended to the stream until finish.
    void start(std::uint32_t references, std::uint32_t unique)
    {
        id_ = kSst;
        recordStart_ = stream_.size();
        ByteWriter w(data_);
        w.u32(references);
        w.u32(unique);
    }

    SstBucket add(std::u16string_view text)
    {
        const bool latin1 = FitsInLatin1(text);
        const std::size_t unit = latin1 ? 1 : 2;
        // Bytes of the first character, a surrogate pair counting as one: with 8220 bytes used, a
        // Latin-1 string needs 8220 + 3 + 1 = 8224 and stays, while a wide one needs 8225 and
        // starts a CONTINUE.
        const std::size_t first = text.empty() ? 0 : (isHighSurrogate(text[0]) && text.size() > 1 ? 2 : 1) * unit;
        if (data_.size() + 3 + first > kMaxRecordData)
            flush();
        SstBucket bucket;
        // Offsets are taken after any flush, so they name the record the header really lands in;
        // recordOffset counts the 4 header bytes and stays below 8228.
        bucket.streamOffset = static_cast<std::uint32_t>(recordStart_ + 4 + data_.size());
        bucket.recordOffset = static_cast<std::uint16_t>(4 + data_.size());
        ByteWriter w(data_);
        w.u16(static_cast<std::uint16_t>(text.size()));
        w.u8(latin1 ? 0 : 1);
        std::size_t i = 0;
        while (i < text.size()) {
            // A surrogate pair is placed as one unit of two so it never splits across records.
            const std::size_t len = isHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1;
            // A character that does not fit ends the record; the CONTINUE begins with the string's
            // flags byte, and the loop tries the same character again without moving i.
            if (data_.size() + len * unit > kMaxRecordData) {
                flush();
                data_.push_back(latin1 ? 0 : 1);
                continue;
            }
            for (std::size_t k = 0; k < len; ++k) {
                if (latin1)
                    w.u8(static_cast<std::uint8_t>(text[i + k]));
                else
                    w.u16(text[i + k]);
            }
            i += len;
        }
        return bucket;
    }

    // finish is needed to write the last record; an empty table still writes an SST holding its
    // two counts.
    void finish() { flush(); }

private:
    void flush()
    {
        // The first flush writes the SST and every later one a CONTINUE; recordStart_ then points
        // at the next header.
        AppendRecord(stream_, id_, data_);
        data_.clear();
        id_ = kContinue;
        recordStart_ = stream_.size();
    }

    Bytes& stream_;
    Bytes data_;
    std::uint16_t id_ = kSst;
    std::size_t recordStart_ = 0;
};

// Reads across the SST and CONTINUE data as one sequence of bytes, except for
// characters, which begin anew with a flags byte in each CONTINUE.
class SstReader {
public:
    explicit SstReader(const std::vector<Segment>& segments) : segments_(segments) {}

    bool atEnd()
    {
        while (seg_ < segments_.size() && pos_ >= segments_[seg_].size) {
            ++seg_;
            pos_ = 0;
        }
        return seg_ >= segments_.size();
    }

    bool byte(std::uint8_t& out)
    {
        if (atEnd())
            return false;
        out = segments_[seg_].data[pos_++];
        return true;
    }

    bool u16(std::uint16_t& out)
    {
        std::uint8_t a, b;
        if (!byte(a) || !byte(b))
            return false;
        out = static_cast<std::uint16_t>(a | (b << 8));
        return true;
    }

    bool u32(std::uint32_t& out)
    {
        std::uint16_t a, b;
        if (!u16(a) || !u16(b))
            return false;
        out = a | (static_cast<std::uint32_t>(b) << 16);
        return true;
    }

    bool skip(std::uint64_t n)
    {
        while (n > 0) {
            if (atEnd())
                return false;
            const std::uint64_t here = std::min<std::uint64_t>(n, segments_[seg_].size - pos_);
            pos_ += static_cast<std::size_t>(here);
            n -= here;
        }
        return true;
    }

    // `count` characters; at the end of a record the next one starts with its own flags byte.
    bool chars(std::size_t count, bool wide, std::u16string& out)
    {
        out.reserve(count);
        while (out.size() < count) {
            if (seg_ >= segments_.size())
                return false;
            // At a segment's end the next segment must be non-empty and begin with a flags byte,
            // which may switch between one and two bytes per unit.
            if (pos_ >= segments_[seg_].size) {
                ++seg_;
                pos_ = 0;
                std::uint8_t flags;
                if (seg_ >= segments_.size() || segments_[seg_].size == 0 || !byte(flags))
                    return false;
                wide = (flags & 0x01) != 0;
                continue;
            }
            const Segment& s = segments_[seg_];
            if (wide) {
                if (s.size - pos_ < 2)
                    return false;
                out.push_back(static_cast<char16_t>(s.data[pos_] | (s.data[pos_ + 1] << 8)));
                pos_ += 2;
            } else {
                out.push_back(static_cast<char16_t>(s.data[pos_]));
                pos_ += 1;
            }
        }
        return true;
    }

private:
    const std::vector<Segment>& segments_;
    std::size_t seg_ = 0;
    std::size_t pos_ = 0;
};

} // namespace

void AppendSstAndIndex(Bytes& stream, const std::vector<std::u16string>& strings, std::uint32_t references)
{
    const std::uint32_t unique = static_cast<std::uint32_t>(strings.size());
    // Strings per bucket: unique/128 + 1 but at least 8, so 1000 strings give 8 and 5000 give 40;
    // this keeps the buckets at 128 or fewer and the ExtSST data within 1026 bytes.
    const std::uint32_t perBucket = std::max<std::uint32_t>(unique / 128 + 1, 8);
    std::vector<SstBucket> buckets;
    SstBuilder builder(stream);
    builder.start(references, unique);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const SstBucket bucket = builder.add(strings[i]);
        if (i % perBucket == 0)
            buckets.push_back(bucket);
    }
    builder.finish();

    Bytes ext;
    ByteWriter w(ext);
    // Then, per bucket, its stream offset, its record offset and a reserved zero word.
    w.u16(static_cast<std::uint16_t>(perBucket));
    for (const SstBucket& b : buckets) {
        w.u32(b.streamOffset);
        w.u16(b.recordOffset);
        w.u16(0);
    }
    AppendRecord(stream, kExtSst, ext);
}

bool ReadSst(const std::vector<Segment>& segments, std::vector<std::u16string>& strings, std::string& error)
{
    strings.clear();
    SstReader in(segments);
    std::uint32_t references = 0, unique = 0;
    if (!in.u32(references) || !in.u32(unique)) {
        error = "the shared string table is too short";
        return false;
    }
    std::size_t total = 0;
    for (const Segment& s : segments)
        total += s.size;
    // The count comes from the file: reserve no more than the data can hold.
    strings.reserve(std::min<std::size_t>(unique, total / 3));
    for (std::uint32_t i = 0; i < unique; ++i) {
        if (in.atEnd())
            break;   // fewer strings than announced: cells naming the missing ones fail later
        std::uint16_t count;
        std::uint8_t flags;
        if (!in.u16(count) || !in.byte(flags)) {
            error = "a shared string's header is cut off";
            return false;
        }
        std::uint16_t runs = 0;
        std::uint32_t phonetic = 0;
        // Flag 0x08 adds a run count and 0x04 a phonetic size, in that order, before the
        // characters; both parts are skipped after them.
        if ((flags & 0x08) && !in.u16(runs)) {
            error = "a shared string's header is cut off";
            return false;
        }
        if ((flags & 0x04) && !in.u32(phonetic)) {
            error = "a shared string's header is cut off";
            return false;
        }
        std::u16string text;
        if (!in.chars(count, (flags & 0x01) != 0, text)) {
            error = "a shared string's characters are cut off";
            return false;
        }
        // Each run takes 4 bytes; the sum is done in 64 bits so a large phonetic size cannot wrap.
        if (!in.skip(std::uint64_t(runs) * 4 + phonetic)) {
            error = "a shared string's formatting runs are cut off";
            return false;
        }
        strings.push_back(std::move(text));
    }
    return true;
}

} // namespace workbook
