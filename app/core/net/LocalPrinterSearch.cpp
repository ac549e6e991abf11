#include "LocalPrinterSearch.h"

#include "AdminShare.h"
#include "HostReachability.h"
#include "RemoteRegistry.h"

bool IsOwnPrinter(const QString& name, const QString& port)
{
    return !name.isEmpty() && !port.startsWith(QStringLiteral("\\\\")) &&
           !port.toUpper().contains(QStringLiteral("PDF"));
}

QString RefusedAccountMessage(const QStringList& hosts, const QString& heading, const QString& more)
{
    QString message = heading;
    for (const QString& host : hosts.mid(0, kRefusedHostsNamed))
        message += QLatin1Char('\n') + host;
    if (hosts.size() > kRefusedHostsNamed)
        message += QLatin1Char('\n') + more.arg(hosts.size() - kRefusedHostsNamed);
    return message;
}

LocalPrinterSearchResult GetLocalPrinters(const QString& host, const HostCredentials& credentials,
                                          const std::atomic<bool>* stop)
{
    const auto stopped = [stop] { return stop && stop->load(); };
    LocalPrinterSearchResult result;
    std::vector<LocalPrinterRow>& rows = result.rows;
    try {
        if (!credentials.hasAccount() || stopped() || !HostAnswers(host, kSmbPort, kReachabilityTimeoutMs) ||
            stopped())
            return result;
        AdminShare share;
        if (const int refusal = share.connect(host, credentials); refusal != 0) {
            result.accountRefused = AdminShare::isAccountRefusal(refusal);
            return result;
        }

        const RemoteRegistry registry(host, credentials, stop);
        const QString computerName = registry.stringValue(kComputerNameKey, QStringLiteral("ComputerName"));
        const std::optional<QStringList> printers = registry.subKeys(kPrintersKey);
        if (!printers)
            return result;
        for (const QString& subKey : *printers) {
            if (stopped())
                break;
            const QString key = kPrintersKey + QLatin1Char('\\') + subKey;
            // One request (and logon) for the whole key; a listing that cannot
            // be trusted leaves each value to a request of its own.
            const std::optional<QList<ListedValue>> listed = registry.listedValues(key);
            const auto value = [&](const QString& name) {
                return listed ? ListedStringValue(*listed, name) : registry.stringValue(key, name);
            };
            LocalPrinterRow row;
            row.printerName = value(QStringLiteral("Name"));
            row.port = value(QStringLiteral("Port"));
            if (!IsOwnPrinter(row.printerName, row.port))
                continue;  // its other values are not needed
            row.address = host;
            row.computerName = computerName;
            row.description = value(QStringLiteral("Description"));
            row.driver = value(QStringLiteral("Printer driver"));
            row.shareName = value(QStringLiteral("Share Name"));
            if (stopped())
                break;  // values cut short by the stop would be missing from the row
            rows.push_back(std::move(row));
        }
    } catch (...) {
        // One host's failure never ends the scan; what was found stays.
    }
    return result;
}
