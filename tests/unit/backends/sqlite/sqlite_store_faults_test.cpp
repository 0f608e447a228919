// Platform faults: a damaged file at start, a file that can't be opened, and
// writes that fail after a good start. Tests run as root, where permissions
// block nothing, so the write faults are ones that bind root too: a file-size
// limit (as a full disk), the file removed, the file replaced by a folder.
#include "backends/sqlite/sqlite_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

using testing::countOf;
using testing::readWhole;
using testing::StderrCapture;
using testing::TempDir;
using testing::writeWhole;

// A sound file holding enough rows to span several pages.
void writeSoundFile(const std::string& path) {
    // The store is a local, so it is destroyed before the caller cuts or overwrites the file. The
    // 200 values of 100 characters come to 20000 bytes, more than four pages of 4096.
    SqlitePreferenceStore store(path);
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
}

// One way to ruin the file at the given path. An ASSERT that fails inside apply leaves only the
// lambda, and the test body carries on after it.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
};

const std::vector<Damage> kDamages = {
    {"not a database",
     [](const std::string& path) {
         // The two side files get known contents too, so that the test can check that the -wal
         // file is moved along with the main one.
         writeWhole(path, "this is not a database, just some text that is long enough to fill a header......");
         writeWhole(path + "-wal", "stray wal");
         writeWhole(path + "-shm", "stray shm");
     }},
    {"truncated",
     [](const std::string& path) {
         writeSoundFile(path);
         // Leaves 4196 bytes: with 4096-byte pages that is the whole first page, header included,
         // and the first 100 bytes of the second.
         ASSERT_EQ(::truncate(path.c_str(), 4096 + 100), 0);
     }},
    {"page overwritten",
     [](const std::string& path) {
         writeSoundFile(path);
         std::string bytes = readWhole(path);
         // The loop below writes up to byte 8703, so the string must be longer than that; 16384
         // leaves room.
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Overwrites bytes 8192 to 8703, the start of the third 4096-byte page. The header page
         // stays intact, so the damage can't be seen from the header alone.
         for (std::size_t i = 2 * 4096; i < 2 * 4096 + 512; ++i) bytes[i] = char(0xA5);
         writeWhole(path, bytes);
     }},
};

// Each case goes through three steps: damage the file, open it (the store moves it away and starts
// empty), then open the path again to see that the replacement is an ordinary sound file.
TEST(SqliteStoreFaults, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Eight digits, six digits and an optional counter, as in prefs.db.corrupt-12345678-123456-1.
    const std::regex asideName(R"(.*/prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        damage.apply(path);
        // Both copies are read before the store opens, because opening moves the files away from
        // these names.
        const std::string original = readWhole(path);
        const std::string originalWal = readWhole(path + "-wal");

        std::string aside;
        {
            // The capture has to start before the store is constructed, since the message is
            // expected from opening alone, before any read or write.
            StderrCapture err;
            SqlitePreferenceStore store(path);
            EXPECT_EQ(countOf(err.text(), "damaged"), 1) << err.text();
            EXPECT_TRUE(store.durable());
            aside = store.movedAsideTo();
            EXPECT_TRUE(std::regex_match(aside, asideName)) << aside;
            EXPECT_NE(err.text().find(aside), std::string::npos) << "the message names where the file went";
            // In the truncated and overwritten cases key1 was in the old file, so an empty result
            // shows that nothing was carried over.
            EXPECT_EQ(store.getString("key1"), "");
            store.setInt("gameMode", 2);
        }
        // Checked after the store is gone, so this also shows that writing gameMode went to the
        // new file and not into the one set aside.
        EXPECT_EQ(readWhole(aside), original) << "the damaged file is kept as it was";
        EXPECT_EQ(readWhole(aside + "-wal"), originalWal);

        StderrCapture err;
        SqlitePreferenceStore reopened(path);
        EXPECT_EQ(err.text(), "");
        EXPECT_TRUE(reopened.movedAsideTo().empty());
        EXPECT_EQ(reopened.getInt("gameMode"), 2);
    }
}

// Two damaged files in quick succession are likely to share a time stamp, which leaves the counter
// to tell them apart. If the clock does tick in between, the names differ anyway and the test
// still holds.
TEST(SqliteStoreFaults, SecondDamageInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::vector<std::string> asides;
    for (const char* content : {"first garbage file ....................................................",
                                "second garbage file ..................................................."}) {
        writeWhole(path, content);
        StderrCapture err;
        // The temporary store lives only until the end of this statement, so the next round
        // overwrites a file that no store has open.
        asides.push_back(SqlitePreferenceStore(path).movedAsideTo());
    }
    // Stops here on a wrong count, because the lines below index both elements.
    ASSERT_EQ(asides.size(), 2u);
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_EQ(readWhole(asides[0]).substr(0, 5), "first");
    EXPECT_EQ(readWhole(asides[1]).substr(0, 6), "second");
}

