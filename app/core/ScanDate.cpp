#include "ScanDate.h"

#include "ColumnIndex.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The format with its time-zone fields ("t", "(t)", "[t]") removed, and the
// day period "B", which Qt writes as the letter itself; quoted text stays.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char('t') || c == QLatin1Char('B')))
            continue;
        out += c;
    }
    out.remove(QLatin1String("()"));
    out.remove(QLatin1String("[]"));
    return out.simplified();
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

namespace {

// Dates are read by their numbers rather than by Qt's parser: regional
// settings write the same three numbers with many marks between them, and
// Qt 6.4 reads past the end of some clock markers (Ewe's).

enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };

// How a numeric short date is written: the order of its numbers and the
// marks between them, without blanks and direction marks ("yyyy. MM. dd."
// and "yyyy.M.d" are spelt alike).
struct DateSpelling {
    Order order;
    QString first;
    QString second;
    bool operator==(const DateSpelling&) const = default;
};

bool isDirectionMark(QChar c) { return c.category() == QChar::Other_Format; }

QString withoutBlanksAndMarks(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace() && !isDirectionMark(c))
            out += c;
    return out;
}

// The spelling of a short date format made of a day, a month and a year in
// numbers; none for a format with a month's name or with other fields.
std::optional<DateSpelling> spellingOf(const QString& format)
{
    QString fields;
    QStringList marks = {QString()};
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            int run = 1;
            while (i + 1 < format.size() && format[i + 1] == c) {
                ++i;
                ++run;
            }
            if (c != QLatin1Char('y') ? run > 2 : (run != 2 && run != 4))
                return std::nullopt;
            fields += c;
            marks << QString();
        } else if (c.isLetter()) {
            return std::nullopt;
        } else {
            marks.last() += c;
        }
    }
    static const std::pair<const char*, Order> orders[] = {
        {"dMy", Order::DayMonthYear}, {"Mdy", Order::MonthDayYear}, {"yMd", Order::YearMonthDay}};
    for (const auto& [name, order] : orders)
        if (fields == QLatin1String(name))
            return DateSpelling{order, withoutBlanksAndMarks(marks[1]), withoutBlanksAndMarks(marks[2])};
    return std::nullopt;
}

// Numeric dates in the spellings of every regional setting Qt knows, and of
// the common forms: day first with a slash, a dot or a dash, month first
// with a slash, year first with a dash, a slash or a dot.
const std::vector<DateSpelling>& dateSpellings()
{
    static const std::vector<DateSpelling> spellings = [] {
        std::vector<DateSpelling> made;
        const auto add = [&made](const QString& format) {
            const std::optional<DateSpelling> spelling = spellingOf(format);
            if (spelling && std::find(made.cbegin(), made.cend(), *spelling) == made.cend())
                made.push_back(*spelling);
        };
        for (const char* format : {"d/M/yy", "d.M.yy", "d-M-yy", "M/d/yy", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"})
            add(QString::fromLatin1(format));
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
            add(locale.dateFormat(QLocale::ShortFormat));
        return made;
    }();
    return spellings;
}

// Calls `take(codePoint, characters)` for each code point of `text`: digits
// and letters beyond the first plane (Chakma, Adlam) come in two halves.
template <typename Take>
void forEachCodePoint(const QString& text, Take take)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        take(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode()),
             QStringView(text).mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
}

// Decimal digits of any script as ASCII digits, without direction marks,
// blanks simplified.
QString plainText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&out](char32_t c, QStringView characters) {
        if (c >= 0x80 && QChar::category(c) == QChar::Number_DecimalDigit)
            out += QChar(u'0' + QChar::digitValue(c));
        else if (QChar::category(c) != QChar::Other_Format)
            out += characters;
    });
    return out.simplified();
}

