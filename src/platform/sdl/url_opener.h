// Opens a URL with the desktop's handler: the program (xdg-open) is started
// directly, no shell, with the URL as its single argument. A reaper thread
// per child waits for it, so the main thread never blocks and no zombie is
// left; a missing program or a failing exit is reported on stderr.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/services.h"

namespace tw {

class SpawnUrlOpener : public UrlOpener {
public:
    explicit SpawnUrlOpener(std::string program = "xdg-open");

    void open(const std::string& url) override;

    // Waits until every child started so far has exited and been reaped;
    // false when the timeout came first.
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
