#include "LocalPrinterSearch.h"

#include "AdminShare.h"
#include "HostReachability.h"
#include "RemoteRegistry.h"

bool IsOwnPrinter(const QString& name, const QString& port)
{
    return !name.isEmpty() && !port.startsWith(QStringLiteral("\\\\")) &&
           !port.toUpper().contains(QStringLiteral("PDF"));
}

std::vector<LocalPrinterRow> GetLocalPrinters(const QString& host, const HostCredentials& credentials)
{
    std::vector<LocalPrinterRow> rows;
    try {
        if (!HostAnswers(host, kSmbPort, kReachabilityTimeoutMs))
            return rows;
        AdminShare share;
        if (share.connect(host, credentials) != 0)
            return rows;

        const RemoteRegistry registry(host, credentials);
        QString computerName;
        if (const auto key = registry.readKey(kComputerNameKey))
            computerName = key->value(QStringLiteral("ComputerName"));
        const auto printers = registry.readKey(kPrintersKey);
        if (!printers)
            return rows;
        for (const QString& subKey : printers->subKeys) {
            const auto printer = registry.readKey(kPrintersKey + QLatin1Char('\\') + subKey);
            if (!printer)
                continue;
            LocalPrinterRow row{host,
                                computerName,
                                printer->value(QStringLiteral("Name")),
                                printer->value(QStringLiteral("Description")),
                                printer->value(QStringLiteral("Printer driver")),
                                printer->value(QStringLiteral("Port")),
                                printer->value(QStringLiteral("Share Name"))};
            if (IsOwnPrinter(row.printerName, row.port))
                rows.push_back(std::move(row));
        }
    } catch (...) {
        // One host's failure never ends the scan; what was found stays.
    }
    return rows;
}
