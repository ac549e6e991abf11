// Samsung devices publish one table of page counts broken down by job kind,
// paper size, sides and colour mode. Every row adds to the record's counters;
// a large sheet counts as two pages in the print and copy totals.
#include "DeviceInfo.h"
#include "ReaderPatterns.h"

using namespace readers;

namespace {

// Columns of the count table, in the order they are walked. The device lists
// some of them with a trailing dot; they name the same columns.
#define T ".1.3.6.1.4.1.236.11.5.11.53.11.2.1"
const char* const kCount = T ".7";
const char* const kKind = T ".2";
const char* const kSize = T ".3";
const char* const kUnused = T ".4";
const char* const kSides = T ".5";
const char* const kMode = T ".6";
#undef T

enum Kind { kPrint = 1, kCopy = 2, kFax = 3, kScan = 5, kPrintNoLargePaper = 6 };
constexpr int32_t kModeBW = 3;
constexpr int32_t kModeSingleColour = 2;

bool IsLargePaper(int32_t size)
{
    return size == 2 || size == 19 || size == 20 || size == 31;
}

bool IsDuplex(int32_t sides)
{
    return sides == 2 || sides == 3;
}

// The fields one job kind (print or copy) adds to.
struct PageFields {
    Counter Total, BW, SingleColour, FullColour, Duplex, LargeBW, LargeColour;
};

const PageFields kPrintFields = {&TDeviceInfo::TotalPrint,           &TDeviceInfo::BWPrintCount,
                                 &TDeviceInfo::SingleColourPrintCount, &TDeviceInfo::FullColourPrintCount,
                                 &TDeviceInfo::DuplexPrintCount,     &TDeviceInfo::LargeBWPrintCount,
                                 &TDeviceInfo::LargeColourPrintCount};
const PageFields kCopyFields = {&TDeviceInfo::TotalCopy,           &TDeviceInfo::BWCopyCount,
                                &TDeviceInfo::SingleColourCopyCount, &TDeviceInfo::FullColourCopyCount,
                                &TDeviceInfo::DuplexCopyCount,     &TDeviceInfo::LargeBWCopyCount,
                                &TDeviceInfo::LargeColourCopyCount};

void AddPages(TDeviceInfo& d, const PageFields& f, int32_t pages, int32_t size, int32_t sides, int32_t mode,
              bool largePaperCountsTwice)
{
    if (largePaperCountsTwice && IsLargePaper(size)) {
        AddTo(d.*(mode == kModeBW ? f.LargeBW : f.LargeColour), pages);
        pages = WrapSum({pages, pages});
    }
    AddTo(d.*f.Total, pages);
    AddTo(d.*(mode == kModeBW ? f.BW : mode == kModeSingleColour ? f.SingleColour : f.FullColour), pages);
    if (IsDuplex(sides))
        AddTo(d.*f.Duplex, pages);
}

} // namespace

// Catches nothing: a column shorter than the count column ends the device's interrogation.
void TDeviceInfo::GetSamsungInfo()
{
    const std::vector<int32_t> counts = WalkIntegerColumn(*this, kCount);
    const std::vector<int32_t> kinds = WalkIntegerColumn(*this, kKind);
    const std::vector<int32_t> sizes = WalkIntegerColumn(*this, kSize);
    WalkIntegerColumn(*this, kUnused);
    const std::vector<int32_t> sides = WalkIntegerColumn(*this, kSides);
    const std::vector<int32_t> modes = WalkIntegerColumn(*this, kMode);

    LargeBW = LargeColour = 0;
    LargeBWPrintCount = LargeColourPrintCount = LargeBWCopyCount = LargeColourCopyCount = 0;

    for (size_t row = 0; row < counts.size(); ++row) {
        const int32_t pages = counts[row];
        const int32_t kind = Cell(kinds, row, "Samsung job kind");
        const int32_t size = Cell(sizes, row, "Samsung paper size");
        const int32_t side = Cell(sides, row, "Samsung sides");
        const int32_t mode = Cell(modes, row, "Samsung colour mode");
        switch (kind) {
        case kPrint:
            AddPages(*this, kPrintFields, pages, size, side, mode, true);
            break;
        case kCopy:
            AddPages(*this, kCopyFields, pages, size, side, mode, true);
            break;
        case kFax:
            AddTo(TotalFax, pages);
            break;
        case kScan:
            AddTo(TotalScan, pages);
            AddTo(mode == kModeBW ? BWScanCount : ColourScanCount, pages);
            break;
        case kPrintNoLargePaper:
            AddPages(*this, kPrintFields, pages, size, side, mode, false);
            break;
        default:
            break;
        }
        DuplexTotalCount = WrapSum({DuplexPrintCount, DuplexCopyCount});
    }

    LargeBW = WrapSum({LargeBWPrintCount, LargeBWCopyCount});
    LargeColour = WrapSum({LargeColourPrintCount, LargeColourCopyCount});

    if (SerialNumber.empty())
        SnmpGetText(".1.3.6.1.4.1.236.11.5.1.1.1.4.0", false, SerialNumber);
    SnmpGetText(".1.3.6.1.4.1.236.11.5.11.53.31.1.7.0", false, FirmwareVersion);
}
