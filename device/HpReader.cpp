// HP: colour, copy and scan counts from HP's private MIB, page totals weighted
// by media size, the configuration web page for devices that report no total,
// and the identity of a print server that has no printer behind its own MIB.
// Catches nothing: lists of unequal length end the device's interrogation.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"
#include "WebPage.h"
#include "WrappingMath.h"

namespace {

const std::string kHp = ".1.3.6.1.4.1.11.2.3.9.4.2.1";
const char* const kPrinterMib = ".1.3.6.1.2.1.43";
const char* const kPrintServerId = ".1.3.6.1.4.1.11.2.3.9.1.1.7.0";

bool IsLargePaper(const std::string& sizeCode)
{
    return sizeCode == "6" || sizeCode == "27" || sizeCode == "11";
}

std::vector<double> ToWeights(const StringList& texts)
{
    std::vector<double> weights;
    weights.reserve(texts.size());
    for (const std::string& text : texts)
        weights.push_back(SafeStrToFloat(text));
    return weights;
}

// Every count weighted by the weight of its row; large paper counted apart.
// A weight or size list shorter than the count list throws at the first missing row.
void AddMediaWalk(const StringList& counts, const StringList& sizeCodes, const std::vector<double>& weights,
                  double& usage, int32_t& large, int32_t factor)
{
    for (size_t i = 0; i < counts.size(); ++i) {
        const int32_t count = StrToIntOrZero(counts[i]);
        const double weight = weights.at(i);
        const std::string& size = sizeCodes.at(i);
        usage += count * weight;
        if (IsLargePaper(size))
            large = WrapAdd(large, WrapMul(count, factor));
    }
}

void AddUsageWalk(const StringList& counts, const std::vector<double>& weights, double& usage)
{
    for (size_t i = 0; i < counts.size(); ++i)
        usage += StrToIntOrZero(counts[i]) * weights.at(i);
}

// The text after `key` up to the first ";"; false when there is no ";" after it.
bool FieldBeforeSemicolon(const std::string& text, const std::string& key, std::string& field)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return false;
    const std::string rest = text.substr(at + key.size());
    const size_t semicolon = rest.find(';');
    if (semicolon == std::string::npos)
        return false;
    field = rest.substr(0, semicolon);
    return true;
}


// An HP print server in front of another printer: the description comes from
// the print server's identification text (an IEEE 1284 device id, mostly).
void ReadPrintServerIdentity(TDeviceInfo& d)
{
    std::string id;
    d.SnmpGetText(kPrintServerId, false, id);
    std::string description;
    const size_t model = id.find("MODEL:");
    if (model != std::string::npos) {
        const std::string rest = id.substr(model + 6);
        const size_t semicolon = rest.find(';');
        description = semicolon != std::string::npos ? "JetDirect: " + rest.substr(0, semicolon) : rest;
    } else {
        if (id.find("MFG:") != std::string::npos) {
            FieldBeforeSemicolon(id, "MFG:", d.Manufacturer);
            if (UpperAscii(d.Manufacturer) == "KYOCERA")
                d.Manufacturer = "Kyocera Mita";
        }
        if (id.find("MDL:") != std::string::npos)
            FieldBeforeSemicolon(id, "MDL:", d.Model);
        else if (id.find("ID:") != std::string::npos)
            FieldBeforeSemicolon(id, "ID:", d.Model);
        description = !d.Model.empty() ? d.Manufacturer + " " + d.Model + " (on JetDirect)" : id + " (on JetDirect)";
    }
    d.DeviceDescription = description;
}

// One text node of the configuration page; each item takes the first non-empty
// node after the last node that holds its label.
void OnSsiText(TSsiParseState& s, const std::string& node)
{
    const std::string t = TrimBlanks(node);
    if (t.empty())
        return;
    auto step = [&t](const char* label, bool& seen, bool& done, auto take) {
        if (done)
            return;
        if (t.find(label) != std::string::npos) {
            seen = true;
        } else if (seen) {
            take();
            done = true;
        }
    };
    step("Total Pages Printed:", s.TotalFound, s.TotalDone, [&] { s.Total = StrToIntOrZero(t); });
    step("Color Pages Printed:", s.ColourFound, s.ColourDone, [&] { s.ColourPages = StrToIntOrZero(t); });
    step("Product Serial Number:", s.SerialFound, s.SerialDone, [&] { s.Serial = t; });
}

} // namespace

