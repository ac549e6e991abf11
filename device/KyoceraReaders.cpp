// Devices that speak Kyocera's private MIB: Kyocera and Utax (full reader) and
// Olivetti (serial number and the print and copy totals only). Devices differ
// in which counter layout they carry: the colour counter table is probed as a
// subtree, while a single object is there when a GET of it is answered (a
// GETNEXT on a leaf returns the object after it, so a probe never finds one).
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"
#include "ReaderPatterns.h"

using namespace readers;

namespace {

#define Y ".1.3.6.1.4.1.1347"

const char* const kSerial = Y ".43.5.1.1.28.1";
const char* const kFirmware = Y ".43.5.4.1.5.1.1";

const char* const kColourTable = Y ".42.3.1.2";
const char* const kColourTableFullColourPrints = Y ".42.3.1.2.1.1.1.3";
const char* const kColourTableColourPrints = Y ".42.3.1.2.1.1.1.2";
const char* const kColourTableBWPrints = Y ".42.3.1.2.1.1.1.1";
const char* const kColourTableBWCopies = Y ".42.3.1.2.1.1.2.1";
const char* const kColourTableFullColourCopies = Y ".42.3.1.2.1.1.2.3";
const char* const kColourTableColourCopies = Y ".42.3.1.2.1.1.2.2";

const char* const kTotalPrints = Y ".42.3.1.1.1.1.1";
const char* const kTotalCopies = Y ".42.3.1.1.1.1.2";
const char* const kFax = Y ".42.3.1.1.1.1.4";

const char* const kFallbackColourPrints = Y ".42.2.2.1.1.3.1.2";
const char* const kFallbackBWPrints = Y ".42.2.2.1.1.3.1.1";

const char* const kScans = Y ".42.3.1.4.1.1.1";
const char* const kScansOtherLayout = Y ".46.10.1.1.5.3";

const char* const kTotalPages = Y ".43.10.1.1.12.1.1";

const char* const kSizeNames = Y ".42.2.1.1.1.2.1";
const char* const kSizeBWPages = Y ".42.2.1.1.1.7.1";
const char* const kSizeColourPages = Y ".42.2.1.1.1.8.1";
const char* const kSizeTotalPages = Y ".42.2.1.1.1.6.1";

std::string ColourLevelOid(int level, int kind)  // kind 1 prints, 2 copies
{
    return Y ".42.2.4.1.1." + std::to_string(level) + ".1." + std::to_string(kind);
}

#undef Y

// The print counts of the older layout; the total only when both are there.
void ReadFallbackPrints(TDeviceInfo& d)
{
    d.FullColourPrintCount = ReadInteger(d, kFallbackColourPrints);
    d.BWPrintCount = ReadInteger(d, kFallbackBWPrints);
    d.TotalPrint = d.FullColourPrintCount > 0 && d.BWPrintCount > 0
                       ? WrapSum({d.FullColourPrintCount, d.BWPrintCount})
                       : d.DeviceTotal;
}

void ReadColourCounterTable(TDeviceInfo& d)
{
    int32_t fullColourPrints = 0;
    d.FullColourPrintCount = d.SnmpGetIntegerIfPresent(kColourTableFullColourPrints, fullColourPrints)
                                 ? fullColourPrints
                                 : ReadInteger(d, kColourTableColourPrints);
    d.BWPrintCount = ReadInteger(d, kColourTableBWPrints);
    d.TotalPrint = WrapSum({d.BWPrintCount, d.FullColourPrintCount});
    d.BWCopyCount = ReadInteger(d, kColourTableBWCopies);
    int32_t fullColourCopies = 0;
    if (d.SnmpGetIntegerIfPresent(kColourTableFullColourCopies, fullColourCopies)) {
        d.FullColourCopyCount = fullColourCopies;
        d.SingleColourCopyCount = ReadInteger(d, kColourTableColourCopies);
    } else {
        d.FullColourCopyCount = ReadInteger(d, kColourTableColourCopies);
    }
    d.TotalCopy = WrapSum({d.FullColourCopyCount, d.BWCopyCount, d.SingleColourCopyCount});
}

void ReadTotalsOnly(TDeviceInfo& d)
{
    d.TotalPrint = ReadInteger(d, kTotalPrints);
    d.BWCopyCount = ReadInteger(d, kColourTableBWCopies);
    d.TotalCopy = ReadInteger(d, kTotalCopies);
    // Without colour counts, what the device gives is black and white.
    if (d.BWCopyCount == 0 && d.FullColourCopyCount == 0 && d.TotalCopy > 0)
        d.BWCopyCount = d.TotalCopy;
    if (d.BWPrintCount == 0 && d.FullColourPrintCount == 0 && d.TotalPrint > 0)
        d.BWPrintCount = d.TotalPrint;
}

void ReadColourLevels(TDeviceInfo& d)
{
    const Counter prints[] = {&TDeviceInfo::KyoceraColourLevel1PrintCount, &TDeviceInfo::KyoceraColourLevel2PrintCount,
                              &TDeviceInfo::KyoceraColourLevel3PrintCount};
    const Counter copies[] = {&TDeviceInfo::KyoceraColourLevel1CopyCount, &TDeviceInfo::KyoceraColourLevel2CopyCount,
                              &TDeviceInfo::KyoceraColourLevel3CopyCount};
    const Counter totals[] = {&TDeviceInfo::KyoceraColourLevel1Total, &TDeviceInfo::KyoceraColourLevel2Total,
                              &TDeviceInfo::KyoceraColourLevel3Total};
    for (int level = 1; level <= 3; ++level)
        d.*prints[level - 1] = ReadInteger(d, ColourLevelOid(level, 1));
    for (int level = 1; level <= 3; ++level)
        d.*copies[level - 1] = ReadInteger(d, ColourLevelOid(level, 2));
    for (int i = 0; i < 3; ++i)
        d.*totals[i] = WrapSum({d.*prints[i], d.*copies[i]});
}


// A3 and Ledger pages, summed over the paper-size rows. A row without its
// total ends the sums; a row without its black-and-white or colour pages counts
// its total as black and white.
void SumLargePaper(TDeviceInfo& d)
{
    const StringList names = WalkTextColumn(d, kSizeNames);
    const std::vector<int32_t> bw = WalkIntegerColumn(d, kSizeBWPages);
    const std::vector<int32_t> colour = WalkIntegerColumn(d, kSizeColourPages);
    const std::vector<int32_t> total = WalkIntegerColumn(d, kSizeTotalPages);
    try {
        for (size_t row = 0; row < names.size(); ++row) {
            const int32_t pages = Cell(total, row, "paper-size total");
            int32_t bwPages = pages;
            int32_t colourPages = 0;
            if (!bw.empty()) {
                try {
                    bwPages = Cell(bw, row, "paper-size black-and-white pages");
                    colourPages = Cell(colour, row, "paper-size colour pages");
                } catch (const TableRowMissing&) {
                    bwPages = pages;
                    colourPages = 0;
                }
            }
            const std::string size = UpperAscii(names[row]);
            if (size == "A3" || size == "LEDGER") {
                AddTo(d.LargeBW, bwPages);
                AddTo(d.LargeColour, colourPages);
            }
        }
    } catch (const TableRowMissing&) {
        // The sums of the rows before stay.
    }
}

} // namespace

