#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "engine/engine.h"

namespace tw {
namespace {

// A layout pass follows the display: it runs when installed and after every
// resize, and stops once its object is gone.
TEST(LayoutPass, RunsOnInstallAndEveryResizeUntilItsObjectIsDestroyed) {
    HeadlessBackend backend;
    std::vector<std::pair<int, int>> seen;
    backend.engine().registerScreen("S", [&](Engine& engine, Object& screen) {
        engine.setLayout(screen, [&](int w, int h) { seen.emplace_back(w, h); });
    });
    backend.engine().registerScreen("Other", [](Engine&, Object&) {});
    backend.engine().loadScreenNow("S");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(540, 960));

    ASSERT_EQ(backend.setScreenSize(1280, 720), "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(1280, 720));

    backend.engine().loadScreenNow("Other");
    ASSERT_EQ(backend.setScreenSize(800, 600), "");
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace tw
