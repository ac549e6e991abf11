// Local network adapters and the domain name: the building blocks on made-up
// interface lists, then the adapters of this machine against what `ip` reports.
#include "IPInfo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>

namespace {

// A getifaddrs list built by hand; entries are linked in the order added.
class FakeInterfaces {
public:
    // Adds an entry with an IPv4 address and mask parsed from dotted text; both point into v4_, so
    // they live as long as this object.
    FakeInterfaces& inet(const char* name, unsigned flags, const char* address, const char* mask)
    {
        ifaddrs& e = add(name, flags);
        e.ifa_addr = v4(address);
        e.ifa_netmask = v4(mask);
        return *this;
    }
    // Adds an AF_PACKET entry carrying the interface index and hardware address; an empty vector
    // leaves sll_halen 0 and copies nothing, as for tun0.
    FakeInterfaces& link(const char* name, unsigned flags, int index, std::vector<unsigned char> hardware)
    {
        sockaddr_ll& l = links_.emplace_back();
        l.sll_family = AF_PACKET;
        l.sll_ifindex = index;
        l.sll_hatype = 1;
        l.sll_halen = static_cast<unsigned char>(hardware.size());
        if (!hardware.empty())
            std::memcpy(l.sll_addr, hardware.data(), hardware.size());
        add(name, flags).ifa_addr = reinterpret_cast<sockaddr*>(&l);
        return *this;
    }
    // Adds an entry whose only content is the IPv6 family; br0 has nothing else, and the adapter
    // count of 3 shows it gives no adapter.
    FakeInterfaces& inet6(const char* name, unsigned flags)
    {
        sockaddr_in6& a = v6_.emplace_back();
        a.sin6_family = AF_INET6;
        add(name, flags).ifa_addr = reinterpret_cast<sockaddr*>(&a);
        return *this;
    }
    // emplace_back value-initialises the entry, so ifa_addr stays null here.
    FakeInterfaces& noAddress(const char* name, unsigned flags)
    {
        add(name, flags);
        return *this;
    }
    // Returns the head of the chain, or null for no entries.
    const ifaddrs* list() const { return entries_.empty() ? nullptr : &entries_.front(); }

private:
    // Links the previous entry to the new one; the new entry's ifa_next stays null until the next
    // add, so the last entry ends the chain. The name is stored as given, so it must outlive the
    // list; string literals do.
    ifaddrs& add(const char* name, unsigned flags)
    {
        ifaddrs& e = entries_.emplace_back();
        e.ifa_name = const_cast<char*>(name);
        e.ifa_flags = flags;
        if (entries_.size() > 1)
            entries_[entries_.size() - 2].ifa_next = &e;
        return e;
    }
    sockaddr* v4(const char* text)
    {
        sockaddr_in& a = v4_.emplace_back();
        a.sin_family = AF_INET;
        inet_pton(AF_INET, text, &a.sin_addr);
        return reinterpret_cast<sockaddr*>(&a);
    }
    // deques keep addresses stable as they grow
    std::deque<ifaddrs> entries_;
    std::deque<sockaddr_in> v4_;
    std::deque<sockaddr_in6> v6_;
    std::deque<sockaddr_ll> links_;
};

// Flags that count an interface as up here; wlan0, with IFF_BROADCAST alone, is left out.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

// Collects each address as text so whole lists compare in one assertion.
std::vector<std::string> AddressTexts(const TAdapter& a)
{
    std::vector<std::string> texts;
    for (const TInfoIPAddress& ip : a.IpAddressList)
        texts.push_back(ip.AsString());
    return texts;
}

} // namespace

// Address and mask are joined by " - "; a default-built address gives the empty string.
TEST(InfoIPAddress, AsString)
{
    EXPECT_EQ(TInfoIPAddress("192.168.1.20", "255.255.255.0").AsString(), "192.168.1.20 - 255.255.255.0");
    EXPECT_EQ(TInfoIPAddress("0.0.0.0", "0.0.0.0").AsString(), "0.0.0.0 - 0.0.0.0");
    EXPECT_EQ(TInfoIPAddress().AsString(), "");
}

// Each byte becomes two upper-case hex digits, joined by colons; a length of 0 gives the empty
// string.
TEST(HardwareAddress, UpperCasePairsJoinedByColons)
{
    const unsigned char six[] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    EXPECT_EQ(HardwareAddressText(six, 6), "00:1B:2C:3D:4E:5F");
    const unsigned char one[] = {0xab};
    EXPECT_EQ(HardwareAddressText(one, 1), "AB");
    EXPECT_EQ(HardwareAddressText(six, 0), "");
}

