// The save dialogs of the current scan and the comparison offer every export
// and write the chosen one; a failed export is an error and leaves no file.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "FileDialogs.h"
#include "Language.h"
#include "MainWindow.h"
#include "RunSettings.h"
#include "ScanDate.h"
#include "export/ExportRows.h"
#include "Workbook.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// Looks a column up by its key through ColumnIndex, so the tests address cells by key rather than
// by position.
int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

// Gives an empty array when the file can't be opened, so a missing export just fails the
// startsWith and contains checks that follow.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts from a fresh program whose client folder is a temporary directory, with a main
// window whose services are a RecordingServices that answers file dialogs and collects error
// messages.
class ExportDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }

    void SetUp() override
    {
        ASSERT_TRUE(guitest::freshProgram());
        RunSettings& s = AppSettings();
        s.clientName = "Acme";
        s.clientFolder = dir.path();
        // Templates are looked up under the program folder; the CST test below points it at the
        // empty temporary directory so that its template is missing.
        s.programFolder = QStringLiteral(QUILLON_SOURCE_DIR "/resources/");
        s.previousScanDate = QDateTime(QDate(2026, 10, 1), QTime(9, 0));
        s.currentScanDate = s.previousScanDate.addDays(10);

        // The raw pointer is taken before ownership moves into the window, so services stays valid
        // exactly as long as window lives.
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        // Both grids get one device with the same IP, serial and MAC, so the comparison pairs
        // them; its total is 2000 in the current scan and 1000 in the previous.
        for (Grid* grid : {&window->asgCurrentScan, &window->asgPreviousScan}) {
            const int row = grid->addRow();
            grid->setCell(col("idxIP"), row, "10.0.0.1");
            grid->setCell(col("idxSerialNumber"), row, "SN1");
            grid->setCell(col("idxMACAddress"), row, "00 11 22 33 44 55");
            grid->setCell(col("idxDeviceTotal"), row, grid == &window->asgCurrentScan ? "2000" : "1000");
            for (const char* key : {"idxLargeBW", "idxLargeColour", "idxMonoTotal", "idxColourTotal"})
                grid->setCell(col(key), row, "0");
            grid->setCell(col("idxScanTime"), row, ScanTimeText(s.currentScanDate));
        }
    }

    void TearDown() override
    {
        // The window owns the recording services, so services dangles from here on until the next
        // SetUp.
        window.reset();
        guitest::forgetProgram();
    }

    // Answers the current scan's Save As in Qt's dialog, as the window shows
    // it: the name typed, the file type chosen, Save pressed.
    void answerScanSave(const QString& name, int fileType)
    {
        // The lambda copies name and fileType, so a later call replaces the answer; it records the
        // offered filters, shows the real dialog through ExecFileDialog while
        // guitest::answerNextFileDialog types the name, picks the type and presses Save, and
        // returns what the dialog gave back.
        services->onFileDialog = [this, name, fileType](const FileDialogRequest& request) {
            scanFilters = request.filters;
            FileDialogChoice choice;
            EXPECT_TRUE(guitest::answerNextFileDialog([&] { choice = ExecFileDialog(request, window.get()); }, name,
                                                      fileType)
                            .typed);
            return choice;
        };
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
    QStringList scanFilters;
};

