#pragma once

// The network adapters of the computer the program runs on, with their
// addresses and masks, and the computer's DNS domain name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ifaddrs;

// One address of an adapter with its mask, both as dotted text.
class TInfoIPAddress {
public:
    TInfoIPAddress() = default;
    TInfoIPAddress(std::string address, std::string mask);

    // Address, " - ", mask; empty when both are empty.
    std::string AsString() const;

    std::string IpAddress;
    std::string IpMask;
};

// One adapter: an interface that is up, has an IPv4 address and is no loopback.
class TAdapter {
public:
    // Entry i of IpAddressList; std::out_of_range outside the list.
    const TInfoIPAddress& IpAddresses(int i) const;

    std::string AdapterName;      // the interface's name
    std::string Description;      // the interface's name as well
    int32_t AddressLength = 0;    // bytes of the hardware address
    std::string HardwareAddress;  // upper-case hex pairs joined by ":"; empty when there is none
    int32_t Index = 0;            // interface index
    int32_t AdapterType = 0;      // link type (ARPHRD_ETHER is 1)
    bool DhcpEnabled = false;     // not known here
    TInfoIPAddress CurrentIpAddress;  // the first address
    std::vector<TInfoIPAddress> IpAddressList;
    std::vector<TInfoIPAddress> GatewayList;  // default and other routers reached through this interface
    TInfoIPAddress DhcpServer;
    bool HaveWins = false;
    TInfoIPAddress PrimaryWinsServer;
    TInfoIPAddress SecondaryWinsServer;
};

class TIPInfo {
public:
    // Reads the adapters of this computer, in interface-index order. Throws
    // std::system_error when the system cannot list its interfaces.
    TIPInfo();
    explicit TIPInfo(std::vector<TAdapter> adapters);

    // Adapter i; std::out_of_range outside the list.
    const TAdapter& Adapters(int i) const;
    int AdapterCount() const;
    // From the resolver configuration; empty when it names none. Throws
    // std::system_error when the configuration exists but cannot be read.
    std::string DomainName() const;

private:
    std::vector<TAdapter> adapters_;
};

// ---- Building blocks, also used by the tests ------------------------------------
// The adapters of a getifaddrs list (routes give the gateways, may be empty).
std::vector<TAdapter> AdaptersFromInterfaces(const ifaddrs* list, const std::string& routeTable = "");
std::string HardwareAddressText(const unsigned char* bytes, size_t length);
// The domain of resolv.conf text: the last "domain" or "search" line wins,
// "search" giving its first domain.
std::string DomainFromResolverConfig(const std::string& text);
