/*
 * Holds one value of any type, with the name of the screen it belongs to, in a component on a
 * top-level object marked to survive. keepEndedGame() fills it, returnToEndedGame() sets the flag
 * that says Back is leading there, and takeEndedGame() empties it whatever the outcome. A keeper
 * counts as present only while its screen name is non-empty.
 */
#include "game/ended_game.h"

#include <utility>

#include "engine/component.h"
#include "engine/engine.h"

namespace tw {

namespace {

constexpr const char* kKeeperName = "EndedGame";

class EndedGameKeeper : public Component {
public:
    std::string_view className() const override { return "endedgame"; }
    void describe(Inspector& ins) override { ins.field("screen", screen); }
    std::string screen;
    std::any state;
    bool returning = false;  // the review's Back is going there
};

EndedGameKeeper* keeper(Engine& engine) {
    for (auto& child : engine.root().children())
        if (child->name() == kKeeperName)
            if (auto* k = child->getComponent<EndedGameKeeper>(); k && !k->screen.empty()) return k;
    return nullptr;
}

}  // namespace

void keepEndedGame(Engine& engine, std::string screen, std::any state) {
    EndedGameKeeper* k = keeper(engine);
    if (!k) {
        Object& holder = engine.addTopLevel(kKeeperName);
        engine.markSurvive(holder);
        k = &holder.addComponent<EndedGameKeeper>();
    }
    k->screen = std::move(screen);
    k->state = std::move(state);
    k->returning = false;
}

std::string returnToEndedGame(Engine& engine) {
    EndedGameKeeper* k = keeper(engine);
    if (!k) return {};
    k->returning = true;
    return k->screen;
}

std::optional<std::any> takeEndedGame(Engine& engine, std::string_view screen) {
    EndedGameKeeper* k = keeper(engine);
    if (!k) return std::nullopt;
    // Worked out before the name is cleared below. Both parts must hold: a game kept for this very
    // screen is still dropped when returnToEndedGame() was not called first.
    const bool ours = k->screen == screen && k->returning;
    std::any state = std::move(k->state);
    k->screen.clear();  // gone at once, though the object goes at the frame's end
    engine.destroy(k->object());
    if (!ours) return std::nullopt;
    return state;
}

}  // namespace tw
