#include "ColumnIndex.h"
#include "ScanDate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <vector>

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
    const ScanTimeChoice date = ScanDateOfLoadedFile(gridWithScanTime(ScanTimeText(kScanned, locale)), path, locale);
    EXPECT_EQ(date.when, kScanned);
    EXPECT_FALSE(date.fromReference);
}

// A scan file written under one regional setting and opened under another,
// its time months away from its scan: its scan time is taken when no common
// date order reads it as another date or the session's own formats read it,
// else the file's time stands in.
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
        // A thirteenth day is no month, but a two-digit year first reads
        // "13/3/26" as 26 March 2013.
        {"en_AU", dayAbove12, "C en_US en_GB de_DE fr_FR", false},
        {"en_NZ", dayAbove12, "C en_US en_GB de_DE fr_FR", false},
        {"en_IN", dayAbove12, "C en_US en_GB de_DE fr_FR", false},
        {"en_AU", dayAbove12, "en_AU", true},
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
            const ScanTimeChoice date =
                ScanDateOfLoadedFile(gridWithScanTime(text), path, localeNamed(session.toLatin1().constData()));
            EXPECT_EQ(date.fromReference, !c.read);
            EXPECT_EQ(date.when.toString(Qt::ISODate).toStdString(),
                      (c.read ? c.scanned : modified).toString(Qt::ISODate).toStdString());
        }
    }
}

// A scan file written under one regional setting and opened under another.
// Its time kept (a copy that kept it, or the file where the scan wrote it),
// the file's time settles every text that reads more than one way: the scan's
// date, no notice. Touched weeks later, the file's time settles nothing: the
// scan's date, or a notice that names the scan's date among the readings;
// never another date in silence.
TEST(ScanDateOfFileTable, EveryWriterAndReaderGivesTheScanDateOrSaysSo)
{
    const char* const writers[] = {"en_US", "en_AU", "en_GB", "de_DE", "fr_FR", "eu_ES", "nl_NL", "ja_JP", "sv_SE"};
    const char* const readers[] = {"en_US", "en_AU", "de_DE", "eu_ES", "ja_JP"};
    // Day and month both 12 or less; a two-digit day that also reads as a
    // year ("26/3/20" in Basque is 20 March 2026); a time near midnight.
    const QDateTime scans[] = {QDateTime(QDate(2026, 3, 4), QTime(13, 5, 6)),
                               QDateTime(QDate(2026, 3, 20), QTime(8, 15, 30)),
                               QDateTime(QDate(2025, 11, 12), QTime(23, 40, 0))};
    BuildColumnIndexTable();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int wrongInSilence = 0, keptNotTheScanDate = 0;
    for (const QDateTime& scanned : scans) {
        // A scan file is written when its scan ends.
        const struct {
            const char* name;
            QDateTime modified;
        } times[] = {{"kept", scanned.addSecs(7 * 60)}, {"fresh", scanned.addDays(7 * 7)}};
        for (const auto& time : times) {
            const QString path = dir.filePath(QStringLiteral("scan.csv"));
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("IP Address\n");
                file.flush();
                ASSERT_TRUE(file.setFileTime(time.modified, QFileDevice::FileModificationTime));
            }
            for (const char* writer : writers) {
                const QString text = ScanTimeText(scanned, localeNamed(writer));
                Grid grid(85, 3);
                grid.setCell(ColumnIndex(QStringLiteral("idxScanTime")), grid.addRow(), text);
                for (const char* reader : readers) {
                    SCOPED_TRACE(std::string(writer) + " wrote \"" + text.toStdString() + "\" (" + time.name +
                                 "), read in " + reader);
                    const ScanTimeChoice date = ScanDateOfLoadedFile(grid, path, localeNamed(reader));
                    const bool told = date.fromReference || !date.otherReadings.empty();
                    const std::string taken = date.when.toString(Qt::ISODate).toStdString();
                    if (date.when != scanned && !told)
                        ++wrongInSilence;
                    if (QLatin1String(time.name) == QLatin1String("kept")) {
                        EXPECT_EQ(taken, scanned.toString(Qt::ISODate).toStdString());
                        EXPECT_FALSE(told);
                        keptNotTheScanDate += date.when != scanned || told;
                    } else if (date.when != scanned) {
                        EXPECT_TRUE(told) << "taken in silence: " << taken;
                    }
                    // A notice offers the scan's date among what the text reads as.
                    if (!date.otherReadings.empty()) {
                        EXPECT_TRUE(date.when == scanned || std::count(date.otherReadings.cbegin(),
                                                                       date.otherReadings.cend(), scanned) == 1);
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrongInSilence, 0);
    EXPECT_EQ(keptNotTheScanDate, 0);
}

// What a text that reads several ways is taken as when the reference time does
// not settle it, and what the user is offered besides.
TEST(ChooseScanTime, UnsettledTakesTheSessionsReadingElseTheReferenceAndNamesTheOthers)
{
    const QDateTime march4(QDate(2026, 3, 4), QTime(13, 5, 6));
    const QDateTime april3(QDate(2026, 4, 3), QTime(13, 5, 6));
    const QDateTime far(QDate(2026, 12, 1), QTime(9, 0));
    const QString australian = ScanTimeText(march4, QLocale(QStringLiteral("en_AU")));  // 4/3/26 1:05:06 PM
    const struct {
        const char* name;
        QString text;
        QDateTime reference;
        const char* session;
        QDateTime when;
        bool fromReference;
        std::vector<QDateTime> others;
    } cases[] = {
        {"settled", australian, march4.addSecs(600), "en_US", march4, false, {}},
        {"settled before the reference", australian, march4.addSecs(-20 * 3600), "en_US", march4, false, {}},
        {"the session reads it", australian, far, "en_US", april3, false, {march4}},
        {"the session reads it its own way", australian, far, "en_AU", march4, false, {april3}},
        {"no reading is the session's", australian, far, "de_DE", far, true, {march4, april3}},
        {"nothing to stand in", australian, QDateTime(), "de_DE", QDateTime(), true, {march4, april3}},
        {"no date", QStringLiteral("yesterday"), far, "en_US", far, true, {}},
        {"one reading", QStringLiteral("2026-03-04 13:05:06"), far, "en_US", march4, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanTimeChoice choice = ChooseScanTime(c.text, c.reference, localeNamed(c.session));
        EXPECT_EQ(choice.when, c.when);
        EXPECT_EQ(choice.fromReference, c.fromReference);
        // Two-digit years first add 26 March 2004 to the Australian text.
        std::vector<QDateTime> others;
        std::copy_if(choice.otherReadings.cbegin(), choice.otherReadings.cend(), std::back_inserter(others),
                     [](const QDateTime& when) { return when.date().year() == 2026; });
        EXPECT_EQ(others, c.others);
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
        const ScanTimeChoice date = ScanDateOfLoadedFile(grid, path, localeNamed(c.session));
        EXPECT_EQ(date.fromReference, !c.readsScanTime);
        EXPECT_EQ(date.when, c.readsScanTime ? QDateTime(QDate(2026, 1, 5), QTime(0, 0)) : modified);
    }
    EXPECT_FALSE(ScanDateOfLoadedFile(Grid(85, 3), dir.filePath("missing.csv")).when.isValid());
}

} // namespace
