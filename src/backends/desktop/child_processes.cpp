/*
 * Spawns programs and follows each to its end. start() builds the argument array, file
 * redirections and signal settings, spawns, then raises a shared count and hands the pid to a
 * detached thread. That thread reaps the child, reports a bad end, runs the callback and lowers
 * the count. waitForAll() sleeps on the same count until it reaches zero or time runs out.
 */
#include "backends/desktop/child_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "backends/desktop/stderr_log.h"

extern char** environ;

namespace tw {

// The mutex guards count, which covers children whose thread has not finished its report and
// callback.
struct ChildProcesses::Running {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

ChildProcesses::ChildProcesses() : running(std::make_shared<Running>()) {}

int ChildProcesses::start(const std::vector<std::string>& argv, const std::string& label, const std::string& note,
                          std::function<void()> failed) {
    assert(!argv.empty() && "ChildProcesses::start: argv needs at least the program");
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    // Pointers into args, taken once it is complete: growing it or editing its strings before the
    // spawn could leave them dangling.
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // What the child prints is detail: our own line says when it failed.
    if (!debugDetailOn()) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // No blocked signals and default dispositions in the child, whatever the
    // window library (or a JVM) did to ours.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the spawn ignores both signal sets above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, raw[0], &actions, &attr, raw.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error rather than setting errno; on this path no thread starts and
    // the count stays as it was.
    if (error != 0) return error;

    {
        // Counted before the thread exists, so its decrement cannot come first.
        std::lock_guard<std::mutex> lock(running->mutex);
        ++running->count;
    }
    // Detached: a browser or mail composer started in the foreground may
    // outlive the app.
    std::thread([pid, state = running, program = argv[0], label, note, failed = std::move(failed)] {
        int status = 0;
        pid_t got;
        do got = waitpid(pid, &status, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0) reportBackendProblem(label + ": waiting for " + program + ": " + std::strerror(errno));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            reportBackendProblem(label + ": " + program + " exited with " + std::to_string(WEXITSTATUS(status)) +
                                 note);
        else if (WIFSIGNALED(status))
            reportBackendProblem(label + ": " + program + " killed by signal " + std::to_string(WTERMSIG(status)) +
                                 note);
        // Runs unlocked and before the decrement, so waitForAll() also covers the callback; a
        // callback that calls waitForAll() waits on its own count until the timeout.
        if (failed && (got < 0 || (WIFEXITED(status) && WEXITSTATUS(status) != 0) || WIFSIGNALED(status))) failed();
        std::lock_guard<std::mutex> lock(state->mutex);
        --state->count;
        state->done.notify_all();
    }).detach();
    return 0;
}

bool ChildProcesses::waitForAll(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(running->mutex);
    // With nothing running the predicate holds at once and this returns true without sleeping.
    return running->done.wait_for(lock, timeout, [&] { return running->count == 0; });
}

}  // namespace tw
