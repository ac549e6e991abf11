// One CPCA request with its reply, and the exchange of segmented answers: a
// reply that announces more is followed by continuation requests to the
// address it came from until a last segment arrives or one does not come.
#include "Cpca.h"
#include "DeviceInfo.h"

namespace cpca {

bool Exchange(TDeviceInfo& device, const std::string& host, uint16_t command, uint32_t group, uint16_t objectId,
              uint16_t continuationWord, int32_t timeOut, Bytes& reply, std::string& sender)
{
    reply.clear();
    sender.clear();
    device.ThrowIfStopped();
    if (!device.CpcaClient || !device.CpcaClient->IsActive())
        return false;
    const Bytes request = BuildRequest(command, group, objectId, continuationWord);
    if (request.empty() || !device.CpcaClient->Send(host, kPort, request))
        return false;
    if (!device.CpcaClient->Receive(timeOut, reply, sender) || reply.empty())
        return false;
    if (reply.size() > kMaxDatagram)
        reply.resize(kMaxDatagram);
    return true;
}

} // namespace cpca

bool TDeviceInfo::CpcaRequest(const std::string& host, uint16_t command, uint32_t group, uint16_t objectId,
                              uint16_t continuationWord, int32_t timeOut)
{
    try {
        cpca::Bytes reply;
        std::string sender;
        if (!cpca::Exchange(*this, host, command, group, objectId, continuationWord, timeOut, reply, sender))
            return false;
        CpcaParseReply(reply, sender);
        return true;
    } catch (...) {
        return false;
    }
}

void TDeviceInfo::CpcaParseReply(const std::vector<uint8_t>& reply, const std::string& sender)
{
    // Segments are fetched in a loop rather than by nested requests, so that a
    // long answer costs no stack and the number of segments stays bounded.
    try {
        std::optional<cpca::Continuation> next = cpca::ParseSegment(*this, reply);
        std::string from = sender;
        cpca::Bytes segment;
        for (int fetched = 0; next && fetched < cpca::kMaxContinuations; ++fetched) {
            std::string segmentSender;
            if (!cpca::Exchange(*this, from, next->Command, next->Group, next->ObjectId, next->Word, next->TimeOut,
                                segment, segmentSender))
                return;
            from = segmentSender;
            next = cpca::ParseSegment(*this, segment);
        }
    } catch (...) {
        // What was stored before the failure stays.
    }
}
