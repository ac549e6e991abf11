// Brother: serial number, firmware, the device's own mono and colour totals
// from its counter block, and the typed counter table. Catches nothing: a
// malformed block or columns of unequal length end the interrogation.
#include "BrotherCounterBlock.h"
#include "DeviceInfo.h"

namespace {

const std::string kBrother = ".1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5";

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

TBrotherBlockTotals DecodeBrotherCounterBlock(const std::string& hexText)
{
    std::string h;
    h.reserve(hexText.size());
    for (const char c : hexText)
        if (c != ' ')
            h.push_back(c);

    TBrotherBlockTotals totals;
    size_t p = 0;
    while (p < h.size()) {
        const std::string tag = UpperAscii(h.substr(p, 2));
        if (tag == "FF")
            break;
        if (h.size() - p < 6 || !IsHexDigit(h[p + 4]) || !IsHexDigit(h[p + 5]))
            throw TBrotherBlockError("Brother counter block: item at digit " + std::to_string(p + 1) +
                                     " has no length byte");
        const size_t n = static_cast<size_t>(HexDigitValue(h[p + 4]) * 16 + HexDigitValue(h[p + 5]));
        const size_t valueStart = p + 6;
        if (2 * n > h.size() - valueStart)
            break;  // a cut-off value is no total
        const std::string value = h.substr(valueStart, 2 * n);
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

void TDeviceInfo::GetBrotherInfo()
{
    SnmpGetText(kBrother + ".1.0", false, SerialNumber);
    std::string firmware, firmwareSuffix;
    SnmpGetText(kBrother + ".17.0", false, firmware);
    SnmpGetText(kBrother + ".24.0", false, firmwareSuffix);
    FirmwareVersion = firmware + " " + firmwareSuffix;

    std::string block;
    SnmpGetHexText(kBrother + ".10.0", false, block);
    const TBrotherBlockTotals totals = DecodeBrotherCounterBlock(block);
    if (totals.HasMono)
        MonoTotal = totals.Mono;
    if (totals.HasColour)
        ColourTotal = totals.Colour;
    if (ColourTotal > 0)
        TotalsFinal = true;

    StringList values, types;
    SnmpWalkIntegers(kBrother + ".52.21.1.3", values);
    SnmpWalkIntegers(kBrother + ".52.21.1.2", types);
    if (types.empty()) {
        BWPrintCount = MonoTotal;
        FullColourPrintCount = ColourTotal;
        return;
    }
    for (size_t i = 0; i < types.size(); ++i) {
        const int32_t value = StrToIntOrZero(values.at(i));
        switch (StrToIntOrZero(types[i])) {
        case 7: BWPrintCount = value; break;
        case 5: FullColourPrintCount = value; break;
        case 9: BWCopyCount = value; break;
        case 4: FullColourCopyCount = value; break;
        case 1: TotalPrint = value; break;
        case 3: TotalCopy = value; break;
        case 2: TotalFax = value; break;
        default: break;
        }
    }
}
