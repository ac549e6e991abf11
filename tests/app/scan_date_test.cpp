#include "ColumnIndex.h"
#include "ScanDate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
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
    // Months after the scans below: a scan file is written after its scan.
    const QDateTime modified{QDate(2026, 11, 30), QTime(8, 15, 0)};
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

// A scan file written under any regional setting and opened under another.
// Its time kept (a copy that kept it, or the file where the scan wrote it),
// the file's time settles every text that reads more than one way: the scan's
// date, no notice. Touched weeks later, the file's time settles nothing: the
// scan's date, or a notice that names the scan's date among the readings.
// Copied on the day another reading names, the file's time settles that
// reading: a session that reads the text as its writer did is told, as no
// other session can be (nothing tells such a copy from a scan of that day).
// No date taken or named lies more than a day after the file's time.
TEST(ScanDateOfFileTable, EveryWriterAndReaderGivesTheScanDateOrSaysSo)
{
    // Besides each writer itself: month, day and year first (also with a
    // two-digit year first, and month names); 12-hour clocks written "PM",
    // "pm", "p. m." and "下午"; Extended Arabic-Indic and Devanagari digits.
    const char* const readers[] = {"C",     "en_US", "en_AU", "de_DE", "es_ES", "eu_ES", "ja_JP",
                                   "zh_CN", "es_PA", "es_CO", "ur_IN", "sa_IN"};
    // Day and month both 12 or less; a two-digit day that also reads as a
    // year ("26/3/20" in Basque is 20 March 2026); a time near midnight.
    const QDateTime scans[] = {QDateTime(QDate(2026, 3, 4), QTime(13, 5, 6)),
                               QDateTime(QDate(2026, 3, 20), QTime(8, 15, 30)),
                               QDateTime(QDate(2025, 11, 12), QTime(23, 40, 0))};
    const QList<QLocale> writers =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    BuildColumnIndexTable();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    int wrongInSilence = 0, keptNotTheScanDate = 0, datedByTheCopy = 0, unread = 0;
    for (const QDateTime& scanned : scans) {
        // A scan file is written when its scan ends; a copy that did not
        // keep its time is as old as the copy: between the scan and a later
        // reading, after both, or on the later reading's day.
        const char* const copiedOnTheOtherDay = "copied on the other reading's day";
        std::vector<std::pair<const char*, QDateTime>> times = {{"kept", scanned.addSecs(7 * 60)},
                                                                {"touched 16 days later", scanned.addDays(16)},
                                                                {"fresh", scanned.addDays(7 * 7)}};
        const QDate swapped(scanned.date().year(), scanned.date().day(), scanned.date().month());
        if (swapped.isValid() && swapped > scanned.date().addDays(1))
            times.emplace_back(copiedOnTheOtherDay, QDateTime(swapped, scanned.time()).addSecs(7 * 60));
        for (const auto& [timeName, modified] : times) {
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("IP Address\n");
                file.flush();
                ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
            }
            const bool kept = modified == scanned.addSecs(7 * 60);
            std::set<std::pair<QString, QString>> done;  // many locales write alike
            for (const QLocale& writer : writers) {
                const QString text = ScanTimeText(scanned, writer);
                Grid grid(85, 3);
                grid.setCell(ColumnIndex(QStringLiteral("idxScanTime")), grid.addRow(), text);
                std::vector<QLocale> sessions;
                // Qt 6.4 reads past the end of Ewe's clock markers when it
                // reads Ewe text (a heap overflow the sanitizer stops at).
                if (writer.language() != QLocale::Ewe)
                    sessions.push_back(writer);
                for (const char* reader : readers)
                    sessions.push_back(localeNamed(reader));
                for (const QLocale& session : sessions) {
                    if (!done.emplace(text, session.name()).second)
                        continue;
                    SCOPED_TRACE(writer.name().toStdString() + " wrote \"" + text.toStdString() + "\" (" +
                                 timeName + "), read in " + session.name().toStdString());
                    const ScanTimeChoice date = ScanDateOfLoadedFile(grid, path, session);
                    const bool told = date.fromReference || !date.otherReadings.empty();
                    const std::string taken = date.when.toString(Qt::ISODate).toStdString();
                    const bool readAsWritten = ScanTimeFromText(text, session) == scanned;
                    if (date.when != scanned && !told) {
                        if (timeName != copiedOnTheOtherDay || readAsWritten) {
                            ++wrongInSilence;
                            ADD_FAILURE() << "taken in silence: " << taken;
                        } else {
                            ++datedByTheCopy;
                            EXPECT_LE(std::abs(date.when.secsTo(modified)), 24 * 60 * 60) << taken;
                        }
                    }
                    // With its time kept, a text read at all is read as the
                    // scan's date, in silence unless the session reads it
                    // otherwise; one that reads no way takes the file's time,
                    // and says so.
                    const bool readNoWay = date.fromReference && date.otherReadings.empty();
                    unread += readNoWay;
                    if (kept && !readNoWay) {
                        const bool toldOfTheSessionsReading = date.overrulesOwnReading && !readAsWritten;
                        EXPECT_EQ(taken, scanned.toString(Qt::ISODate).toStdString());
                        EXPECT_EQ(told, toldOfTheSessionsReading);
                        keptNotTheScanDate += date.when != scanned || told != toldOfTheSessionsReading;
                    }
                    // A notice offers the scan's date among what the text reads
                    // as, and nothing the file's time rules out.
                    if (!date.otherReadings.empty()) {
                        EXPECT_TRUE(date.when == scanned || std::count(date.otherReadings.cbegin(),
                                                                       date.otherReadings.cend(), scanned) == 1);
                    }
                    for (const QDateTime& named : date.otherReadings)
                        EXPECT_LE(modified.secsTo(named), 24 * 60 * 60)
                            << "named: " << named.toString(Qt::ISODate).toStdString();
                    EXPECT_LE(modified.secsTo(date.when), 24 * 60 * 60) << taken;
                }
            }
        }
    }
    EXPECT_EQ(wrongInSilence, 0);
    EXPECT_EQ(keptNotTheScanDate, 0);
    std::printf("%d locales as writers; %d texts read no way (the file's time, told); %d copies dated by the "
                "copy for sessions that read them otherwise\n",
                static_cast<int>(writers.size()), unread, datedByTheCopy);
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
        bool overrulesOwnReading = false;
    } cases[] = {
        {"settled", australian, march4.addSecs(600), "en_US", march4, false, {}},
        {"settled before the reference", australian, march4.addSecs(-20 * 3600), "en_US", march4, false, {}},
        {"the session reads it", australian, far, "en_US", april3, false, {march4}},
        {"the session reads it its own way", australian, far, "en_AU", march4, false, {april3}},
        {"no reading is the session's", australian, far, "de_DE", far, true, {march4, april3}},
        {"nothing to stand in", australian, QDateTime(), "de_DE", QDateTime(), true, {march4, april3}},
        // A file copied on 3 April, read where the text means 3 April or
        // 4 March: the file's time settles, and the session is told.
        {"settled against the session", australian, april3.addSecs(600), "en_AU", april3, false, {march4}, true},
        {"settled as the session reads it", australian, april3.addSecs(600), "en_US", april3, false, {}},
        {"settled, the session not reading it", australian, april3.addSecs(600), "de_DE", april3, false, {}},
        // A scan lies before its file: the session's 3 April is none for a
        // file of 20 March, and is neither taken nor named.
        {"a reading after the reference", australian, march4.addDays(16), "en_US", march4, false, {}},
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
        EXPECT_EQ(choice.overrulesOwnReading, c.overrulesOwnReading);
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
