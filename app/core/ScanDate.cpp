#include "ScanDate.h"

#include "ColumnIndex.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The format with its time-zone fields ("t", "(t)") removed; quoted text stays.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    out.remove(QLatin1String("()"));
    return out.simplified();
}

bool hasTwoDigitYear(const QString& format)
{
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// Qt reads "yy" as 19yy; the scan files mean the nearest century instead.
QDate withCenturyWindow(QDate date)
{
    const int thisYear = QDate::currentDate().year();
    while (date.year() < thisYear - 50)
        date = date.addYears(100);
    return date;
}

} // namespace

QString ScanTimeFormat(const QLocale& locale)
{
    return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
           withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
}

QString ScanTimeText(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when, ScanTimeFormat(locale));
}

std::optional<QDateTime> ScanTimeFromText(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString formats[] = {
        ScanTimeFormat(locale),
        dateFormat + QLatin1Char(' ') + withoutTimeZone(locale.timeFormat(QLocale::ShortFormat)),
        dateFormat,
    };
    for (const QString& format : formats) {
        QDateTime when = locale.toDateTime(trimmed, format);
        if (!when.isValid())
            continue;
        if (hasTwoDigitYear(dateFormat))
            when.setDate(withCenturyWindow(when.date()));
        return when;
    }
    return std::nullopt;
}

namespace {

// Regional settings whose scan files travel: those of the program's languages
// (English in its American and British forms), the C locale of a machine set
// up without any, the day-first 12-hour clocks of Australia, New Zealand and
// India, and the year-first dates of Canada, South Africa and Japan.
const char* const kWriterLocales[] = {"C",     "en_US", "en_GB", "fr_FR", "de_DE", "it_IT", "es_ES",
                                      "nl_NL", "en_AU", "en_NZ", "en_IN", "en_CA", "en_ZA", "ja_JP"};

// Numeric dates in the orders that regional settings commonly write: day
// first with a slash, a dot or a dash, month first with a slash (the American
// form), year first with a four-digit year, and with a two-digit year and a
// slash (the Basque form, "26/3/20" for 20 March 2026). Whatever wrote a text,
// each of these that reads it gives a date the text may mean.
const char* const kCommonDateOrders[] = {"d/M/yy",   "d/M/yyyy", "d.M.yy",   "d.M.yyyy", "d-M-yy",
                                         "d-M-yyyy", "M/d/yy",   "M/d/yyyy", "yyyy-M-d", "yyyy/M/d",
                                         "yyyy.M.d", "yy/M/d"};

// A format with the locale whose words (AM and PM, month names) it reads.
struct Reader {
    QLocale locale;
    QString format;
};

bool sameWords(const QLocale& a, const QLocale& b)
{
    if (a.amText() != b.amText() || a.pmText() != b.pmText())
        return false;
    for (int month = 1; month <= 12; ++month)
        for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
            if (a.monthName(month, type) != b.monthName(month, type))
                return false;
    return true;
}

// Adds a reader unless one already there reads the same texts alike.
void addReader(std::vector<Reader>& readers, const QLocale& locale, const QString& format)
{
    for (const Reader& r : readers)
        if (r.format == format && sameWords(r.locale, locale))
            return;
    readers.push_back({locale, format});
}

// The date and the time are read apart: a date order does not come with one
// clock, so every date reading meets every time reading.
const std::vector<Reader>& dateReaders()
{
    static const std::vector<Reader> readers = [] {
        std::vector<Reader> made;
        for (const char* format : kCommonDateOrders)
            addReader(made, QLocale::c(), QString::fromLatin1(format));
        for (const char* name : kWriterLocales) {
            const QLocale locale(QString::fromLatin1(name));
            addReader(made, locale, locale.dateFormat(QLocale::ShortFormat));
        }
        return made;
    }();
    return readers;
}

const std::vector<Reader>& timeReaders()
{
    static const std::vector<Reader> readers = [] {
        std::vector<Reader> made;
        for (const char* name : kWriterLocales) {
            const QLocale locale(QString::fromLatin1(name));
            addReader(made, locale, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
            addReader(made, locale, withoutTimeZone(locale.timeFormat(QLocale::ShortFormat)));
        }
        return made;
    }();
    return readers;
}

// Decimal digits of any script as ASCII digits: the common orders read only
// those, and every locale reads them too ("۴/۳/۲۶" as "4/3/26").
QString withAsciiDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 0x80 && c.category() == QChar::Number_DecimalDigit)
            c = QChar(u'0' + c.digitValue());
    return out;
}

