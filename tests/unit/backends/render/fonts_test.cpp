#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/render/fonts.h"

namespace tw {
namespace {

// A few open fonts a style serve every size: a font set to a new size after
// others (and after the other style) measures and draws as the face opened
// at that size does, to the pixel, its glyph cache never showing another size.
TEST(FontLibrary, AStyleSetToASizeDrawsAsTheFaceOpenedAtIt) {
    FontLibrary library;
    if (!library.ready()) GTEST_SKIP() << "no DejaVu Sans";
    struct Step {
        int px;
        bool bold;
    };
    const Step steps[] = {{40, false}, {12, false}, {40, true}, {200, false}, {9, true},  {13, false}, {40, false},
                          {14, false}, {12, false}, {9, true},  {15, true},   {16, true}, {40, true}};
    const char* text = "0:29:59 Ag \xC3\xA9";
    for (const Step& s : steps) {
        TTF_Font* shared = library.font(s.px, s.bold);
        ASSERT_NE(shared, nullptr);
        TTF_Font* fresh =
            TTF_OpenFont((library.folder() + (s.bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf")).c_str(), s.px);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(TTF_FontHeight(shared), TTF_FontHeight(fresh)) << s.px;
        SDL_Surface* a = TTF_RenderUTF8_Blended(shared, text, SDL_Color{255, 255, 255, 255});
        SDL_Surface* b = TTF_RenderUTF8_Blended(fresh, text, SDL_Color{255, 255, 255, 255});
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->w, b->w) << s.px << (s.bold ? " bold" : "");
        ASSERT_EQ(a->h, b->h) << s.px;
        bool same = true;
        for (int y = 0; y < a->h && same; ++y)
            same = std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                               static_cast<char*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) == 0;
        EXPECT_TRUE(same) << s.px << (s.bold ? " bold" : "");
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        TTF_CloseFont(fresh);
    }
}

// A font folder (TOCKWISE_FONT_DIR) whose font names are FIFOs, or a FIFO
// and a folder: nothing there is opened as a font, nothing waits for a
// writer, and the fonts are looked for in the next place.
TEST(FontLibrary, OnlyRegularFilesAreOpenedAsFonts) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-fonts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    enum class Kind { File, Fifo, Folder };
    struct Case {
        const char* what;
        Kind regular, bold;
    };
    auto make = [](const std::filesystem::path& path, Kind kind) {
        if (kind == Kind::Fifo) return ::mkfifo(path.c_str(), 0600) == 0;
        if (kind == Kind::Folder) return std::filesystem::create_directory(path);
        return static_cast<bool>(std::ofstream(path) << "not a font");
    };
    for (const Case c :
         {Case{"both FIFOs", Kind::Fifo, Kind::Fifo}, Case{"the bold one a FIFO", Kind::File, Kind::Fifo},
          Case{"a folder and a FIFO", Kind::Folder, Kind::Fifo}}) {
        std::error_code ignored;
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            std::filesystem::remove_all(dir / name, ignored);
        ASSERT_TRUE(make(dir / "DejaVuSans.ttf", c.regular) && make(dir / "DejaVuSans-Bold.ttf", c.bold)) << c.what;
        pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TOCKWISE_FONT_DIR", dir.c_str(), 1);
            FontLibrary library;
            ::_exit(library.folder() == dir.string() ? 1 : 0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << c.what << ": blocked opening the fonts";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) { EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": took the folder"; }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tw
