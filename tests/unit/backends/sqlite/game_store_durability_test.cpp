// A recording process is killed with SIGKILL at random moments, the store
// reopened after each kill: the file must pass integrity_check, every press
// the writer acknowledged (press() returned) must be there with its values,
// and nothing of an earlier game may change. Only the press in flight may be
// missing, or present without its acknowledgement.
#include "backends/sqlite/game_store.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kTrials = 200;  // fork and open cost more under ASan
#else
constexpr int kTrials = 400;
#endif
constexpr int kBegun = 0;  // acknowledgement of begin(); presses acknowledge their ply

record::Press pressFor(int trial, int ply) {
    return {2 - ply % 2, ply, trial * 100000 + ply, 600000 - ply * 7 - trial, ply % 2 == 0 ? 2000 : 0};
}

[[noreturn]] void recordUntilKilled(const std::string& path, int trial, int ackFd) {
    GameStore store(path);
    // The start time names the trial's game.
    store.beginAt({"same", "600+2", "W" + std::to_string(trial), "B"}, trial);
    if (!store.inGame()) ::_exit(3);
    int ack = kBegun;
    if (::write(ackFd, &ack, sizeof ack) != sizeof ack) ::_exit(4);
    for (int ply = 1;; ++ply) {
        store.press(pressFor(trial, ply));
        if (!store.durable()) ::_exit(5);
        if (::write(ackFd, &ply, sizeof ply) != sizeof ply) ::_exit(4);
    }
}

bool readAck(int fd, int& value, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    return ::read(fd, &value, sizeof value) == sizeof value;
}

TEST(GameStoreDurability, AcknowledgedPressesSurviveSigkill) {
    testing::TempDir dir;
    const std::string path = dir.file("games.db");
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> acksBeforeKill(0, 8);
    std::uniform_int_distribution<int> extraMicros(0, 600);

    std::map<std::int64_t, int> pressesOf;  // trial -> presses found at its check
    int killedBeforeBegin = 0;
    for (int trial = 1; trial <= kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            recordUntilKilled(path, trial, fds[1]);
        }
        ::close(fds[1]);
        int lastAck = -1;
        for (int wanted = acksBeforeKill(random), got = 0; got < wanted; ++got) {
            int value = 0;
            ASSERT_TRUE(readAck(fds[0], value, 5000)) << "writer stopped in trial " << trial;
            lastAck = value;
        }
        if (int micros = extraMicros(random); micros > 0) ::usleep(static_cast<useconds_t>(micros));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself in trial " << trial << ", status " << status;
        for (int value = 0; readAck(fds[0], value, 0);) lastAck = value;
        ::close(fds[0]);
        if (lastAck < kBegun) ++killedBeforeBegin;
        if (::access(path.c_str(), F_OK) != 0) {
            ASSERT_LT(lastAck, kBegun) << "acknowledged a game but no file in trial " << trial;
            continue;
        }

        ASSERT_EQ(testing::sqlText(path, "PRAGMA integrity_check"), "ok") << "trial " << trial;
        testing::StderrCapture err;
        GameStore store(path);
        ASSERT_TRUE(store.durable()) << err.text();
        ASSERT_TRUE(store.movedAsideTo().empty()) << "trial " << trial << ": " << err.text();
        bool foundThisTrial = false;
        for (const record::Game& listed : store.list()) {
            const std::int64_t gameTrial = listed.startedUnixMs;
            if (gameTrial != trial) {
                ASSERT_EQ(pressesOf.count(gameTrial), 1u) << "trial " << trial << ": a game no trial began";
                ASSERT_EQ(listed.pressCount, pressesOf[gameTrial])
                    << "trial " << trial << " changed game of " << gameTrial;
                continue;
            }
            foundThisTrial = true;
            std::optional<record::Game> game = store.load(listed.id);
            ASSERT_TRUE(game);
            EXPECT_EQ(game->reason, "interrupted");
            const int stored = int(game->presses.size());
            ASSERT_TRUE(stored == std::max(lastAck, 0) || stored == lastAck + 1)
                << "trial " << trial << ": " << stored << " presses stored, last acknowledged " << lastAck;
            for (int ply = 1; ply <= stored; ++ply) {
                const record::Press want = pressFor(trial, ply);
                const record::Press& got = game->presses[std::size_t(ply - 1)];
                ASSERT_EQ(got, want) << "trial " << trial << " ply " << ply;
            }
            pressesOf[trial] = stored;
        }
        ASSERT_TRUE(foundThisTrial || lastAck < kBegun) << "trial " << trial << ": an acknowledged game is missing";
    }
    // The random kill points must have reached both sides: during start-up and mid-game.
    EXPECT_GT(killedBeforeBegin, 0);
    EXPECT_LT(killedBeforeBegin, kTrials);
}

}  // namespace
}  // namespace tw
