/*
 * Exports a report in eight formats along two paths. PDF and page pictures repaint the laid-out
 * ReportDocument through the page painter. HTML, OpenDocument, CSV and plain text rebuild the
 * content from the PreparedReport, using the table of formatted strings that exportTable makes.
 * Single-file exports build their bytes in memory and write them with one WriteFileAtomically
 * call. Page pictures are gathered in an AtomicFileSet and committed after the last page.
 * ExportReport picks the path for a format, while ReportExportFiles and ReportExportExtension give
 * the names those paths produce.
 */
#include "ReportExport.h"

#include "GridCsv.h"
#include "TextFiles.h"
#include "export/ExportRows.h"
#include "render/PagePainter.h"
#include "render/ValueText.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace {

// The report's words and values as rows of text: what the data exports share.
struct ExportTable {
    QStringList titleLines;  // the title first, then the report type and date lines
    QStringList headings;
    std::vector<bool> rightAligned;
    std::vector<QStringList> rows;
    QStringList totals;      // empty when nothing is summed
};

ExportTable exportTable(const PreparedReport& report)
{
    ExportTable table;
    const ReportLayout& layout = report.layout;
    // Title lines come from the title band, or from the page header when there is no title band;
    // only Text items count.
    const ReportBand* top = layout.band(BandKind::ReportTitle);
    if (!top)
        top = layout.band(BandKind::PageHeader);
    if (top)
        for (const ReportItem& item : top->items)
            if (item.kind == ReportItem::Kind::Text)
                table.titleLines << ExpandVariables(item.text, report.variables);

    const RecordTable& records = report.records;
    std::vector<int> fields;
    bool anySum = false;
    for (const ReportColumn& column : layout.columns) {
        table.headings << ExpandVariables(column.caption, report.variables);
        table.rightAligned.push_back(column.rightAligned);
        // A column naming an unknown field gets -1 and prints each row as a formatted null.
        fields.push_back(records.fieldIndex(column.field));
        anySum = anySum || column.summed;
    }
    for (int r = 0; r < records.count(); ++r) {
        QStringList row;
        for (size_t c = 0; c < fields.size(); ++c)
            row << FormatReportValue(records.value(r, fields[c]), layout.columns[c].format);
        table.rows.push_back(row);
    }
    if (anySum) {
        bool captionPlaced = false;
        for (size_t c = 0; c < fields.size(); ++c) {
            const ReportColumn& column = layout.columns[c];
            if (!column.summed) {
                // The caption goes into the unsummed column just before the first summed one.
                // Columns Name, IP, Pages (summed) and Cost (summed) give totals of empty,
                // caption, sum and sum. When the first column is summed, no caption appears.
                const bool beforeFirstSum = !captionPlaced && c + 1 < fields.size() && layout.columns[c + 1].summed;
                table.totals << (beforeFirstSum ? ExpandVariables(layout.totalsCaption, report.variables) : QString());
                captionPlaced = captionPlaced || beforeFirstSum;
                continue;
            }
            double sum = 0;
            // Summed straight from the records; unset cells count as 0.
            for (int r = 0; r < records.count(); ++r)
                sum += records.value(r, fields[c]).toDouble();
            table.totals << FormatReportValue(QVariant(sum), column.format);
        }
    }
    return table;
}

QString numberedPath(const QString& path, int page, int pages)
{
    // A single page keeps the path. Site.png as page 2 of 3 becomes Site_2.png, and a path without
    // a suffix gets _2 at its end.
    if (pages <= 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size());
    return base + QLatin1Char('_') + QString::number(page) + suffix;
}

} // namespace

FileResult ExportReportPdf(const ReportDocument& document, const QString& path, const QString& title,
                           const WorkProgress& progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        bool stopped = false;
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnwell Quillon"));
        SetReportPaper(writer, document);
        if (!PaintReportPages(document, writer, 1, 0, WatchCancel(progress, stopped)))
            return stopped ? ExportCancelled(path) : FileResult::failure(QStringLiteral("The PDF could not be drawn."));
    }
    return WriteFileAtomically(path, buffer.data());
}

FileResult ExportReportImages(const ReportDocument& document, const QString& path, const QByteArray& format, int dpi,
                              QStringList* written, const WorkProgress& progress)
{
    const int pages = static_cast<int>(document.pages.size());
    // A set of pages mixed with those of an earlier export would pass for one report.
    AtomicFileSet files;
    QStringList paths;
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress(p, pages))
            return ExportCancelled(path);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // Each page is encoded in memory; an error returns before commit, naming the 1-based page.
        if (!writer.write(RenderReportPageImage(document, p, dpi)))
            return FileResult::failure(QStringLiteral("Page %1 could not be written as %2: %3")
                                           .arg(p + 1)
                                           .arg(QString::fromLatin1(format), writer.errorString()));
        const QString pagePath = numberedPath(path, p + 1, pages);
        if (FileResult result = files.add(pagePath, buffer.data()); !result)
            return result;
        paths << pagePath;
    }
    // Only the files of this export are touched: a file of the same stem that
    // it does not write (Site_3.png beside a two-page Site) may be the user's.
    FileResult result = files.commit();
    // written receives the paths only after the commit succeeds.
    if (result && written)
        *written << paths;
    return result;
}

