#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The block of bytes in which Brother devices keep their own mono and colour
// totals, given as hex text (blanks allowed). Items of one tag byte, one unused
// byte, a length byte n and n value bytes; tag FF ends the block, tag 01 holds
// the mono total, tag 02 the colour total (big-endian).
struct TBrotherBlockTotals {
    bool HasMono = false;
    bool HasColour = false;
    int32_t Mono = 0;
    int32_t Colour = 0;
};

// Thrown for an item whose length byte is missing or no hex number.
class TBrotherBlockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every item up to the end tag or the end of the text. An item whose value
// runs past the end of the text is cut off: it gives no total and ends the block.
TBrotherBlockTotals DecodeBrotherCounterBlock(const std::string& hexText);
