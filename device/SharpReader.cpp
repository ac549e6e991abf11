// Sharp: one counter table with a row per device function, the rows named by
// the Host Resources device table; fax and "other" counts by name; and the
// black-and-white total of the counter web page for devices that name no
// "other" counts. Catches nothing: lists of unequal length end the interrogation.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"
#include "WebPage.h"
#include "WrappingMath.h"

namespace {

const char* const kDeviceDescriptions = ".1.3.6.1.2.1.25.3.2.1.3";
const std::string kCounters = ".1.3.6.1.4.1.2385.1.1.19.2.1.3";
const char* const kCounterNames = ".1.3.6.1.4.1.2385.1.1.19.2.1.4";
const char* const kFirmware = ".1.3.6.1.2.1.43.15.1.1.6.1.1";

// The black-and-white label of the counter page in each language the devices
// speak, as Windows-1252 bytes.
const char* const kBlackAndWhiteLabels[] = {
    "Black", "Blanco",  "Noir",    "Schwarzwei\xDF", "Bianco", "Zwart", "Svart",  "Mustavalkoinen", "Sort-og",
    "Fekete", "ernob\xEDl\xFD", "Czarno", "Preto", "Siyah", "ierna", "Negru", "Melnbalts"};

// The counter-table row of a function: the device-table index of the first
// description that names it. The two tables share their row numbers, which
// need not run without gaps.
bool FindFunctionRow(TDeviceInfo& d, const char* function, std::string& row)
{
    return d.SnmpFindSuffixByText(kDeviceDescriptions, function, row);
}

int32_t ReadCounter(TDeviceInfo& d, const std::string& row, int counter)
{
    return d.SnmpGetInteger(kCounters + "." + row + ".4." + std::to_string(counter), false);
}

std::string CountsText(std::initializer_list<int32_t> counts)
{
    std::string text;
    for (const int32_t count : counts)
        text += std::to_string(count) + " ";
    return text;
}

bool HoldsLabel(const std::string& text)
{
    for (const char* label : kBlackAndWhiteLabels)
        if (text.find(label) != std::string::npos)
            return true;
    return false;
}

// One text node of the counter page: the value is the first non-empty node
// after the last node that holds a label.
void OnSysCountText(TSysCountParseState& s, const std::string& node)
{
    if (s.Done)
        return;
    const std::string t = TrimBlanks(node);
    if (t.empty())
        return;
    if (HoldsLabel(t)) {
        s.LabelSeen = true;
    } else if (s.LabelSeen) {
        s.Value = StrToIntOrZero(t);
        s.Done = true;
    }
}

int32_t Difference(int32_t from, std::initializer_list<int32_t> counts)
{
    for (const int32_t count : counts)
        from = WrapSub(from, count);
    return from;
}

} // namespace

