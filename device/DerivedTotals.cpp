// The mono and colour totals derived from the counters the reader left.
#include "DeviceInfo.h"
#include "WrappingMath.h"

#include <initializer_list>

void TDeviceInfo::DeriveTotals()
{
    // On a mono device the totals stand in for black-and-white counts, but only counts still at
    // zero are filled.
    if (!IsColour) {
        if (TotalCopy > 0 && BWCopyCount == 0)
            BWCopyCount = TotalCopy;
        if (TotalPrint > 0 && BWPrintCount == 0)
            BWPrintCount = TotalPrint;
        if (TotalScan > 0 && BWScanCount == 0)
            BWScanCount = TotalScan;
        // A reader that gave only totals counts copies inside prints or the other way round.
        if (BWPrintCount == DeviceTotal)
            BWPrintCount = WrapSub(BWPrintCount, BWCopyCount);
        else if (DeviceTotal == BWCopyCount)
            BWCopyCount = WrapSub(BWCopyCount, BWPrintCount);
    }

    // These lists hold the counts as they are after the adjustments above.
    const std::initializer_list<int32_t> mono = {BWPrintCount, BWCopyCount, BWDocFilingCount, TotalFax, OtherBW};
    const std::initializer_list<int32_t> colour = {
        FullColourPrintCount, SingleColourPrintCount, TwoColourPrintCount, FullColourCopyCount,
        TwoColourCopyCount,   SingleColourCopyCount,  ColourDocFilingCount, TwoColourDocFilingCount,
        SingleColourDocFilingCount, OtherColour};
    auto anyPositive = [](std::initializer_list<int32_t> values) {
        for (const int32_t v : values)
            if (v > 0)
                return true;
        return false;
    };

    if (anyPositive(mono)) {
        const int32_t monoSum = WrapSum(mono);
        // The mono sum never exceeds the device total: a sum of 120 with a DeviceTotal of 100
        // gives 100.
        MonoTotal = monoSum > DeviceTotal ? DeviceTotal : monoSum;
    } else {
        // With no positive mono count, a device with colour counts gets 0 mono, and one with no
        // counts at all has every page counted as mono.
        MonoTotal = anyPositive(colour) ? 0 : DeviceTotal;
    }
    // Set whether or not any colour count is positive, and not capped by DeviceTotal.
    ColourTotal = WrapSum(colour);
}
