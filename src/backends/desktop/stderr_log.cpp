#include "backends/desktop/stderr_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tw {

namespace {
// One fwrite per line: stdio locks the stream per call, so lines written from
// the reaper and ad threads never interleave.
void writeLine(std::string_view prefix, std::string_view text) {
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

void StderrLog::debug(const std::string& line) { writeLine("", line); }

void reportBackendProblem(std::string_view what) { writeLine("tockwise: ", what); }

bool debugDetailOn() {
    const char* v = std::getenv("TOCKWISE_DEBUG");
    return v && *v && std::string_view(v) != "0";
}

QuietStderr::QuietStderr() {
    if (debugDetailOn()) return;
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) dup2(null, 2);
    close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
}

}  // namespace tw
