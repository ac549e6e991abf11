#include "ScanDate.h"

#include "ColumnIndex.h"

#include <QFileInfo>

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
QDateTime withCenturyWindow(QDateTime when)
{
    const int thisYear = QDate::currentDate().year();
    while (when.date().year() < thisYear - 50)
        when = when.addYears(100);
    return when;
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
            when = withCenturyWindow(when);
        return when;
    }
    return std::nullopt;
}

namespace {

// The regional settings of the program's languages, English in its American
// and British forms (day and month in opposite orders), and the C locale of a
// machine set up without any.
const char* const kLanguageLocales[] = {"C", "en_US", "en_GB", "fr_FR", "de_DE", "it_IT", "es_ES", "nl_NL"};

// The one date and time that every language locale reading the text agrees on.
std::optional<QDateTime> agreedForeignReading(const QString& text)
{
    // Made once: an export reads every row's time this way.
    static const std::vector<QLocale> locales = [] {
        std::vector<QLocale> made;
        for (const char* name : kLanguageLocales)
            made.emplace_back(QString::fromLatin1(name));
        return made;
    }();
    std::optional<QDateTime> agreed;
    for (const QLocale& locale : locales) {
        const auto when = ScanTimeFromText(text, locale);
        if (!when)
            continue;
        if (agreed && *agreed != *when)
            return std::nullopt;
        agreed = when;
    }
    return agreed;
}

} // namespace

std::optional<QDateTime> ScanTimeFromFileText(const QString& text, const QLocale& locale)
{
    if (const auto when = ScanTimeFromText(text, locale))
        return when;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return agreedForeignReading(text);
}

LoadedScanDate ScanDateOfLoadedFile(const Grid& loaded, const QString& filePath, const QLocale& locale)
{
    if (const auto when = ScanTimeFromFileText(loaded.cell(ColumnIndex(QStringLiteral("idxScanTime")), 1), locale))
        return {*when, false};
    return {QFileInfo(filePath).lastModified(), true};
}
