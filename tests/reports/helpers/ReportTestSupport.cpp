/*
 * Sets up the process-wide Qt state the report tests need and supplies helpers: captioned scan and
 * comparison grids, rows filled by column key, a ScanReportContext with fixed values, and PDF
 * readback through the external pdftotext and pdfinfo tools. ReportEnvironment::SetUp must run
 * before any helper that resolves column keys or texts, because ColumnIndex and LanguageText read
 * the tables it loads. Both PDF helpers go through one private runner.
 */
#include "ReportTestSupport.h"

#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "Language.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

namespace reporttest {

void ReportEnvironment::SetUp()
{
    // These are set before the application is built, so Qt uses the offscreen platform and needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "en_GB.UTF-8");
    // QGuiApplication keeps references to argc and argv, so they are static to outlive this call.
    // The static pointer means a second SetUp reuses the first application instead of building
    // another.
    static int argc = 1;
    static char name[] = "report_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // A negative index for a known key means the column table is not built yet, so it is built
    // once per process.
    if (ColumnIndex(QStringLiteral("idxIP")) < 0)
        BuildColumnIndexTable();
    ResetLanguageTableForTests();
    LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"));
}

namespace {

QString normalised(QString text)
{
    // NFKC folds compatibility characters to their plain forms. Narrow no-break and no-break
    // spaces then become ordinary blanks, so tests can match plain strings.
    text = text.normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait's result is ignored. Whatever output arrived is returned, and a tool that fails to
    // start yields an empty string.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

Grid ScanGrid()
{
    Grid grid(kScanGridColumns, kScanGridFixedColumns);
    grid.setCaptions(ScanGridDesignCaptions(false));
    return grid;
}

Grid ComparisonGrid()
{
    Grid grid(kComparisonGridColumns, kScanGridFixedColumns);
    grid.setCaptions(ComparisonGridDesignCaptions());
    return grid;
}

int AddRow(Grid& grid, Cells cells)
{
    const int row = grid.addRow();
    for (const auto& [key, value] : cells) {
        const int col = ColumnIndex(QLatin1String(key));
        EXPECT_GE(col, 0) << key;
        grid.setCell(col, row, value);
    }
    return row;
}

TextLookup Texts(int languageColumn)
{
    return [languageColumn](int number) { return LanguageText(languageColumn, number); };
}

ScanReportContext Context(const Grid& current, const Grid& previous, const Grid& comparison, int page)
{
    ScanReportContext c;
    c.current = &current;
    c.previous = &previous;
    c.comparison = &comparison;
    c.activePage = page;
    // The timestamps are fixed, so the date texts in reports are the same on every run.
    c.currentScanDate = QDateTime(QDate(2026, 6, 1), QTime(14, 30));
    c.previousScanDate = QDateTime(QDate(2026, 3, 2), QTime(9, 15));
    c.preparedFor = QStringLiteral("Harbour Clinic");
    c.preparedBy = QStringLiteral("Quendrik Ltd");
    c.programName = QStringLiteral("Tarnwell Quillon");
    c.text = Texts();
    c.now = QDateTime(QDate(2026, 6, 2), QTime(10, 5));
    return c;
}

QString PdfText(const QString& pdfPath, bool layout)
{
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << pdfPath << QStringLiteral("-");
    return normalised(run(QStringLiteral("pdftotext"), arguments));
}

QStringList PdfPages(const QString& pdfPath)
{
    // pdftotext ends each page with a form feed, so a two-page file splits into three pieces and
    // the empty last one is dropped.
    QStringList pages = PdfText(pdfPath).split(QChar(0x0C));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfInfo(const QString& pdfPath)
{
    return run(QStringLiteral("pdfinfo"), {pdfPath});
}

int PdfPageCount(const QString& pdfPath)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(PdfInfo(pdfPath));
    // Returns -1 when pdfinfo printed no "Pages:" line, for example for an unreadable file.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace reporttest
