// The order in which one device is interrogated.
#include "DeviceInfo.h"

void TDeviceInfo::GetInfo()
{
    GetGeneral();
    if (IsLocalAgent) {
        // The local printer agent publishes job rows only: no reader, no toner, no totals.
        GetLocalUsage();
        TotalPrint = DeviceTotal;
        return;
    }
    GetReadings();
    GetTonerLevels();
    if (TotalsFinal)
        return;
    DeriveTotals();
}
