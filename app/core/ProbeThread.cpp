// The probe of a scan: SNMPv1 GETNEXT of the Printer MIB (then of HP's private
// subtree for printers without it), and a walk of the device's own address
// table to be sure the reply came from the probed address and not from a
// device answering for a broadcast address.
#include "ProbeThread.h"

#include "SnmpLibrary.h"
#include "SnmpSession.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

const char* const kPrinterMib = "1.3.6.1.2.1.43";
const char* const kHpSubtree = "1.3.6.1.4.1.11.2.3.9.1.1.7";
const char* const kOwnAddresses = "1.3.6.1.2.1.4.20.1.1";
// A device has a handful of addresses; one whose table never ends (or ends
// only after a flood of rows) must not keep its probe thread forever.
constexpr int kMaxOwnAddresses = 1024;

// The probe's session: one try per request, and a request waiting for its
// answer gives up once the scan is abandoned.
class ProbeSession {
public:
    ProbeSession(const QString& host, const QString& community, int timeOut, const std::atomic<bool>& abandoned)
        : session_(host.toStdString(), community.toStdString(), timeOut, 0, &abandoned)
    {
    }

    struct Reply {
        std::string name;             // dotted, no leading dot; empty when no usable reply
        std::vector<unsigned long> arcs;
    };
    // GETNEXT of one name. An error reply echoes the request's bindings,
    // which would read as an answer: it counts as none.
    Reply GetNext(const std::string& name, bool octetStringValue)
    {
        Reply result;
        std::vector<unsigned long> arcs;
        if (!session_.IsOpen() || !ParseNumericOid(name, arcs))
            return result;
        netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GETNEXT);
        if (!pdu)
            return result;
        if (octetStringValue)
            snmp_pdu_add_variable(pdu, arcs.data(), arcs.size(), ASN_OCTET_STR, nullptr, 0);
        else
            snmp_add_null_var(pdu, arcs.data(), arcs.size());
        netsnmp_pdu* response = nullptr;
        session_.Send(pdu, response);  // frees pdu
        if (response && response->errstat == SNMP_ERR_NOERROR && response->variables) {
            const netsnmp_variable_list* var = response->variables;
            result.arcs.assign(var->name, var->name + var->name_length);
            for (size_t i = 0; i < var->name_length; ++i) {
                if (i)
                    result.name += '.';
                result.name += std::to_string(var->name[i]);
            }
        }
        if (response)
            snmp_free_pdu(response);
        return result;
    }

private:
    TSnmpSession session_;
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Whether the device lists `host` among its own addresses. The walk runs to
// the end of the table; a reply that does not advance ends it as well, and so
// does a table longer than any device's, or the scan being abandoned.
bool ListsOwnAddress(ProbeSession& session, const std::string& host, const std::atomic<bool>& abandoned)
{
    bool matched = false;
    ProbeSession::Reply reply = session.GetNext(kOwnAddresses, false);
    for (int rows = 0; StartsWith(reply.name, kOwnAddresses) && rows < kMaxOwnAddresses && !abandoned; ++rows) {
        // The instance part after "1.3.6.1.2.1.4.20.1.1." is the address itself.
        if (reply.name.size() > 21 && reply.name.substr(21, 16) == host)
            matched = true;
        ProbeSession::Reply next = session.GetNext(reply.name, true);
        if (!next.name.empty() && snmp_oid_compare(next.arcs.data(), next.arcs.size(), reply.arcs.data(),
                                                   reply.arcs.size()) <= 0)
            break;
        reply = std::move(next);
    }
    return matched;
}

} // namespace

TifPrinter::TifPrinter(const QString& host, const QString& community, int timeOut, std::shared_ptr<TScanState> scan)
    : Host(host)
    , Community(community)
    , TimeOut(timeOut)
    , Scan(std::move(scan))
{
}

void TifPrinter::Execute()
{
    TScanState& scan = *Scan;
    scan.ProbeRunning(Host);
    const std::atomic<bool>& abandoned = scan.Abandoned();
    bool found = false;
    {
        ProbeSession session(Host, Community, TimeOut, abandoned);
        const std::string host = Host.toStdString();
        const std::string reply = session.GetNext(kPrinterMib, false).name;
        if (reply.empty()) {
            scan.Log(QStringLiteral("No reply from device ") + Host);
        } else {
            scan.Log(QStringLiteral("Reply ") + Host + QStringLiteral(" - ") + QString::fromStdString(reply));
            if (reply.compare(0, 14, kPrinterMib) == 0) {
                scan.Log(QStringLiteral("Found ") + Host);
                found = true;
            } else if (!abandoned) {
                found = StartsWith(session.GetNext(kHpSubtree, true).name, kHpSubtree);
            }
            const bool matched = found && !abandoned && ListsOwnAddress(session, host, abandoned);
            if (abandoned) {
                found = false;
            } else if (found && !matched) {
                scan.Log(QStringLiteral("Broadcast reply detected"));
                found = false;
            }
        }
    }
    scan.ProbeFinished(Host, found);
}

void TScanState::LogLocked(const QString& line) const
{
    if (log_)
        log_(line);
}

void TScanState::Log(const QString& line)
{
    std::lock_guard<std::mutex> guard(lock_);
    LogLocked(line);
}

void TScanState::ProbeRunning(const QString& host)
{
    std::lock_guard<std::mutex> guard(lock_);
    LogLocked(QStringLiteral("Starting %1 Count = %2").arg(host).arg(runningProbes_));
}

void TScanState::ProbeStarted()
{
    std::lock_guard<std::mutex> guard(lock_);
    ++runningProbes_;
}

void TScanState::ProbeFinished(const QString& host, bool hostFound)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        --runningProbes_;
        if (hostFound)
            found_.insert(host.toStdString());
        LogLocked(QStringLiteral("Finished %1 Count = %2").arg(host).arg(runningProbes_));
        last = runningProbes_ <= 0;
    }
    if (last)
        probesEnded_.notify_all();
}

void TScanState::WaitForProbes(std::chrono::milliseconds poll, int maxPolls, const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> guard(lock_);
    for (int polls = 0; runningProbes_ > 0 && !stop;) {
        probesEnded_.wait_for(guard, poll, [this, &stop] { return runningProbes_ <= 0 || stop; });
        if (runningProbes_ <= 0 || stop)
            break;
        if (++polls > maxPolls) {
            runningProbes_ = 0;
            LogLocked(QStringLiteral("FindPrinterAndDisplay : Force timeout to 0"));
            break;
        }
    }
}

void TScanState::WakeWait()
{
    // Taking the lock orders the stop flag, set before this call, before the
    // wake: a wait that has just checked the flag cannot miss the notification.
    { std::lock_guard<std::mutex> guard(lock_); }
    probesEnded_.notify_all();
}

std::set<std::string> TScanState::Found() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return found_;
}

void TScanState::ForgetFound(const std::set<std::string>& hosts)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (const std::string& host : hosts)
        found_.erase(host);
}

void TProbePool::Run(std::function<void()> probe)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Joining an ended thread does not block; it keeps the pool as small as the probes still running.
    auto first = std::partition(probes_.begin(), probes_.end(), [](const Probe& p) { return !*p.ended; });
    for (auto it = first; it != probes_.end(); ++it)
        it->thread.join();
    probes_.erase(first, probes_.end());
    probes_.push_back({std::thread([probe = std::move(probe), ended] {
                           probe();
                           *ended = true;
                       }),
                       ended});
}

void TProbePool::JoinAll()
{
    for (Probe& p : probes_)
        p.thread.join();
    probes_.clear();
}
