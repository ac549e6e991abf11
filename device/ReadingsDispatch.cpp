// Picks the one counter reader for a device: by manufacturer name, by the
// upper-cased description, and by two probe objects that unmask devices sold
// under another brand. The first row whose condition holds wins.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"
#include "ReadingsDispatch.h"

#include <algorithm>

namespace {

using Reader = void (TDeviceInfo::*)();

// The reader of each family. A null reader would run nothing and leave the
// record as the identity step read it; the table test checks there is none.
constexpr Reader kLexmark = &TDeviceInfo::GetLexmarkInfo;
constexpr Reader kHP = &TDeviceInfo::GetHPInfo;
constexpr Reader kRicoh = &TDeviceInfo::GetRicohInfo;
constexpr Reader kSharp = &TDeviceInfo::GetSharpInfo;
constexpr Reader kOki = &TDeviceInfo::GetOkiInfo;
constexpr Reader kToshiba = &TDeviceInfo::GetToshibaInfo;
constexpr Reader kKonicaMinolta = &TDeviceInfo::GetKonicaMinoltaInfo;
constexpr Reader kMinoltaQms = &TDeviceInfo::GetMinoltaQmsInfo;
constexpr Reader kMinolta = &TDeviceInfo::GetMinoltaInfo;
constexpr Reader kSamsung = &TDeviceInfo::GetSamsungInfo;
constexpr Reader kCanonWideFormat = &TDeviceInfo::GetCanonWideFormatInfo;
constexpr Reader kCanon = &TDeviceInfo::GetCanonInfo;
constexpr Reader kBrother = &TDeviceInfo::GetBrotherInfo;
constexpr Reader kXerox = &TDeviceInfo::GetXeroxInfo;
constexpr Reader kKyocera = &TDeviceInfo::GetKyoceraInfo;
constexpr Reader kPanasonic = &TDeviceInfo::GetPanasonicInfo;
constexpr Reader kEpson = &TDeviceInfo::GetEpsonInfo;
constexpr Reader kOlivetti = &TDeviceInfo::GetOlivettiInfo;
constexpr Reader kComColor = &TDeviceInfo::GetComColorInfo;

const char* const kRicohProbe = ".1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const char* const kOkiProbe = ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.45.0";

void Run(TDeviceInfo& device, Reader reader)
{
    if (reader)
        (device.*reader)();
}

bool ProbeAnswers(TDeviceInfo& device, const char* oid)
{
    std::string text;
    device.SnmpGetText(oid, false, text);
    return !text.empty();
}


} // namespace

void TDeviceInfo::CopyTotalToPrint()
{
    TotalPrint = DeviceTotal;
}

void TDeviceInfo::GetReadings()
{
    AddDebugLine("Starting GetReadings");
    const std::string d = UpperAscii(DeviceDescription);
    const std::string& m = Manufacturer;
    auto has = [&d](const char* text) { return d.find(text) != std::string::npos; };

    if (m == "Lexmark") {
        Run(*this, kLexmark);
    } else if (m == "HP") {
        Run(*this, kHP);
    } else if (m == "Sharp") {
        Run(*this, ProbeAnswers(*this, kRicohProbe) ? kRicoh : kSharp);
    } else if (m == "Toshiba") {
        Run(*this, ProbeAnswers(*this, kOkiProbe) ? kOki : kToshiba);
    } else if (has("BIZHUB")) {
        Run(*this, kKonicaMinolta);
    } else if (has("MINOLTA-QMS")) {
        Run(*this, kMinoltaQms);
    } else if (has("MINOLTA")) {
        Run(*this, kMinolta);
        if (DeviceTotal == 0)
            Run(*this, kKonicaMinolta);
    } else if (ProbeAnswers(*this, kRicohProbe)) {
        Run(*this, kRicoh);
    } else if (m == "Samsung") {
        Run(*this, kSamsung);
    } else if (m == "Canon") {
        Run(*this, IsWideFormat ? kCanonWideFormat : kCanon);
    } else if (m == "Tally") {
        CopyTotalToPrint();
    } else if (m == "Brother") {
        Run(*this, kBrother);
        if (TotalPrint == 0)
            CopyTotalToPrint();
    } else if (m == "Xerox") {
        Run(*this, kXerox);
    } else if (m == "OKI") {
        Run(*this, kOki);
    } else if (m == "Kyocera Mita") {
        Run(*this, kKyocera);
    } else if (m == "Dell" || m == "RISO") {
        CopyTotalToPrint();
    } else if (m == "Panasonic") {
        Run(*this, kPanasonic);
    } else if (m == "Epson") {
        Run(*this, kEpson);
    } else if (m == "Olivetti") {
        Run(*this, kOlivetti);
    } else if (m == "Utax") {
        Run(*this, kKyocera);
    } else if (m == "Develop") {
        Run(*this, kKonicaMinolta);
    } else if (m == "ComColor") {
        Run(*this, kComColor);
    } else if (m == "Konica Minolta") {
        Run(*this, kKonicaMinolta);
    }
    AddDebugLine("Ending GetReadings");
}

