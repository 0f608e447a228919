// DejaVu Sans at any pixel size, opened once per size. The files are looked up
// next to the executable (../share/tockwise/fonts), then in the build tree,
// then in the system's font folder.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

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
    // nullptr when not ready; sizes are clamped to a sane range.
    TTF_Font* font(int pixelSize, bool bold);

    // The folder the fonts were found in (empty when not found).
    const std::string& folder() const { return folder_; }

private:
    bool ready_ = false;
    bool ttfInitialised_ = false;
    std::string folder_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    // The two files mapped once: FreeType reads glyphs from memory, not
    // through a seek and a read for each (every size opens the file again).
    struct Mapped {
        void* data = nullptr;
        std::size_t size = 0;
    };
    Mapped regular_, bold_;
};

}  // namespace tw
