// Brother: serial number, firmware, the device's own mono and colour totals
// from its counter block, and the typed counter table. Catches nothing: a
// malformed block or columns of unequal length end the interrogation.
#include "BrotherCounterBlock.h"
#include "DeviceInfo.h"

namespace {

const std::string kBrother = ".1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5";

} // namespace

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
