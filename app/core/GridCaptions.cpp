/*
 * Keeps one table per grid that lists its columns in order, each with a text number for
 * LanguageText and a design caption, and turns each table into a caption list. Design lists read
 * the strings in the tables; the scan table swaps in its second string for the previous-scan grid
 * where one is set. Localized lists look up every text number for the given language column.
 * LocalizeGridCaptions hands whole lists to the two scan grids and the comparison grid, and writes
 * the local-printer and usage captions one cell at a time.
 */
#include "GridCaptions.h"

#include "Grid.h"
#include "Language.h"

namespace {

// One scan-grid column: text is the number looked up through LanguageText, design the caption used
// without a language table, and previousDesign is null for most entries.
struct ScanCaption {
    int text;
    const char* design;
    const char* previousDesign;  // where the previous-scan grid's layout differs
};
// One column of the other grids: a text number for LanguageText and a design caption.
struct CaptionEntry {
    int text;
    const char* design;
};

// Entry order is column order, and the 85 entries match kScanGridColumns. The current and previous
// scan grids both use this table, and ScanGridColumnWidths covers the same columns 0 to 84, so
// inserting or moving an entry shifts every caption after it.
const ScanCaption kScanCaptions[85] = {
    {10, "IP Address", nullptr},
    {284, "Serial Number", nullptr},
    {776, "Device Description", nullptr},
    {777, "Device Total", nullptr},
    {778, "Total Copy", nullptr},
    {779, "Total Print", nullptr},
    {780, "Total Fax", nullptr},
    {865, "Total Scan", nullptr},
    {891, "Total Mono", nullptr},
    {892, "Total Colour", nullptr},
    {781, "B&W Print Count", nullptr},
    {782, "Full Colour Print Count", nullptr},
    {901, "Two Colour Print Count", nullptr},
    {868, "Single Colour Print Count", nullptr},
    {783, "B&W Copy Count", nullptr},
    {784, "Full Colour Copy Count", nullptr},
    {785, "Two Colour Copy Count", nullptr},
    {786, "Single Colour Copy Count", nullptr},
    {787, "B&W Scan Count", nullptr},
    {788, "Colour Scan Count", nullptr},
    {857, "Duplex Total Count", nullptr},
    {858, "Duplex Copy Count", nullptr},
    {859, "Duplex Print Count", nullptr},
    {875, "B&W Doc Filing Count", nullptr},
    {876, "Colour Doc Filing Count", nullptr},
    {887, "Two Colour Doc Filing Count", nullptr},
    {890, "Single Colour Doc Filing Count", "Single Color Doc Filing Count"},
    {893, "B&W Others Count", nullptr},
    {894, "Colour Others Count", nullptr},
    {899, "B & W Development Count", "B&W Development Count"},
    {900, "Colour Development Count", nullptr},
    {928, "Large B&W", nullptr},
    {929, "Large Colour", nullptr},
    {930, "Xerox B&W Colour Level 1", nullptr},
    {931, "Xerox Colour Level 2", nullptr},
    {932, "Xerox Colour Level 3", nullptr},
    {933, "Canon 106", nullptr},
    {934, "Canon 109", nullptr},
    {935, "Canon 110", nullptr},
    {936, "Canon 111", nullptr},
    {937, "Canon 112", nullptr},
    {938, "Canon 113", nullptr},
    {939, "Canon 120", nullptr},
    {940, "Canon 121", nullptr},
    {941, "Canon 122", nullptr},
    {942, "Canon 123", nullptr},
    {943, "Canon 124", nullptr},
    {944, "Canon 202", nullptr},
    {945, "Canon 302", nullptr},
    {946, "Canon 405", nullptr},
    {947, "Canon 409", nullptr},
    {948, "HP Black Usage", nullptr},
    {949, "HP Colour Usage", nullptr},
    {950, "HP Pro Usage", nullptr},
    {951, "HP Pro CA Usage", nullptr},
    {952, "HP General Usage", nullptr},
    {953, "HP General CA Usage", nullptr},
    {954, "Total Area", nullptr},
    {955, "Total Length", nullptr},
    {956, "Kyocera Total Pages", nullptr},
    {957, "Kyocera ColourLevel 1 Print Count", nullptr},
    {958, "Kyocera ColourLevel 2 Print Count", nullptr},
    {959, "Kyocera ColourLevel 3 Print Count", nullptr},
    {960, "Kyocera ColourLevel 1 Copy Count", nullptr},
    {961, "Kyocera ColourLevel 2 Copy Count", nullptr},
    {962, "Kyocera ColourLevel 3 Copy Count", nullptr},
    {963, "Kyocera ColourLevel 1 Total", nullptr},
    {964, "Kyocera ColourLevel 2 Total", nullptr},
    {965, "Kyocera ColourLevel 3 Total", nullptr},
    {966, "Firmware Version", nullptr},
    {332, "Colour", nullptr},
    {790, "LCD", nullptr},
    {4, "Status", nullptr},
    {792, "Black", nullptr},
    {793, "Cyan", nullptr},
    {794, "Magenta", nullptr},
    {795, "Yellow", nullptr},
    {796, "Asset No", nullptr},
    {473, "Location", nullptr},
    {798, "MAC Address", nullptr},
    {799, "Manufacturer", nullptr},
    {800, "Model", nullptr},
    {801, "Colour Cost per Page", nullptr},
    {802, "B&W Cost per Page", nullptr},
    {878, "ScanTime", nullptr},
};
// The 73 entries match kComparisonGridColumns. The first 69 follow the scan table's order and text
// numbers, and four entries of its own follow. The cost entries reuse text numbers 801 and 802
// from the scan table, so their localized captions match the scan grid's even though the design
// strings here are shorter.
const CaptionEntry kComparisonCaptions[73] = {
    {10, "IP Address"},
    {284, "Serial Number"},
    {776, "Device Description"},
    {777, "Device Total"},
    {778, "Total Copy"},
    {779, "Total Print"},
    {780, "Total Fax"},
    {865, "Total Scan"},
    {891, "Total Mono"},
    {892, "Total Colour"},
    {781, "B&W Print Count"},
    {782, "Full Colour Print Count"},
    {901, "Two Colour Print Count"},
    {868, "Single Colour Print Count"},
    {783, "B&W Copy Count"},
    {784, "Full Colour Copy Count"},
    {785, "Two Colour Copy Count"},
    {786, "Single Colour Copy Count"},
    {787, "B&W Scan Count"},
    {788, "Colour Scan Count"},
    {857, "Duplex Total Count"},
    {858, "Duplex Copy Count"},
    {859, "Duplex Print Count"},
    {875, "B&W Doc Filing Count"},
    {876, "Colour Doc Filing Count"},
    {887, "Two Colour Doc Filing Count"},
    {890, "Single Colour Doc Filing Count"},
    {893, "B&W Others Count"},
    {894, "Colour Others Count"},
    {899, "B&W Development Count"},
    {900, "Colour Development Count"},
    {928, "Large B&W"},
    {929, "Large Colour"},
    {930, "Xerox B&W Colour Level 1"},
    {931, "Xerox Colour Level 2"},
    {932, "Xerox Colour Level 3"},
    {933, "Canon 106"},
    {934, "Canon 109"},
    {935, "Canon 110"},
    {936, "Canon 111"},
    {937, "Canon 112"},
    {938, "Canon 113"},
    {939, "Canon 120"},
    {940, "Canon 121"},
    {941, "Canon 122"},
    {942, "Canon 123"},
    {943, "Canon 124"},
    {944, "Canon 202"},
    {945, "Canon 302"},
    {946, "Canon 405"},
    {947, "Canon 409"},
    {948, "HP Black Usage"},
    {949, "HP Colour Usage"},
    {950, "HP Pro Usage"},
    {951, "HP Pro CA Usage"},
    {952, "HP General Usage"},
    {953, "HP General CA Usage"},
    {954, "Total Area"},
    {955, "Total Length"},
    {956, "Kyocera Total Pages"},
    {957, "Kyocera ColourLevel 1 Print Count"},
    {958, "Kyocera ColourLevel 2 Print Count"},
    {959, "Kyocera ColourLevel 3 Print Count"},
    {960, "Kyocera ColourLevel 1 Copy Count"},
    {961, "Kyocera ColourLevel 2 Copy Count"},
    {962, "Kyocera ColourLevel 3 Copy Count"},
    {963, "Kyocera ColourLevel 1 Total"},
    {964, "Kyocera ColourLevel 2 Total"},
    {965, "Kyocera ColourLevel 3 Total"},
    {869, "In Both Scans"},
    {801, "Colour Cost"},
    {802, "B&W Cost"},
    {332, "Colour"},
};

// Seven entries, matching kLocalPrinterGridColumns; LocalizeGridCaptions writes them by index, so
// their order is column order.
const CaptionEntry kLocalPrinterCaptions[7] = {
    {10, "IP Address"}, {807, "Computer Name"}, {90, "Printer Name"}, {722, "Description"},
    {91, "Printer Driver"}, {811, "Printer Port"}, {812, "Share Name"},
};

// The copies and job id columns (width 0, never seen) have no language text.
const CaptionEntry kUsageCaptions[11] = {
    {813, "Computer"}, {814, "Printer"}, {60, "User"}, {499, "Job Name"}, {63, "Date"}, {818, "Time"},
    {92, "Pages"}, {821, "Bytes"}, {986, "Port"}, {0, "Copies"}, {0, "JobID"},
};

} // namespace

