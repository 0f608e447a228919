/*
 * Judges whether the machine is online from its own configuration, without sending anything.
 * probe() gathers the network interfaces and the text of the IPv4 and IPv6 route tables, the two
 * parsers pick out the interfaces with a usable default route, and isReachable() matches both
 * sides. reachable() keeps the answer for the refresh interval and updates it without a lock, so
 * calls belong on one thread.
 */
#include "backends/desktop/os_network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace tw {

namespace {
constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

// Splits at runs of blanks and tabs. The results are views into the line, valid only as long as
// its text; addOnce() copies the names that are kept.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole text must be a number. This is what rejects the IPv4 header line: "Flags" starts with
// the hex digit F, but parsing stops at the l.
bool parseHex(std::string_view text, unsigned long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool allZero(std::string_view hex) {
    return !hex.empty() && std::all_of(hex.begin(), hex.end(), [](char c) { return c == '0'; });
}

template <class F>
void forEachLine(std::string_view text, F&& f) {
    // A last line without a newline is still passed on, and a blank line arrives as an empty view,
    // which the callers drop for having too few fields.
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        f(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

void addOnce(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
std::vector<std::string> defaultRouteInterfacesV4(std::string_view routeTable) {
    std::vector<std::string> names;
    forEachLine(routeTable, [&](std::string_view line) {
        auto f = fields(line);
        unsigned long flags = 0;
        if (f.size() < 8 || !parseHex(f[3], flags)) return;  // the header line, or garbage
        // Both destination and mask must be zero: a zero destination with a non-zero mask covers
        // only part of the address space. Flags 0003 pass, 0201 is up but rejecting.
        if (allZero(f[1]) && allZero(f[7]) && (flags & kRouteUp) && !(flags & kRouteReject)) addOnce(names, f[0]);
    });
    return names;
}

// dest prefixlen src prefixlen nexthop metric refcnt use flags device
std::vector<std::string> defaultRouteInterfacesV6(std::string_view routeTable) {
    std::vector<std::string> names;
    forEachLine(routeTable, [&](std::string_view line) {
        auto f = fields(line);
        unsigned long prefix = 1, flags = 0;
        if (f.size() < 10 || !parseHex(f[1], prefix) || !parseHex(f[8], flags)) return;
        // The prefix length takes the place of the IPv4 mask; 0 matches every address.
        if (allZero(f[0]) && prefix == 0 && (flags & kRouteUp) && !(flags & kRouteReject)) addOnce(names, f[9]);
    });
    return names;
}

bool isReachable(const std::vector<NetInterface>& interfaces, const std::vector<std::string>& v4Routes,
                 const std::vector<std::string>& v6Routes) {
    auto routed = [](const std::vector<std::string>& routes, const std::string& name) {
        return std::find(routes.begin(), routes.end(), name) != routes.end();
    };
    for (const NetInterface& i : interfaces) {
        if (!i.up || !i.running || i.loopback) continue;
        // Address and default route must be of the same family on the same interface: one with
        // only an IPv6 address and only an IPv4 default route does not count.
        if ((i.ipv4 && routed(v4Routes, i.name)) || (i.ipv6 && routed(v6Routes, i.name))) return true;
    }
    return false;
}

std::vector<NetInterface> systemInterfaces() {
    std::vector<NetInterface> out;
    ifaddrs* list = nullptr;
    // On failure the empty list makes the machine count as unreachable.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // getifaddrs gives an entry per address, so an interface can appear several times; its
        // entries are merged by name, with flags and families added up.
        auto it = std::find_if(out.begin(), out.end(), [&](const NetInterface& i) { return i.name == a->ifa_name; });
        if (it == out.end()) it = out.insert(out.end(), NetInterface{a->ifa_name});
        it->up = it->up || (a->ifa_flags & IFF_UP);
        it->running = it->running || (a->ifa_flags & IFF_RUNNING);
        it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK);
        // An interface entry may come without an address.
        if (a->ifa_addr) {
            it->ipv4 = it->ipv4 || a->ifa_addr->sa_family == AF_INET;
            it->ipv6 = it->ipv6 || a->ifa_addr->sa_family == AF_INET6;
        }
    }
    freeifaddrs(list);
    return out;
}

OsNetwork::OsNetwork(bool offline, NetworkSources sources, std::chrono::steady_clock::duration refresh)
    : offline(offline), sources(std::move(sources)), refresh(refresh) {}

bool OsNetwork::reachable() const {
    if (offline) return false;
    auto now = std::chrono::steady_clock::now();
    // known forces the first probe, when probedAt holds no reading yet. A refresh of zero probes
    // on every call.
    if (!known || now - probedAt >= refresh) {
        cached = probe();
        known = true;
        probedAt = now;
    }
    return cached;
}

bool OsNetwork::probe() const {
    // Tests or callers can supply their own interface list. A route file that cannot be opened
    // reads as empty and so yields no routes.
    auto interfaces = sources.interfaces ? sources.interfaces() : systemInterfaces();
    return isReachable(interfaces, defaultRouteInterfacesV4(readWhole(sources.ipv4Routes)),
                       defaultRouteInterfacesV6(readWhole(sources.ipv6Routes)));
}

}  // namespace tw
