// Reads arbitrary bytes as a settings file, the way the start-up does, and
// sets the two keys the close-time write-back sets: no crash, and the keys
// read back as set.
#include "FuzzFile.h"
#include "IniFile.h"
#include "RunSettings.h"
#include "StartupSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzFile(data, size);
    RunSettings settings;
    ReadSettingsFile(settings, path);

    IniFile ini;
    if (!ini.load(path))
        return 0;
    ini.sectionLines(QStringLiteral("ShowOnlyListedScanColumns"));
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("Community"), QStringLiteral("fuzz"));
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("DefaultTimeOut"), QStringLiteral("750"));
    IniFile back;
    back.setText(ini.text());
    // A damaged header line may hide the section the keys went into; otherwise they read back.
    if (back.malformed().isEmpty() && (back.readString(QStringLiteral("Settings"), QStringLiteral("Community"), {}) !=
                                           QLatin1String("fuzz") ||
                                       back.readInteger(QStringLiteral("Settings"), QStringLiteral("DefaultTimeOut"), 0) != 750))
        std::abort();
    return 0;
}
