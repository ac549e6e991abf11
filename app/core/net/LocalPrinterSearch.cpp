#include "LocalPrinterSearch.h"

#include "AdminShare.h"
#include "HostReachability.h"
#include "RemoteRegistry.h"

bool IsOwnPrinter(const QString& name, const QString& port)
{
    return !name.isEmpty() && !port.startsWith(QStringLiteral("\\\\")) &&
           !port.toUpper().contains(QStringLiteral("PDF"));
}

std::vector<LocalPrinterRow> GetLocalPrinters(const QString& host, const HostCredentials& credentials,
                                              const std::atomic<bool>* stop)
{
    const auto stopped = [stop] { return stop && stop->load(); };
    std::vector<LocalPrinterRow> rows;
    try {
        if (stopped() || !HostAnswers(host, kSmbPort, kReachabilityTimeoutMs) || stopped())
            return rows;
        AdminShare share;
        if (share.connect(host, credentials) != 0)
            return rows;

        const RemoteRegistry registry(host, credentials, stop);
        const QString computerName = registry.stringValue(kComputerNameKey, QStringLiteral("ComputerName"));
        const std::optional<QStringList> printers = registry.subKeys(kPrintersKey);
        if (!printers)
            return rows;
        for (const QString& subKey : *printers) {
            if (stopped())
                break;
            const QString key = kPrintersKey + QLatin1Char('\\') + subKey;
            LocalPrinterRow row;
            row.printerName = registry.stringValue(key, QStringLiteral("Name"));
            row.port = registry.stringValue(key, QStringLiteral("Port"));
            if (!IsOwnPrinter(row.printerName, row.port))
                continue;  // its other values are not needed
            row.address = host;
            row.computerName = computerName;
            row.description = registry.stringValue(key, QStringLiteral("Description"));
            row.driver = registry.stringValue(key, QStringLiteral("Printer driver"));
            row.shareName = registry.stringValue(key, QStringLiteral("Share Name"));
            if (stopped())
                break;  // values cut short by the stop would be missing from the row
            rows.push_back(std::move(row));
        }
    } catch (...) {
        // One host's failure never ends the scan; what was found stays.
    }
    return rows;
}
