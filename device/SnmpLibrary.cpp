/*
 * Sets up net-snmp once for the whole process so that it works from numeric OIDs alone, without
 * reading MIB, configuration or persistent files. It also turns dotted numeric OID text into arcs
 * without going through the library's parser.
 */
#include "SnmpLibrary.h"

#include <cstdlib>
#include <mutex>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

void EnsureSnmpLibraryInitialised()
{
    // A function-local once_flag with call_once makes threads that arrive together wait until the
    // first one has finished the setup. The setup never runs twice.
    static std::once_flag once;
    std::call_once(once, [] {
        // Numeric OIDs only: no MIB files, no configuration or persistent files
        // read or written on the consultant's machine.
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, NETSNMP_OID_OUTPUT_NUMERIC);
        // An empty module list keeps the library from loading (and complaining
        // about) MIB files at all.
        setenv("MIBS", "", 1);
        netsnmp_set_mib_directory("");
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
        snmp_disable_log();
        // init_snmp comes after every setting above so that the library starts up with them
        // already in force.
        init_snmp("tarnwellquillon");
    });
}

// Lets the arcs vector be handed to the library as its own oid array.
static_assert(sizeof(oid) == sizeof(unsigned long), "net-snmp arcs are unsigned long");

bool ParseNumericOid(const std::string& text, std::vector<unsigned long>& arcs)
{
    arcs.clear();
    // A single leading dot is skipped. So "" and "." both fail here, and ".1.3.6" parses to {1, 3,
    // 6}.
    size_t i = text.empty() || text[0] != '.' ? 0 : 1;
    if (i >= text.size())
        return false;
    for (;;) {
        const size_t dot = text.find('.', i);
        const std::string arc = text.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
        // This check rejects empty arcs ("1..3", a trailing dot), signs and blanks. The 10-digit
        // cap keeps stoull within range.
        if (arc.empty() || arc.size() > 10 || arc.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long long value = std::stoull(arc);
        // Arcs above 2^32-1 are rejected, and so is any arc past MAX_OID_LEN.
        if (value > 0xFFFFFFFFull || arcs.size() >= MAX_OID_LEN)
            return false;
        arcs.push_back(static_cast<unsigned long>(value));
        if (dot == std::string::npos)
            break;
        i = dot + 1;
    }
    // A single arc such as ".1" is refused; "1.3" is the shortest OID accepted.
    return arcs.size() >= 2;
}
