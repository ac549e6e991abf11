// Panasonic, Toshiba, OKI, Epson and ComColor: a handful of vendor objects
// each, added up into totals. Panasonic lists its counters by name.
#include "DeviceInfo.h"
#include "ReaderPatterns.h"

using namespace readers;

namespace {

// Counter names of the Panasonic counter list and what each row's value does.
std::vector<NamedCounter> PanasonicCounterRules()
{
    auto set = [](Counter field) { return [field](TDeviceInfo& d, int32_t v) { d.*field = v; }; };
    return {
        {"PC Print Count B/W", set(&TDeviceInfo::BWPrintCount)},
        {"PC Print Count 2C", set(&TDeviceInfo::TwoColourPrintCount)},
        {"PC Print Count 4C", set(&TDeviceInfo::FullColourPrintCount)},
        {"Copy Print Count B/W", set(&TDeviceInfo::BWCopyCount)},
        {"Copy Print Count 1C", set(&TDeviceInfo::SingleColourCopyCount)},
        {"Copy Print Count 2C", set(&TDeviceInfo::TwoColourCopyCount)},
        {"Copy Print Count 4C", set(&TDeviceInfo::FullColourCopyCount)},
        {"Fax Print Count", set(&TDeviceInfo::TotalFax)},
        // Scans include faxes sent: the fax count as it stands when this row comes.
        {"Scanner Count", [](TDeviceInfo& d, int32_t v) { d.TotalScan = WrapSum({v, d.TotalFax}); }},
        {"ADF Count", [](TDeviceInfo& d, int32_t v) { AddTo(d.TotalScan, v); }},
        {"2-Side Count", set(&TDeviceInfo::DuplexTotalCount)},
    };
}

#define T ".1.3.6.1.4.1.1129.2.3.50.1.3.21.6.1"

} // namespace

// Catches nothing: a name row without its value row ends the device's interrogation.
void TDeviceInfo::GetPanasonicInfo()
{
    SerialNumber = ReadText(*this, ".1.3.6.1.4.1.258.405.1.1.1.5.0");
    ApplyNamedCounters(*this, ".1.3.6.1.4.1.258.402.1.4.2.1.7", ".1.3.6.1.4.1.258.402.1.4.2.1.5",
                       PanasonicCounterRules());
    TotalPrint = WrapSum({BWPrintCount, FullColourPrintCount, TwoColourPrintCount});
    TotalCopy = WrapSum({FullColourCopyCount, TwoColourCopyCount, BWCopyCount, SingleColourCopyCount});
    // What the device counted beyond prints, copies and faxes.
    OtherBW = WrapDifference(DeviceTotal, {TotalCopy, TotalPrint, TotalFax});
}

void TDeviceInfo::GetToshibaInfo()
{
    KeepFilledOnError([this] {
        ReadScalarCounters(*this, {
                                      {T ".3.1.4", &TDeviceInfo::TotalPrint},
                                      {T ".4.1.4", &TDeviceInfo::TotalCopy},
                                      {T ".3.1.3", &TDeviceInfo::BWPrintCount},
                                      {T ".3.1.1", &TDeviceInfo::FullColourPrintCount},
                                      {T ".4.1.3", &TDeviceInfo::BWCopyCount},
                                      {T ".4.1.1", &TDeviceInfo::FullColourCopyCount},
                                      {T ".4.1.2", &TDeviceInfo::TwoColourCopyCount},
                                      {T ".8.1.3", &TDeviceInfo::BWScanCount},
                                      {T ".8.1.1", &TDeviceInfo::ColourScanCount},
                                  });
        TotalScan = WrapSum({ColourScanCount, BWScanCount});
        // Working counts only: no large-paper total is formed from them here.
        ReadScalarCounters(*this, {
                                      {T ".209.1.3", &TDeviceInfo::LargeBWPrintCount},
                                      {T ".209.1.1", &TDeviceInfo::LargeColourPrintCount},
                                      {T ".211.1.3", &TDeviceInfo::LargeBWCopyCount},
                                  });
        LargeColourCopyCount = ReadIntegerSum(*this, {T ".211.1.1", T ".211.1.2"});
        ReadScalarCounters(*this, {
                                      {T ".207.1.3", &TDeviceInfo::LargeBW},
                                      {T ".207.1.1", &TDeviceInfo::LargeColour},
                                  });
    });
}

#undef T

void TDeviceInfo::GetOkiInfo()
{
    KeepFilledOnError([this] {
        SerialNumber = ReadText(*this, ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.45.0");
        // The counts are the first objects below these, sent as texts.
        BWPrintCount = StrToIntOrZero(ReadText(*this, ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.130", true));
        FullColourPrintCount = StrToIntOrZero(ReadText(*this, ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.140", true));
        TotalPrint = WrapSum({FullColourPrintCount, BWPrintCount});
    });
}

void TDeviceInfo::GetEpsonInfo()
{
    KeepFilledOnError([this] {
        SerialNumber = ReadText(*this, ".1.3.6.1.4.1.1248.1.2.2.1.1.1.5.1");
        FullColourPrintCount = ReadInteger(*this, ".1.3.6.1.4.1.1248.1.2.2.27.1.1.4.1.1");
        BWPrintCount = ReadInteger(*this, ".1.3.6.1.4.1.1248.1.2.2.27.1.1.3.1.1");
        TotalPrint = WrapSum({BWPrintCount, FullColourPrintCount});
    });
}

void TDeviceInfo::GetComColorInfo()
{
    KeepFilledOnError([this] {
        SerialNumber = ReadText(*this, ".1.3.6.1.4.1.24807.1.2.2.1.1.2.1.2.1");
        FirmwareVersion = ReadText(*this, ".1.3.6.1.4.1.24807.1.2.2.2.2.1.3.1");
        ReadScalarCounters(*this, {
                                      {".1.3.6.1.4.1.24807.1.2.2.3.4.1.3.2", &TDeviceInfo::LargeBW},
                                      {".1.3.6.1.4.1.24807.1.2.2.3.4.1.3.1", &TDeviceInfo::LargeColour},
                                      {".1.3.6.1.4.1.24807.1.2.2.3.4.1.4.2", &TDeviceInfo::MonoTotal},
                                      {".1.3.6.1.4.1.24807.1.2.2.3.4.1.4.1", &TDeviceInfo::ColourTotal},
                                  });
        // Without a colour total the derived totals of the gathering replace these.
        if (ColourTotal > 0)
            TotalsFinal = true;
    });
}
