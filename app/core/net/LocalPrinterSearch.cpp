#include "LocalPrinterSearch.h"

#include "AdminShare.h"
#include "AddressRange.h"
#include "HostReachability.h"
#include "RemoteRegistry.h"

#include <algorithm>
#include <optional>

bool IsOwnPrinter(const QString& name, const QString& port)
{
    return !name.isEmpty() && !port.startsWith(QStringLiteral("\\\\")) &&
           !port.toUpper().contains(QStringLiteral("PDF"));
}

namespace {

// The octets of a dotted address, for ordering; nothing for a name.
std::optional<Octets> AddressOctets(const QString& host)
{
    Octets octets{};
    if (!ParseOctets(host, octets))
        return std::nullopt;
    return octets;
}

// Addresses by their value (.2 before .10), then any other names by their text.
QStringList InAddressOrder(QStringList hosts)
{
    std::stable_sort(hosts.begin(), hosts.end(), [](const QString& a, const QString& b) {
        const std::optional<Octets> x = AddressOctets(a);
        const std::optional<Octets> y = AddressOctets(b);
        if (x && y)
            return *x < *y;
        if (x || y)
            return bool(x);
        return a < b;
    });
    return hosts;
}

}  // namespace

QString NamedHostsMessage(const std::vector<NamedHosts>& lists, const QString& more)
{
    QStringList sections;
    for (const NamedHosts& list : lists) {
        if (list.hosts.isEmpty())
            continue;
        QString section = list.heading;
        for (const QString& host : InAddressOrder(list.hosts).mid(0, kHostsNamed))
            section += QLatin1Char('\n') + host;
        if (list.hosts.size() > kHostsNamed)
            section += QLatin1Char('\n') + more.arg(list.hosts.size() - kHostsNamed);
        sections << section;
    }
    return sections.join(QStringLiteral("\n\n"));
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
        const std::optional<QString> computerName =
            registry.readValue(kComputerNameKey, QStringLiteral("ComputerName"));
        const std::optional<QStringList> printers = registry.subKeys(kPrintersKey);
        if (!printers) {
            // A read cut short by the stop says nothing about the host.
            result.registryUnreadable = !computerName && !stopped();
            return result;
        }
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
            // A plain listing without a name is a printer without one; a name
            // read on its own that does not come is a printer lost, which the
            // user is told of.
            const std::optional<QString> name = listed ? ListedStringValue(*listed, QStringLiteral("Name"))
                                                       : registry.readValue(key, QStringLiteral("Name"));
            if (!name) {
                if (stopped())
                    break;
                result.unreadablePrinterKeys << subKey;
                continue;
            }
            LocalPrinterRow row;
            row.printerName = *name;
            row.port = value(QStringLiteral("Port"));
            if (!IsOwnPrinter(row.printerName, row.port))
                continue;  // its other values are not needed
            row.address = host;
            row.computerName = computerName.value_or(QString());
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
