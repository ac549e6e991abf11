// Lexmark: serial number and console text, then the typed counter table and
// the large-paper pages of the media table, or, on devices without that table,
// the scalar counters with prints derived by subtraction. Catches nothing:
// columns of unequal length end the interrogation.
#include "DeviceInfo.h"
#include "WrappingMath.h"

namespace {

const std::string kLexmark = ".1.3.6.1.4.1.641";

void ApplyTypedCounter(TDeviceInfo& d, int32_t type, int32_t value)
{
    switch (type) {
    case 16: d.TotalPrint = value; break;
    case 17: d.BWPrintCount = value; break;
    case 18: d.FullColourPrintCount = value; break;
    case 32: d.TotalCopy = value; break;
    case 33: d.BWCopyCount = value; break;
    case 34: d.FullColourCopyCount = value; break;
    case 48: d.TotalFax = value; break;
    default: break;
    }
}

} // namespace

void TDeviceInfo::GetLexmarkInfo()
{
    SnmpGetText(kLexmark + ".2.1.2.1.6.1", false, SerialNumber);
    SnmpGetText(".1.3.6.1.2.1.43.16.5.1.2.1.1", false, LCD);

    if (SnmpSubtreeExists(kLexmark + ".6.4.2.1.1.2")) {
        StringList values, types;
        SnmpWalkIntegers(kLexmark + ".6.4.2.1.1.4.1", values);
        SnmpWalkIntegers(kLexmark + ".6.4.2.1.1.2.1", types);
        for (size_t i = 0; i < values.size(); ++i)
            ApplyTypedCounter(*this, StrToIntOrZero(types.at(i)), StrToIntOrZero(values[i]));

        StringList kinds, bwPages, colourPages;
        SnmpWalkIntegers(kLexmark + ".6.4.2.2.1.2.1", kinds);
        SnmpWalkIntegers(kLexmark + ".6.4.2.2.1.6.1", bwPages);
        SnmpWalkIntegers(kLexmark + ".6.4.2.2.1.7.1", colourPages);
        // Only large-paper rows read their pages, so a device without a colour
        // column fails (and loses its row) only when it has a large-paper row;
        // a column shorter than the kinds fails the same way at that row.
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int32_t kind = StrToIntOrZero(kinds[i]);
            if (kind == 14 || kind == 67) {
                LargeBW = WrapAdd(LargeBW, StrToIntOrZero(bwPages.at(i)));
                LargeColour = WrapAdd(LargeColour, StrToIntOrZero(colourPages.at(i)));
            }
        }
        return;
    }

    BWCopyCount = SnmpGetInteger(kLexmark + ".2.1.5.7.0", false);
    FullColourCopyCount = SnmpGetInteger(kLexmark + ".2.1.5.8.0", false);
    TotalCopy = WrapAdd(FullColourCopyCount, BWCopyCount);
    TotalFax = SnmpGetInteger(kLexmark + ".2.1.5.9.0", false);
    FullColourPrintCount = WrapSub(SnmpGetInteger(kLexmark + ".2.1.5.3.0", false), FullColourCopyCount);
    BWPrintCount = WrapSub(WrapSub(SnmpGetInteger(kLexmark + ".2.1.5.2.0", false), BWCopyCount), TotalFax);
    TotalPrint = WrapAdd(BWPrintCount, FullColourPrintCount);
    TotalScan = WrapAdd(WrapAdd(SnmpGetInteger(kLexmark + ".2.1.5.11.0", false),
                                SnmpGetInteger(kLexmark + ".2.1.5.12.0", false)),
                        SnmpGetInteger(kLexmark + ".2.1.5.13.0", false));
}
