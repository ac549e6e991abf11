// The Konica Minolta family: fixed counters under the Konica Minolta subtree
// (bizhub, Develop and newer models) or the older Minolta subtree (Minolta and
// Minolta-QMS models), added up into the print and copy totals.
#include "DeviceInfo.h"
#include "ReaderPatterns.h"

using namespace readers;

#define K ".1.3.6.1.4.1.18334.1.1.1.5.7.2"
#define M ".1.3.6.1.4.1.2590.1.1.1.5.7.2"

void TDeviceInfo::GetKonicaMinoltaInfo()
{
    KeepFilledOnError([this] {
        // This subtree reports -1 for counters a model lacks: they count as 0.
        ReadScalarCounters(*this,
                           {
                               {K ".2.1.5.1.2", &TDeviceInfo::BWPrintCount},
                               {K ".2.1.5.2.2", &TDeviceInfo::FullColourPrintCount},
                               {K ".2.1.5.1.1", &TDeviceInfo::BWCopyCount},
                               {K ".2.1.5.2.1", &TDeviceInfo::FullColourCopyCount},
                               {K ".2.1.5.4.1", &TDeviceInfo::TwoColourCopyCount},
                               {K ".2.1.5.3.1", &TDeviceInfo::SingleColourCopyCount},
                               {K ".3.1.5.1", &TDeviceInfo::TotalScan},
                               {K ".3.1.7.1", &TDeviceInfo::TotalFax},
                               {K ".2.1.7.1.1", &TDeviceInfo::LargeBWCopyCount},
                               {K ".2.1.7.1.2", &TDeviceInfo::LargeBWPrintCount},
                           },
                           Negative::AsZero);
        LargeColourCopyCount = ReadIntegerSum(*this, {K ".2.1.7.2.1", K ".2.1.7.3.1", K ".2.1.7.4.1"}, Negative::AsZero);
        LargeColourPrintCount =
            ReadIntegerSum(*this, {K ".2.1.7.2.2", K ".2.1.7.3.2", K ".2.1.7.4.2"}, Negative::AsZero);
        DuplexTotalCount = ReadInteger(*this, K ".1.3.0", Negative::AsZero);

        TotalPrint = WrapSum({BWPrintCount, FullColourPrintCount});
        TotalCopy = WrapSum({FullColourCopyCount, TwoColourCopyCount, BWCopyCount, SingleColourCopyCount});
        LargeBW = WrapSum({LargeBWCopyCount, LargeBWPrintCount});
        LargeColour = WrapSum({LargeColourCopyCount, LargeColourPrintCount});
        // Only when neither the identity step nor an earlier reader found a total.
        if (DeviceTotal == 0)
            DeviceTotal = WrapSum({TotalCopy, TotalPrint, TotalFax});
    });
}

void TDeviceInfo::GetMinoltaInfo()
{
    KeepFilledOnError([this] {
        ReadScalarCounters(*this, {
                                      {M ".2.1.5.1.2", &TDeviceInfo::BWPrintCount},
                                      {M ".2.1.5.2.2", &TDeviceInfo::FullColourPrintCount},
                                      {M ".2.1.5.1.1", &TDeviceInfo::BWCopyCount},
                                      {M ".2.1.5.2.1", &TDeviceInfo::FullColourCopyCount},
                                      {M ".2.1.5.3.1", &TDeviceInfo::SingleColourCopyCount},
                                  });
        TotalPrint = WrapSum({BWPrintCount, FullColourPrintCount});
        TotalCopy = WrapSum({FullColourCopyCount, TwoColourCopyCount, BWCopyCount, SingleColourCopyCount});
        // Replaces the identity step's total, also with 0; the dispatch then
        // tries the Konica Minolta subtree.
        DeviceTotal = ReadInteger(*this, M ".2.1.1.0");
    });
}

void TDeviceInfo::GetMinoltaQmsInfo()
{
    KeepFilledOnError([this] {
        // The same two objects as the Minolta reader, with the meanings of these models.
        BWPrintCount = ReadInteger(*this, M ".2.1.5.1.1");
        FullColourPrintCount = ReadInteger(*this, M ".2.1.5.1.2");
        TotalPrint = WrapSum({FullColourPrintCount, BWPrintCount});
        DeviceTotal = ReadInteger(*this, M ".2.1.1.0");
    });
}

#undef K
#undef M
