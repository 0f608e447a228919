#include "backends/web/canvas_measure.h"

#include "backends/web/js_imports.h"

namespace tw {

bool CanvasMeasure::measure(const std::string& text, int px, bool bold, int& w, int& h) {
    // A clock asks the same few lines again and again; a typed name, many once.
    if (known_.size() > 4096) known_.clear();
    std::string key = std::to_string(px) + (bold ? "b:" : "r:") + text;
    auto it = known_.find(key);
    if (it == known_.end()) {
        Size s{0, 0};
        tw_js_measure_text(text.c_str(), px, bold ? 1 : 0, &s.w, &s.h);
        it = known_.emplace(std::move(key), s).first;
    }
    w = it->second.w;
    h = it->second.h;
    return h > 0;
}

}  // namespace tw
