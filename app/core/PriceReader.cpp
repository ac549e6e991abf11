#include "PriceReader.h"

#include <QByteArray>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Left-to-right and right-to-left marks (category Cf) that some locales put
// around a currency symbol; they carry no meaning for the amount.
QString withoutFormatMarks(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Format; }))
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Format)
            result += c;
    return result;
}

// The text with every decimal digit of any script (Arabic-Indic, Devanagari,
// Adlam beyond the 16-bit range...) made an ASCII digit, so that the amount
// is read from ASCII digits alone.
QString withAsciiDigits(const QString& text)
{
    const auto otherDigit = [](QChar c) { return c.unicode() >= 0x80 && (c.isDigit() || c.isSurrogate()); };
    if (std::none_of(text.begin(), text.end(), otherDigit))
        return text;
    QString result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c))
            result += QLatin1Char(char('0' + QChar::digitValue(c)));
        else
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}

QString withoutBlanks(const QString& text)
{
    QString result;
    for (const QChar c : text)
        if (!c.isSpace())
            result += c;
    return result;
}

// The currency symbols and ISO codes of every locale the platform knows,
// written without blanks, so that a price written anywhere loses its symbol.
const QSet<QString>& currencySymbols()
{
    static const QSet<QString> symbols = [] {
        QSet<QString> set;
        QList<QLocale> locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        locales << QLocale::system();
        for (const QLocale& locale : locales) {
            for (const auto format : {QLocale::CurrencySymbol, QLocale::CurrencyIsoCode})
                set.insert(withoutBlanks(withoutFormatMarks(locale.currencySymbol(format))));
        }
        set.remove(QString());
        return set;
    }();
    return symbols;
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

bool isSign(QChar c)
{
    return isMinus(c) || c == QLatin1Char('+');
}

// The text before or after the number: blanks, a sign at either end and a
// currency symbol. Adds what it finds to the counts, which cover both sides.
bool readAffix(const QString& affix, bool after, int& signs, bool& negative, int& symbols)
{
    QString rest = withoutBlanks(affix);
    // One locale's symbol is "E": after the number it would make the cut
    // exponent of "1.5E" a price of 1.5.
    if (after && rest.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return false;
    auto takeSign = [&](QChar c) {
        ++signs;
        negative = negative || isMinus(c);
    };
    if (!rest.isEmpty() && isSign(rest.front())) {
        takeSign(rest.front());
        rest.remove(0, 1);
    }
    if (!rest.isEmpty() && isSign(rest.back())) {
        takeSign(rest.back());
        rest.chop(1);
    }
    if (!rest.isEmpty()) {
        if (!currencySymbols().contains(rest))
            return false;
        ++symbols;
    }
    return true;
}

enum class Mark { None, Dot, Comma, ArabicDecimal, Group };

Mark markOf(QChar c)
{
    if (c == QLatin1Char('.'))
        return Mark::Dot;
    if (c == QLatin1Char(','))
        return Mark::Comma;
    if (c == QChar(0x066B))
        return Mark::ArabicDecimal;
    if (c.isSpace() || c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x066C))
        return Mark::Group;
    return Mark::None;
}

// Whole-number digits with their group separators: groups after the first
// hold three digits, or two before the last one (as Indian amounts are
// grouped); the first one to three.
bool readWholeDigits(const QString& text, QByteArray& digits)
{
    QList<int> groups = {0};
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits += char('0' + c.digitValue());
            ++groups.back();
        } else {
            groups.append(0);
        }
    }
    if (groups.size() == 1)
        return true;
    if (groups.front() < 1 || groups.front() > 3 || groups.back() != 3)
        return false;
    for (qsizetype i = 1; i + 1 < groups.size(); ++i)
        if (groups[i] != 2 && groups[i] != 3)
            return false;
    return true;
}

// A lone mark with three digits after it and a first group before it (one to
// three digits, the first not a 0) reads as well as a grouped thousand
// ("1,234" is 1.234 or 1234). Without a blank or apostrophe that groups
// already: "1 234,567" is no such case.
bool mayGroupAThousand(const QString& mantissa, qsizetype mark)
{
    const QString before = mantissa.left(mark);
    const QString after = mantissa.mid(mark + 1);
    const auto digits = [](const QString& part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    };
    return after.size() == 3 && digits(after) && before.size() >= 1 && before.size() <= 3 && digits(before) &&
           before.front() != QLatin1Char('0');
}

