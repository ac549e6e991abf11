/*
 * Builds the DocuAudit grid from the device pairs of two scans and saves it as a workbook.
 * BuildDocuAuditGrid resets `out`, lets AddMatchedRows copy identity and volume cells from the
 * current row of each pair, and adds mono and colour meter end and start readings through
 * writeMeter. CreateDocuAuditFile runs the build on 0 to 0.6 of the progress range, then saves.
 * When nothing was saved, it returns `out` to captions only.
 */
#include "DocuAuditExport.h"

#include "ColumnIndex.h"
#include "ExportRows.h"
#include "WorkbookFiles.h"

namespace {

const QStringList kCaptions = {
    QStringLiteral("Workgroup"), QStringLiteral("Make"), QStringLiteral("Model"), QStringLiteral("Serial Number"),
    QStringLiteral("IP Address"), QStringLiteral("MAC Address"), QStringLiteral("Assest Number"),
    QStringLiteral("Purchase Price"), QStringLiteral("Purchase Date"),
    QStringLiteral("Calendar Days Between Meter Reads"), QStringLiteral("Mono Meter Start"),
    QStringLiteral("Mono Meter End"), QStringLiteral("Manually Entered Mono Monthly Volume"),
    QStringLiteral("Color Meter Start"), QStringLiteral("Color Meter End"),
    QStringLiteral("Manually Entered Color Monthly Volume"), QStringLiteral("Copy Monthly Volume"),
    QStringLiteral("Fax Monthly Volume"), QStringLiteral("Description")};

int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

// End reading from the current row, then start reading from the previous
// row; a reading that is no number stops the step there.
void writeMeter(Grid& out, int row, int endCol, int startCol, const Grid& current, int c, const Grid& previous,
                int p, std::optional<qint64> (*reading)(const Grid&, int))
{
    // A reading that does not convert leaves its cells blank rather than failing the export; when
    // only the start fails, the end is still written.
    const auto end = reading(current, c);
    if (!end)
        return;
    out.setCell(endCol, row, QString::number(*end));
    const auto start = reading(previous, p);
    if (!start)
        return;
    out.setCell(startCol, row, QString::number(*start));
}

} // namespace

FileResult BuildDocuAuditGrid(const Grid& current, const Grid& previous, Grid& out, const WorkProgress& progress,
                              qint64 maxRows)
{
    ResetExportGrid(out, kCaptions);
    const CellCopy copies[] = {
        {"idxDocuAuditIPAddress", "idxIP"},
        {"idxDocuAuditSerialNumber", "idxSerialNumber"},
        {"idxDocuAuditDescription", "idxDeviceDescription"},
        {"idxDocuAuditMake", "idxManufacturer"},
        {"idxDocuAuditModel", "idxDeviceDescription"},
        {"idxDocuAuditMACAddress", "idxMACAddress"},
        {"idxDocuAuditAssestNumber", "idxAssetNo"},
        {"idxDocuAuditCopyMonthlyVolume", "idxTotalCopy"},
        {"idxDocuAuditFaxMonthlyVolume", "idxTotalFax"},
    };
    // The lambda runs after the copies for each output row, receiving that row, the current row c
    // and its previous partner p.
    return AddMatchedRows(current, previous, out, copies, progress, maxRows, [&](int row, int c, int p) {
        writeMeter(out, row, col("idxDocuAuditMonoMeterEnd"), col("idxDocuAuditMonoMeterStart"), current, c,
                   previous, p, MonoMeterReading);
        writeMeter(out, row, col("idxDocuAuditColorMeterEnd"), col("idxDocuAuditColorMeterStart"), current, c,
                   previous, p, ColourMeterReading);
    });
}

FileResult CreateDocuAuditFile(const Grid& current, const Grid& previous, Grid& out, const QString& path,
                               const WorkProgress& progress, qint64 maxRows)
{
    bool cancelled = false;
    // The workbook is written in one piece, after the rows.
    const FileResult built =
        BuildDocuAuditGrid(current, previous, out, WatchCancel(ProgressPart(progress, 0, 0.6), cancelled), maxRows);
    // The cancel flag is tested first because AddMatchedRows returns a cancellation with no file
    // name. A refusal is returned as built, without saving.
    const FileResult result = cancelled ? ExportCancelled(path) : built ? SaveGridAsWorkbook(out, path) : built;
    // The rows of an export that wrote no file serve nothing and would only hold memory.
    if (!result)
        ResetExportGrid(out, kCaptions);
    return result;
}
