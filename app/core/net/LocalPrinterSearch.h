#pragma once

#include "HostCredentials.h"

#include <QString>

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

// Searches one host: reachability, the administrative share with the
// account, then the registry's computer name and printers. Any failure ends
// the search of this host quietly with what was found so far; so does `stop`,
// looked at between the steps and during every registry request.
std::vector<LocalPrinterRow> GetLocalPrinters(const QString& host, const HostCredentials& credentials,
                                              const std::atomic<bool>* stop = nullptr);

inline const QString kComputerNameKey = QStringLiteral("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName");
inline const QString kPrintersKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Print\\Printers");
