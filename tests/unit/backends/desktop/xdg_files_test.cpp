/*
 * Checks where the desktop file layer puts its cache and documents folders, and how it writes
 * files. The folder tests point the environment variables into a temporary folder, so the answers
 * do not depend on the user's own settings. The write tests compare the bytes on disk and count
 * the folder's entries afterwards, which reveals a temporary file left behind by a success or a
 * failure.
 */
#include "backends/desktop/xdg_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "temp_dir.h"

namespace tw {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Stream buffer iterators skip no whitespace, so the bytes come back exactly. A file that cannot
// be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts direct entries only; what lies in a subfolder does not add to it.
std::size_t entries(const std::filesystem::path& dir) {
    return std::size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(XdgFiles, CacheDirFollowsXdgThenHomeAndIsCreated) {
    TempDir tmp;
    // One object serves both halves, so cacheDir() has to follow the environment as it is at each
    // call and not keep its first answer.
    XdgFiles files;
    {
        ScopedEnv xdg("XDG_CACHE_HOME", tmp / "xdg");
        EXPECT_EQ(files.cacheDir(), tmp / "xdg/tockwise");
        EXPECT_TRUE(std::filesystem::is_directory(tmp / "xdg/tockwise"));
    }
    // A relative XDG_CACHE_HOME is invalid and ignored.
    ScopedEnv relative("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv home("HOME", tmp / "home");
    EXPECT_EQ(files.cacheDir(), tmp / "home/.cache/tockwise");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/.cache/tockwise"));
}

// The review's export folder: xdg-user-dir's answer, made when missing.
TEST(XdgFiles, DocumentsDirIsTheUsersDocumentsFolder) {
    struct Row {
        const char* name;
        const char* documentsEnv;  // nullptr: unset
        const char* userDirsLine;  // nullptr: no user-dirs.dirs; "@" stands for the home folder
        const char* expected;      // below the temporary home
    };
    const Row rows[] = {
        {"the variable", "/DOCS", nullptr, "/DOCS"},
        {"a relative variable is ignored", "docs", nullptr, "/Documents"},
        {"user-dirs.dirs with $HOME", nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", "/Papers"},
        {"user-dirs.dirs, absolute", nullptr, "XDG_DOCUMENTS_DIR=\"@/ABS\"", "/ABS"},
        {"nothing said: ~/Documents", nullptr, nullptr, "/Documents"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir tmp;
        const std::string home = tmp.path.string();
        // Puts only values that start with "/" below the temporary home, so "docs" stays relative.
        // The value must not be empty, because front() is read.
        auto under = [&home](std::string p) { return p.front() == '/' ? home + p : p; };
        ScopedEnv homeEnv("HOME", home);
        ScopedEnv config("XDG_CONFIG_HOME", home + "/config");
        ScopedEnv documents("XDG_DOCUMENTS_DIR", row.documentsEnv ? under(row.documentsEnv) : "");
        // ScopedEnv can only set a value, so an unset variable is made in two steps: it saves the
        // old value, and this removes the variable. Its destructor still restores what was there.
        if (!row.documentsEnv) ::unsetenv("XDG_DOCUMENTS_DIR");
        if (row.userDirsLine) {
            std::string line = row.userDirsLine;
            // The home folder is known only at run time, so "@/ABS" becomes its absolute path
            // here, while "$HOME" is left for the code under test to expand.
            if (auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, home);
            std::filesystem::create_directories(home + "/config");
            // The comment and the desktop entry come first, so the reader has to find the
            // documents line by its name and not by its position.
            std::ofstream(home + "/config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                           << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                           << line << "\n";
        }
        const std::string dir = XdgFiles().documentsDir();
        EXPECT_EQ(dir, home + row.expected);
        EXPECT_TRUE(std::filesystem::is_directory(dir)) << "the folder is made when missing";
    }
}

TEST(XdgFiles, WriteCreatesThenReplacesLeavingNoTemporaryFile) {
    TempDir tmp;
    XdgFiles files;
    const std::string target = tmp / "shared img.png";
    // The long content comes first, so that a write without truncation would leave old bytes after
    // the three new ones.
    std::vector<std::uint8_t> first(100000, 0xAB), second{1, 2, 3};
    ASSERT_TRUE(files.writeFile(target, first));
    EXPECT_EQ(readBytes(target), first);
    ASSERT_TRUE(files.writeFile(target, second));
    EXPECT_EQ(readBytes(target), second);
    ASSERT_TRUE(files.writeFile(target, {}));
    // The size is asked of the file system because readBytes would also return nothing for a
    // missing file; file_size throws in that case.
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    EXPECT_EQ(entries(tmp.path), 1u);
}

TEST(XdgFiles, FailedWriteIsReportedAndLeavesNothingBehind) {
    TempDir tmp;
    XdgFiles files;
    std::filesystem::create_directory(tmp / "occupied");  // a folder where the file should go
    struct Case {
        // The two cases stop at different steps. Without the parent folder no file can be created,
        // while a folder at the target only stops the final rename, when a temporary file already
        // exists and has to be removed.
        std::string path;
        const char* step;
    } cases[] = {{tmp / "missing/dir/file.png", "create"}, {tmp / "occupied", "rename"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(files.writeFile(c.path, {1, 2, 3}));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_NE(err.find(c.step), std::string::npos) << err;
    }
    EXPECT_EQ(entries(tmp.path), 1u) << "only the folder that was there before";
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "occupied"));
}

}  // namespace
}  // namespace tw
