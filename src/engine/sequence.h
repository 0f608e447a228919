// Timed sequences as C++20 coroutines. A Sequence is a move-only handle to a
// coroutine that starts suspended; Component::startSequence hands it to the
// engine's scheduler, which runs it at once up to its first co_await and later
// resumes it when its wait is over.
//
// A wait that begins during frame N is first tested in frame N+1, except
// endOfFrame(), which resumes after the next draw (that of frame N when the
// wait begins before it).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace tw {

class Scheduler;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct Wait {
    WaitKind kind = WaitKind::None;
    double due = 0;                   // Seconds: engine time at which it ends
    std::uint64_t frame = 0;          // frame in which the wait began
    std::uint64_t stamp = 0;          // scheduler step in which the wait began
    std::function<bool()> predicate;  // Until
};

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        Wait wait;

        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Each records its wait in the promise; the scheduler tests it.
struct WaitAwaitable {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaitable seconds(double s);
WaitAwaitable nextFrame();
WaitAwaitable endOfFrame();
WaitAwaitable until(std::function<bool()> predicate);

}  // namespace tw
