// Text measured by the page's canvas in the app's font: the same fitting
// rule as the desktop's (backends/render/text_fit.h), the browser's metrics.
// Results are kept, as a running clock asks for the same few lines.
#pragma once

#include <string>
#include <unordered_map>

#include "backends/render/text_fit.h"

namespace tw {

class CanvasMeasure : public TextMeasure {
public:
    bool measure(const std::string& text, int px, bool bold, int& w, int& h) override;
    // A font part came after texts were measured without it: measure afresh.
    void forget() { known_.clear(); }

private:
    struct Size {
        int w, h;
    };
    std::unordered_map<std::string, Size> known_;
};

}  // namespace tw
