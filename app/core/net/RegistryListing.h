#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Readers of what Samba's `net rpc registry` prints, run with LC_ALL=C so that
// its labels are the English ones. `net` prints a string value as it is, line
// breaks included, so the lines of a value may read as further values: a
// key's listing is taken for its values only when it is plain (see
// ParsePlainValueListing), and otherwise each value is read on its own.

// The sub-keys that `enumerate` lists ("Keyname = X" lines), in order. Only
// the lines before the first value block count: values come after the
// sub-keys, and a value's text may hold lines that look like a sub-key.
QStringList ParseSubKeyNames(const QByteArray& enumerateOutput);

// One value of a key's listing.
struct ListedValue {
    QString name;
    std::optional<QString> text;  // string values (REG_SZ, REG_EXPAND_SZ) only
    bool operator==(const ListedValue&) const = default;
};

// The values that `enumerate` lists after the key's sub-keys, in order, when
// the listing is plain: sub-key blocks ("Keyname", "Modtime"), then value
// blocks ("Valuename", "Type", the value's own "Value" lines), each block
// ended by an empty line; a string value stands on its one line between
// quotes; and no value name comes twice (compared without letter case, as
// the registry names them). Nothing for any other listing: a line break
// inside a value or a name shows as a line out of place, or, where the
// value's lines are made to read as another value of the key, as that name
// listed twice. (Lines made to read as a value that the key does not hold
// cannot be told apart; a printer's key normally holds every value that the
// search reads.)
std::optional<QList<ListedValue>> ParsePlainValueListing(const QByteArray& enumerateOutput);

// The text of the string value `name` of a listing (found without regard to
// letter case, as the registry finds it); empty when the listing has no such
// value or the value is no string, as a value read on its own would be.
QString ListedStringValue(const QList<ListedValue>& values, const QString& name);

// The text of a string value as `getvalue` prints it ("Type = REG_SZ", then
// "Value = \"...\""): everything between the first and the last quote. Nothing
// for a value of another type (a DWORD, binary data) or unexpected output.
std::optional<QString> ParseStringValue(const QByteArray& getvalueOutput);

// Whether `getvalue` printed a string value's type and nothing more: `net`
// does so for a text that is no valid UTF-16, which it cannot convert.
bool IsUnprintedString(const QByteArray& getvalueOutput);