// Picks previousDesign only when previousGrid is set and the entry has one. For text number 899
// the current grid gets "B & W Development Count" and the previous grid "B&W Development Count";
// entries with a null previousDesign give both grids the same string.
QStringList ScanGridDesignCaptions(bool previousGrid)
{
    QStringList out;
    for (const ScanCaption& c : kScanCaptions)
        out << QString::fromUtf8(previousGrid && c.previousDesign ? c.previousDesign : c.design);
    return out;
}

QStringList ComparisonGridDesignCaptions()
{
    QStringList out;
    for (const CaptionEntry& c : kComparisonCaptions)
        out << QString::fromUtf8(c.design);
    return out;
}

QStringList LocalPrinterGridDesignCaptions()
{
    QStringList out;
    for (const CaptionEntry& c : kLocalPrinterCaptions)
        out << QString::fromUtf8(c.design);
    return out;
}

// Includes the Copies and JobID design captions, although LocalizeGridCaptions leaves those two
// columns without a localized caption because their text number is 0.
QStringList UsageGridDesignCaptions()
{
    QStringList out;
    for (const CaptionEntry& c : kUsageCaptions)
        out << QString::fromUtf8(c.design);
    return out;
}

// `column` selects the language in LanguageText. previousDesign plays no part here, so both scan
// grids receive the same localized list.
QStringList ScanGridCaptions(int column)
{
    QStringList out;
    for (const ScanCaption& c : kScanCaptions)
        out << LanguageText(column, c.text);
    return out;
}

