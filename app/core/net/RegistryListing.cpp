/*
 * Turns the text printed by `net rpc registry` enumerate and getvalue calls into sub-key names,
 * value lists and string values. Each parser walks the output with TakeLine and splits lines at
 * the first " = " with SplitAssignment. ParsePlainValueListing gives up on any line out of its
 * expected order, while ParseSubKeyNames skips lines it does not know. ListedStringValue then
 * answers a lookup from a parsed listing the way a single getvalue read would.
 */
#include "RegistryListing.h"

#include <QByteArrayView>
#include <QSet>

namespace {

// "Name   = rest" → ("Name", "rest"); false when the line holds no " = ".
bool SplitAssignment(QByteArrayView line, QByteArrayView& name, QByteArrayView& rest)
{
    // Only the first " = " splits the line, so a value text that holds " = " stays whole in
    // `rest`. A match at 0 would mean an empty name and is refused. The name is trimmed but the
    // rest is not, so "Type   = REG_SZ" gives ("Type", "REG_SZ").
    const qsizetype equals = line.indexOf(QByteArrayView(" = "));
    if (equals <= 0)
        return false;
    name = line.first(equals).trimmed();
    rest = line.sliced(equals + 3);
    return true;
}

// Splits off the first line of `text` (without its "\n" or "\r\n").
QByteArrayView TakeLine(QByteArrayView& text)
{
    // Without a "\n" the whole remainder is the last line and `text` becomes empty, which ends the
    // callers' loops.
    qsizetype end = text.indexOf('\n');
    QByteArrayView line = end < 0 ? text : text.first(end);
    text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool IsStringType(QByteArrayView type) { return type == "REG_SZ" || type == "REG_EXPAND_SZ"; }

// "Value" or an element of a multi-string ("Value[001]").
bool IsValueLabel(QByteArrayView label)
{
    return label == "Value" || (label.startsWith("Value[") && label.endsWith("]"));
}

}  // namespace

std::optional<QList<ListedValue>> ParsePlainValueListing(const QByteArray& enumerateOutput)
{
    QList<ListedValue> values;
    QSet<QString> names;  // case-folded
    QByteArrayView rest(enumerateOutput);
    QByteArrayView label, text;
    while (!rest.isEmpty()) {
        // Every block starts with a labelled line, so a bare line here is out of place, as a
        // value's text broken across lines would be.
        if (!SplitAssignment(TakeLine(rest), label, text))
            return std::nullopt;
        // A sub-key block is exactly "Keyname", "Modtime" and an empty line, and one that comes
        // after a value has been seen is out of order.
        if (label == "Keyname") {
            // Sub-keys are listed before every value.
            if (!values.isEmpty() || !SplitAssignment(TakeLine(rest), label, text) || label != "Modtime" ||
                !TakeLine(rest).isEmpty())
                return std::nullopt;
            continue;
        }
        if (label != "Valuename")
            return std::nullopt;
        ListedValue value{QString::fromUtf8(text), std::nullopt};
        const QString folded = value.name.toCaseFolded();
        // Names are compared case-folded, so "Port" and "PORT" count as a repeat and the listing
        // is refused.
        if (names.contains(folded))
            return std::nullopt;
        names.insert(folded);
        QByteArrayView type;
        if (!SplitAssignment(TakeLine(rest), label, type) || label != "Type")
            return std::nullopt;
        // The value's own lines, up to the empty line that ends the block.
        int lines = 0;
        // A non-string value may take several "Value" or "Value[001]" lines, which are checked but
        // not kept. A string value must have exactly one quoted "Value" line, and its quotes are
        // stripped.
        for (QByteArrayView line = TakeLine(rest); !line.isEmpty(); line = TakeLine(rest)) {
            if (!SplitAssignment(line, label, text) || !IsValueLabel(label))
                return std::nullopt;
            ++lines;
            if (IsStringType(type)) {
                if (lines > 1 || label != "Value" || text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
                    return std::nullopt;
                value.text = QString::fromUtf8(text.sliced(1, text.size() - 2));
            }
        }
        // A string block with no lines at all leaves `text` unset, and it is refused too.
        if (IsStringType(type) && !value.text)
            return std::nullopt;
        values.append(std::move(value));
    }
    return values;
}

QString ListedStringValue(const QList<ListedValue>& values, const QString& name)
{
    // The first name that matches without regard to letter case wins.
    for (const ListedValue& value : values)
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return value.text.value_or(QString());
    return QString();
}

QStringList ParseSubKeyNames(const QByteArray& enumerateOutput)
{
    QStringList names;
    QByteArrayView rest(enumerateOutput);
    while (!rest.isEmpty()) {
        const QByteArrayView line = TakeLine(rest);
        QByteArrayView name, text;
        // Lines without " = " are skipped, and the first "Valuename" ends the sub-key part, so no
        // value text is ever read as a sub-key.
        if (!SplitAssignment(line, name, text))
            continue;
        if (name == "Valuename")
            break;
        if (name == "Keyname")
            names.append(QString::fromUtf8(text));
    }
    // A key's sub-keys have distinct names; a repeat was not listed by the host.
    names.removeDuplicates();
    return names;
}

bool IsUnprintedString(const QByteArray& getvalueOutput)
{
    QByteArrayView rest(getvalueOutput);
    QByteArrayView name, type;
    return SplitAssignment(TakeLine(rest), name, type) && name == "Type" && IsStringType(type) &&
           rest.trimmed().isEmpty();
}

std::optional<QString> ParseStringValue(const QByteArray& getvalueOutput)
{
    QByteArrayView rest(getvalueOutput);
    QByteArrayView name, type;
    if (!SplitAssignment(TakeLine(rest), name, type) || name != "Type" || (type != "REG_SZ" && type != "REG_EXPAND_SZ"))
        return std::nullopt;
    // The value runs from its opening quote to the closing one that ends the
    // output; lines in between belong to it.
    const qsizetype equals = rest.indexOf(QByteArrayView(" = "));
    if (equals <= 0 || rest.first(equals).trimmed() != "Value")
        return std::nullopt;
    QByteArrayView quoted = rest.sliced(equals + 3);
    // Only one trailing line break is removed, so a value spread over several lines keeps its
    // inner line breaks.
    if (quoted.endsWith('\n'))
        quoted.chop(1);
    if (quoted.endsWith('\r'))
        quoted.chop(1);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
}
