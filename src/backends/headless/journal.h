// The headless backend's record of every platform call, one line each.
#pragma once

#include <string>
#include <vector>

namespace tw {

class Journal {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace tw
