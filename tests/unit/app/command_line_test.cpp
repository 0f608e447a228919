// The command lines of tockwise and tockwise-sim as a user (or a script) gets
// them wrong: every option with an empty, wrapped, negative or absurd value,
// every file argument as a folder, a FIFO, /dev/zero, a file too large and a
// missing file. Each is refused with a message naming the option or the file
// and a non-zero exit; none aborts, hangs or starts the app. The built
// binaries are run as the user runs them, without a display, so an app that
// got as far as its window would say so.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tw {
namespace {

std::string binary(const char* name) { return std::string(TW_BINARY_DIR) + "/bin/" + name; }

class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-cli-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ProgramRun {
    bool exited = false;  // false: killed by a signal, or hung and stopped
    bool hung = false;
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the program with args and the given environment (nothing else of
// ours), its output into one file; stopped with SIGKILL after timeout.
ProgramRun runProgram(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
                      const std::string& outputPath, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    ProgramRun run;
    pid_t child = ::fork();
    if (child == 0) {
        // One file for both: the scenario driver reports on stdout.
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(outputPath.c_str(), "w", stdout) ||
            ::dup2(1, 2) != 2)
            ::_exit(120);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(121);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        run.hung = true;
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    } else if (WIFEXITED(status)) {
        run.exited = true;
        run.status = WEXITSTATUS(status);
    }
    run.output = readWhole(outputPath);
    return run;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"tockwise", "tockwise-sim"})
            if (::access(binary(name).c_str(), X_OK) != 0) GTEST_SKIP() << name << " is not built";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
        std::filesystem::create_directory(folder);
        // A file larger than any PGN or scenario, with no blocks behind it.
        { std::ofstream(huge.c_str()); }
        std::filesystem::resize_file(huge, std::uintmax_t(300) << 20);
        std::ofstream(pgn) << "[Event \"x\"]\n\n1.e4 e5 *\n";
        std::ofstream(scenario) << "expect screen Splash\n";
    }

    // No display, the data and settings in the scratch folder.
    std::vector<std::string> environment() const {
        std::vector<std::string> env{"HOME=" + scratch.file("home"),
                                     "XDG_DATA_HOME=" + dataHome,
                                     "XDG_CONFIG_HOME=" + scratch.file("config"),
                                     "XDG_CACHE_HOME=" + scratch.file("cache"),
                                     "SDL_AUDIODRIVER=dummy",
                                     "PATH=/usr/bin:/bin"};
        for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(pass)) env.push_back(std::string(pass) + "=" + value);
        return env;
    }

    struct Row {
        const char* program;
        std::vector<std::string> args;
        std::string names;  // what the output must name: the option or the file
    };

    void expectRefused(const Row& row) {
        ProgramRun run = runProgram(binary(row.program), row.args, environment(), scratch.file("output"));
        std::string line = row.program;
        for (const std::string& a : row.args) line += " '" + a + "'";
        EXPECT_FALSE(run.hung) << line << ": hung";
        EXPECT_TRUE(run.hung || run.exited) << line << ": killed by a signal: " << run.output;
        EXPECT_NE(run.status, 0) << line;
        EXPECT_LT(run.status, 64) << line << ": " << run.output;
        EXPECT_NE(run.output.find(row.names), std::string::npos) << line << ": says " << run.output;
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << line;
        // The app proper opens its stores, then its window (and, with no
        // display, says it cannot open one).
        EXPECT_EQ(run.output.find("display"), std::string::npos) << line << ": the app started";
        EXPECT_FALSE(std::filesystem::exists(dataHome + "/tockwise")) << line << ": the app started";
        std::error_code ignored;
        std::filesystem::remove_all(dataHome, ignored);
    }

    Scratch scratch;
    const std::string dataHome = scratch.file("data");
    const std::string fifo = scratch.file("fifo"), folder = scratch.file("folder"), huge = scratch.file("huge");
    const std::string zeroLink = scratch.file("zero");
    const std::string missing = scratch.file("missing"), pgn = scratch.file("game.pgn"),
                      scenario = scratch.file("s.tws");
};

