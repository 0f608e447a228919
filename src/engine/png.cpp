/*
 * Encodes an RGB image by having stb hand the PNG bytes to a callback, which appends them to the
 * result vector passed as its context.
 */
#include "engine/png.h"

#include <stb/stb_image_write.h>

namespace tw {

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
    std::vector<std::uint8_t> out;
    // Rows are packed without padding at 3 bytes a pixel, so a 2 x 2 image must hold exactly 12
    // bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return out;
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    if (!stbi_write_png_to_func(sink, &out, image.width, image.height, 3, image.pixels.data(), image.width * 3))
        out.clear();
    return out;
}

}  // namespace tw