bool readDigits(const QString& text, QByteArray& digits)
{
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
        digits += char('0' + c.digitValue());
    }
    return true;
}

// The number between the affixes: digits with marks, then maybe an exponent.
// Appends it to `number` in the C form, "whole.fraction" and "e" + exponent.
bool readNumber(const QString& core, QByteArray& number)
{
    QString mantissa = core;
    QString exponent;
    const qsizetype e = core.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        mantissa = core.left(e);
        exponent = core.mid(e + 1);
    }

    qsizetype dots = 0, commas = 0, arabic = 0, lastDot = -1, lastComma = -1, lastArabic = -1;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        const QChar c = mantissa[i];
        switch (markOf(c)) {
        case Mark::Dot: ++dots; lastDot = i; break;
        case Mark::Comma: ++commas; lastComma = i; break;
        case Mark::ArabicDecimal: ++arabic; lastArabic = i; break;
        case Mark::Group: break;
        case Mark::None:
            if (!c.isDigit())
                return false;
            break;
        }
    }

    // Where the fraction starts; -1 for a whole number.
    qsizetype decimal = -1;
    if (arabic > 0) {
        if (arabic > 1 || dots > 0 || commas > 0)
            return false;
        decimal = lastArabic;
    } else if (dots > 0 && commas > 0) {
        const bool dotLast = lastDot > lastComma;
        if ((dotLast ? dots : commas) != 1)
            return false;
        decimal = dotLast ? lastDot : lastComma;
    } else if (dots == 1 || commas == 1) {
        decimal = dots == 1 ? lastDot : lastComma;
        if (e < 0 && mayGroupAThousand(mantissa, decimal))
            return false;
    }

    QByteArray whole, fraction;
    if (!readWholeDigits(decimal < 0 ? mantissa : mantissa.left(decimal), whole))
        return false;
    if (decimal >= 0 && !readDigits(mantissa.mid(decimal + 1), fraction))
        return false;
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    number += whole.isEmpty() ? QByteArray("0") : whole;
    if (!fraction.isEmpty())
        number += '.' + fraction;

    if (e >= 0) {
        QByteArray power;
        bool negative = false;
        if (!exponent.isEmpty() && isSign(exponent.front())) {
            negative = isMinus(exponent.front());
            exponent.remove(0, 1);
        }
        if (exponent.isEmpty() || !readDigits(exponent, power))
            return false;
        number += QByteArray(negative ? "e-" : "e") + power;
    }
    return true;
}

// A mark right before the first digit opens the number (".5") when nothing
// or a blank or a sign stands before it; after anything else it
// ends a currency symbol ("Rs.0.50").
bool isDecimalMarkBefore(const QString& text, qsizetype digit)
{
    if (digit == 0)
        return false;
    const Mark mark = markOf(text[digit - 1]);
    if (mark != Mark::Dot && mark != Mark::Comma && mark != Mark::ArabicDecimal)
        return false;
    if (digit == 1)
        return true;
    const QChar before = text[digit - 2];
    return before.isSpace() || isSign(before);
}

} // namespace

std::optional<double> ReadPriceText(const QString& text)
{
    QString s = withAsciiDigits(withoutFormatMarks(text)).trimmed();
    if (s.isEmpty())
        return 0.0;

    // Many locales write a negative amount between parentheses, "($0.30000)".
    const bool parenthesised = s.size() >= 2 && s.front() == QLatin1Char('(') && s.back() == QLatin1Char(')');
    if (parenthesised)
        s = s.mid(1, s.size() - 2);

    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isDigit()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return std::nullopt;
    if (isDecimalMarkBefore(s, first))
        --first;  // ".5"

    int signs = 0, symbols = 0;
    bool negative = false;
    if (!readAffix(s.left(first), false, signs, negative, symbols) ||
        !readAffix(s.mid(last + 1), true, signs, negative, symbols))
        return std::nullopt;
    if (signs > 1 || symbols > 1 || (parenthesised && signs > 0))
        return std::nullopt;
    negative = negative || parenthesised;

    QByteArray number = negative ? "-" : "";
    if (!readNumber(s.mid(first, last + 1 - first), number))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (error != std::errc() || end != number.constData() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value;
}
