// The named pictures a renderer draws (Image::picture). The pictures are the
// app's; the renderer is handed a source and draws what it rasters, or a
// plain rectangle for a name the source does not know.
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

class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual bool knows(std::string_view name) const = 0;
    // False for pictures with colours of their own (the advert): no tint
    // applies. True for a name the source does not know.
    virtual bool tintable(std::string_view name) const = 0;
    // Rasters the picture to fill w x h; false for an unknown name or an
    // empty size.
    virtual bool raster(std::string_view name, int w, int h, PictureRaster& out) const = 0;
};

// Knows no picture: for tools and tests that draw scenes without the app's artwork.
const PictureSource& noPictures();

}  // namespace tw
