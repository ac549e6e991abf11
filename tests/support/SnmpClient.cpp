/*
 * Makes one synchronous SNMPv1 GET or GETNEXT through net-snmp's single-session API and flattens
 * the first returned binding into an SnmpReply. A failure to open the session or parse the OID, a
 * timeout, a nonzero error status or an empty binding list all return a reply with answered false.
 */
#include "SnmpClient.h"

#include "SnmpLibrary.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <vector>

namespace testsupport {

SnmpReply snmpRequest(const std::string& address, const std::string& community,
                      const std::string& objectId, bool next, int timeoutMs, int retries)
{
    EnsureSnmpLibraryInitialised();
    SnmpReply reply;

    netsnmp_session settings;
    snmp_sess_init(&settings);
    std::string peer = "udp:" + address + ":161";
    // peer and communityBytes are locals that stay alive until the session closes.
    std::vector<u_char> communityBytes(community.begin(), community.end());
    settings.peername = peer.data();
    settings.version = SNMP_VERSION_1;
    settings.community = communityBytes.data();
    settings.community_len = communityBytes.size();
    // net-snmp counts the timeout in microseconds: 200 ms becomes 200000.
    settings.timeout = static_cast<long>(timeoutMs) * 1000;
    settings.retries = retries;

    void* session = snmp_sess_open(&settings);
    if (!session)
        return reply;

    oid name[MAX_OID_LEN];
    size_t nameLength = MAX_OID_LEN;
    if (!read_objid(objectId.c_str(), name, &nameLength)) {
        snmp_sess_close(session);
        return reply;
    }
    netsnmp_pdu* pdu = snmp_pdu_create(next ? SNMP_MSG_GETNEXT : SNMP_MSG_GET);
    snmp_add_null_var(pdu, name, nameLength);

    netsnmp_pdu* response = nullptr;
    const int status = snmp_sess_synch_response(session, pdu, &response);
    // Only the first binding of the response is read.
    if (status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR && response->variables) {
        const netsnmp_variable_list* var = response->variables;
        reply.answered = true;
        // The name is joined without a leading dot, for example 1.3.6.1.2.1.1.1.0.
        for (size_t i = 0; i < var->name_length; ++i) {
            if (i)
                reply.name += '.';
            reply.name += std::to_string(var->name[i]);
        }
        reply.type = var->type;
        switch (var->type) {
        case ASN_INTEGER:
        case ASN_COUNTER:
        case ASN_GAUGE:
        case ASN_TIMETICKS:
            // INTEGER is sign-extended. Counter32, Gauge32 and TimeTicks are masked to 32 unsigned
            // bits, so 0xFFFFFFFF reads as 4294967295, not -1.
            reply.integer = var->type == ASN_INTEGER ? static_cast<long long>(*var->val.integer)
                                                     : static_cast<long long>(static_cast<unsigned long>(*var->val.integer) & 0xffffffffUL);
            break;
        case ASN_OCTET_STR:
        case ASN_IPADDRESS:
        case ASN_OPAQUE:
            reply.bytes.assign(reinterpret_cast<const char*>(var->val.string), var->val_len);
            break;
        // For any other type only the type is set; bytes and integer stay empty and zero.
        default:
            break;
        }
    }
    if (response)
        snmp_free_pdu(response);
    snmp_sess_close(session);
    return reply;
}

} // namespace testsupport
