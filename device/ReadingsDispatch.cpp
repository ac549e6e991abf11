// Picks the one counter reader for a device: by manufacturer name, by the
// upper-cased description, and by two probe objects that unmask devices sold
// under another brand. The first row whose condition holds wins.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"

namespace {

const char* const kRicohProbe = ".1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const char* const kOkiProbe = ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.45.0";

// Read anew at every row that asks: a probe's answer is never kept.
bool ProbeAnswers(TDeviceInfo& device, const char* oid)
{
    // An empty text counts as no answer, whether the object is missing or merely empty.
    std::string text;
    device.SnmpGetText(oid, false, text);
    return !text.empty();
}

} // namespace

// Serves brands that have no counter reader, and Brother as its fallback.
void TDeviceInfo::CopyTotalToPrint()
{
    TotalPrint = DeviceTotal;
}

void TDeviceInfo::GetReadings()
{
    AddDebugLine("Starting GetReadings");
    // Upper-casing makes the description tests ignore letter case, while the manufacturer tests
    // compare with case.
    const std::string d = UpperAscii(DeviceDescription);
    const std::string& m = Manufacturer;
    auto has = [&d](const char* text) { return d.find(text) != std::string::npos; };

    if (m == "Lexmark") {
        GetLexmarkInfo();
    } else if (m == "HP") {
        GetHPInfo();
    } else if (m == "Sharp") {
        // A device named Sharp on which the Ricoh probe answers is read as a Ricoh.
        if (ProbeAnswers(*this, kRicohProbe))
            GetRicohInfo();
        else
            GetSharpInfo();
    } else if (m == "Toshiba") {
        // A device named Toshiba on which the OKI probe answers is read as an OKI.
        if (ProbeAnswers(*this, kOkiProbe))
            GetOkiInfo();
        else
            GetToshibaInfo();
    } else if (has("BIZHUB")) {
        GetKonicaMinoltaInfo();
    } else if (has("MINOLTA-QMS")) {
        GetMinoltaQmsInfo();
    } else if (has("MINOLTA")) {
        GetMinoltaInfo();
        // A Minolta reading that leaves DeviceTotal at 0 is tried again with the Konica Minolta
        // reader.
        if (DeviceTotal == 0)
            GetKonicaMinoltaInfo();
    } else if (ProbeAnswers(*this, kRicohProbe)) {
        GetRicohInfo();
    } else if (m == "Samsung") {
        GetSamsungInfo();
    } else if (m == "Canon") {
        if (IsWideFormat)
            GetCanonWideFormatInfo();
        else
            GetCanonInfo();
    } else if (m == "Tally") {
        CopyTotalToPrint();
    } else if (m == "Brother") {
        GetBrotherInfo();
        // Brother falls back to the device total only when its reader left TotalPrint at 0.
        if (TotalPrint == 0)
            CopyTotalToPrint();
    } else if (m == "Xerox") {
        GetXeroxInfo();
    } else if (m == "OKI") {
        GetOkiInfo();
    } else if (m == "Kyocera Mita") {
        GetKyoceraInfo();
    } else if (m == "Dell" || m == "RISO") {
        CopyTotalToPrint();
    } else if (m == "Panasonic") {
        GetPanasonicInfo();
    } else if (m == "Epson") {
        GetEpsonInfo();
    } else if (m == "Olivetti") {
        GetOlivettiInfo();
    } else if (m == "Utax") {
        GetKyoceraInfo();
    } else if (m == "Develop") {
        GetKonicaMinoltaInfo();
    } else if (m == "ComColor") {
        GetComColorInfo();
    } else if (m == "Konica Minolta") {
        // Reached only when the description holds none of the Minolta words tested above.
        GetKonicaMinoltaInfo();
    }
    AddDebugLine("Ending GetReadings");
}
