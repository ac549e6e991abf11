/*
 * A double spin box that accepts '.', ',' or the locale's decimal point as the decimal mark and
 * shows values without group separators. read is the one parser behind both validate and
 * valueFromText, and fixup leaves the text as it is.
 */
#include "PriceEdit.h"

#include <QLocale>

PriceEdit::PriceEdit(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setGroupSeparatorShown(false);
}

QValidator::State PriceEdit::read(const QString& input, double* value) const
{
    const QLocale locale = this->locale();
    const QString text = input.trimmed();
    const QString decimalPoint = locale.decimalPoint();
    // The ASCII signs are tried as well as the locale's own, so '-5' is also read in a locale
    // whose minus sign differs.
    const QStringList signs = {QStringLiteral("-"), QStringLiteral("+"), locale.negativeSign(), locale.positiveSign()};

    // Split off a sign, then at most one decimal mark among digits.
    qsizetype i = 0;
    for (const QString& sign : signs) {
        if (!sign.isEmpty() && text.startsWith(sign)) {
            i = sign.size();
            break;
        }
    }
    const QString sign = text.left(i);
    QString whole, fraction;
    bool marked = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Example with two decimals: '12,5' and '12.5' both give whole 12 and fraction 5. '1.2.3'
        // is Invalid at its second mark, and '1,234' is Invalid for its three fraction digits.
        const bool mark = c == QLatin1Char('.') || c == QLatin1Char(',') || QString(c) == decimalPoint;
        if (mark) {
            if (marked)
                return QValidator::Invalid;
            marked = true;
        } else if (c.isDigit()) {
            (marked ? fraction : whole) += c;
        } else {
            return QValidator::Invalid;
        }
    }
    if (fraction.size() > decimals())
        return QValidator::Invalid;
    // Empty text, a lone sign or a lone mark is Intermediate, so typing can go on.
    if (whole.isEmpty() && fraction.isEmpty())
        return QValidator::Intermediate;

    QLocale reader = locale;
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // The number is rebuilt with the locale's decimal point, and with a zero digit in front of a
    // bare fraction, so '.5' is read as '0.5'.
    const double number = reader.toDouble(sign + (whole.isEmpty() ? locale.zeroDigit() : whole) +
                                              (fraction.isEmpty() ? QString() : decimalPoint + fraction),
                                          &ok);
    if (!ok)
        return QValidator::Invalid;
    // A number out of range is Invalid rather than Intermediate, so a keystroke that would leave
    // the range is refused.
    if (number < minimum() || number > maximum())
        return QValidator::Invalid;
    if (value)
        *value = number;
    return QValidator::Acceptable;
}

QValidator::State PriceEdit::validate(QString& input, int&) const
{
    return read(input, nullptr);
}

double PriceEdit::valueFromText(const QString& text) const
{
    double number = 0;
    // Text that does not read as a price keeps the current value.
    return read(text, &number) == QValidator::Acceptable ? number : value();
}

QString PriceEdit::textFromValue(double value) const
{
    QLocale writer = locale();
    writer.setNumberOptions(QLocale::OmitGroupSeparator);
    return writer.toString(value, 'f', decimals());
}

void PriceEdit::fixup(QString&) const
{
    // Nothing to mend: a text that is no price goes back to the last value.
}
