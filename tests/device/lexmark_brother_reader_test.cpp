// The Lexmark and Brother readers against real SNMP agents (synthetic
// recordings, recorded walks, and the Brother JSON recordings turned into
// snmpsim recordings here), and the Brother counter block decoder on its own.
#include "BrotherCounterBlock.h"
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

using namespace testsupport;

namespace {

// Every Lexmark object the synthetic hosts serve is this prefix plus a suffix, so the typed table,
// media table and scalars below all share one subtree.
const std::string L = "1.3.6.1.4.1.641";
// The Brother hosts put the serial at .1.0, the two firmware parts at .17.0 and .24.0, the counter
// block at .10.0 and the counter table's type and value columns at .52.21.1.2 and .52.21.1.3 under
// this base.
const std::string B = "1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5";

// Each synthetic host starts from a recording that holds only sysDescr, so any other object a
// reader finds was added on purpose.
Snmprec Device(const std::string& description)
{
    Snmprec r;
    r.setText("1.3.6.1.2.1.1.1.0", description);
    return r;
}

// Rows 1..n of a column, in order.
Snmprec& Column(Snmprec& r, const std::string& column, std::initializer_list<long long> values)
{
    // Rows are numbered from 1 in list order, so {900, 100} becomes column.1 = 900 and column.2 =
    // 100.
    int row = 1;
    for (const long long v : values)
        r.setInteger(column + "." + std::to_string(row++), v);
    return r;
}

Snmprec LexmarkTyped()
{
    Snmprec r = Device("Lexmark typed");
    r.setText(L + ".2.1.2.1.6.1", "LXK123").setText("1.3.6.1.2.1.43.16.5.1.2.1.1", "Ready");
    // The type column (.2) pairs by row with the count column (.4). The tests read these types as:
    // 17 for black prints, 18 for colour prints, 16 for total prints, 32 for total copies, 33 for
    // black copies, 34 for colour copies and 48 for faxes. Type 19 goes unchecked. Row 9 repeats
    // type 17 to show that the last row wins.
    Column(r, L + ".6.4.2.1.1.2.1", {17, 18, 16, 19, 32, 33, 34, 48, 17});
    Column(r, L + ".6.4.2.1.1.4.1", {900, 100, 1000, 5, 50, 40, 10, 7, 950});
    // Media kinds (.2) pair with black pages (.6) and colour pages (.7). Only kinds 14 and 67
    // count as large paper, so row 2 (kind 2: 300, 40) adds nothing.
    Column(r, L + ".6.4.2.2.1.2.1", {14, 2, 67});
    Column(r, L + ".6.4.2.2.1.6.1", {20, 300, 4});
    Column(r, L + ".6.4.2.2.1.7.1", {5, 40, 1});
    // Scalars that a device with the typed table never has read.
    r.setInteger(L + ".2.1.5.11.0", 11);
    return r;
}

Snmprec LexmarkScalars()
{
    Snmprec r = Device("Lexmark scalars");
    // Expected values: copies are .7 + .8 (100 + 50). Faxes are .9. Colour prints are .3 - .8.
    // Black prints are .2 - .7 - .9. Scans are .11 + .12 + .13 (1 + 2 + 3).
    r.setInteger(L + ".2.1.5.7.0", 100).setInteger(L + ".2.1.5.8.0", 50).setInteger(L + ".2.1.5.9.0", 10);
    r.setInteger(L + ".2.1.5.3.0", 250).setInteger(L + ".2.1.5.2.0", 1110);
    r.setInteger(L + ".2.1.5.11.0", 1).setInteger(L + ".2.1.5.12.0", 2).setInteger(L + ".2.1.5.13.0", 3);
    return r;
}

// An empty blockHex leaves out the .10.0 object entirely, giving a device with no counter block.
// The reader joins the two firmware parts with a blank, giving "Ver.K 1.05".
Snmprec Brother(const std::string& blockHex)
{
    Snmprec r = Device("Brother test device");
    r.setText(B + ".1.0", "E71234").setText(B + ".17.0", "Ver.K").setText(B + ".24.0", "1.05");
    if (!blockHex.empty())
        r.setHex(B + ".10.0", blockHex);
    return r;
}

// The values start at 1 and Address adds 100, so each host gets its own address at offsets 101 to
// 109. The other tests here use offsets 120 and 121, which stay clear of these.
enum Host {
    kLexmarkTyped = 1,
    kLexmarkScalars,
    kLexmarkShortTypes,
    kLexmarkShortMedia,
    kLexmarkMonoMedia,
    kBrotherTotals,
    kBrotherTable,
    kBrotherShortValues,
    kBrotherCutLength,
};

std::string Address(int host)
{
    return processBlock().address(100 + host);
}

class LexmarkBrother : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Removing row 9 of the type column leaves 8 types against 9 counts. The reader must then
        // throw std::out_of_range.
        Snmprec shortTypes = LexmarkTyped();
        shortTypes.remove(L + ".6.4.2.1.1.2.1.9");
        Snmprec shortMedia = LexmarkTyped();
        // Removing row 3 of the colour pages column leaves it one row shorter than the kinds
        // column.
        shortMedia.remove(L + ".6.4.2.2.1.7.1.3");
        // A mono device: no colour pages column, and no large paper in its media table.
        Snmprec monoMedia = LexmarkTyped();
        for (const char* row : {"1", "2", "3"})
            monoMedia.remove(L + ".6.4.2.2.1.7.1." + row);
        // Rows 1 and 3 had the large kinds 14 and 67; setting them to 2 and 9 leaves no large row.
        // The missing colour column is then never needed.
        monoMedia.setInteger(L + ".6.4.2.2.1.2.1.1", 2).setInteger(L + ".6.4.2.2.1.2.1.3", 9);

