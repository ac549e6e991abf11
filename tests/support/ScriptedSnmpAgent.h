#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

// A stand-in for a misbehaving device on UDP 161 of a loopback address. It
// counts every datagram it receives and either never answers (a silent
// device) or answers every request with the same SNMPv1 binding, whatever
// was asked (an agent whose GETNEXT does not advance), or from a script.
class ScriptedSnmpAgent {
public:
    struct Binding {
        std::string oid;  // numeric, no leading dot
        int32_t integer;
        std::optional<std::string> text = std::nullopt;  // set: an OCTET STRING instead of the integer
    };
    explicit ScriptedSnmpAgent(const std::string& address, std::optional<Binding> reply = std::nullopt);
    // Answers each request with the binding that `next` gives for the first
    // requested name (dotted, no leading dot); nothing when it gives none.
    using Responder = std::function<std::optional<Binding>(const std::string& requested)>;
    ScriptedSnmpAgent(const std::string& address, Responder next);
    ~ScriptedSnmpAgent();
    ScriptedSnmpAgent(const ScriptedSnmpAgent&) = delete;
    ScriptedSnmpAgent& operator=(const ScriptedSnmpAgent&) = delete;

    int requests() const { return requests_.load(); }
    void resetCount() { requests_ = 0; }

private:
    void serve();
    void listen(const std::string& address);
    int fd_ = -1;
    std::optional<Binding> reply_;
    Responder next_;
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
