// The full-screen layer a house advert is shown on: a backdrop that takes
// every tap meant for the app below, the "advert" picture with its one
// button, and a close button. It is a top-level object that survives screen
// loads, added last so it is drawn over everything. Like an advert's own
// activity on a phone it pauses the app: the app loses focus and its frames
// stop (Engine::suspendUnder) until the overlay closes and focus comes back.
// Taps in its first half second are ignored (they were meant for the app),
// and only the advert's button counts as a click on the advert.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/component.h"
#include "engine/engine.h"

namespace tw {

class HouseAdOverlay : public Component {
public:
    std::string_view className() const override { return "HouseAdOverlay"; }
    void describe(Inspector& ins) override;

    static constexpr std::int64_t kInputGuardUs = 500'000;

    Object* advert = nullptr;
    Object* openButton = nullptr;
    Object* closeButton = nullptr;
    std::function<void()> advertClicked;
    std::function<void()> closeClicked;
    std::int64_t shownAtUs = 0;  // the platform clock, which runs on while the app is paused

private:
    bool guarded() const;
};

inline constexpr const char* kHouseAdOverlayName = "HouseAdOverlay";

// Builds the overlay on the engine's root and pauses the app under it; the
// callbacks run on a tap of the advert's button and of the close button.
HouseAdOverlay& showHouseAdOverlay(Engine& engine, std::function<void()> advertClicked,
                                   std::function<void()> closeClicked);
// Takes the overlay down (at the end of the frame) and gives the app its focus back.
void closeHouseAdOverlay(Engine& engine, ObjectId overlay);

}  // namespace tw
