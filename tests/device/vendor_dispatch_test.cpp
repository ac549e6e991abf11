// The dispatch rows of the Ricoh, Xerox, Samsung, Konica Minolta, Kyocera and
// small-vendor readers, end to end: one recording carries the objects of every
// one of these readers, so a row that ran a reader other than (or besides) its
// own would leave a different record than that reader alone.
#include "DeviceInfo.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace testsupport;
using readertest::addTypedRows;
using readertest::deviceRecording;

namespace {

using Reader = void (TDeviceInfo::*)();

// Only the "ricoh" recording answers this object, so the rows run on it show which dispatch rows
// let that answer pick the Ricoh reader: rows 3 and 8 do, even for a Samsung manufacturer.
const std::string kRicohProbe = "1.3.6.1.4.1.367.3.2.1.1.1.1.0";
// Only the "oki" recording answers this object; row 4 (Toshiba) expects the OKI reader on that
// recording and the Toshiba reader on "plain", so this answer alone decides between them.
const std::string kOkiProbe = "1.3.6.1.4.1.2001.1.1.1.1.11.1.10.45.0";

// Each call builds the recording afresh, so the probe text added to one of the three suite
// recordings does not appear in the other two.
Snmprec everyVendor()
{
    Snmprec rec = deviceRecording("every vendor");
    // Ricoh: typed table, scalars, location.
    addTypedRows(rec, "1.3.6.1.4.1.367.3.2.1.2.19.5.1.2", "1.3.6.1.4.1.367.3.2.1.2.19.5.1.9",
                 {{401, 11}, {201, 12}, {609, 13}});
    rec.setInteger("1.3.6.1.4.1.367.3.2.1.2.19.2.0", 14);
    rec.setText("1.3.6.1.4.1.367.3.2.1.1.1.4.0", "ricoh location");
    // Xerox: a "Printed" group and the asset number.
    rec.setText("1.3.6.1.4.1.253.8.53.13.2.1.8.3.20.1", "Printed");
    rec.setInteger("1.3.6.1.4.1.253.8.53.13.2.1.6.3.20.7", 21);
    rec.setText("1.3.6.1.4.1.253.8.53.3.2.1.15.1", "xerox asset");
    // Samsung: one print row.
    const std::string s = "1.3.6.1.4.1.236.11.5.11.53.11.2.1";
    rec.setInteger(s + ".7.1", 31).setInteger(s + ".2.1", 1).setInteger(s + ".3.1", 2);
    rec.setInteger(s + ".5.1", 2).setInteger(s + ".6.1", 3);
    // Konica Minolta and Minolta subtrees.
    rec.setInteger("1.3.6.1.4.1.18334.1.1.1.5.7.2.2.1.5.1.2", 41);
    rec.setInteger("1.3.6.1.4.1.18334.1.1.1.5.7.2.1.3.0", 42);
    rec.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.5.1.1", 43);
    rec.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.5.1.2", 44);
    rec.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.1.0", 4444);
    // Kyocera: total layout, firmware, fax.
    rec.setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.1", 51).setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.1.1", 51);
    rec.setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.2", 52);
    rec.setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.4", 53);
    rec.setText("1.3.6.1.4.1.1347.43.5.4.1.5.1.1", "kyocera firmware");
    // Panasonic counter list.
    rec.setText("1.3.6.1.4.1.258.402.1.4.2.1.5.1", "Copy Print Count 2C");
    rec.setInteger("1.3.6.1.4.1.258.402.1.4.2.1.7.1", 61);
    // Toshiba, OKI, Epson, ComColor.
    rec.setInteger("1.3.6.1.4.1.1129.2.3.50.1.3.21.6.1.8.1.1", 71);
    rec.setText("1.3.6.1.4.1.2001.1.1.1.1.11.1.10.130.1", "81");
    rec.setInteger("1.3.6.1.4.1.1248.1.2.2.27.1.1.3.1.1", 91);
    rec.setInteger("1.3.6.1.4.1.24807.1.2.2.3.4.1.4.1", 101);
    return rec;
}

