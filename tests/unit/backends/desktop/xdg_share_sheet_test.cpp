// The desktop share route starts xdg-email without a shell: a stub first on
// PATH records its argv, one NUL-terminated argument after another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backends/desktop/xdg_share_sheet.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class XdgShare : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tw xdg " + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The folder goes in front, so the stub is found before an installed xdg-email, and the
        // rest of PATH stays usable.
        setenv("PATH", (dir.string() + ":" + std::getenv("PATH")).c_str(), 1);
        // The output path travels in the environment because the stub's arguments are the very
        // thing being recorded.
        setenv("TW_STUB_ARGS", (dir / "args").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Call this before share(), since the program is looked up when it is started. The single
    // redirection replaces the record of an earlier run.
    void stub(int exitCode) {
        fs::path program = dir / "xdg-email";
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$TW_STUB_ARGS\"\nexit " << exitCode << "\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    std::vector<std::string> recordedArgs() {
        std::ifstream in(dir / "args", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> out;
        // Takes only pieces that end in NUL, so an empty argument is kept: "a", NUL, NUL gives "a"
        // and "". Anything after the last NUL is dropped.
        for (std::size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1)
            out.push_back(all.substr(at, end - at));
        return out;
    }
    fs::path dir;
};

TEST_F(XdgShare, EveryValueArrivesAsOneArgumentUntouchedByAShell) {
    stub(0);
    // Either substitution would create a file named pwned if a shell evaluated it. The checks
    // below look in the working folder, where it would land, and in the stub's folder.
    const std::string subject = "it's \"quoted\"; $(touch pwned) `touch pwned`";
    // The newlines at both ends must survive as well; a shell's command substitution would strip
    // the trailing one.
    const std::string text = "\nline one; rm -rf x\n$HOME & | > out\n";
    const std::string file = (dir / "shared img.png").string();
    XdgShareSheet sheet;
    sheet.createRequest()->addFile(file).setSubject(subject).setText(text).share();
    ASSERT_TRUE(sheet.waitForChildren(std::chrono::seconds(10)));
    // The file was added first but is expected last: the order of the arguments is fixed by the
    // route and not by the order of the calls.
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--subject", subject, "--body", text, "--attach", file}));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(XdgShare, AMissingOrFailingRouteIsReportedWithWhereThePictureIs) {
    const std::string file = (dir / "shared img.png").string();
    {
        testing::internal::CaptureStderr();
        XdgShareSheet sheet("tw-no-such-share-program");
        sheet.createRequest()->addFile(file).setSubject("s").setText("t").share();
        // No wait is needed here, since a program that is not installed is reported by the time
        // share() returns.
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("no share route (tw-no-such-share-program is not installed)"), std::string::npos) << err;
        EXPECT_NE(err.find("the picture stays at " + file), std::string::npos) << err;
    }
    {
        stub(3);
        testing::internal::CaptureStderr();
        XdgShareSheet sheet;
        sheet.createRequest()->addFile(file).setSubject("s").setText("t").share();
        // The exit code is known only once the child has ended, so the captured output is read
        // after this wait.
        ASSERT_TRUE(sheet.waitForChildren(std::chrono::seconds(10))) << "the child is reaped";
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("xdg-email exited with 3; the picture stays at " + file), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace tw
