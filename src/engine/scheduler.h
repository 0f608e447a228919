// Keeps every running sequence in the order it was started and resumes the
// ones whose wait is over. A cancelled sequence is never resumed again; one
// cancelled while it runs is destroyed once it suspends.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/sequence.h"

namespace tw {

class Component;

class Scheduler {
public:
    ~Scheduler();

    void start(Component* owner, Sequence sequence);
    void cancelOwner(const Component* owner);
    void cancelAll();

    // Step 4 of frame `frame` at engine time `time`.
    void resumeDue(std::uint64_t frame, double time);
    // Step 6: end-of-frame waiters whose wait began before this step.
    void resumeEndOfFrame();

    // Clock the awaitables read when a wait begins.
    double now() const { return now_; }
    std::uint64_t frame() const { return frame_; }
    std::uint64_t stamp() const { return stamp_; }
    void setClock(std::uint64_t frame, double time) {
        frame_ = frame;
        now_ = time;
    }

    std::size_t size() const;
    double nextDue() const;         // earliest Seconds deadline, or +inf
    bool hasPerFrameWaits() const;  // NextFrame, Until or EndOfFrame waiting
    std::size_t countOwnedBy(const Component* owner) const;

private:
    struct Entry {
        Sequence::Handle handle;
        Component* owner = nullptr;
        bool running = false;
        bool cancelled = false;
    };
    void resumeAt(std::size_t index);
    void destroyAt(std::size_t index);
    void compact();

    std::vector<Entry> entries_;
    double now_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t stamp_ = 0;
    int iterating_ = 0;
};

}  // namespace tw
