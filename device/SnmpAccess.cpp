// SNMP operations of the device record. Each opens its own SNMPv1 session to
// the record's address, sends one request (or one chain of GETNEXT requests for
// the walks), decodes what came back, and closes the session on every path.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"
#include "SnmpLibrary.h"
#include "SnmpSession.h"
#include "SnmpValues.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <functional>

namespace {

using OidArcs = std::vector<oid>;

// A session to the record's device whose requests raise TInterrogationStopped
// once the record's scan is stopped, also in the middle of a wait.
class Session {
public:
    // The retry count goes to the underlying session as given. Single reads pass 3, the subtree
    // test passes 0, and walks pass 3. Address, community, timeout and stop flag all come from the
    // record.
    Session(const TDeviceInfo& record, int retries)
        : session_(record.IP, record.Community, record.SnmpTimeOut, retries, record.StopRequested)
    {
    }

    bool IsOpen() const { return session_.IsOpen(); }

    // Sends one GET or GETNEXT for `name`. The reply is valid when it arrived,
    // carries error status 0 and a name that starts with the arcs of `scope`.
    // On success `reply` holds the response, which the caller frees.
    bool Request(int command, const OidArcs& name, const OidArcs& scope, netsnmp_pdu*& reply)
    {
        // Cleared first, so a false return never leaves a pointer from an earlier call in the
        // caller's holder.
        reply = nullptr;
        netsnmp_pdu* pdu = snmp_pdu_create(command);
        if (!pdu)
            return false;
        snmp_add_null_var(pdu, name.data(), name.size());
        netsnmp_pdu* response = nullptr;
        // A stop outcome becomes an exception rather than a false result, so the whole
        // interrogation unwinds instead of treating the stop as a missing object.
        const TSnmpSession::Outcome outcome = session_.Send(pdu, response);  // frees pdu
        if (outcome == TSnmpSession::Outcome::Stopped)
            throw TInterrogationStopped();
        // Scope is the request name for single reads and the column for walks. For example, a
        // GETNEXT inside column .1.3.6.1.2.1.25.3.2.1.3 that returns .1.3.6.1.2.1.25.3.2.1.4.1
        // fails the prefix test, which ends the walk.
        const bool valid = response && response->errstat == SNMP_ERR_NOERROR &&
                           response->variables && !IsException(response->variables->type) &&
                           response->variables->name_length >= scope.size() &&
                           std::equal(scope.begin(), scope.end(), response->variables->name);
        // Ownership of the response passes to the caller only on a true return; every rejected
        // response is freed here.
        if (!valid) {
            if (response)
                snmp_free_pdu(response);
            return false;
        }
        reply = response;
        return true;
    }

private:
    // Agents can report a missing object as one of these varbind types while error status stays 0,
    // so the status check alone would accept them.
    static bool IsException(u_char type)
    {
        return type == SNMP_NOSUCHOBJECT || type == SNMP_NOSUCHINSTANCE || type == SNMP_ENDOFMIBVIEW;
    }
    TSnmpSession session_;
};

// Frees the reply when it goes out of scope, including when a row callback or a stop throws during
// a walk.
struct PduHolder {
    netsnmp_pdu* pdu = nullptr;
    ~PduHolder()
    {
        if (pdu)
            snmp_free_pdu(pdu);
    }
};

// Only the first 32 bits of integer types are kept, read as signed: a counter of 4294967295 comes
// back as -1. Strings are copied using val_len. Any other type carries only its type code.
SnmpValue ValueOf(const netsnmp_variable_list* var)
{
    SnmpValue value;
    value.Type = var->type;
    switch (var->type) {
    case ASN_INTEGER:
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
        if (var->val.integer && var->val_len >= sizeof(long))
            value.Integer = static_cast<int32_t>(static_cast<uint32_t>(*var->val.integer & 0xFFFFFFFFL));
        break;
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
        if (var->val.string)
            value.Bytes.assign(var->val.string, var->val.string + var->val_len);
        break;
    default:
        break;
    }
    return value;
}

// One request outside any walk: the value of a valid reply, or nothing.
bool SingleRequest(const TDeviceInfo& record, const std::string& oidText, bool next, int retries, SnmpValue& value)
{
    // Checked before any session is opened, so a stopped scan sends nothing more.
    record.ThrowIfStopped();
    OidArcs name;
    Session session(record, retries);
    // A session that will not open or a text OID that will not parse gives the same false as a
    // missing object.
    if (!session.IsOpen() || !ParseNumericOid(oidText, name))
        return false;
    PduHolder reply;
    // With GETNEXT the next object must lie below the given OID. That is what lets the subtree
    // test answer whether anything exists under it.
    if (!session.Request(next ? SNMP_MSG_GETNEXT : SNMP_MSG_GET, name, name, reply.pdu))
        return false;
    // Only the first variable of the reply is read.
    value = ValueOf(reply.pdu->variables);
    return true;
}

struct WalkRow {
    int32_t Position;
    const netsnmp_variable_list* Var;
};

// GETNEXT through one column. `onRow` returns false to end the walk early.
// `maxRequests` 0 means unbounded. A reply that does not advance past the
// previous name ends the walk: an agent could otherwise keep it going forever.
void Walk(const TDeviceInfo& record, const std::string& columnOid, int maxRequests,
          const std::function<bool(const WalkRow&)>& onRow)
{
    OidArcs column;
    Session session(record, 3);
    if (!session.IsOpen() || !ParseNumericOid(columnOid, column))
        return;
    OidArcs current = column;
    int32_t position = 0;
    // Lookups pass 100 and stop early on a match. Full-column walks pass 0 and run until the
    // column ends or a reply fails.
    for (int requests = 0; maxRequests == 0 || requests < maxRequests; ++requests) {
        record.ThrowIfStopped();
        PduHolder reply;
        if (!session.Request(SNMP_MSG_GETNEXT, current, column, reply.pdu))
            return;
        const netsnmp_variable_list* var = reply.pdu->variables;
        if (snmp_oid_compare(var->name, var->name_length, current.data(), current.size()) <= 0)
            return;
        // Position counts rows from 0 in walk order. It is not the row's index arc, and it skips
        // nothing when index arcs have gaps.
        if (!onRow(WalkRow{position, var}))
            return;
        ++position;
        // The next GETNEXT continues from the name just returned.
        current.assign(var->name, var->name + var->name_length);
    }
}

// A match lying beyond the 100th row of a column is reported as not found.
constexpr int kBoundedRequests = 100;


} // namespace

