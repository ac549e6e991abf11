// Reads arbitrary bytes as a range file: either every line is a range the
// range dialog would take, or the list stays as it was.
#include "AddressRange.h"
#include "FuzzFile.h"
#include "RangeList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzFile(data, size);
    RangeList list;
    list.append(QStringLiteral("10.0.0.1 - 10.0.0.9"));
    if (!list.load(path)) {
        if (list.lines() != QStringList{QStringLiteral("10.0.0.1 - 10.0.0.9")})
            std::abort();
        return 0;
    }
    for (const QString& line : list.lines()) {
        const auto [from, to] = SeparateIntoFromAndTo(line);
        if (CheckRangeEntry(from, to) != 0)
            std::abort();
    }
    list.joined();
    return 0;
}
