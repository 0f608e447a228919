// A writer process is killed with SIGKILL at random moments; every write it
// acknowledged (setInt returned) must be in the file afterwards, and the file
// must pass integrity_check. Each trial writes values above every earlier
// trial's, spread over a few keys, so a lost or stale write shows as a value
// that is neither the last acknowledged one nor the one in flight.
#include "backends/sqlite/sqlite_store.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace tw {
namespace {

constexpr int kKeys = 8;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTrials = 250;  // fork and open cost more under ASan
#else
constexpr int kTrials = 500;
#endif
constexpr std::int32_t kTrialStride = 1000000;

std::string keyFor(std::int32_t value) { return "counter" + std::to_string(value % kKeys); }

[[noreturn]] void writeUntilKilled(const std::string& path, std::int32_t first, int ackFd) {
    SqlitePreferenceStore store(path);
    for (std::int32_t value = first;; ++value) {
        store.setInt(keyFor(value), value);
        if (!store.durable()) ::_exit(3);
        if (::write(ackFd, &value, sizeof value) != sizeof value) ::_exit(4);
    }
}

// Reads one acknowledgement; false when the writer is gone or silent too long.
bool readAck(int fd, std::int32_t& value, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    return ::read(fd, &value, sizeof value) == sizeof value;
}

TEST(SqliteStoreDurability, AcknowledgedWritesSurviveSigkill) {
    testing::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> acksBeforeKill(0, 6);
    std::uniform_int_distribution<int> extraMicros(0, 400);

    std::array<std::int32_t, kKeys> known{};  // what each key held after the last check
    int killedBeforeAnyAck = 0;
    for (int trial = 1; trial <= kTrials; ++trial) {
        const std::int32_t first = trial * kTrialStride;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(path, first, fds[1]);
        }
        ::close(fds[1]);

        std::int32_t lastAck = first - 1;
        for (int wanted = acksBeforeKill(random), got = 0; got < wanted; ++got) {
            std::int32_t value = 0;
            ASSERT_TRUE(readAck(fds[0], value, 5000)) << "writer stopped in trial " << trial;
            lastAck = value;
        }
        if (int micros = extraMicros(random); micros > 0) ::usleep(static_cast<useconds_t>(micros));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself in trial " << trial << ", status " << status;
        for (std::int32_t value = 0; readAck(fds[0], value, 0);) lastAck = value;
        ::close(fds[0]);
        if (lastAck < first) ++killedBeforeAnyAck;
        // Killed before its store created the file: nothing was acknowledged.
        if (::access(path.c_str(), F_OK) != 0) {
            ASSERT_LT(lastAck, first) << "acknowledged writes but no file in trial " << trial;
            continue;
        }

        ASSERT_EQ(testing::sqlText(path, "PRAGMA integrity_check"), "ok") << "trial " << trial;
        testing::StderrCapture err;
        SqlitePreferenceStore store(path);
        ASSERT_TRUE(store.durable()) << err.text();
        ASSERT_TRUE(store.movedAsideTo().empty()) << "trial " << trial << ": " << err.text();
        for (std::int32_t value = first; value <= lastAck; ++value) known[value % kKeys] = value;
        const std::int32_t inFlight = lastAck + 1;
        for (int k = 0; k < kKeys; ++k) {
            std::int32_t stored = store.getInt("counter" + std::to_string(k));
            bool acknowledged = stored == known[k];
            bool committedUnacknowledged = inFlight % kKeys == k && stored == inFlight;
            ASSERT_TRUE(acknowledged || committedUnacknowledged)
                << "trial " << trial << " key " << k << ": stored " << stored << ", last acknowledged " << known[k]
                << ", in flight " << inFlight;
            known[k] = stored;
        }
    }
    // The random kill points must have reached both sides: during start-up and mid-run.
    EXPECT_GT(killedBeforeAnyAck, 0);
    EXPECT_LT(killedBeforeAnyAck, kTrials);
}

}  // namespace
}  // namespace tw
