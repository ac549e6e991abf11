// Any bytes as the output of `net rpc registry`: sub-keys come only from
// "Keyname" lines, and a string value only from output that names its type.
#include "net/RegistryListing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (ParseSubKeyNames(output).size() > output.count("Keyname"))
        __builtin_trap();
    if (const std::optional<QString> value = ParseStringValue(output))
        if (!output.startsWith("Type") || value->size() > output.size())
            __builtin_trap();
    return 0;
}
