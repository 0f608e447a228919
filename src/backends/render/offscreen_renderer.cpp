/*
 * Draws a scene with SceneRenderer into a plain SDL surface through SDL's software renderer, then
 * reads the pixels back as RGB. The surface, renderer and scene form one target, kept between
 * calls and rebuilt when the size changes. Both free functions lead to OffscreenRenderer::render
 * and differ in who holds the renderer.
 */
#include "backends/render/offscreen_renderer.h"

#include <SDL.h>

#include <cstdio>

#include "backends/render/scene_renderer.h"

namespace tw {

struct OffscreenRenderer::Target {
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    // The scene's textures belong to the renderer and the renderer draws into the surface, so they
    // go in that order.
    ~Target() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenRenderer::OffscreenRenderer(const PictureSource& pictures, SceneColors colors)
    : pictures_(pictures), colors_(colors) {}
OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::render(Engine& engine, int w, int h, RgbImage& out) {
    if (w <= 0 || h <= 0) return false;
    if (!target_ || target_->w != w || target_->h != h) {
        // Dropped before the new one is made; if setup fails, target_ stays empty and the next
        // call tries again.
        target_.reset();
        auto t = std::make_unique<Target>();
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        t->renderer = t->surface ? SDL_CreateSoftwareRenderer(t->surface) : nullptr;
        if (!t->renderer) {
            if (!reported_) std::fprintf(stderr, "tockwise: renderer: cannot set up: %s\n", SDL_GetError());
            reported_ = true;
            return false;
        }
        t->scene = std::make_unique<SceneRenderer>(t->renderer, pictures_, colors_, t->surface);
        t->w = w;
        t->h = h;
        target_ = std::move(t);
    }
    if (!target_->scene->fontsReady()) {
        if (!reported_) std::fprintf(stderr, "tockwise: renderer: no font; screenshots show no text\n");
        reported_ = true;
    }
    target_->scene->layout(engine, w, h, DrawState{});
    // The whole target is one region here, so no pixel depends on the previous picture.
    target_->scene->draw(target_->scene->damage(true));
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<std::size_t>(w) * h * 3, 0);
    // Rows are packed without padding: a 10-pixel row takes 30 bytes.
    return SDL_RenderReadPixels(target_->renderer, nullptr, SDL_PIXELFORMAT_RGB24, out.pixels.data(), w * 3) == 0;
}

std::function<bool(Engine&, int, int, RgbImage&)> makeOffscreenRasteriser(const PictureSource& pictures,
                                                                          SceneColors colors) {
    // std::function needs a copyable callable; copies of the lambda share this one renderer and
    // its target.
    auto renderer = std::make_shared<OffscreenRenderer>(pictures, colors);
    return [renderer](Engine& engine, int w, int h, RgbImage& out) { return renderer->render(engine, w, h, out); };
}

bool renderSceneToRgb(const PictureSource& pictures, Engine& engine, int w, int h, RgbImage& out,
                      const SceneColors& colors) {
    thread_local const PictureSource* source = nullptr;
    thread_local SceneColors painted;
    thread_local std::unique_ptr<OffscreenRenderer> renderer;
    // Sources are compared by address, colours by value.
    if (!renderer || source != &pictures || !(painted == colors)) {
        renderer = std::make_unique<OffscreenRenderer>(pictures, colors);
        source = &pictures;
        painted = colors;
    }
    return renderer->render(engine, w, h, out);
}

}  // namespace tw
