// Xerox devices group their counters by service: a text column names each
// group, and the group's counters sit under the group's index in a counter
// column. Groups are found by (part of) their name.
#include "DeviceInfo.h"
#include "ReaderPatterns.h"

using namespace readers;

namespace {

const char* const kGroupNames = ".1.3.6.1.4.1.253.8.53.13.2.1.8";
const char* const kGroupCounters = ".1.3.6.1.4.1.253.8.53.13.2.1.6.";

// The index of the group found last; a failed lookup leaves it as it was, so
// counters read afterwards still come from the previous group.
class CounterGroups {
public:
    explicit CounterGroups(TDeviceInfo& device)
        : device_(device)
    {
    }
    bool Find(const char* name) { return device_.SnmpFindSuffixByText(kGroupNames, name, index_); }
    // Counter k of the current group; 0 when no group was found yet or it does not answer.
    int32_t Counter(int k)
    {
        if (index_.empty())
            return 0;
        return ReadInteger(device_, kGroupCounters + index_ + ".20." + std::to_string(k));
    }

private:
    TDeviceInfo& device_;
    std::string index_;
};

} // namespace

void TDeviceInfo::GetXeroxInfo()
{
    KeepFilledOnError([this] {
        CounterGroups groups(*this);

        if (groups.Find("Copied")) {
            BWCopyCount = groups.Counter(3);
            XeroxExtraCounts[2] = groups.Counter(27);
            XeroxExtraCounts[1] = groups.Counter(5);
            DuplexCopyCount = WrapSum({XeroxExtraCounts[2], XeroxExtraCounts[1]});
            FullColourCopyCount = groups.Counter(25);
            TotalCopy = WrapSum({FullColourCopyCount, BWCopyCount});
        }

        if (groups.Find("Printed")) {
            BWPrintCount = groups.Counter(7);
            XeroxExtraCounts[0] = groups.Counter(31);
            XeroxExtraCounts[1] = groups.Counter(9);
            DuplexPrintCount = groups.Counter(16);
            FullColourPrintCount = groups.Counter(29);
            TotalPrint = WrapSum({FullColourPrintCount, BWPrintCount});
            LargeBWPrintCount = groups.Counter(44);
            LargeColourPrintCount = groups.Counter(43);
            XeroxBWColourLevel1 = groups.Counter(80);
            XeroxColourLevel2 = groups.Counter(81);
            XeroxColourLevel3 = groups.Counter(82);
        }

        DuplexTotalCount = WrapSum({DuplexCopyCount, DuplexPrintCount});

        // The fax count of whichever group was found last ("Printed", else "Copied").
        TotalFax = groups.Counter(71);
        if (TotalFax == 0 && groups.Find("Embedded Fax"))
            TotalFax = groups.Counter(14);
        if (TotalFax == 0 && groups.Find("Black Faxed"))
            TotalFax = groups.Counter(14);

        if (groups.Find("Network Scanning"))
            TotalScan = groups.Counter(11);

        MonoTotal = ReadInteger(*this, ".1.3.6.1.4.1.253.8.53.13.2.1.6.1.20.34");
        ColourTotal = ReadInteger(*this, ".1.3.6.1.4.1.253.8.53.13.2.1.6.1.20.33");
        if (MonoTotal > 0 || ColourTotal > 0)
            TotalsFinal = true;

        LargeBW = WrapSum({LargeBWPrintCount, LargeBWCopyCount});
        LargeColour = WrapSum({LargeColourPrintCount, LargeColourCopyCount});

        AssetNo = ReadText(*this, ".1.3.6.1.4.1.253.8.53.3.2.1.15.1");
    });
}
