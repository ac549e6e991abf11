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

QLocale localeNamed(const char* name)
{
    return QLatin1String(name) == QLatin1String("C") ? QLocale::c() : QLocale(QString::fromLatin1(name));
}

TEST_F(ScanDateOfFile, TakesTheFirstRowsScanTime)
{
    const QLocale locale = QLocale::system();
    const LoadedScanDate date = ScanDateOfLoadedFile(gridWithScanTime(ScanTimeText(kScanned, locale)), path, locale);
    EXPECT_EQ(date.when, kScanned);
    EXPECT_FALSE(date.fromFileTime);
}

// A scan file written under one regional setting and opened under another:
// its scan time is taken when no common date order reads it as another date,
// else the file's time stands in. The session's own formats read first.
TEST_F(ScanDateOfFile, FileFromOtherRegionalSettingsIsReadOnlyWhenItsDateIsSure)
{
    const QDateTime dayAndMonthAlike(QDate(2026, 3, 4), QTime(13, 5, 6));  // 4 March, or 3 April month first
    const QDateTime dayAbove12(QDate(2026, 3, 13), QTime(13, 5, 6));       // no thirteenth month
    struct Case {
        const char* writer;
        QDateTime scanned;
        const char* sessions;
        bool read;
    };
    const Case cases[] = {
        // Day first with a 12-hour clock ("4/3/26 1:05:06 PM"): American 3 April too.
        {"en_AU", dayAndMonthAlike, "C en_GB de_DE fr_FR es_ES", false},
        {"en_NZ", dayAndMonthAlike, "C en_GB de_DE fr_FR", false},
        {"en_IN", dayAndMonthAlike, "C en_GB de_DE fr_FR", false},
        {"en_AU", dayAbove12, "C en_US en_GB de_DE fr_FR", true},
        {"en_NZ", dayAbove12, "C en_US en_GB de_DE fr_FR", true},
        {"en_IN", dayAbove12, "C en_US en_GB de_DE fr_FR", true},
        {"en_AU", dayAndMonthAlike, "en_AU", true},
        // Year first: no other order reads a four-digit year first.
        {"en_CA", dayAndMonthAlike, "C en_US en_GB de_DE fr_FR en_AU", true},
        {"en_ZA", dayAndMonthAlike, "C en_US en_GB de_DE fr_FR en_AU", true},
        {"ja_JP", dayAndMonthAlike, "C en_US en_GB de_DE fr_FR en_AU", true},
        // Month first: the day-first reading differs.
        {"en_US", dayAndMonthAlike, "C en_GB de_DE fr_FR", false},
        {"en_US", dayAndMonthAlike, "en_US", true},
        {"en_US", dayAbove12, "C en_GB de_DE fr_FR en_AU", true},
        // Day first with slashes and a 24-hour clock: month first reads it too.
        {"fr_FR", dayAndMonthAlike, "C en_US de_DE en_AU", false},
        {"fr_FR", dayAndMonthAlike, "en_GB", true},  // the same form
        {"es_ES", dayAndMonthAlike, "C en_US de_DE fr_FR", false},
        {"fr_FR", dayAbove12, "C en_US de_DE en_AU", true},
        // Dots, dashes and month names are written day first only.
        {"de_DE", dayAndMonthAlike, "C en_US en_GB fr_FR en_AU", true},
        {"nl_NL", dayAndMonthAlike, "C en_US en_GB de_DE fr_FR", true},
        {"C", dayAndMonthAlike, "en_US en_GB de_DE fr_FR en_AU", true},
    };
    for (const Case& c : cases) {
        const QString text = ScanTimeText(c.scanned, localeNamed(c.writer));
        for (const QString& session : QString::fromLatin1(c.sessions).split(QLatin1Char(' '))) {
            SCOPED_TRACE(std::string(c.writer) + " wrote \"" + text.toStdString() + "\", read in " +
                         session.toStdString());
            const LoadedScanDate date =
                ScanDateOfLoadedFile(gridWithScanTime(text), path, localeNamed(session.toLatin1().constData()));
            EXPECT_EQ(date.fromFileTime, !c.read);
            EXPECT_EQ(date.when.toString(Qt::ISODate).toStdString(),
                      (c.read ? c.scanned : modified).toString(Qt::ISODate).toStdString());
        }
    }
}

TEST_F(ScanDateOfFile, FallsBackToTheModificationTime)
{
    struct Case {
        const char* session;
        const char* text;
        bool readsScanTime;
    };
    const Case cases[] = {
        {"de_DE", nullptr, false},        // no rows
        {"de_DE", "", false},             // empty cell
        {"de_DE", "yesterday", false},    // no format reads it
        {"de_DE", "1/5/26", false},       // en_US reads 5 January, es_ES 1 May
        {"en_US", "1/5/26", true},        // the session's own format reads it first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + (c.text ? c.text : "<no rows>"));
        const Grid grid = c.text ? gridWithScanTime(QString::fromLatin1(c.text)) : Grid(85, 3);
        const LoadedScanDate date = ScanDateOfLoadedFile(grid, path, localeNamed(c.session));
        EXPECT_EQ(date.fromFileTime, !c.readsScanTime);
        EXPECT_EQ(date.when, c.readsScanTime ? QDateTime(QDate(2026, 1, 5), QTime(0, 0)) : modified);
    }
    EXPECT_FALSE(ScanDateOfLoadedFile(Grid(85, 3), dir.filePath("missing.csv")).when.isValid());
}

} // namespace
