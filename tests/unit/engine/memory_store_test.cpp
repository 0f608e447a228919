/*
 * Pins the in-memory preference store's contract: a missing key reads as 0 or an empty string, a
 * later write wins, and values come back bit for bit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/memory_store.h"

namespace tw {
namespace {

TEST(MemoryPreferenceStore, MissingKeysReadZeroAndEmpty) {
    MemoryPreferenceStore store;
    EXPECT_EQ(store.getInt("gameMode"), 0);
    EXPECT_EQ(store.getString("WhitePlayerName"), "");
    EXPECT_FALSE(store.hasInt("gameMode"));
    EXPECT_FALSE(store.hasString("WhitePlayerName"));  // reading does not create
}

TEST(MemoryPreferenceStore, KeysAreCaseSensitiveAndWritesReplace) {
    MemoryPreferenceStore store;
    store.setInt("gameMode", 1);
    store.setInt("gameMode", 2);
    store.setString("PlayerName", "Ann");
    EXPECT_EQ(store.getInt("gameMode"), 2);
    // These keys differ from the stored ones only in case, so they must read as missing.
    EXPECT_EQ(store.getInt("GameMode"), 0);
    EXPECT_EQ(store.getString("playername"), "");
    EXPECT_EQ(store.getString("PlayerName"), "Ann");
}

TEST(MemoryPreferenceStore, KeepsTheWholeIntRangeAndAnyBytes) {
    MemoryPreferenceStore store;
    store.setInt("lo", std::numeric_limits<std::int32_t>::min());
    store.setInt("hi", std::numeric_limits<std::int32_t>::max());
    // The explicit length is needed: built from the bare literal, the view would end at the NUL
    // and hold only "a".
    store.setString("s", std::string_view("a\0b\n", 4));
    EXPECT_EQ(store.getInt("lo"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getInt("hi"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getString("s"), std::string("a\0b\n", 4));
}

}  // namespace
}  // namespace tw
