/*
 * Checks the store in ordinary use: what is written can be read at once and again by a later store
 * on the same path. Most tests close one store by ending its block or statement and then open a
 * second one on the same file, so the second can know only what the file holds. The tables kInts
 * and kStrings feed writeAll and expectAll, which must be used in that order. Other tests put rows
 * into the file with plain SQL, or change environment variables that belong to the whole process
 * and so have to be restored.
 */
#include "backends/sqlite/sqlite_store.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

using testing::TempDir;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct IntCase {
    std::string key;
    std::int32_t value;
};
struct StringCase {
    std::string key;
    std::string value;
};

// Keys that differ only in case, look like SQL, or are empty; values at the
// ends of the int32 range; strings empty, long, non-ASCII, with a NUL byte.
const std::vector<IntCase> kInts = {
    {"gameMode", 1},
    {"GameMode", 2},
    {"GAMEMODE", -3},
    {"min", kMin},
    {"minPlusOne", kMin + 1},
    {"max", kMax},
    {"maxMinusOne", kMax - 1},
    {"minusOne", -1},
    {"zero", 0},
    {"it's", 7},
    {"\"quoted\"", 8},
    {"a'); DROP TABLE preferences; --", 9},
    {"", 10},
    {"ключ", 11},
    {std::string("nul\0key", 7), 12},
};
const std::vector<StringCase> kStrings = {
    {"WhitePlayerName", "White Player"},
    {"whiteplayername", "lower"},
    {"empty", ""},
    {"long", std::string(200000, 'x') + "end"},
    {"nonAscii", "Zoë ♞ 名前 🙂"},
    {"nulInside", std::string("a\0b", 3)},
    {"notUtf8", "\xff\xfe\x80"},
    {"sql", "x'); DELETE FROM preferences; --"},
    {"it's", "quote in key"},
};

// Everything is written before anything is read, so keys that got mixed up would show. If case
// were ignored, gameMode, GameMode and GAMEMODE would all read -3, the last one written. The key
// "it's" is in both tables and so holds an int and a string together.
void writeAll(PreferenceStore& store) {
    for (const IntCase& c : kInts) store.setInt(c.key, c.value);
    for (const StringCase& c : kStrings) store.setString(c.key, c.value);
}

// Uses EXPECT, so one run lists every key that is wrong; the trace text tells which of the two
// calls failed.
void expectAll(PreferenceStore& store, const char* when) {
    SCOPED_TRACE(when);
    for (const IntCase& c : kInts) EXPECT_EQ(store.getInt(c.key), c.value) << "key " << c.key;
    for (const StringCase& c : kStrings) EXPECT_EQ(store.getString(c.key), c.value) << "key " << c.key;
}

TEST(SqliteStore, MissingKeysReadZeroAndEmpty) {
    TempDir dir;
    SqlitePreferenceStore store(dir.file("prefs.db"));
    EXPECT_TRUE(store.durable());
    EXPECT_EQ(store.getInt("gameMode"), 0);
    EXPECT_EQ(store.getString("WhitePlayerName"), "");
    store.setInt("gameMode", 1);
    EXPECT_EQ(store.getInt("gamemode"), 0) << "keys are case-sensitive";
}

TEST(SqliteStore, ValuesAreSeenAtOnceAndSurviveReopening) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        // This store must be gone before the next one opens, or the second check would not prove
        // that the values came back from the file.
        SqlitePreferenceStore store(path);
        writeAll(store);
        expectAll(store, "same run");
    }
    SqlitePreferenceStore reopened(path);
    EXPECT_TRUE(reopened.durable());
    EXPECT_TRUE(reopened.movedAsideTo().empty());
    expectAll(reopened, "after reopening");
    EXPECT_EQ(testing::sqlText(path, "PRAGMA integrity_check"), "ok");
}

TEST(SqliteStore, IntAndStringUnderOneNameAreSeparate) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        SqlitePreferenceStore store(path);
        store.setInt("name", 5);
        EXPECT_EQ(store.getString("name"), "");
        store.setString("name", "five");
        EXPECT_EQ(store.getInt("name"), 5);
        // Here only a string is written, so reading the int must give 0 and not some conversion of
        // the text.
        store.setString("count", "text");
        EXPECT_EQ(store.getInt("count"), 0);
    }
    SqlitePreferenceStore reopened(path);
    EXPECT_EQ(reopened.getInt("name"), 5);
    EXPECT_EQ(reopened.getString("name"), "five");
    EXPECT_EQ(reopened.getInt("count"), 0);
    EXPECT_EQ(reopened.getString("count"), "text");
}

