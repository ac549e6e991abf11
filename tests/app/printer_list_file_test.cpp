// The printer page's list file: only a file whose first row is a printer
// list's, in any language of the table, is read, and the page keeps its own
// captions.
#include "GridCaptions.h"
#include "GridCsv.h"
#include "Language.h"
#include "Paths.h"
#include "PrinterListFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class PrinterListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTableForTests();
        ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ResetLanguageTableForTests(); }

    QString write(const char* name, const QByteArray& content) const
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(testsupport::writeFile(path, content));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PrinterListFile, HeaderIsAPrinterListsInAnyLanguage)
{
    for (int column = 1; column <= 6; ++column)
        EXPECT_TRUE(IsPrinterListHeader(LocalPrinterGridCaptions(column))) << column;

    const QStringList english = LocalPrinterGridCaptions(1);
    const QStringList german = LocalPrinterGridCaptions(3);
    ASSERT_NE(english, german);
    struct Case {
        const char* what;
        QStringList header;
        bool list;
    };
    const Case cases[] = {
        {"design captions", LocalPrinterGridDesignCaptions(), true},
        {"other letter case", QStringList(german).replaceInStrings(QStringLiteral("e"), QStringLiteral("E")), true},
        {"columns of the user's own after the seventh", english + QStringList{"Notes", "Floor"}, true},
        {"a scan file's header", ScanGridCaptions(1), false},
        {"a scan file's header in German", ScanGridCaptions(3), false},
        {"the share name missing", english.mid(0, 6), false},
        {"a usage list's header", {"Computer", "Printer"}, false},
        {"no header", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPrinterListHeader(c.header), c.list) << c.what;
}

TEST_F(PrinterListFile, LoadKeepsThePagesCaptionsAndRefusesAScanFile)
{
    Grid page(kLocalPrinterGridColumns);
    page.setCaptions(LocalPrinterGridCaptions(1));
    page.setRowCells(page.addRow(), {"10.0.0.9", "PC-09", "Old printer"});
    const Grid before = page;

    // A scan file: refused, the page as it was.
    const QString scan = write("Acme_20260301_101500.csv",
                               (ScanGridCaptions(1).join(',') + "\r\n10.0.0.1,S1,Printer A\r\n"
                                                                 "\"Range: 10.0.0.1 - 10.0.0.254\"\r\n")
                                   .toUtf8());
    const PrinterListLoad refused = LoadPrinterList(page, scan);
    EXPECT_TRUE(refused.notAPrinterList);
    EXPECT_FALSE(refused.result.ok);
    EXPECT_EQ(page.captions(), before.captions());
    EXPECT_EQ(page.rowCount(), 2);
    EXPECT_EQ(page.rowCells(1), before.rowCells(1));

    // A list saved in German, its delimiter and quotes as a spreadsheet
    // writes them: its rows, the page's English captions.
    const QString german = write("Acme_printers.csv",
                                 (LocalPrinterGridCaptions(3).join(';') +
                                  "\r\n;;;;;;\r\n10.0.0.5;PC-05;\"Laser; 2nd floor\";;;USB001;Laser\r\n")
                                     .toUtf8());
    const PrinterListLoad loaded = LoadPrinterList(page, german);
    EXPECT_TRUE(loaded.result.ok) << loaded.result.error.toStdString();
    EXPECT_FALSE(loaded.notAPrinterList);
    EXPECT_EQ(page.captions(), LocalPrinterGridCaptions(1));
    ASSERT_EQ(page.rowCount(), 2);  // the empty row is no printer
    EXPECT_EQ(page.rowCells(1),
              (QStringList{"10.0.0.5", "PC-05", "Laser; 2nd floor", "", "", "USB001", "Laser"}));

    // An empty file is an error of its own, and the page stays.
    const PrinterListLoad empty = LoadPrinterList(page, write("empty_printers.csv", ""));
    EXPECT_FALSE(empty.notAPrinterList);
    EXPECT_EQ(empty.result.error, "File is empty");
    EXPECT_EQ(page.rowCount(), 2);
}

} // namespace
