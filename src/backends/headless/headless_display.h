// The headless screen: a scripted size and device flag, and a capture that
// rasterises the scene on demand through an injected renderer. Nothing is
// drawn per frame, so a capture sees exactly the state the last frame left.
#pragma once

#include <functional>

#include "backends/headless/journal.h"
#include "engine/services.h"

namespace tw {

class Engine;

// Renders the whole scene into a w x h image; false when it cannot.
using Rasteriser = std::function<bool(Engine&, int w, int h, RgbImage&)>;

class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(Journal& journal) : journal_(journal) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool onDevice() const override { return onDevice_; }
    // Journals "capture W H"; a failed one gets " (failed)".
    bool capture(int w, int h, RgbImage& out) override;

    void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    void setOnDevice(bool on) { onDevice_ = on; }
    void setRasteriser(Rasteriser r) { rasteriser_ = std::move(r); }
    void setEngine(Engine* engine) { engine_ = engine; }
    // The full frame at the current size, without a journal line.
    bool render(RgbImage& out);

private:
    Journal& journal_;
    Engine* engine_ = nullptr;
    Rasteriser rasteriser_;
    int width_ = 540;
    int height_ = 960;
    bool onDevice_ = false;
    bool warned_ = false;
};

}  // namespace tw