// Every field these readers write, as one text.
std::string Snapshot(const TDeviceInfo& d)
{
    // Integers are joined with commas and the text fields with '|', so two devices give the same
    // string only when every listed field matches.
    std::ostringstream s;
    // A field missing from this list is never compared, so a reader that wrote only such a field
    // would look as if it had written nothing.
    for (int32_t v : {d.DeviceTotal, d.TotalCopy, d.TotalPrint, d.TotalFax, d.TotalScan, d.BWPrintCount,
                      d.FullColourPrintCount, d.SingleColourPrintCount, d.TwoColourPrintCount, d.BWCopyCount,
                      d.FullColourCopyCount, d.TwoColourCopyCount, d.SingleColourCopyCount, d.BWScanCount,
                      d.ColourScanCount, d.DuplexTotalCount, d.DuplexCopyCount, d.DuplexPrintCount,
                      d.DevelopmentColour, d.DevelopmentBW, d.OtherBW, d.LargeBW, d.LargeColour,
                      d.LargeBWPrintCount, d.LargeColourPrintCount, d.LargeBWCopyCount, d.LargeColourCopyCount,
                      d.XeroxBWColourLevel1, d.KyoceraTotalPages, d.MonoTotal, d.ColourTotal})
        s << v << ',';
    s << d.TotalsFinal << '|' << d.SerialNumber << '|' << d.FirmwareVersion << '|' << d.Location << '|' << d.LCD
      << '|' << d.AssetNo << '|' << d.TotalLength << '|' << d.TotalArea;
    return s.str();
}

// One dispatch case: the device's identity as the dispatch sees it, the recording it reads, and
// the readers that must run, in order, to give the same record.
struct RowCase {
    int row;
    const char* manufacturer;
    const char* description;
    const char* recording;  // "plain", "ricoh" (answers the Ricoh probe) or "oki" (the OKI probe)
    // Empty means the dispatch must leave every snapshot field as Prepared set it.
    std::vector<Reader> expected;
};

