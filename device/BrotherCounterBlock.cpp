// Decoding of the Brother counter block; every offset is checked against the
// length of the text before it is read.
#include "BrotherCounterBlock.h"
#include "DeviceTextUtil.h"
#include "DeviceInfo.h"

namespace {

// Accepts only the ASCII digits and both letter cases of 'a' to 'f'; the length check below relies
// on it before converting.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Precondition: c passed IsHexDigit; anything that is not a digit or a lowercase letter is treated
// as 'A' to 'F'.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}


} // namespace

TBrotherBlockTotals DecodeBrotherCounterBlock(const std::string& hexText)
{
    // Blanks are dropped so that p counts hex digits only, two per byte, with no separators
    // between items.
    std::string h;
    h.reserve(hexText.size());
    for (const char c : hexText)
        if (c != ' ')
            h.push_back(c);

    TBrotherBlockTotals totals;
    size_t p = 0;
    while (p < h.size()) {
        // Near the end substr gives a one-digit tag, which is not FF and then fails the length
        // check below.
        const std::string tag = UpperAscii(h.substr(p, 2));
        if (tag == "FF")
            break;
        // An item header is six digits: tag, unused byte, length byte. Only the length digits are
        // checked, and the message gives a 1-based digit position.
        if (h.size() - p < 6 || !IsHexDigit(h[p + 4]) || !IsHexDigit(h[p + 5]))
            throw TBrotherBlockError("Brother counter block: item at digit " + std::to_string(p + 1) +
                                     " has no length byte");
        // Two hex digits give a byte count from 0 to 255; for example "04" gives n = 4, so eight
        // value digits follow.
        const size_t n = static_cast<size_t>(HexDigitValue(h[p + 4]) * 16 + HexDigitValue(h[p + 5]));
        const size_t valueStart = p + 6;
        // Written as a subtraction so nothing overflows; valueStart never passes the end, since at
        // least six digits remained.
        if (2 * n > h.size() - valueStart)
            break;  // a cut-off value is no total
        const std::string value = h.substr(valueStart, 2 * n);
        // Any other tag is skipped; a repeated 01 or 02 overwrites the earlier total.
        if (tag == "01") {
            totals.Mono = HexTextToInt(value);
            totals.HasMono = true;
        } else if (tag == "02") {
            totals.Colour = HexTextToInt(value);
            totals.HasColour = true;
        }
        p = valueStart + 2 * n;
    }
    return totals;
}

