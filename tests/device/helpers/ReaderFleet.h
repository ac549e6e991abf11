#pragma once

#include "DeviceInfo.h"
#include "Snmprec.h"
#include "SnmpAgent.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace readertest {

// Several recordings served by one agent, each at its own loopback address of
// this test process, looked up by a name the test gives it.
class ReaderFleet {
public:
    // Addresses are taken from `firstHost` on, one per recording.
    ReaderFleet(const std::vector<std::pair<std::string, testsupport::Snmprec>>& recordings, int firstHost = 40);

    const std::string& address(const std::string& name) const;
    // A fresh record for the named recording (time-out 200 ms, debug on).
    std::unique_ptr<TDeviceInfo> device(const std::string& name) const;

private:
    std::map<std::string, std::string> addresses_;
    std::unique_ptr<testsupport::SnmpAgent> agent_;
};

// A recording that answers sysDescr, so that the agent has something to serve.
testsupport::Snmprec deviceRecording(const std::string& sysDescr);

// Rows 1..n of a typed table: the type column holds types[i], the value
// column values[i], both indexed by row number.
void addTypedRows(testsupport::Snmprec& rec, const std::string& typeColumn, const std::string& valueColumn,
                  const std::vector<std::pair<long long, long long>>& rows);

} // namespace readertest
