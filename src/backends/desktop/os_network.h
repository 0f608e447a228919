// Network reachability from the OS: reachable when a default route (IPv4 or
// IPv6) leaves through an interface that is up, running, not loopback and has
// an address of that family. Asked every frame, so the answer is cached and
// read again at most once a refresh interval. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"

namespace tw {

struct NetInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool ipv4 = false;  // carries an IPv4 address
    bool ipv6 = false;  // carries an IPv6 address
};

// Where the facts come from; the defaults read the running system.
struct NetworkSources {
    std::string ipv4Routes = "/proc/net/route";
    std::string ipv6Routes = "/proc/net/ipv6_route";
    std::function<std::vector<NetInterface>()> interfaces;  // empty: getifaddrs
};

// Interfaces named by a usable default route in the text of /proc/net/route
// or /proc/net/ipv6_route (unreachable and rejecting routes are left out).
std::vector<std::string> defaultRouteInterfacesV4(std::string_view routeTable);
std::vector<std::string> defaultRouteInterfacesV6(std::string_view routeTable);

// The whole rule on facts already gathered.
bool isReachable(const std::vector<NetInterface>& interfaces, const std::vector<std::string>& v4Routes,
                 const std::vector<std::string>& v6Routes);

// The machine's interfaces, one entry per name (getifaddrs); empty on failure.
std::vector<NetInterface> systemInterfaces();

class OsNetwork : public Network {
public:
    // offline forces "not reachable" (the --offline switch).
    explicit OsNetwork(bool offline, NetworkSources sources = {},
                       std::chrono::steady_clock::duration refresh = std::chrono::seconds(1));

    bool reachable() const override;

private:
    bool probe() const;

    bool offline;
    NetworkSources sources;
    std::chrono::steady_clock::duration refresh;
    mutable bool known = false;
    mutable bool cached = false;
    mutable std::chrono::steady_clock::time_point probedAt;
};

}  // namespace tw
