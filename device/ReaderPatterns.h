#pragma once

// The few shapes in which vendors publish their page counters, written once so
// that each reader is the list of its objects and sums:
//  - scalar counters: one integer object per field, GET, often added up;
//  - a typed table: a type column and a value column, a counter found by type;
//  - a named counter list: a name column and a value column walked whole;
//  - a walked table: columns walked whole and paired by row.
// All requests go through the record's own SNMP operations.

#include "DeviceInfo.h"
#include "WrappingMath.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace readers {

using Counter = int32_t TDeviceInfo::*;

// ---- Arithmetic ----------------------------------------------------------------
// Device counters are 32-bit and wrap; so do their sums here (WrapSum).
using ::WrapSum;
void AddTo(int32_t& field, int32_t value);
// from - each of the values, wrapping.
int32_t WrapDifference(int32_t from, std::initializer_list<int32_t> values);

// ---- Scalar objects -----------------------------------------------------------
enum class Negative { Keep, AsZero };

struct ScalarCounter {
    const char* Oid;
    Counter Field;
};

// One integer object with GET; 0 when it does not answer.
int32_t ReadInteger(TDeviceInfo& device, const std::string& oid, Negative negative = Negative::Keep);
// One text object (GET, or GETNEXT with `next`); empty when it does not answer.
std::string ReadText(TDeviceInfo& device, const std::string& oid, bool next = false);
// Each object in the given order into its field.
void ReadScalarCounters(TDeviceInfo& device, std::initializer_list<ScalarCounter> objects,
                        Negative negative = Negative::Keep);
// The objects read one after another and added up.
int32_t ReadIntegerSum(TDeviceInfo& device, std::initializer_list<const char*> oids,
                       Negative negative = Negative::Keep);

// ---- Typed table --------------------------------------------------------------
// Rows carry a counter type in one column and its value at the same position of
// another. Every lookup walks the type column from its first row.
class TypedCounterTable {
public:
    TypedCounterTable(TDeviceInfo& device, std::string typeColumn, std::string valueColumn);
    // A row of this type exists.
    bool Has(int32_t type);
    // The value of the first row of this type; false when there is none.
    bool Find(int32_t type, int32_t& value);
    // Field := value when found; nothing otherwise.
    bool Assign(int32_t type, Counter field);
    // Field += value when found; the value (0 when not found) is returned.
    int32_t AddInto(int32_t type, Counter field);

private:
    TDeviceInfo& device_;
    std::string typeColumn_;
    std::string valueColumn_;
};

// ---- Named counter list ----------------------------------------------------------
struct NamedCounter {
    const char* Name;  // compared whole, with letter case
    std::function<void(TDeviceInfo&, int32_t)> Apply;
};

// Walks the value column, then the name column, and applies the rule of every
// row's name (in row order, so a name that comes twice wins with its last row).
// A name row without its value row throws TableRowMissing.
void ApplyNamedCounters(TDeviceInfo& device, const std::string& valueColumn, const std::string& nameColumn,
                        const std::vector<NamedCounter>& rules);

// ---- Walked tables -------------------------------------------------------------
// A walked column shorter than the column that drives the rows.
struct TableRowMissing : std::out_of_range {
    using std::out_of_range::out_of_range;
};

std::vector<int32_t> WalkIntegerColumn(TDeviceInfo& device, const std::string& columnOid);
StringList WalkTextColumn(TDeviceInfo& device, const std::string& columnOid);
// The integer of `row`; throws TableRowMissing naming `what` when the column is shorter.
int32_t Cell(const std::vector<int32_t>& column, size_t row, const char* what);

// ---- Readers that keep what they filled -----------------------------------------------
// Runs a reader's body; an error inside it ends the body, and every field set
// before stays as it is.
void KeepFilledOnError(const std::function<void()>& body);

} // namespace readers
