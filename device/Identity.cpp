// The first step of every interrogation: the standard identity objects of the
// device (MIB-II, Host Resources, Printer MIB), whether it is our own local
// printer agent, and the manufacturer and model.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"

#include <exception>

namespace {

const char* const kLocalAgentDescription = "Tarnwell Local Printer Agent";
const char* const kNoMacAddress = "00 00 00 00 00 00";

const char* const kSysDescr = ".1.3.6.1.2.1.1.1.0";
const char* const kMacInterface1 = ".1.3.6.1.2.1.2.2.1.6.1";
const char* const kMacInterface2 = ".1.3.6.1.2.1.2.2.1.6.2";
const char* const kDeviceDescr = ".1.3.6.1.2.1.25.3.2.1.3.1";
const char* const kSerialNumber = ".1.3.6.1.2.1.43.5.1.1.17.1";
const char* const kMarkerLifeCount = ".1.3.6.1.2.1.43.10.2.1.4.1.1";
const char* const kLocation = ".1.3.6.1.2.1.1.6.0";
const char* const kConsoleDisplay = ".1.3.6.1.2.1.43.16.5.1.2.1.1";
const char* const kIeee1284DeviceId = ".1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";


// Interface 1 is often a loopback or an unused port with no address of its own;
// the print server is then the second interface.
void ReadMacAddress(TDeviceInfo& device)
{
    device.SnmpGetHexText(kMacInterface1, false, device.MacAddress);
    const std::string first = TrimBlanks(device.MacAddress);
    if (first.empty() || first == kNoMacAddress)
        device.SnmpGetHexText(kMacInterface2, false, device.MacAddress);
}

} // namespace

void TDeviceInfo::GetGeneral()
{
    AddDebugLine("");
    AddDebugLine("Starting GetGeneral");
    AddDebugLine("");
    try {
        SnmpGetText(kSysDescr, false, SysDescr);
        IsLocalAgent = SysDescr == kLocalAgentDescription;
        if (!SysDescr.empty()) {
            AddDebugLine("Getting MACAddress");
            GeneralDone = true;
            ReadMacAddress(*this);
            AddDebugLine("Getting Description");
            SnmpGetText(kDeviceDescr, false, DeviceDescription);
            AddDebugLine("Getting SerialNumber");
            SnmpGetText(kSerialNumber, false, SerialNumber);
            AddDebugLine("Getting DeviceTotal");
            DeviceTotal = SnmpGetInteger(kMarkerLifeCount, false);
            AddDebugLine("Getting Location");
            SnmpGetText(kLocation, false, Location);
            AddDebugLine("Getting LCD");
            SnmpGetText(kConsoleDisplay, false, LCD);

            GetManufacturer(DeviceDescription);
            if (Manufacturer.empty())
                GetManufacturer(SysDescr);

            SnmpGetText(kIeee1284DeviceId, false, IEEE1284DeviceId);
            AddDebugLine(SysDescr + " - " + DeviceDescription + " - " + SerialNumber + " - " +
                         std::to_string(DeviceTotal) + " - " + Location + " - " + MacAddress + " - " + LCD);
            AddDebugLine("IEEE1284 - " + IEEE1284DeviceId);
        }
    } catch (const std::exception& e) {
        AddDebugLine(std::string("GetGeneral Error : ") + e.what());
        return;
    }
    AddDebugLine("");
    AddDebugLine("Ending GetGeneral");
    AddDebugLine("");
}
