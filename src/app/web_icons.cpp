// tockwise-web-icons DIR: the web app's icons as PNG files, rastered from the
// app's own pictures at build time (scripts/web puts them on the site):
//   icon-192.png, icon-512.png                  the tile, transparent corners
//   icon-maskable-192.png, icon-maskable-512.png  full square, the mark in the safe zone
//   apple-touch-icon.png                        180 px, full square (iOS fills no alpha)
// Exits non-zero when a file cannot be written.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/app_pictures.h"

namespace {

bool writeIcon(const std::string& path, const char* picture, int side) {
    tw::PictureRaster raster;
    if (!tw::appPictures().raster(picture, side, side, raster)) return false;
    std::vector<std::uint8_t> rgba(raster.argb.size() * 4);
    for (std::size_t i = 0; i < raster.argb.size(); ++i) {
        const std::uint32_t p = raster.argb[i];
        rgba[4 * i] = static_cast<std::uint8_t>(p >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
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
    };
    for (const Icon& icon :
         {Icon{"icon-192.png", "app-icon", 192}, Icon{"icon-512.png", "app-icon", 512},
          Icon{"icon-maskable-192.png", "app-icon-full", 192}, Icon{"icon-maskable-512.png", "app-icon-full", 512},
          Icon{"apple-touch-icon.png", "app-icon-full", 180}}) {
        const std::string path = dir + "/" + icon.file;
        if (!writeIcon(path, icon.picture, icon.side)) {
            std::fprintf(stderr, "tockwise-web-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
