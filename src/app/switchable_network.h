// The OS's network answer, unless a script has set it on or off.
#pragma once

#include <optional>

#include "engine/services.h"

namespace tw {

class SwitchableNetwork : public Network {
public:
    explicit SwitchableNetwork(Network& real) : real_(real) {}
    bool reachable() const override { return forced_ ? *forced_ : real_.reachable(); }
    void force(bool reachable) { forced_ = reachable; }

private:
    Network& real_;
    std::optional<bool> forced_;
};

}  // namespace tw
