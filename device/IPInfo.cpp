/*
 * Builds the adapter list from a getifaddrs list in passes. IPv4 entries that are up and not
 * loopback create one adapter per interface name, with alias labels folded into their base. Packet
 * entries then fill in the hardware address, index and link type of adapters that already exist.
 * Route table text supplies the gateways, and the adapters are sorted by index. The TIPInfo
 * constructor collects the interface list and /proc/net/route, then frees the list whether
 * building succeeds or throws; DomainName rereads resolv.conf on each call.
 */
#include "IPInfo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

// A null or non-IPv4 sockaddr gives empty text, so an entry without a netmask gets an empty mask.
std::string DottedText(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) ? text : std::string();
}

// An alias label such as eth0:1 belongs to the interface eth0.
std::string InterfaceOf(const char* label)
{
    const std::string name = label ? label : "";
    return name.substr(0, name.find(':'));
}

// Gateways per interface from the kernel's IPv4 route table (/proc/net/route),
// where addresses are the raw 32-bit words printed in hex.
std::vector<TInfoIPAddress> GatewaysOf(const std::string& routeTable, const std::string& interface)
{
    std::vector<TInfoIPAddress> gateways;
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);  // captions
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags;
        // Lines with fewer than four fields, or for another interface, are skipped; the match is
        // on the whole name, so it must be the base name without an alias suffix.
        if (!(fields >> name >> destination >> gateway >> flags) || name != interface)
            continue;
        char* end = nullptr;
        const unsigned long word = std::strtoul(gateway.c_str(), &end, 16);
        const unsigned long bits = std::strtoul(flags.c_str(), nullptr, 16);
        // A zero gateway marks a directly connected route, and routes without RTF_GATEWAY have no
        // router, so both are left out, as is a word with stray characters.
        if (*end != '\0' || word == 0 || !(bits & RTF_GATEWAY))
            continue;
        in_addr address{};
        // The file prints the address's in-memory word, so copying its bytes back restores network
        // order: on a little-endian host "0101A8C0" becomes 192.168.1.1.
        const uint32_t raw = static_cast<uint32_t>(word);
        std::memcpy(&address, &raw, sizeof raw);
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &address, text, sizeof text))
            continue;
        // Several routes can share one router, and each router is listed once, in first-seen
        // order.
        const bool known = std::any_of(gateways.begin(), gateways.end(),
                                       [&](const TInfoIPAddress& g) { return g.IpAddress == text; });
        if (!known)
            gateways.emplace_back(text, "");
    }
    return gateways;
}

// Sets missing only for ENOENT; other open failures and read errors throw. errno is saved before
// fclose, which may change it.
std::string ReadWholeFile(const char* path, bool& missing)
{
    missing = false;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        if (errno == ENOENT) {
            missing = true;
            return {};
        }
        throw std::system_error(errno, std::system_category(), path);
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (failed)
        throw std::system_error(error, std::system_category(), path);
    return text;
}

} // namespace

TInfoIPAddress::TInfoIPAddress(std::string address, std::string mask)
    : IpAddress(std::move(address))
    , IpMask(std::move(mask))
{
}

std::string TInfoIPAddress::AsString() const
{
    if (IpAddress.empty() && IpMask.empty())
        return {};
    return IpAddress + " - " + IpMask;
}

const TInfoIPAddress& TAdapter::IpAddresses(int i) const
{
    // A negative index would wrap to a huge size_t, so it is rejected first; at() rejects indices
    // past the end.
    if (i < 0)
        throw std::out_of_range("address index out of range");
    return IpAddressList.at(static_cast<size_t>(i));
}

