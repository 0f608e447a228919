/*
 * Starts one child process per URL and leaves the waiting to a detached thread. open() counts the
 * child in the shared state, the thread counts it out after waitpid returns, and waitForChildren()
 * sleeps until that count is 0. A child that could not be started is reported at once and not
 * counted.
 */
#include "platform/sdl/url_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/sdl/stderr_log.h"

extern char** environ;

namespace tw {

SpawnUrlOpener::SpawnUrlOpener(std::string program) : program(std::move(program)) {}

void SpawnUrlOpener::open(const std::string& url) {
    // The strings are only borrowed until posix_spawnp returns; the child then has its own copy.
    // The null pointer ends the list.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child starts with no blocked signals and default dispositions,
    // whatever the window library did to ours.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        reportBackendProblem("open " + url + ": cannot start " + program + ": " + std::strerror(error));
        return;
    }

    {
        // Counted before the thread exists, so its decrement cannot come first and take the count
        // below 0.
        std::lock_guard<std::mutex> lock(children->mutex);
        ++children->running;
    }
    // Detached: a browser started in the foreground may outlive the app, and
    // the thread holds only copies and shared state, nothing that can dangle.
    std::thread([pid, state = children, program = program, url]() {
        int status = 0;
        pid_t got;
        // A signal handled on this thread can end waitpid early with EINTR while the child still
        // runs, so it waits again.
        do got = waitpid(pid, &status, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            reportBackendProblem("open " + url + ": waiting for " + program + ": " + std::strerror(errno));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            reportBackendProblem("open " + url + ": " + program + " exited with " + std::to_string(WEXITSTATUS(status)));
        else if (WIFSIGNALED(status))
            reportBackendProblem("open " + url + ": " + program + " killed by signal " + std::to_string(WTERMSIG(status)));
        // Counted out after the report, so whoever waitForChildren() releases finds the message
        // already written.
        std::lock_guard<std::mutex> lock(state->mutex);
        --state->running;
        state->done.notify_all();
    }).detach();
}

bool SpawnUrlOpener::waitForChildren(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(children->mutex);
    // The condition is checked before sleeping: with no child running this returns true at once,
    // even for a zero timeout.
    return children->done.wait_for(lock, timeout, [&] { return children->running == 0; });
}

}  // namespace tw
