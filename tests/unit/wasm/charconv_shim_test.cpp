// The wasm build's floating-point to_chars/from_chars (its libc++ lacks
// them) against the standard library's: the scenario driver prints floats
// with them, so a different digit shows as a different output line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "../../../web/toolchain/include/tw_charconv_impl.h"

namespace {

// No terminator is written, so the string is cut at r.ptr.
template <class F>
std::string standard(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class F>
std::string shim(F v) {
    char buf[64];
    auto r = tw_charconv::shortest(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Drops the error code, so a failed read gives the zero that v starts with.
template <class F>
F readShim(const std::string& s) {
    F v{};
    tw_charconv::read(s.data(), s.data() + s.size(), v);
    return v;
}

TEST(CharconvShim, WritesWhatTheStandardLibraryWrites) {
    // The shorter of fixed and scientific form wins, fixed on a tie: 0.001 stays, since 1e-03 is
    // also five characters, while 1e-4 becomes 1e-04, one shorter than 0.0001.
    for (double d :
         {0.0, -0.0, 1e20, 1e-4, 0.001, 0.1, 1.0 / 60, 123456789.0, 1e15, 1e16, 5e-324, 1.7976931348623157e308})
        EXPECT_EQ(shim(d), standard(d)) << d;
    // 52989128 reads back as a float from seven digits, 5.298913e+07, yet the fixed form must
    // print its exact digits and not 52989130.
    for (float f : {0.0f, 0.5f, 1.0f / 60, 1e-4f, 3e38f, 16777216.0f, 52989128.0f})
        EXPECT_EQ(shim(f), standard(f)) << f;
    std::mt19937_64 random(1);
    int differing = 0;
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        // Sixty-fourths from -15625 to just under 15625, exact in a double, add everyday
        // magnitudes that raw bit patterns seldom hit.
        const double seconds = double(std::int64_t(random() % 2'000'000) - 1'000'000) / 64.0;
        for (double v : {d, seconds}) differing += shim(v) != standard(v);
        for (float v : {float(d), float(seconds)}) differing += shim(v) != standard(v);
    }
    EXPECT_EQ(differing, 0);
}

TEST(CharconvShim, ReadsWhatTheStandardLibraryReads) {
    struct Case {
        std::string text;
        bool ok;
        std::size_t used;
    };
    // Reading stops at the first character that cannot continue the number: 1/60 gives 1, and 0x10
    // gives 0 with the x left over.
    for (const Case& c : std::vector<Case>{{"1.5", true, 3},
                                           {"-0.25e1", true, 7},
                                           {"1/60", true, 1},
                                           {"+1", false, 0},
                                           {" 1", false, 0},
                                           {"", false, 0},
                                           {"0x10", true, 1},
                                           {"abc", false, 0}}) {
        // Both start at 7, so a failed read that still wrote to its output would show in the last
        // comparison.
        double mine = 7, theirs = 7;
        auto a = tw_charconv::read(c.text.data(), c.text.data() + c.text.size(), mine);
        auto b = std::from_chars(c.text.data(), c.text.data() + c.text.size(), theirs);
        EXPECT_EQ(a.ec == std::errc(), c.ok) << c.text;
        EXPECT_EQ(a.ec, b.ec) << c.text;
        EXPECT_EQ(a.ptr - c.text.data(), b.ptr - c.text.data()) << c.text;
        if (c.ok) { EXPECT_EQ(std::size_t(a.ptr - c.text.data()), c.used) << c.text; }
        EXPECT_EQ(mine, theirs) << c.text;
    }
    EXPECT_EQ(readShim<float>("0.1"), 0.1f);
}

}  // namespace
