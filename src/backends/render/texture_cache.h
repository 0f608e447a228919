// The renderer's textures: text, pictures and corner discs, tinted and (for
// turned objects) rotated once when made, kept under a key that names all of
// that, and dropped least recently used first past a count and a byte cap
// (software textures are plain pixel memory).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/picture_source.h"
#include "engine/scene.h"

namespace tw {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::list<std::string>::iterator age;
        std::string shown;  // a text texture's text as drawn
        std::uint64_t lastUse = 0;
        // A glyph keeps only its ink: where that starts in its whole box.
        int inkX = 0, inkY = 0;
        int px = 0;  // a text texture's font size
    };
    // nullptr when absent; a hit counts as a use.
    const Entry* find(const std::string& key);
    // Takes `surface` (white on transparent; freed here), multiplies it by
    // the tint, turns it, and keeps it under `key`. When there is no surface
    // or SDL fails, the entry is kept with no texture, so the same failure
    // is not tried again at every redraw.
    Entry* remember(std::string key, SDL_Surface* surface, Color tint, bool turned);
    // The part of a key that names the tint and the turn.
    static std::string lookKey(Color tint, bool turned);
    std::size_t size() const { return textures_.size(); }
    std::size_t bytes() const { return textureBytes_; }

    // Around a draw of the whole target: what that draw did not use is not
    // on screen any more (the last screen's texts and pictures, an advert
    // that closed), so it is let go rather than held until the caps push it out.
    void startWholeDraw() { ++use_; }
    void dropWhatWholeDrawLeft();

private:
    void drop(std::unordered_map<std::string, Entry>::iterator it);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> textures_;
    std::list<std::string> ages_;  // most recently used first
    std::size_t textureBytes_ = 0;
    std::uint64_t use_ = 0;
};

// An ARGB surface over the raster's own pixels (nullptr when SDL fails); for
// remember(), which bakes them in place and frees the surface, not the pixels.
SDL_Surface* surfaceFrom(PictureRaster& raster);

}  // namespace tw
