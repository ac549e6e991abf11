#pragma once

#include "Snmprec.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A real SNMP agent (snmpsimd) on UDP port 161 of loopback addresses, one
// recording per address, for as long as the object lives. The constructor
// returns once every address answers; the destructor stops the agent and removes
// its folders, also when the test fails. Should the test process die, the agent
// goes with it.
class SnmpAgent {
public:
    struct Endpoint {
        std::string address;
        Snmprec recording;
    };

    SnmpAgent(const std::string& address, const Snmprec& recording, const std::string& community = "public");
    explicit SnmpAgent(const std::vector<Endpoint>& endpoints, const std::string& community = "public");
    ~SnmpAgent();

    SnmpAgent(const SnmpAgent&) = delete;
    SnmpAgent& operator=(const SnmpAgent&) = delete;

    const std::string& address(size_t i = 0) const { return addresses_.at(i); }
    const std::string& community() const { return community_; }
    // Stops the agent early (a device that goes silent).
    void stop();

private:
    void start(const std::vector<Endpoint>& endpoints);
    void waitUntilAnswering();
    std::string logTail() const;

    std::vector<std::string> addresses_;
    std::string community_;
    std::string root_;
    std::string logFile_;
    pid_t guard_ = -1;
};

} // namespace testsupport
