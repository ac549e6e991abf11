/*
 * Decodes the value of a reply binding into an integer, display text or hex text, keyed on its ASN
 * type. It also turns hex text that holds an IEEE single into a double, by way of a bit string,
 * and formats numbers with one decimal. Bytes that are too few give an empty or partial result
 * instead of failing.
 */
#include "SnmpValues.h"

#include "DeviceInfo.h"

#include <clocale>
#include <cmath>
#include <cstdio>

namespace {
// These are the standard SNMP ASN.1 tags for INTEGER, OCTET STRING, IpAddress, Counter32, Gauge32,
// TimeTicks and Unsigned32.
constexpr int kInteger = 0x02, kOctetString = 0x04, kIpAddress = 0x40, kCounter32 = 0x41, kGauge32 = 0x42,
              kTimeTicks = 0x43, kUInteger32 = 0x47;

std::string Dotted(const std::vector<uint8_t>& bytes)
{
    // An IpAddress is four bytes; anything shorter decodes to nothing.
    if (bytes.size() < 4)
        return {};
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}
} // namespace

int32_t SnmpValueToInteger(const SnmpValue& value)
{
    switch (value.Type) {
    case kInteger:
    case kCounter32:
    case kGauge32:
    case kTimeTicks:
    case kUInteger32:
        // Every integer type shares the one signed field, so a Counter32 above 2^31-1 comes back
        // negative.
        return value.Integer;
    default:
        return 0;
    }
}

std::string SnmpValueToText(const SnmpValue& value)
{
    if (value.Type == kIpAddress)
        return Dotted(value.Bytes);
    if (value.Type != kOctetString)
        return {};
    std::string text;
    text.reserve(value.Bytes.size());
    for (const uint8_t byte : value.Bytes) {
        // Bytes 'A', 13, 10, 'B' give "A B": the carriage return is dropped and the line feed
        // becomes a blank. Bytes 127 to 255, apart from 160, are kept as they are.
        if (byte == 10 || byte == 160)
            text += ' ';
        else if (byte >= 32)
            text += static_cast<char>(byte);
    }
    return text;
}

std::string SnmpValueToHexText(const SnmpValue& value)
{
    if (value.Type == kIpAddress)
        return Dotted(value.Bytes);
    if (value.Type != kOctetString)
        return {};
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(value.Bytes.size() * 3);
    for (const uint8_t byte : value.Bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
        // Every pair is followed by a blank, the last one too: {0x0A, 0xFF} gives "0A FF ".
        text += ' ';
    }
    return text;
}

std::string HexToBinText(const std::string& hex)
{
    static const char* const nibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                            "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
    std::string bits;
    // The text is scanned from its end and each nibble is prepended. Scanning stops at the first
    // non-hex character met from the right, so "1F" gives "00011111" and "G1" gives "0001".
    for (size_t i = hex.size(); i-- > 0;) {
        const char c = hex[i];
        int n;
        if (c >= '0' && c <= '9')
            n = c - '0';
        else if (c >= 'A' && c <= 'F')
            n = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            n = c - 'a' + 10;
        else
            break;
        bits.insert(0, nibbles[n]);
    }
    return bits;
}

double BinTextToFloat(const std::string& mantissa, int32_t exponent)
{
    double value = 0;
    for (size_t i = 0; i < mantissa.size(); ++i)
        if (mantissa[i] == '1')
            value += std::ldexp(1.0, exponent - static_cast<int32_t>(i));
    return value;
}

double DecodeIeeeSingle(const std::string& hexText)
{
    std::string hex;
    for (const char c : hexText)
        if (c != ' ')
            hex += c;
    const std::string bits = HexToBinText(hex);
    // Characters 2..9 (1-based) are the exponent, 10..32 the fraction; a short
    // value gives what is there.
    const std::string exponentBits = bits.size() > 1 ? bits.substr(1, 8) : std::string();
    const std::string fractionBits = bits.size() > 9 ? bits.substr(9, 23) : std::string();
    const int32_t exponent = BinTextToInt(exponentBits) - 127;
    // The "1" put in front of the fraction is the implied leading bit. With an exponent of 0 and
    // an all-zero fraction, the result is 1.0.
    return BinTextToFloat("1" + fractionBits, exponent);
}

std::string FormatOneDecimal(double value)
{
    // Rounding works on the magnitude, so halves move away from zero: -2.25 becomes floor(22.5 +
    // 0.5) / 10 = 2.3, which prints as "-2.3".
    const double rounded = std::floor(std::fabs(value) * 10.0 + 0.5) / 10.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value < 0 ? -rounded : rounded);
    // snprintf already writes the C library's decimal point for this process's locale.
    return buffer;
}
