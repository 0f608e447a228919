// The desktop's share route: `xdg-email --subject S --body T --attach FILE`,
// the mail composer with the picture attached. Started directly, no shell,
// every value one argument, and reaped without blocking. With no such
// program (or a failing one) the problem and the picture's path are
// reported on stderr, and the picture stays there; with an engine attached
// the window also says so itself (share_failure_sheet.h), as a phone's share
// sheet would, instead of looking as if the share went out.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/child_processes.h"
#include "engine/engine.h"
#include "engine/services.h"

namespace tw {

class XdgShareSheet : public ShareSheet {
public:
    explicit XdgShareSheet(std::string program = "xdg-email");
    ~XdgShareSheet() override;
    // Failures then show on screen; the engine must outlive this object.
    void attach(Engine& engine);

    std::unique_ptr<ShareRequest> createRequest() override;

    // Starts the program for one request.
    void send(const std::vector<std::string>& files, const std::string& subject, const std::string& text);

    // Waits until every child started so far has been reaped; false on timeout.
    bool waitForChildren(std::chrono::milliseconds timeout) { return children.waitForAll(timeout); }

private:
    void failed(const std::string& text);

    std::string program;
    ChildProcesses children;
    // Reaper threads reach the engine through this, cleared on destruction.
    struct Target;
    std::shared_ptr<Target> target;
};

}  // namespace tw
