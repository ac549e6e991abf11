// Ricoh devices (and every device sold under another brand that answers the
// Ricoh identity object) list their counters in a typed table. Wide-format
// models are told apart by a counter of type 1200 and report printed length and
// area instead of page counts.
#include "DeviceInfo.h"
#include "ReaderPatterns.h"

using namespace readers;

namespace {

const char* const kTypeColumn = ".1.3.6.1.4.1.367.3.2.1.2.19.5.1.2";
const char* const kValueColumn = ".1.3.6.1.4.1.367.3.2.1.2.19.5.1.9";

const char* const kColorants = ".1.3.6.1.2.1.43.10.2.1.6.1.1";

struct TypedField {
    int32_t Type;
    Counter Field;
};

// Looked up in this order: 822 after 402, so it wins when both exist.
const TypedField kCounters[] = {
    {401, &TDeviceInfo::BWPrintCount},          {402, &TDeviceInfo::SingleColourPrintCount},
    {822, &TDeviceInfo::SingleColourPrintCount}, {823, &TDeviceInfo::TwoColourPrintCount},
    {403, &TDeviceInfo::FullColourPrintCount},  {201, &TDeviceInfo::BWCopyCount},
    {202, &TDeviceInfo::SingleColourCopyCount}, {203, &TDeviceInfo::FullColourCopyCount},
    {701, &TDeviceInfo::DuplexTotalCount},      {602, &TDeviceInfo::DevelopmentColour},
    {603, &TDeviceInfo::DevelopmentBW},         {906, &TDeviceInfo::OtherBW},
};

// Copies counted apart from the copy counters: each also adds to the copy total.
const TypedField kExtraCopies[] = {
    {650, &TDeviceInfo::BWCopyCount},
    {651, &TDeviceInfo::SingleColourCopyCount},
    {652, &TDeviceInfo::TwoColourCopyCount},
    {653, &TDeviceInfo::FullColourCopyCount},
};

// A value split over two counters: high part × 10 000 000 + low part, in
// thousandths. Computed in floating point: the high part alone may pass 32 bits.
bool ReadSplitValue(TypedCounterTable& table, int32_t highType, int32_t lowType, double& result)
{
    int32_t high = 0;
    int32_t low = 0;
    if (!table.Find(highType, high) || !table.Find(lowType, low))
        return false;
    result = (static_cast<double>(high) * 10000000.0 + static_cast<double>(low)) / 1000.0;
    return true;
}

void ReadWideFormat(TDeviceInfo& d, TypedCounterTable& table)
{
    ReadSplitValue(table, 1200, 1201, d.TotalLength);
    ReadSplitValue(table, 1225, 1226, d.TotalArea);
}

void ReadPageCounters(TDeviceInfo& d, TypedCounterTable& table)
{
    // The scalar totals replace what the identity step read, also with 0.
    ReadScalarCounters(d, {
                              {".1.3.6.1.4.1.367.3.2.1.2.19.1.0", &TDeviceInfo::DeviceTotal},
                              {".1.3.6.1.4.1.367.3.2.1.2.19.4.0", &TDeviceInfo::TotalCopy},
                              {".1.3.6.1.4.1.367.3.2.1.2.19.2.0", &TDeviceInfo::TotalPrint},
                              {".1.3.6.1.4.1.367.3.2.1.2.19.3.0", &TDeviceInfo::TotalFax},
                          });
    const int32_t colorants = ReadInteger(d, kColorants);

    for (const TypedField& counter : kCounters)
        table.Assign(counter.Type, counter.Field);

    // A mono device without its own black-and-white counts: everything is black and white.
    if (colorants == 1 && d.BWPrintCount == 0 && d.BWCopyCount == 0) {
        d.BWPrintCount = d.TotalPrint;
        d.BWCopyCount = d.TotalCopy;
    }

    int32_t extraCopies = 0;
    for (const TypedField& counter : kExtraCopies)
        AddTo(extraCopies, table.AddInto(counter.Type, counter.Field));
    if (extraCopies > 0) {
        AddTo(d.TotalCopy, extraCopies);
    } else {
        int32_t other = 0;
        if (table.Find(905, other)) {
            AddTo(d.BWCopyCount, other);
            AddTo(d.TotalCopy, other);
        }
    }

    table.Assign(608, &TDeviceInfo::ColourTotal);
    table.Assign(609, &TDeviceInfo::MonoTotal);
    if (d.MonoTotal > 0 || d.ColourTotal > 0)
        d.TotalsFinal = true;
}

} // namespace

void TDeviceInfo::GetRicohInfo()
{
    KeepFilledOnError([this] {
        TypedCounterTable table(*this, kTypeColumn, kValueColumn);
        if (table.Has(1200))
            ReadWideFormat(*this, table);
        else
            ReadPageCounters(*this, table);

        // The Ricoh objects replace the identity step's texts, also with an empty one.
        SerialNumber = ReadText(*this, ".1.3.6.1.4.1.367.3.2.1.2.1.4.0");
        LCD = ReadText(*this, ".1.3.6.1.2.1.43.18.1.1.8.1.1");
        Location = ReadText(*this, ".1.3.6.1.4.1.367.3.2.1.1.1.4.0");
        FirmwareVersion = ReadText(*this, ".1.3.6.1.4.1.367.3.2.1.1.1.2.0");
    });
}