// Any failure reads as 0, which looks the same as a real zero. The IfPresent variant tells the two
// apart.
int32_t TDeviceInfo::SnmpGetInteger(const std::string& oid, bool next)
{
    SnmpValue value;
    return SingleRequest(*this, oid, next, 3, value) ? SnmpValueToInteger(value) : 0;
}

// Cleared first: a failed read leaves an empty text, replacing whatever the caller held.
void TDeviceInfo::SnmpGetText(const std::string& oid, bool next, std::string& text)
{
    text.clear();
    SnmpValue value;
    if (SingleRequest(*this, oid, next, 3, value))
        text = SnmpValueToText(value);
}

void TDeviceInfo::SnmpGetHexText(const std::string& oid, bool next, std::string& text)
{
    text.clear();
    SnmpValue value;
    if (SingleRequest(*this, oid, next, 3, value))
        text = SnmpValueToHexText(value);
}

bool TDeviceInfo::SnmpSubtreeExists(const std::string& oid)
{
    SnmpValue value;
    return SingleRequest(*this, oid, true, 0, value);
}

bool TDeviceInfo::SnmpGetIntegerIfPresent(const std::string& oid, int32_t& value)
{
    SnmpValue reply;
    if (!SingleRequest(*this, oid, false, 3, reply))
        return false;
    value = SnmpValueToInteger(reply);
    return true;
}

