#include "RegistryListing.h"

#include <QByteArrayView>

namespace {

// "Name   = rest" → ("Name", "rest"); false when the line holds no " = ".
bool SplitAssignment(QByteArrayView line, QByteArrayView& name, QByteArrayView& rest)
{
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
    qsizetype end = text.indexOf('\n');
    QByteArrayView line = end < 0 ? text : text.first(end);
    text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

}  // namespace

QStringList ParseSubKeyNames(const QByteArray& enumerateOutput)
{
    QStringList names;
    QByteArrayView rest(enumerateOutput);
    while (!rest.isEmpty()) {
        const QByteArrayView line = TakeLine(rest);
        QByteArrayView name, text;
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
    if (quoted.endsWith('\n'))
        quoted.chop(1);
    if (quoted.endsWith('\r'))
        quoted.chop(1);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
}
