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

// Value texts are printed within double quotes; anything else (a DWORD, "176
// bytes" of binary) is not a string value.
bool UnquoteString(QByteArrayView text, QString& out)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    out = QString::fromUtf8(text.sliced(1, text.size() - 2));
    return true;
}

}  // namespace

QString RegistryListing::value(const QString& name) const
{
    const auto found = values.find(name.toLower());
    return found == values.end() ? QString() : found->second;
}

RegistryListing ParseRegistryListing(const QByteArray& output)
{
    RegistryListing listing;
    QString valueName;
    bool inValue = false;
    bool isString = false;
    qsizetype start = 0;
    while (start < output.size()) {
        qsizetype end = output.indexOf('\n', start);
        if (end < 0)
            end = output.size();
        QByteArrayView line(output.constData() + start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        QByteArrayView name, rest;
        if (!SplitAssignment(line, name, rest)) {
            inValue = false;  // a blank line ends a block
            continue;
        }
        if (name == "Keyname") {
            listing.subKeys.append(QString::fromUtf8(rest));
            inValue = false;
        } else if (name == "Valuename") {
            valueName = QString::fromUtf8(rest).toLower();
            inValue = true;
            isString = false;
        } else if (name == "Type" && inValue) {
            isString = rest == "REG_SZ" || rest == "REG_EXPAND_SZ";
        } else if (name == "Value" && inValue && isString) {
            QString text;
            if (UnquoteString(rest, text))
                listing.values[valueName] = text;
            inValue = false;
        }
    }
    return listing;
}
