/*
 * Carries out the shared reading shapes through the record's SNMP calls. Single GETs are made with
 * optional zeroing of negatives, sums wrap through WrapSum and WrapSub, type-keyed table lookups
 * are made, and whole columns are walked and paired by row. Cell throws TableRowMissing for a
 * short column, and KeepFilledOnError turns that throw into an early end. Fields already written
 * through member pointers stay set.
 */
#include "ReaderPatterns.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace readers {

void AddTo(int32_t& field, int32_t value)
{
    field = WrapSum({field, value});
}

// Subtracts in list order, with each step wrapping: from 10 with {3, 4} gives 3, and an empty list
// returns from unchanged.
int32_t WrapDifference(int32_t from, std::initializer_list<int32_t> values)
{
    for (const int32_t v : values)
        from = WrapSub(from, v);
    return from;
}

int32_t ReadInteger(TDeviceInfo& device, const std::string& oid, Negative negative)
{
    const int32_t value = device.SnmpGetInteger(oid, false);
    // With AsZero a negative reading goes through ZeroIfNegative; Keep passes it on as read.
    return negative == Negative::AsZero ? ZeroIfNegative(value) : value;
}

std::string ReadText(TDeviceInfo& device, const std::string& oid, bool next)
{
    std::string text;
    device.SnmpGetText(oid, next, text);
    return text;
}

void ReadScalarCounters(TDeviceInfo& device, std::initializer_list<ScalarCounter> objects, Negative negative)
{
    for (const ScalarCounter& object : objects)
        device.*object.Field = ReadInteger(device, object.Oid, negative);
}

int32_t ReadIntegerSum(TDeviceInfo& device, std::initializer_list<const char*> oids, Negative negative)
{
    // Starts at zero, so an empty list sums to 0.
    int32_t sum = 0;
    for (const char* oid : oids)
        AddTo(sum, ReadInteger(device, oid, negative));
    return sum;
}

TypedCounterTable::TypedCounterTable(TDeviceInfo& device, std::string typeColumn, std::string valueColumn)
    : device_(device)
    , typeColumn_(std::move(typeColumn))
    , valueColumn_(std::move(valueColumn))
{
}

bool TypedCounterTable::Has(int32_t type)
{
    int32_t position = 0;
    return device_.SnmpFindIndexByInteger(typeColumn_, type, position);
}

bool TypedCounterTable::Find(int32_t type, int32_t& value)
{
    int32_t position = 0;
    // The value column is read only when the type is found, at the position that the type search
    // gave.
    return device_.SnmpFindIndexByInteger(typeColumn_, type, position) &&
           device_.SnmpGetIntegerAt(valueColumn_, position, value);
}

bool TypedCounterTable::Assign(int32_t type, Counter field)
{
    int32_t value = 0;
    if (!Find(type, value))
        return false;
    device_.*field = value;
    return true;
}

int32_t TypedCounterTable::AddInto(int32_t type, Counter field)
{
    int32_t value = 0;
    if (!Find(type, value))
        return 0;
    AddTo(device_.*field, value);
    return value;
}

void ApplyNamedCounters(TDeviceInfo& device, const std::string& valueColumn, const std::string& nameColumn,
                        const std::vector<NamedCounter>& rules)
{
    const std::vector<int32_t> values = WalkIntegerColumn(device, valueColumn);
    const StringList names = WalkTextColumn(device, nameColumn);
    // Rows follow the name column, so extra values are ignored. A missing value throws from Cell
    // after the earlier rows' rules have already run. A name matching several rules applies each
    // of them in list order.
    for (size_t row = 0; row < names.size(); ++row) {
        const int32_t value = Cell(values, row, "counter value");
        for (const NamedCounter& rule : rules)
            if (names[row] == rule.Name)
                rule.Apply(device, value);
    }
}

std::vector<int32_t> WalkIntegerColumn(TDeviceInfo& device, const std::string& columnOid)
{
    StringList texts;
    device.SnmpWalkIntegers(columnOid, texts);
    std::vector<int32_t> values;
    values.reserve(texts.size());
    for (const std::string& text : texts)
        values.push_back(StrToIntOrZero(text));
    return values;
}

StringList WalkTextColumn(TDeviceInfo& device, const std::string& columnOid)
{
    StringList texts;
    device.SnmpWalkTexts(columnOid, texts);
    return texts;
}

int32_t Cell(const std::vector<int32_t>& column, size_t row, const char* what)
{
    // Example: row 3 of a three-row column throws "no counter value in row 3 (the column has 3
    // rows)".
    if (row >= column.size())
        throw TableRowMissing(std::string("no ") + what + " in row " + std::to_string(row) + " (the column has " +
                              std::to_string(column.size()) + " rows)");
    return column[row];
}

void KeepFilledOnError(const std::function<void()>& body)
{
    // Only std::exception and its subclasses, TableRowMissing among them, are caught; any other
    // throw leaves both the body and this call.
    try {
        body();
    } catch (const std::exception&) {
        // The reader stops here; what it filled so far is kept.
    }
}

} // namespace readers
