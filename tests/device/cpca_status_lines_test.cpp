// The scan of a wide-format device's status text: life count, media area, serial.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "helpers/CpcaResponder.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
    const char* name;
    StringList lines;
    int32_t deviceTotal;  // starts at 999
    double area;
    const char* serial;
};

class CpcaStatusLines : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CpcaStatusLines, FillLifeCountAreaAndSerial)
{
    const StatusCase& c = GetParam();
    TDeviceInfo d(testsupport::processBlock().address(1), "public", 200, false);
    d.DeviceTotal = 999;
    // One last segment: the lines are scanned as soon as they are parsed.
    d.CpcaParseReply(testsupport::cpcaStatusTextReply(1, 0, c.lines), "");
    EXPECT_EQ(d.CpcaStatusLines, c.lines);
    EXPECT_EQ(d.DeviceTotal, c.deviceTotal);
    EXPECT_DOUBLE_EQ(d.TotalArea, c.area);
    EXPECT_EQ(d.SerialNumber, c.serial);
    EXPECT_TRUE(d.CpcaReplied);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CpcaStatusLines,
    ::testing::Values(
        StatusCase{"life_count", {"LIFE-TTL=12345 PAGES"}, 12345, 0, ""},
        // The number ends at the first blank: none after it, or one right after the separator, gives 0.
        StatusCase{"life_count_without_blank", {"LIFE-TTL=12345"}, 0, 0, ""},
        StatusCase{"life_count_blank_after_separator", {"LIFE-TTL: 12345 PAGES"}, 0, 0, ""},
        StatusCase{"life_count_spaced_label", {"LIFE TTL=500 PAGES"}, 500, 0, ""},
        StatusCase{"label_at_end_of_line", {"LIFE-TTL"}, 0, 0, ""},
        StatusCase{"later_life_count_wins", {"LIFE-TTL=10 P", "LIFE-TTL=20 P"}, 20, 0, ""},
        StatusCase{"no_life_count", {"READY"}, 999, 0, ""},
        // 12.5 + 3.5 inside the media block; a total after MEDIA SIZE is outside it.
        StatusCase{"media_block", {"MEDIA 1", "TTL: 12.5m2: 3.5m2", "MEDIA SIZE", "TTL: 100m2: 1m2"}, 999, 16, ""},
        StatusCase{"total_before_media_block", {"TTL: 12.5m2: 3.5m2", "MEDIA 1"}, 999, 0, ""},
        // The first total after INK-USE1 is ink; the next one counts again.
        StatusCase{"ink_total_skipped",
                   {"MEDIA 1", "INK-USE1", "TTL: 9.0m2: 1.0m2", "TTL: 2.0m2: 1.0m2"}, 999, 3, ""},
        // A part without m2 adds nothing; the areas accumulate line by line.
        StatusCase{"area_parts_without_unit", {"MEDIA 1", "TTL: 4m2", "TTL: 7 sheets", "TTL:0.25m2:x"}, 999, 4.25,
                   ""},
        StatusCase{"serial_before_blank", {"S/N:ABC123 X"}, 999, 0, "ABC123"},
        StatusCase{"serial_after_blank", {"S/N: ABC123"}, 999, 0, "ABC123"},
        StatusCase{"serial_to_end_of_line", {"PRINTER S/N:Q9"}, 999, 0, "Q9"},
        StatusCase{"later_serial_wins", {"S/N:FIRST 1", "S/N:SECOND 2"}, 999, 0, "SECOND"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

} // namespace
