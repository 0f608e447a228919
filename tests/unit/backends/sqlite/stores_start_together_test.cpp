// Instances that start at the same moment on files that do not exist yet:
// each opens both stores (one makes the file and its tables while the others
// wait for it), and every one's preference and game are in the files after.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backends/sqlite/game_store.h"
#include "backends/sqlite/sqlite_store.h"
#include "store_fixture.h"

namespace tw {
namespace {

int waitExit(pid_t child, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What one instance does from its start: open both stores, keep a
// preference, record a game. The exit status says which part failed.
[[noreturn]] void instance(int n, const std::string& prefsPath, const std::string& gamesPath, int startFd) {
    char go;
    if (::read(startFd, &go, 1) != 0) ::_exit(100);  // all start when the pipe closes
    SqlitePreferenceStore prefs(prefsPath);
    GameStore games(gamesPath);
    if (!prefs.durable()) ::_exit(10);
    if (!games.durable()) ::_exit(11);
    prefs.setInt("instance" + std::to_string(n), n);
    if (!prefs.durable()) ::_exit(12);
    games.begin({"same", "300", "W" + std::to_string(n), "B"});
    games.press({1, 1, 1000, 299000, 0});
    games.end("*", "quit");
    ::_exit(games.durable() ? 0 : 13);
}

TEST(StoresStartTogether, EveryInstanceGetsBothStoresOnNewFiles) {
    constexpr int kInstances = 3, kRounds = 25;
    testing::StderrCapture err;
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        testing::TempDir dir;
        const std::string prefsPath = dir.file("data/tockwise/preferences.db");
        const std::string gamesPath = dir.file("data/tockwise/games.db");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < kInstances; ++n) {
            pid_t child = ::fork();
            if (child == 0) {
                ::close(go[1]);
                instance(n, prefsPath, gamesPath, go[0]);
            }
            ASSERT_GT(child, 0);
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (int n = 0; n < kInstances; ++n) {
            int status = waitExit(children[std::size_t(n)], std::chrono::seconds(60));
            EXPECT_EQ(status, 0) << "round " << round << ", instance " << n
                                 << (status == 10   ? ": no preferences file"
                                     : status == 11 ? ": no games file"
                                                    : "");
            lost += status != 0;
        }
        SqlitePreferenceStore prefs(prefsPath);
        GameStore games(gamesPath);
        EXPECT_EQ(games.list().size(), std::size_t(kInstances)) << "round " << round;
        for (int n = 0; n < kInstances; ++n)
            EXPECT_EQ(prefs.getInt("instance" + std::to_string(n)), n) << "round " << round;
    }
    EXPECT_EQ(lost, 0) << err.text();
}

}  // namespace
}  // namespace tw