// Nothing is moved when the path can't be opened at all: the run goes on in memory.
TEST(SqliteStoreFaults, UnopenablePathRunsInMemory) {
    // makePath prepares the folder and returns the path to open; it runs anew for each case in its
    // own TempDir.
    struct Case {
        const char* name;
        std::function<std::string(TempDir&)> makePath;
    };
    const std::vector<Case> cases = {
        {"parent is a regular file",
         [](TempDir& dir) {
             // With a regular file as its parent, the path can neither be opened nor have its
             // folder created.
             writeWhole(dir.file("plain"), "x");
             return dir.file("plain/prefs.db");
         }},
        {"path is a folder",
         [](TempDir& dir) {
             ::mkdir(dir.file("prefs.db").c_str(), 0700);
             writeWhole(dir.file("prefs.db/inside"), "keep me");
             return dir.file("prefs.db");
         }},
        {"empty path", [](TempDir&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.makePath(dir);
        StderrCapture err;
        SqlitePreferenceStore store(path);
        EXPECT_FALSE(store.durable());
        EXPECT_TRUE(store.movedAsideTo().empty());
        // The same key is written twice, so reading 1 rather than 2 shows that memory keeps the
        // later value.
        store.setInt("gameMode", 2);
        store.setString("WhitePlayerName", "Ann");
        store.setInt("gameMode", 1);
        EXPECT_EQ(store.getInt("gameMode"), 1);
        EXPECT_EQ(store.getString("WhitePlayerName"), "Ann");
        // The capture covers the opening and all three writes: the failure is reported once, not
        // again for each write.
        EXPECT_EQ(countOf(err.text(), "tockwise:"), 1) << err.text();
    }
    // The folder case is run once more outside the loop, to check after the store is gone that the
    // folder and its content are still in place.
    TempDir dir;
    ::mkdir(dir.file("prefs.db").c_str(), 0700);
    writeWhole(dir.file("prefs.db/inside"), "keep me");
    {
        StderrCapture err;
        SqlitePreferenceStore store(dir.file("prefs.db"));
    }
    EXPECT_EQ(readWhole(dir.file("prefs.db/inside")), "keep me");
}

// After a write fails: said once, the value is still read back for the rest of
// the run, nothing throws, and the file keeps what was written before.
TEST(SqliteStoreFaults, FailedWriteKeepsTheValueInMemory) {
    // fault and undo both run while the store is open, so the store meets the fault in the middle
    // of a run.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> fault;
        std::function<void(const std::string& path)> undo;
        int beforeAfterReopen;  // what a later run reads of the value written before the fault
    };
    const std::vector<Case> cases = {
        {"file size limit",
         [](const std::string&) {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             // Only the soft limit drops to one byte. With SIGXFSZ ignored, a write past it fails
             // with an error; by default the signal would end the test process.
             limit.rlim_cur = 1;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
         },
         [](const std::string&) {
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             // The fault left the hard limit alone, and raising the soft limit up to it needs no
             // privilege.
             limit.rlim_cur = limit.rlim_max;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         1},
        {"file removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); },
         [](const std::string&) {}, 0},
        {"file replaced by a folder",
         [](const std::string& path) {
             // A descriptor that is already open follows the file to its new name, so a write
             // through it could still succeed. The test expects the store to count this as a
             // failure all the same.
             ASSERT_EQ(::rename(path.c_str(), (path + ".old").c_str()), 0);
             ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
         },
         [](const std::string& path) {
             // rmdir works only on an empty folder, so this also shows that the store put nothing
             // inside it.
             ASSERT_EQ(::rmdir(path.c_str()), 0);
             ASSERT_EQ(::rename((path + ".old").c_str(), path.c_str()), 0);
         },
         1},
    };
    // At 100000 bytes the value can't fit in one 4096-byte page.
    const std::string big(100000, 'b');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        {
            SqlitePreferenceStore store(path);
            store.setInt("before", 1);
            ASSERT_TRUE(store.durable());
            StderrCapture err;
            c.fault(path);
            // The first write meets the fault and the other three follow it. The last differs from
            // the first by one character, so the read below can tell them apart.
            store.setString("after", big);
            store.setInt("before", 5);
            store.setInt("later", 3);
            store.setString("after", big + "!");
            // The fault ends here, yet durable() must still be false afterwards.
            c.undo(path);
            EXPECT_FALSE(store.durable());
            EXPECT_EQ(store.getString("after"), big + "!");
            EXPECT_EQ(store.getInt("before"), 5);
            EXPECT_EQ(store.getInt("later"), 3);
            EXPECT_EQ(countOf(err.text(), "tockwise:"), 1) << err.text();
        }
        StderrCapture err;
        SqlitePreferenceStore reopened(path);
        EXPECT_TRUE(reopened.durable()) << err.text();
        // Gives 1 where the old file is back in place and 0 where it was unlinked and a new one is
        // created. A 5 would mean that a write made after the fault had reached the file.
        EXPECT_EQ(reopened.getInt("before"), c.beforeAfterReopen);
        EXPECT_EQ(reopened.getString("after"), "");
        EXPECT_EQ(reopened.getInt("later"), 0);
        EXPECT_EQ(testing::sqlText(path, "PRAGMA integrity_check"), "ok");
    }
}

}  // namespace
}  // namespace tw