void TDeviceInfo::GetKyoceraInfo()
{
    KeepFilledOnError([this] {
        if (SerialNumber.empty())
            SerialNumber = ReadText(*this, kSerial);
        FirmwareVersion = ReadText(*this, kFirmware);

        if (SnmpSubtreeExists(kColourTable))
            ReadColourCounterTable(*this);
        else
            ReadTotalsOnly(*this);

        if (FullColourPrintCount == 0 && BWPrintCount == 0)
            ReadFallbackPrints(*this);

        int32_t scans = 0;
        TotalScan = SnmpGetIntegerIfPresent(kScans, scans) ? scans : ReadInteger(*this, kScansOtherLayout);
        TotalFax = ReadInteger(*this, kFax);

        ReadColourLevels(*this);

        KyoceraTotalPages = ReadInteger(*this, kTotalPages);
        if (KyoceraTotalPages == 0)
            KyoceraTotalPages = DeviceTotal;

        SumLargePaper(*this);
    });
}

void TDeviceInfo::GetOlivettiInfo()
{
    KeepFilledOnError([this] {
        if (SerialNumber.empty())
            SerialNumber = ReadText(*this, kSerial);
        int32_t totalPrints = 0;
        if (!SnmpGetIntegerIfPresent(kTotalPrints, totalPrints)) {
            ReadFallbackPrints(*this);
        } else {
            BWPrintCount = totalPrints;
            TotalPrint = BWPrintCount;
            BWCopyCount = ReadInteger(*this, kTotalCopies);
            TotalCopy = BWCopyCount;
        }
    });
}