// A text that opens with three numbers parted by dots, slashes, dashes or
// blanks: the numbers, the marks between them and what follows (the time).
struct NumericDate {
    int numbers[3] = {};
    int digits[3] = {};
    QString first;
    QString second;
    QString rest;
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isDateMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

std::optional<NumericDate> numericDate(const QString& plain)
{
    NumericDate date;
    qsizetype at = 0;
    for (int n = 0; n < 3; ++n) {
        if (n > 0) {
            QString& mark = n == 1 ? date.first : date.second;
            const qsizetype from = at;
            while (at < plain.size() && isDateMark(plain[at]))
                ++at;
            if (at == from)
                return std::nullopt;
            mark = withoutBlanksAndMarks(plain.mid(from, at - from));
            if (mark.size() > 1)
                return std::nullopt;
        }
        const qsizetype from = at;
        while (at < plain.size() && isDigit(plain[at]) && at - from < 5)
            date.numbers[n] = date.numbers[n] * 10 + (plain[at++].unicode() - u'0');
        date.digits[n] = static_cast<int>(at - from);
        if (date.digits[n] == 0 || date.digits[n] > 4 || (at < plain.size() && isDigit(plain[at])))
            return std::nullopt;
    }
    date.rest = plain.mid(at);
    return date;
}

// Qt reads "yy" as 19yy; the scan files mean the nearest century instead:
// two-digit years fall within fifty years of today.
int withCenturyWindow(int year)
{
    const int thisYear = QDate::currentDate().year();
    while (year < thisYear - 50)
        year += 100;
    return year;
}

QDate withCenturyWindow(QDate date)
{
    return date.addYears(withCenturyWindow(date.year()) - date.year());
}

// The date the numbers give in `order`: a day and a month of one or two
// digits, a year of two or four.
QDate dateIn(Order order, const NumericDate& text)
{
    static const int positions[][3] = {{2, 1, 0}, {2, 0, 1}, {0, 1, 2}};  // year, month, day
    const int* at = positions[static_cast<int>(order)];
    const int yearDigits = text.digits[at[0]];
    if ((yearDigits != 2 && yearDigits != 4) || text.digits[at[1]] > 2 || text.digits[at[2]] > 2)
        return {};
    const int year = yearDigits == 2 ? withCenturyWindow(1900 + text.numbers[at[0]]) : text.numbers[at[0]];
    return QDate(year, text.numbers[at[1]], text.numbers[at[2]]);
}

enum class Half { None, Am, Pm };

// A clock marker as it is compared: its letters in one case ("p. m.",
// "P.M." and "pm" alike).
QString markerKey(const QString& text)
{
    QString key;
    forEachCodePoint(text, [&key](char32_t c, QStringView characters) {
        if (QChar::isLetter(c) || QChar::isMark(c))
            key += characters;
    });
    return key.toCaseFolded();
}

// The AM and PM texts of every regional setting; one that is AM in one and
// PM in another says nothing.
const QHash<QString, Half>& clockMarkers()
{
    static const QHash<QString, Half> markers = [] {
        QHash<QString, Half> made;
        const auto add = [&made](const QString& text, Half half) {
            const QString key = markerKey(text);
            if (key.isEmpty())
                return;
            const auto known = made.constFind(key);
            made.insert(key, known == made.cend() || *known == half ? half : Half::None);
        };
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            add(locale.amText(), Half::Am);
            add(locale.pmText(), Half::Pm);
        }
        return made;
    }();
    return markers;
}

// The half of the day that the words before or after a time's numbers name,
// taken whole or word by word: the session's own markers first, then any
// regional setting's.
Half halfNamedBy(const QStringList& runs, const QLocale& session)
{
    QStringList keys;
    for (const QString& run : runs) {
        keys << markerKey(run);
        for (const QString& word : run.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            keys << markerKey(word);
    }
    const QString am = markerKey(session.amText()), pm = markerKey(session.pmText());
    for (const QString& key : keys)
        if (!key.isEmpty() && (key == am || key == pm))
            return key == am ? Half::Am : Half::Pm;
    for (const QString& key : keys) {
        const Half half = clockMarkers().value(key, Half::None);
        if (half != Half::None)
            return half;
    }
    return Half::None;
}

// The time after a date: hours, minutes and seconds (or hours and minutes)
// with any marks or words between them ("09.15.30", "9시 15분 30초"), and a
// clock marker of any regional setting before or after them (other words
// there, "kl.", are passed over); midnight for a date with no time.
std::optional<QTime> timeOf(const QString& rest, const QLocale& session)
{
    int numbers[3] = {};
    int count = 0;
    QStringList words;
    for (qsizetype at = 0; at < rest.size();) {
        if (!isDigit(rest[at])) {
            const qsizetype from = at;
            while (at < rest.size() && !isDigit(rest[at]))
                ++at;
            // Markers stand before the numbers or after them; the words
            // between them are the clock's own ("9-a horo kaj 15:30").
            if (from == 0 || at == rest.size())
                words << rest.mid(from, at - from);
            continue;
        }
        if (count == 3)
            return std::nullopt;
        const qsizetype from = at;
        while (at < rest.size() && isDigit(rest[at]))
            ++at;
        if (at - from > 2)
            return std::nullopt;
        numbers[count++] = rest.mid(from, at - from).toInt();
    }
    if (count == 0)
        return QTime(0, 0);
    if (count == 1)
        return std::nullopt;
    int hour = numbers[0];
    if (hour <= 12) {
        const Half half = halfNamedBy(words, session);
        if (half != Half::None)
            hour = hour % 12 + (half == Half::Pm ? 12 : 0);
    }
    const QTime time(hour, numbers[1], numbers[2]);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// Short date formats with a month's name, each with the regional setting
// whose names it reads ("7 Mar 2026" in the C locale).
struct NamedMonthReader {
    QLocale locale;
    QString format;
};

const std::vector<NamedMonthReader>& namedMonthReaders()
{
    static const std::vector<NamedMonthReader> readers = [] {
        std::vector<NamedMonthReader> made;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString format = locale.dateFormat(QLocale::ShortFormat);
            if (format.contains(QLatin1String("MMM")))
                made.push_back({locale, format});
        }
        return made;
    }();
    return readers;
}

// The date of a text that opens with a date in `format`, its year written
// with two or four digits, and the time after it.
std::optional<QDateTime> namedMonthReading(const QString& plain, const QLocale& locale, const QString& format)
{
    const QStringList words = plain.split(QLatin1Char(' '));
    const qsizetype dateWords = format.count(QLatin1Char(' ')) + 1;
    if (dateWords > words.size())
        return std::nullopt;
    const QString dateText = words.mid(0, dateWords).join(QLatin1Char(' '));
    QString twoDigits = format, fourDigits = format;
    twoDigits.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    fourDigits.replace(QLatin1String("yyyy"), QLatin1String("yy")).replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QDate date = locale.toDate(dateText, fourDigits);
    if (!date.isValid())
        date = withCenturyWindow(locale.toDate(dateText, twoDigits));
    if (!date.isValid())
        return std::nullopt;
    const std::optional<QTime> time = timeOf(words.mid(dateWords).join(QLatin1Char(' ')), locale);
    return time ? std::optional<QDateTime>(QDateTime(date, *time)) : std::nullopt;
}

} // namespace