        Snmprec table = Brother("01000164");  // a one-byte mono item: 100
        // Types map to values: 7 to black prints, 5 to colour prints, 9 to black copies, 4 to
        // colour copies, 1 to total prints, 3 to total copies and 2 to faxes. Type 8 (88) is not
        // checked.
        Column(table, B + ".52.21.1.2", {7, 5, 9, 4, 1, 3, 2, 8});
        Column(table, B + ".52.21.1.3", {700, 500, 900, 400, 1200, 1300, 20, 88});
        // This host has no block, and its value column is shorter than its type column (two types,
        // one value), so the reader runs out of values.
        Snmprec shortValues = Brother("");
        Column(shortValues, B + ".52.21.1.2", {7, 5});
        Column(shortValues, B + ".52.21.1.3", {700});

        // One agent serves every synthetic host for the whole suite. The totals block decodes as
        // tag 01, 00, length 04, 0000C350 = 50000, then tag 02, 00, 04, 00002710 = 10000, then the
        // end tag FF. "0100" stops after the tag and unused byte, before any length byte.
        agent_ = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{
            {Address(kLexmarkTyped), LexmarkTyped()},
            {Address(kLexmarkScalars), LexmarkScalars()},
            {Address(kLexmarkShortTypes), shortTypes},
            {Address(kLexmarkShortMedia), shortMedia},
            {Address(kLexmarkMonoMedia), monoMedia},
            {Address(kBrotherTotals), Brother("0100040000C35002000400002710FF")},
            {Address(kBrotherTable), table},
            {Address(kBrotherShortValues), shortValues},
            {Address(kBrotherCutLength), Brother("0100")}});
    }
    static void TearDownTestSuite() { agent_.reset(); }

    // The arguments are community "public", a time-out of 200 and false. Setting Manufacturer
    // decides which vendor reader GetReadings runs, as the Lexmark and Brother tests show.
    static std::unique_ptr<TDeviceInfo> Record(Host host, const std::string& manufacturer)
    {
        auto d = std::make_unique<TDeviceInfo>(Address(host), "public", 200, false);
        d->Manufacturer = manufacturer;
        return d;
    }

    static std::unique_ptr<SnmpAgent> agent_;
};
std::unique_ptr<SnmpAgent> LexmarkBrother::agent_;

} // namespace

// ---- Lexmark ----------------------------------------------------------------------------

TEST_F(LexmarkBrother, LexmarkTypedTableAndLargePaper)
{
    auto d = Record(kLexmarkTyped, "Lexmark");
    d->GetReadings();
    EXPECT_EQ(d->SerialNumber, "LXK123");
    EXPECT_EQ(d->LCD, "Ready");
    EXPECT_EQ(d->BWPrintCount, 950);  // the later row of type 17 overwrites 900
    EXPECT_EQ(d->FullColourPrintCount, 100);
    EXPECT_EQ(d->TotalPrint, 1000);
    EXPECT_EQ(d->TotalCopy, 50);
    EXPECT_EQ(d->BWCopyCount, 40);
    EXPECT_EQ(d->FullColourCopyCount, 10);
    EXPECT_EQ(d->TotalFax, 7);
    EXPECT_EQ(d->LargeBW, 24);     // kinds 14 and 67: 20 + 4
    EXPECT_EQ(d->LargeColour, 6);  // 5 + 1
    EXPECT_EQ(d->TotalScan, 0);    // the scalars are not read
}

