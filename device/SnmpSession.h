#pragma once

#include <atomic>
#include <string>

struct snmp_pdu;
struct snmp_session;

// One SNMPv1 session of the library's single-session API to UDP port 161 of a
// host, closed with the object. A request waits as the library's synchronous
// call does, its time-out once and again for each retry, but a stop flag that
// is set meanwhile ends the wait within kStopCheckMs: a device that falls
// silent in the middle of a scan must not hold Stop or a closing window for
// all its retries.
class TSnmpSession {
public:
    // `stop` may be null (a request then always runs its course); it must
    // outlive the session.
    TSnmpSession(const std::string& host, const std::string& community, int timeOutMs, int retries,
                 const std::atomic<bool>* stop);
    ~TSnmpSession();
    TSnmpSession(const TSnmpSession&) = delete;
    TSnmpSession& operator=(const TSnmpSession&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }

    enum class Outcome { Answered, NoAnswer, Stopped };
    // Sends `request` and frees it. With Answered, `response` is the reply,
    // which the caller frees; otherwise it is null. No further datagram of the
    // request goes out once the stop flag holds, not even its first.
    Outcome Send(snmp_pdu* request, snmp_pdu*& response);

    // Longest time a wait goes without looking at the stop flag.
    static constexpr int kStopCheckMs = 20;

private:
    // What the library's reply callback reports into. The session keeps it,
    // since a request given up on a stop stays pending until the session closes.
    struct Wait {
        int requestId = 0;
        bool waiting = false;
        snmp_pdu* reply = nullptr;
    };
    static int OnReply(int operation, snmp_session* session, int requestId, snmp_pdu* pdu, void* wait);
    bool Stopped() const { return stop_ && stop_->load(); }

    void* handle_ = nullptr;
    const std::atomic<bool>* stop_;
    Wait wait_;
};
