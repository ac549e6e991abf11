#pragma once

#include "UdpClient.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using StringList = std::vector<std::string>;

// Raised instead of a request once the scan that asked for a record has been
// stopped: the interrogation ends at that request boundary.
class TInterrogationStopped : public std::runtime_error {
public:
    TInterrogationStopped()
        : std::runtime_error("interrogation stopped")
    {
    }
};

// State of the scan of a device's counter web page (/sys_count.html).
struct TSysCountParseState {
    bool LabelSeen = false;
    int32_t Value = -1;
    bool Done = false;
};

// State of the scan of a device's configuration web page (/SSI/configuration_info.htm).
struct TSsiParseState {
    int32_t Total = 0;
    bool TotalFound = false;
    bool TotalDone = false;
    int32_t ColourPages = 0;
    bool ColourFound = false;
    bool ColourDone = false;
    std::string Serial;
    bool SerialFound = false;
    bool SerialDone = false;
};

// The result of interrogating one network address: identity, page counters,
// toner levels, the job rows of a local printer agent and the debug lines.
// Created with the address, filled once by GetInfo, read, then freed. All
// texts are 8-bit, as the device sends them.
class TDeviceInfo {
public:
    TDeviceInfo(const std::string& ip, const std::string& community, int32_t timeOut, bool debug);
    ~TDeviceInfo();
    TDeviceInfo(const TDeviceInfo&) = delete;
    TDeviceInfo& operator=(const TDeviceInfo&) = delete;

    // The whole interrogation; exceptions of readers that catch nothing pass on.
    void GetInfo();

    // ---- Fields, in record order ------------------------------------------------
    std::unique_ptr<TUdpClient> CpcaClient;
    std::string IP;
    std::string Community;
    int32_t SnmpTimeOut = 0;  // ms, three times the constructor's time-out
    std::string SysDescr;
    std::string SerialNumber;
    std::string DeviceDescription;
    std::string AssetNo;
    std::string Location;
    std::string Status;
    std::string LCD;
    std::string MacAddress;
    int32_t DeviceTotal = 0;
    int32_t TotalCopy = 0;
    int32_t TotalPrint = 0;
    int32_t TotalFax = 0;
    int32_t TotalScan = 0;
    int32_t BWPrintCount = 0;
    int32_t FullColourPrintCount = 0;
    int32_t SingleColourPrintCount = 0;
    int32_t TwoColourPrintCount = 0;
    int32_t BWCopyCount = 0;
    int32_t FullColourCopyCount = 0;
    int32_t TwoColourCopyCount = 0;
    int32_t SingleColourCopyCount = 0;
    int32_t BWScanCount = 0;
    int32_t ColourScanCount = 0;
    bool IsColour = false;
    int32_t Black = 0;
    int32_t Cyan = 0;
    int32_t Magenta = 0;
    int32_t Yellow = 0;
    std::string Manufacturer;
    std::string Model;
    int32_t DuplexTotalCount = 0;
    int32_t DuplexCopyCount = 0;
    int32_t DuplexPrintCount = 0;
    int32_t BWDocFilingCount = 0;
    int32_t ColourDocFilingCount = 0;
    int32_t TwoColourDocFilingCount = 0;
    bool DebugEnabled = false;
    StringList DebugLines;
    std::vector<uint8_t> CpcaBuffer;  // its size is the fill length
    bool CpcaReplied = false;
    int32_t CpcaVersion = 0;
    StringList CpcaCounters;  // "id=value"
    int32_t SingleColourDocFilingCount = 0;
    int32_t DevelopmentColour = 0;
    int32_t DevelopmentBW = 0;
    int32_t OtherBW = 0;
    int32_t OtherColour = 0;
    StringList CpcaStatusLines;
    TSysCountParseState SysCountParseState;
    int32_t LargeBW = 0;
    int32_t LargeColour = 0;
    int32_t LargeBWPrintCount = 0;
    int32_t LargeColourPrintCount = 0;
    int32_t LargeBWCopyCount = 0;
    int32_t LargeColourCopyCount = 0;
    int32_t XeroxExtraCounts[3] = {0, 0, 0};
    int32_t XeroxBWColourLevel1 = 0;
    int32_t XeroxColourLevel2 = 0;
    int32_t XeroxColourLevel3 = 0;
    int32_t Canon109 = 0, Canon124 = 0, Canon113 = 0, Canon123 = 0, Canon202 = 0, Canon302 = 0, Canon405 = 0,
            Canon409 = 0, Canon112 = 0, Canon120 = 0, Canon121 = 0, Canon106 = 0, Canon110 = 0, Canon111 = 0,
            Canon122 = 0;
    double HPBlackUsage = 0, HPColourUsage = 0, HPProUsage = 0, HPProCAUsage = 0, HPGeneralUsage = 0,
           HPGeneralCAUsage = 0;
    StringList SupplyClasses, SupplyTypes, SupplyColours, SupplyLevels, SupplyDescriptions, SupplyMaxCapacities;
    std::string FirmwareVersion;
    bool GeneralDone = false;
    TSsiParseState SsiParseState;
    bool IsLocalAgent = false;
    StringList UsageJobNames, UsageUsers, UsagePrinters, UsagePorts, UsageComputers, UsagePages, UsageBytes,
        UsageDates, UsageTimes;
    bool IsWideFormat = false;
    int32_t MonoTotal = 0;
    int32_t ColourTotal = 0;
    bool TotalsFinal = false;
    double TotalArea = 0;
    double TotalLength = 0;
    std::string IEEE1284DeviceId;
    int32_t KyoceraTotalPages = 0;
    int32_t KyoceraColourLevel1PrintCount = 0, KyoceraColourLevel2PrintCount = 0, KyoceraColourLevel3PrintCount = 0,
            KyoceraColourLevel1CopyCount = 0, KyoceraColourLevel2CopyCount = 0, KyoceraColourLevel3CopyCount = 0,
            KyoceraColourLevel1Total = 0, KyoceraColourLevel2Total = 0, KyoceraColourLevel3Total = 0;

