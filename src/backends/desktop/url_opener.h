// Opens a URL with the desktop's handler: the program (xdg-open) is started
// directly, no shell, with the URL as its single argument, and reaped without
// blocking the main thread. A missing program or a failing exit (3 when no
// browser is set up) is reported on stderr.
#pragma once

#include <chrono>
#include <string>

#include "backends/desktop/child_processes.h"
#include "engine/services.h"

namespace tw {

class SpawnUrlOpener : public UrlOpener {
public:
    explicit SpawnUrlOpener(std::string program = "xdg-open");

    void open(const std::string& url) override;

    // Waits until every child started so far has been reaped; false on timeout.
    bool waitForChildren(std::chrono::milliseconds timeout) { return children.waitForAll(timeout); }

private:
    std::string program;
    ChildProcesses children;
};

}  // namespace tw
