/*
 * Reduces a failing event list by replaying smaller candidates and keeping one whenever it still
 * breaks the same invariant. Tails of doubling length come first, then chunks are cut out of what
 * remains. The leading line stays outside the searched body and is put back in front of each
 * candidate. The deadline is read between replays, so one long replay can run past it.
 */
#include "driver/monkey_shrinker.h"

#include <algorithm>
#include <chrono>

#include "driver/monkey_replay.h"

namespace tw {

namespace {

// Replays `lines`; true when it breaks the same invariant and the driver
// accepted every line.
bool reproduces(const MonkeyLines& lines, const std::string& invariant, const MonkeyOptions& options) {
    MonkeyReplay r(options);
    for (const MonkeyLine& line : lines) {
        if (!r.execute(*line)) return false;
        // The first violation decides: a candidate that breaks another invariant earlier is
        // rejected.
        if (r.violation()) return r.violation()->invariant == invariant;
    }
    return false;
}

}  // namespace

MonkeyLine MonkeyLineStore::make(std::string text) {
    // A text under 256 bytes gets its own allocation; longer ones are looked up and shared.
    if (text.size() < 256) return std::make_shared<const std::string>(std::move(text));
    auto it = long_.find(text);
    if (it != long_.end()) return it->second;
    MonkeyLine l = std::make_shared<const std::string>(text);
    long_.emplace(std::move(text), l);
    return l;
}

MonkeyLines shrinkMonkeyLines(const MonkeyLines& lines, const std::string& invariant, const MonkeyOptions& options,
                              std::FILE* log) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.shrinkSeconds);
    // Needs a list with at least the leading line, since begin() + 1 is undefined on an empty one.
    MonkeyLines body(lines.begin() + 1, lines.end());
    auto with = [&](const MonkeyLines& b) {
        MonkeyLines all{lines.front()};
        all.insert(all.end(), b.begin(), b.end());
        return all;
    };
    int replays = 0;
    // Most faults need only the last few steps: try ever longer tails first,
    // each a short replay, before the chunk-wise search.
    for (std::size_t tail = 8; tail < body.size() && Clock::now() < deadline; tail *= 2) {
        // For a body of 100 events the tails are 8, 16, 32 and 64.
        MonkeyLines last(body.end() - std::ptrdiff_t(tail), body.end());
        ++replays;
        if (reproduces(with(last), invariant, options)) {
            body = std::move(last);
            break;
        }
    }
    std::size_t n = 2;
    while (body.size() >= 2 && Clock::now() < deadline) {
        // Rounded up so that n chunks cover the body: 10 events with n = 4 give 3, 3, 3 and 1.
        const std::size_t chunk = (body.size() + n - 1) / n;
        bool reduced = false;
        for (std::size_t start = 0; start < body.size() && Clock::now() < deadline; start += chunk) {
            MonkeyLines complement(body.begin(), body.begin() + std::ptrdiff_t(start));
            complement.insert(complement.end(), body.begin() + std::ptrdiff_t(std::min(body.size(), start + chunk)),
                              body.end());
            ++replays;
            if (reproduces(with(complement), invariant, options)) {
                body = std::move(complement);
                // One chunk fewer keeps the chunk size: 12 events with n = 4 lose 3, and the 9
                // left with n = 3 are again cut by 3.
                n = std::max<std::size_t>(n - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            // Chunks were already single events, so a finer split is impossible.
            if (n >= body.size()) break;
            n = std::min(body.size(), n * 2);
        }
    }
    std::fprintf(log, "monkey: shrunk to %zu events in %d replays%s\n", body.size() + 1, replays,
                 Clock::now() < deadline ? "" : " (time budget used up)");
    return with(body);
}

}  // namespace tw
