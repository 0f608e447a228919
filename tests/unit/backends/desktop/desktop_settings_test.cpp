#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/desktop_settings.h"
#include "temp_dir.h"

namespace tw {
namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for a child up to a deadline; -1 when it had to be killed.
int waitExit(pid_t child, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Instances that quit together all save at once: none fails to write, and
// the file left is one writer's whole file, with no temporary files beside it.
TEST(DesktopSettings, InstancesQuittingTogetherNeverFailToWrite) {
    test::TempDir dir;
    const std::string path = dir / "tockwise/desktop.conf";
    constexpr int kWriters = 3, kRounds = 25, kSavesPerRound = 20;
    std::set<std::string> wholeFiles;
    for (int w = 0; w < kWriters; ++w) {
        DesktopSettings s;
        s.placed = true;
        s.x = 10 * w, s.y = 20 * w, s.w = 300 + w, s.h = 400 + w;
        s.music = w % 2 == 0;
        wholeFiles.insert("window " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(s.w) +
                          " " + std::to_string(s.h) + "\nfullscreen 0\nmusic " + (s.music ? "1" : "0") +
                          "\nsounds 1\n");
    }
    for (int round = 0; round < kRounds; ++round) {
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            pid_t child = ::fork();
            if (child == 0) {
                ::close(go[1]);
                char start;
                if (::read(go[0], &start, 1) != 0) ::_exit(100);  // all start when the pipe closes
                DesktopSettings s;
                s.placed = true;
                s.x = 10 * w, s.y = 20 * w, s.w = 300 + w, s.h = 400 + w;
                s.music = w % 2 == 0;
                int failed = 0;
                for (int i = 0; i < kSavesPerRound; ++i) failed += saveDesktopSettings(path, s) ? 0 : 1;
                ::_exit(failed);
            }
            ASSERT_GT(child, 0);
            writers.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t child : writers) EXPECT_EQ(waitExit(child, std::chrono::seconds(30)), 0) << "round " << round;
        EXPECT_EQ(wholeFiles.count(readWhole(path)), 1u) << "round " << round << ":\n" << readWhole(path);
        if (::testing::Test::HasFailure()) break;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "tockwise"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"desktop.conf"});
}

// A settings file that is a FIFO, a folder or a device gives the defaults at
// once: reading it must not wait for a writer or take in a device's bytes.
TEST(DesktopSettings, AnythingButARegularFileGivesTheDefaults) {
    test::TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.path.string(), std::string("/dev/zero")}) {
        pid_t child = ::fork();
        if (child == 0) {
            DesktopSettings s = loadDesktopSettings(path);
            ::_exit(!s.placed && !s.fullscreen && s.music && s.sounds ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        EXPECT_EQ(waitExit(child, std::chrono::seconds(10)), 0) << path;
    }
}

}  // namespace
}  // namespace tw
