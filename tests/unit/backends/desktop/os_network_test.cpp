/*
 * Checks how reachability is worked out from the kernel's routing tables and the list of network
 * interfaces. The two parsers turn table text into the names of interfaces that carry a usable
 * default route, and isReachable matches those names against live interfaces of the same address
 * family. OsNetwork joins these steps, reading its tables from the paths in NetworkSources and
 * keeping the answer for a refresh interval. The parsers and the rule are tested on plain values,
 * OsNetwork on files in a temporary folder.
 */
#include "backends/desktop/os_network.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace tw {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

// Captured from a Linux host: eth0 with a default route, one subnet route.
constexpr const char* kRouteV4 =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// The kernel's "unreachable" default on lo (RTF_REJECT) and a real one on wlan0.
constexpr const char* kRouteV6 =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000002 00000000 00000001     wlan0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

TEST(OsNetworkRoutes, FindsOnlyUsableDefaultRoutes) {
    // eth0 has two rows but is named once, since only the first has an all-zero destination and
    // mask. In the IPv6 table the prefix length is hexadecimal, so the first wlan0 row, with 40,
    // is a /64 and does not count; the second, with 00, does.
    EXPECT_EQ(defaultRouteInterfacesV4(kRouteV4), Names{"eth0"});
    EXPECT_EQ(defaultRouteInterfacesV6(kRouteV6), Names{"wlan0"});
    struct Case {
        const char* what;
        const char* table;
    } v4NoDefault[] = {
        {"header only", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"},
        {"route down", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"},
        {"rejecting", "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n"},
        {"not a default", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"},
        {"truncated", "eth0\t00000000\t010200C0\t0003\n"},
        {"garbage flags", "eth0\t00000000\t010200C0\tzz\t0\t0\t0\t00000000\t0\t0\t0\n"},
        {"empty", ""},
    };
    // Flags are hexadecimal bits: 0002 lacks the 0001 that marks a route as up, and 0201 is up but
    // carries the reject bit 0200. Rows that are cut short or cannot be parsed are passed over
    // without an error, so the result is simply empty.
    for (const Case& c : v4NoDefault) EXPECT_EQ(defaultRouteInterfacesV4(c.table), Names{}) << c.what;
    // A /64 prefix is not a default even with an all-zero destination.
    EXPECT_EQ(defaultRouteInterfacesV6("00000000000000000000000000000000 40 00000000000000000000000000000000 00 "
                                       "00000000000000000000000000000000 00000100 00000001 00000000 00000001 eth0\n"),
              Names{});
}

TEST(OsNetworkRule, NeedsADefaultRouteThroughALiveInterfaceOfThatFamily) {
    // After the name come up and running, then loopback, an IPv4 address and an IPv6 address. Each
    // variant below departs from this one so that a single condition decides its case.
    NetInterface eth{"eth0", true, true, false, true, false};
    NetInterface down = eth;
    down.running = false;
    NetInterface lo{"lo", true, true, true, true, true};
    // Shares the name eth0 with the IPv4 interface, so the route's name matches and only the
    // missing IPv4 address can turn the case down.
    NetInterface v6only{"eth0", true, true, false, false, true};
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        Names v4, v6;
        bool reachable;
    } cases[] = {
        {"v4 default on a live interface", {lo, eth}, {"eth0"}, {}, true},
        {"interface not running", {down}, {"eth0"}, {}, false},
        {"default through loopback only", {lo}, {"lo"}, {"lo"}, false},
        {"route names another interface", {eth}, {"wlan0"}, {}, false},
        {"v4 route, only a v6 address", {v6only}, {"eth0"}, {}, false},
        {"v6 route, v6 address", {v6only}, {}, {"eth0"}, true},
        {"no routes at all", {eth}, {}, {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isReachable(c.interfaces, c.v4, c.v6), c.reachable) << c.what;
}

struct FakeHost {
    FakeHost() {
        setRoutes(kRouteV4);
        // Creates an empty IPv6 table, so the answer depends on the IPv4 table alone and setRoutes
        // can switch it.
        std::ofstream(dir / "ipv6_route");
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before the next read. Empty text leaves an empty file, not a missing one.
    void setRoutes(const char* text) { std::ofstream(dir / "route") << text; }
    NetworkSources sources() {
        return {dir / "route", dir / "ipv6_route", [] {
                    return std::vector<NetInterface>{{"eth0", true, true, false, true, false}};
                }};
    }
    TempDir dir;
};

TEST(OsNetwork, CachesWithinTheRefreshIntervalAndObeysOffline) {
    FakeHost host;
    OsNetwork cached(false, host.sources(), std::chrono::hours(1));
    OsNetwork fresh(false, host.sources(), std::chrono::seconds(0));
    OsNetwork offline(true, host.sources());
    // These first calls have to come before the table changes, so that cached holds a true answer
    // to repeat. offline is given the same good table and still says no, so the switch outranks
    // the routes.
    EXPECT_TRUE(cached.reachable());
    EXPECT_TRUE(fresh.reachable());
    EXPECT_FALSE(offline.reachable());

    host.setRoutes("");  // the default route goes away
    EXPECT_TRUE(cached.reachable()) << "asked again within the interval: the cached answer";
    EXPECT_FALSE(fresh.reachable()) << "interval passed: read again";

    // Neither table exists and no interface source is given; this has to end in a plain "not
    // reachable", not in an exception.
    OsNetwork missingFiles(false, {host.dir / "none", host.dir / "none6", {}});
    EXPECT_FALSE(missingFiles.reachable());
}

}  // namespace
}  // namespace tw
