/*
 * Turns white-on-transparent surfaces into tinted, optionally rotated textures and keeps them by
 * key in a bounded store that evicts the least recently used. remember() converts, bakes and
 * uploads a surface, then evicts from the back of ages_ until the new entry fits both caps; find()
 * moves a hit to the front and stamps it with the current draw number. Each map entry holds the
 * iterator of its node in ages_, and drop() removes both together and takes the bytes off
 * textureBytes_.
 */
#include "backends/render/texture_cache.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tw {

namespace {

constexpr std::size_t kMaxTextures = 192;
// Full-screen panels are 2 MB each.
constexpr std::size_t kMaxTextureBytes = 4u << 20;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Wraps the raster's pixels without a copy (a full-screen picture is 2 MB):
// the surface borrows them and must go before the raster does.
SDL_Surface* surfaceFromRaster(PictureRaster& raster) {
    return SDL_CreateRGBSurfaceWithFormatFrom(raster.argb.data(), raster.width, raster.height, 32, raster.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

// Multiplies a white-on-transparent ARGB surface by the tint and, for a turned
// object, rotates it by 180 degrees (the pixel order reversed).
void bake(SDL_Surface& s, Color tint, bool turned) {
    SDL_LockSurface(&s);
    const bool plain = tint == Color{255, 255, 255, 255};
    // A product table per channel: every new shown second bakes a text, and
    // a division per channel and pixel was a tenth of the window's CPU.
    std::uint32_t table[4][256];
    if (!plain) {
        // Blue first, as it sits in the low 8 bits of ARGB8888: each product is shifted to its
        // channel, so four lookups are simply ORed. Adding 127 rounds to nearest: v = 255 by 128
        // gives 32767 / 255 = 128.
        const std::uint8_t by[4] = {tint.b, tint.g, tint.r, tint.a};
        for (int c = 0; c < 4; ++c)
            for (std::uint32_t v = 0; v < 256; ++v) table[c][v] = ((v * by[c] + 127) / 255) << (8 * c);
    }
    for (int y = 0; y < s.h && !plain; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            const std::uint32_t p = row[x];
            if (p == 0) continue;  // most of a text's box is empty
            row[x] = table[0][p & 0xFF] | table[1][(p >> 8) & 0xFF] | table[2][(p >> 16) & 0xFF] | table[3][p >> 24];
        }
    }
    if (turned) {
        for (int y = 0; y < (s.h + 1) / 2; ++y) {
            auto* top = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
            auto* bottom =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + (s.h - 1 - y) * s.pitch);
            // With an odd height the middle row meets itself (h = 5, y = 2). Swapping across its
            // full width would exchange each pair twice and undo the turn, so it is reversed
            // instead.
            if (top == bottom) {
                std::reverse(top, top + s.w);
                break;
            }
            for (int x = 0; x < s.w; ++x) std::swap(top[x], bottom[s.w - 1 - x]);
        }
    }
    SDL_UnlockSurface(&s);
}

}  // namespace

SDL_Surface* surfaceFrom(PictureRaster& raster) { return surfaceFromRaster(raster); }

TextureCache::~TextureCache() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

const TextureCache::Entry* TextureCache::find(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    ages_.splice(ages_.begin(), ages_, it->second.age);
    it->second.lastUse = use_;
    return &it->second;
}

TextureCache::Entry* TextureCache::remember(std::string key, SDL_Surface* surface, Color tint, bool turned) {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    if (surface) {
        // A surface already in ARGB8888 is taken over and baked in place; otherwise a converted
        // copy is used and the original freed below.
        SurfacePtr owned(surface->format->format == SDL_PIXELFORMAT_ARGB8888
                             ? surface
                             : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        if (owned.get() != surface) SDL_FreeSurface(surface);
        if (owned) {
            bake(*owned, tint, turned);
            texture = SDL_CreateTextureFromSurface(renderer_, owned.get());
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            w = owned->w;
            h = owned->h;
        }
    }
    // Without a texture w and h stay 0: a failed entry costs no bytes but counts towards
    // kMaxTextures.
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    auto same = textures_.find(key);
    if (same != textures_.end()) drop(same);
    // A texture larger than the byte cap empties the cache and is then kept alone, as the loop
    // stops once ages_ is empty.
    while ((textures_.size() >= kMaxTextures || textureBytes_ + bytes > kMaxTextureBytes) && !ages_.empty())
        drop(textures_.find(ages_.back()));
    textureBytes_ += bytes;
    ages_.push_front(key);
    Entry c{texture, w, h, ages_.begin(), {}, use_};
    return &textures_.emplace(std::move(key), c).first->second;
}

void TextureCache::drop(std::unordered_map<std::string, Entry>::iterator it) {
    textureBytes_ -= static_cast<std::size_t>(it->second.w) * it->second.h * 4;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    // Erased before the map entry, which holds the iterator to this node.
    ages_.erase(it->second.age);
    textures_.erase(it);
}

void TextureCache::dropWhatWholeDrawLeft() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Taken first, since drop() invalidates the iterator it erases.
        auto next = std::next(it);
        if (it->second.lastUse != use_) drop(it);
        it = next;
    }
}

std::string TextureCache::lookKey(Color tint, bool turned) {
    return ":" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," + std::to_string(tint.b) + "," +
           std::to_string(tint.a) + (turned ? ":t" : ":u");
}

}  // namespace tw
