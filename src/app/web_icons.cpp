// tockwise-icons OUTDIR: the web app's icons, drawn by the app's own artwork
// (the "logo" picture, in the accent colour on the background): icon-192.png
// and icon-512.png with the mark filling most of the square, and
// icon-maskable-512.png with it inside the middle 80 % circle a launcher's
// mask keeps. scripts/web runs it at build time.
#include <cstdio>
#include <fstream>
#include <string>

#include "art/app_pictures.h"
#include "engine/png.h"
#include "screens/look.h"

namespace {

bool writeIcon(const std::string& path, int size, float markFraction) {
    const tw::Color bg = tw::look::kBackground, ink = tw::look::kAccent;
    tw::RgbImage image;
    image.width = image.height = size;
    image.pixels.resize(std::size_t(size) * std::size_t(size) * 3);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = bg.r;
        image.pixels[i + 1] = bg.g;
        image.pixels[i + 2] = bg.b;
    }
    const int mark = static_cast<int>(size * markFraction);
    tw::PictureRaster raster;
    if (!tw::appPictures().raster("logo", mark, mark, raster)) return false;
    const int off = (size - mark) / 2;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x) {
            const std::uint32_t p = raster.argb[std::size_t(y) * std::size_t(raster.width) + std::size_t(x)];
            const float a = float(p >> 24) / 255.0f;
            std::uint8_t* out = &image.pixels[(std::size_t(y + off) * std::size_t(size) + std::size_t(x + off)) * 3];
            const std::uint8_t from[3] = {ink.r, ink.g, ink.b};
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(out[c] + (from[c] - out[c]) * a + 0.5f);
        }
    const std::vector<std::uint8_t> png = tw::encodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tockwise-icons OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writeIcon(dir + "/icon-192.png", 192, 0.72f) && writeIcon(dir + "/icon-512.png", 512, 0.72f) &&
                    writeIcon(dir + "/icon-maskable-512.png", 512, 0.52f);
    if (!ok) std::fprintf(stderr, "tockwise-icons: cannot write the icons to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
