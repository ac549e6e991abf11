// Any bytes as the output of a registry enumeration: a listing comes out and
// every value it holds was announced as a string value.
#include "net/RegistryListing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RegistryListing listing = ParseRegistryListing(output);
    if (static_cast<qsizetype>(listing.values.size()) > output.count("Valuename"))
        __builtin_trap();
    if (listing.subKeys.size() > output.count("Keyname"))
        __builtin_trap();
    return 0;
}
