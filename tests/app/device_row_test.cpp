// The row a device becomes in the scan grid.
#include "ColumnIndex.h"
#include "DeviceInfo.h"
#include "DeviceRow.h"
#include "ScanDate.h"
#include "ScanResults.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <map>
#include <memory>

namespace {

// A decimal cell expected in C form ("40.0 %"), in the system's locale as the
// grid shows it ("40,0 %" under de_DE).
QString inSystemLocale(const QString& text)
{
    // Every '.' is swapped, so pass only texts whose dots are decimal points; the argument itself
    // is left unchanged because the replace works on a copy.
    return QString(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

class DeviceRow : public ::testing::Test {
protected:
    // Runs once for the suite and builds the column-key table only when it is still empty. The
    // default locale is set to C, while the expected decimal texts take the system's decimal point
    // through inSystemLocale.
    static void SetUpTestSuite()
    {
        if (ColumnIndexLines().isEmpty())
            BuildColumnIndexTable();
        QLocale::setDefault(QLocale::c());
    }
    // The totals 1000, 700 and 300 differ, so the tests can tell the device total apart from the
    // mono and colour split totals.
    static std::shared_ptr<TDeviceInfo> make(const std::string& ip, const std::string& mac,
                                            const std::string& description = "Printer")
    {
        auto d = std::make_shared<TDeviceInfo>(ip, "public", 100, false);
        d->MacAddress = mac;
        d->DeviceDescription = description;
        d->DeviceTotal = 1000;
        d->MonoTotal = 700;
        d->ColourTotal = 300;
        return d;
    }
    // Looks up the column by its key name, so the checks do not depend on column order.
    QString cell(const char* key, int row) const { return scan.cell(ColumnIndex(QLatin1String(key)), row); }

    // The 85 is the scan grid's column count, checked again when every cell of a row is compared.
    Grid scan{85, 3};
    Grid usage{11};
    ScanRowCounters counters;
    const DeviceRowTexts texts{QStringLiteral("Colour"), QStringLiteral("Mono")};
    // A fixed time makes the scan-time cell reproducible through ScanTimeText(now).
    const QDateTime now{QDate(2026, 12, 12), QTime(10, 30, 5)};
};

TEST_F(DeviceRow, FormatsTonerLevels)
{
    // Levels 0 to 100 show one decimal and a percent sign. 101 and -4 fall outside the known
    // values and give an empty cell. -1, -2 and -3 map to words.
    const struct {
        int level;
        const char* text;
    } cases[] = {{0, "0.0 %"}, {75, "75.0 %"}, {100, "100.0 %"}, {101, ""}, {-1, "Other"},
                 {-2, "Unknown"}, {-3, "Some"}, {-4, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatToner(c.level), inSystemLocale(QString::fromLatin1(c.text))) << c.level;
}

TEST_F(DeviceRow, MonoAndColourDevicesFillTheirCells)
{
    auto monoDevice = make("10.0.0.2", "AA BB CC DD EE 01 ");
    TDeviceInfo& mono = *monoDevice;
    mono.Black = 40;
    mono.Cyan = 90;  // a mono device shows no colour levels
    auto colourDevice = make("10.0.0.3", "AA BB CC DD EE 02 ");
    TDeviceInfo& colour = *colourDevice;
    colour.IsColour = true;
    colour.Cyan = 55;
    colour.HPBlackUsage = 12.5;

    // Each added row moves counters.gridRow on by one, so two devices leave it at 2.
    ASSERT_TRUE(AddDeviceRow(mono, scan, usage, counters, texts, now));
    ASSERT_TRUE(AddDeviceRow(colour, scan, usage, counters, texts, now));
    EXPECT_EQ(counters.gridRow, 2);

    EXPECT_EQ(cell("idxColour", 1), "Mono");
    EXPECT_EQ(cell("idxBlack", 1), inSystemLocale("40.0 %"));
    EXPECT_EQ(cell("idxCyan", 1), "");
    EXPECT_EQ(cell("idxMonoTotal", 1), "1000");  // the device total
    // For a mono device the colour total shows 0 even though ColourTotal holds 300.
    EXPECT_EQ(cell("idxColourTotal", 1), "0");
    EXPECT_EQ(cell("idxColour", 2), "Colour");
    EXPECT_EQ(cell("idxCyan", 2), inSystemLocale("55.0 %"));
    // A colour device shows its own split totals instead of the device total.
    EXPECT_EQ(cell("idxMonoTotal", 2), "700");
    EXPECT_EQ(cell("idxColourTotal", 2), "300");
    EXPECT_EQ(cell("idxHPBlackUsage", 2), inSystemLocale("12.5"));
    // An unset usage figure shows "0", whereas the price columns stay empty.
    EXPECT_EQ(cell("idxHPColourUsage", 2), "0");
    EXPECT_EQ(cell("idxColourCost", 2), "");  // the price columns stay empty
    EXPECT_EQ(cell("idxDeviceDescription", 2), "Printer");
    // The description is also set as the cell's comment.
    EXPECT_EQ(scan.comment(ColumnIndex("idxDeviceDescription"), 2), "Printer");
    EXPECT_FALSE(cell("idxScanTime", 2).isEmpty());
}

// Every field of a colour device gets a value of its own, so that a field
// written into another field's column shows; then every cell of the row is
// checked, the price columns being the only ones left empty.
TEST_F(DeviceRow, EveryFieldLandsInTheColumnOfItsKey)
{
    auto device = make("10.0.0.4", "AA BB CC DD EE 04 ", "Colour MFP");
    TDeviceInfo& d = *device;
    d.IsColour = true;

    // Each table pairs a column key with a member pointer, so one loop can set the field and
    // record the text its column must show.
    const struct {
        const char* key;
        int32_t TDeviceInfo::*field;
    } integers[] = {
        {"idxDeviceTotal", &TDeviceInfo::DeviceTotal},
        {"idxTotalCopy", &TDeviceInfo::TotalCopy},
        {"idxTotalPrint", &TDeviceInfo::TotalPrint},
        {"idxTotalFax", &TDeviceInfo::TotalFax},
        {"idxTotalScan", &TDeviceInfo::TotalScan},
        {"idxMonoTotal", &TDeviceInfo::MonoTotal},
        {"idxColourTotal", &TDeviceInfo::ColourTotal},
        {"idxBWPrintCount", &TDeviceInfo::BWPrintCount},
        {"idxFullColourPrintCount", &TDeviceInfo::FullColourPrintCount},
        {"idxTwoColourPrintCount", &TDeviceInfo::TwoColourPrintCount},
        {"idxSingleColourPrintCount", &TDeviceInfo::SingleColourPrintCount},
        {"idxBWCopyCount", &TDeviceInfo::BWCopyCount},
        {"idxFullColourCopyCount", &TDeviceInfo::FullColourCopyCount},
        {"idxTwoColourCopyCount", &TDeviceInfo::TwoColourCopyCount},
        {"idxSingleColourCopyCount", &TDeviceInfo::SingleColourCopyCount},
        {"idxBWScanCount", &TDeviceInfo::BWScanCount},
        {"idxColourScanCount", &TDeviceInfo::ColourScanCount},
        {"idxDuplexTotalCount", &TDeviceInfo::DuplexTotalCount},
        {"idxDuplexCopyCount", &TDeviceInfo::DuplexCopyCount},
        {"idxDuplexPrintCount", &TDeviceInfo::DuplexPrintCount},
        {"idxBWDocFilingCount", &TDeviceInfo::BWDocFilingCount},
        {"idxColourDocFilingCount", &TDeviceInfo::ColourDocFilingCount},
        {"idxTwoColourDocFilingCount", &TDeviceInfo::TwoColourDocFilingCount},
        {"idxSingleColourDocFilingCount", &TDeviceInfo::SingleColourDocFilingCount},
        {"idxOtherBW", &TDeviceInfo::OtherBW},
        {"idxOtherColour", &TDeviceInfo::OtherColour},
        {"idxDevelopmentBW", &TDeviceInfo::DevelopmentBW},
        {"idxDevelopmentColour", &TDeviceInfo::DevelopmentColour},
        {"idxLargeBW", &TDeviceInfo::LargeBW},
        {"idxLargeColour", &TDeviceInfo::LargeColour},
        {"idxXeroxBWColourLevel1", &TDeviceInfo::XeroxBWColourLevel1},
        {"idxXeroxColourLevel2", &TDeviceInfo::XeroxColourLevel2},
        {"idxXeroxColourLevel3", &TDeviceInfo::XeroxColourLevel3},
        {"idxCanon106", &TDeviceInfo::Canon106},
        {"idxCanon109", &TDeviceInfo::Canon109},
        {"idxCanon110", &TDeviceInfo::Canon110},
        {"idxCanon111", &TDeviceInfo::Canon111},
        {"idxCanon112", &TDeviceInfo::Canon112},
        {"idxCanon113", &TDeviceInfo::Canon113},
        {"idxCanon120", &TDeviceInfo::Canon120},
        {"idxCanon121", &TDeviceInfo::Canon121},
        {"idxCanon122", &TDeviceInfo::Canon122},
        {"idxCanon123", &TDeviceInfo::Canon123},
        {"idxCanon124", &TDeviceInfo::Canon124},
        {"idxCanon202", &TDeviceInfo::Canon202},
        {"idxCanon302", &TDeviceInfo::Canon302},
        {"idxCanon405", &TDeviceInfo::Canon405},
        {"idxCanon409", &TDeviceInfo::Canon409},
        {"idxKyoceraTotalPages", &TDeviceInfo::KyoceraTotalPages},
        {"idxKyoceraColourLevel1PrintCount", &TDeviceInfo::KyoceraColourLevel1PrintCount},
        {"idxKyoceraColourLevel2PrintCount", &TDeviceInfo::KyoceraColourLevel2PrintCount},
        {"idxKyoceraColourLevel3PrintCount", &TDeviceInfo::KyoceraColourLevel3PrintCount},
        {"idxKyoceraColourLevel1CopyCount", &TDeviceInfo::KyoceraColourLevel1CopyCount},
        {"idxKyoceraColourLevel2CopyCount", &TDeviceInfo::KyoceraColourLevel2CopyCount},
        {"idxKyoceraColourLevel3CopyCount", &TDeviceInfo::KyoceraColourLevel3CopyCount},
        {"idxKyoceraColourLevel1Total", &TDeviceInfo::KyoceraColourLevel1Total},
        {"idxKyoceraColourLevel2Total", &TDeviceInfo::KyoceraColourLevel2Total},
        {"idxKyoceraColourLevel3Total", &TDeviceInfo::KyoceraColourLevel3Total},
    };
    const struct {
        const char* key;
        double TDeviceInfo::*field;
    } floats[] = {
        {"idxHPBlackUsage", &TDeviceInfo::HPBlackUsage},     {"idxHPColourUsage", &TDeviceInfo::HPColourUsage},
        {"idxHPProUsage", &TDeviceInfo::HPProUsage},         {"idxHPProCAUsage", &TDeviceInfo::HPProCAUsage},
        {"idxHPGeneralUsage", &TDeviceInfo::HPGeneralUsage}, {"idxHPGeneralCAUsage", &TDeviceInfo::HPGeneralCAUsage},
        {"idxTotalArea", &TDeviceInfo::TotalArea},           {"idxTotalLength", &TDeviceInfo::TotalLength},
    };
    const struct {
        const char* key;
        std::string TDeviceInfo::*field;
    } textFields[] = {
        {"idxSerialNumber", &TDeviceInfo::SerialNumber}, {"idxLCD", &TDeviceInfo::LCD},
        {"idxStatus", &TDeviceInfo::Status},             {"idxAssetNo", &TDeviceInfo::AssetNo},
        {"idxLocation", &TDeviceInfo::Location},         {"idxManufacturer", &TDeviceInfo::Manufacturer},
        {"idxModel", &TDeviceInfo::Model},               {"idxFirmwareVersion", &TDeviceInfo::FirmwareVersion},
    };
    const struct {
        const char* key;
        int32_t TDeviceInfo::*field;
        int level;
        const char* text;
    } toners[] = {
        {"idxBlack", &TDeviceInfo::Black, 11, "11.0 %"},
        {"idxCyan", &TDeviceInfo::Cyan, 22, "22.0 %"},
        {"idxMagenta", &TDeviceInfo::Magenta, -1, "Other"},
        {"idxYellow", &TDeviceInfo::Yellow, -3, "Some"},
    };

    // Maps each column index to its expected text; columns that are not in the map must be empty.
    std::map<int, QString> expected;
    // Fails when a key does not resolve, or when two keys resolve to the same column, which would
    // otherwise hide a field written over another.
    auto expect = [&expected](const char* key, const QString& text) {
        const int col = ColumnIndex(QLatin1String(key));
        ASSERT_GE(col, 0) << key;
        ASSERT_EQ(expected.count(col), 0u) << key << " named twice";
        expected[col] = text;
    };
    // Each integer field gets a value of its own, starting at 1001: DeviceTotal 1001, TotalCopy
    // 1002 and so on, so a field in the wrong column shows the wrong number.
    int32_t value = 1001;
    for (const auto& item : integers) {
        d.*item.field = value;
        expect(item.key, QString::number(value++));
    }
    // The values 0.25, 1.25, 2.25 and so on are exact in binary and each carries a decimal point
    // for inSystemLocale to swap.
    double fraction = 0.25;
    for (const auto& item : floats) {
        d.*item.field = fraction;
        expect(item.key, inSystemLocale(QString::number(fraction)));
        fraction += 1.0;
    }
    for (const auto& item : textFields) {
        // Adding 3 skips the "idx" prefix, so "idxModel" gives the text "Model text".
        d.*item.field = std::string(item.key + 3) + " text";
        expect(item.key, QString::fromLatin1(item.key + 3) + QStringLiteral(" text"));
    }
    // Together these cover a percentage level and two of the word levels.
    for (const auto& item : toners) {
        d.*item.field = item.level;
        expect(item.key, inSystemLocale(QString::fromLatin1(item.text)));
    }
    expect("idxIP", QStringLiteral("10.0.0.4"));
    expect("idxDeviceDescription", QStringLiteral("Colour MFP"));
    expect("idxMACAddress", QStringLiteral("AA BB CC DD EE 04 "));
    expect("idxColour", QStringLiteral("Colour"));
    expect("idxScanTime", ScanTimeText(now));

    // Nine job rows' worth of columns for two jobs, every entry its own.
    d.IsLocalAgent = true;
    const struct {
        const char* key;
        StringList TDeviceInfo::*list;
    } usageColumns[] = {
        {"idxLUJobName", &TDeviceInfo::UsageJobNames}, {"idxLUUser", &TDeviceInfo::UsageUsers},
        {"idxLUPrinter", &TDeviceInfo::UsagePrinters}, {"idxLUPort", &TDeviceInfo::UsagePorts},
        {"idxLUComputer", &TDeviceInfo::UsageComputers}, {"idxLUPages", &TDeviceInfo::UsagePages},
        {"idxLUBytes", &TDeviceInfo::UsageBytes},      {"idxLUDate", &TDeviceInfo::UsageDates},
        {"idxLUTime", &TDeviceInfo::UsageTimes},
    };
    // Each list holds "<key> 1" and "<key> 2", so usage row n must show "<key> n" in that key's
    // column.
    for (const auto& column : usageColumns)
        d.*column.list = {std::string(column.key) + " 1", std::string(column.key) + " 2"};

    ASSERT_TRUE(AddDeviceRow(d, scan, usage, counters, texts, now));

    // The 83 entries are 58 integer fields, 8 decimal fields, 8 text fields, 4 toner levels and 5
    // fixed cells.
    ASSERT_EQ(expected.size(), 83u);  // all 85 columns but the two prices
    // Walks every column, so a write into a price column or any other unexpected column also
    // fails.
    for (int col = 0; col < scan.columnCount(); ++col) {
        const auto it = expected.find(col);
        EXPECT_EQ(scan.cell(col, 1).toStdString(), it == expected.end() ? std::string() : it->second.toStdString())
            << "column " << col;
    }
    EXPECT_EQ(expected.count(ColumnIndex("idxColourCost")), 0u);
    EXPECT_EQ(expected.count(ColumnIndex("idxBWCost")), 0u);

    // The two jobs fill usage rows 1 and 2, which makes three rows in all.
    ASSERT_EQ(usage.rowCount(), 3);
    for (int row = 1; row <= 2; ++row) {
        std::map<int, QString> wanted;
        for (const auto& column : usageColumns)
            wanted[ColumnIndex(QLatin1String(column.key))] =
                QLatin1String(column.key) + QLatin1Char(' ') + QString::number(row);
        // Nine distinct columns are needed; two usage keys sharing a column would shrink the map.
        ASSERT_EQ(wanted.size(), 9u);
        // Usage columns without a list, idxLUJOBID among them, must stay empty.
        for (int col = 0; col < usage.columnCount(); ++col) {
            const auto it = wanted.find(col);
            EXPECT_EQ(usage.cell(col, row).toStdString(), it == wanted.end() ? std::string() : it->second.toStdString())
                << "usage column " << col << " row " << row;
        }
    }
}

TEST_F(DeviceRow, OneRowPerMacAddressAndNoneWithoutDescription)
{
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.2", "AA BB CC DD EE 01 "), scan, usage, counters, texts, now));
    // The same MAC in other letter case is the same device.
    EXPECT_FALSE(AddDeviceRow(*make("10.0.0.9", "aa bb cc dd ee 01 "), scan, usage, counters, texts, now));
    // Devices without a MAC address are never duplicates.
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.3", ""), scan, usage, counters, texts, now));
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.4", ""), scan, usage, counters, texts, now));
    // A device that did not answer has no description and no row.
    EXPECT_FALSE(AddDeviceRow(*make("10.0.0.5", "AA BB CC DD EE 05 ", ""), scan, usage, counters, texts, now));
    // Three of the five calls added rows: the first MAC, and the two devices without a MAC.
    EXPECT_EQ(scan.rowCount(), 4);

    // With the MAC column hidden, the duplicate test finds nothing.
    scan.setColumnHidden(ColumnIndex("idxMACAddress"), true);
    // The same MAC as the first device now gets a second row.
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.9", "AA BB CC DD EE 01 "), scan, usage, counters, texts, now));
}

TEST_F(DeviceRow, LocalAgentGetsABlueRowAndItsJobRows)
{
    auto agentDevice = make("10.0.0.7", "", "Local agent");
    TDeviceInfo& agent = *agentDevice;
    // Only some of the usage lists are set; the unset lists leave their columns empty.
    agent.IsLocalAgent = true;
    agent.UsageJobNames = {"report.pdf", "memo.doc"};
    agent.UsageUsers = {"ann", "bob"};
    agent.UsagePages = {"3", "1"};
    ASSERT_TRUE(AddDeviceRow(agent, scan, usage, counters, texts, now));
    EXPECT_EQ(scan.rowColour(1), kRowBlue);
    // counters.usageRow counts the job rows written, here one for each entry in the lists.
    EXPECT_EQ(counters.usageRow, 2);
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUJobName"), 2), "memo.doc");
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUUser"), 1), "ann");
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUPages"), 1), "3");
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUJOBID"), 1), "");

    auto idleDevice = make("10.0.0.8", "", "Local agent");
    TDeviceInfo& idle = *idleDevice;
    idle.IsLocalAgent = true;
    // An agent with empty lists still gets its scan row.
    ASSERT_TRUE(AddDeviceRow(idle, scan, usage, counters, texts, now));
    EXPECT_EQ(usage.rowCount(), 3);  // no job rows, nothing added
}

TEST_F(DeviceRow, RescanKeepsOneEmptyRowUntilTheRangeIsTidied)
{
    // A grid that held an earlier scan is cut back to its caption row and one
    // empty row; rows then go into row 1 onwards and the range end removes
    // the empty row left at the bottom.
    Grid printers(7);
    TScanResults results(scan, printers, usage, texts);
    // These two added rows leave the grid holding rows as after an earlier scan.
    scan.addRow();
    scan.addRow();
    results.ScanStarted(QDateTime::currentDateTime());
    // ScanStarted cut the grid back to the caption row and one empty row.
    EXPECT_EQ(scan.rowCount(), 2);
    // The device fills row 1 and a new empty row goes below it, giving three rows.
    results.DeviceQueried(make("10.0.0.2", "AA BB CC DD EE 01 "));
    EXPECT_EQ(cell("idxIP", 1), "10.0.0.2");
    EXPECT_EQ(scan.rowCount(), 3);
    // RangeFinished removes the empty bottom row again.
    results.RangeFinished();
    EXPECT_EQ(scan.rowCount(), 2);

    // A rescan that finds nothing still leaves caption and one empty row.
    results.ScanStarted(QDateTime::currentDateTime());
    results.RangeFinished();
    EXPECT_EQ(scan.rowCount(), 2);
    // With no device found, row 1 is the empty row and holds no IP.
    EXPECT_EQ(cell("idxIP", 1), "");
}

} // namespace
