/*
 * Provides one shared source that has no pictures. It is built on the first call and has no state,
 * so every caller gets the same object.
 */
#include "engine/picture_source.h"

namespace tw {

namespace {

class NoPictures final : public PictureSource {
public:
    bool knows(std::string_view) const override { return false; }
    bool tintable(std::string_view) const override { return true; }
    bool raster(std::string_view, int, int, PictureRaster&) const override { return false; }
};

}  // namespace

const PictureSource& noPictures() {
    static const NoPictures none;
    return none;
}

}  // namespace tw