void TDeviceInfo::GetHPInfo()
{
    AddDebugLine("Getting HPInfo");
    std::string asset;
    SnmpGetText(kHp + ".1.3.12.0", false, asset);
    AssetNo = asset.size() > 2 ? asset.substr(2, 1000) : std::string();

    AddDebugLine("Getting Print Full Colour Count");
    FullColourPrintCount = SnmpGetInteger(kHp + ".4.1.2.7.0", false);
    BWPrintCount = FullColourPrintCount > 0 ? WrapSub(DeviceTotal, FullColourPrintCount) : DeviceTotal;

    AddDebugLine("Getting Copy Count");
    TotalCopy = SnmpGetInteger(kHp + ".2.2.1.63.0", false);
    AddDebugLine("Getting Scan Count");
    TotalScan = SnmpGetInteger(kHp + ".2.2.1.62.0", false);
    TotalPrint = TotalCopy > 0 ? WrapSub(DeviceTotal, TotalCopy) : DeviceTotal;

    StringList w1Texts, w2Texts;
    SnmpWalkFloats(kHp + ".1.16.1.1.2", w1Texts);
    SnmpWalkFloats(kHp + ".1.16.1.1.4", w2Texts);
    const std::vector<double> w1 = ToWeights(w1Texts);
    const std::vector<double> w2 = ToWeights(w2Texts);

    // Black media walks; the colour walk on the second weight list shares the
    // size codes of the second black column.
    StringList counts, sizes, sizesOfSecondColumn;
    SnmpWalkIntegers(kHp + ".1.16.1.1.1", counts);
    SnmpWalkIndexArcs(kHp + ".1.16.1.1.1", sizes);
    AddMediaWalk(counts, sizes, w1, HPBlackUsage, LargeBW, 1);

    counts.clear();
    SnmpWalkIntegers(kHp + ".1.16.1.1.3", counts);
    SnmpWalkIndexArcs(kHp + ".1.16.1.1.3", sizesOfSecondColumn);
    AddMediaWalk(counts, sizesOfSecondColumn, w2, HPBlackUsage, LargeBW, 2);

    counts.clear();
    sizes.clear();
    SnmpWalkIntegers(kHp + ".1.16.3.1.1", counts);
    SnmpWalkIndexArcs(kHp + ".1.16.3.1.1", sizes);
    AddMediaWalk(counts, sizes, w1, HPColourUsage, LargeColour, 1);

    counts.clear();
    SnmpWalkIntegers(kHp + ".1.16.3.1.3", counts);
    AddMediaWalk(counts, sizesOfSecondColumn, w2, HPColourUsage, LargeColour, 2);

    double* const usage[4] = {&HPProUsage, &HPProCAUsage, &HPGeneralUsage, &HPGeneralCAUsage};
    for (int k = 1; k <= 4; ++k) {
        counts.clear();
        SnmpWalkIntegers(kHp + ".1.16.1.14.4." + std::to_string(k), counts);
        AddUsageWalk(counts, w1, *usage[k - 1]);
        counts.clear();
        SnmpWalkIntegers(kHp + ".1.16.1.14.5." + std::to_string(k), counts);
        AddUsageWalk(counts, w2, *usage[k - 1]);
    }

    if (DeviceTotal == 0)
        ReadSsiConfigPage();
    if (!SnmpSubtreeExists(kPrinterMib))
        ReadPrintServerIdentity(*this);
}

void TDeviceInfo::ReadSsiConfigPage()
{
    SsiParseState = TSsiParseState{};
    // A page that does not come changes nothing; what the nodes gave so far counts.
    ThrowIfStopped();
    ReadWebPageText(IP, "/SSI/configuration_info.htm", WebPageTimeOut,
                    [this](const std::string& text) { OnSsiText(SsiParseState, text); },
                    StopRequested);
    const TSsiParseState& s = SsiParseState;
    if (s.TotalFound) {
        DeviceTotal = s.Total;
        BWPrintCount = s.Total;
        TotalPrint = s.Total;
    }
    if (s.ColourFound) {
        FullColourPrintCount = s.ColourPages;
        BWPrintCount = WrapSub(DeviceTotal, s.ColourPages);
    }
    if (s.SerialDone)
        SerialNumber = s.Serial;
}
