#pragma once

#include "Grid.h"
#include "render/ReportVariables.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What every scan report reads of the program: the three scan grids, the
// page in front, the scan dates, the settings of the Prepared and title
// lines, the language texts and the present time.
using TextLookup = std::function<QString(int number)>;

enum class ScanPage { Current = 0, Previous = 1, Comparison = 2 };

struct ScanReportContext {
    const Grid* current = nullptr;
    const Grid* previous = nullptr;
    const Grid* comparison = nullptr;
    int activePage = 0;
    QDateTime currentScanDate;
    QDateTime previousScanDate;
    QString preparedFor;
    QString preparedBy;
    QString programName;
    TextLookup text;
    QDateTime now;
};

// The scan page of a page index (0, 1, 2); none for the other pages.
std::optional<ScanPage> ScanPageOf(int activePage);
const Grid& SourceGrid(const ScanReportContext& context, ScanPage page);

// A date as the reports print it: the locale's weekday and month names, the
// day without a leading zero, the year, and the locale's short time.
QString ReportDateText(const QDateTime& when);

// "Current Scan", "Previous Scan" or "Scan Comparison".
QString ScanPageText(const ScanReportContext& context, ScanPage page);
// The scan-date line of a page; the comparison names both dates.
QString ScanDateLine(const ScanReportContext& context, ScanPage page);

// Prepared, ReportTitle, DateTime and PageText.
void SetCommonVariables(ReportVariables& variables, const ScanReportContext& context);
// The column captions of the summary and split reports.
void SetScanCaptionVariables(ReportVariables& variables, const ScanReportContext& context);

// The columns the scan reports read, looked up once per report: the scan
// columns on the scan pages, the difference columns on the comparison page.
struct ScanColumns {
    int ip = -1;
    int serialNumber = -1;
    int description = -1;
    int deviceTotal = -1;
    int totalCopy = -1;
    int totalPrint = -1;
    int monoTotal = -1;
    int colourTotal = -1;
    int fullColourCopies = -1;
    int fullColourPrints = -1;
    int bwCopies = -1;
    int bwPrints = -1;
    int colourPrice = -1;
    int bwPrice = -1;
    int colourFlag = -1;
    int inBothScans = -1;  // comparison page only
};
ScanColumns ScanColumnsFor(ScanPage page);

// A comparison row of a device found in both scans: its mark equals text 141 exactly.
bool InBothScans(const Grid& comparison, const ScanColumns& columns, int row, const QString& bothScansMark);

// The colour flag of a mono device, compared exactly.
inline const QString kMonoFlag = QStringLiteral("Mono");
