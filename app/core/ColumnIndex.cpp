/*
 * Builds a process-wide table of "key=index" lines from compact column lists, where each family's
 * blank-separated names become the prefix plus the name, numbered on from the family's first
 * index. The lines are kept in order for callers that scan them. A lower-cased lookup maps each
 * key to the text after "=" of its first line, which ColumnIndex reads as a number. Both
 * containers are function-local statics that start empty, so ColumnIndex gives -1 for every key
 * until BuildColumnIndexTable has run, and ResetColumnIndexTableForTests empties both again.
 */
#include "ColumnIndex.h"

#include <QHash>

namespace {

// One family of columns: the keys "prefix + name" take consecutive indices from firstIndex.
struct Family {
    const char* prefix;
    int firstIndex;
    const char* names;  // blank-separated, in column order from firstIndex
};

// Column layouts, family after family. Each name's index is its position in the
// list plus the family's first index. Spellings are those the files and callers
// rely on (MACAddress, AssestNumber, InBothScan, JOBID, BillingZip_PostalCode).
const Family kFamilies[] = {
    {"idx", 0,
     "IP SerialNumber DeviceDescription DeviceTotal TotalCopy TotalPrint TotalFax TotalScan MonoTotal "
     "ColourTotal BWPrintCount FullColourPrintCount TwoColourPrintCount SingleColourPrintCount BWCopyCount "
     "FullColourCopyCount TwoColourCopyCount SingleColourCopyCount BWScanCount ColourScanCount "
     "DuplexTotalCount DuplexCopyCount DuplexPrintCount BWDocFilingCount ColourDocFilingCount "
     "TwoColourDocFilingCount SingleColourDocFilingCount OtherBW OtherColour DevelopmentBW "
     "DevelopmentColour LargeBW LargeColour XeroxBWColourLevel1 XeroxColourLevel2 XeroxColourLevel3 "
     "Canon106 Canon109 Canon110 Canon111 Canon112 Canon113 Canon120 Canon121 Canon122 Canon123 Canon124 "
     "Canon202 Canon302 Canon405 Canon409 HPBlackUsage HPColourUsage HPProUsage HPProCAUsage HPGeneralUsage "
     "HPGeneralCAUsage TotalArea TotalLength KyoceraTotalPages KyoceraColourLevel1PrintCount "
     "KyoceraColourLevel2PrintCount KyoceraColourLevel3PrintCount KyoceraColourLevel1CopyCount "
     "KyoceraColourLevel2CopyCount KyoceraColourLevel3CopyCount KyoceraColourLevel1Total "
     "KyoceraColourLevel2Total KyoceraColourLevel3Total FirmwareVersion Colour LCD Status Black Cyan "
     "Magenta Yellow AssetNo Location MACAddress Manufacturer Model ColourCost BWCost ScanTime"},
    {"idxdif", 3,
     "DeviceTotal TotalCopy TotalPrint TotalFax TotalScan MonoTotal ColourTotal BWPrintCount "
     "FullColourPrintCount TwoColourPrintCount SingleColourPrintCount BWCopyCount FullColourCopyCount "
     "TwoColourCopyCount SingleColourCopyCount BWScanCount ColourScanCount DuplexTotalCount DuplexCopyCount "
     "DuplexPrintCount BWDocFilingCount ColourDocFilingCount TwoColourDocFilingCount "
     "SingleColourDocFilingCount OtherBW OtherColour DevelopmentBW DevelopmentColour LargeBW LargeColour "
     "XeroxBWColourLevel1 XeroxColourLevel2 XeroxColourLevel3 Canon106 Canon109 Canon110 Canon111 Canon112 "
     "Canon113 Canon120 Canon121 Canon122 Canon123 Canon124 Canon202 Canon302 Canon405 Canon409 "
     "HPBlackUsage HPColourUsage HPProUsage HPProCAUsage HPGeneralUsage HPGeneralCAUsage TotalArea "
     "TotalLength KyoceraTotalPages KyoceraColourLevel1PrintCount KyoceraColourLevel2PrintCount "
     "KyoceraColourLevel3PrintCount KyoceraColourLevel1CopyCount KyoceraColourLevel2CopyCount "
     "KyoceraColourLevel3CopyCount KyoceraColourLevel1Total KyoceraColourLevel2Total "
     "KyoceraColourLevel3Total InBothScan ColourCost BWCost"},
    // The comparison grid's colour column is spelled with a capital D.
    {"idxDif", 72, "Colour"},
    {"idxLU", 0, "Computer Printer User JobName Date Time Pages Bytes Port Copies JOBID"},
    {"idxDocuAudit", 0,
     "Workgroup Make Model SerialNumber IPAddress MACAddress AssestNumber PurchasePrice PurchaseDate "
     "CalendarDays MonoMeterStart MonoMeterEnd ManuallyEnteredMono ColorMeterStart ColorMeterEnd "
     "ManuallyEnteredColor CopyMonthlyVolume FaxMonthlyVolume Description"},
    {"idxXOPA", 0,
     "Description Make Model TotalVolume TotalBWVolume TotalColourVolume TotalPrintVolume TotalCopyVolume "
     "TotalScanVolume IPAddress SerialNumber Location"},
    {"idxCompass", 0,
     "Date AccountName AccountLocation ContactName Email BillingStreet BillingCity BillingState "
     "BillingZip_PostalCode BillingCountry PhoneNumber IPAddress LocalID Manufacturer Model SerialNumber "
     "Description Location AssetNumber TotalPages MonoPages ColorPages MonthlyAverage QuarterlyAverage "
     "YearlyAverage"},
    {"idxAssetDB", 0,
     "IP SerialNumber DeviceDescription DeviceTotal TotalCopy TotalPrint TotalFax TotalScan BWA4 ColourA4 "
     "BWPrintCount FullColourPrintCount TwoColourPrintCount SingleColourPrintCount BWCopyCount "
     "FullColourCopyCount TwoColourCopyCount SingleColourCopyCount BWScanCount ColourScanCount "
     "DuplexTotalCount DuplexCopyCount DuplexPrintCount BWDocFilingCount ColourDocFilingCount "
     "TwoColourDocFilingCount SingleColourDocFilingCount OtherBW OtherColour DevelopmentBW "
     "DevelopmentColour Colour LCD Status Black Cyan Magenta Yellow AssetNo Location MACAddress "
     "Manufacturer Model ColourCost BWCost ScanTime"},
    {"idxCST", 0,
     "No AssessmentNo Site Building Floor Position Type Vendor ModelName IPAddress SerialNumber1 "
     "SerialNumber2 RentalDevice DuplexAvailable A3Available NetworkAvailability Availability BuyBack "
     "MFPRequest ColorRequest A3Request DuplexRequest MonoCPP ColorCPP Date MonoA4 ColorA4 MonoA3 ColorA3 "
     "Remarks"},
};

QStringList& lines()
{
    // Created on the first call and kept for the rest of the process.
    static QStringList table;
    return table;
}

// Lower-case name -> the text after "=" of the first line with that name.
QHash<QString, QString>& lookup()
{
    static QHash<QString, QString> byName;
    return byName;
}

void appendLine(const QString& line)
{
    lines().append(line);
    // A line without "=" is named by its whole text and maps to an empty value, which ColumnIndex
    // turns into -1.
    const int eq = line.indexOf(QLatin1Char('='));
    // Names are stored lower-cased because ColumnIndex lower-cases the key it seeks, which makes
    // "idxDifColour" and "idxdifcolour" the same key.
    const QString name = (eq < 0 ? line : line.left(eq)).toLower();
    // The first line of a name wins, so building a second time appends every line to lines() again
    // while the lookup keeps its first values.
    if (!lookup().contains(name))
        lookup().insert(name, eq < 0 ? QString() : line.mid(eq + 1));
}

} // namespace

void BuildColumnIndexTable()
{
    for (const Family& family : kFamilies) {
        // SkipEmptyParts drops an empty name where two blanks would meet, so each name takes
        // exactly one index.
        const QStringList names = QString::fromLatin1(family.names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < names.size(); ++i)
            appendLine(QLatin1String(family.prefix) + names[i] + QLatin1Char('=') +
                       QString::number(family.firstIndex + i));
    }
}

int ColumnIndex(const QString& key)
{
    // The key is lower-cased to match the stored names, so "IDXIP" and "idxIP" find the same line.
    const auto it = lookup().constFind(key.toLower());
    if (it == lookup().constEnd())
        return -1;
    bool ok = false;
    // A stored value that is not a number also gives -1.
    const int index = it.value().toInt(&ok);
    return ok ? index : -1;
}

const QStringList& ColumnIndexLines()
{
    // Gives the lines in build order, including any whose name repeats an earlier one.
    return lines();
}

void ResetColumnIndexTableForTests()
{
    // Both containers are cleared, so that a rebuild starts from nothing, as at start-up.
    lines().clear();
    lookup().clear();
}