const std::vector<TDispatchRow>& DispatchTable()
{
    auto built = [](std::initializer_list<Reader> readers) {
        return std::all_of(readers.begin(), readers.end(), [](Reader r) { return r != nullptr; });
    };
    static const std::vector<TDispatchRow> table = {
        {1, "Manufacturer Lexmark", {"GetLexmarkInfo"}, built({kLexmark})},
        {2, "Manufacturer HP", {"GetHPInfo"}, built({kHP})},
        {3, "Manufacturer Sharp", {"GetRicohInfo", "GetSharpInfo"}, built({kRicoh, kSharp})},
        {4, "Manufacturer Toshiba", {"GetOkiInfo", "GetToshibaInfo"}, built({kOki, kToshiba})},
        {5, "description BIZHUB", {"GetKonicaMinoltaInfo"}, built({kKonicaMinolta})},
        {6, "description MINOLTA-QMS", {"GetMinoltaQmsInfo"}, built({kMinoltaQms})},
        {7, "description MINOLTA", {"GetMinoltaInfo", "GetKonicaMinoltaInfo"}, built({kMinolta, kKonicaMinolta})},
        {8, "Ricoh probe answers", {"GetRicohInfo"}, built({kRicoh})},
        {9, "Manufacturer Samsung", {"GetSamsungInfo"}, built({kSamsung})},
        {10, "Manufacturer Canon", {"GetCanonWideFormatInfo", "GetCanonInfo"}, built({kCanonWideFormat, kCanon})},
        {11, "Manufacturer Tally", {"CopyTotalToPrint"}, true},
        {12, "Manufacturer Brother", {"GetBrotherInfo", "CopyTotalToPrint"}, built({kBrother})},
        {13, "Manufacturer Xerox", {"GetXeroxInfo"}, built({kXerox})},
        {14, "Manufacturer OKI", {"GetOkiInfo"}, built({kOki})},
        {15, "Manufacturer Kyocera Mita", {"GetKyoceraInfo"}, built({kKyocera})},
        {16, "Manufacturer Dell", {"CopyTotalToPrint"}, true},
        {17, "Manufacturer RISO", {"CopyTotalToPrint"}, true},
        {18, "Manufacturer Panasonic", {"GetPanasonicInfo"}, built({kPanasonic})},
        {19, "Manufacturer Epson", {"GetEpsonInfo"}, built({kEpson})},
        {20, "Manufacturer Olivetti", {"GetOlivettiInfo"}, built({kOlivetti})},
        {21, "Manufacturer Utax", {"GetKyoceraInfo"}, built({kKyocera})},
        {22, "Manufacturer Develop", {"GetKonicaMinoltaInfo"}, built({kKonicaMinolta})},
        {23, "Manufacturer ComColor", {"GetComColorInfo"}, built({kComColor})},
        {24, "Manufacturer Konica Minolta", {"GetKonicaMinoltaInfo"}, built({kKonicaMinolta})},
    };
    return table;
}
