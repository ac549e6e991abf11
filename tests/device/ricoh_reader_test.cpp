// The Ricoh reader against one agent serving synthetic counter tables and the
// recorded walks of Ricoh-family devices.
#include "DeviceInfo.h"
#include "Paths.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

using namespace testsupport;
using readertest::addTypedRows;
using readertest::deviceRecording;

namespace {

// addTypedRows fills these two columns as pairs, one counter type with its value per row. The
// reader looks counters up by type, so the position of a row is irrelevant.
const std::string kType = "1.3.6.1.4.1.367.3.2.1.2.19.5.1.2";
const std::string kValue = "1.3.6.1.4.1.367.3.2.1.2.19.5.1.9";
// ricoh() sets this text on every synthetic recording, and the probeOnly recording sets this text
// and nothing else.
const std::string kProbe = "1.3.6.1.4.1.367.3.2.1.1.1.1.0";
// The colorant count decides the mono fallback. With 1 colorant, BWPrintCount and BWCopyCount come
// from kTotalPrint and kTotalCopy. With 4, they stay 0 unless typed rows supply them.
const std::string kColorants = "1.3.6.1.2.1.43.10.2.1.6.1.1";
const std::string kDeviceTotal = "1.3.6.1.4.1.367.3.2.1.2.19.1.0";
const std::string kTotalCopy = "1.3.6.1.4.1.367.3.2.1.2.19.4.0";
const std::string kTotalPrint = "1.3.6.1.4.1.367.3.2.1.2.19.2.0";
const std::string kTotalFax = "1.3.6.1.4.1.367.3.2.1.2.19.3.0";

// Builds a recording with the probe text and the typed rows in the given order. colourDevice
// relies on that order to put 905 before 401.
Snmprec ricoh(const std::vector<std::pair<long long, long long>>& rows)
{
    Snmprec rec = deviceRecording("RICOH test device");
    rec.setText(kProbe, "Test MP");
    addTypedRows(rec, kType, kValue, rows);
    return rec;
}

// Adds the serial, panel status, location and firmware texts that the reader copies into
// SerialNumber, LCD, Location and FirmwareVersion. Recordings without them show those fields being
// emptied.
Snmprec withTexts(Snmprec rec)
{
    rec.setText("1.3.6.1.4.1.367.3.2.1.2.1.4.0", "E123456789");
    rec.setText("1.3.6.1.2.1.43.18.1.1.8.1.1", "Ready");
    rec.setText("1.3.6.1.4.1.367.3.2.1.1.1.4.0", "Floor 2");
    rec.setText("1.3.6.1.4.1.367.3.2.1.1.1.2.0", "1.09");
    return rec;
}

Snmprec colourDevice()
{
    // 905 first and 401 further down: lookups go by type, not by row.
    Snmprec rec = withTexts(ricoh({{905, 50},   {401, 20000}, {402, 10},   {822, 20},  {823, 30},   {403, 19000},
                                   {201, 3000}, {202, 40},    {203, 4000}, {701, 5000}, {602, 600},  {603, 700},
                                   {906, 90},   {651, 5},     {653, 7},    {608, 23000}, {609, 27000}}));
    rec.setInteger(kColorants, 4);
    // The colour test expects DeviceTotal 50000, taken from this object.
    rec.setInteger(kDeviceTotal, 50000);
    // TotalCopy starts from this 8000, and the extra copy counters 651 and 653 are added to it.
    rec.setInteger(kTotalCopy, 8000);
    rec.setInteger(kTotalPrint, 40000);
    rec.setInteger(kTotalFax, 300);
    return rec;
}

// Traced: the copy fallback gives 500, and row 650 = 100 is added, so BWCopyCount is 600. Without
// kDeviceTotal, DeviceTotal becomes 0.
Snmprec monoDevice()
{
    // No 401 or 201 and one colorant; no device total object.
    Snmprec rec = ricoh({{650, 100}, {609, 7000}});
    rec.setInteger(kColorants, 1);
    rec.setInteger(kTotalPrint, 1000);
    rec.setInteger(kTotalCopy, 500);
    return rec;
}

Snmprec colourWithOtherCopies()
{
    // Row 650 = 0 leaves the extra-copy sum at 0, so counter 905 is added instead. That gives
    // BWCopyCount 50 and TotalCopy 500 + 50 = 550.
    Snmprec rec = ricoh({{650, 0}, {905, 50}});
    rec.setInteger(kColorants, 4);
    rec.setInteger(kTotalPrint, 1000);
    rec.setInteger(kTotalCopy, 500);
    return rec;
}

Snmprec wideFormat()
{
    // Rows 1200/1201 are the high and low parts of the length, and 1225/1226 those of the area.
    // Each value is high × 10 000 000 plus low, divided by 1000.
    Snmprec rec = withTexts(ricoh({{401, 77}, {1200, 3}, {1201, 4500000}, {1225, 2}, {1226, 500}}));
    // This value is in the recording but must not reach DeviceTotal, because the wide-format path
    // reads no scalar object.
    rec.setInteger(kDeviceTotal, 999);
    return rec;
}

class RicohReader : public ::testing::Test {
protected:
    // One fleet serves every recording for the whole suite, and each test fetches its device by
    // name. Recorded walks are added only when a walks directory is configured, and their tests
    // guard with REQUIRE_WALKS.
    static void SetUpTestSuite()
    {
        std::vector<std::pair<std::string, Snmprec>> recordings = {
            {"colour", colourDevice()},
            {"mono", monoDevice()},
            {"colour905", colourWithOtherCopies()},
            {"wide", wideFormat()},
            {"wideNoLow", ricoh({{1200, 3}, {1225, 1}, {1226, 0}})},
            {"wideLong", ricoh({{1200, 500}, {1201, 1000}})},
            {"probeOnly", deviceRecording("answers the probe only").setText(kProbe, "x")},
        };
        if (!walksDir().empty()) {
            // Both recordings hold only the identity part of the Ricoh subtree, so the totals come
            // out 0.
            recordings.emplace_back("mpc3002", Snmprec::fromFile(walkPath("librenms__ricoh_mpc3002.snmprec")));
            recordings.emplace_back("gestetner", Snmprec::fromFile(walkPath("librenms__gestetner.snmprec")));
        }
        // The fleet is owned through this raw pointer until TearDownTestSuite deletes it and
        // resets it to null.
        fleet = new readertest::ReaderFleet(recordings);
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* RicohReader::fleet = nullptr;

} // namespace

TEST_F(RicohReader, ColourDeviceTakesEveryTypedCounterAndItsOwnTotals)
{
    auto d = fleet->device("colour");
    d->GetRicohInfo();

    EXPECT_EQ(d->DeviceTotal, 50000);
    EXPECT_EQ(d->TotalPrint, 40000);
    EXPECT_EQ(d->TotalFax, 300);
    EXPECT_EQ(d->BWPrintCount, 20000);
    EXPECT_EQ(d->SingleColourPrintCount, 20);  // 822 after 402
    EXPECT_EQ(d->TwoColourPrintCount, 30);
    EXPECT_EQ(d->FullColourPrintCount, 19000);
    EXPECT_EQ(d->BWCopyCount, 3000);
    EXPECT_EQ(d->SingleColourCopyCount, 45);    // 202 = 40, then 651 = 5
    EXPECT_EQ(d->FullColourCopyCount, 4007);    // 203 = 4000, then 653 = 7
    EXPECT_EQ(d->TwoColourCopyCount, 0);
    EXPECT_EQ(d->TotalCopy, 8012);              // 8000 + extra copies 5 + 7; 905 is not used
    EXPECT_EQ(d->DuplexTotalCount, 5000);
    EXPECT_EQ(d->DevelopmentColour, 600);
    EXPECT_EQ(d->DevelopmentBW, 700);
    EXPECT_EQ(d->OtherBW, 90);
    EXPECT_EQ(d->ColourTotal, 23000);
    EXPECT_EQ(d->MonoTotal, 27000);
    EXPECT_TRUE(d->TotalsFinal);
    EXPECT_EQ(d->SerialNumber, "E123456789");
    EXPECT_EQ(d->LCD, "Ready");
    EXPECT_EQ(d->Location, "Floor 2");
    EXPECT_EQ(d->FirmwareVersion, "1.09");
    EXPECT_EQ(d->TotalLength, 0.0);
}

TEST_F(RicohReader, MonoDeviceFallsBackToTotalsThenAddsExtraCopies)
{
    auto d = fleet->device("mono");
    // Presetting a value shows that an absent object overwrites the field with 0 instead of
    // keeping what the earlier step read.
    d->DeviceTotal = 12345;  // from the identity step; the missing object replaces it with 0
    d->GetRicohInfo();

    EXPECT_EQ(d->DeviceTotal, 0);
    EXPECT_EQ(d->BWPrintCount, 1000);
    EXPECT_EQ(d->BWCopyCount, 600);  // 500 from the mono fallback, + 650 = 100
    EXPECT_EQ(d->TotalCopy, 600);
    EXPECT_EQ(d->MonoTotal, 7000);
    EXPECT_EQ(d->ColourTotal, 0);
    EXPECT_TRUE(d->TotalsFinal);
}

TEST_F(RicohReader, ColourDeviceWithoutExtraCopiesAddsCounter905)
{
    auto d = fleet->device("colour905");
    d->GetRicohInfo();

    // Neither test sets TotalsFinal here, so it stays false. In the colour and mono tests, the
    // typed counters or the fallback set it true.
    EXPECT_EQ(d->BWPrintCount, 0);  // four colorants: no mono fallback
    EXPECT_EQ(d->BWCopyCount, 50);  // 650 = 0 leaves the extra sum at 0, so 905 counts
    EXPECT_EQ(d->TotalCopy, 550);
    EXPECT_EQ(d->TotalPrint, 1000);
    EXPECT_FALSE(d->TotalsFinal);
}

TEST_F(RicohReader, WideFormatReadsLengthAndAreaOnly)
{
    auto d = fleet->device("wide");
    // With a preset of 123, the expectation below proves that no total is written on the
    // wide-format path.
    d->DeviceTotal = 123;
    d->GetRicohInfo();

    EXPECT_DOUBLE_EQ(d->TotalLength, 34500.0);  // (3 x 10 000 000 + 4 500 000) / 1000
    EXPECT_DOUBLE_EQ(d->TotalArea, 20000.5);    // (2 x 10 000 000 + 500) / 1000
    EXPECT_EQ(d->DeviceTotal, 123);             // no scalar is read
    EXPECT_EQ(d->BWPrintCount, 0);              // nor any page counter
    EXPECT_FALSE(d->TotalsFinal);
    EXPECT_EQ(d->SerialNumber, "E123456789");
    EXPECT_EQ(d->FirmwareVersion, "1.09");
}

TEST_F(RicohReader, WideFormatWithoutLowPartKeepsLengthButReadsArea)
{
    auto d = fleet->device("wideNoLow");
    d->GetRicohInfo();
    // The length stays 0 when the 1201 row is missing, even though the high part is 3. Meanwhile
    // the area, 1 × 10 000 000 + 0, gives 10000.
    EXPECT_DOUBLE_EQ(d->TotalLength, 0.0);
    EXPECT_DOUBLE_EQ(d->TotalArea, 10000.0);

    // A high part of 500 passes 32 bits once multiplied: no wrap-around.
    auto longer = fleet->device("wideLong");
    longer->GetRicohInfo();
    EXPECT_DOUBLE_EQ(longer->TotalLength, 5000001.0);  // (500 x 10 000 000 + 1000) / 1000
}

TEST_F(RicohReader, DeviceWithoutCounterObjectsGetsZerosAndEmptyTexts)
{
    auto d = fleet->device("probeOnly");
    // These presets show every counter object being reset to 0 and every text being reset to empty
    // when the recording answers only the probe.
    d->DeviceTotal = 500;
    d->Location = "Hall";
    d->SerialNumber = "from identity";
    d->GetRicohInfo();

    EXPECT_EQ(d->DeviceTotal, 0);
    EXPECT_EQ(d->TotalPrint, 0);
    EXPECT_EQ(d->Location, "");
    EXPECT_EQ(d->SerialNumber, "");
    EXPECT_FALSE(d->TotalsFinal);
}

// Recorded walks: only the identity objects of the Ricoh subtree are there, so
// the reader zeroes the totals and replaces the texts.
TEST_F(RicohReader, RecordedAficioMpC3002)
{
    REQUIRE_WALKS();
    auto d = fleet->device("mpc3002");
    // The preset is overwritten with 0 because the Ricoh total object is absent from this walk.
    d->DeviceTotal = 271871;  // prtMarkerLifeCount, as the identity step reads it
    d->Location = "<private>";
    d->GetRicohInfo();

    EXPECT_EQ(d->DeviceTotal, 0);  // 367...19.1.0 is not in the recording
    EXPECT_EQ(d->TotalCopy, 0);
    EXPECT_EQ(d->TotalPrint, 0);
    EXPECT_EQ(d->BWPrintCount, 0);  // four colorants recorded: no mono fallback
    EXPECT_EQ(d->SerialNumber, "W492KB03439");
    EXPECT_EQ(d->FirmwareVersion, "2.20");
    EXPECT_EQ(d->LCD, "");
    EXPECT_EQ(d->Location, "");
    EXPECT_FALSE(d->TotalsFinal);
}

TEST_F(RicohReader, RecordedGestetnerMpc2500)
{
    REQUIRE_WALKS();
    auto d = fleet->device("gestetner");
    // No preset here, yet DeviceTotal still ends at 0. The texts come from the recorded identity
    // objects.
    d->GetRicohInfo();
    EXPECT_EQ(d->SerialNumber, "M6394300657");
    EXPECT_EQ(d->FirmwareVersion, "1.71");
    EXPECT_EQ(d->DeviceTotal, 0);
    EXPECT_FALSE(d->TotalsFinal);
}
