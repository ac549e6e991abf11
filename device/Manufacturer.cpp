// Names the manufacturer of a device from a description text, a few vendor
// objects and the MAC address, and settles the model. The manufacturer chosen
// here selects the counter reader, so the order of the tests matters: brands
// sold under another name are caught before the name they carry.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"

#include <exception>

namespace {

const char* const kRicohProbe = ".1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const char* const kSamsungModel = ".1.3.6.1.4.1.236.11.5.1.1.1.1.0";
const char* const kCanonModel = ".1.3.6.1.4.1.1602.1.1.1.1.0";
const char* const kXeroxModel = ".1.3.6.1.4.1.2699.1.2.1.2.1.1.2.1";  // also Olivetti and Utax
const char* const kKonicaMinoltaProbe = ".1.3.6.1.4.1.18334.1.1.1.1.6.2.1.0";

// MAC prefixes of vendors whose devices do not name themselves.
const char* const kOkiMacPrefix = "00 80 87";
const char* const kDevelopMacPrefix = "00 20 6B";



// Every occurrence of `word` removed, letter case ignored.
std::string WithoutWord(const std::string& text, const std::string& word)
{
    const std::string upperWord = UpperAscii(word);
    std::string result = text;
    for (size_t at = UpperAscii(result).find(upperWord); at != std::string::npos;
         at = UpperAscii(result).find(upperWord, at))
        result.erase(at, word.size());
    return result;
}

std::string ReadText(TDeviceInfo& device, const char* oid)
{
    std::string text;
    device.SnmpGetText(oid, false, text);
    return text;
}

// The brand of a Ricoh-family device; a later match replaces an earlier one.
void NameRicohFamilyBrand(TDeviceInfo& device, const std::string& upper)
{
    static const std::pair<const char*, const char*> brands[] = {
        {"RICOH", "Ricoh"}, {"NRG", "NRG"}, {"GESTETNER", "Gestetner"}, {"INFOTEC", "Infotec"}, {"LANIER", "Lanier"}};
    for (const auto& [word, name] : brands)
        if (upper.find(word) != std::string::npos)
            device.Manufacturer = name;
}

} // namespace

void TDeviceInfo::GetManufacturer(const std::string& text)
{
    try {
        const std::string u = UpperAscii(text);
        auto has = [&u](const char* word) { return u.find(word) != std::string::npos; };
        auto macStartsWith = [this](const char* prefix) { return MacAddress.substr(0, 8) == prefix; };

        // Brands recognised by a word alone, before the vendor-object tests.
        static const std::pair<const char*, const char*> leading[] = {
            {"LEXMARK", "Lexmark"}, {"PHOTOSMART", "HP"},           {"OFFICEJET", "HP"},
            {"DESIGNJET", "HP"},    {"DESKJET", "HP"},              {"HP", "HP"},
            {"SHARP", "Sharp"},     {"TOSHIBA", "Toshiba"},         {"BIZHUB", "Konica Minolta"},
            {"MINOLTA-QMS", "Konica Minolta"}, {"MINOLTA", "Konica Minolta"}};

        bool matched = false;
        for (const auto& [word, name] : leading) {
            if (has(word)) {
                Manufacturer = name;
                matched = true;
                break;
            }
        }
        if (!matched) {
            if (!ReadText(*this, kRicohProbe).empty()) {
                NameRicohFamilyBrand(*this, u);
            } else if (has("SAMSUNG")) {
                Manufacturer = "Samsung";
                SnmpGetText(kSamsungModel, false, Model);
            } else if (has("CANON")) {
                Manufacturer = "Canon";
                SnmpGetText(kCanonModel, false, Model);
                if (Model.find("iPF") != std::string::npos)
                    IsWideFormat = true;
            } else if (has("TALLY")) {
                Manufacturer = "Tally";
            } else if (has("BROTHER")) {
                Manufacturer = "Brother";
            } else if (has("XEROX")) {
                Manufacturer = "Xerox";
                Model = TrimBlanks(WithoutWord(ReadText(*this, kXeroxModel), "Xerox"));
            } else if (has("OKI") || macStartsWith(kOkiMacPrefix)) {
                Manufacturer = "OKI";
            } else if (has("FS-") || has("TASKALFA") || has("KYOCERA")) {
                Manufacturer = "Kyocera Mita";
            } else if (has("DELL")) {
                Manufacturer = "Dell";
            } else if (has("RISO")) {
                Manufacturer = "RISO";
            } else if (has("PANASONIC")) {
                Manufacturer = "Panasonic";
            } else if (has("EPSON")) {
                Manufacturer = "Epson";
            } else if (has("OLIVETTI")) {
                Manufacturer = "Olivetti";
                SnmpGetText(kXeroxModel, false, Model);
            } else if (has("UTAX")) {
                Manufacturer = "Utax";
                SnmpGetText(kXeroxModel, false, Model);
            } else if (has("DEVELOP")) {
                Manufacturer = "Develop";
            } else if (has("COMCOLOR")) {
                Manufacturer = "ComColor";
            } else if (!ReadText(*this, kKonicaMinoltaProbe).empty()) {
                Manufacturer = "Konica Minolta";
            } else if (macStartsWith(kDevelopMacPrefix)) {
                Manufacturer = "Develop";
                Model = SysDescr;
            } else if (u.substr(0, 4) == "PG L") {
                Manufacturer = "Olivetti";
                Model = u;
            }
        }

        // The description holds the model for most brands, also when the chain ran on sysDescr.
        if (!Manufacturer.empty() && Model.empty())
            Model = StripManufacturerFromModel(Manufacturer, DeviceDescription);
        AddDebugLine("GetManufacturer - Manufacturer = " + Manufacturer + " Model = " + Model);
    } catch (const std::exception& e) {
        AddDebugLine(std::string("GetManufacturer Error : ") + e.what());
    }
}

std::string TDeviceInfo::StripManufacturerFromModel(const std::string& manufacturer, const std::string& description)
{
    try {
        std::string result = description;
        if (!manufacturer.empty()) {
            const size_t at = UpperAscii(result).find(UpperAscii(manufacturer));
            if (at != std::string::npos)
                result.erase(at, manufacturer.size());
        }
        // Tally printers describe themselves as TallyGenicom.
        const size_t genicom = UpperAscii(result).find("GENICOM");
        if (genicom != std::string::npos)
            result.erase(genicom, 7);
        return TrimBlanks(result);
    } catch (const std::exception&) {
        return {};
    }
}
