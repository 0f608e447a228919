// The monkey's checker: after every frame (and after the commands that run
// app code outside one) it reads the scene and the backend and records the
// first broken invariant. What it reads of the app, it is told (MonkeyApp).
// An invariant is named by a short text, the same for the same fault, so a
// replay can tell whether it broke the same one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "driver/monkey.h"
#include "engine/component.h"

namespace tw {

// The checks' readings of a text: strict UTF-8 (no overlongs, surrogates or
// code points past U+10FFFF); a plain figure (an optional minus and digits);
// a tournament clock ("H:MM:SS", "M:SS" or "S.t").
bool monkeyValidUtf8(std::string_view text);
bool monkeyPlainFigure(std::string_view text);
bool monkeyClockFigure(std::string_view text);

// While the app is suspended under an advert, that advert is drawn above
// everything (the last active object on the root) and one of its buttons can
// be hit: `hittable` says whether a pointer reaches a button (headless:
// active and interactable is enough). Returns what is wrong, or "" when it holds.
std::string monkeyAdvertOnTop(Engine& engine, const std::function<bool(Object& button)>& hittable);

struct MonkeyViolation {
    std::string invariant;  // a short name, the same for the same fault
    std::string detail;
    std::string expectLine;  // a scenario line that fails in the broken state; may be empty
};

// What the monkey sees of the scene after a frame.
struct MonkeySceneView {
    std::vector<ObjectId> buttons;     // active, interactable
    std::vector<ObjectId> fields;      // active input fields
    std::vector<Component*> managers;  // the game controllers the checks read
    std::size_t objects = 0;
};

// The scene as the monkey sees it: active buttons and fields, the game
// controllers `app` names.
MonkeySceneView monkeyScanScene(Engine& engine, const MonkeyApp& app);
// An int or bool member of a component, as its describe() names it.
std::optional<int> monkeyIntField(Component& component, std::string_view name);

// "socialShare.shareClick": the component "socialShare", the member "shareClick".
std::string_view handlerComponent(std::string_view handler);
std::string_view handlerMember(std::string_view handler);

class MonkeyChecker {
public:
    MonkeyChecker(HeadlessBackend& backend, const MonkeyOptions& options);

    // A tap the next frame delivers.
    void noteTap(Object& button);
    void beforeFrame(float dt);
    void afterFrame();
    // After a command that ran app code outside a frame (relaunch, advert reports).
    void afterCommand();
    void relaunched();

    const std::optional<MonkeyViolation>& violation() const { return violation_; }
    const MonkeySceneView& view() const { return view_; }
    std::size_t maxObjects() const { return maxObjects_; }
    std::size_t maxSequences() const { return maxSequences_; }
    std::uint64_t frames() const { return frames_; }
    // The last frame ended with a screen load: the new screen is not drawn yet.
    bool justLoaded() const { return justLoaded_; }
    // What the run reached, so a clean run can be judged.
    std::string coverage() const;

private:
    struct TournamentState {
        int r1 = 0, r2 = 0, m1 = 0, m2 = 0, flag = 0, paused = 0;
    };

    void fail(std::string invariant, std::string detail, std::string expectLine);
    bool deliveredAny(const std::vector<std::string>& names, std::string_view prefix = {}) const;
    void checkGame(Component& c);
    void checkTournament(Component& c);
    void checkPrefs();
    bool validString(const std::string& key, const std::string& value);
    void checkJournal();

    HeadlessBackend& backend_;
    const MonkeyOptions& options_;
    const MonkeyApp& app_;
    std::vector<std::string_view> gameMembers_, tournamentMembers_;
    std::unordered_map<std::string, bool> keyTypes_;
    std::unordered_map<std::string, std::uint64_t> checkedLong_;
    std::unordered_map<ObjectId, TournamentState> tournaments_;
    std::vector<std::string> pendingTaps_, delivered_;
    bool shareTapPending_ = false;
    std::int64_t shareAllowedUntilUs_ = 0;
    std::optional<MonkeyViolation> violation_;
    MonkeySceneView view_;
    std::size_t maxObjects_ = 0, maxSequences_ = 0;
    std::uint64_t frames_ = 0;
    std::map<std::string, std::uint64_t> screenFrames_;
    std::string lastScreen_;
    bool justLoaded_ = false;
    std::uint64_t flaggedFrames_ = 0, pausedFrames_ = 0, shareLines_ = 0;
};

}  // namespace tw