TEST_F(LexmarkBrother, LexmarkScalarsDeriveThePrints)
{
    auto d = Record(kLexmarkScalars, "Lexmark");
    d->SerialNumber = "from the identity step";
    d->GetLexmarkInfo();
    // The reader always writes the serial. This host has no serial object, so the value from the
    // identity step becomes empty.
    EXPECT_EQ(d->SerialNumber, "");  // always replaced
    EXPECT_EQ(d->TotalCopy, 150);
    EXPECT_EQ(d->TotalFax, 10);
    EXPECT_EQ(d->FullColourPrintCount, 200);  // 250 - 50
    EXPECT_EQ(d->BWPrintCount, 1000);         // 1110 - 100 - 10
    EXPECT_EQ(d->TotalPrint, 1200);
    EXPECT_EQ(d->TotalScan, 6);
}

TEST_F(LexmarkBrother, LexmarkShorterPairedColumnsEndTheReader)
{
    for (Host host : {kLexmarkShortTypes, kLexmarkShortMedia}) {
        auto d = Record(host, "Lexmark");
        // The serial is still set after the throw, so the reader reads it before the paired
        // columns.
        EXPECT_THROW(d->GetLexmarkInfo(), std::out_of_range) << host;
        EXPECT_EQ(d->SerialNumber, "LXK123");
    }
}

TEST_F(LexmarkBrother, LexmarkMediaRowsOfSmallPaperNeedNoPageColumns)
{
    auto d = Record(kLexmarkMonoMedia, "Lexmark");
    ASSERT_NO_THROW(d->GetLexmarkInfo());
    EXPECT_EQ(d->TotalPrint, 1000);
    EXPECT_EQ(d->BWPrintCount, 950);
    EXPECT_EQ(d->LargeBW, 0);
    EXPECT_EQ(d->LargeColour, 0);
}

class LexmarkRecordedWalk : public ::testing::TestWithParam<const char*> {};

TEST_P(LexmarkRecordedWalk, NoLexmarkObjectsLeaveEverythingEmpty)
{
    REQUIRE_WALKS();
    // Neither recording holds anything under .1.3.6.1.4.1.641 nor the console
    // text: no typed table, every scalar 0, serial and console text emptied.
    const std::string address = processBlock().address(120);
    SnmpAgent agent(address, Snmprec::fromFile(walkPath(GetParam())));
    TDeviceInfo d(address, "public", 200, false);
    d.SerialNumber = "x";
    d.LCD = "y";
    d.GetLexmarkInfo();
    EXPECT_EQ(d.SerialNumber, "");
    EXPECT_EQ(d.LCD, "");
    for (const int32_t v : {d.TotalPrint, d.BWPrintCount, d.FullColourPrintCount, d.TotalCopy, d.TotalFax,
                            d.TotalScan, d.LargeBW, d.LargeColour})
        EXPECT_EQ(v, 0);
}

// Test names are built from the index because the file names hold dots, which test names cannot.
INSTANTIATE_TEST_SUITE_P(Walks, LexmarkRecordedWalk,
                         ::testing::Values("librenms__dell-laser_s5830dn.snmprec",
                                           "librenms__lexmarkprinter.snmprec"),
                         [](const auto& info) { return "walk" + std::to_string(info.index); });

// ---- Brother ----------------------------------------------------------------------------

TEST_F(LexmarkBrother, BrotherBlockTotalsStandWithoutTheTable)
{
    auto d = Record(kBrotherTotals, "Brother");
    d->GetBrotherInfo();
    EXPECT_EQ(d->SerialNumber, "E71234");
    EXPECT_EQ(d->FirmwareVersion, "Ver.K 1.05");
    EXPECT_EQ(d->MonoTotal, 50000);
    EXPECT_EQ(d->ColourTotal, 10000);
    // Both the mono and the colour item are present here. Compare the mono-only table host, where
    // TotalsFinal stays false.
    EXPECT_TRUE(d->TotalsFinal);
    EXPECT_EQ(d->BWPrintCount, 50000);
    EXPECT_EQ(d->FullColourPrintCount, 10000);
}