QStringList ComparisonGridCaptions(int column)
{
    QStringList out;
    for (const CaptionEntry& c : kComparisonCaptions)
        out << LanguageText(column, c.text);
    return out;
}

QStringList LocalPrinterGridCaptions(int column)
{
    QStringList out;
    for (const CaptionEntry& c : kLocalPrinterCaptions)
        out << LanguageText(column, c.text);
    return out;
}

// The scan list is built once and given to both scan grids, and the comparison grid also takes a
// whole list. The local-printer and usage grids receive their captions one cell at a time, with
// the column index as first argument and 0 as second.
void LocalizeGridCaptions(int column, Grid& current, Grid& previous, Grid& comparison, Grid& localPrinters,
                          Grid& usage)
{
    const QStringList scan = ScanGridCaptions(column);
    current.setCaptions(scan);
    previous.setCaptions(scan);
    comparison.setCaptions(ComparisonGridCaptions(column));
    const QStringList printers = LocalPrinterGridCaptions(column);
    // Runs over the seven captions of the local-printer list.
    for (int i = 0; i < printers.size(); ++i)
        localPrinters.setCell(i, 0, printers[i]);
    // The port column is shown, so it has its caption; Copies and JobID are left without.
    for (int i = 0; i < 11; ++i)
        usage.setCell(i, 0, kUsageCaptions[i].text > 0 ? LanguageText(column, kUsageCaptions[i].text) : QString());
}
