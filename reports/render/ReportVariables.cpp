/*
 * Stores variable values as quoted-literal expressions under lower-cased names, and expands [Name]
 * templates from them. Set quotes on the way in and text evaluates on the way out, so plain text
 * comes back unchanged. A setExpression value is returned as it stands unless it is itself a
 * quoted literal.
 */
#include "ReportVariables.h"

QString QuotedLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString EvaluateExpression(const QString& expression)
{
    const QString e = expression.trimmed();
    // Example: 'it''s' gives it's, while x or a lone quote is returned unchanged.
    if (e.size() < 2 || !e.startsWith(QLatin1Char('\'')) || !e.endsWith(QLatin1Char('\'')))
        return expression;
    QString out;
    out.reserve(e.size());
    for (int i = 1; i < e.size() - 1; ++i) {
        const QChar c = e.at(i);
        // Example: 'a'b' meets a lone quote after a and returns the whole expression untouched.
        if (c == QLatin1Char('\'')) {
            // Inside a literal a quote only stands doubled; a lone one ends it.
            if (i + 1 < e.size() - 1 && e.at(i + 1) == QLatin1Char('\''))
                ++i;
            else
                return expression;
        }
        out += c;
    }
    return out;
}

void ReportVariables::set(const QString& name, const QString& text)
{
    // Lower-casing makes names case-insensitive, so set("Title") and text("TITLE") reach the same
    // entry.
    values_.insert(name.toLower(), QuotedLiteral(text));
}

void ReportVariables::setExpression(const QString& name, const QString& expression)
{
    values_.insert(name.toLower(), expression);
}

bool ReportVariables::contains(const QString& name) const
{
    return values_.contains(name.toLower());
}

QString ReportVariables::expression(const QString& name) const
{
    return values_.value(name.toLower());
}

QString ReportVariables::text(const QString& name) const
{
    const auto it = values_.constFind(name.toLower());
    return it == values_.constEnd() ? QString() : EvaluateExpression(*it);
}

QString ExpandTemplate(const QString& templ, const std::function<QString(const QString& name)>& resolve)
{
    QString out;
    int pos = 0;
    while (pos < templ.size()) {
        const int open = templ.indexOf(QLatin1Char('['), pos);
        // The close is searched after the opening bracket. a[b has no close and is copied whole;
        // [x]] resolves x and keeps the trailing ].
        const int close = open < 0 ? -1 : templ.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            out += templ.mid(pos);
            break;
        }
        out += templ.mid(pos, open - pos);
        out += resolve(templ.mid(open + 1, close - open - 1));
        pos = close + 1;
    }
    return out;
}

QString ExpandVariables(const QString& templ, const ReportVariables& variables)
{
    return ExpandTemplate(templ, [&variables](const QString& name) { return variables.text(name); });
}