    // Longest wait for a device web page, ms. Tests shorten it.
    int32_t WebPageTimeOut = 60000;

    // The scan's stop flag, or null. Once it holds true no further request
    // goes out and an SNMP request waiting for its answer gives up, without
    // its retries: each raises TInterrogationStopped (readers that swallow it
    // meet it again at their next request). A web page being fetched is given
    // up as one that does not come.
    const std::atomic<bool>* StopRequested = nullptr;
    void ThrowIfStopped() const
    {
        if (StopRequested && StopRequested->load())
            throw TInterrogationStopped();
    }

    // ---- Debug lines ------------------------------------------------------------
    void AddDebugLine(const std::string& message);
    void AddDebugList(const std::string& name, const StringList& list);

    // ---- SNMP access: one SNMPv1 session per operation ---------------------------
    int32_t SnmpGetInteger(const std::string& oid, bool next);
    void SnmpGetText(const std::string& oid, bool next, std::string& text);
    void SnmpGetHexText(const std::string& oid, bool next, std::string& text);
    bool SnmpFindIndexByInteger(const std::string& columnOid, int32_t value, int32_t& position);
    bool SnmpGetIntegerAt(const std::string& columnOid, int32_t position, int32_t& value);
    bool SnmpFindIndexByText(const std::string& columnOid, const std::string& text, int32_t& position);
    bool SnmpFindSuffixByText(const std::string& columnOid, const std::string& text, std::string& arc);
    void SnmpWalkIntegers(const std::string& columnOid, StringList& list);
    void SnmpWalkTexts(const std::string& columnOid, StringList& list);
    void SnmpWalkFloats(const std::string& columnOid, StringList& list);
    void SnmpWalkIndexArcs(const std::string& columnOid, StringList& list);
    bool SnmpSubtreeExists(const std::string& oid);
    // One GET of a single object: true when the agent answers it without an
    // error, with its integer in `value` (0 for a value of another type).
    bool SnmpGetIntegerIfPresent(const std::string& oid, int32_t& value);

    // ---- Gathering steps ----------------------------------------------------------
    void GetGeneral();
    void GetManufacturer(const std::string& text);
    static std::string StripManufacturerFromModel(const std::string& manufacturer, const std::string& description);
    void GetTonerLevels();
    void GetGeneralConsumables();
    void GetRicohToner();
    void GetBrotherToner();
    void GetLocalUsage();
    void GetReadings();
    void CopyTotalToPrint();
    // Mono adjustments and the derived mono and colour totals of GetInfo.
    void DeriveTotals();

    // ---- CPCA ----------------------------------------------------------------------
    bool CpcaRequest(const std::string& host, uint16_t command, uint32_t group, uint16_t objectId,
                     uint16_t continuationWord, int32_t timeOut);
    void CpcaParseReply(const std::vector<uint8_t>& reply, const std::string& sender);

    // ---- Vendor readers --------------------------------------------------------------
    void GetCanonInfo();
    void GetCanonWideFormatInfo();
    void GetHPInfo();
    void ReadSsiConfigPage();
    void GetSharpInfo();
    int32_t ReadSysCountPage();
    void GetRicohInfo();
    void GetXeroxInfo();
    void GetSamsungInfo();
    void GetKonicaMinoltaInfo();
    void GetMinoltaQmsInfo();
    void GetMinoltaInfo();
    void GetKyoceraInfo();
    void GetOlivettiInfo();
    void GetLexmarkInfo();
    void GetBrotherInfo();
    void GetPanasonicInfo();
    void GetToshibaInfo();
    void GetOkiInfo();
    void GetEpsonInfo();
    void GetComColorInfo();
};

// ---- Conversions shared by the gathering steps; none of them throws ----------------
// A decimal integer (optional sign after leading blanks); 0 for anything else.
int32_t StrToIntOrZero(const std::string& text);
// The same, also taking hexadecimal introduced by "$" or 0x (grid cells).
int32_t StrToIntOrZeroAllowingHex(const std::string& text);
double SafeStrToFloat(const std::string& text);
int32_t ZeroIfNegative(int32_t value);
int32_t HexTextToInt(const std::string& text);
uint16_t Swap16(uint16_t value);
uint32_t Swap32(uint32_t value);
// Integer of a text of bits, the last character weighing 1; any character but "1" counts 0.
int32_t BinTextToInt(const std::string& bits);

// Local agent text descrambling.
std::string DescrambleAgentText(const std::string& text);
StringList SplitAgentRow(const std::string& text, const std::string& separator);
int32_t AgentAlphabetPos(char character);
std::string IntToBinText(int32_t value, int32_t topBit);
