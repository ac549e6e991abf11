#pragma once

#include <string>
#include <vector>

class TDeviceInfo;

// One row of the counter reader dispatch: the first row whose condition holds
// runs its action. Exposed for the tests, which check the order and that
// every row has its reader.
struct TDispatchRow {
    int Number;
    std::string Condition;  // as written in the debug-free table, for messages
    std::vector<std::string> Readers;  // names of the readers the row may run
    bool Built;  // every reader of the row exists
};

const std::vector<TDispatchRow>& DispatchTable();