TEST_F(CommandLine, BadValuesAreRefusedByName) {
    std::vector<Row> rows;
    auto app = [&](std::vector<std::string> args, std::string names) {
        rows.push_back({"tockwise", std::move(args), std::move(names)});
    };
    auto sim = [&](std::vector<std::string> args, std::string names) {
        rows.push_back({"tockwise-sim", std::move(args), std::move(names)});
    };
    // Every option that takes a value, given an empty one or none at all.
    for (std::string option : {"--prefs", "--games", "--script", "--screenshot-on-exit", "--control", "--size",
                               "--export-csv", "--merge-clock"}) {
        app({option, ""}, option + " needs a value");
        app({option}, option + " needs a value");
    }
    app({"--merge-clock", "last", ""}, "--merge-clock needs a value");
    app({"--merge-clock", "last"}, "--merge-clock needs a value");
    // Sizes: wrapped past 32 bits, negative, absurd, malformed.
    for (std::string size :
         {"4294967536x960", "540x4294967536", "18446744073709551856x960", "-540x960", "540x-960", "99999x960",
          "239x960", "540x8193", "0x0", "540x960x", "x960", "540x", "540", " 540x960", "+540x960", "540X960"})
        app({"--size", size}, "--size");
    // Time controls and game references.
    for (std::string control : {"-5", "99999999999999999999", "4294967296+0", "180+-2", "x"})
        app({"--control", control}, "--control");
    for (std::string ref : {"-1", "99999999999999999999", "1e3", " 1", "last "}) {
        app({"--export-csv", ref}, ref);
        app({"--merge-clock", ref, pgn}, ref);
    }
    // Files the app reads: refused as what they are, said with the name.
    for (const std::string& path : {folder, fifo, std::string("/dev/zero"), missing, huge}) {
        app({"--merge-clock", "last", path}, "cannot read " + path);
        app({"--script", path}, "cannot read " + path);
        sim({path}, path);
        sim({"--monkey-replay", path}, path);
    }
    app({"--merge-clock", "last", huge}, "larger than 256 MiB");
    app({"--script", huge}, "larger than 256 MiB");
    // Files the app keeps its stores in or writes: a missing one is created,
    // anything but a regular file is refused before it is opened. The device
    // is reached through a link of ours: a build that wrongly took it as a
    // store would remove or rename the link, not the device.
    for (const std::string& path : {folder, fifo, zeroLink}) {
        app({"--prefs", path}, path);
        app({"--games", path}, path);
        app({"--games", path, "--list-games"}, path);
        app({"--games", path, "--export-csv", "last"}, path);
        app({"--screenshot-on-exit", path}, path);
        sim({"--prefs", path, scenario}, path);
        sim({"--monkey", "1", "5", "--out", path}, path);
    }
    // The monkey's counts and times: negative, wrapped, absurd, malformed.
    for (std::string mode : {"--monkey", "--monkey-script"}) {
        for (std::string count :
             {"-5", "-1", "18446744073709551616", "99999999999999999999999", "", "1e3", " 5", "+5", "5x"}) {
            sim({mode, "1", count}, "EVENTS");
            sim({mode, count, "5"}, "SEED");
        }
        sim({mode, "1", "1000000001"}, "EVENTS");
    }
    for (std::string seconds : {"-1", "", "nan", "inf", "1e999", "86401", "5s"})
        sim({"--monkey", "1", "5", "--shrink", seconds}, "--shrink");
    for (std::string option : {"--out", "--shrink", "--ignore"}) sim({"--monkey", "1", "5", option}, option);
    sim({"--prefs", "", scenario}, "--prefs");
    for (const Row& row : rows) expectRefused(row);
}

// The window program is the one with a window: without a display it says so
// and fails at once, whether DISPLAY is unset or names no server.
TEST_F(CommandLine, TheWindowProgramWithoutADisplaySaysSo) {
    for (std::string display : {"", "DISPLAY=:8737"}) {
        std::vector<std::string> env = environment();
        if (!display.empty()) env.push_back(display);
        ProgramRun run = runProgram(binary("tockwise"), {"--offline"}, env, scratch.file("output"));
        const std::string what = display.empty() ? "DISPLAY unset" : display;
        EXPECT_FALSE(run.hung) << what << ": ran without a window until stopped";
        EXPECT_TRUE(run.exited) << what;
        EXPECT_EQ(run.status, 1) << what << ": " << run.output;
        EXPECT_NE(run.output.find("tockwise: cannot open a display (" +
                                  (display.empty() ? std::string("DISPLAY is not set") : display) + ")"),
                  std::string::npos)
            << what << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(dataHome + "/tockwise")) << what << ": made its stores first";
    }
}

}  // namespace
}  // namespace tw
