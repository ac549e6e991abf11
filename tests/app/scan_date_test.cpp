#include "ColumnIndex.h"
#include "ScanDate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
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

// Every regional setting's scan time holds no leftovers of fields Qt does
// not write (zh_TW's day period "B", the brackets of a removed zone) and
// reads back to the same second in its own session, AM and PM apart where the
// format has no marker.
TEST(ScanDate, EveryLocaleWritesNoLeftoversAndReadsItsTextBack)
{
    int leftovers = 0, unread = 0;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString text = ScanTimeText(kScanned, locale);
        SCOPED_TRACE(locale.name().toStdString() + " \"" + text.toStdString() + "\"");
        if (text.contains(QLatin1String("[]")) || text.contains(QLatin1String("()")) ||
            text.contains(QRegularExpression(QStringLiteral("(?<!\\p{L})B\\d")))) {
            ++leftovers;
            ADD_FAILURE() << "leftovers";
        }
        const std::optional<QDateTime> back = ScanTimeFromText(text, locale);
        if (!back || (*back != kScanned && *back != kScanned.addSecs(-12 * 60 * 60))) {
            ++unread;
            ADD_FAILURE() << (back ? back->toString(Qt::ISODate).toStdString() : "no date");
        }
    }
    EXPECT_EQ(leftovers, 0);
    EXPECT_EQ(unread, 0);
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
// date order reads it as another possible date, or the session's own order
// reads it, or it is the latest of its readings; else another reading is
// taken (the session's own, else the latest) and the user is told of the
// others, the scan's date among them.
TEST_F(ScanDateOfFile, FileFromOtherRegionalSettingsIsReadOnlyWhenItsDateIsSure)
{
    const QDateTime dayAndMonthAlike(QDate(2026, 3, 4), QTime(13, 5, 6));  // 4 March, or 3 April month first
    const QDateTime dayAbove12(QDate(2026, 3, 13), QTime(13, 5, 6));       // no thirteenth month
    struct Case {
        const char* writer;
        QDateTime scanned;
        const char* sessions;
        bool read;  // taken as the scan's date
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
        // Dots are written day first, or year first with a two-digit year
        // (26 March 2004, told), dashes and month names day first only.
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
            EXPECT_FALSE(date.fromReference);
            if (c.read)
                EXPECT_EQ(date.when.toString(Qt::ISODate).toStdString(),
                          c.scanned.toString(Qt::ISODate).toStdString());
            else
                EXPECT_FALSE(date.otherReadings.empty());
            EXPECT_TRUE(date.when == c.scanned || std::count(date.otherReadings.cbegin(),
                                                                 date.otherReadings.cend(), c.scanned) == 1);
        }
    }
}

// Whether `session`'s short date order reads a date as `writer` wrote it:
// the same order and marks, whatever the digits of the day, month and year
// and the blanks and direction marks between them.
bool orderReadsAsWritten(const QLocale& writer, const QLocale& session)
{
    const auto spelling = [](const QLocale& locale) {
        QString out;
        bool quoted = false;
        for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && !c.isSpace() && c.category() != QChar::Other_Format &&
                     (out.isEmpty() || c != out.back() || !c.isLetter()))
                out += c;
        }
        while (out.endsWith(QLatin1Char('.')))
            out.chop(1);
        return out;
    };
    return spelling(writer) == spelling(session);
}

