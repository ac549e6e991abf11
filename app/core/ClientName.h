#pragma once

#include <QString>

// A client name names the client's folder under "scans" and begins the name of
// every file saved for the client, and those files travel to other systems.
// So a name is refused when a file name there could not hold it, when it would
// name no folder of its own, or when the client list would hide its folder.
enum class ClientNameFault {
    None,
    Empty,              // nothing but blanks
    ForbiddenCharacter, // one of / \ : * ? " < > | or a control character
    LeadingDot,         // ".", ".." or any other name beginning with "."
    TooLong,            // a file made for the client would pass the file name limit
};

// The rule for a new client name; a client folder that exists is taken
// whatever its name (see IsClientFolderName).
ClientNameFault CheckClientName(const QString& name);

// The most bytes (UTF-8, as file names are stored) a new client name may hold:
// the longest name of a file made for the client must fit the file system's
// limit, and the folder, named by the client name alone, then fits too.
int ClientNameMaxBytes();

// Why `name` is refused, in the program's language; empty for a name that is taken.
QString ClientNameRefusal(const QString& name);
