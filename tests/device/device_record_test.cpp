// The device record itself: construction, debug lines, conversion helpers and
// the mono and colour totals derived after the reader ran.
#include "DeviceInfo.h"
#include "SnmpValues.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceRecord, ConstructionSendsNothingAndTriplesTheTimeOut)
{
    TDeviceInfo d("10.0.0.5", "public", 600, false);
    EXPECT_EQ(d.IP, "10.0.0.5");
    EXPECT_EQ(d.Community, "public");
    // The constructor stores three times the given time-out: 600 becomes 1800.
    EXPECT_EQ(d.SnmpTimeOut, 1800);
    // The CPCA client is created and active right away, yet nothing has been sent to the device.
    EXPECT_TRUE(d.CpcaClient && d.CpcaClient->IsActive());
    EXPECT_EQ(d.DeviceTotal, 0);
    EXPECT_FALSE(d.IsColour);
    EXPECT_TRUE(d.DebugLines.empty());
}

TEST(DeviceRecord, DebugLinesOnlyWhenEnabled)
{
    TDeviceInfo quiet("10.0.0.5", "public", 100, false);
    quiet.AddDebugLine("hello");
    quiet.AddDebugList("Levels", {"1"});
    EXPECT_TRUE(quiet.DebugLines.empty());

    TDeviceInfo d("10.0.0.5", "public", 100, true);
    d.AddDebugLine("Starting GetReadings");
    d.AddDebugLine("");
    d.AddDebugList("Levels", {"80", "-3"});
    // Each line is prefixed with the IP and " - ". A list writes a "List : name" header and then
    // one "Index i - value" line per item.
    EXPECT_EQ(d.DebugLines, (StringList{"10.0.0.5 - Starting GetReadings", "10.0.0.5 - ",
                                        "10.0.0.5 - List : Levels", "10.0.0.5 - Index 0 - 80",
                                        "10.0.0.5 - Index 1 - -3"}));
}

TEST(DeviceRecord, ConversionHelpers)
{
    EXPECT_EQ(HexTextToInt("1F"), 31);
    EXPECT_EQ(HexTextToInt(""), 0);
    // The result wraps at 32 bits: "FFFFFFFF" gives -1, and a ninth digit shifts the value out
    // entirely, giving 0.
    EXPECT_EQ(HexTextToInt("FFFFFFFF"), -1);
    EXPECT_EQ(HexTextToInt("100000000"), 0);  // wraps at 32 bits
    // A lower-case letter is still reduced by 55, so 'f' (102) counts as 47 and "1f" gives 16 + 47
    // = 63.
    EXPECT_EQ(HexTextToInt("1f"), 1 * 16 + ('f' - 55));  // only upper case letters are hex digits
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(ZeroIfNegative(-3), 0);
    EXPECT_EQ(ZeroIfNegative(7), 7);
    EXPECT_EQ(StrToIntOrZero("123"), 123);
    EXPECT_EQ(StrToIntOrZero("-4"), -4);
    EXPECT_EQ(StrToIntOrZero("12a"), 0);
    EXPECT_EQ(StrToIntOrZero(""), 0);
    // A value beyond the 32-bit range gives 0, like any text that is not a whole decimal number.
    EXPECT_EQ(StrToIntOrZero("99999999999"), 0);
    // Counters are decimal: hexadecimal forms are no number.
    EXPECT_EQ(StrToIntOrZero("0x10"), 0);
    EXPECT_EQ(StrToIntOrZero("$10"), 0);
    // A leading blank, a sign and leading zeros are all accepted: " -0010" gives -10.
    EXPECT_EQ(StrToIntOrZero(" -0010"), -10);
    EXPECT_DOUBLE_EQ(SafeStrToFloat("12.5"), 12.5);
    EXPECT_EQ(SafeStrToFloat("n/a"), 0);
    EXPECT_EQ(SafeStrToFloat(""), 0);
    EXPECT_EQ(BinTextToInt("101"), 5);
    // "1x1" gives the same 5 as "101".
    EXPECT_EQ(BinTextToInt("1x1"), 5);
    // Working from the last character, '1' becomes "0001" and 'G' ends the conversion, so '4' is
    // never reached.
    EXPECT_EQ(HexToBinText("4G1"), "0001");  // stops at the first non-hex character, from the end
    // The spaced hex bytes 41 48 00 00 read as a big-endian IEEE single are 12.5.
    EXPECT_DOUBLE_EQ(DecodeIeeeSingle("41 48 00 00 "), 12.5);
    // The half is rounded up: 12.25 becomes "12.3".
    EXPECT_EQ(FormatOneDecimal(12.25), "12.3");
}

struct Counters {
    bool colour;
    int32_t deviceTotal, totalPrint, totalCopy, totalScan, bwPrint, bwCopy, fax, fullColourPrint;
};
struct Derived {
    int32_t bwPrint, bwCopy, bwScan, mono, colour;
};

// Each case sets the raw counters a reader would leave, runs DeriveTotals, and compares the print,
// copy and scan splits and the mono and colour totals.
TEST(DeviceRecord, DerivedTotals)
{
    const struct {
        const char* name;
        Counters in;
        Derived out;
    } cases[] = {
        // Reader gave only totals: copies are taken out of the prints.
        {"mono totals only", {false, 1000, 1000, 300, 0, 0, 0, 0, 0}, {700, 300, 0, 1000, 0}},
        {"mono sum capped by total", {false, 100, 0, 0, 0, 80, 30, 10, 0}, {80, 30, 0, 100, 0}},
        {"mono counts with zero total", {false, 0, 0, 0, 0, 5, 0, 0, 0}, {5, -5, 0, 0, 0}},
        {"nothing but the life count", {false, 500, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 500, 0}},
        {"colour counts only", {true, 500, 0, 0, 0, 0, 0, 0, 120}, {0, 0, 0, 0, 120}},
        {"colour device mono and colour", {true, 900, 0, 0, 0, 400, 100, 0, 300}, {400, 100, 0, 500, 300}},
        {"scans take no part", {false, 50, 0, 0, 25, 0, 0, 0, 0}, {0, 0, 25, 50, 0}},
        // Totals set but the prints already differ: the copies are taken from the total.
        {"copies equal the total", {false, 300, 0, 300, 0, 200, 0, 0, 0}, {200, 100, 0, 300, 0}},
    };
    for (const auto& c : cases) {
        TDeviceInfo d("10.0.0.5", "public", 100, false);
        d.IsColour = c.in.colour;
        d.DeviceTotal = c.in.deviceTotal;
        d.TotalPrint = c.in.totalPrint;
        d.TotalCopy = c.in.totalCopy;
        d.TotalScan = c.in.totalScan;
        d.BWPrintCount = c.in.bwPrint;
        d.BWCopyCount = c.in.bwCopy;
        d.TotalFax = c.in.fax;
        d.FullColourPrintCount = c.in.fullColourPrint;
        d.DeriveTotals();
        EXPECT_EQ(d.BWPrintCount, c.out.bwPrint) << c.name;
        EXPECT_EQ(d.BWCopyCount, c.out.bwCopy) << c.name;
        EXPECT_EQ(d.BWScanCount, c.out.bwScan) << c.name;
        EXPECT_EQ(d.MonoTotal, c.out.mono) << c.name;
        EXPECT_EQ(d.ColourTotal, c.out.colour) << c.name;
    }
}

} // namespace
