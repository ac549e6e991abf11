/*
 * Drives an SNMPv1 walk over net-snmp. Open builds the session and SetStart sets the first binding
 * in current_; both must come before Next. Each Next sends one GETNEXT from current_ and moves
 * current_ forward only when the reply names a later object. ReadValue turns the reply's value
 * into an integer or bytes for MibValueText, and MibWalkLine renders any Step as one line.
 */
#include "MibWalk.h"

#include "SnmpLibrary.h"
#include "SnmpSession.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <cstdio>

namespace {

// Joins the arcs with dots and no leading dot: {1,3,6} gives "1.3.6", and zero arcs give an empty
// string.
std::string DottedOid(const oid* arcs, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        if (i)
            text += '.';
        text += std::to_string(arcs[i]);
    }
    return text;
}

// INTEGER is kept as a signed 32-bit value and the counter types as unsigned 32-bit, so a long
// holding -1 in a counter becomes 4294967295. Counter64 joins its halves: high 1 and low 2 give
// 4294967298. A value shorter than its type needs leaves the integer at 0 or the bytes empty.
void ReadValue(const netsnmp_variable_list* var, TMibWalkSession::Step& step)
{
    step.type = var->type;
    int64_t integer = 0;
    std::vector<uint8_t> bytes;
    switch (var->type) {
    case ASN_INTEGER:
        if (var->val.integer && var->val_len >= sizeof(long))
            integer = static_cast<int32_t>(*var->val.integer);
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
        if (var->val.integer && var->val_len >= sizeof(long))
            integer = static_cast<uint32_t>(*var->val.integer);
        break;
    case ASN_COUNTER64:
        if (var->val.counter64 && var->val_len >= sizeof(counter64))
            integer = static_cast<int64_t>((static_cast<uint64_t>(var->val.counter64->high) << 32) |
                                           (var->val.counter64->low & 0xFFFFFFFFu));
        break;
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
        if (var->val.string)
            bytes.assign(var->val.string, var->val.string + var->val_len);
        break;
    default:
        break;
    }
    step.text = MibValueText(var->type, integer, bytes, step.hex);
}

} // namespace

TMibWalkSession::TMibWalkSession() = default;

TMibWalkSession::~TMibWalkSession()
{
    Close();
}

bool TMibWalkSession::Open(const std::string& host, const std::string& community, int timeOutMs, int retries)
{
    // Any earlier session is closed first, so a failed Open leaves no session and Next answers
    // Failed.
    Close();
    // The library would take an empty host for the local machine.
    if (host.find_first_not_of(' ') == std::string::npos)
        return false;
    session_ = std::make_unique<TSnmpSession>(host, community, timeOutMs, retries, nullptr);
    if (!session_->IsOpen())
        session_.reset();
    return session_ != nullptr;
}

bool TMibWalkSession::SetStart(const std::string& oidText)
{
    return ParseNumericOid(oidText, current_);
}

