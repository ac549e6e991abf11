// Feeds arbitrary reply datagrams to the CPCA reply parser. The first byte sets
// what the record already holds; the rest is a sequence of replies, each led by
// a 16-bit big-endian length, so that segments of one answer can pile up.
// Replies claim to come from no address, so every continuation fails at once.
#include "DeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TDeviceInfo device("127.0.0.1", "public", 200, false);
    const uint8_t state = data[0];
    if (state & 1)
        device.SerialNumber = "KNOWN";
    if (state & 2)
        device.CpcaBuffer.assign(static_cast<size_t>(state >> 2), 0xA5);

    size_t at = 1;
    size_t replies = 0;
    while (at < size) {
        size_t length = data[at];
        if (at + 1 < size)
            length = (length << 8) | data[at + 1];
        at += 2;
        if (at > size)
            at = size;
        if (length > size - at)
            length = size - at;
        const std::vector<uint8_t> reply(data + at, data + at + length);
        device.CpcaParseReply(reply, "");
        at += length;
        ++replies;
    }

    // A parse only ever takes what the replies carried.
    if (device.CpcaBuffer.size() > size + 64 || device.CpcaVersion < 0 || device.CpcaVersion > 2 ||
        device.CpcaCounters.size() > 65535 * replies)
        __builtin_trap();
    return 0;
}
