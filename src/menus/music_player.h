// Keeps the top-level object carrying the background music alive across
// screen loads; a later keeper removes its own object at creation, so one
// music object exists for the whole run.
#pragma once

#include "engine/component.h"

namespace tw {

class MusicPlayer : public Component {
public:
    ~MusicPlayer() override;
    std::string_view className() const override { return "MusicPlayer"; }
    void awake() override;

private:
    // The surviving keeper; cleared when its object is destroyed, so a
    // destroyed keeper counts as none.
    static MusicPlayer* instance;
};

}  // namespace tw