TEST_F(LexmarkBrother, BrotherTypedTableAndMonoOnlyBlock)
{
    auto d = Record(kBrotherTable, "Brother");
    // DeviceTotal is nonzero only so the check on TotalPrint shows the dispatch does not overwrite
    // it.
    d->DeviceTotal = 5000;
    d->GetReadings();
    EXPECT_EQ(d->MonoTotal, 100);
    EXPECT_FALSE(d->TotalsFinal);  // no colour total: the totals are derived later
    EXPECT_EQ(d->BWPrintCount, 700);
    EXPECT_EQ(d->FullColourPrintCount, 500);
    EXPECT_EQ(d->BWCopyCount, 900);
    EXPECT_EQ(d->FullColourCopyCount, 400);
    EXPECT_EQ(d->TotalPrint, 1200);  // set by the reader, so the dispatch leaves it
    EXPECT_EQ(d->TotalCopy, 1300);
    EXPECT_EQ(d->TotalFax, 20);
}

TEST_F(LexmarkBrother, BrotherFailuresEndTheReader)
{
    auto shortValues = Record(kBrotherShortValues, "Brother");
    EXPECT_THROW(shortValues->GetBrotherInfo(), std::out_of_range);
    auto cut = Record(kBrotherCutLength, "Brother");
    // A length byte missing from the block throws through GetReadings, and only after the serial
    // has been read.
    EXPECT_THROW(cut->GetReadings(), TBrotherBlockError);
    EXPECT_EQ(cut->SerialNumber, "E71234");
}

struct BlockCase {
    const char* hex;
    TBrotherBlockTotals expected;
};

TEST(BrotherCounterBlock, DecodesItems)
{
    const BlockCase cases[] = {
        {"01 00 04 00 00 C3 50 02 00 04 00 00 27 10 FF ", {true, true, 50000, 10000}},
        {"01 00 01 64 ", {true, false, 100, 0}},
        {"010001640200010A", {true, true, 100, 10}},
        {"", {}},
        {"FF 01 00 01 64 ", {}},                    // the end tag first
        {"ff 01 00 01 64", {}},                     // compared in upper case
        {"05 00 02 AA BB 02 00 01 10 ", {false, true, 0, 16}},  // other tags skipped
        {"01 00 00 02 00 01 05", {true, true, 0, 5}},           // an empty value is 0
        {"02 00 01 05 01 00 04 00 00", {false, true, 0, 5}},    // a cut-off value gives nothing
        {"01 00 04 FF FF FF FF", {true, false, -1, 0}},         // 32 bits, wrapping
    };
    for (const BlockCase& c : cases) {
        // Blanks between byte pairs are accepted, as the spaced and unspaced cases show.
        const TBrotherBlockTotals t = DecodeBrotherCounterBlock(c.hex);
        EXPECT_EQ(t.HasMono, c.expected.HasMono) << c.hex;
        EXPECT_EQ(t.HasColour, c.expected.HasColour) << c.hex;
        EXPECT_EQ(t.Mono, c.expected.Mono) << c.hex;
        EXPECT_EQ(t.Colour, c.expected.Colour) << c.hex;
    }
}

TEST(BrotherCounterBlock, MissingOrBadLengthByteThrows)
{
    // Each text lacks a whole length byte or has a bad hex digit. "01 00 01 64 02" ends on a tag
    // with no length. A value shorter than its length does not throw; it only yields no total.
    for (const char* hex : {"01", "01 00", "01 00 0", "01 00 0G 00", "01 00 01 64 02"})
        EXPECT_THROW(DecodeBrotherCounterBlock(hex), TBrotherBlockError) << hex;
}

// ---- Recorded Brother devices ----------------------------------------------------------