void TDeviceInfo::GetSharpInfo()
{
    AddDebugLine("Getting Sharp Info");
    std::string row;

    if (FindFunctionRow(*this, "Sharp", row)) {
        AddDebugLine("Getting Sharp Info - Retreiving Print Counts");
        BWPrintCount = ReadCounter(*this, row, 61);
        FullColourPrintCount = ReadCounter(*this, row, 63);
        TotalPrint = ReadCounter(*this, row, 60);
        DuplexTotalCount = ReadCounter(*this, row, 75);
        if (TotalPrint == 0)
            TotalPrint = WrapAdd(BWPrintCount, FullColourPrintCount);
        if (BWPrintCount == 0)
            BWPrintCount = WrapSub(TotalPrint, FullColourPrintCount);
        AddDebugLine("Getting Sharp Info - Got Print Counts - " +
                     CountsText({TotalPrint, BWPrintCount, FullColourPrintCount}));
    }

    if (FindFunctionRow(*this, "Copier", row)) {
        AddDebugLine("Getting Sharp Info - Retreiving Copy Counts");
        BWCopyCount = ReadCounter(*this, row, 61);
        FullColourCopyCount = ReadCounter(*this, row, 63);
        TwoColourCopyCount = ReadCounter(*this, row, 64);
        SingleColourCopyCount = ReadCounter(*this, row, 80);
        TotalCopy = ReadCounter(*this, row, 60);
        if (TotalCopy == 0)
            TotalCopy = WrapAdd(WrapAdd(FullColourCopyCount, TwoColourCopyCount),
                                WrapAdd(BWCopyCount, SingleColourCopyCount));
        if (BWCopyCount == 0)
            BWCopyCount = Difference(TotalCopy, {FullColourCopyCount, TwoColourCopyCount, SingleColourCopyCount});
        AddDebugLine("Getting Sharp Info - Got Copy Counts - " +
                     CountsText({TotalCopy, BWCopyCount, FullColourCopyCount}));
    }

    if (FindFunctionRow(*this, "Network Scanner", row)) {
        AddDebugLine("Getting Sharp Info - Retreiving Scan Counts");
        BWScanCount = ReadCounter(*this, row, 51);
        ColourScanCount = ReadCounter(*this, row, 53);
        TotalScan = ReadCounter(*this, row, 50);
        if (TotalScan == 0)
            TotalScan = WrapAdd(ColourScanCount, BWScanCount);
        AddDebugLine("Getting Sharp Info - Got Scan Counts - " +
                     CountsText({TotalScan, BWScanCount, ColourScanCount}));
    }

    // Named counters: fax rows add up, the "other" rows overwrite.
    TotalFax = 0;
    bool namedOtherCounts = false;
    StringList values, names;
    SnmpWalkIntegers(kCounters, values);
    SnmpWalkTexts(kCounterNames, names);
    for (size_t i = 0; i < names.size(); ++i) {
        const int32_t value = StrToIntOrZero(values.at(i));
        const std::string& name = names[i];
        if (name == "I-Fax Receive Count" || name == "Fax Receive") {
            TotalFax = WrapAdd(TotalFax, value);
        } else if (name == "Full Color Other Count") {
            OtherColour = value;
            namedOtherCounts = true;
        } else if (name == "Black & White Other Count") {
            OtherBW = value;
            namedOtherCounts = true;
        }
    }

    if (TotalFax == 0) {
        if (FindFunctionRow(*this, "Internet Fax", row))
            TotalFax = ReadCounter(*this, row, 60);
        if (FindFunctionRow(*this, "Facsimile", row))
            TotalFax = WrapAdd(TotalFax, ReadCounter(*this, row, 60));
    }

    if (FindFunctionRow(*this, "Hard Disk", row)) {
        AddDebugLine("Getting Sharp Info - Retreiving DocFiling Counts");
        BWDocFilingCount = ReadCounter(*this, row, 61);
        ColourDocFilingCount = ReadCounter(*this, row, 63);
        TwoColourDocFilingCount = ReadCounter(*this, row, 64);
        SingleColourDocFilingCount = ReadCounter(*this, row, 80);
        if (BWDocFilingCount == 0 && ColourDocFilingCount == 0 && TwoColourDocFilingCount == 0 &&
            SingleColourDocFilingCount == 0)
            BWDocFilingCount = ReadCounter(*this, row, 60);
        AddDebugLine("Getting Sharp Info - Got DocFiling Counts - " +
                     CountsText({BWDocFilingCount, ColourDocFilingCount}));
    }

    if (!namedOtherCounts) {
        const int32_t pageBW = ReadSysCountPage();
        if (pageBW >= 1) {
            OtherBW = Difference(pageBW, {BWDocFilingCount, TotalFax, BWCopyCount, BWPrintCount});
            OtherColour = Difference(DeviceTotal, {pageBW, SingleColourDocFilingCount, TwoColourDocFilingCount,
                                                   ColourDocFilingCount, FullColourCopyCount, TwoColourCopyCount,
                                                   SingleColourCopyCount, FullColourPrintCount});
        } else {
            OtherBW = Difference(DeviceTotal, {BWDocFilingCount, TotalFax, BWCopyCount, BWPrintCount,
                                               SingleColourDocFilingCount, TwoColourDocFilingCount,
                                               ColourDocFilingCount, FullColourCopyCount, TwoColourCopyCount,
                                               SingleColourCopyCount, FullColourPrintCount});
        }
    }
    AddDebugLine("Getting Sharp Info - Got Other Counts");

    // Tiered billing counters: read as the devices offer them, shown nowhere.
    for (const char* tier : {"1.4.575", "1.4.831", "1.4.1087", "4.4.575", "4.4.831", "4.4.1087", "5.4.63", "6.4.575",
                             "6.4.831", "6.4.1087"})
        SnmpGetInteger(kCounters + "." + tier, false);
    AddDebugLine("Getting Sharp Info - Got Tiered Billing Counts");

    SnmpGetText(kFirmware, false, FirmwareVersion);
    AddDebugLine("Getting Sharp Info - Got Firmware " + FirmwareVersion);
}

int32_t TDeviceInfo::ReadSysCountPage()
{
    SysCountParseState = TSysCountParseState{};
    // A page that does not come leaves the state as reset: no label seen.
    ThrowIfStopped();
    ReadWebPageText(IP, "/sys_count.html", WebPageTimeOut,
                    [this](const std::string& text) { OnSysCountText(SysCountParseState, text); },
                    StopRequested);
    return SysCountParseState.LabelSeen ? SysCountParseState.Value : 0;
}