// The first matching row wins. Returning !found stops the walk right after it.
bool TDeviceInfo::SnmpFindIndexByInteger(const std::string& columnOid, int32_t value, int32_t& position)
{
    bool found = false;
    Walk(*this, columnOid, kBoundedRequests, [&](const WalkRow& row) {
        if (SnmpValueToInteger(ValueOf(row.Var)) == value) {
            position = row.Position;
            found = true;
        }
        return !found;
    });
    return found;
}

bool TDeviceInfo::SnmpGetIntegerAt(const std::string& columnOid, int32_t position, int32_t& value)
{
    bool found = false;
    Walk(*this, columnOid, kBoundedRequests, [&](const WalkRow& row) {
        if (row.Position == position) {
            value = SnmpValueToInteger(ValueOf(row.Var));
            found = true;
        }
        return !found;
    });
    return found;
}

// Matching ignores ASCII case and accepts the text anywhere inside the value.
bool TDeviceInfo::SnmpFindIndexByText(const std::string& columnOid, const std::string& text, int32_t& position)
{
    const std::string wanted = UpperAscii(text);
    bool found = false;
    Walk(*this, columnOid, kBoundedRequests, [&](const WalkRow& row) {
        if (UpperAscii(SnmpValueToText(ValueOf(row.Var))).find(wanted) != std::string::npos) {
            position = row.Position;
            found = true;
        }
        return !found;
    });
    return found;
}

// The result is the arc just after the column. For example, column .1.3.6.1.2.1.25.3.2.1.3 with a
// matching row .1.3.6.1.2.1.25.3.2.1.3.5 gives "5". The length test keeps that read inside the
// name.
bool TDeviceInfo::SnmpFindSuffixByText(const std::string& columnOid, const std::string& text, std::string& arc)
{
    OidArcs column;
    if (!ParseNumericOid(columnOid, column))
        return false;
    const std::string wanted = UpperAscii(text);
    bool found = false;
    Walk(*this, columnOid, kBoundedRequests, [&](const WalkRow& row) {
        if (UpperAscii(SnmpValueToText(ValueOf(row.Var))).find(wanted) != std::string::npos &&
            row.Var->name_length > column.size()) {
            arc = std::to_string(row.Var->name[column.size()]);
            found = true;
        }
        return !found;
    });
    return found;
}

// Unbounded. An absent column leaves the list as it was, and each value is appended as decimal
// text.
void TDeviceInfo::SnmpWalkIntegers(const std::string& columnOid, StringList& list)
{
    Walk(*this, columnOid, 0, [&](const WalkRow& row) {
        list.push_back(std::to_string(SnmpValueToInteger(ValueOf(row.Var))));
        return true;
    });
}

void TDeviceInfo::SnmpWalkTexts(const std::string& columnOid, StringList& list)
{
    Walk(*this, columnOid, 0, [&](const WalkRow& row) {
        list.push_back(SnmpValueToText(ValueOf(row.Var)));
        return true;
    });
}

// Each value's hex text is decoded as an IEEE single and formatted with one decimal.
void TDeviceInfo::SnmpWalkFloats(const std::string& columnOid, StringList& list)
{
    Walk(*this, columnOid, 0, [&](const WalkRow& row) {
        list.push_back(FormatOneDecimal(DecodeIeeeSingle(SnmpValueToHexText(ValueOf(row.Var)))));
        return true;
    });
}

// Takes the second-to-last arc: a name ending .7.3 gives "7". Names shorter than two arcs push an
// empty string, so the list keeps one entry per row.
void TDeviceInfo::SnmpWalkIndexArcs(const std::string& columnOid, StringList& list)
{
    Walk(*this, columnOid, 0, [&](const WalkRow& row) {
        const size_t n = row.Var->name_length;
        list.push_back(n >= 2 ? std::to_string(row.Var->name[n - 2]) : std::string());
        return true;
    });
}