std::optional<QDateTime> ScanTimeFromText(const QString& text, const QLocale& locale)
{
    const QString plain = plainText(text);
    if (plain.isEmpty())
        return std::nullopt;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const std::optional<DateSpelling> spelling = spellingOf(format);
    if (!spelling)
        return format.contains(QLatin1String("MMM")) ? namedMonthReading(plain, locale, format) : std::nullopt;
    const std::optional<NumericDate> numeric = numericDate(plain);
    if (!numeric || numeric->first != spelling->first || numeric->second != spelling->second)
        return std::nullopt;
    const QDate date = dateIn(spelling->order, *numeric);
    if (!date.isValid())
        return std::nullopt;
    const std::optional<QTime> time = timeOf(numeric->rest, locale);
    return time ? std::optional<QDateTime>(QDateTime(date, *time)) : std::nullopt;
}

namespace {

void addOnce(std::vector<QDateTime>& readings, const QDateTime& when)
{
    if (std::find(readings.cbegin(), readings.cend(), when) == readings.cend())
        readings.push_back(when);
}

// A scan file is written when its scan ends: its scan time lies within a day
// of the file's time (a day also covers the time zones of two machines).
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// The session's own reading (when there is one) first, then the others: the
// text's numbers in every spelling whose marks they are written with, and
// the dates with a month's name.
std::vector<QDateTime> readingsAfter(const std::optional<QDateTime>& own, const QString& text,
                                     const QLocale& session)
{
    std::vector<QDateTime> readings;
    if (own)
        readings.push_back(*own);
    const QString plain = plainText(text);
    if (plain.isEmpty())
        return readings;
    if (const std::optional<NumericDate> numeric = numericDate(plain)) {
        const std::optional<QTime> time = timeOf(numeric->rest, session);
        if (time)
            for (const DateSpelling& spelling : dateSpellings())
                if (spelling.first == numeric->first && spelling.second == numeric->second)
                    if (const QDate date = dateIn(spelling.order, *numeric); date.isValid())
                        addOnce(readings, QDateTime(date, *time));
        return readings;
    }
    for (const NamedMonthReader& reader : namedMonthReaders())
        if (const std::optional<QDateTime> when = namedMonthReading(plain, reader.locale, reader.format))
            addOnce(readings, *when);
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
    return std::abs(secondsBetween(a, b)) <= kSecondsPerDay;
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
    if (readings.empty())
        return {reference, true, {}};
    // A scan lies before the reference (its file is written after it): a
    // reading more than a day later is none while another one is possible.
    bool somePossible = !reference.isValid();
    if (reference.isValid()) {
        std::vector<QDateTime> possible;
        std::copy_if(readings.cbegin(), readings.cend(), std::back_inserter(possible),
                     [&](const QDateTime& when) { return secondsBetween(when, reference) >= -kSecondsPerDay; });
        somePossible = !possible.empty();
        if (somePossible)
            readings = std::move(possible);
    }
    const bool ownPossible = own && holds(readings, *own);
    std::vector<QDateTime> near;
    if (reference.isValid())
        for (const QDateTime& reading : readings)
            if (withinADay(reading, reference))
                near.push_back(reading);
    QDateTime taken;
    if (readings.size() == 1)
        taken = readings.front();
    else if (near.size() == 1)
        taken = near.front();  // settled
    // Nothing settles it: the session's own reading when there is one, else
    // the latest possible one (the nearest to the file's time), else, when
    // the reference lies before every reading, the earliest.
    else if (ownPossible)
        taken = *own;
    else if (somePossible)
        taken = *std::max_element(readings.cbegin(), readings.cend());
    else
        taken = *std::min_element(readings.cbegin(), readings.cend());
    const bool settled = readings.size() == 1 || near.size() == 1;
    ScanTimeChoice choice{taken, false, {}};
    // The user is told of the session's reading when another date is taken
    // (named first, as the text shows it to the user), and of the other
    // possible readings when nothing settles them.
    const bool ownNotTaken = own && *own != taken;
    choice.overrulesOwnReading = ownNotTaken && settled;
    if (ownNotTaken)
        choice.otherReadings.push_back(*own);
    if (ownNotTaken || !settled)
        for (const QDateTime& reading : readings)
            if (reading != taken && !holds(choice.otherReadings, reading))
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
