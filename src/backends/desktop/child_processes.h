// Programs started directly with posix_spawnp, no shell: each argument
// reaches the program as it is. A detached thread per child waits for it, so
// no caller blocks and no zombie is left; the thread holds only copies and
// shared state, so the owner may go first.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class ChildProcesses {
public:
    ChildProcesses();

    // Starts argv[0], looked up on PATH, with stdin from /dev/null and default
    // signal handling. Returns 0 once started, else the spawn error (errno).
    // A later non-zero exit or killing signal is reported on stderr as
    // "<label>: <program> exited with N<note>".
    // `failed`, when given, also runs then, on the reaping thread.
    int start(const std::vector<std::string>& argv, const std::string& label, const std::string& note = "",
              std::function<void()> failed = {});

    // Waits until every child started so far has been reaped; false on timeout.
    bool waitForAll(std::chrono::milliseconds timeout);

private:
    struct Running;
    std::shared_ptr<Running> running;
};

}  // namespace tw
