/*
 * Collects the parts of a share request and turns them into one command line for a mail program.
 * createRequest() hands out a builder, whose share() passes the stored values to send(); send()
 * spawns the program and lets a detached thread wait for it. Messages about a failed start or a
 * failing exit end with the file paths, so the picture can still be found.
 */
#include "platform/sdl/xdg_share_sheet.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/sdl/stderr_log.h"

extern char** environ;

namespace tw {

namespace {

// Keeps a reference to the sheet, which must therefore outlive the request. share() leaves the
// fields as they are, so calling it twice sends the same content twice.
class XdgShareRequest : public ShareRequest {
public:
    explicit XdgShareRequest(XdgShareSheet& sheet) : sheet(sheet) {}
    ShareRequest& addFile(const std::string& path) override {
        files.push_back(path);
        return *this;
    }
    ShareRequest& setSubject(const std::string& s) override {
        subject = s;
        return *this;
    }
    ShareRequest& setText(const std::string& t) override {
        text = t;
        return *this;
    }
    void share() override { sheet.send(files, subject, text); }

private:
    XdgShareSheet& sheet;
    std::vector<std::string> files;
    std::string subject;
    std::string text;
};

// For messages only: a.png and b.png give "a.png, b.png", and an empty list gives "(no file)".
std::string joined(const std::vector<std::string>& files) {
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
    return out.empty() ? "(no file)" : out;
}

}  // namespace

XdgShareSheet::XdgShareSheet(std::string program) : program(std::move(program)) {}

std::unique_ptr<ShareRequest> XdgShareSheet::createRequest() { return std::make_unique<XdgShareRequest>(*this); }

void XdgShareSheet::send(const std::vector<std::string>& files, const std::string& subject, const std::string& text) {
    // Subject and body are passed even when empty, so each option is followed by its value. One
    // attached file makes seven arguments: the program, two pairs, then --attach and the path.
    std::vector<std::string> args{program, "--subject", subject, "--body", text};
    for (const std::string& f : files) {
        args.push_back("--attach");
        args.push_back(f);
    }
    // Filled only after args is complete, because a push_back that reallocates args would leave
    // these pointers dangling.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child finds end of file on its standard input instead of sharing the app's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Default signal handling in the child, whatever the window library (or a JVM) set in ours.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the signal mask and the default set stored above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);

    // Built here because both failure returns and the thread use it; the thread takes a copy, as
    // files belongs to the caller.
    const std::string kept = "; the picture stays at " + joined(files);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error == ENOENT) {
        reportBackendProblem("share: no share route (" + program + " is not installed)" + kept);
        return;
    }
    if (error != 0) {
        reportBackendProblem("share: cannot start " + program + ": " + std::strerror(error) + kept);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(children->mutex);
        ++children->running;
    }
    // Detached: a mail composer may outlive the app; the thread holds only copies and shared state.
    std::thread([pid, state = children, program = program, kept]() {
        int status = 0;
        pid_t got;
        do got = waitpid(pid, &status, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            reportBackendProblem("share: waiting for " + program + ": " + std::strerror(errno));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            reportBackendProblem("share: " + program + " exited with " + std::to_string(WEXITSTATUS(status)) + kept);
        else if (WIFSIGNALED(status))
            reportBackendProblem("share: " + program + " killed by signal " + std::to_string(WTERMSIG(status)) + kept);
        std::lock_guard<std::mutex> lock(state->mutex);
        --state->running;
        state->done.notify_all();
    }).detach();
}

bool XdgShareSheet::waitForChildren(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(children->mutex);
    return children->done.wait_for(lock, timeout, [&] { return children->running == 0; });
}

}  // namespace tw