// A scan file written under any regional setting and opened under another.
// Its time kept (a copy that kept it, or the file where the scan wrote it),
// the file's time settles every text that reads more than one way: the scan's
// date, no notice unless the session reads it otherwise. Touched weeks or
// years later, or dated before its scan by a wrong clock, the file's time
// settles nothing: the scan's date, or a notice that names the scan's date
// among the readings. Copied on (or near) the day another reading names,
// the file's time settles that reading: a session whose date order reads the
// text as its writer did is told, as no other session can be (nothing tells
// such a copy from a scan of that day). Every text here is a date: the
// file's time never stands in for one. No date taken or named (but the
// session's reading) lies more than a day after the file's time while
// another is possible.
TEST(ScanDateOfFileTable, EveryWriterAndReaderGivesTheScanDateOrSaysSo)
{
    // Besides each writer itself: month, day and year first (also with a
    // two-digit year first, and month names); 12-hour clocks written "PM",
    // "pm", "p. m.", "下午", "오후" and Ewe's; Extended Arabic-Indic and
    // Devanagari digits; dates with blanks and trailing dots, times with dots.
    const char* const readers[] = {"C",     "en_US", "en_AU", "de_DE", "es_ES", "eu_ES", "ja_JP", "zh_CN", "es_PA",
                                   "es_CO", "ur_IN", "sa_IN", "en_GB", "ko_KR", "da_DK", "hu_HU", "ee_GH"};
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
    int wrongInSilence = 0, keptNotTheScanDate = 0, datedByTheCopy = 0, unread = 0, ownNotAsWritten = 0;
    for (const QDateTime& scanned : scans) {
        // A scan file is written when its scan ends; a copy that did not
        // keep its time is as old as the copy: between the scan and a later
        // reading, after both, on or near the later reading's day; or its
        // time is wrong, before the scan.
        enum class Kind { Kept, Later, OnTheOtherDay, BeforeTheScan };
        struct FileTime {
            const char* name;
            QDateTime modified;
            Kind kind;
        };
        std::vector<FileTime> times = {{"kept", scanned.addSecs(7 * 60), Kind::Kept},
                                       {"touched 16 days later", scanned.addDays(16), Kind::Later},
                                       {"fresh, 7 weeks", scanned.addDays(7 * 7), Kind::Later},
                                       {"fresh, 200 days", scanned.addDays(200), Kind::Later},
                                       {"years later", scanned.addYears(3), Kind::Later},
                                       {"before the scan", QDateTime(QDate(1980, 1, 1), QTime(0, 0)),
                                        Kind::BeforeTheScan}};
        const QDate swapped(scanned.date().year(), scanned.date().day(), scanned.date().month());
        if (swapped.isValid() && swapped > scanned.date().addDays(1)) {
            times.push_back({"copied on the other reading's day", QDateTime(swapped, scanned.time()).addSecs(7 * 60),
                             Kind::OnTheOtherDay});
            times.push_back({"near the other reading", QDateTime(swapped, scanned.time()).addSecs(-20 * 3600),
                             Kind::OnTheOtherDay});
        }
        for (const FileTime& time : times) {
            const QDateTime& modified = time.modified;
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("IP Address\n");
                file.flush();
                ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
            }
            std::set<std::pair<QString, QString>> done;  // many locales write alike
            for (const QLocale& writer : writers) {
                const QString text = ScanTimeText(scanned, writer);
                Grid grid(85, 3);
                grid.setCell(ColumnIndex(QStringLiteral("idxScanTime")), grid.addRow(), text);
                std::vector<QLocale> sessions = {writer};
                for (const char* reader : readers)
                    sessions.push_back(localeNamed(reader));
                for (const QLocale& session : sessions) {
                    if (!done.emplace(text, session.name()).second)
                        continue;
                    SCOPED_TRACE(writer.name().toStdString() + " wrote \"" + text.toStdString() + "\" (" +
                                 time.name + "), read in " + session.name().toStdString());
                    const ScanTimeChoice date = ScanDateOfLoadedFile(grid, path, session);
                    const bool told = date.fromReference || !date.otherReadings.empty();
                    const std::string taken = date.when.toString(Qt::ISODate).toStdString();
                    // The session's own reading is its date order's, with
                    // any clock: the scan's date where that order is the
                    // writer's.
                    const std::optional<QDateTime> own = ScanTimeFromText(text, session);
                    const bool readAsWritten = orderReadsAsWritten(writer, session);
                    if (readAsWritten && own != scanned) {
                        ++ownNotAsWritten;
                        ADD_FAILURE() << "the session's order reads it as "
                                      << (own ? own->toString(Qt::ISODate).toStdString() : "no date");
                    }
                    if (date.when != scanned && !told) {
                        if (time.kind != Kind::OnTheOtherDay || readAsWritten) {
                            ++wrongInSilence;
                            ADD_FAILURE() << "taken in silence: " << taken;
                        } else {
                            ++datedByTheCopy;
                            EXPECT_LE(std::abs(date.when.secsTo(modified)), 24 * 60 * 60) << taken;
                        }
                    }
                    // Every text here is a date: the file's time never
                    // stands in for it.
                    if (date.fromReference) {
                        ++unread;
                        ADD_FAILURE() << "read no way: the file's time taken";
                    }
                    // With its time kept, the text is read as the scan's
                    // date, in silence unless the session reads it otherwise.
                    if (time.kind == Kind::Kept) {
                        const bool toldOfTheSessionsReading = own && *own != scanned;
                        EXPECT_EQ(taken, scanned.toString(Qt::ISODate).toStdString());
                        EXPECT_EQ(told, toldOfTheSessionsReading);
                        EXPECT_EQ(date.overrulesOwnReading, toldOfTheSessionsReading);
                        keptNotTheScanDate += date.when != scanned || told != toldOfTheSessionsReading;
                    }
                    // A notice offers the scan's date among what the text reads
                    // as, and nothing the file's time rules out.
                    if (!date.otherReadings.empty()) {
                        EXPECT_TRUE(date.when == scanned || std::count(date.otherReadings.cbegin(),
                                                                       date.otherReadings.cend(), scanned) == 1);
                    }
                    if (time.kind == Kind::BeforeTheScan)
                        continue;
                    for (const QDateTime& named : date.otherReadings)
                        if (named != own)  // the session's reading is named, as the user reads the text
                            EXPECT_LE(modified.secsTo(named), 24 * 60 * 60)
                                << "named: " << named.toString(Qt::ISODate).toStdString();
                    EXPECT_LE(modified.secsTo(date.when), 24 * 60 * 60) << taken;
                }
            }
        }
    }
    EXPECT_EQ(wrongInSilence, 0);
    EXPECT_EQ(keptNotTheScanDate, 0);
    EXPECT_EQ(unread, 0);
    EXPECT_EQ(ownNotAsWritten, 0);
    std::printf("%d locales as writers; %d wrong in silence, %d read no way, %d read otherwise by their "
                "session's order; %d copies dated by the copy for sessions whose order reads them otherwise "
                "or not at all\n",
                static_cast<int>(writers.size()), wrongInSilence, unread, ownNotAsWritten, datedByTheCopy);
}

