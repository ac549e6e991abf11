#include "ColumnIndex.h"
#include "ScanDate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QDateTime kScanned(QDate(2026, 3, 7), QTime(14, 5, 9));

TEST(ScanDate, TextRoundTripsUnderEachLocale)
{
    // Two-digit years (en_US, de_DE), AM/PM (en_US), a zone in brackets (es_ES).
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "nl_NL"}) {
        SCOPED_TRACE(name);
        const QLocale locale = QString::fromLatin1(name) == "C" ? QLocale::c() : QLocale(QString::fromLatin1(name));
        const QString text = ScanTimeText(kScanned, locale);
        EXPECT_FALSE(text.contains(QLatin1String("UTC"))) << text.toStdString();
        const auto back = ScanTimeFromText(text, locale);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(*back, kScanned);
    }
}

TEST(ScanDate, ReadsDateAloneAndShortTimeButNotOtherLocalesOrWords)
{
    const QLocale gb(QStringLiteral("en_GB"));
    EXPECT_EQ(ScanTimeFromText("07/03/2026 14:05", gb), QDateTime(QDate(2026, 3, 7), QTime(14, 5)));
    EXPECT_EQ(ScanTimeFromText(" 07/03/2026 ", gb), QDateTime(QDate(2026, 3, 7), QTime(0, 0)));
    const QLocale de(QStringLiteral("de_DE"));
    // Two-digit years fall within fifty years of today, either way.
    for (const int year : {QDate::currentDate().year() - 40, QDate::currentDate().year() + 40}) {
        const QString text = QStringLiteral("07.03.%1 14:05:09").arg(year % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(ScanTimeFromText(text, de), QDateTime(QDate(year, 3, 7), QTime(14, 5, 9))) << year;
    }
    // Written under other regional settings.
    EXPECT_EQ(ScanTimeFromText(ScanTimeText(kScanned, QLocale(QStringLiteral("en_US"))), de), std::nullopt);
    for (const char* text : {"", "   ", "yesterday", "31/02/2026 10:00:00", "07/03/2026 25:00:00"})
        EXPECT_EQ(ScanTimeFromText(QString::fromLatin1(text), gb), std::nullopt) << text;
}

class ScanDateOfFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildColumnIndexTable(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Acme_20260307_140509.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("IP Address\n");
        file.flush();  // a later flush would set the time again
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    static Grid gridWithScanTime(const QString& text)
    {
        Grid grid(85, 3);
        const int row = grid.addRow();
        grid.setCell(ColumnIndex(QStringLiteral("idxScanTime")), row, text);
        grid.setCell(ColumnIndex(QStringLiteral("idxScanTime")), grid.addRow(), QStringLiteral("not this row"));
        return grid;
    }

    QTemporaryDir dir;
    QString path;
    const QDateTime modified{QDate(2025, 11, 30), QTime(8, 15, 0)};
};

TEST_F(ScanDateOfFile, TakesTheFirstRowsScanTime)
{
    const QLocale locale = QLocale::system();
    EXPECT_EQ(ScanDateOfLoadedFile(gridWithScanTime(ScanTimeText(kScanned, locale)), path, locale), kScanned);
}

TEST_F(ScanDateOfFile, FallsBackToTheModificationTime)
{
    const QLocale gb(QStringLiteral("en_GB"));
    EXPECT_EQ(ScanDateOfLoadedFile(Grid(85, 3), path, gb), modified);                       // no rows
    EXPECT_EQ(ScanDateOfLoadedFile(gridWithScanTime(QString()), path, gb), modified);      // empty cell
    EXPECT_EQ(ScanDateOfLoadedFile(gridWithScanTime("3/7/26 2:05:09 PM"), path, gb), modified);  // en_US text
    EXPECT_FALSE(ScanDateOfLoadedFile(Grid(85, 3), dir.filePath("missing.csv"), gb).isValid());
}

} // namespace
