// The full-screen layer a house advert is shown on: a backdrop that takes
// every tap meant for the app below, the "advert" picture and a close button.
// It is a top-level object that survives screen loads, as an advert's own
// window would, and is added last, so it is drawn over everything.
#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/engine.h"

namespace tw {

class HouseAdOverlay : public Component {
public:
    std::string_view className() const override { return "HouseAdOverlay"; }
    void describe(Inspector& ins) override;

    Object* advert = nullptr;
    Object* closeButton = nullptr;
    std::function<void()> advertClicked;
    std::function<void()> closeClicked;
};

inline constexpr const char* kHouseAdOverlayName = "HouseAdOverlay";

// Builds the overlay on the engine's root; the callbacks run on a tap of the
// advert and of the close button.
HouseAdOverlay& showHouseAdOverlay(Engine& engine, std::function<void()> advertClicked,
                                   std::function<void()> closeClicked);

}  // namespace tw
