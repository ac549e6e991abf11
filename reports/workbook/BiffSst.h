#pragma once

#include "BiffBytes.h"

#include <string>
#include <vector>

// The shared string table (SST) of a workbook: every text cell names one of
// its strings. A table larger than one record goes on in CONTINUE records,
// split the way the format requires: a string's header and first character
// never split, characters split only between characters (a surrogate pair is
// one) with a fresh flags byte at the start of the CONTINUE.
namespace workbook {

// Where one string of the table starts, for the ExtSST index.
struct SstBucket {
    std::uint32_t streamOffset = 0;   // of the string's character count
    std::uint16_t recordOffset = 0;   // the same, from its SST/CONTINUE record's header
};

// Appends SST and CONTINUE records to `stream` (whose current size is the
// stream offset of the SST record), then the ExtSST index.
// `references` is the number of text cells that use the table.
void AppendSstAndIndex(Bytes& stream, const std::vector<std::u16string>& strings, std::uint32_t references);

// Reads the table from the data of an SST record and its CONTINUE records.
// Rich-text runs and phonetic blocks are skipped; the texts are kept.
struct Segment {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
bool ReadSst(const std::vector<Segment>& segments, std::vector<std::u16string>& strings, std::string& error);

} // namespace workbook
