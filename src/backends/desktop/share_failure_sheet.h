// What the desktop shows where a phone's share sheet would say a share did
// not go out: a short message over the app, which a tap anywhere (or 3 s)
// dismisses. Like a share sheet it takes the app's focus while it is up and
// gives it back when it goes, so the app's own focus rules apply (the share
// component's panel hides 0.1 s after the focus change); the app is told nothing
// else. A top-level object that survives loads, drawn over everything.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/engine.h"

namespace tw {

inline constexpr const char* kShareFailureName = "ShareFailure";
inline constexpr double kShareFailureSeconds = 3.0;

class ShareFailureSheet : public Component {
public:
    std::string_view className() const override { return "ShareFailureSheet"; }
    void describe(Inspector& ins) override;

    Object* message = nullptr;
    void dismiss();
    void dismissAfterTimeout() { startSequence(dismissLater()); }

private:
    Sequence dismissLater();
    bool gone_ = false;
};

// Shows the sheet with `text` (replacing one already up); main thread only.
void showShareFailure(Engine& engine, const std::string& text);

}  // namespace tw
