// The desktop's share route: `xdg-email --subject S --body T --attach FILE`,
// the mail composer with the picture attached. Started directly, no shell,
// every value one argument; a reaper thread per child waits for it, so the
// main thread never blocks. With no such program (or a failing one) the
// problem and the picture's path are reported, and the picture stays there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services.h"

namespace tw {

class XdgShareSheet : public ShareSheet {
public:
    explicit XdgShareSheet(std::string program = "xdg-email");

    std::unique_ptr<ShareRequest> createRequest() override;

    // Starts the program for one request.
    void send(const std::vector<std::string>& files, const std::string& subject, const std::string& text);

    // Waits until every child started so far has been reaped; false on timeout.
    bool waitForChildren(std::chrono::milliseconds timeout);

private:
    struct Children {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0;
    };
    std::string program;
    std::shared_ptr<Children> children = std::make_shared<Children>();
};

}  // namespace tw
