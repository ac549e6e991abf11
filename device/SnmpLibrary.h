#pragma once

#include <string>
#include <vector>

// net-snmp keeps process-wide state (MIB tree, transports, defaults). It must be
// set up exactly once before the first session is opened, also when several
// threads reach their first request at the same moment.
void EnsureSnmpLibraryInitialised();

// Dotted decimal OID text (leading dot optional) to its arcs; false for
// anything else. Parsed here rather than by the library, whose parser
// consults the shared MIB tree.
bool ParseNumericOid(const std::string& text, std::vector<unsigned long>& arcs);
