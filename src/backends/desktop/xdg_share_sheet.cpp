/*
 * Hands a share request to an external mail program and tells the user when that fails. A request
 * gathers files, subject and text, and its share() passes them to send, which builds the argument
 * list and starts the child. A failed start is handled on the calling thread, a later failure on
 * the reaper thread; both reach the engine through the mutex-guarded Target and only post work to
 * it.
 */
#include "backends/desktop/xdg_share_sheet.h"

#include <cerrno>
#include <cstring>

#include <mutex>

#include "backends/desktop/share_failure_sheet.h"
#include "backends/desktop/stderr_log.h"

namespace tw {

namespace {

// Holds a plain reference to the sheet, so the sheet must still exist when share() is called.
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

std::string joined(const std::vector<std::string>& files) {
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
    return out.empty() ? "(no file)" : out;
}

}  // namespace

// Shared by the sheet and, weakly, by the child callbacks. The mutex keeps the engine pointer from
// being cleared while a callback is posting through it.
struct XdgShareSheet::Target {
    std::mutex mutex;
    Engine* engine = nullptr;
};

XdgShareSheet::XdgShareSheet(std::string program) : program(std::move(program)), target(std::make_shared<Target>()) {}

// Waits for a callback that is posting now; one that takes the lock later finds no engine and does
// nothing.
XdgShareSheet::~XdgShareSheet() {
    std::lock_guard<std::mutex> lock(target->mutex);
    target->engine = nullptr;
}

void XdgShareSheet::attach(Engine& engine) {
    std::lock_guard<std::mutex> lock(target->mutex);
    target->engine = &engine;
}

// Without an attached engine nothing is shown; send has already reported the problem on stderr.
void XdgShareSheet::failed(const std::string& text) {
    std::lock_guard<std::mutex> lock(target->mutex);
    if (!target->engine) return;
    Engine* engine = target->engine;
    // Never inside the app's own handler: the sheet comes up in the next frame.
    engine->post([engine, text] { showShareFailure(*engine, text); });
}

std::unique_ptr<ShareRequest> XdgShareSheet::createRequest() { return std::make_unique<XdgShareRequest>(*this); }

void XdgShareSheet::send(const std::vector<std::string>& files, const std::string& subject, const std::string& text) {
    std::vector<std::string> args{program, "--subject", subject, "--body", text};
    for (const std::string& f : files) {
        args.push_back("--attach");
        args.push_back(f);
    }
    const std::string kept = "; the picture stays at " + joined(files);
    // Capturing a weak pointer rather than this lets the callback find out that the sheet is gone.
    const int error = children.start(args, "share", kept, [weak = std::weak_ptr<Target>(target)] {
        // On the reaper thread, which may outlive this object.
        if (auto t = weak.lock()) {
            std::lock_guard<std::mutex> lock(t->mutex);
            if (t->engine) {
                Engine* engine = t->engine;
                engine->post([engine] { showShareFailure(*engine, "Not shared: the mail program failed"); });
            }
        }
    });
    // The start error is an errno value. ENOENT is told apart so that a program that is not
    // installed gets its own message.
    if (error == ENOENT) {
        reportBackendProblem("share: no share route (" + program + " is not installed)" + kept);
        failed("Not shared: no mail program");
    } else if (error != 0) {
        reportBackendProblem("share: cannot start " + program + ": " + std::strerror(error) + kept);
        failed("Not shared: the mail program did not start");
    }
}

}  // namespace tw
