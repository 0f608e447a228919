// PNG encoding of a 24-bit RGB image.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/services.h"

namespace tw {

// Empty on failure (an image whose pixel count does not match its size).
std::vector<std::uint8_t> encodePng(const RgbImage& image);

}  // namespace tw
