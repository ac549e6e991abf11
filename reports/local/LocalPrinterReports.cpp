/*
 * Prepares the two local printer reports: the list of printers found, and the print jobs grouped
 * by computer. Each Prepare function builds its layout and sets the common variables. It then sets
 * each caption variable from the context's numbered texts and copies the grid rows, skipping row
 * 0, into a RecordTable from the last row upward. The usage layout adds a group on computer name,
 * whose footer counts the jobs and sums the pages.
 */
#include "LocalPrinterReports.h"

#include "Conversions.h"
#include "layouts/ReportFrame.h"
#include "render/RecordTable.h"

#include <QLocale>

namespace {

const QString kFixedPageFooter = QStringLiteral("Page [Page#]");

// Left-aligned text by default and never summed, so neither table gets a totals band.
TableColumn column(const char* caption, const char* field, double width, bool right = false,
                   ValueFormat format = ValueFormat::Text)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(field), width, format, right, false, {}};
}

ReportBand titleBand(bool withScanDate)
{
    ReportBand title;
    title.kind = BandKind::ReportTitle;
    title.height = kTitleBlockHeight;
    title.items = TitleBlockItems(withScanDate);
    return title;
}

ReportItem boldText(const QRectF& rect, const QString& templ, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.rect = rect;
    item.text = templ;
    item.pointSize = 10;
    item.bold = true;
    item.align = align;
    return item;
}

// The computer name shows as text. The count and the page sum are formatted as integers.
ReportItem boldValue(ReportItem::Kind kind, const QRectF& rect, const QString& field)
{
    ReportItem item = boldText(rect, field);
    item.kind = kind;
    item.format = kind == ReportItem::Kind::Field ? ValueFormat::Text : ValueFormat::Integer;
    return item;
}

void setCaptions(ReportVariables& variables, const ScanReportContext& context,
                 std::initializer_list<std::pair<const char*, int>> captions)
{
    // Each caption variable takes the context text with the paired number.
    for (const auto& [name, number] : captions)
        variables.set(QString::fromLatin1(name), context.text(number));
}

} // namespace

QString PrinterListDateText(const QDateTime& when)
{
    // An invalid time gives an empty text, leaving the scan-date line with only its leading
    // caption.
    if (!when.isValid())
        return {};
    const QLocale locale;
    // The locale spells the weekday and the month in words, then appends the locale's short time.
    return locale.toString(when.date(), QStringLiteral("dddd d 'of' MMMM yyyy")) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::ShortFormat);
}

ReportLayout LocalPrintersLayout()
{
    ReportLayout layout = FrameLayout(QStringLiteral("frxLocalPrinters"));
    layout.bands.push_back(titleBand(true));
    // 24 + 30 + 45 + 36 + 82 + 32 + 28 = 277 mm. With nothing summed, the empty totals caption is
    // never shown.
    AddTable(layout,
             {column("[IPAddress]", "IPAddr", 24), column("[ComputerName]", "ComputerName", 30),
              column("[PrinterName]", "PrinterName", 45), column("[Description]", "Description", 36, true),
              column("[PrinterDriver]", "PrinterDriver", 82, true), column("[PrinterPort]", "PrinterPort", 32, true),
              column("[ShareName]", "ShareName", 28, true)},
             QString());
    layout.bands.push_back(PageFooterBand(kFixedPageFooter));
    return layout;
}

