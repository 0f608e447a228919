/*
 * Starts the URL opener against a small shell script that takes the place of xdg-open and records
 * what it was given. The script is steered through environment variables, which must be set before
 * open() because the child inherits them at its start. The tests then wait for the children before
 * reading the record or the error output of a failing exit. They check that a URL stays one
 * argument, that open() does not wait for the program, that failures are reported, and that no
 * child process is left unreaped.
 */
#include "backends/desktop/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace tw {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnv;
using test::TempDir;

// A stand-in xdg-open, first on PATH: writes its arguments NUL-separated to
// $STUB_OUT, waits for $STUB_GATE when set, exits with $STUB_EXIT.
struct StubOpener {
    StubOpener() : path("PATH", dir.path.string() + ":" + std::getenv("PATH")), out("STUB_OUT", dir / "argv") {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$STUB_OUT\"\n"
                  "if [ -n \"$STUB_GATE\" ]; then i=0; while [ ! -e \"$STUB_GATE\" ] && [ $i -lt 1000 ]; do sleep "
                  "0.01; i=$((i+1)); done; fi\n"
                  "exit ${STUB_EXIT:-0}\n";
        // Closing flushes the script and ends the write access; Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        chmod((dir / "xdg-open").c_str(), 0755);
    }
    // An argument cannot contain a NUL, so splitting there is unambiguous even for spaces, quotes
    // and newlines. If the stub never ran, the result is empty.
    std::vector<std::string> recordedArgs() const {
        std::ifstream in(dir / "argv", std::ios::binary);
        std::vector<std::string> args;
        std::string arg;
        while (std::getline(in, arg, '\0')) args.push_back(arg);
        return args;
    }
    // Must stay declared before path and out: members are built in declaration order and both use
    // the folder. On destruction the environment is restored first and the folder removed last.
    TempDir dir;
    ScopedEnv path, out;
};

// Without blocking, waitpid gives 0 while a child runs and a process id for one that has ended but
// was not reaped. Only ECHILD means that the whole test process has no children.
bool noChildLeft() {
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(SpawnUrlOpener, HandsEachUrlOverAsOneLiteralArgument) {
    StubOpener stub;
    SpawnUrlOpener opener;
    // The last three would create a file in the stub's folder if a shell interpreted them, so an
    // absent file shows that none did.
    const std::string urls[] = {
        "https://play.google.com/store/search?q=pub:Vantorel&c=apps",
        "https://example.com/a b  c",
        "https://example.com/'quoted' \"double\"",
        "https://example.com/;touch " + (stub.dir / "semicolon"),
        "https://example.com/$(touch " + (stub.dir / "substituted") + ")",
        "https://example.com/`touch " + (stub.dir / "backtick") + "`|x&y>z",
    };
    for (const std::string& url : urls) {
        opener.open(url);
        ASSERT_TRUE(opener.waitForChildren(5s)) << url;
        EXPECT_EQ(stub.recordedArgs(), std::vector<std::string>{url});
    }
    for (const char* name : {"semicolon", "substituted", "backtick"})
        EXPECT_FALSE(std::filesystem::exists(stub.dir / name)) << "a shell ran: " << name;
    EXPECT_TRUE(noChildLeft());
}

TEST(SpawnUrlOpener, ReturnsWhileTheChildRunsAndReapsItLater) {
    StubOpener stub;
    // The gate file does not exist yet, so the stub polls for it, up to 1000 times at 0.01 s, or
    // about ten seconds.
    ScopedEnv gate("STUB_GATE", stub.dir / "gate");
    SpawnUrlOpener opener;
    opener.open("https://example.com/");
    EXPECT_FALSE(opener.waitForChildren(50ms)) << "the child should still be waiting at its gate";
    std::ofstream(stub.dir / "gate").put('\n');
    ASSERT_TRUE(opener.waitForChildren(10s));
    EXPECT_TRUE(noChildLeft());
}

TEST(SpawnUrlOpener, ReportsAMissingProgramAndAFailingExit) {
    {
        SpawnUrlOpener opener("tockwise-no-such-opener");
        testing::internal::CaptureStderr();
        opener.open("https://example.com/");
        // Read without waiting for children: a program that cannot be started has to be reported
        // before open() returns.
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("tockwise-no-such-opener"), std::string::npos) << err;
        EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
    }
    {
        StubOpener stub;
        ScopedEnv exitCode("STUB_EXIT", "3");
        SpawnUrlOpener opener;
        testing::internal::CaptureStderr();
        opener.open("https://example.com/");
        ASSERT_TRUE(opener.waitForChildren(5s));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("exited with 3"), std::string::npos) << err;
        EXPECT_TRUE(noChildLeft());
    }
}

}  // namespace
}  // namespace tw
