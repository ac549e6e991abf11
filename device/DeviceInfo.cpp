/*
 * Construction of a device record, its debug lines, and the number conversions the readers share.
 * Debug lines are kept only when the record was created with debugging on, and each one starts
 * with the address. The conversions give 0 for any text they do not take whole, so a reader can
 * store their result directly.
 */
#include "DeviceInfo.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

// Multiplied in unsigned arithmetic, so a large time-out wraps instead of overflowing; 2000 gives
// 6000.
TDeviceInfo::TDeviceInfo(const std::string& ip, const std::string& community, int32_t timeOut, bool debug)
    : CpcaClient(std::make_unique<TUdpClient>())
    , IP(ip)
    , Community(community)
    , SnmpTimeOut(static_cast<int32_t>(static_cast<uint32_t>(timeOut) * 3u))
    , DebugEnabled(debug)
{
}

TDeviceInfo::~TDeviceInfo() = default;

void TDeviceInfo::AddDebugLine(const std::string& message)
{
    if (DebugEnabled)
        DebugLines.push_back(IP + " - " + message);
}

void TDeviceInfo::AddDebugList(const std::string& name, const StringList& list)
{
    if (!DebugEnabled)
        return;
    // A heading line, then one line per entry, with indexes counted from 0.
    DebugLines.push_back(IP + " - List : " + name);
    for (size_t n = 0; n < list.size(); ++n)
        DebugLines.push_back(IP + " - Index " + std::to_string(n) + " - " + list[n]);
}

namespace {

// An integer with an optional sign after leading blanks; with `allowHex`, "$"
// or 0x introduce hexadecimal. Nothing may follow the digits; 0 on any error.
int32_t ParseInt32OrZero(const std::string& text, bool allowHex)
{
    // Only spaces are skipped, not tabs.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (allowHex && i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (allowHex && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, such as "0x" or "-", gives 0.
    if (i >= text.size())
        return 0;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * base + digit;
        // Checked after each digit, so a long run of digits can never overflow the 64-bit
        // accumulator.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    if (base == 16)
        value = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (negative)
        value = -value;
    // Decimal text is range-checked instead: "2147483648" gives 0, while "-2147483648" is kept.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

int32_t StrToIntOrZero(const std::string& text)
{
    // Counters in device texts and web pages are decimal: "0x10" is no number.
    return ParseInt32OrZero(text, false);
}

int32_t StrToIntOrZeroAllowingHex(const std::string& text)
{
    return ParseInt32OrZero(text, true);
}

double SafeStrToFloat(const std::string& text)
{
    // The locale's number format, as the C library holds it for this process.
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const std::string trimmed = text.substr(first, last - first + 1);
    // Reset so that only this call's overflow or underflow can leave ERANGE; "1e400" and "1.5 m"
    // both give 0.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE || !std::isfinite(value))
        return 0;
    return value;
}

int32_t ZeroIfNegative(int32_t value)
{
    // Zero and every negative value give 0.
    return value > 0 ? value : 0;
}

int32_t HexTextToInt(const std::string& text)
{
    // Short texts only; every character counts, whether or not it is a hex digit,
    // and the sum wraps at 32 bits.
    const std::string digits = text.substr(0, 255);
    uint32_t sum = 0;
    uint32_t weight = 1;
    for (size_t i = digits.size(); i-- > 0;) {
        const int code = static_cast<unsigned char>(digits[i]);
        // A hex digit letter counts only in upper case: "1A" gives 26, but 'a' counts as 42.
        const int32_t value = code <= '9' ? code - 48 : code - 55;
        sum += static_cast<uint32_t>(value) * weight;
        weight *= 16u;
    }
    return static_cast<int32_t>(sum);
}

uint16_t Swap16(uint16_t value)
{
    // 0x1234 gives 0x3412.
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t Swap32(uint32_t value)
{
    // 0x11223344 gives 0x44332211.
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

int32_t BinTextToInt(const std::string& bits)
{
    uint32_t value = 0;
    uint32_t weight = 1;
    for (size_t i = bits.size(); i-- > 0;) {
        if (bits[i] == '1')
            value += weight;
        // "101" gives 5; past 32 characters the weight is 0, so leading characters beyond that add
        // nothing.
        weight <<= 1;
    }
    return static_cast<int32_t>(value);
}
