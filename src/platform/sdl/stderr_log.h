// The desktop's debug log and the one place backends report a contained
// platform failure: a whole line each on stderr, safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"

namespace tw {

class StderrLog : public Log {
public:
    void debug(const std::string& line) override;
};

// One line on stderr, prefixed with the app's name, for a platform fault that
// the backend contains (a failed write, no sound device, a failed spawn).
void reportBackendProblem(std::string_view what);

}  // namespace tw
