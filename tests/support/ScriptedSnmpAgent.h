#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

// A stand-in for a misbehaving device on UDP 161 of a loopback address. It
// counts every datagram it receives and either never answers (a silent
// device) or answers every request with the same SNMPv1 binding, whatever
// was asked (an agent whose GETNEXT does not advance).
class ScriptedSnmpAgent {
public:
    struct Binding {
        std::string oid;  // numeric, no leading dot
        int32_t integer;
    };
    explicit ScriptedSnmpAgent(const std::string& address, std::optional<Binding> reply = std::nullopt);
    ~ScriptedSnmpAgent();
    ScriptedSnmpAgent(const ScriptedSnmpAgent&) = delete;
    ScriptedSnmpAgent& operator=(const ScriptedSnmpAgent&) = delete;

    int requests() const { return requests_.load(); }
    void resetCount() { requests_ = 0; }

private:
    void serve();
    int fd_ = -1;
    std::optional<Binding> reply_;
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