// Of eight names only eth0, eth1 and tun0 qualify: lo is loopback, wlan0 is not up, br0 has only
// IPv6 and eth2 has no address; they come out by link index 2, 5, 7, not in list order.
TEST(Adapters, UpNonLoopbackIPv4InterfacesInIndexOrder)
{
    FakeInterfaces fake;
    fake.link("lo", kUp | IFF_LOOPBACK, 1, {0, 0, 0, 0, 0, 0})
        .link("eth1", kUp, 5, {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F})
        .link("eth0", kUp, 2, {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01})
        .link("wlan0", IFF_BROADCAST, 3, {1, 2, 3, 4, 5, 6})
        .link("br0", kUp, 4, {6, 5, 4, 3, 2, 1})
        .link("tun0", kUp, 7, {})
        .noAddress("eth2", kUp)
        .inet("lo", kUp | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0")
        .inet("eth1", kUp, "10.1.2.3", "255.255.0.0")
        .inet("eth0", kUp, "192.168.1.20", "255.255.255.0")
        .inet("wlan0", IFF_BROADCAST, "192.168.5.5", "255.255.255.0")
        .inet6("br0", kUp)
        .inet("eth1:1", kUp, "10.9.9.9", "255.255.255.0")
        .inet("tun0", kUp, "10.8.0.2", "255.255.255.255");
    const std::string routes = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                               "eth0\t00000000\t0101A8C0\t0003\t0\t0\t0\t00000000\n"
                               "eth0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
                               "eth1\t00000A0A\t0100010A\t0003\t0\t0\t0\t0000FFFF\n";

    // The route text supplies the gateways; TIPInfo then only holds the adapters it is given.
    const TIPInfo info(AdaptersFromInterfaces(fake.list(), routes));

    ASSERT_EQ(info.AdapterCount(), 3);
    const TAdapter& eth0 = info.Adapters(0);
    EXPECT_EQ(eth0.Description, "eth0");
    EXPECT_EQ(eth0.AdapterName, "eth0");
    // The index comes from the link entry's sll_ifindex, not from the position in the list.
    EXPECT_EQ(eth0.Index, 2);
    EXPECT_EQ(eth0.AddressLength, 6);
    EXPECT_EQ(eth0.HardwareAddress, "02:FC:00:00:00:01");
    EXPECT_EQ(eth0.IpAddresses(0).AsString(), "192.168.1.20 - 255.255.255.0");
    // The current address matches the first address of the list.
    EXPECT_EQ(eth0.CurrentIpAddress.AsString(), "192.168.1.20 - 255.255.255.0");
    ASSERT_EQ(eth0.GatewayList.size(), 1u);
    EXPECT_EQ(eth0.GatewayList[0].IpAddress, "192.168.1.1");

    // The alias label's address belongs to its interface, after the first.
    const TAdapter& eth1 = info.Adapters(1);
    EXPECT_EQ(eth1.Description, "eth1");
    EXPECT_EQ(eth1.HardwareAddress, "00:1B:2C:3D:4E:5F");
    EXPECT_EQ(AddressTexts(eth1), (std::vector<std::string>{"10.1.2.3 - 255.255.0.0", "10.9.9.9 - 255.255.255.0"}));
    ASSERT_EQ(eth1.GatewayList.size(), 1u);
    EXPECT_EQ(eth1.GatewayList[0].IpAddress, "10.1.0.1");

    const TAdapter& tun0 = info.Adapters(2);
    EXPECT_EQ(tun0.Description, "tun0");
    EXPECT_EQ(tun0.AddressLength, 0);
    EXPECT_EQ(tun0.HardwareAddress, "");
    EXPECT_TRUE(tun0.GatewayList.empty());

    // Both ends of the range throw, a negative index as well as one past the end.
    EXPECT_THROW(info.Adapters(3), std::out_of_range);
    EXPECT_THROW(info.Adapters(-1), std::out_of_range);
    EXPECT_THROW(eth0.IpAddresses(1), std::out_of_range);
}

// Only loopback, or a null list, gives no adapter; the route text is left out here.
TEST(Adapters, NoUsableInterfaceGivesNoAdapter)
{
    FakeInterfaces onlyLoopback;
    onlyLoopback.inet("lo", kUp | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0");
    EXPECT_TRUE(AdaptersFromInterfaces(onlyLoopback.list()).empty());
    EXPECT_TRUE(AdaptersFromInterfaces(nullptr).empty());
}

// The later of domain and search wins, search gives its first word, # and ; lines are skipped,
// surrounding space and one trailing dot are removed, and the keyword must be a whole word.
TEST(DomainName, FromResolverConfiguration)
{
    const struct {
        const char* text;
        const char* domain;
    } cases[] = {
        {"", ""},
        {"nameserver 10.0.0.1\n", ""},
        {"nameserver 10.0.0.1\ndomain corp.example\n", "corp.example"},
        {"search a.example b.example\n", "a.example"},
        {"domain one.example\nsearch two.example three.example\n", "two.example"},
        {"search two.example\ndomain one.example", "one.example"},
        {"# domain commented.example\n; search other.example\n", ""},
        {"domain\tspaced.example  \r\n", "spaced.example"},
        {"domain corp.example.\n", "corp.example"},
        {"search .\n", ""},
        {"domain\n", ""},
        {"domainname corp.example\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomainFromResolverConfig(c.text), c.domain) << c.text;
}

namespace {

// One IPv4 address as the ip tool reports it.
struct IpLine {
    int index;
    std::string name;
    std::string address;
    std::string mask;
};

// Returns everything the command writes to standard output, or an empty string when popen fails.
std::string CommandOutput(const char* command)
{
    std::string out;
    FILE* pipe = popen(command, "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Builds a dotted mask from a prefix length: 24 gives 0xFFFFFF00, so 255.255.255.0. Prefix 0 is
// handled apart because shifting a 32-bit value by 32 is undefined; 32 shifts by 0 and gives
// 255.255.255.255.
std::string MaskOfPrefix(int bits)
{
    const uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
    return std::to_string(mask >> 24) + "." + std::to_string((mask >> 16) & 255) + "." +
           std::to_string((mask >> 8) & 255) + "." + std::to_string(mask & 255);
}

} // namespace

TEST(Adapters, OfThisMachineMatchTheIpTool)
{
    // "4: eth0    inet 192.0.2.2/24 brd ... scope global eth0\ ..." for every
    // IPv4 address of an interface that is up; loopback interfaces are left out.
    const std::string addresses = CommandOutput("ip -o -4 addr show up 2>/dev/null");
    const std::string links = CommandOutput("ip -o link show 2>/dev/null");
    if (links.empty())
        GTEST_SKIP() << "the ip tool is not available";

    // Link lines read "1: lo: <LOOPBACK,UP,...> ...", so the third word holds the flags and the
    // name loses its trailing colon and any "@" peer part.
    std::map<std::string, bool> loopback;
    std::istringstream linkLines(links);
    for (std::string line; std::getline(linkLines, line);) {
        std::istringstream words(line);
        std::string index, name, flags;
        words >> index >> name >> flags;
        name = name.substr(0, name.find_first_of(":@"));
        loopback[name] = flags.find("LOOPBACK") != std::string::npos;
    }

    std::vector<IpLine> expected;
    std::istringstream addressLines(addresses);
    for (std::string line; std::getline(addressLines, line);) {
        std::istringstream words(line);
        std::string index, name, family, cidr;
        words >> index >> name >> family >> cidr;
        // Names missing from the link list count as not loopback, since operator[] inserts false.
        if (family != "inet" || loopback[name])
            continue;
        // An address without a prefix is taken as a /32.
        const size_t slash = cidr.find('/');
        expected.push_back({std::stoi(index), name, cidr.substr(0, slash),
                            MaskOfPrefix(slash == std::string::npos ? 32 : std::stoi(cidr.substr(slash + 1)))});
    }
    // A stable sort orders interfaces by index yet keeps ip's order among one interface's
    // addresses, the order the adapters are compared in.
    std::stable_sort(expected.begin(), expected.end(), [](const IpLine& a, const IpLine& b) { return a.index < b.index; });

    // Built without arguments, it reads this machine's interfaces.
    const TIPInfo info;
    std::vector<std::string> want, got;
    for (const IpLine& l : expected)
        want.push_back(std::to_string(l.index) + " " + l.name + " " + l.address + " - " + l.mask);
    for (int i = 0; i < info.AdapterCount(); ++i) {
        const TAdapter& a = info.Adapters(i);
        for (const TInfoIPAddress& ip : a.IpAddressList)
            got.push_back(std::to_string(a.Index) + " " + a.Description + " " + ip.AsString());

        // sysfs writes the address in lower case, so it is upper-cased first; adapters without a
        // hardware address or without a readable file are not checked.
        std::ifstream sys("/sys/class/net/" + a.AdapterName + "/address");
        std::string mac;
        if (sys >> mac && a.AddressLength > 0) {
            for (char& ch : mac)
                ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(a.HardwareAddress, mac) << a.AdapterName;
        }
    }
    // Whole lists are compared, so counts and order must both match.
    EXPECT_EQ(got, want);
}

TEST(DomainName, OfThisMachineComesFromResolvConf)
{
    // Opened in binary mode so any \r bytes reach the parser as they stand; a missing file must
    // give an empty domain name.
    std::ifstream file("/etc/resolv.conf", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(TIPInfo(std::vector<TAdapter>{}).DomainName(), file ? DomainFromResolverConfig(text.str()) : "");
}
