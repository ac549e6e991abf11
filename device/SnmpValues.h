#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The value of one reply binding, as far as the decoders need it.
struct SnmpValue {
    int Type = 0;               // ASN type
    int32_t Integer = 0;        // INTEGER, Counter32, Gauge32, TimeTicks, UInteger32
    std::vector<uint8_t> Bytes; // OCTET STRING and IpAddress
};

// 32-bit value of the integer types; 0 for any other type.
int32_t SnmpValueToInteger(const SnmpValue& value);
// OCTET STRING byte by byte (line feed and 160 become a blank, other control
// bytes are dropped); IpAddress dotted; empty for any other type.
std::string SnmpValueToText(const SnmpValue& value);
// OCTET STRING as upper-case hex pairs each followed by a blank; IpAddress dotted.
std::string SnmpValueToHexText(const SnmpValue& value);

// Hex digits to a text of bits, four per digit; stops at the first non-hex character.
std::string HexToBinText(const std::string& hex);
// Sum of 2^(exponent - i) over every "1" at position i.
double BinTextToFloat(const std::string& mantissa, int32_t exponent);
// An IEEE single given as hex text (blanks allowed), the sign ignored.
double DecodeIeeeSingle(const std::string& hexText);
// "0.0": one decimal, halves away from zero, the locale's decimal separator.
std::string FormatOneDecimal(double value);
