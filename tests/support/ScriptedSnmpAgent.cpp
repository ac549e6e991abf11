/*
 * Encodes and decodes just enough BER to answer SNMPv1 requests on a UDP socket bound to port 161.
 * listen() binds the socket and starts a thread running serve(). Each received datagram raises the
 * request count, is parsed for its community and request-id (and for the first requested name when
 * a responder is set), and is answered with a GetResponse built from tlv(), integer() and
 * objectId(). The destructor sets stop_, joins the thread and only then closes the socket, so
 * serve() never polls a closed descriptor.
 */
#include "ScriptedSnmpAgent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

using Bytes = std::vector<uint8_t>;

// Content under 128 bytes takes the one-byte short form; longer content takes the long form. For
// example, 300 bytes gives 0x82 0x01 0x2C after the tag: 0x80 plus two length bytes, most
// significant first.
Bytes tlv(uint8_t tag, const Bytes& content)
{
    Bytes out{tag};
    const size_t n = content.size();
    if (n < 128) {
        out.push_back(static_cast<uint8_t>(n));
    } else {
        Bytes length;
        for (size_t v = n; v; v >>= 8)
            length.insert(length.begin(), static_cast<uint8_t>(v & 0xff));
        out.push_back(static_cast<uint8_t>(0x80 | length.size()));
        out.insert(out.end(), length.begin(), length.end());
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// Starts from all four big-endian bytes of the value, then drops leading bytes that only repeat
// the sign. For example, 5 becomes 05; 128 keeps 00 80, because 80 alone would read as negative;
// -1 becomes ff.
Bytes integer(int32_t value)
{
    Bytes content;
    for (int shift = 24; shift >= 0; shift -= 8)
        content.push_back(static_cast<uint8_t>((static_cast<uint32_t>(value) >> shift) & 0xff));
    // Minimal two's complement form.
    while (content.size() > 1 && ((content[0] == 0 && !(content[1] & 0x80)) || (content[0] == 0xff && (content[1] & 0x80))))
        content.erase(content.begin());
    return tlv(0x02, content);
}

Bytes objectId(const std::string& dotted)
{
    std::vector<uint32_t> arcs;
    size_t start = 0;
    while (start <= dotted.size()) {
        const size_t dot = dotted.find('.', start);
        arcs.push_back(static_cast<uint32_t>(std::stoul(dotted.substr(start, dot - start))));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    Bytes content{static_cast<uint8_t>(arcs.at(0) * 40 + arcs.at(1))};
    for (size_t i = 2; i < arcs.size(); ++i) {
        Bytes arc{static_cast<uint8_t>(arcs[i] & 0x7f)};
        for (uint32_t v = arcs[i] >> 7; v; v >>= 7)
            arc.insert(arc.begin(), static_cast<uint8_t>(0x80 | (v & 0x7f)));
        content.insert(content.end(), arc.begin(), arc.end());
    }
    return tlv(0x06, content);
}

// Reads one TLV header at `pos`; false when the buffer is too short.
bool header(const Bytes& in, size_t& pos, uint8_t& tag, size_t& length)
{
    // At least a tag byte and a first length byte must remain.
    if (pos + 2 > in.size())
        return false;
    tag = in[pos++];
    length = in[pos++];
    // Long form: the low seven bits count the length bytes that follow, and only 1 to 4 of them
    // are accepted.
    if (length & 0x80) {
        const size_t count = length & 0x7f;
        if (count == 0 || count > 4 || pos + count > in.size())
            return false;
        length = 0;
        for (size_t i = 0; i < count; ++i)
            length = (length << 8) | in[pos++];
    }
    // On success pos points at the start of the content, not past it: callers either skip it with
    // pos += length or read inside it.
    return pos + length <= in.size();
}

// Dotted text of an encoded object identifier's content.
std::string dottedOid(const uint8_t* content, size_t length)
{
    // The first byte holds two arcs (0x2B is 43, giving "1.3"). Later bytes gather 7-bit groups
    // until a byte with a clear high bit ends an arc. A trailing group with no ending byte is
    // dropped.
    if (length == 0)
        return std::string();
    std::string out = std::to_string(content[0] / 40) + "." + std::to_string(content[0] % 40);
    uint64_t arc = 0;
    for (size_t i = 1; i < length; ++i) {
        arc = (arc << 7) | (content[i] & 0x7f);
        if (!(content[i] & 0x80)) {
            out += '.';
            out += std::to_string(arc);
            arc = 0;
        }
    }
    return out;
}

// The community and the raw request-id element of an SNMPv1 request, and the
// name of its first binding when `firstName` is given.
bool parseRequest(const Bytes& in, Bytes& community, Bytes& requestId, std::string* firstName = nullptr)
{
    // Only a GetRequest (0xA0) or GetNextRequest (0xA1) is accepted, so any other PDU gets no
    // answer. The outer SEQUENCE and the PDU header are entered, not skipped, and the version is
    // skipped unread.
    size_t pos = 0;
    uint8_t tag;
    size_t length;
    if (!header(in, pos, tag, length) || tag != 0x30)
        return false;
    if (!header(in, pos, tag, length) || tag != 0x02)  // version
        return false;
    pos += length;
    if (!header(in, pos, tag, length) || tag != 0x04)
        return false;
    community.assign(in.begin() + pos, in.begin() + pos + length);
    pos += length;
    if (!header(in, pos, tag, length) || (tag != 0xA0 && tag != 0xA1))
        return false;
    // requestId keeps the whole INTEGER element, header included, so that serve() can copy it into
    // the response byte for byte.
    const size_t idStart = pos;
    if (!header(in, pos, tag, length) || tag != 0x02)
        return false;
    requestId.assign(in.begin() + idStart, in.begin() + pos + length);
    if (!firstName)
        return true;
    pos += length;
    for (int i = 0; i < 2; ++i) {  // error status and index
        if (!header(in, pos, tag, length) || tag != 0x02)
            return false;
        pos += length;
    }
    // Descends into the VarBindList and then into the first VarBind, both SEQUENCEs, so the next
    // element is that binding's name.
    for (int i = 0; i < 2; ++i)  // the binding list, then its first binding
        if (!header(in, pos, tag, length) || tag != 0x30)
            return false;
    if (!header(in, pos, tag, length) || tag != 0x06)
        return false;
    *firstName = dottedOid(in.data() + pos, length);
    return true;
}

} // namespace

ScriptedSnmpAgent::ScriptedSnmpAgent(const std::string& address, std::optional<Binding> reply)
    : reply_(std::move(reply))
{
    listen(address);
}

ScriptedSnmpAgent::ScriptedSnmpAgent(const std::string& address, Responder next)
    : next_(std::move(next))
{
    listen(address);
}

void ScriptedSnmpAgent::listen(const std::string& address)
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(161);
    if (fd_ < 0 || ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot listen on " + address + ":161");
    }
    // The thread starts only after the socket is bound. On a failed bind the constructor throws
    // before this line, so no thread is left to join.
    thread_ = std::thread([this] { serve(); });
}

ScriptedSnmpAgent::~ScriptedSnmpAgent()
{
    stop_ = true;
    thread_.join();
    ::close(fd_);
}

void ScriptedSnmpAgent::serve()
{
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms timeout bounds how long the destructor waits for the loop to notice stop_.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        // 64 KiB holds any UDP datagram, so none is truncated.
        Bytes request(65536);
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const ssize_t n = ::recvfrom(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
        if (n <= 0)
            continue;
        request.resize(static_cast<size_t>(n));
        // Counted before parsing, so malformed or unanswered datagrams count too.
        ++requests_;
        Bytes community, requestId;
        std::string requested;
        if (!parseRequest(request, community, requestId, next_ ? &requested : nullptr))
            continue;
        // A responder returning nullopt leaves the request unanswered, just as an empty fixed
        // reply does.
        const std::optional<Binding> reply = next_ ? next_(requested) : reply_;
        if (!reply)
            continue;
        Bytes binding = objectId(reply->oid);
        const Bytes value = reply->text ? tlv(0x04, Bytes(reply->text->begin(), reply->text->end()))
                                        : integer(reply->integer);
        binding.insert(binding.end(), value.begin(), value.end());
        // The PDU echoes the request-id element, then error-status 0, error-index 0, and a
        // VarBindList holding the one binding.
        Bytes pdu = requestId;
        for (const Bytes& part : {integer(0), integer(0), tlv(0x30, tlv(0x30, binding))})
            pdu.insert(pdu.end(), part.begin(), part.end());
        // Version 0 is SNMPv1, the community is echoed, and 0xA2 is GetResponse. The sendto result
        // is not checked.
        Bytes message = integer(0);
        for (const Bytes& part : {tlv(0x04, community), tlv(0xA2, pdu)})
            message.insert(message.end(), part.begin(), part.end());
        const Bytes datagram = tlv(0x30, message);
        ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
    }
}

} // namespace testsupport