// Each byte becomes two upper-case hex digits, joined by colons: {0x00, 0x1A, 0xFF} gives
// "00:1A:FF", and a length of 0 gives empty text.
std::string HardwareAddressText(const unsigned char* bytes, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        if (i)
            text += ':';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::vector<TAdapter> AdaptersFromInterfaces(const ifaddrs* list, const std::string& routeTable)
{
    std::vector<TAdapter> adapters;
    // A linear search by name; a new adapter takes its index from if_nametoindex, which is 0 for
    // an unknown name, until a packet entry overrides it. Each returned reference is used at once,
    // before a later emplace_back can move the vector.
    auto adapterFor = [&adapters](const std::string& name) -> TAdapter& {
        for (TAdapter& a : adapters)
            if (a.AdapterName == name)
                return a;
        TAdapter& a = adapters.emplace_back();
        a.AdapterName = name;
        a.Description = name;
        a.Index = static_cast<int32_t>(if_nametoindex(name.c_str()));
        return a;
    };

    // First the interfaces with a usable IPv4 address, in the system's order.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        adapterFor(InterfaceOf(entry->ifa_name))
            .IpAddressList.emplace_back(DottedText(entry->ifa_addr), DottedText(entry->ifa_netmask));
    }
    // Then their link-layer details.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        const std::string name = InterfaceOf(entry->ifa_name);
        // Only adapters made in the IPv4 pass are updated, so an interface with only a link-layer
        // entry never becomes an adapter.
        for (TAdapter& a : adapters) {
            if (a.AdapterName != name)
                continue;
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // The clamp keeps a large sll_halen from reading past the fixed sll_addr array.
            const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
            a.AddressLength = static_cast<int32_t>(length);
            a.HardwareAddress = HardwareAddressText(link->sll_addr, length);
            a.Index = link->sll_ifindex;
            a.AdapterType = link->sll_hatype;
        }
    }
    for (TAdapter& a : adapters) {
        // front() always has an entry, because adapterFor is only called right before an address
        // is appended.
        a.CurrentIpAddress = a.IpAddressList.front();
        a.GatewayList = GatewaysOf(routeTable, a.AdapterName);
    }
    // A stable sort keeps the system's order for adapters with equal indices.
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const TAdapter& x, const TAdapter& y) { return x.Index < y.Index; });
    return adapters;
}

TIPInfo::TIPInfo()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        throw std::system_error(errno, std::system_category(), "getifaddrs");
    std::string routes;
    try {
        bool missing = false;
        // A missing or unreadable route table leaves routes empty, so every GatewayList comes out
        // empty.
        routes = ReadWholeFile("/proc/net/route", missing);
    } catch (const std::system_error&) {
        // Gateways are a detail; an unreadable route table leaves them empty.
    }
    try {
        adapters_ = AdaptersFromInterfaces(list, routes);
    } catch (...) {
        freeifaddrs(list);
        throw;
    }
    freeifaddrs(list);
}

TIPInfo::TIPInfo(std::vector<TAdapter> adapters)
    : adapters_(std::move(adapters))
{
}

const TAdapter& TIPInfo::Adapters(int i) const
{
    if (i < 0)
        throw std::out_of_range("adapter index out of range");
    return adapters_.at(static_cast<size_t>(i));
}

int TIPInfo::AdapterCount() const
{
    return static_cast<int>(adapters_.size());
}

std::string DomainFromResolverConfig(const std::string& text)
{
    std::string domain;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A line counts as a comment only when # or ; is its first character.
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        std::istringstream words(line);
        std::string keyword, first;
        words >> keyword;
        if (keyword != "domain" && keyword != "search")
            continue;
        // The resolver keeps whichever of the two keywords comes last.
        words >> first;
        // The trailing root dot is dropped: "search example.org. lab" gives "example.org". A
        // keyword with no word after it clears the domain found before it.
        if (!first.empty() && first.back() == '.')
            first.pop_back();
        domain = first;
    }
    return domain;
}

std::string TIPInfo::DomainName() const
{
    bool missing = false;
    const std::string text = ReadWholeFile("/etc/resolv.conf", missing);
    // Other read errors throw from ReadWholeFile and reach the caller.
    return missing ? std::string() : DomainFromResolverConfig(text);
}
