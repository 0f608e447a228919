// Files that can't be written at start: a read-only file, a read-only folder,
// a full disk. Both stores read a sound file as it is, say once that changes
// are not kept, keep working in memory and leave the file untouched. Root
// ignores file modes, so the stores run in a child as "nobody"; a run that
// can't arrange that (or mount a small tmpfs for the full disk) skips.
#include "backends/sqlite/game_store.h"
#include "backends/sqlite/sqlite_store.h"

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

using testing::countOf;
using testing::readWhole;
using testing::StderrCapture;
using testing::TempDir;

// What a run of the app sees of the two files, as one comparable text.
std::string openBoth(const std::string& dir) {
    StderrCapture err;
    std::string seen;
    {
        SqlitePreferenceStore prefs(dir + "/preferences.db");
        seen += "prefs readOnly=" + std::to_string(prefs.readOnly()) + " durable=" + std::to_string(prefs.durable()) +
                " name=" + prefs.getString("PlayerName") + " sameMin=" + std::to_string(prefs.getInt("sameMin"));
        prefs.setInt("sameMin", 7);
        seen += " afterSet=" + std::to_string(prefs.getInt("sameMin"));
        GameStore games(dir + "/games.db");
        auto listed = games.list();
        auto loaded = listed.empty() ? std::nullopt : games.load(listed[0].id);
        seen += "; games readOnly=" + std::to_string(games.readOnly()) + " listed=" + std::to_string(listed.size()) +
                " presses=" + std::to_string(loaded ? loaded->presses.size() : 0);
        games.begin({"same", "300", "A", "B"});
        games.press({1, 1, 1000, 299000, 0});
        games.end("1-0", "flag");
        seen += " afterGame=" + std::to_string(games.list().size());
    }
    const std::string& said = err.text();
    seen += "; messages=" + std::to_string(countOf(said, "tockwise: ")) + " prefsSays=" +
            std::to_string(countOf(said, "preferences file " + dir + "/preferences.db cannot be written")) +
            " gamesSays=" + std::to_string(countOf(said, "its games can be read, new games are not recorded"));
    return seen;
}

const std::string kExpected =
    "prefs readOnly=1 durable=0 name=ANN sameMin=45 afterSet=7; games readOnly=1 listed=1 presses=2 afterGame=1; "
    "messages=2 prefsSays=1 gamesSays=1";

void writeSoundFiles(const std::string& dir) {
    SqlitePreferenceStore prefs(dir + "/preferences.db");
    prefs.setString("PlayerName", "ANN");
    prefs.setInt("sameMin", 45);
    GameStore games(dir + "/games.db");
    games.begin({"same", "2700", "ANN", "BOB"});
    games.press({1, 1, 1200, 2698800, 0});
    games.press({2, 2, 800, 2699200, 0});
    games.end("0-1", "quit");
}

// Runs openBoth as "nobody" in a child; empty optional with a reason when it can't.
std::optional<std::string> asNobody(const std::string& dir, std::string& whyNot) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) {
        whyNot = ::geteuid() != 0 ? "" : "no user nobody";
        if (!whyNot.empty()) return std::nullopt;
        return openBoth(dir);  // not root: modes already bind this process
    }
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(3);
        std::string seen = openBoth(dir);
        ssize_t ignored = ::write(fds[1], seen.data(), seen.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        whyNot = "cannot switch to the user nobody here";
        return std::nullopt;
    }
    return seen;
}

TEST(StoresUnwritable, ASoundFileIsReadAndKeptAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> makeUnwritable;
    };
    const Case cases[] = {
        // Root owns both; nobody may read the folder and the files, write neither.
        {"read-only folder", [](const std::string& dir) { ::chmod(dir.c_str(), 0755); }},
        // Nobody owns the folder (could create -shm there) but not the files.
        {"read-only files",
         [](const std::string& dir) {
             ::chmod(dir.c_str(), 0755);
             if (const passwd* nobody = ::getpwnam("nobody")) {
                 if (::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) ADD_FAILURE() << "chown";
             }
             for (const char* f : {"/preferences.db", "/games.db"}) ::chmod((dir + f).c_str(), 0444);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeSoundFiles(dir.path());
        const std::string prefsBefore = readWhole(dir.file("preferences.db"));
        const std::string gamesBefore = readWhole(dir.file("games.db"));
        c.makeUnwritable(dir.path());
        std::string whyNot;
        auto seen = asNobody(dir.path(), whyNot);
        if (!seen) GTEST_SKIP() << c.name << ": " << whyNot;
        EXPECT_EQ(*seen, kExpected);
        EXPECT_TRUE(readWhole(dir.file("preferences.db")) == prefsBefore) << "the file is left as it was";
        EXPECT_TRUE(readWhole(dir.file("games.db")) == gamesBefore);
        ::chmod(dir.path().c_str(), 0700);
    }
}

// A disk that filled up after the files were written: SQLite can't make its -shm.
TEST(StoresUnwritable, AFullDiskAtStartReadsTheFiles) {
    TempDir dir;
    const std::string mountPoint = dir.file("small");
    ::mkdir(mountPoint.c_str(), 0700);
    if (::mount("tw-full", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    writeSoundFiles(mountPoint);
    {
        std::FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
        std::fclose(filler);
    }
    const std::string prefsBefore = readWhole(mountPoint + "/preferences.db");
    const std::string seen = openBoth(mountPoint);
    const std::string prefsAfter = readWhole(mountPoint + "/preferences.db");
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    EXPECT_EQ(seen, kExpected);
    EXPECT_TRUE(prefsAfter == prefsBefore);
}

}  // namespace
}  // namespace tw
