// The data and picture exports of a report, read back.
#include "ReportTestSupport.h"

#include "render/LayOut.h"
#include "render/ReportExport.h"
#include "render/ReportLogo.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include "ImmutableFile.h"
#include "RenameFlags.h"
#include "SmallFileSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace reporttest;

namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

QString readText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class ReportExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddRow(current, {{"idxIP", "10.8.0.1"}, {"idxSerialNumber", "S,1"}, {"idxDeviceDescription", "Laser \"A\""},
                         {"idxDeviceTotal", "1000"}, {"idxColour", "Mono"}, {"idxBWCost", "0.01"}});
        AddRow(current, {{"idxIP", "10.8.0.2"}, {"idxSerialNumber", "S2"}, {"idxDeviceDescription", "Copier"},
                         {"idxDeviceTotal", "250"}, {"idxColour", "Mono"}, {"idxBWCost", "0.02"}});
        report = *PrepareSummaryReport(Context(current, previous, comparison, 0), {true, false});
        report.pictures.insert("Picture1", ReportPicture{BuiltInReportLogo(), true});
        document = LayOutReport(report);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A chart report of `devices` bars: one page per dozen or so.
    ReportDocument chartPages(int devices) const
    {
        Grid many = ScanGrid();
        for (int i = 0; i < devices; ++i)
            AddRow(many, {{"idxIP", QStringLiteral("10.9.0.%1").arg(i + 1)}, {"idxDeviceTotal", "5"}});
        return LayOutReport(
            *PrepareUsageCharts(Context(many, previous, comparison, 0), ChartKind::TotalReading).report);
    }

    // A file of the user's own, with `bytes` in it.
    void userFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }

    QTemporaryDir dir;
    Grid current = ScanGrid();
    Grid previous = ScanGrid();
    Grid comparison = ComparisonGrid();
    PreparedReport report;
    ReportDocument document;
};

TEST_F(ReportExport, CsvAndTextHoldCaptionsRowsAndSums)
{
    ASSERT_TRUE(ExportReport(report, document, ReportExportFormat::Csv, path("r.csv")).ok);
    const QStringList csv = readText(path("r.csv")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 4);
    EXPECT_EQ(csv[0], "IP Address,Serial Number,Description,Device Total,Colour Copy Count,Colour Print Count,"
                      "B&W Copy Count,B&W Print Count,Cost per Page Colour,Cost per Page B&W,Total Cost");
    EXPECT_EQ(csv[1], "10.8.0.1,\"S,1\",\"Laser \"\"A\"\"\",1000,0,0,0,0,£0.00000,£0.01000,£10.00000");
    EXPECT_EQ(csv[3], "\"\",\"\",Totals,1250,0,0,0,0,\"\",\"\",£15.00000");

    ASSERT_TRUE(ExportReport(report, document, ReportExportFormat::Text, path("r.txt")).ok);
    const QStringList text = readText(path("r.txt")).split('\n');
    EXPECT_EQ(text[0], "Tarnwell Quillon");
    EXPECT_EQ(text[1], "Summary Report - All Devices - Current Scan");
    const int header = text.indexOf(QRegularExpression("^IP Address\\s+Serial Number.*"));
    ASSERT_GE(header, 0);
    EXPECT_TRUE(text[header + 2].startsWith("10.8.0.1    S,1"));
    // Right-aligned numbers end under their captions.
    const int captionEnd = text[header].indexOf("Device Total") + QStringLiteral("Device Total").size();
    EXPECT_EQ(text[header + 2].mid(captionEnd - 4, 4), "1000");
    EXPECT_TRUE(text.filter(QRegularExpression("Totals\\s+1250\\s")).size() == 1);
}

TEST_F(ReportExport, HtmlCarriesTheTableAndItsLogo)
{
    ASSERT_TRUE(ExportReport(report, document, ReportExportFormat::Html, path("r.html")).ok);
    const QString html = readText(path("r.html"));
    EXPECT_TRUE(html.contains("Summary Report - All Devices - Current Scan"));
    EXPECT_TRUE(html.contains("Laser &quot;A&quot;"));
    EXPECT_TRUE(html.contains("£15.00000"));
    EXPECT_TRUE(html.contains("src=\"data:image/png;base64,"));
}