TEST_F(ExportDialogs, ComparisonSaveOffersAndWritesEachExport)
{
    int fileType = 0;
    QString path;
    // The stub answers without showing a dialog and captures path and fileType by reference, so
    // each trigger in the loop gets that iteration's values.
    services->onFileDialog = [&](const FileDialogRequest&) { return FileDialogChoice{path, fileType, {path}}; };
    const std::vector<FileDialogRequest>& requests = services->fileRequests;
    // fileType counts the offered filters from 1: type 2 picks "DocuAudit Excel File (*.xls)", 3
    // the Compass CSV and 4 the XOPA CSV, matching the file names; starts is what each written
    // file must begin with.
    const struct {
        int type;
        const char* name;
        QByteArray starts;
    } cases[] = {
        {2, "audit.xls", QByteArray::fromHex("D0CF11E0A1B11AE1")},
        {3, "compass.csv", "Date,Account Name,"},
        {4, "xopa.csv", "Description,Make,Model,Total Volume,"},
    };
    for (const auto& c : cases) {
        fileType = c.type;
        path = dir.filePath(c.name);
        window->popComparisonSaveAs->trigger();
        EXPECT_TRUE(contents(path).startsWith(c.starts)) << c.name;
    }
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().filters,
              QStringList({"Printer Information (*.csv)", "DocuAudit Excel File (*.xls)", "Compass Format CSV (*.csv)",
                           "Xerox XOPA File (*.csv)"}));
    EXPECT_TRUE(contents(dir.filePath("compass.csv")).contains(",3131,9090,36865"));
    // None of the three exports may have reported an error; the message lists any that did.
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(ExportDialogs, ComparisonExportsPastTheirBoundAreRefusedWithAMessageThatNamesIt)
{
    // Devices that all report the MAC of the fixture's device: every current
    // row pairs with every previous row, 1001 x 1000 pairs.
    for (Grid* grid : {&window->asgCurrentScan, &window->asgPreviousScan}) {
        const int devices = grid == &window->asgCurrentScan ? 1000 : 999;
        for (int i = 0; i < devices; ++i) {
            const int row = grid->addRow();
            grid->setCell(col("idxIP"), row, QStringLiteral("10.3.%1.%2").arg(i / 250).arg(i % 250 + 1));
            grid->setCell(col("idxMACAddress"), row, "00 11 22 33 44 55");
            grid->setCell(col("idxDeviceTotal"), row, "1000");
        }
    }
    int fileType = 0;
    QString path;
    services->onFileDialog = [&](const FileDialogRequest&) { return FileDialogChoice{path, fileType, {path}}; };
    // Both numbers in the expected message use the system locale's format, so the check holds in
    // whatever locale the test runs.
    const QLocale locale = QLocale::system();
    // The row counts follow from the pairs: 1001 × 1000 = 1001000 for the XLS and XOPA exports,
    // and twice that, 2002000, for Compass.
    const struct {
        int type;
        const char* name;
        qint64 rows;
    } cases[] = {{2, "audit.xls", 1001000}, {3, "compass.csv", 2002000}, {4, "xopa.csv", 1001000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors are cleared per case so that exactly one refusal is counted for each export.
        services->errors.clear();
        fileType = c.type;
        path = dir.filePath(c.name);
        window->popComparisonSaveAs->trigger();
        ASSERT_EQ(services->errors.size(), 1);
        EXPECT_EQ(services->errors[0].toStdString(),
                  LanguageText(AppSettings().languageColumn, 1352)
                      .arg(locale.toString(c.rows), locale.toString(kMaxExportRows))
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(ExportDialogs, ScanSaveOffersAssetDbAndCst)
{
    // With three filters offered, type 2 is "AssetDB Format CSV (*.csv)", so the name typed
    // without an extension is written as assets.csv.
    answerScanSave("assets", 2);
    window->popScanSaveAs->trigger();
    EXPECT_EQ(scanFilters, QStringList({"Printer Information (*.csv)", "AssetDB Format CSV (*.csv)",
                                        "Samsung CST Format (*.xls)"}));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("assets.csv")));
    EXPECT_TRUE(contents(dir.filePath("assets.csv")).startsWith("IP Address,Serial No,"));

    // Type 3 is the Samsung CST filter, so the file is cst.xls.
    answerScanSave("cst", 3);
    window->popScanSaveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("cst.xls")));
    const QByteArray bytes = contents(dir.filePath("cst.xls"));
    std::string error;
    // The written bytes are parsed back as a workbook; a null result comes with the reason in
    // error.
    const auto wb = workbook::Workbook::read(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             std::size_t(bytes.size()), error);
    ASSERT_TRUE(wb) << error;
    // The client name set in SetUp must appear in the written workbook, and the cell at (3, 24)
    // must carry a date format.
    EXPECT_EQ(wb->cell(3, 2)->text, "Acme");
    EXPECT_EQ(wb->cell(3, 24)->numberFormat, "YYYY-MM-DD");
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(ExportDialogs, CstWithoutItsTemplateIsAnErrorAndWritesNothing)
{
    // The program folder now points at the empty temporary directory, so the CST template can't be
    // found there.
    AppSettings().programFolder = dir.path() + "/";
    answerScanSave("cst.xls", 3);
    window->popScanSaveAs->trigger();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors.first().contains("CST_1st_Assessment_Data_revised.xls")) << services->errors.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cst.xls")));
}

} // namespace