// Overwrites, including writing back a value the key held before (the store
// skips writes that change nothing: that must not lose the last one).
TEST(SqliteStore, LastWriteWinsAcrossRuns) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    // The third run goes back to an earlier value, the fourth repeats it, and the last ends on the
    // lowest int and an empty string.
    const std::vector<std::pair<std::int32_t, std::string>> runs = {
        {1, "a"}, {2, "b"}, {1, "a"}, {1, "a"}, {kMin, ""}};
    // Empty in the first run, when the file holds nothing to compare with.
    std::optional<std::pair<std::int32_t, std::string>> previous;
    for (const auto& [number, text] : runs) {
        SqlitePreferenceStore store(path);
        if (previous) {
            EXPECT_EQ(store.getInt("n"), previous->first);
            EXPECT_EQ(store.getString("s"), previous->second);
        }
        // Moves both keys off their stored values first. In the fourth run the file holds 1, then
        // 99 is written, then 1 again: a store that compared only with the value read at opening
        // would skip the last write and leave 99.
        store.setInt("n", 99);
        store.setString("s", "in between");
        store.setInt("n", number);
        store.setString("s", text);
        EXPECT_EQ(store.getInt("n"), number);
        EXPECT_EQ(store.getString("s"), text);
        previous = {number, text};
    }
    SqlitePreferenceStore last(path);
    EXPECT_EQ(last.getInt("n"), kMin);
    // An empty string also stands for a missing key, but had this last write been lost, "in
    // between" would be read here.
    EXPECT_EQ(last.getString("s"), "");
}

TEST(SqliteStore, CreatesMissingParentFolders) {
    TempDir dir;
    const std::string path = dir.file("a/b/c/prefs.db");
    {
        SqlitePreferenceStore store(path);
        // Without this check a store that fell back to memory would go unnoticed until the file is
        // looked for below.
        EXPECT_TRUE(store.durable());
        store.setInt("gameMode", 2);
    }
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(SqlitePreferenceStore(path).getInt("gameMode"), 2);
}

// Rows this store did not write (an out-of-range int, a wrong type, an unknown
// kind) read as missing, are said once, and stay in the file untouched.
TEST(SqliteStore, ForeignRowsReadAsMissingAndAreKept) {
    // The store runs first to create the table, then closes, and the foreign rows are added behind
    // its back.
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    { SqlitePreferenceStore(path).setInt("good", 4); }
    // 5000000000 is above the int32 maximum of 2147483647, 'seven' is text under the same kind as
    // that number, and 9 is the unknown kind. An INSERT returns no rows, hence the empty result
    // expected.
    for (const char* sql :
         {"INSERT INTO preferences VALUES('big', 0, 5000000000)",
          "INSERT INTO preferences VALUES('typed', 0, 'seven')", "INSERT INTO preferences VALUES('odd', 9, 1)"})
        ASSERT_EQ(testing::sqlText(path, sql), "") << sql;
    {
        testing::StderrCapture err;
        SqlitePreferenceStore store(path);
        // Three counts the foreign rows only; "good" is not among them.
        EXPECT_EQ(testing::countOf(err.text(), "ignored 3 unreadable entries"), 1) << err.text();
        EXPECT_TRUE(store.durable());
        EXPECT_EQ(store.getInt("good"), 4);
        EXPECT_EQ(store.getInt("big"), 0);
        EXPECT_EQ(store.getInt("typed"), 0);
        EXPECT_EQ(store.getString("typed"), "");
        EXPECT_EQ(store.getInt("odd"), 0);
    }
    // Opening and reading must not clean up the table: the large number keeps its full value, and
    // the one good row plus three foreign ones make 4.
    EXPECT_EQ(testing::sqlText(path, "SELECT value FROM preferences WHERE key = 'big'"), "5000000000");
    EXPECT_EQ(testing::sqlText(path, "SELECT count(*) FROM preferences"), "4");
}

TEST(SqliteStore, DefaultPathFollowsTheEnvironment) {
    struct Case {
        const char* tockwisePrefs;  // nullptr: unset
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    // The cases go down the order of precedence. An empty variable counts as unset, and a relative
    // XDG_DATA_HOME is passed over in favour of HOME.
    const std::vector<Case> cases = {
        {"/x/mine.db", "/data", "/home/u", "/x/mine.db"},
        {"", "/data", "/home/u", "/data/tockwise/preferences.db"},
        {nullptr, "/data", "/home/u", "/data/tockwise/preferences.db"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/tockwise/preferences.db"},
        {nullptr, "", "/home/u", "/home/u/.local/share/tockwise/preferences.db"},
        {nullptr, "relative/dir", "/home/u", "/home/u/.local/share/tockwise/preferences.db"},
    };
    const char* names[] = {"TOCKWISE_PREFS", "XDG_DATA_HOME", "HOME"};
    // An optional keeps "unset" apart from "set to empty", so each variable can be put back
    // exactly. The values are copied because a pointer from getenv may not outlive a later setenv.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    for (const Case& c : cases) {
        const char* values[] = {c.tockwisePrefs, c.xdgDataHome, c.home};
        // Sets or removes all three variables every time, so no case inherits a value from the one
        // before.
        for (int i = 0; i < 3; ++i) values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        EXPECT_EQ(defaultPreferencesPath(), c.expected)
            << "TOCKWISE_PREFS=" << (c.tockwisePrefs ? c.tockwisePrefs : "(unset)")
            << " XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
    // Reached even after a mismatch, because the loop above uses EXPECT, which does not leave the
    // test.
    for (int i = 0; i < 3; ++i) saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
}

}  // namespace
}  // namespace tw
