// The desktop share route's failure: the message comes up in the next frame,
// takes the app's focus as a share sheet would, and gives it back when a tap
// or the timeout takes it away; a missing mail program and a failing one both
// say so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backends/desktop/share_failure_sheet.h"
#include "backends/desktop/xdg_share_sheet.h"
#include "engine/component.h"

namespace tw {
namespace {

// Keeps every focus call in order rather than the latest state, so a comparison with the whole
// vector also catches a repeated or missing change.
struct FocusWatcher : Component {
    std::vector<bool> focus;
    std::string_view className() const override { return "FocusWatcher"; }
    void onApplicationFocus(bool focused) override { focus.push_back(focused); }
};

struct ShareFailure : testing::Test {
    Engine engine{Services{}};
    FocusWatcher* app = nullptr;
    void SetUp() override {
        Object& o = engine.addTopLevel("App");
        app = &o.addComponent<FocusWatcher>();
        app->runAwake();
        app->runEnable();
    }
    Object* sheet() { return engine.root().find(kShareFailureName); }
    std::string message() { return sheet() ? sheet()->find("Card/Message")->label->text : ""; }
    // The default step, 1/64 s, is exact in binary floating point, so adding it up brings no
    // rounding and 64 frames make one second.
    void frames(int n, float dt = 1 / 64.0f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    // Looks for queued input about once a millisecond, at most 4000 times. The result is read
    // again at the end, so a post that never comes fails the assertion instead of hanging the
    // test.
    bool waitForPost() {
        for (int i = 0; i < 4000 && !engine.hasPendingInput(); ++i) usleep(1000);
        return engine.hasPendingInput();
    }
};

TEST_F(ShareFailure, AMissingMailProgramIsSaidOnScreenAndFocusComesBackOnATap) {
    XdgShareSheet route("tw-no-such-mail-program");
    route.attach(engine);
    testing::internal::CaptureStderr();
    route.createRequest()->addFile("/tmp/x.png").setSubject("s").setText("t").share();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sheet(), nullptr) << "never inside the app's own call";
    frames(1);
    EXPECT_EQ(message(), "Not shared: no mail program");
    frames(1);
    EXPECT_EQ(app->focus, std::vector<bool>{false});
    // The click needs the id of a sheet that is still up, so it is queued before the frames that
    // deliver it.
    engine.queueClick(sheet()->id());
    frames(2);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(app->focus, (std::vector<bool>{false, true}));
}

TEST_F(ShareFailure, AFailingMailProgramIsSaidOnScreenAndTheMessageGoesByItself) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart, and the spaces make the route start a program
    // whose path contains them.
    fs::path dir = fs::temp_directory_path() / ("tw share fail " + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path program = dir / "mail";
    // The temporary stream closes at the end of this statement, so the script is flushed and no
    // longer open for writing when it is started.
    std::ofstream(program) << "#!/bin/sh\nexit 3\n";
    fs::permissions(program, fs::perms::owner_all);
    XdgShareSheet route(program.string());
    route.attach(engine);
    testing::internal::CaptureStderr();
    route.createRequest()->setSubject("s").share();
    ASSERT_TRUE(route.waitForChildren(std::chrono::seconds(10)));
    ASSERT_TRUE(waitForPost());
    testing::internal::GetCapturedStderr();
    frames(2);
    EXPECT_EQ(message(), "Not shared: the mail program failed");
    // Two frames have already run with the message pending or up. If the time were 4 s, or 256
    // frames, this would stop at 2 + 252 = 254, and the next 8 frames would end at 262, past the
    // limit. The margins leave room for the frame in which the sheet first appears.
    frames(static_cast<int>(kShareFailureSeconds * 64) - 4);
    EXPECT_NE(sheet(), nullptr) << "still up just before its time";
    frames(8);
    EXPECT_EQ(sheet(), nullptr) << "gone after " << kShareFailureSeconds << " s";
    EXPECT_EQ(app->focus, (std::vector<bool>{false, true}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