void BuildReportTextDocument(const PreparedReport& report, QTextDocument& document)
{
    const ExportTable table = exportTable(report);
    document.clear();
    document.setDefaultFont(QFont(report.layout.fontFamily, 9));
    QTextCursor cursor(&document);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(14);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(11);
    for (int i = 0; i < table.titleLines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        // The first title line is centred at 14 pt; the others are bold at 11 pt, aligned left.
        cursor.setBlockFormat(i == 0 ? centred : QTextBlockFormat());
        cursor.insertText(table.titleLines.at(i), i == 0 ? heading : bold);
    }
    const auto logo = report.pictures.constFind(QStringLiteral("Picture1"));
    if (logo != report.pictures.constEnd() && logo->visible && !logo->image.isNull()) {
        const QString name = QStringLiteral("picture1.png");
        document.addResource(QTextDocument::ImageResource, QUrl(name), logo->image);
        QTextImageFormat image;
        image.setName(name);
        image.setHeight(80);
        // The logo is 80 units high with its width set by aspect ratio: a 400 x 200 image gets
        // 160. The max(1, ...) guards a zero height.
        image.setWidth(80.0 * logo->image.width() / std::max(1, logo->image.height()));
        cursor.insertBlock();
        cursor.insertImage(image);
    }
    cursor.insertBlock();

    const int columns = static_cast<int>(table.headings.size());
    // With no columns, only the titles and the logo are written.
    if (columns == 0)
        return;
    // One heading row, one row per record, and a totals row only when something is summed.
    const int rows = 1 + static_cast<int>(table.rows.size()) + (table.totals.isEmpty() ? 0 : 1);
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    QTextTable* grid = cursor.insertTable(rows, columns, format);
    QTextCharFormat plain;
    auto put = [&](int row, int column, const QString& text, const QTextCharFormat& chars) {
        QTextCursor cell = grid->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat block;
        // Every cell of a column follows that column's alignment, headings and totals included.
        block.setAlignment(table.rightAligned[static_cast<size_t>(column)] ? Qt::AlignRight : Qt::AlignLeft);
        cell.setBlockFormat(block);
        cell.insertText(text, chars);
    };
    QTextCharFormat captionFormat;
    captionFormat.setFontWeight(QFont::Bold);
    for (int c = 0; c < columns; ++c)
        put(0, c, table.headings.at(c), captionFormat);
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            put(static_cast<int>(r) + 1, c, table.rows[r].at(c), plain);
    if (!table.totals.isEmpty())
        for (int c = 0; c < columns; ++c)
            put(rows - 1, c, table.totals.at(c), captionFormat);
}

FileResult ExportReportHtml(const PreparedReport& report, const QString& path)
{
    QTextDocument document;
    BuildReportTextDocument(report, document);
    QString html = document.toHtml();
    // The logo travels inside the page rather than as a file beside it.
    const auto logo = report.pictures.constFind(QStringLiteral("Picture1"));
    if (logo != report.pictures.constEnd()) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        logo->image.save(&png, "PNG");
        html.replace(QStringLiteral("src=\"picture1.png\""),
                     QStringLiteral("src=\"data:image/png;base64,") + QString::fromLatin1(png.data().toBase64()) +
                         QLatin1Char('"'));
    }
    return WriteFileAtomically(path, html.toUtf8());
}

FileResult ExportReportOdt(const PreparedReport& report, const QString& path)
{
    QTextDocument document;
    BuildReportTextDocument(report, document);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (!writer.write(&document))
        return FileResult::failure(QStringLiteral("The OpenDocument text could not be written."));
    return WriteFileAtomically(path, buffer.data());
}

FileResult ExportReportCsv(const PreparedReport& report, const QString& path)
{
    const ExportTable table = exportTable(report);
    // The grid gets at least one column, even when the layout has none.
    const int columns = std::max(1, static_cast<int>(table.headings.size()));
    Grid grid(columns, 0);
    grid.setCaptions(table.headings);
    auto addRow = [&grid](const QStringList& cells) {
        const int row = grid.addRow();
        for (int c = 0; c < cells.size(); ++c)
            grid.setCell(c, row, cells.at(c));
    };
    for (const QStringList& row : table.rows)
        addRow(row);
    // Totals go out as an ordinary last row.
    if (!table.totals.isEmpty())
        addRow(table.totals);
    return WriteFileAtomically(path, GridToCsv(grid));
}

