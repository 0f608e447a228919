// tockwise-web-icons DIR: the web app's icons as PNG files, rastered from the
// app's own pictures at build time (scripts/web puts them on the site):
//   icon-192.png, icon-512.png                  the tile, transparent corners
//   icon-maskable-192.png, icon-maskable-512.png  full square, the mark in the safe zone
//   apple-touch-icon.png                        180 px, full square (iOS fills no alpha)
//   splash-logo.png                             480 px, the splash's logo in its amber, for the
//                                               page's loading look (index.html)
// Exits non-zero when a file cannot be written.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/app_pictures.h"
#include "screens/look.h"

namespace {

// tint: the colour a tintable picture (drawn white) is shown in, as the
// renderers tint it; 0 leaves it as drawn.
bool writeIcon(const std::string& path, const char* picture, int side, std::uint32_t tint = 0) {
    tw::PictureRaster raster;
    if (!tw::appPictures().raster(picture, side, side, raster)) return false;
    const bool tinted = tint != 0 && raster.tintable;
    std::vector<std::uint8_t> rgba(raster.argb.size() * 4);
    for (std::size_t i = 0; i < raster.argb.size(); ++i) {
        const std::uint32_t p = raster.argb[i];
        const auto channel = [&](int shift) {
            const std::uint32_t c = (p >> shift) & 0xFF;
            return static_cast<std::uint8_t>(tinted ? c * ((tint >> shift) & 0xFF) / 255 : c);
        };
        rgba[4 * i] = channel(16);
        rgba[4 * i + 1] = channel(8);
        rgba[4 * i + 2] = channel(0);
        rgba[4 * i + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    return stbi_write_png(path.c_str(), side, side, 4, rgba.data(), side * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tockwise-web-icons DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Icon {
        const char* file;
        const char* picture;
        int side;
        std::uint32_t tint;
    };
    // The launch screen's logo panel tints its picture with the accent colour.
    const std::uint32_t accent = (std::uint32_t(tw::look::kAccent.r) << 16) |
                                 (std::uint32_t(tw::look::kAccent.g) << 8) | tw::look::kAccent.b;
    for (const Icon& icon :
         {Icon{"icon-192.png", "app-icon", 192, 0}, Icon{"icon-512.png", "app-icon", 512, 0},
          Icon{"icon-maskable-192.png", "app-icon-full", 192, 0},
          Icon{"icon-maskable-512.png", "app-icon-full", 512, 0},
          Icon{"apple-touch-icon.png", "app-icon-full", 180, 0}, Icon{"splash-logo.png", "logo", 480, accent}}) {
        const std::string path = dir + "/" + icon.file;
        if (!writeIcon(path, icon.picture, icon.side, icon.tint)) {
            std::fprintf(stderr, "tockwise-web-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