// What a text that reads several ways is taken as when the reference time does
// not settle it, and what the user is offered besides.
TEST(ChooseScanTime, UnsettledTakesTheSessionsReadingElseTheLatestPossibleAndNamesTheOthers)
{
    const QDateTime march4(QDate(2026, 3, 4), QTime(13, 5, 6));
    const QDateTime april3(QDate(2026, 4, 3), QTime(13, 5, 6));
    const QDateTime far(QDate(2026, 12, 1), QTime(9, 0));
    const QDateTime yearsLater(QDate(2029, 6, 1), QTime(9, 0));
    const QDateTime wrongClock(QDate(1980, 1, 1), QTime(0, 0));
    const QString australian = ScanTimeText(march4, QLocale(QStringLiteral("en_AU")));  // 4/3/26 1:05:06 PM
    const QString british24 = QStringLiteral("04/03/2026 13:05:06");                    // en_GB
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
        {"settled", australian, march4.addSecs(600), "en_US", march4, false, {april3}, true},
        {"settled before the reference", australian, march4.addSecs(-20 * 3600), "en_US", march4, false, {april3},
         true},
        {"settled, the session reading it so", australian, march4.addSecs(600), "en_AU", march4, false, {}},
        {"the session reads it", australian, far, "en_US", april3, false, {march4}},
        {"the session reads it its own way", australian, far, "en_AU", march4, false, {april3}},
        // No reading is the session's: the latest possible one, and the
        // others named; the file's time stands in for no date.
        {"no reading is the session's", australian, far, "de_DE", april3, false, {march4}},
        {"nothing to compare with", australian, QDateTime(), "de_DE", april3, false, {march4}},
        {"years later", british24, yearsLater, "de_DE", april3, false, {march4}},
        {"years later, the session's order", british24, yearsLater, "en_GB", march4, false, {april3}},
        // A file time before every reading (a wrong clock): the earliest.
        {"before every reading", british24, wrongClock, "de_DE", march4, false, {april3}},
        {"before every reading, the session's order", british24, wrongClock, "en_US", april3, false, {march4}},
        // A file copied on 3 April, read where the text means 3 April or
        // 4 March: the file's time settles, and the session is told.
        {"settled against the session", australian, april3.addSecs(600), "en_AU", april3, false, {march4}, true},
        {"settled as the session reads it", australian, april3.addSecs(600), "en_US", april3, false, {}},
        {"settled, the session not reading it", australian, april3.addSecs(600), "de_DE", april3, false, {}},
        // The session's date order reads a text of another clock or with
        // a four-digit year as its own: told when the file's time settles
        // another reading.
        {"another clock, settled against the session", QStringLiteral("04/03/2026 1:05:06 PM"),
         april3.addSecs(600), "en_GB", april3, false, {march4}, true},
        {"a 24-hour clock, settled against the session", QStringLiteral("3/4/26 13:05:06"), april3.addSecs(600),
         "en_US", april3, false, {march4}, true},
        {"\"P. M.\", settled against the session", QStringLiteral("03/04/26 1:05:06 P. M."), april3.addSecs(600),
         "en_US", april3, false, {march4}, true},
        {"a four-digit year, settled against the session", QStringLiteral("03/04/2026 13:05:06"),
         april3.addSecs(600), "en_US", april3, false, {march4}, true},
        // A scan lies before its file: the session's 3 April is none for a
        // file of 20 March, which settles 4 March; 3 April is named, as the
        // user reads the text so.
        {"the session's reading after the reference", australian, march4.addDays(16), "en_US", march4, false,
         {april3}, true},
        {"no date", QStringLiteral("yesterday"), far, "en_US", far, true, {}},
        {"one reading", QStringLiteral("2026-03-04 13:05:06"), far, "en_US", march4, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanTimeChoice choice = ChooseScanTime(c.text, c.reference, localeNamed(c.session));
        EXPECT_EQ(choice.when.toString(Qt::ISODate).toStdString(), c.when.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(choice.fromReference, c.fromReference);
        // Only readings of 2026 are compared: a two-digit year first adds
        // others ("12/11/25" is 25 November 2012 too).
        std::vector<QDateTime> others;
        std::copy_if(choice.otherReadings.cbegin(), choice.otherReadings.cend(), std::back_inserter(others),
                     [](const QDateTime& when) { return when.date().year() == 2026; });
        EXPECT_EQ(others, c.others);
        EXPECT_EQ(choice.overrulesOwnReading, c.overrulesOwnReading);
    }
    // The session's 11 December ruled out by a file of 20 November, and two
    // readings left (12 November 2025, 25 November 2012): the latest is
    // taken, the session's reading named first, then the other.
    const ScanTimeChoice ruledOut = ChooseScanTime(QStringLiteral("12/11/25 1:05:06 PM"),
                                                   QDateTime(QDate(2025, 11, 20), QTime(9, 0)), localeNamed("en_US"));
    EXPECT_EQ(ruledOut.when, QDateTime(QDate(2025, 11, 12), QTime(13, 5, 6)));
    EXPECT_FALSE(ruledOut.overrulesOwnReading);
    EXPECT_EQ(ruledOut.otherReadings, (std::vector<QDateTime>{QDateTime(QDate(2025, 12, 11), QTime(13, 5, 6)),
                                                             QDateTime(QDate(2012, 11, 25), QTime(13, 5, 6))}));
}

// 25 March 2026 09:15:30 as regional settings write it, read in sessions of
// other date orders: the scan's date, with a notice only where another
// reading is possible.
TEST(ChooseScanTime, ReadsTheSpellingsThatRegionalSettingsWrite)
{
    const QDateTime scanned(QDate(2026, 3, 25), QTime(9, 15, 30));
    const QDateTime far(QDate(2026, 12, 1), QTime(9, 0));
    const struct {
        const char* text;
        const char* writer;
        bool alsoYearFirst;  // a two-digit year last that also reads first
    } cases[] = {
        {"25.03.2026 09.15.30", "da_DK", false},
        {"25.3.2026 9.15.30", "fi_FI", false},
        {"2026. 03. 25. 9:15:30", "hu_HU", false},
        {"25. 03. 2026. 09:15:30", "hr_HR", false},
        {"25.3.26. 09:15:30", "sr_RS", true},
        {"25. 3. 26. 09:15:30", "hr_BA", true},
        {"25.03.2026 kl. 09:15:30", "nn_NO", false},
        {"\u0662\u0665\u200F/\u0663\u200F/\u0662\u0660\u0662\u0666 \u0669:\u0661\u0665:\u0663\u0660 \u0635",
         "ar_EG", false},
        {"2026/3/25 B9:15:30 []", "zh_TW", false},
        {"25/3/2026 \u4E0A\u53489:15:30 []", "zh_HK", false},
        {"26. 3. 25. \uC624\uC804 9\uC2DC 15\uBD84 30\uCD08", "ko_KR", true},
        {"3/25/26 \u014ADI ga 9:15:30", "ee_GH", false},
    };
    for (const auto& c : cases) {
        for (const char* session : {"en_US", "de_DE", "C"}) {
            SCOPED_TRACE(std::string(c.writer) + " \"" + c.text + "\" read in " + session);
            const ScanTimeChoice choice = ChooseScanTime(QString::fromUtf8(c.text), far, localeNamed(session));
            EXPECT_FALSE(choice.fromReference);
            EXPECT_TRUE(choice.when == scanned ||
                        std::count(choice.otherReadings.cbegin(), choice.otherReadings.cend(), scanned) == 1)
                << choice.when.toString(Qt::ISODate).toStdString();
            if (!c.alsoYearFirst && QLatin1String(session) != QLatin1String("en_US"))
                EXPECT_EQ(choice.when.toString(Qt::ISODate).toStdString(), scanned.toString(Qt::ISODate).toStdString());
        }
    }
    // The Korean session reads "25. 3. 26." as 26 March 2025: a file written
    // minutes after the scan settles 25 March 2026, and the user is told.
    const ScanTimeChoice korean =
        ChooseScanTime(QStringLiteral("25. 3. 26. 09:15:30"), scanned.addSecs(7 * 60), localeNamed("ko_KR"));
    EXPECT_EQ(korean.when, scanned);
    EXPECT_TRUE(korean.overrulesOwnReading);
    EXPECT_EQ(korean.otherReadings, std::vector<QDateTime>{QDateTime(QDate(2025, 3, 26), QTime(9, 15, 30))});
}

TEST_F(ScanDateOfFile, FallsBackToTheModificationTimeOnlyForNoDate)
{
    struct Case {
        const char* session;
        const char* text;
        QDateTime when;  // none: the file's time
    };
    const Case cases[] = {
        {"de_DE", nullptr, {}},      // no rows
        {"de_DE", "", {}},           // empty cell
        {"de_DE", "yesterday", {}},  // no format reads it
        // en_US reads 5 January, es_ES 1 May: the latest that the file's
        // time allows, told.
        {"de_DE", "1/5/26", QDateTime(QDate(2026, 5, 1), QTime(0, 0))},
        {"en_US", "1/5/26", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},  // the session's own order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + (c.text ? c.text : "<no rows>"));
        const Grid grid = c.text ? gridWithScanTime(QString::fromLatin1(c.text)) : Grid(85, 3);
        const ScanTimeChoice date = ScanDateOfLoadedFile(grid, path, localeNamed(c.session));
        EXPECT_EQ(date.fromReference, !c.when.isValid());
        EXPECT_EQ(date.when, c.when.isValid() ? c.when : modified);
        EXPECT_EQ(date.otherReadings.empty(), !c.when.isValid());
    }
    EXPECT_FALSE(ScanDateOfLoadedFile(Grid(85, 3), dir.filePath("missing.csv")).when.isValid());
}

} // namespace
