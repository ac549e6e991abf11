/*
 * Gives each scan page its grid, column set, captions and date line, and fills the report
 * variables every scan report shares. ScanPageOf turns a page index into the ScanPage the other
 * functions take.
 */
#include "ScanReportContext.h"

#include "ColumnIndex.h"

#include <QLocale>

std::optional<ScanPage> ScanPageOf(int activePage)
{
    // Only indices 0 to 2 name a page; any other index gives nullopt, which callers must handle.
    switch (activePage) {
    case 0:
        return ScanPage::Current;
    case 1:
        return ScanPage::Previous;
    case 2:
        return ScanPage::Comparison;
    default:
        return std::nullopt;
    }
}

const Grid& SourceGrid(const ScanReportContext& context, ScanPage page)
{
    // A missing grid reads as one shared empty grid, so callers need no null check.
    static const Grid empty;
    // Any page but Current and Previous takes the comparison grid.
    const Grid* grid = page == ScanPage::Current    ? context.current
                       : page == ScanPage::Previous ? context.previous
                                                    : context.comparison;
    return grid ? *grid : empty;
}

QString ReportDateText(const QDateTime& when)
{
    // An invalid date prints as nothing, leaving only the label before it.
    if (!when.isValid())
        return {};
    const QLocale locale;
    // A long date with the weekday and full month name in the locale's language, then the locale's
    // short time.
    return locale.toString(when.date(), QStringLiteral("dddd d MMMM yyyy")) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::ShortFormat);
}

QString ScanPageText(const ScanReportContext& context, ScanPage page)
{
    return context.text(746 + static_cast<int>(page));
}

QString ScanDateLine(const ScanReportContext& context, ScanPage page)
{
    const QString blank = QStringLiteral(" ");
    switch (page) {
    case ScanPage::Current:
        return context.text(854) + blank + ReportDateText(context.currentScanDate);
    case ScanPage::Previous:
        return context.text(854) + blank + ReportDateText(context.previousScanDate);
    case ScanPage::Comparison:
        // The comparison line names both scans, the previous one first, each after its own label.
        return context.text(855) + blank + ReportDateText(context.previousScanDate) + blank + context.text(856) +
               blank + ReportDateText(context.currentScanDate);
    }
    return {};
}

void SetCommonVariables(ReportVariables& variables, const ScanReportContext& context)
{
    const QString blank = QStringLiteral(" ");
    // Without preparedFor the variable holds a single blank instead of a sentence with an empty
    // name.
    variables.set(QStringLiteral("Prepared"),
                  context.preparedFor.isEmpty()
                      ? blank
                      : context.text(851) + blank + context.preparedFor + blank + context.text(852) + blank +
                            context.preparedBy);
    variables.set(QStringLiteral("ReportTitle"), context.programName);
    variables.set(QStringLiteral("DateTime"), context.text(853) + blank + ReportDateText(context.now));
    variables.set(QStringLiteral("PageText"), context.text(121));
}

void SetScanCaptionVariables(ReportVariables& variables, const ScanReportContext& context)
{
    static const std::pair<const char*, int> captions[] = {
        {"IPAddress", 10},        {"SerialNumber", 284},    {"Description", 722}, {"DeviceTotal", 777},
        {"ColourCopyCount", 918}, {"ColourPrintCount", 919}, {"BWCopyCount", 783}, {"BWPrintCount", 781},
        {"CostPerPage", 569},     {"Colour", 332},          {"BW", 531},          {"TotalCost", 917},
        {"Totals", 927},
    };
    // Each caption variable takes the program text of its number, under the name that layout
    // templates use as [Name].
    for (const auto& [name, number] : captions)
        variables.set(QString::fromLatin1(name), context.text(number));
}

ScanColumns ScanColumnsFor(ScanPage page)
{
    const bool comparison = page == ScanPage::Comparison;
    // On the comparison page the difference columns are used: "DeviceTotal" becomes
    // idxDifDeviceTotal instead of idxDeviceTotal.
    auto key = [comparison](const char* name) {
        return ColumnIndex((comparison ? QStringLiteral("idxDif") : QStringLiteral("idx")) + QLatin1String(name));
    };
    ScanColumns c;
    // Address, serial number and description use the same column on every page.
    c.ip = ColumnIndex(QStringLiteral("idxIP"));
    c.serialNumber = ColumnIndex(QStringLiteral("idxSerialNumber"));
    c.description = ColumnIndex(QStringLiteral("idxDeviceDescription"));
    c.deviceTotal = key("DeviceTotal");
    c.totalCopy = key("TotalCopy");
    c.totalPrint = key("TotalPrint");
    c.monoTotal = key("MonoTotal");
    c.colourTotal = key("ColourTotal");
    c.fullColourCopies = key("FullColourCopyCount");
    c.fullColourPrints = key("FullColourPrintCount");
    c.bwCopies = key("BWCopyCount");
    c.bwPrints = key("BWPrintCount");
    c.colourPrice = key("ColourCost");
    c.bwPrice = key("BWCost");
    c.colourFlag = key("Colour");
    // Only the comparison page sets inBothScans; the other pages keep its default from
    // ScanColumns.
    if (comparison)
        c.inBothScans = ColumnIndex(QStringLiteral("idxdifInBothScan"));
    return c;
}

bool InBothScans(const Grid& comparison, const ScanColumns& columns, int row, const QString& bothScansMark)
{
    // A negative column, as on the pages without one, counts as not in both scans.
    return columns.inBothScans >= 0 && comparison.cell(columns.inBothScans, row) == bothScansMark;
}
