// The scene rendered off screen into an RGB image, for the headless driver's
// screenshots and the share capture, with the same renderer the window draws
// with. An OffscreenRenderer owns its state: one software target of the last
// size asked for, and the renderer's textures on it.
#pragma once

#include <functional>
#include <memory>

#include "backends/render/scene_colors.h"
#include "engine/engine.h"
#include "engine/picture_source.h"
#include "engine/services.h"

namespace tw {

class OffscreenRenderer {
public:
    // Draws the pictures of `pictures` (not owned; it outlives the renderer).
    explicit OffscreenRenderer(const PictureSource& pictures, SceneColors colors = {});
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when SDL or the font could not be set up (said once on stderr).
    bool render(Engine& engine, int w, int h, RgbImage& out);

private:
    struct Target;
    const PictureSource& pictures_;
    SceneColors colors_;
    std::unique_ptr<Target> target_;
    bool reported_ = false;
};

// A rasteriser for the headless driver that owns its own OffscreenRenderer.
std::function<bool(Engine&, int, int, RgbImage&)> makeOffscreenRasteriser(const PictureSource& pictures,
                                                                          SceneColors colors = {});

// The same through one OffscreenRenderer per thread (made again when another
// source is handed in), for rasterisers copied to several threads.
bool renderSceneToRgb(const PictureSource& pictures, Engine& engine, int w, int h, RgbImage& out,
                      const SceneColors& colors = {});

}  // namespace tw
