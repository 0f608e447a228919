/*
 * Hands the URL to a child process and turns a non-zero start result, read as an errno value, into
 * a line on stderr.
 */
#include "backends/desktop/url_opener.h"

#include <cstring>

#include "backends/desktop/stderr_log.h"

namespace tw {

SpawnUrlOpener::SpawnUrlOpener(std::string program) : program(std::move(program)) {}

void SpawnUrlOpener::open(const std::string& url) {
    if (int error = children.start({program, url}, "open " + url); error != 0)
        reportBackendProblem("open " + url + ": cannot start " + program + ": " + std::strerror(error));
}

}  // namespace tw
