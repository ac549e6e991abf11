// Feeds arbitrary text to the field splitter of the connection record, and
// checks that fields joined by the record tool split back unchanged (the
// input cut at NUL bytes into fields).
#include "webedition/RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& field : SplitRecordFields(text))
        total += field.size();
    if (total > text.size())
        std::abort();

    std::vector<std::string> fields(1);
    for (const char c : text) {
        if (c == '\0')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (SplitRecordFields(JoinRecordFields(fields)) != fields)
        std::abort();
    return 0;
}
