#pragma once

#include "Grid.h"
#include "scan/ScanReportContext.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

// Shared by the report tests.
namespace reporttest {

// A GUI application (fonts), the en_GB locale (money as "£1.00000"), the
// column table and the shipped language table, set up once per test program
// that registers it.
class ReportEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

using Cells = std::initializer_list<std::pair<const char*, QString>>;

// The three scan grids with their captions.
Grid ScanGrid();
Grid ComparisonGrid();
// Appends a row and sets its cells by column key.
int AddRow(Grid& grid, Cells cells);

// English texts of the shipped language table (column 1..6 for others).
TextLookup Texts(int languageColumn = 1);

// A context on `page` of the three grids, fixed dates and settings.
ScanReportContext Context(const Grid& current, const Grid& previous, const Grid& comparison, int page);

// Text of a PDF through pdftotext (-layout when asked), NFKC-normalised with
// every kind of space made a plain blank.
QString PdfText(const QString& pdfPath, bool layout = true);
// One string per page.
QStringList PdfPages(const QString& pdfPath);
// The output of pdfinfo.
QString PdfInfo(const QString& pdfPath);
int PdfPageCount(const QString& pdfPath);

} // namespace reporttest