ReportLayout PrinterUsageLayout()
{
    ReportLayout layout = FrameLayout(QStringLiteral("frxLocalPrinterUsage"));
    layout.bands.push_back(titleBand(false));
    // 90 + 40 + 80 + 42 + 25 = 277 mm, so Pages spans 252 to 277 mm, the span the group footer's
    // sum uses.
    AddTable(layout,
             {column("[PrinterName]", "PrinterName", 90), column("[User]", "User", 40), column("[Job]", "Job Name", 80),
              column("[DateTimePrinted]", "Date", 42), column("[Pages]", "Pages", 25, true, ValueFormat::Integer)},
             QString());

    ReportGroup group;
    group.keyField = QStringLiteral("ComputerName");
    // Each computer's header, jobs and footer are kept together as one group.
    group.keepTogether = true;
    group.header.kind = BandKind::GroupHeader;
    group.header.height = 7;
    group.header.items = {boldText(QRectF(0, 1, 45, 5.5), QStringLiteral("[ComputerName]")),
                          boldValue(ReportItem::Kind::Field, QRectF(46, 1, 150, 5.5), QStringLiteral("ComputerName"))};
    group.footer.kind = BandKind::GroupFooter;
    group.footer.height = 8;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The job count sits at 61 mm; the page sum fills 252 to 276 mm, under the Pages column.
    group.footer.items = {boldText(QRectF(0, 1, 60, 5.5), QStringLiteral("[TotalJobsPrinted]")),
                          boldValue(ReportItem::Kind::Count, QRectF(61, 1, 25, 5.5), QString()),
                          boldText(QRectF(130, 1, 115, 5.5), QStringLiteral("[TotalPagesPrinted]"), right),
                          boldValue(ReportItem::Kind::Sum, QRectF(252, 1, 25 - 1, 5.5), QStringLiteral("Pages"))};
    // boldText left-aligns by default, and the sum is turned right so it lines up with the
    // right-aligned page values above it.
    group.footer.items.back().align = right;
    layout.group = group;

    layout.bands.push_back(PageFooterBand(kFixedPageFooter));
    return layout;
}

PreparedReport PrepareLocalPrintersReport(const Grid& printers, const ScanReportContext& context,
                                          const QDateTime& printerListDate)
{
    PreparedReport report;
    report.layout = LocalPrintersLayout();
    SetCommonVariables(report.variables, context);
    // The date is prefixed with the context's text 854, separated by a space.
    report.variables.set(QStringLiteral("ScanDate"),
                         context.text(854) + QLatin1Char(' ') + PrinterListDateText(printerListDate));
    setCaptions(report.variables, context,
                {{"IPAddress", 10}, {"ComputerName", 807}, {"PrinterName", 90}, {"Description", 722},
                 {"PrinterDriver", 91}, {"PrinterPort", 811}, {"ShareName", 812}, {"ReportType", 766}});

    report.records = RecordTable(PrinterTableFields());
    static const char* const fields[] = {"IPAddr",        "ComputerName", "PrinterName", "Description",
                                         "PrinterDriver", "PrinterPort",  "ShareName"};
    // Every record goes in front of the one before it: the last printer prints first.
    for (int row = printers.rowCount() - 1; row >= 1; --row) {
        const int record = report.records.append();
        // Grid columns 0 to 6 map in order onto the seven fields above.
        for (int col = 0; col < 7; ++col)
            report.records.setText(record, QString::fromLatin1(fields[col]), printers.cell(col, row));
    }
    return report;
}

PreparedReport PreparePrinterUsageReport(const Grid& usage, const ScanReportContext& context)
{
    PreparedReport report;
    report.layout = PrinterUsageLayout();
    SetCommonVariables(report.variables, context);
    // The usage title block has no scan-date line, and the variable is set empty.
    report.variables.set(QStringLiteral("ScanDate"), QString());
    setCaptions(report.variables, context,
                {{"ComputerName", 807}, {"PrinterName", 90}, {"User", 60}, {"Job", 499}, {"DateTimePrinted", 853},
                 {"Pages", 92}, {"Copies", 93}, {"Total", 119}, {"TotalPagesPrinted", 505},
                 {"TotalJobsPrinted", 921}, {"ReportType", 766}});

    report.records = RecordTable(JobTableFields());
    for (int row = usage.rowCount() - 1; row >= 1; --row) {
        // Rows without a computer name produce no record.
        if (usage.cell(0, row).isEmpty())
            continue;
        const int record = report.records.append();
        report.records.setText(record, QStringLiteral("ComputerName"), usage.cell(0, row));
        report.records.setText(record, QStringLiteral("PrinterName"), usage.cell(1, row));
        report.records.setText(record, QStringLiteral("User"), usage.cell(2, row));
        report.records.setText(record, QStringLiteral("Job Name"), usage.cell(3, row));
        // The grid's date cell and time cell are joined with a space into the one Date field.
        report.records.setText(record, QStringLiteral("Date"), usage.cell(4, row) + QLatin1Char(' ') + usage.cell(5, row));
        report.records.setInteger(record, QStringLiteral("Pages"), SafeStrToInt(usage.cell(6, row)));
    }
    return report;
}
