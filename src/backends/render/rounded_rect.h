// The renderer's rounded corners: a white rectangle with corners rounded by
// radius pixels, anti-aliased, for tinting.
#pragma once

#include "engine/picture_source.h"

namespace tw {

void rasterRoundedRect(int w, int h, float radius, PictureRaster& out);

}  // namespace tw