// Clock markers spelled with dots, blanks or either case ("p. m.", "P.M.",
// "pm") as "AM" and "PM", which the 12-hour readers take.
QString withPlainClockMarkers(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("(?<!\\p{L})([AaPp])\\.? ?[Mm]\\.?(?!\\p{L})"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : marker.globalMatch(text)) {
        out += text.mid(from, match.capturedStart() - from);
        out += match.captured(1).toUpper() + QLatin1Char('M');
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

// Every time the readers find in `text`; midnight for a date without a time.
std::vector<QTime> timeReadings(const QString& text, const std::vector<Reader>& sessionReaders)
{
    if (text.isEmpty())
        return {QTime(0, 0)};
    std::vector<QTime> times;
    for (const auto* readers : {&timeReaders(), &sessionReaders})
        for (const Reader& reader : *readers) {
            const QTime time = reader.locale.toTime(text, reader.format);
            if (time.isValid())
                times.push_back(time);
        }
    return times;
}

// Adds every date and time the date readers and the time readers find in
// `text` that `readings` does not hold yet. The session's own forms read the
// text too, for its words (a clock marker in its own script, say).
void addReadings(const QString& text, const QLocale& session, std::vector<QDateTime>& readings)
{
    const std::vector<Reader> sessionDates = {{session, session.dateFormat(QLocale::ShortFormat)}};
    const std::vector<Reader> sessionTimes = {
        {session, withoutTimeZone(session.timeFormat(QLocale::LongFormat))},
        {session, withoutTimeZone(session.timeFormat(QLocale::ShortFormat))}};
    const QStringList words = text.simplified().split(QLatin1Char(' '));
    // Most readers leave the same words for the time: read them once.
    std::optional<QString> timeText;
    std::vector<QTime> times;
    for (const auto* readers : {&dateReaders(), &sessionDates})
        for (const Reader& reader : *readers) {
            // The blank-separated words of the text that the date takes.
            const qsizetype dateWords = reader.format.count(QLatin1Char(' ')) + 1;
            if (dateWords > words.size())
                continue;
            QDate date = reader.locale.toDate(words.mid(0, dateWords).join(QLatin1Char(' ')), reader.format);
            if (!date.isValid())
                continue;
            if (hasTwoDigitYear(reader.format))
                date = withCenturyWindow(date);
            const QString rest = words.mid(dateWords).join(QLatin1Char(' '));
            if (rest != timeText) {
                timeText = rest;
                times = timeReadings(rest, sessionTimes);
            }
            for (const QTime& time : times) {
                const QDateTime when(date, time);
                if (std::find(readings.cbegin(), readings.cend(), when) == readings.cend())
                    readings.push_back(when);
            }
        }
}

// A scan file is written when its scan ends: its scan time lies within a day
// of the file's time (a day also covers the time zones of two machines).
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
constexpr qint64 kSettlingSeconds = kSecondsPerDay;

// The session's own reading (when there is one) first, then the others: of
// the text as it stands, and with its digits and clock markers made plain.
std::vector<QDateTime> readingsAfter(const std::optional<QDateTime>& own, const QString& text,
                                     const QLocale& session)
{
    std::vector<QDateTime> readings;
    if (own)
        readings.push_back(*own);
    if (text.trimmed().isEmpty())
        return readings;
    addReadings(text, session, readings);
    const QString plain = withPlainClockMarkers(withAsciiDigits(text.simplified()));
    if (plain != text.simplified())
        addReadings(plain, session, readings);
    return readings;
}

// Seconds from `a` to `b`. Times of one kind (the local times of a text and
// of a file) are compared by their dates and clock times: to within a day
// that is the same, and it spares the time-zone look-up, which costs more
// than reading the text.
qint64 secondsBetween(const QDateTime& a, const QDateTime& b)
{
    if (a.timeSpec() != b.timeSpec() || a.timeSpec() == Qt::OffsetFromUTC || a.timeSpec() == Qt::TimeZone)
        return a.secsTo(b);
    return a.date().daysTo(b.date()) * kSecondsPerDay + a.time().secsTo(b.time());
}

bool withinADay(const QDateTime& a, const QDateTime& b)
{
    return std::abs(secondsBetween(a, b)) <= kSettlingSeconds;
}

bool holds(const std::vector<QDateTime>& readings, const QDateTime& when)
{
    return std::find(readings.cbegin(), readings.cend(), when) != readings.cend();
}

} // namespace

std::vector<QDateTime> ScanTimeReadings(const QString& text, const QLocale& locale)
{
    return readingsAfter(ScanTimeFromText(text, locale), text, locale);
}

ScanTimeChoice ChooseScanTime(const QString& text, const QDateTime& reference, const QLocale& locale)
{
    const std::optional<QDateTime> own = ScanTimeFromText(text, locale);
    // The reference settles the session's own reading: the others need not
    // be gathered (this is every row of a scan made in this session).
    if (own && reference.isValid() && withinADay(*own, reference))
        return {*own, false, {}};
    std::vector<QDateTime> readings = readingsAfter(own, text, locale);
    // A scan lies before the reference (its file is written after it): a
    // reading more than a day later is none while another one is possible.
    if (reference.isValid()) {
        std::vector<QDateTime> possible;
        std::copy_if(readings.cbegin(), readings.cend(), std::back_inserter(possible),
                     [&](const QDateTime& when) { return secondsBetween(when, reference) >= -kSettlingSeconds; });
        if (!possible.empty())
            readings = std::move(possible);
    }
    if (readings.empty())
        return {reference, true, {}};
    if (readings.size() == 1)
        return {readings.front(), false, {}};
    const bool ownPossible = own && holds(readings, *own);
    std::vector<QDateTime> near;
    if (reference.isValid())
        for (const QDateTime& reading : readings)
            if (withinADay(reading, reference))
                near.push_back(reading);
    if (near.size() == 1) {
        // Settled. When the session reads the text otherwise the user is
        // told, and offered its reading first, then the other possible ones.
        ScanTimeChoice choice{near.front(), false, {}};
        if (ownPossible && *own != choice.when) {
            choice.overrulesOwnReading = true;
            for (const QDateTime& reading : readings)
                if (reading != choice.when)
                    choice.otherReadings.push_back(reading);
        }
        return choice;
    }
    // Nothing settles it: the session's own reading when there is one, else
    // the reference, and the user is told of the others.
    ScanTimeChoice choice{ownPossible ? *own : reference, !ownPossible, {}};
    for (const QDateTime& reading : readings)
        if (reading != choice.when)
            choice.otherReadings.push_back(reading);
    return choice;
}

ScanTimeChoice ScanDateOfLoadedFile(const Grid& loaded, const QString& filePath, const QLocale& locale)
{
    return ChooseScanTime(loaded.cell(ColumnIndex(QStringLiteral("idxScanTime")), 1),
                          QFileInfo(filePath).lastModified(), locale);
}

QString ScanTimeLongText(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}
