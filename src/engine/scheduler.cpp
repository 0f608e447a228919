/*
 * Runs coroutine sequences and owns their handles from start() until they finish or are cancelled.
 * Awaiting stores a Wait in the coroutine's promise, and resumeDue and resumeEndOfFrame later scan
 * the entries for waits that have come due. Since a resumed body may start or cancel sequences,
 * entries are addressed by index, and emptied slots are removed only when no scan or resume is in
 * progress.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/sequence.h"

namespace tw {

void Sequence::promise_type::unhandled_exception() {
    std::fputs("a timed sequence threw; sequences must not throw\n", stderr);
    std::terminate();
}

void WaitAwaitable::await_suspend(Sequence::Handle h) {
    // start() sets this pointer before the first resume, so it is valid by the first await.
    Scheduler& s = *h.promise().scheduler;
    Wait w = std::move(wait);
    w.frame = s.frame();
    w.stamp = s.stamp();
    // Until here due holds a delay; adding the clock makes it a deadline. At time 10, seconds(1.5)
    // becomes due at 11.5.
    if (w.kind == WaitKind::Seconds) w.due = s.now() + w.due;
    h.promise().wait = std::move(w);
}

WaitAwaitable seconds(double s) { return {Wait{WaitKind::Seconds, s, 0, 0, {}}}; }
WaitAwaitable nextFrame() { return {Wait{WaitKind::NextFrame, 0, 0, 0, {}}}; }
WaitAwaitable endOfFrame() { return {Wait{WaitKind::EndOfFrame, 0, 0, 0, {}}}; }
WaitAwaitable until(std::function<bool()> predicate) {
    return {Wait{WaitKind::Until, 0, 0, 0, std::move(predicate)}};
}

Scheduler::~Scheduler() { cancelAll(); }

// Takes over the coroutine and runs its body at once, up to its first wait or its end, before
// returning. An empty sequence is ignored.
void Scheduler::start(Component* owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().scheduler = this;
    entries_.push_back(Entry{h, owner, false, false});
    resumeAt(entries_.size() - 1);
    if (iterating_ == 0) compact();
}

void Scheduler::resumeAt(std::size_t index) {
    Sequence::Handle h = entries_[index].handle;
    entries_[index].running = true;
    // While this is above zero, nested calls leave the entries in place, so index still means the
    // same sequence after the body returns.
    ++iterating_;
    h.resume();
    --iterating_;
    // The vector may have grown while the body ran: index again.
    Entry& e = entries_[index];
    e.running = false;
    if (h.done() || e.cancelled) destroyAt(index);
}

// The slot is emptied before the frame is destroyed, so destructors in the frame that call back
// into the scheduler find it already gone. The empty slot stays until compact().
void Scheduler::destroyAt(std::size_t index) {
    Sequence::Handle h = entries_[index].handle;
    entries_[index].handle = {};
    entries_[index].owner = nullptr;
    if (h) h.destroy();
}

// Shifts later entries down, which would invalidate the index of any loop or resume under way;
// callers check iterating_ first.
void Scheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}

void Scheduler::cancelOwner(const Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.owner != owner) continue;
        // A coroutine must not be destroyed while its body runs, as when it cancels its own owner;
        // resumeAt finishes the job.
        if (e.running) e.cancelled = true;  // destroyed once it suspends
        else destroyAt(i);
    }
    if (iterating_ == 0) compact();
}

void Scheduler::cancelAll() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle) continue;
        if (entries_[i].running) entries_[i].cancelled = true;
        else destroyAt(i);
    }
    if (iterating_ == 0) compact();
}

void Scheduler::resumeDue(std::uint64_t frame, double time) {
    setClock(frame, time);
    ++stamp_;
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.cancelled || e.running) continue;
        const Wait& w = e.handle.promise().wait;
        // A wait made in frame 7 is first considered in frame 8, so even seconds(0) takes a frame.
        if (w.frame >= frame) continue;
        bool due = false;
        switch (w.kind) {
            case WaitKind::Seconds: due = time >= w.due; break;
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Until: due = w.predicate && w.predicate(); break;
            // End-of-frame waits are left to resumeEndOfFrame.
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        // The predicate may have cancelled this very entry.
        if (due && entries_[i].handle && !entries_[i].cancelled) resumeAt(i);
    }
    --iterating_;
    if (iterating_ == 0) compact();
}

void Scheduler::resumeEndOfFrame() {
    // Waits made during this pass carry the new stamp and are not below it. If boundary is 5, a
    // wait stamped 4 resumes now, while one that awaits endOfFrame() again is stamped 5 and is
    // left for the next call. Comparing stamps rather than frames lets a wait made earlier in the
    // same frame resume at its end.
    std::uint64_t boundary = ++stamp_;
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.cancelled || e.running) continue;
        const Wait& w = e.handle.promise().wait;
        if (w.kind == WaitKind::EndOfFrame && w.stamp < boundary) resumeAt(i);
    }
    --iterating_;
    if (iterating_ == 0) compact();
}

std::size_t Scheduler::size() const {
    // A cancelled sequence that is still running keeps its handle for now but is no longer
    // counted.
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.cancelled; });
}

// Covers timed waits only and gives infinity when there are none; hasPerFrameWaits reports the
// kinds that have no deadline.
double Scheduler::nextDue() const {
    double best = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_)
        if (e.handle && !e.cancelled && e.handle.promise().wait.kind == WaitKind::Seconds)
            best = std::min(best, e.handle.promise().wait.due);
    return best;
}

bool Scheduler::hasPerFrameWaits() const {
    for (const Entry& e : entries_) {
        if (!e.handle || e.cancelled) continue;
        WaitKind k = e.handle.promise().wait.kind;
        if (k == WaitKind::NextFrame || k == WaitKind::Until || k == WaitKind::EndOfFrame) return true;
    }
    return false;
}

std::size_t Scheduler::countOwnedBy(const Component* owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.handle && !e.cancelled && e.owner == owner; });
}

}  // namespace tw