TMibWalkSession::Step TMibWalkSession::Next()
{
    Step step;
    // step.oid starts as the name asked, and it stays that way for a Failed step and for one whose
    // reply kept the binding.
    step.oid = DottedOid(current_.data(), current_.size());
    netsnmp_pdu* pdu = session_ && !current_.empty() ? snmp_pdu_create(SNMP_MSG_GETNEXT) : nullptr;
    if (!pdu)
        return step;
    snmp_add_null_var(pdu, current_.data(), current_.size());
    netsnmp_pdu* response = nullptr;
    if (session_->Send(pdu, response) == TSnmpSession::Outcome::Answered) {
        const netsnmp_variable_list* var = response->variables;
        // A missing binding, an empty name or one longer than MAX_OID_LEN counts as unnamed, so
        // current_ is never taken from it.
        const bool named = var && var->name_length > 0 && var->name_length <= MAX_OID_LEN;
        // A value must come from after the name asked, as snmpwalk insists;
        // an error reply echoes the request's name and is judged as an error.
        if (named && response->errstat == SNMP_ERR_NOERROR &&
            !std::lexicographical_compare(current_.begin(), current_.end(), var->name, var->name + var->name_length)) {
            // current_ stays as it was, so calling Next again repeats the same request. Asking
            // after 1.3.6.1.2 and getting 1.3.6.1.2 back lands here, while 1.3.6.1.2.1 counts as
            // after.
            step.kind = Step::Kind::NotIncreasing;
            step.asked = step.oid;
            step.oid = DottedOid(var->name, var->name_length);
            snmp_free_pdu(response);
            return step;
        }
        // The reply's binding replaces ours; an error reply echoes the request's,
        // and one naming an earlier object never takes the walk back.
        if (named && std::lexicographical_compare(current_.begin(), current_.end(), var->name,
                                                  var->name + var->name_length)) {
            current_.assign(var->name, var->name + var->name_length);
            step.oid = DottedOid(current_.data(), current_.size());
        }
        // An error status wins over the value; a reply with no error and no binding keeps the
        // Failed kind.
        if (response->errstat != SNMP_ERR_NOERROR) {
            step.kind = Step::Kind::ErrorStatus;
            step.errorStatus = response->errstat;
        } else if (var) {
            step.kind = Step::Kind::Value;
            ReadValue(var, step);
        }
    }
    // The reply is freed on every path that received one.
    if (response)
        snmp_free_pdu(response);
    return step;
}

void TMibWalkSession::Close()
{
    session_.reset();
}

std::string MibValueText(int type, int64_t integer, const std::vector<uint8_t>& bytes, bool& hex)
{
    hex = false;
    // The case numbers are the ASN type tags that ReadValue switches on by name: integer, octet
    // string, IP address, counter, gauge, timeticks, Counter64 and unsigned.
    switch (type) {
    case 2:
        return std::to_string(static_cast<int32_t>(integer));
    case 4: {
        // Bytes 0 and 32..127 count as printable, and the text stops at the first zero byte, so
        // {65,66,0,67} gives "AB". Any other byte makes the whole value hex, two lower-case digits
        // per byte: {1,255} gives "01ff" with hex set.
        bool printable = true;
        for (uint8_t b : bytes)
            printable = printable && (b == 0 || (b >= 32 && b <= 127));
        if (printable) {
            std::string text;
            for (uint8_t b : bytes) {
                if (b == 0)
                    break;
                text += static_cast<char>(b);
            }
            return text;
        }
        hex = true;
        std::string text;
        char pair[3];
        for (uint8_t b : bytes) {
            std::snprintf(pair, sizeof pair, "%02x", b);
            text += pair;
        }
        return text;
    }
    case 64:
        // Only exactly four bytes form an address; any other length gives an empty text.
        if (bytes.size() != 4)
            return std::string();
        return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' + std::to_string(bytes[2]) + '.' +
               std::to_string(bytes[3]);
    case 65:
    case 66:
    case 67:
    case 71:
        return std::to_string(static_cast<uint32_t>(integer));
    case 70:
        // Counter64, which version-1 agents do not send: unsigned decimal as well.
        return std::to_string(static_cast<uint64_t>(integer));
    default:
        return std::string();
    }
}

std::string MibWalkLine(const TMibWalkSession::Step& step)
{
    switch (step.kind) {
    case TMibWalkSession::Step::Kind::Value:
        return step.oid + " : " + std::to_string(step.type) + " : " + (step.hex ? "1" : "0") + " : " + step.text;
    case TMibWalkSession::Step::Kind::ErrorStatus:
        return "**Error " + std::to_string(step.errorStatus) + " retrieving - " + step.oid;
    case TMibWalkSession::Step::Kind::NotIncreasing:
        return "**OID not increasing - " + step.oid + " is not after " + step.asked;
    // Failed, and any kind not listed, falls through to the SNMPAPI line after the switch.
    case TMibWalkSession::Step::Kind::Failed:
        break;
    }
    return "**SNMPAPI Error retrieving - " + step.oid;
}
