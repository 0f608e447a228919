// The desktop's debug log and the one place backends report a contained
// platform failure: a whole line each on stderr, safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/services.h"

namespace tw {

class StderrLog : public Log {
public:
    void debug(const std::string& line) override;
};

// One line on stderr, prefixed with the app's name, for a platform fault that
// the backend contains (a failed write, no sound device, a failed spawn).
void reportBackendProblem(std::string_view what);

// Whether the detail libraries and child programs print (ALSA's complaints,
// xdg-open's chatter) reaches stderr: only with TOCKWISE_DEBUG set. Our own
// one line says what failed either way.
bool debugDetailOn();

// While alive, stderr goes nowhere unless debugDetailOn(): wraps a library
// call that prints its own noise. Not for use while other threads write.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace tw
