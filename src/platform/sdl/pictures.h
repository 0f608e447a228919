// The app's pictures, drawn by our own code from signed distance functions so
// every size is sharp and anti-aliased: icons, logos, the house advert.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tw {

// A w x h picture, straight-alpha ARGB8888 rows top to bottom.
struct PictureRaster {
    int width = 0;
    int height = 0;
    bool tintable = true;  // drawn white, to be tinted with the image colour
    std::vector<std::uint32_t> argb;
};

bool isKnownPicture(std::string_view name);
// False for pictures with colours of their own (the advert): no tint applies.
bool isTintablePicture(std::string_view name);

// False for an unknown name (the caller draws a plain rectangle).
bool rasterPicture(std::string_view name, int w, int h, PictureRaster& out);

// A white rectangle with corners rounded by radius pixels, for tinting.
void rasterRoundedRect(int w, int h, float radius, PictureRaster& out);

}  // namespace tw
