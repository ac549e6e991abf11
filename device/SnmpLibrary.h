#pragma once

// net-snmp keeps process-wide state (MIB tree, transports, defaults). It must be
// set up exactly once before the first session is opened, also when several
// threads reach their first request at the same moment.
void EnsureSnmpLibraryInitialised();
