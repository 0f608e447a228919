// The monkey's shrinker: delta debugging (ddmin) over a failing event list,
// each candidate replayed against a fresh checked backend, within a time
// budget. A candidate counts when it breaks the same invariant and the
// driver accepted every line.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/monkey.h"

namespace tw {

// An event line, shared: the few long hostile texts are held once however
// often they are typed, so a long run's history stays small.
using MonkeyLine = std::shared_ptr<const std::string>;
using MonkeyLines = std::vector<MonkeyLine>;

class MonkeyLineStore {
public:
    MonkeyLine make(std::string text);

private:
    std::unordered_map<std::string, MonkeyLine> long_;
};

// The shortest list found that still breaks `invariant`; the leading line
// (`launch`) is always kept.
MonkeyLines shrinkMonkeyLines(const MonkeyLines& lines, const std::string& invariant, const MonkeyOptions& options,
                              std::FILE* log);

}  // namespace tw
