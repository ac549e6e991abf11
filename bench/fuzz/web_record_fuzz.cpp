// Feeds arbitrary bytes to the reading of the web edition's connection record.
// The first byte chooses what the rest is:
//   0: a whole executable image;
//   1: record data (enciphered bytes) placed in an image between the markers;
//   2: a record's plain text, enciphered and placed in an image.
// Whatever the reader returns must be bounded, and a record written with
// WithExeRecord must read back unchanged.
#include "webedition/ConnectionRecord.h"
#include "webedition/ExeRecords.h"
#include "webedition/RecordCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string prefix = "program bytes before the record";
    std::string image;
    switch (data[0] % 3) {
    case 0:
        image = rest;
        break;
    case 1: {
        const std::optional<std::string> placed = WithExeRecord(prefix, kConnectionRecordName, rest);
        if (placed) {
            Check(ReadExeRecord(*placed, kConnectionRecordName) == rest);
            Check(CountExeRecords(*placed) >= 1);
            image = *placed;
        } else {
            image = prefix + rest;
        }
        break;
    }
    default: {
        const RecordIv iv{1, 2, 3, 4, 5, 6, 7, 8};
        const std::string cipher = EncipherRecord(rest, kRecordPassword, iv);
        const std::optional<std::string> plain = DecipherRecord(cipher, kRecordPassword);
        Check(plain && *plain == rest);
        image = WithExeRecord(prefix, kConnectionRecordName, cipher).value_or(prefix);
        break;
    }
    }

    CountExeRecords(image);
    Check(ReadExeRecord(image, kConnectionRecordName).size() <= kMaxExeRecordData);
    Check(ReadExeRecord(image, "other").size() <= kMaxExeRecordData);
    if (const std::optional<WebAuthInfo> info = GetWebAuthInfo(image))
        Check(info->server.size() + info->password.size() + info->ownerName.size() <= kMaxExeRecordData);
    return 0;
}
