/*
 * Serves several named SNMP recordings from one agent, each at its own loopback address of the
 * process block, numbered upward from firstHost in the order given. The constructor fills the
 * name-to-address map and starts the agent once with all endpoints; address and device then look
 * up a recording by its name.
 */
#include "ReaderFleet.h"

#include "Loopback.h"

#include <stdexcept>

namespace readertest {

ReaderFleet::ReaderFleet(const std::vector<std::pair<std::string, testsupport::Snmprec>>& recordings, int firstHost)
{
    std::vector<testsupport::SnmpAgent::Endpoint> endpoints;
    int host = firstHost;
    for (const auto& [name, recording] : recordings) {
        // With a duplicate name, both recordings are still served, but the map keeps only the
        // later address.
        const std::string ip = testsupport::processBlock().address(host++);
        addresses_[name] = ip;
        endpoints.push_back({ip, recording});
    }
    agent_ = std::make_unique<testsupport::SnmpAgent>(endpoints);
}

const std::string& ReaderFleet::address(const std::string& name) const
{
    const auto it = addresses_.find(name);
    // An unknown name throws std::invalid_argument rather than yielding an empty address.
    if (it == addresses_.end())
        throw std::invalid_argument("no recording named " + name);
    return it->second;
}

std::unique_ptr<TDeviceInfo> ReaderFleet::device(const std::string& name) const
{
    return std::make_unique<TDeviceInfo>(address(name), "public", 200, true);
}

testsupport::Snmprec deviceRecording(const std::string& sysDescr)
{
    testsupport::Snmprec rec;
    rec.setText("1.3.6.1.2.1.1.1.0", sysDescr);
    return rec;
}

void addTypedRows(testsupport::Snmprec& rec, const std::string& typeColumn, const std::string& valueColumn,
                  const std::vector<std::pair<long long, long long>>& rows)
{
    // Rows are numbered from 1. For rows {{3,10},{4,20}} this sets typeColumn.1=3,
    // valueColumn.1=10, typeColumn.2=4 and valueColumn.2=20; an empty list sets nothing.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string index = ".";
        index += std::to_string(i + 1);
        rec.setInteger(typeColumn + index, rows[i].first);
        rec.setInteger(valueColumn + index, rows[i].second);
    }
}

} // namespace readertest