TEST_F(ReportExport, PicturesOfEveryPage)
{
    for (const auto& [format, suffix, reader] :
         {std::tuple{ReportExportFormat::Png, "png", "png"}, std::tuple{ReportExportFormat::Jpeg, "jpg", "jpeg"},
          std::tuple{ReportExportFormat::Tiff, "tif", "tiff"}}) {
        SCOPED_TRACE(suffix);
        const QString file = path(QStringLiteral("one.%1").arg(suffix));
        ASSERT_TRUE(ExportReport(report, document, format, file).ok);
        QImageReader image(file);
        EXPECT_EQ(image.format(), reader);
        EXPECT_EQ(image.size(), QSize(1754, 1240));
    }
    // Several pages: numbered files, nothing under the chosen name itself.
    Grid many = ScanGrid();
    for (int i = 0; i < 25; ++i)
        AddRow(many, {{"idxIP", QStringLiteral("10.9.0.%1").arg(i + 1)}, {"idxDeviceTotal", "5"}});
    const PreparedReport charts = *PrepareUsageCharts(Context(many, previous, comparison, 0), ChartKind::TotalReading).report;
    QStringList written;
    ASSERT_TRUE(ExportReportImages(LayOutReport(charts), path("chart.png"), "PNG", 96, &written).ok);
    EXPECT_EQ(written, QStringList({path("chart_1.png"), path("chart_2.png")}));
    EXPECT_EQ(QImage(path("chart_2.png")).size(), QSize(1123, 794));
    EXPECT_FALSE(QFile::exists(path("chart.png")));
}

