// The app's pictures, drawn by our own code from signed distance functions so
// every size is sharp and anti-aliased: icons, logos, the house advert. The
// app hands them to the renderer; the screens name them (Image::picture).
#pragma once

#include "engine/picture_source.h"

namespace tw {

// Lives for the whole program.
const PictureSource& appPictures();

// The same pictures with every pixel's distance worked out: what appPictures()
// must equal pixel for pixel (it skips what lies wholly inside or outside).
const PictureSource& appPicturesEveryPixel();

}  // namespace tw
