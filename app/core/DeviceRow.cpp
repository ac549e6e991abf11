/*
 * Turns one scanned device's readings into a row of the scan grid and, for a local agent, turns
 * its job-usage lists into rows of the usage grid. AddDeviceRow decides whether the device gets a
 * row, then FillScanRow writes each reading through Put, which finds the column by its key name
 * with ColumnIndex. Counters are written as decimal integers, usage and area readings in the
 * system locale's general format, and toner levels through FormatToner. The row counters belong to
 * the caller: each added row raises them, and the raised number is the row that gets written.
 */
#include "DeviceRow.h"

#include "ColumnIndex.h"
#include "DeviceInfo.h"
#include "DeviceText.h"
#include "ScanDate.h"

#include <QLocale>

namespace {

QString Number(int32_t value)
{
    return QString::number(value);
}

// General format, up to 15 significant digits, the system's decimal separator.
QString Floating(double value)
{
    // Group separators are left out so that a large value stays one plain number: 1234.5 gives
    // "1234.5" in an English locale and "1234,5" in a German one.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

void Put(Grid& grid, const char* key, int row, const QString& text)
{
    grid.setCell(ColumnIndex(QLatin1String(key)), row, text);
}

void FillScanRow(const TDeviceInfo& d, Grid& g, int r, const DeviceRowTexts& texts, const QDateTime& now)
{
    Put(g, "idxIP", r, DeviceText(d.IP));
    Put(g, "idxSerialNumber", r, DeviceText(d.SerialNumber));
    Put(g, "idxDeviceDescription", r, DeviceText(d.DeviceDescription));
    g.setComment(ColumnIndex(QStringLiteral("idxDeviceDescription")), r, DeviceText(d.DeviceDescription));

    const struct {
        const char* key;
        int32_t value;
    } integers[] = {
        {"idxDeviceTotal", d.DeviceTotal},
        {"idxTotalCopy", d.TotalCopy},
        {"idxTotalPrint", d.TotalPrint},
        {"idxTotalFax", d.TotalFax},
        {"idxTotalScan", d.TotalScan},
        {"idxBWPrintCount", d.BWPrintCount},
        {"idxFullColourPrintCount", d.FullColourPrintCount},
        {"idxTwoColourPrintCount", d.TwoColourPrintCount},
        {"idxSingleColourPrintCount", d.SingleColourPrintCount},
        {"idxBWCopyCount", d.BWCopyCount},
        {"idxFullColourCopyCount", d.FullColourCopyCount},
        {"idxTwoColourCopyCount", d.TwoColourCopyCount},
        {"idxSingleColourCopyCount", d.SingleColourCopyCount},
        {"idxBWScanCount", d.BWScanCount},
        {"idxColourScanCount", d.ColourScanCount},
        {"idxDuplexTotalCount", d.DuplexTotalCount},
        {"idxDuplexCopyCount", d.DuplexCopyCount},
        {"idxDuplexPrintCount", d.DuplexPrintCount},
        {"idxBWDocFilingCount", d.BWDocFilingCount},
        {"idxColourDocFilingCount", d.ColourDocFilingCount},
        {"idxTwoColourDocFilingCount", d.TwoColourDocFilingCount},
        {"idxOtherBW", d.OtherBW},
        {"idxOtherColour", d.OtherColour},
        {"idxSingleColourDocFilingCount", d.SingleColourDocFilingCount},
        {"idxDevelopmentBW", d.DevelopmentBW},
        {"idxDevelopmentColour", d.DevelopmentColour},
        {"idxLargeBW", d.LargeBW},
        {"idxLargeColour", d.LargeColour},
        {"idxXeroxBWColourLevel1", d.XeroxBWColourLevel1},
        {"idxXeroxColourLevel2", d.XeroxColourLevel2},
        {"idxXeroxColourLevel3", d.XeroxColourLevel3},
        {"idxCanon106", d.Canon106},
        {"idxCanon109", d.Canon109},
        {"idxCanon110", d.Canon110},
        {"idxCanon111", d.Canon111},
        {"idxCanon112", d.Canon112},
        {"idxCanon113", d.Canon113},
        {"idxCanon120", d.Canon120},
        {"idxCanon121", d.Canon121},
        {"idxCanon122", d.Canon122},
        {"idxCanon123", d.Canon123},
        {"idxCanon124", d.Canon124},
        {"idxCanon202", d.Canon202},
        {"idxCanon302", d.Canon302},
        {"idxCanon405", d.Canon405},
        {"idxCanon409", d.Canon409},
        {"idxKyoceraTotalPages", d.KyoceraTotalPages},
        {"idxKyoceraColourLevel1PrintCount", d.KyoceraColourLevel1PrintCount},
        {"idxKyoceraColourLevel2PrintCount", d.KyoceraColourLevel2PrintCount},
        {"idxKyoceraColourLevel3PrintCount", d.KyoceraColourLevel3PrintCount},
        {"idxKyoceraColourLevel1CopyCount", d.KyoceraColourLevel1CopyCount},
        {"idxKyoceraColourLevel2CopyCount", d.KyoceraColourLevel2CopyCount},
        {"idxKyoceraColourLevel3CopyCount", d.KyoceraColourLevel3CopyCount},
        {"idxKyoceraColourLevel1Total", d.KyoceraColourLevel1Total},
        {"idxKyoceraColourLevel2Total", d.KyoceraColourLevel2Total},
        {"idxKyoceraColourLevel3Total", d.KyoceraColourLevel3Total},
    };
    // Each table entry pairs a column key with its reading, so adding a counter needs only a line
    // in the table and a column with that key.
    for (const auto& item : integers)
        Put(g, item.key, r, Number(item.value));

    const struct {
        const char* key;
        double value;
    } floats[] = {
        {"idxHPBlackUsage", d.HPBlackUsage},     {"idxHPColourUsage", d.HPColourUsage},
        {"idxHPProUsage", d.HPProUsage},         {"idxHPProCAUsage", d.HPProCAUsage},
        {"idxHPGeneralUsage", d.HPGeneralUsage}, {"idxHPGeneralCAUsage", d.HPGeneralCAUsage},
        {"idxTotalArea", d.TotalArea},           {"idxTotalLength", d.TotalLength},
    };
    for (const auto& item : floats)
        Put(g, item.key, r, Floating(item.value));

    // A mono device shows only its black level, its device total as the mono
    // total and no colour pages.
    Put(g, "idxColour", r, d.IsColour ? texts.colour : texts.mono);
    // Black is written for every device, but cyan, magenta and yellow only for colour devices, so
    // a mono row leaves those cells untouched.
    Put(g, "idxBlack", r, FormatToner(d.Black));
    if (d.IsColour) {
        Put(g, "idxCyan", r, FormatToner(d.Cyan));
        Put(g, "idxMagenta", r, FormatToner(d.Magenta));
        Put(g, "idxYellow", r, FormatToner(d.Yellow));
    }
    // For a mono device with a device total of 5000, the mono total is 5000 and the colour total
    // is "0", whatever MonoTotal and ColourTotal hold.
    Put(g, "idxMonoTotal", r, Number(d.IsColour ? d.MonoTotal : d.DeviceTotal));
    Put(g, "idxColourTotal", r, d.IsColour ? Number(d.ColourTotal) : QStringLiteral("0"));

    Put(g, "idxLCD", r, DeviceText(d.LCD));
    Put(g, "idxStatus", r, DeviceText(d.Status));
    Put(g, "idxAssetNo", r, DeviceText(d.AssetNo));
    Put(g, "idxLocation", r, DeviceText(d.Location));
    Put(g, "idxMacAddress", r, DeviceText(d.MacAddress));
    Put(g, "idxManufacturer", r, DeviceText(d.Manufacturer));
    Put(g, "idxModel", r, DeviceText(d.Model));
    Put(g, "idxFirmwareVersion", r, DeviceText(d.FirmwareVersion));
    // The scan time comes from `now`, so every row written in one pass with the same `now` shows
    // the same time.
    Put(g, "idxScanTime", r, ScanTimeText(now));
}

// The job names set the number of usage rows, one row per name. Each other list fills its column
// only where it has an entry at that index, so a shorter list leaves later cells unset. usageRow
// is raised before each row is filled: starting at 0 with three job names, rows 1 to 3 are written
// and usageRow ends at 3.
void AddUsageRows(const TDeviceInfo& d, Grid& usage, int& usageRow)
{
    const struct {
        const char* key;
        const StringList& list;
    } columns[] = {
        {"idxLUJobName", d.UsageJobNames}, {"idxLUUser", d.UsageUsers},         {"idxLUPrinter", d.UsagePrinters},
        {"idxLUPort", d.UsagePorts},       {"idxLUComputer", d.UsageComputers}, {"idxLUPages", d.UsagePages},
        {"idxLUBytes", d.UsageBytes},      {"idxLUDate", d.UsageDates},         {"idxLUTime", d.UsageTimes},
    };
    for (size_t i = 0; i < d.UsageJobNames.size(); ++i) {
        usage.addRow();
        ++usageRow;
        for (const auto& column : columns)
            if (i < column.list.size())
                Put(usage, column.key, usageRow, DeviceText(column.list[i]));
    }
}

} // namespace

// Levels 0 to 100 are shown as percentages with one decimal in the system locale, so 75 gives
// "75.0 %". The codes -1, -2 and -3 give fixed English words, and any other value gives an empty
// text.
QString FormatToner(int level)
{
    if (level >= 0 && level <= 100) {
        QLocale locale = QLocale::system();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(static_cast<double>(level), 'f', 1) + QStringLiteral(" %");
    }
    switch (level) {
    case -1:
        return QStringLiteral("Other");
    case -2:
        return QStringLiteral("Unknown");
    case -3:
        return QStringLiteral("Some");
    default:
        return QString();
    }
}

bool AddDeviceRow(const TDeviceInfo& device, Grid& scanGrid, Grid& usageGrid, ScanRowCounters& counters,
                  const DeviceRowTexts& texts, const QDateTime& now)
{
    // One device can answer on several addresses: the MAC address, anywhere
    // in the visible non-fixed cells, keeps it to one row.
    const QString mac = DeviceText(device.MacAddress);
    // An empty MAC is never a duplicate, so a device without one gets a row whenever it has a
    // description.
    const bool duplicate = !mac.isEmpty() && scanGrid.find(mac, Grid::FindOptions{}).has_value();
    // Returning false tells the caller that nothing was added; the counters stay as they were.
    if (device.DeviceDescription.empty() || duplicate)
        return false;

    // The row is added first and the raised counter names the row to fill, so counters.gridRow
    // must hold the last data row's number on entry: 4 on entry fills row 5.
    scanGrid.addRow();
    ++counters.gridRow;
    FillScanRow(device, scanGrid, counters.gridRow, texts, now);
    // Local agents are coloured blue, and they are the only devices whose usage lists are copied
    // into the usage grid.
    if (device.IsLocalAgent) {
        scanGrid.setRowColour(counters.gridRow, kRowBlue);
        AddUsageRows(device, usageGrid, counters.usageRow);
    }
    return true;
}
