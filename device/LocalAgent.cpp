// Job rows published by the local printer agent: each value under its private
// subtree is a scrambled text of thirteen fields joined by "||||".
#include "DeviceInfo.h"

#include <algorithm>

namespace {

const char* const kAgentRowsOid = ".1.3.6.1.4.1.27368.3.1";
const char* const kFieldSeparator = "||||";
constexpr size_t kRowFieldCount = 13;

// Base64 order with "l" and "0" swapped for "." and "-", then the pad sign.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk.mnopqrstuvwxyz-123456789+/=";
constexpr size_t kAlphabetLength = sizeof(kAlphabet) - 1;

constexpr char kKey[] = "kb5nmaQZ7yyhpe4vlc";
constexpr int32_t kKeyLength = sizeof(kKey) - 1;

} // namespace

int32_t AgentAlphabetPos(char character)
{
    const char* end = kAlphabet + kAlphabetLength;
    const char* found = std::find(kAlphabet, end, character);
    return found == end ? 0 : static_cast<int32_t>(found - kAlphabet) + 1;
}

std::string IntToBinText(int32_t value, int32_t topBit)
{
    std::string bits;
    if (topBit < 0)
        return bits;
    bits.reserve(static_cast<size_t>(topBit) + 1);
    const int64_t wide = value;  // bits above 31 repeat the sign
    for (int32_t bit = topBit; bit >= 0; --bit)
        bits += ((wide >> std::min(bit, 63)) & 1) ? '1' : '0';
    return bits;
}

std::string DescrambleAgentText(const std::string& text)
{
    // Every character carries four bits, offset by its place in a cycle of four.
    std::string bitText;
    bitText.reserve(text.size() * 4);
    int32_t cycle = 1;
    for (const char c : text) {
        const int32_t v = (AgentAlphabetPos(c) - cycle) / 4;
        bitText += IntToBinText(v, 3);
        cycle = cycle == 4 ? 1 : cycle + 1;
    }

    // Every eight bits give one byte, shifted by the key's length and masked by the key.
    std::string result;
    result.reserve(bitText.size() / 8 + 1);
    int32_t k = 0;
    for (size_t i = 0; i < bitText.size(); i += 8) {
        const int32_t b = BinTextToInt(bitText.substr(i, 8));
        const int32_t code = ((b - kKeyLength) & 0xFF) ^ static_cast<unsigned char>(kKey[k]);
        result += static_cast<char>(code);
        k = (k + 1) % kKeyLength;
    }
    return result;
}

StringList SplitAgentRow(const std::string& text, const std::string& separator)
{
    // An empty separator would never consume anything: the whole text is one field.
    if (separator.empty())
        return {text};
    StringList fields;
    const std::string all = text + separator;
    size_t start = 0;
    while (start < all.size()) {
        const size_t at = all.find(separator, start);
        fields.push_back(all.substr(start, at - start));
        start = at + separator.size();
    }
    return fields;
}

void TDeviceInfo::GetLocalUsage()
{
    StringList values;
    SnmpWalkTexts(kAgentRowsOid, values);
    for (const std::string& value : values) {
        const StringList f = SplitAgentRow(DescrambleAgentText(value), kFieldSeparator);
        // Anything else is a foreign or damaged value, or one scrambled with another key.
        if (f.size() != kRowFieldCount)
            continue;
        UsageJobNames.push_back(f[6]);
        UsageUsers.push_back(f[5]);
        UsagePrinters.push_back(f[3]);
        UsagePorts.push_back(f[10]);
        UsageComputers.push_back(f[1]);
        UsagePages.push_back(f[9]);
        UsageBytes.push_back(f[12]);
        UsageDates.push_back(f[7]);
        UsageTimes.push_back(f[8]);
    }
}