// Rows may repeat with other inputs. Row 7 names Xerox but expects the Minolta reader, so there
// the description outweighs the manufacturer. Row 8 names Samsung on "ricoh" and gets Ricoh, while
// row 9 names Samsung on "plain" and gets Samsung.
const RowCase kRows[] = {
    {3, "Sharp", "", "ricoh", {&TDeviceInfo::GetRicohInfo}},
    {4, "Toshiba", "", "oki", {&TDeviceInfo::GetOkiInfo}},
    {4, "Toshiba", "", "plain", {&TDeviceInfo::GetToshibaInfo}},
    {5, "Konica Minolta", "KONICA MINOLTA bizhub C220", "ricoh", {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {6, "", "Minolta-QMS magicolor 2300", "ricoh", {&TDeviceInfo::GetMinoltaQmsInfo}},
    {7, "Xerox", "MINOLTA Di2510", "plain", {&TDeviceInfo::GetMinoltaInfo}},
    {8, "", "", "ricoh", {&TDeviceInfo::GetRicohInfo}},
    {8, "Samsung", "", "ricoh", {&TDeviceInfo::GetRicohInfo}},
    {9, "Samsung", "", "plain", {&TDeviceInfo::GetSamsungInfo}},
    {13, "Xerox", "", "plain", {&TDeviceInfo::GetXeroxInfo}},
    {14, "OKI", "", "plain", {&TDeviceInfo::GetOkiInfo}},
    {15, "Kyocera Mita", "", "plain", {&TDeviceInfo::GetKyoceraInfo}},
    {18, "Panasonic", "", "plain", {&TDeviceInfo::GetPanasonicInfo}},
    {19, "Epson", "", "plain", {&TDeviceInfo::GetEpsonInfo}},
    {20, "Olivetti", "", "plain", {&TDeviceInfo::GetOlivettiInfo}},
    {21, "Utax", "", "plain", {&TDeviceInfo::GetKyoceraInfo}},
    {22, "Develop", "", "plain", {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {23, "ComColor", "", "plain", {&TDeviceInfo::GetComColorInfo}},
    {24, "Konica Minolta", "Generic 28C-1", "plain", {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {0, "kyocera mita", "", "plain", {}},  // names match whole and with letter case
    {0, "", "", "plain", {}},
};

class VendorDispatch : public ::testing::Test {
protected:
    // The recordings are built once for the whole suite; tests then ask the fleet for devices by
    // recording name.
    static void SetUpTestSuite()
    {
        fleet = new readertest::ReaderFleet({
            {"plain", everyVendor()},
            {"ricoh", everyVendor().setText(kRicohProbe, "Ricoh")},
            {"oki", everyVendor().setText(kOkiProbe, "OKI serial")},
        });
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    // Both devices of a comparison come from here with the same starting fields. The fixed serial
    // means a reader that replaces it changes the snapshot.
    static std::unique_ptr<TDeviceInfo> Prepared(const RowCase& c)
    {
        auto d = fleet->device(c.recording);
        d->Manufacturer = c.manufacturer;
        d->DeviceDescription = c.description;
        d->DeviceTotal = 0;
        d->SerialNumber = "identity serial";
        return d;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* VendorDispatch::fleet = nullptr;

} // namespace

// Each of these readers leaves its own trace on the shared recording, so the
// comparison below can tell them apart.
TEST_F(VendorDispatch, EveryReaderLeavesADifferentRecord)
{
    // These are thirteen readers, so the loop below makes 78 pairwise comparisons; any two that
    // left the same record would make the dispatch test unable to tell them apart.
    const Reader all[] = {&TDeviceInfo::GetRicohInfo,      &TDeviceInfo::GetXeroxInfo,
                          &TDeviceInfo::GetSamsungInfo,    &TDeviceInfo::GetKonicaMinoltaInfo,
                          &TDeviceInfo::GetMinoltaInfo,    &TDeviceInfo::GetMinoltaQmsInfo,
                          &TDeviceInfo::GetKyoceraInfo,    &TDeviceInfo::GetOlivettiInfo,
                          &TDeviceInfo::GetPanasonicInfo,  &TDeviceInfo::GetToshibaInfo,
                          &TDeviceInfo::GetOkiInfo,        &TDeviceInfo::GetEpsonInfo,
                          &TDeviceInfo::GetComColorInfo};
    std::vector<std::string> seen;
    for (const Reader reader : all) {
        // Each reader gets its own fresh device with no manufacturer or description, so the writes
        // of one reader never carry into the next one's snapshot.
        auto d = Prepared({0, "", "", "plain", {}});
        ((*d).*reader)();
        const std::string snapshot = Snapshot(*d);
        for (const std::string& other : seen)
            EXPECT_NE(snapshot, other);
        seen.push_back(snapshot);
    }
}

TEST_F(VendorDispatch, EachRowRunsItsReaderAndNoOther)
{
    for (const RowCase& c : kRows) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " manufacturer '" + c.manufacturer + "' description '" +
                     c.description + "' on " + c.recording);
        // GetReadings picks the readers itself from the manufacturer, the description and the
        // agent's answers.
        auto viaDispatch = Prepared(c);
        viaDispatch->GetReadings();

        // This device runs only the expected readers, in the listed order. Since each reader
        // leaves a distinct record, a wrong or extra reader in the dispatch would show as a
        // difference here.
        auto direct = Prepared(c);
        for (const Reader reader : c.expected)
            ((*direct).*reader)();
        EXPECT_EQ(Snapshot(*viaDispatch), Snapshot(*direct));
        // The dispatch must reach its closing log line, which is built from the device's IP.
        EXPECT_EQ(viaDispatch->DebugLines.back(), viaDispatch->IP + " - Ending GetReadings");
    }
}
