// DejaVu Sans at any pixel size: a few open fonts a style, the least recently
// used one set to a new size when asked for one (each open font holds
// FreeType's and HarfBuzz's tables, some 180 KB, and a screen asks for a
// score of sizes; a size change empties that font's glyph cache, so the few
// sizes a running clock redraws in stay open). The files are looked up next to
// the executable (../share/tockwise/fonts), then in the build tree, then in
// the system's font folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace tw {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when SDL_ttf or the font files are missing (said once on stderr).
    bool ready() const { return ready_; }
    // nullptr when not ready; sizes are clamped to a sane range. The font is
    // at that size until the next call for the same style.
    TTF_Font* font(int pixelSize, bool bold);

    // The folder the fonts were found in (empty when not found).
    const std::string& folder() const { return folder_; }

private:
    bool ready_ = false;
    bool ttfInitialised_ = false;
    std::string folder_;
    static constexpr int kFontsPerStyle = 2;
    struct Open {
        TTF_Font* font = nullptr;
        int size = 0;
        std::uint64_t lastUse = 0;
    };
    struct Style {
        Open open[kFontsPerStyle];
        bool failed = false;
    };
    Style regularStyle_, boldStyle_;
    std::uint64_t uses_ = 0;
    // The two files mapped once: FreeType reads glyphs from memory, not
    // through a seek and a read for each (every size opens the file again).
    struct Mapped {
        void* data = nullptr;
        std::size_t size = 0;
    };
    Mapped regular_, bold_;
};

}  // namespace tw
