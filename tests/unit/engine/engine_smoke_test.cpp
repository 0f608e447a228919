/*
 * Steps an engine with no services through one screen load and one frame; a shared log pins that a
 * sequence runs to its first wait during the load and finishes within the next frame.
 */
#include <gtest/gtest.h>

#include "engine/component.h"
#include "engine/engine.h"

namespace tw {
namespace {

struct Probe : Component {
    std::string_view className() const override { return "Probe"; }
    std::vector<std::string>* log = nullptr;
    void onEnable() override {
        // The lambda takes self as a parameter, not a capture: the coroutine frame copies
        // parameters, while captures would die with the temporary lambda.
        startSequence([](Probe* self) -> Sequence {
            self->log->push_back("begin");
            co_await seconds(0);
            self->log->push_back("after0");
            co_await endOfFrame();
            self->log->push_back("eof");
        }(this));
    }
};

TEST(EngineSmoke, ZeroSecondWaitDefersToNextFrame) {
    Engine engine{Services{}};
    std::vector<std::string> log;
    engine.registerScreen("S", [&](Engine&, Object& screen) { screen.addComponent<Probe>().log = &log; });
    engine.loadScreenNow("S");
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    engine.frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "after0", "eof"}));
}

}  // namespace
}  // namespace tw
