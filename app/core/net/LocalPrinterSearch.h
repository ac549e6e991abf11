#pragma once

#include "HostCredentials.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// A printer set up on a Windows host, as its registry describes it: one row
// of the local-printer grid.
struct LocalPrinterRow {
    QString address;       // the host as probed
    QString computerName;  // empty when the host does not tell
    QString printerName;
    QString description;
    QString driver;
    QString port;
    QString shareName;
};

// Printers that are this host's own: not a connection to another computer's
// queue (port "\\server\queue"), not a PDF writer, and with a name.
bool IsOwnPrinter(const QString& name, const QString& port);

// What the search of one host found.
struct LocalPrinterSearchResult {
    std::vector<LocalPrinterRow> rows;
    // The host answered but did not take the account (wrong password, unknown
    // account, not an administrator there): its printers are unknown, which
    // the user must be told, unlike a host that is off or has no share.
    bool accountRefused = false;
    // The host took the account, but neither its computer name nor its
    // printers could be read: every Windows host has both, so its registry
    // did not answer (the Remote Registry service is often stopped on
    // workstations). Its printers are unknown too.
    bool registryUnreadable = false;
    // The printers were listed, but the name of each of these printers (its
    // key under kPrintersKey) could not be read: these printers are unknown,
    // while the others are rows.
    QStringList unreadablePrinterKeys;
};

// Searches one host: reachability, the administrative share with the
// account, then the registry's computer name and printers. Any failure ends
// the search of this host quietly with what was found so far; so does `stop`,
// looked at between the steps and during every registry request. A printer
// whose name cannot be read is passed over and named in the result. Without
// an account name nothing is searched: no anonymous session is opened.
LocalPrinterSearchResult GetLocalPrinters(const QString& host, const HostCredentials& credentials,
                                          const std::atomic<bool>* stop = nullptr);

// Hosts whose printers are unknown for one reason, under the heading that
// gives it.
struct NamedHosts {
    QStringList hosts;
    QString heading;
};

// The message that names the hosts of each non-empty list: its heading, then
// one host a line in address order, the lists apart by a blank line; empty
// when every list is. A whole network may refuse a mistyped password, so only
// the first kHostsNamed of a list are named, followed by `more` with "%1"
// replaced by the count of the others.
QString NamedHostsMessage(const std::vector<NamedHosts>& lists, const QString& more);
inline constexpr qsizetype kHostsNamed = 10;

inline const QString kComputerNameKey = QStringLiteral("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName");
inline const QString kPrintersKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Print\\Printers");
