// The desktop's share route: `xdg-email --subject S --body T --attach FILE`,
// the mail composer with the picture attached. Started directly, no shell,
// every value one argument, and reaped without blocking. With no such
// program (or a failing one) the problem and the picture's path are
// reported on stderr, and the picture stays there.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/child_processes.h"
#include "platform/services.h"

namespace tw {

class XdgShareSheet : public ShareSheet {
public:
    explicit XdgShareSheet(std::string program = "xdg-email");

    std::unique_ptr<ShareRequest> createRequest() override;

    // Starts the program for one request.
    void send(const std::vector<std::string>& files, const std::string& subject, const std::string& text);

    // Waits until every child started so far has been reaped; false on timeout.
    bool waitForChildren(std::chrono::milliseconds timeout) { return children.waitForAll(timeout); }

private:
    std::string program;
    ChildProcesses children;
};

}  // namespace tw
