#pragma once

#include <string>

namespace testsupport {

// One SNMPv1 request made directly through net-snmp, independent of the code
// under test: used to wait for an agent and to check what an agent serves.
struct SnmpReply {
    bool answered = false;   // a response arrived with error status 0
    std::string name;        // numeric OID of the returned binding, no leading dot
    int type = 0;            // ASN type of the value
    std::string bytes;       // OCTET STRING, IpAddress and OID values as raw bytes
    long long integer = 0;   // INTEGER, Counter32, Gauge32, TimeTicks
};

SnmpReply snmpRequest(const std::string& address, const std::string& community,
                      const std::string& oid, bool next, int timeoutMs = 1000, int retries = 0);

} // namespace testsupport
