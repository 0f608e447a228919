/*
 * Finds a folder holding both font files, maps them into memory and hands out fonts opened over
 * those mappings. The constructor does the finding and mapping and sets ready_ only when every
 * step worked; otherwise font() returns null. Each style keeps a few open fonts and resizes one
 * when no slot has the size asked for. The mappings must outlive the open fonts, which read from
 * them.
 */
#include "backends/render/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tw {

namespace {
constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";

// Only a regular file is mapped; O_NONBLOCK: a FIFO put in its place would
// hold open() until a writer came.
void* mapFile(const std::string& path, std::size_t& size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* p = nullptr;
    // An empty file is turned away here, since mmap refuses a length of zero.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // The mapping stays valid after the descriptor is closed below.
        p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) p = nullptr;
        else size = static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    return p;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first folder with both files wins, so the environment variable comes before the installed,
// build and system folders. A folder with only one of the files is passed over; the result is
// empty when none has both.
std::string findFolder() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("TOCKWISE_FONT_DIR")) candidates.emplace_back(env);
    if (char* base = SDL_GetBasePath()) {
        // SDL's base path already ends in a separator.
        candidates.push_back(std::string(base) + "../share/tockwise/fonts");
        SDL_free(base);
    }
#ifdef TW_BUILD_FONT_DIR
    candidates.emplace_back(TW_BUILD_FONT_DIR);
#endif
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu");
    for (const std::string& dir : candidates)
        if (isRegularFile(dir + "/" + kRegular) && isRegularFile(dir + "/" + kBold)) return dir;
    return {};
}
}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "tockwise: fonts: TTF_Init failed: %s\n", TTF_GetError());
        return;
    }
    ttfInitialised_ = true;
    folder_ = findFolder();
    if (folder_.empty()) {
        std::fprintf(stderr, "tockwise: fonts: DejaVu Sans not found; text is not drawn\n");
        return;
    }
    regular_.data = mapFile(folder_ + "/" + kRegular, regular_.size);
    bold_.data = mapFile(folder_ + "/" + kBold, bold_.size);
    // Never opened by name: what is there now may not be what was checked.
    if (!regular_.data || !bold_.data) {
        std::fprintf(stderr, "tockwise: fonts: cannot read the fonts in %s; text is not drawn\n", folder_.c_str());
        return;
    }
    ready_ = true;
}

FontLibrary::~FontLibrary() {
    // The order matters: fonts are closed while SDL_ttf still runs and their mapped bytes exist,
    // and unmapping comes last. If the constructor mapped only one file, that one is released here
    // too.
    for (Style* style : {&regularStyle_, &boldStyle_})
        for (Open& o : style->open)
            if (o.font) TTF_CloseFont(o.font);
    if (ttfInitialised_) TTF_Quit();
    for (Mapped* m : {&regular_, &bold_})
        if (m->data) ::munmap(m->data, m->size);
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 1024);
    Style& style = bold ? boldStyle_ : regularStyle_;
    // One failed open turns the style off for good, so the message is not repeated at every draw.
    if (style.failed) return nullptr;
    Open* pick = nullptr;
    for (Open& o : style.open) {
        if (o.font && o.size == pixelSize) {
            o.lastUse = ++uses_;
            return o.font;
        }
        // Without a match, this settles on an empty slot if there is one, else on the least
        // recently used: with lastUse 7 and 4, the second is resized.
        if (!pick || !o.font || (pick->font && o.lastUse < pick->lastUse)) pick = &o;
    }
    if (!pick->font) {
        std::string path = folder_ + "/" + (bold ? kBold : kRegular);
        const Mapped& m = bold ? bold_ : regular_;
        // The 1 makes SDL_ttf close the stream along with the font; the mapped bytes remain the
        // library's to release.
        pick->font = TTF_OpenFontRW(SDL_RWFromConstMem(m.data, static_cast<int>(m.size)), 1, pixelSize);
        if (!pick->font) {
            std::fprintf(stderr, "tockwise: fonts: cannot open %s: %s\n", path.c_str(), TTF_GetError());
            style.failed = true;
            return nullptr;
        }
    } else if (TTF_SetFontSize(pick->font, pixelSize) != 0) {
        return nullptr;
    }
    pick->size = pixelSize;
    pick->lastUse = ++uses_;
    return pick->font;
}

}  // namespace tw
