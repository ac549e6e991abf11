// Scan of the status text lines of a wide-format device: the life count, the
// printed media area (the "TTL" lines inside a media block, in m2) and the
// serial number.
#include "Cpca.h"
#include "DeviceTextUtil.h"
#include "DeviceInfo.h"

namespace cpca {

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}


// The text after the first colon; empty when there is none.
std::string AfterColon(const std::string& text)
{
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

// The text before its first "m2", trimmed; empty when it names no area.
std::string AreaText(const std::string& text)
{
    const size_t unit = text.find("m2");
    return unit == std::string::npos ? std::string() : TrimBlanks(text.substr(0, unit));
}

void ReadLifeCount(TDeviceInfo& device, const std::string& line)
{
    size_t label = line.find("LIFE-TTL");
    if (label == std::string::npos)
        label = line.find("LIFE TTL");
    if (label == std::string::npos)
        return;
    // Eight label characters and one separator, then the number up to the first blank.
    const size_t start = label + 9;
    const std::string rest = start < line.size() ? line.substr(start) : std::string();
    const size_t blank = rest.find(' ');
    const std::string number = blank == std::string::npos ? std::string() : TrimBlanks(rest.substr(0, blank + 1));
    device.DeviceTotal = StrToIntOrZero(number);
}

void ReadSerial(TDeviceInfo& device, const std::string& line)
{
    const size_t label = line.find("S/N:");
    if (label == std::string::npos)
        return;
    const std::string rest = line.substr(label + 4);
    const size_t blank = rest.find(' ');
    // A blank right after the label does not end the serial number.
    size_t length = blank == std::string::npos ? 0 : blank;
    if (length <= 1)
        length = rest.size();
    device.SerialNumber = TrimBlanks(rest.substr(0, length));
}

} // namespace

void ScanStatusLines(TDeviceInfo& device)
{
    bool media = false;
    bool ink = false;
    for (const std::string& line : device.CpcaStatusLines) {
        ReadLifeCount(device, line);
        if (Contains(line, "INK-USE1"))
            ink = true;
        const bool total = Contains(line, "TTL");
        // The first total after an ink-use heading is ink, not media.
        bool inkLine = false;
        if (total && ink) {
            inkLine = true;
            ink = false;
        }
        if (Contains(line, "MEDIA 1"))
            media = true;
        if (Contains(line, "MEDIA SIZE"))
            media = false;
        if (total && !inkLine && media) {
            const std::string first = AfterColon(line);
            const std::string second = AfterColon(first);
            device.TotalArea += SafeStrToFloat(AreaText(first)) + SafeStrToFloat(AreaText(second));
            ink = false;
        }
        ReadSerial(device, line);
    }
}

} // namespace cpca
