/*
 * Fills a copy of the CST template workbook with one row per current-scan device and saves it.
 * CreateCSTFile opens the template and clears its data rows. Then, for each current row, it
 * converts four page counters, picks the scan date with ChooseScanTime, and writes fixed flags,
 * copied identity cells and the A4/A3 page splits. Every failure or cancellation returns before
 * SaveWorkbookFile, so no file is written in those cases. Row progress covers 0 to 0.6 of the
 * range.
 */
#include "CstExport.h"

#include "ColumnIndex.h"
#include "ExportRows.h"
#include "ScanDate.h"
#include "WorkbookFiles.h"

namespace {

int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

QString yesNo(bool yes) { return yes ? QStringLiteral("Y") : QStringLiteral("N"); }

} // namespace

QString CstTemplateFileName()
{
    return QStringLiteral("CST_1st_Assessment_Data_revised.xls");
}

FileResult CreateCSTFile(const Grid& current, const QDateTime& scanDate, const QString& clientName,
                         const QString& templatePath, const QString& path, const QLocale& locale,
                         const WorkProgress& progress)
{
    FileResult opened;
    // `opened` receives the reason the template could not be read, and that reason is folded into
    // the returned message.
    std::optional<workbook::Workbook> wb = OpenWorkbookFile(templatePath, opened);
    if (!wb)
        return FileResult::failure(QStringLiteral("The CST template cannot be used; no file was written.\n%1")
                                       .arg(opened.error));
    std::string error;
    // Sheet rows 4 to 5000 (counted from 1).
    if (!wb->deleteRows(3, 4999, error))
        return FileResult::failure(QStringLiteral("The CST template cannot be used; no file was written.\n%1: %2")
                                       .arg(templatePath, QString::fromStdString(error)));

    const auto cell = [](const char* key) { return col(key); };
    // The workbook is written in one piece, after the rows.
    const WorkProgress rowsDone = ProgressPart(progress, 0, 0.6);
    for (int g = 1; g < current.rowCount(); ++g) {
        if (!ExportRowDone(rowsDone, g, current.rowCount()))
            return ExportCancelled(path);
        // All four counters must convert before any cell of the row is written. The first one that
        // does not ends the export with an error naming its column and its text.
        std::optional<qint64> values[4];
        const char* keys[4] = {"idxLargeBW", "idxLargeColour", "idxMonoTotal", "idxColourTotal"};
        for (int i = 0; i < 4; ++i) {
            values[i] = WholeNumberCell(current, keys[i], g);
            if (!values[i])
                return RowConversionError(QStringLiteral("current scan"), g, current.caption(cell(keys[i])),
                                          current.cell(cell(keys[i]), g));
        }
        const qint64 largeBW = *values[0], largeColour = *values[1], monoTotal = *values[2], colourTotal = *values[3];
        const QString scanTimeText = current.cell(cell("idxScanTime"), g);
        // Read as the scan's date was chosen, so that a text that reads two ways
        // gives the day the rest of the program dates the scan with.
        const ScanTimeChoice scanTime = ChooseScanTime(scanTimeText, scanDate, locale);
        // A choice that fell back on the reference date, with no other reading of the text, counts
        // as no date and is refused just like an invalid time.
        const bool noDate = scanTime.fromReference && scanTime.otherReadings.empty();
        if (noDate || !scanTime.when.isValid())
            return FileResult::failure(
                QStringLiteral("'%1' cannot be read as one date and time (current scan, row %2, column \"%3\"); "
                               "no file was written.")
                    .arg(scanTimeText)
                    .arg(g)
                    .arg(current.caption(cell("idxScanTime"))));

        // Template rows 1 to 3 sit at indexes 0 to 2, so data row g goes to index g + 2; for
        // example, g = 1 lands on sheet row 4. Going past the limit fails the whole export rather
        // than cutting it short.
        const int row = g + 2;
        if (row >= workbook::kMaxRows)
            return FileResult::failure(
                QStringLiteral("The CST workbook holds at most %1 devices; no file was written.")
                    .arg(workbook::kMaxRows - 3));
        const auto text = [&](const char* key, const QString& value) {
            wb->setText(row, cell(key), value.toStdString());
        };
        const auto number = [&](const char* key, double value) { wb->setNumber(row, cell(key), value); };
        // Y unless the duplex count is exactly "0"; an empty cell or any other text also gives Y.
        const QString duplex = yesNo(current.cell(cell("idxDuplexTotalCount"), g) != QStringLiteral("0"));
        // A3 counts as available when either large-format counter is positive, and the same flag
        // is written as the A3 request.
        const QString a3 = yesNo(largeColour > 0 || largeBW > 0);

        number("idxCSTNo", g);
        number("idxCSTAssessmentNo", g);
        text("idxCSTSite", clientName);
        text("idxCSTBuilding", QStringLiteral("N/A"));
        text("idxCSTFloor", QStringLiteral("N/A"));
        text("idxCSTPosition", current.cell(cell("idxLocation"), g));
        text("idxCSTType", QStringLiteral("L"));
        text("idxCSTVendor", current.cell(cell("idxManufacturer"), g));
        text("idxCSTModelName", current.cell(cell("idxModel"), g));
        text("idxCSTIPAddress", current.cell(cell("idxIP"), g));
        text("idxCSTSerialNumber1", current.cell(cell("idxSerialNumber"), g));
        text("idxCSTSerialNumber2", QString());
        text("idxCSTRentalDevice", QStringLiteral("N"));
        text("idxCSTDuplexAvailable", duplex);
        text("idxCSTA3Available", a3);
        text("idxCSTNetworkAvailability", QStringLiteral("Y"));
        text("idxCSTAvailability", QStringLiteral("Y"));
        text("idxCSTBuyBack", QStringLiteral("N"));
        text("idxCSTMFPRequest", QStringLiteral("Y"));
        // Colour is requested when large colour pages are positive or A4 colour pages (colour
        // total minus large colour) are positive.
        text("idxCSTColorRequest", yesNo(largeColour > 0 || colourTotal - largeColour > 0));
        text("idxCSTA3Request", a3);
        text("idxCSTDuplexRequest", duplex);
        number("idxCSTMonoCPP", 0);
        wb->setNumberFormat(row, cell("idxCSTMonoCPP"), "0.0000");
        number("idxCSTColorCPP", 0);
        wb->setNumberFormat(row, cell("idxCSTColorCPP"), "0.0000");
        const QDate date = scanTime.when.date();
        // Only the calendar day of the chosen scan time is stored, as a date cell shown as
        // year-month-day.
        wb->setDate(row, cell("idxCSTDate"), date.year(), date.month(), date.day());
        wb->setNumberFormat(row, cell("idxCSTDate"), "YYYY-MM-DD");
        // A4 pages are the totals minus the large-format pages: 1000 mono pages with 150 large
        // gives 850 A4 and 150 A3.
        number("idxCSTMonoA4", static_cast<double>(monoTotal - largeBW));
        number("idxCSTColorA4", static_cast<double>(colourTotal - largeColour));
        number("idxCSTMonoA3", static_cast<double>(largeBW));
        number("idxCSTColorA3", static_cast<double>(largeColour));
        text("idxCSTRemarks", QString());
    }
    // Reached only when every row has converted; the workbook is written once, here.
    return SaveWorkbookFile(*wb, path);
}
