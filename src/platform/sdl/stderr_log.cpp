#include "platform/sdl/stderr_log.h"

#include <cstdio>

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

}  // namespace tw
