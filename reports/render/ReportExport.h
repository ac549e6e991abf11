#pragma once

#include "FileResult.h"
#include "WorkProgress.h"
#include "render/ReportPage.h"

#include <QString>
#include <QStringList>

class QTextDocument;

// The export formats of the report preview. Each writer builds its bytes in
// memory and saves them through the atomic file writer.

// The page-by-page writers tell `progress` the pages done; a cancelled export
// writes nothing.

// The pages as they print, in a PDF of the report's paper.
FileResult ExportReportPdf(const ReportDocument& document, const QString& path, const QString& title = {},
                           const WorkProgress& progress = {});

// One picture per page in `format` ("PNG", "JPEG", "TIFF") at `dpi`: a single
// page under `path`, several under `path` with "_1", "_2" ... before the
// extension. `written` receives the files saved.
FileResult ExportReportImages(const ReportDocument& document, const QString& path, const QByteArray& format,
                              int dpi = 150, QStringList* written = nullptr, const WorkProgress& progress = {});

// The report as a text document: the title block, then a table of the
// layout's columns with captions, one row per record and the sums.
void BuildReportTextDocument(const PreparedReport& report, QTextDocument& document);
FileResult ExportReportHtml(const PreparedReport& report, const QString& path);
FileResult ExportReportOdt(const PreparedReport& report, const QString& path);

// The records under the layout's column captions, values as the report
// prints them, and the sums: comma-separated (the grid files' dialect) or as
// aligned plain text.
FileResult ExportReportCsv(const PreparedReport& report, const QString& path);
FileResult ExportReportText(const PreparedReport& report, const QString& path);

// The formats of the preview's export menu, in menu order.
enum class ReportExportFormat { Pdf, Png, Jpeg, Tiff, Html, Odt, Csv, Text };
inline constexpr ReportExportFormat kReportExportFormats[] = {
    ReportExportFormat::Pdf,  ReportExportFormat::Png, ReportExportFormat::Jpeg, ReportExportFormat::Tiff,
    ReportExportFormat::Html, ReportExportFormat::Odt, ReportExportFormat::Csv,  ReportExportFormat::Text,
};

// The files an export in `format` to `path` writes: `path` itself, or for
// pictures of several pages their numbered files.
QStringList ReportExportFiles(const ReportDocument& document, ReportExportFormat format, const QString& path);

// The save dialog's filter of a format ("PDF Document (*.pdf)"): English, as
// every file-dialog filter of the program.
QString ReportExportFilter(ReportExportFormat format);
// Its extension with the dot (".pdf").
QString ReportExportExtension(ReportExportFormat format);

// Writes the report in `format`: the laid-out pages for PDF and pictures, the
// records for the others.
FileResult ExportReport(const PreparedReport& report, const ReportDocument& document, ReportExportFormat format,
                        const QString& path, const WorkProgress& progress = {});
