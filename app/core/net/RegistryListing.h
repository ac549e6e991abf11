#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Readers of what Samba's `net rpc registry` prints, run with LC_ALL=C so that
// its labels are the English ones. `net` prints a string value as it is, line
// breaks included, so a value is never looked for among the lines of a key's
// listing: each value is read on its own.

// The sub-keys that `enumerate` lists ("Keyname = X" lines), in order. Only
// the lines before the first value block count: values come after the
// sub-keys, and a value's text may hold lines that look like a sub-key.
QStringList ParseSubKeyNames(const QByteArray& enumerateOutput);

// The text of a string value as `getvalue` prints it ("Type = REG_SZ", then
// "Value = \"...\""): everything between the first and the last quote. Nothing
// for a value of another type (a DWORD, binary data) or unexpected output.
std::optional<QString> ParseStringValue(const QByteArray& getvalueOutput);