namespace {

// The Brother JSON recordings: one object whose values are texts or lists of
// hex texts (a block split in pieces). Lists become one OCTET STRING, texts of
// digits INTEGER, other texts OCTET STRING.
Snmprec SnmprecFromBrotherJson(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string json = buffer.str();
    // All the lambdas advance this one shared cursor, so each parse step starts where the last one
    // stopped.
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < json.size() && (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t'))
            ++i;
    };
    auto expect = [&](char c) {
        skipBlanks();
        if (i >= json.size() || json[i] != c)
            throw std::runtime_error("unexpected JSON in " + path + " at " + std::to_string(i));
        ++i;
    };
    auto readString = [&] {
        expect('"');
        std::string s;
        while (i < json.size() && json[i] != '"') {
            if (json[i] == '\\' && i + 1 < json.size())
                ++i;  // the recordings escape nothing but quotes and backslashes
            s.push_back(json[i++]);
        }
        expect('"');
        return s;
    };
    Snmprec r;
    r.setText("1.3.6.1.2.1.1.1.0", "Brother (from JSON)");
    expect('{');
    for (;;) {
        skipBlanks();
        if (json[i] == '}')
            break;
        const std::string oid = readString();
        expect(':');
        skipBlanks();
        // A list's hex pieces are joined in order into one text before setHex, so a block split
        // over several strings becomes one OCTET STRING.
        if (json[i] == '[') {
            ++i;
            std::string hex;
            skipBlanks();
            while (json[i] != ']') {
                hex += readString();
                skipBlanks();
                if (json[i] == ',')
                    ++i;
                skipBlanks();
            }
            ++i;
            r.setHex(oid, hex);
        } else {
            const std::string value = readString();
            // Only a non-empty text of ASCII digits becomes an INTEGER. An empty text, or one with
            // a sign or a blank, stays text.
            if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
                r.setInteger(oid, std::stoll(value));
            else
                r.setText(oid, value);
        }
        skipBlanks();
        if (json[i] == ',')
            ++i;
    }
    return r;
}

struct RecordedBrother {
    const char* file;
    bool json;
    int32_t deviceTotal;  // prtMarkerLifeCount of the recording, 0 when absent
    const char* serial;
    const char* firmware;
    int32_t mono, colour;
    bool totalsFinal;
};

// Blocks decoded by hand (tag, unused, length, value):
//  dcp-l3550cdw: 00 01 04 0000064B (skipped), 02 01 04 00000386 = 902, 01 01 04 000002C5 = 709,
//                then tags 06, 08, 07 (skipped); no end tag.
//  hl-l2340dw:   00 01 04 000003DA only: no totals.
//  mfc-j680dw:   01 01 04 000001CD = 461, 02 01 04 000001EB = 491.
//  librenms__brother*: no block, no counter table, no firmware objects.
// No recording has the counter table, so the prints are the block totals, and
// the dispatch copies the device total into TotalPrint.
const RecordedBrother kBrothers[] = {
    {"brother__dcp-l3550cdw.json", true, 0, "serial_number", "J1906051424 ", 709, 902, true},
    {"brother__hl-l2340dw.json", true, 1279, "serial_number", "1.17 ", 0, 0, false},
    {"brother__mfc-j680dw.json", true, 0, "serial_number", "U1804191714VER.J ", 461, 491, true},
    {"librenms__brother.snmprec", false, 0, "000A5J431816", " ", 0, 0, false},
    {"librenms__brother_hl5370dw.snmprec", false, 7792, "B9J154306", " ", 0, 0, false},
};

} // namespace

class BrotherRecorded : public ::testing::TestWithParam<RecordedBrother> {};

TEST_P(BrotherRecorded, ReadsTheRecordedDevice)
{
    REQUIRE_WALKS();
    const RecordedBrother& c = GetParam();
    const std::string address = processBlock().address(121);
    const std::string path = walkPath(c.file);
    // The JSON recordings go through the converter above; the snmprec files load as they are.
    SnmpAgent agent(address, c.json ? SnmprecFromBrotherJson(path) : Snmprec::fromFile(path));
    TDeviceInfo d(address, "public", 200, false);
    d.Manufacturer = "Brother";
    d.DeviceTotal = c.deviceTotal;  // what the identity step reads from the Printer MIB
    d.GetReadings();
    EXPECT_EQ(d.SerialNumber, c.serial);
    EXPECT_EQ(d.FirmwareVersion, c.firmware);
    EXPECT_EQ(d.MonoTotal, c.mono);
    EXPECT_EQ(d.ColourTotal, c.colour);
    // TotalsFinal holds only for the two recordings whose blocks carry both tag 01 and tag 02.
    EXPECT_EQ(d.TotalsFinal, c.totalsFinal);
    EXPECT_EQ(d.BWPrintCount, c.mono);
    EXPECT_EQ(d.FullColourPrintCount, c.colour);
    EXPECT_EQ(d.TotalPrint, c.deviceTotal);
}

// Names are built from the index, since the file names hold dots and dashes that test names
// cannot.
INSTANTIATE_TEST_SUITE_P(Devices, BrotherRecorded, ::testing::ValuesIn(kBrothers),
                         [](const auto& info) { return "device" + std::to_string(info.index); });