FileResult ExportReportText(const PreparedReport& report, const QString& path)
{
    const ExportTable table = exportTable(report);
    const int columns = static_cast<int>(table.headings.size());
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    auto measure = [&](const QStringList& cells) {
        for (int c = 0; c < columns && c < cells.size(); ++c)
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], static_cast<int>(cells.at(c).size()));
    };
    measure(table.headings);
    for (const QStringList& row : table.rows)
        measure(row);
    measure(table.totals);
    auto line = [&](const QStringList& cells) {
        QStringList padded;
        for (int c = 0; c < columns; ++c) {
            const QString cell = c < cells.size() ? cells.at(c) : QString();
            const int width = widths[static_cast<size_t>(c)];
            padded << (table.rightAligned[static_cast<size_t>(c)] ? cell.rightJustified(width) : cell.leftJustified(width));
        }
        // A row of only spaces prints as an empty line.
        return padded.join(QStringLiteral("  ")).trimmed().isEmpty() ? QString() : padded.join(QStringLiteral("  "));
    };
    QString out;
    for (const QString& title : table.titleLines)
        if (!title.trimmed().isEmpty())
            out += title + QLatin1Char('\n');
    out += QLatin1Char('\n');
    if (columns > 0) {
        out += line(table.headings) + QLatin1Char('\n');
        // The rule spans all widths plus two per gap: widths 4, 6 and 3 give 13 + 4 = 17 dashes.
        int total = 2 * (columns - 1);
        for (int w : widths)
            total += w;
        out += QString(total, QLatin1Char('-')) + QLatin1Char('\n');
        for (const QStringList& row : table.rows)
            out += line(row) + QLatin1Char('\n');
        if (!table.totals.isEmpty())
            out += QString(total, QLatin1Char('-')) + QLatin1Char('\n') + line(table.totals) + QLatin1Char('\n');
    }
    return WriteFileAtomically(path, out.toUtf8());
}

QStringList ReportExportFiles(const ReportDocument& document, ReportExportFormat format, const QString& path)
{
    switch (format) {
    case ReportExportFormat::Png:
    case ReportExportFormat::Jpeg:
    case ReportExportFormat::Tiff: {
        const int pages = static_cast<int>(document.pages.size());
        QStringList paths;
        // Numbers the paths the same way ExportReportImages does, so the list names the files it
        // writes.
        for (int p = 1; p <= pages; ++p)
            paths << numberedPath(path, p, pages);
        return paths;
    }
    default:
        return {path};
    }
}

QString ReportExportFilter(ReportExportFormat format)
{
    switch (format) {
    case ReportExportFormat::Pdf: return QStringLiteral("PDF Document (*.pdf)");
    case ReportExportFormat::Png: return QStringLiteral("PNG Pictures (*.png)");
    case ReportExportFormat::Jpeg: return QStringLiteral("JPEG Pictures (*.jpg)");
    case ReportExportFormat::Tiff: return QStringLiteral("TIFF Pictures (*.tif)");
    case ReportExportFormat::Html: return QStringLiteral("HTML Page (*.html)");
    case ReportExportFormat::Odt: return QStringLiteral("OpenDocument Text (*.odt)");
    case ReportExportFormat::Csv: return QStringLiteral("CSV File (*.csv)");
    case ReportExportFormat::Text: return QStringLiteral("Plain Text (*.txt)");
    }
    return {};
}

QString ReportExportExtension(ReportExportFormat format)
{
    const QString filter = ReportExportFilter(format);
    const int star = filter.indexOf(QLatin1String("(*"));
    // Takes what lies between "(*" and the closing parenthesis: "PDF Document (*.pdf)" gives
    // ".pdf", with the dot.
    return filter.mid(star + 2, filter.size() - star - 3);
}

FileResult ExportReport(const PreparedReport& report, const ReportDocument& document, ReportExportFormat format,
                        const QString& path, const WorkProgress& progress)
{
    switch (format) {
    case ReportExportFormat::Pdf:
        // The PDF's title is the ReportType variable; the picture formats all render at 150 dpi.
        return ExportReportPdf(document, path, report.variables.text(QStringLiteral("ReportType")), progress);
    case ReportExportFormat::Png:
        return ExportReportImages(document, path, "PNG", 150, nullptr, progress);
    case ReportExportFormat::Jpeg:
        return ExportReportImages(document, path, "JPEG", 150, nullptr, progress);
    case ReportExportFormat::Tiff:
        return ExportReportImages(document, path, "TIFF", 150, nullptr, progress);
    case ReportExportFormat::Html:
        return ExportReportHtml(report, path);
    case ReportExportFormat::Odt:
        return ExportReportOdt(report, path);
    case ReportExportFormat::Csv:
        return ExportReportCsv(report, path);
    case ReportExportFormat::Text:
        return ExportReportText(report, path);
    }
    return FileResult::failure(QStringLiteral("Unknown export format."));
}
