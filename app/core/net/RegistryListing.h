#pragma once

#include <QString>
#include <QStringList>

#include <map>

// One registry key as Samba's `net rpc registry enumerate` prints it: the
// names of its sub-keys in the order listed, and its values as text.
struct RegistryListing {
    QStringList subKeys;
    // String values only, other types left out; keyed by the lower-cased name,
    // since registry names ignore case ("Printer driver" is "Printer Driver").
    std::map<QString, QString> values;

    // A missing value reads as empty.
    QString value(const QString& name) const;
};

// Reads the blocks of an enumeration: "Keyname = X" starts a sub-key,
// "Valuename = X" / "Type = REG_SZ" / "Value = \"...\"" a value. Lines that
// fit neither are ignored, so unexpected output gives an empty listing.
RegistryListing ParseRegistryListing(const QByteArray& output);
