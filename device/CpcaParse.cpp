// Parse of one CPCA reply datagram, by the command it answers. Every offset is
// checked against the reply's length before it is read: a reply too short for
// what its command carries changes nothing.
#include "Cpca.h"
#include "DeviceInfo.h"

namespace cpca {

namespace {

// Shortest reply of each command that holds every field its parse reads.
constexpr size_t kMinVersionReply = 20;
constexpr size_t kMinObjectReply = 32;
constexpr size_t kMinCounterListReply = 35;
constexpr size_t kMinStatusTextReply = 40;

void ParseVersion(TDeviceInfo& device, const Bytes& reply)
{
    if (reply.size() < kMinVersionReply)
        return;
    const std::string answer(reply.begin() + kMinVersionReply, reply.end());
    // A first-dialect device repeats the question; the second says "yes".
    if (answer == kVersionQuestion)
        device.CpcaVersion = 1;
    else if (answer == "yes")
        device.CpcaVersion = 2;
    else
        device.CpcaVersion = 0;
    device.CpcaReplied = true;
}

void ParseObject(TDeviceInfo& device, const Bytes& reply)
{
    uint16_t object = 0;
    if (reply.size() < kMinObjectReply || !Read16(reply, 29, object))
        return;
    const size_t n = reply.size() - 32;
    if (object == kObjectSerial) {
        if (!device.SerialNumber.empty())
            return;
        device.SerialNumber.assign(reply.begin() + 32, reply.end());
        device.CpcaReplied = true;
    } else if (object == kObjectCounterBlock) {
        // The block starts at 31 and leaves out the datagram's last byte.
        device.CpcaBuffer.assign(reply.begin() + 31, reply.begin() + 31 + static_cast<std::ptrdiff_t>(n));
        device.CpcaReplied = true;
    }
}

void ListCounters(TDeviceInfo& device, uint16_t count)
{
    // Only whole entries that the collected segments really hold are read.
    const Bytes& block = device.CpcaBuffer;
    for (size_t k = 0; k < count; ++k) {
        uint32_t id = 0;
        uint32_t value = 0;
        if (!Read32(block, 8 * k, id) || !Read32(block, 8 * k + 4, value))
            break;
        device.CpcaCounters.push_back(std::to_string(static_cast<int32_t>(id)) + "=" +
                                      std::to_string(static_cast<int32_t>(value)));
    }
    device.CpcaReplied = true;
}

std::optional<Continuation> ParseCounterList(TDeviceInfo& device, const Bytes& reply)
{
    uint16_t object = 0;
    uint16_t status = 0;
    uint16_t word = 0;
    uint16_t count = 0;
    uint16_t listStart = 0;
    if (reply.size() < kMinCounterListReply || !Read16(reply, 27, object) || object != kObjectCounterList)
        return std::nullopt;
    if (!Read16(reply, 18, status) || !Read16(reply, 20, word) || !Read16(reply, 29, count) ||
        !Read16(reply, 31, listStart))
        return std::nullopt;

    if ((status == 1 || status == kMoreCounters) && listStart == 0)
        device.CpcaBuffer.clear();
    device.CpcaBuffer.insert(device.CpcaBuffer.end(), reply.begin() + kMinCounterListReply, reply.end());

    if (status == kMoreCounters)
        return Continuation{kCmdCounterList, kGroupDevice, kObjectCounterList, word, kCounterContinuationTimeOut};
    // The last segment's count covers the whole list collected so far.
    ListCounters(device, count);
    return std::nullopt;
}

std::optional<Continuation> ParseStatusText(TDeviceInfo& device, const Bytes& reply)
{
    uint16_t status = 0;
    uint16_t word = 0;
    if (reply.size() < kMinStatusTextReply || !Read16(reply, 18, status) || !Read16(reply, 20, word))
        return std::nullopt;

    // Zero bytes end lines; text after the last one is incomplete and dropped.
    std::string line;
    for (size_t i = kMinStatusTextReply; i < reply.size(); ++i) {
        if (reply[i] == 0) {
            device.CpcaStatusLines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(reply[i]));
        }
    }

    if (status == kMoreStatusText)
        return Continuation{kCmdStatusText, 0, 0, word, kStatusContinuationTimeOut};
    ScanStatusLines(device);
    device.CpcaReplied = true;
    return std::nullopt;
}

} // namespace

std::optional<Continuation> ParseSegment(TDeviceInfo& device, const Bytes& reply)
{
    uint16_t command = 0;
    if (!Read16(reply, 4, command))
        return std::nullopt;
    switch (command) {
    case kCmdVersion:
        ParseVersion(device, reply);
        return std::nullopt;
    case kCmdObject:
        ParseObject(device, reply);
        return std::nullopt;
    case kCmdCounterList:
        return ParseCounterList(device, reply);
    case kCmdStatusText:
        return ParseStatusText(device, reply);
    default:
        return std::nullopt;
    }
}

} // namespace cpca
