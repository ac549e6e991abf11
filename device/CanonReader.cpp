// Canon readers: the firmware text over SNMP, everything else over CPCA.
// Office devices speak one of two CPCA dialects (counter blocks or a counter
// list); wide-format devices are read from their status text.
#include "Cpca.h"
#include "DeviceInfo.h"
#include "WrappingMath.h"

namespace {

const char* const kFirmwareOid = ".1.3.6.1.4.1.1602.1.1.1.4.0";
constexpr int32_t kOfficeTimeOut = 2000;
constexpr int32_t kWideFormatTimeOut = 20000;

// The line of a counter id in the counter list, or null.
const std::string* FindCounter(const StringList& counters, const std::string& id)
{
    for (const std::string& line : counters) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, id) == 0)
            return &line;
    }
    return nullptr;
}

// A counter missing from the list reads as 0.
int32_t CounterValue(const StringList& counters, const std::string& id)
{
    const std::string* line = FindCounter(counters, id);
    return line ? StrToIntOrZero(line->substr(line->find('=') + 1)) : 0;
}

// The first number of a counter block: bytes 1 to 4, big-endian. A block too
// short to hold all four bytes gives none (so a 4-byte block gives none either).
bool BlockFirstNumber(const TDeviceInfo& device, int32_t& value)
{
    uint32_t number = 0;
    if (!cpca::Read32(device.CpcaBuffer, 1, number))
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

void ReadCounterBlocks(TDeviceInfo& device)
{
    const std::string& ip = device.IP;
    auto requestBlock = [&](uint32_t group) {
        return device.CpcaRequest(ip, cpca::kCmdObject, group, cpca::kObjectCounterBlock, 0, kOfficeTimeOut);
    };
    int32_t number = 0;
    // The device group's block is asked for first; nothing of it is kept.
    requestBlock(101);
    if (requestBlock(501) && BlockFirstNumber(device, number))
        device.TotalPrint = number;
    if (requestBlock(509) && BlockFirstNumber(device, number))
        device.TotalPrint = WrapAdd(device.TotalPrint, number);
    if (requestBlock(505) && BlockFirstNumber(device, number))
        device.TotalCopy = number;
}

void ReadCounterList(TDeviceInfo& device)
{
    device.CpcaReplied = false;
    // A list whose last segment never came is no list: keep what the identity step read.
    if (!device.CpcaRequest(device.IP, cpca::kCmdCounterList, cpca::kGroupDevice, cpca::kObjectCounterList, 0,
                            kOfficeTimeOut) ||
        !device.CpcaReplied)
        return;

    const StringList& list = device.CpcaCounters;
    for (const std::string& line : list)
        device.AddDebugLine("Canon Reading " + line);

    auto value = [&list](const char* id) { return CounterValue(list, id); };
    device.DeviceTotal = value("101");
    device.TotalPrint = value("301");
    device.TotalCopy = value("201");
    device.TotalScan = value("501");
    device.FullColourCopyCount = value("232");
    device.BWCopyCount = WrapSub(device.TotalCopy, device.FullColourCopyCount);
    device.FullColourPrintCount = value("324");
    device.BWPrintCount = WrapSub(device.TotalPrint, device.FullColourPrintCount);
    device.LargeBW = device.Canon112 = value("112");
    device.LargeColour = device.Canon122 = value("122");
    device.Canon109 = value("109");
    device.Canon124 = value("124");
    device.Canon113 = value("113");
    device.Canon123 = value("123");
    device.Canon202 = value("202");
    device.Canon302 = value("302");
    device.Canon405 = value("405");
    device.Canon409 = value("409");
    device.Canon120 = value("120");
    device.Canon121 = value("121");
    device.Canon106 = value("106");
    device.Canon110 = value("110");
    device.Canon111 = value("111");

    if (device.FullColourCopyCount > 0 || device.FullColourPrintCount > 0)
        device.IsColour = true;
    // Without the colour copy and print counters the device gives its own totals.
    if (!FindCounter(list, "232") && !FindCounter(list, "324")) {
        device.MonoTotal = value("113");
        device.ColourTotal = value("121");
        device.TotalsFinal = true;
    }
}

} // namespace

void TDeviceInfo::GetCanonInfo()
{
    try {
        SnmpGetText(kFirmwareOid, false, FirmwareVersion);
        if (!CpcaRequest(IP, cpca::kCmdVersion, 0, 0, 0, kOfficeTimeOut))
            return;
        CpcaRequest(IP, cpca::kCmdObject, cpca::kGroupDevice, cpca::kObjectSerial, 0, kOfficeTimeOut);
        if (CpcaVersion == 1) {
            AddDebugLine("Canon CPCA version 1");
            ReadCounterBlocks(*this);
        } else if (CpcaVersion == 2) {
            AddDebugLine("Canon CPCA version 2");
            ReadCounterList(*this);
        }
    } catch (...) {
        // Fields set so far stay.
    }
}

void TDeviceInfo::GetCanonWideFormatInfo()
{
    try {
        SnmpGetText(kFirmwareOid, false, FirmwareVersion);
        if (!CpcaRequest(IP, cpca::kCmdVersion, 0, 0, 0, kWideFormatTimeOut) &&
            !CpcaRequest(IP, cpca::kCmdVersion, 0, 0, 0, kWideFormatTimeOut))
            return;
        CpcaRequest(IP, cpca::kCmdObject, cpca::kGroupDevice, cpca::kObjectSerial, 0, kWideFormatTimeOut);
        // Its parse sets the life count, adds the media area and may set the serial number.
        CpcaRequest(IP, cpca::kCmdStatusText, 0, 0, 0, kWideFormatTimeOut);
    } catch (...) {
        // Fields set so far stay.
    }
}
