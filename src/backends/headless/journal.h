// The headless backend's record of every platform call, one line each.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {

class Journal {
public:
    void add(std::string line) {
        if (echo_) echo_(line);
        lines_.push_back(std::move(line));
    }
    // Called with each line as it is added (the driver's --journal).
    void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> echo_;
};

}  // namespace tw