TEST_F(ReportExport, PicturesOnAFullDiskReplaceNoPageOfAnEarlierExport)
{
    Grid many = ScanGrid();
    for (int i = 0; i < 25; ++i)
        AddRow(many, {{"idxIP", QStringLiteral("10.9.0.%1").arg(i + 1)}, {"idxDeviceTotal", "5"}});
    const ReportDocument charts =
        LayOutReport(*PrepareUsageCharts(Context(many, previous, comparison, 0), ChartKind::TotalReading).report);
    ASSERT_TRUE(ExportReportImages(charts, path("sizes.png"), "PNG", 96).ok);
    const qint64 firstPage = QFileInfo(path("sizes_1.png")).size();
    ASSERT_GT(QFileInfo(path("sizes_2.png")).size(), 3 * 4096);

    QTemporaryDir small;
    ASSERT_TRUE(small.isValid());
    const testsupport::SmallFileSystem smallDisk(small.path().toStdString(), "1m");
    if (!smallDisk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    // The pages of an earlier export.
    const QString chart = small.filePath("chart.png");
    const QByteArray earlierPages[] = {"earlier page 1", "earlier page 2"};
    for (int p = 0; p < 2; ++p) {
        QFile page(small.filePath(QStringLiteral("chart_%1.png").arg(p + 1)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(earlierPages[p]);
    }

    // Room for the new first page, not for the second.
    const QByteArray filler = QFile::encodeName(small.filePath("filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    const off_t full = ::lseek(fd, 0, SEEK_END);
    EXPECT_EQ(::ftruncate(fd, full - (firstPage / 4096 + 2) * 4096), 0);
    ::close(fd);

    const FileResult result = ExportReportImages(charts, chart, "PNG", 96);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("chart_2.png")) << result.error.toStdString();
    EXPECT_EQ(readBytes(small.filePath("chart_1.png")), earlierPages[0]);
    EXPECT_EQ(readBytes(small.filePath("chart_2.png")), earlierPages[1]);
    EXPECT_EQ(QDir(small.path()).entryList(QDir::Files),
              QStringList({"chart_1.png", "chart_2.png", "filler"}));
}

// A picture export writes and replaces its own files only: files of the same
// stem that it does not write are the user's, whatever their number.
TEST_F(ReportExport, PicturesLeaveEveryFileTheyDoNotWrite)
{
    const ReportDocument twoPages = chartPages(25);
    ASSERT_EQ(document.pages.size(), 1u);
    ASSERT_EQ(twoPages.pages.size(), 2u);
    const struct {
        const ReportDocument* pages;
        const char* chosen;
        QStringList written;
        QStringList users;
    } cases[] = {
        {&document, "Site.png", {"Site.png"}, {"Site_1.png", "Site_2.png", "Site_3.png"}},
        {&twoPages, "chart.png", {"chart_1.png", "chart_2.png"}, {"chart.png", "chart_3.png", "chart_4.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        for (const QString& name : c.users + c.written)
            userFile(name, "the user's " + name.toUtf8());
        QStringList written;
        ASSERT_TRUE(ExportReportImages(*c.pages, path(c.chosen), "PNG", 96, &written).ok);
        QStringList expected;
        for (const QString& name : c.written) {
            expected << path(name);
            EXPECT_TRUE(QImage(path(name)).width() > 0) << name.toStdString();
        }
        EXPECT_EQ(written, expected);
        EXPECT_EQ(ReportExportFiles(*c.pages, ReportExportFormat::Png, path(c.chosen)), expected);
        for (const QString& name : c.users)
            EXPECT_TRUE(readBytes(path(name)) == "the user's " + name.toUtf8()) << name.toStdString() << " was changed";
    }
}

// All or nothing: a page whose file cannot be replaced (a folder of its name)
// fails the export before any other page is replaced.
TEST_F(ReportExport, APageThatCannotBeReplacedLeavesEveryOtherPageAsItWas)
{
    const ReportDocument charts = chartPages(45);
    const int pages = int(charts.pages.size());
    ASSERT_GE(pages, 3);
    for (const int folderPage : {1, 2, pages}) {
        SCOPED_TRACE(folderPage);
        QTemporaryDir place;
        QStringList names;
        for (int p = 1; p <= pages; ++p) {
            const QString name = QStringLiteral("chart_%1.png").arg(p);
            names << name;
            if (p == folderPage) {
                ASSERT_TRUE(QDir(place.path()).mkdir(name));
                continue;
            }
            QFile page(place.filePath(name));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write("earlier " + name.toUtf8());
        }
        const FileResult result = ExportReportImages(charts, place.filePath("chart.png"), "PNG", 96);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(names[folderPage - 1])) << result.error.toStdString();
        for (int p = 1; p <= pages; ++p) {
            if (p == folderPage)
                continue;
            EXPECT_TRUE(readBytes(place.filePath(names[p - 1])) == "earlier " + names[p - 1].toUtf8())
                << names[p - 1].toStdString() << " was replaced";
        }
        // No temporary file is left behind.
        EXPECT_EQ(QDir(place.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).size(),
                  pages);
    }
}

// A page whose rename fails only when it is made (a file the system keeps
// from being replaced) brings back the pages already placed before it, byte
// for byte, and takes away the one placed where no file was. Also where the
// file system cannot swap two names (exFAT, NTFS3, NFS, SMB). Once the page
// can be replaced, the export places every page and leaves nothing else.
TEST_F(ReportExport, APageWhoseRenameFailsPutsBackThePagesPlacedBeforeIt)
{
    const ReportDocument charts = chartPages(45);
    const int pages = int(charts.pages.size());
    ASSERT_GE(pages, 3);
    for (const bool canSwap : {true, false}) {
        SCOPED_TRACE(canSwap ? "names swapped" : "rename flags refused");
        QTemporaryDir place;
        QStringList names;
        // Earlier pages, but for the second, whose name is free.
        for (int p = 1; p <= pages; ++p) {
            names << place.filePath(QStringLiteral("chart_%1.png").arg(p));
            QFile page(names.last());
            ASSERT_TRUE(p == 2 || (page.open(QIODevice::WriteOnly) &&
                                   page.write("earlier page " + QByteArray::number(p)) > 0));
        }
        // Counts only the plain files in the folder, so a leftover temporary file would raise the
        // count.
        const auto folderFiles = [&] { return QDir(place.path()).entryList(QDir::Files).size(); };
        std::optional<testsupport::RenameFlagsRefused> refused;
        if (!canSwap)
            refused.emplace();

        FileResult result;
        {
            // The last page's file is made immutable only for this block, so this export fails at
            // that page; the second export further down runs after the block ends, when the page
            // can be replaced again.
            const testsupport::ImmutableFile stuck(names.last().toStdString());
            if (!stuck.made())
                GTEST_SKIP() << "cannot make a file immutable here";
            // The file chosen is chart.png, so the pages go to chart_1.png onwards and the last of
            // them is the stuck file.
            result = ExportReportImages(charts, place.filePath("chart.png"), "PNG", 96);
        }
        // The error must name the last page's file, the one that could not be replaced.
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QFileInfo(names.last()).fileName())) << result.error.toStdString();
        for (int p = 1; p <= pages; ++p) {
            if (p == 2)
                EXPECT_FALSE(QFile::exists(names[p - 1])) << "the page placed where no file was is left";
            else
                EXPECT_TRUE(readBytes(names[p - 1]) == "earlier page " + QByteArray::number(p))
                    << "page " << p << " was replaced";
        }
        // Nothing but the earlier pages is left in the folder.
        EXPECT_EQ(folderFiles(), pages - 1);

        // With the file no longer stuck, the same export succeeds: every name now holds a PNG, and
        // the folder holds exactly one file per page.
        ASSERT_TRUE(ExportReportImages(charts, place.filePath("chart.png"), "PNG", 96).ok);
        for (const QString& name : names)
            EXPECT_EQ(QImageReader(name).format(), "png") << name.toStdString();
        EXPECT_EQ(folderFiles(), pages);
    }
}

TEST_F(ReportExport, AFolderThatCannotBeWrittenGivesAnError)
{
    // For every export format, a path inside a folder that does not exist must fail with a message
    // rather than succeed silently; ReportExportExtension gives the suffix for each format.
    for (const ReportExportFormat format : kReportExportFormats) {
        const FileResult result = ExportReport(report, document, format, "/no/such/folder/report" +
                                                                             ReportExportExtension(format));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

} // namespace
