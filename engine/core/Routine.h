// Routines: C++20 coroutines that wait across frames. A routine waits for the next frame,
// a number of seconds of game time, an asynchronous operation, or another routine. It is
// started on a component, which stops it when disabled, deactivated or destroyed. Waiting on
// an operation or routine that has already finished does not suspend.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/RoutineFrames.h"

namespace engine {

class Component;
class World;

// Anything that finishes later: web requests, bundle opens, scene loads.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
    // Blocks up to `seconds` until work this operation runs on another thread has ended; true
    // when none is left. Loops on a fixed-step clock wait here instead of stepping frames
    // (and game time) while a worker is busy.
    virtual bool waitForWorker(double seconds) const {
        (void)seconds;
        return true;
    }
};

// An operation finished by code (tests, host-side work that completes on a later frame).
class ManualOperation : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    void finish() { done_ = true; }

private:
    bool done_ = false;
};

struct RoutineState;
using RoutineHandle = std::shared_ptr<RoutineState>;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Operation, Routine, Until };

struct RoutineState {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;  // valid while the routine runs (the owner stops it first)
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;
    double resumeAt = 0;
    std::shared_ptr<AsyncOperation> operation;
    RoutineHandle awaited;
    std::function<bool()> until;
    bool done = false;
    bool stopped = false;
    bool running = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> onFinished;

    bool finished() const { return done || stopped; }
    ~RoutineState();
};

class Routine {
public:
    struct promise_type {
        RoutineHandle state = std::allocate_shared<RoutineState>(RoutineFrameAllocator<RoutineState>{});
        // Frames come from per-thread free lists (RoutineFrames).
        static void* operator new(std::size_t bytes) { return RoutineFrames::take(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { RoutineFrames::give(frame, bytes); }
        Routine get_return_object() {
            state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(state);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { state->error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(RoutineHandle state) : state_(std::move(state)) {}
    Routine(Routine&&) = default;
    Routine& operator=(Routine&& other) noexcept;
    // A routine never started is dropped with its frame.
    ~Routine();

    const RoutineHandle& state() const { return state_; }
    RoutineHandle release() { return std::move(state_); }

private:
    void dropUnstarted() noexcept;
    RoutineHandle state_;
};

// Awaitables. Use inside a routine: `co_await NextFrame{}`, `co_await WaitSeconds{1.5}`,
// `co_await operation`, `co_await otherRoutineHandle`.
struct NextFrame {};
struct WaitSeconds {
    double seconds;
};
struct WaitRealSeconds {
    double seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
// The next frame, or sooner: the moment `operation` finishes, even in the transfer time after
// this frame (for loops that report progress each frame until a download ends). With
// `yieldFirst` the routine suspends even when the operation is already done, so its caller's
// call returns first; it then goes on in this frame's transfer time.
struct NextFrameOrDone {
    std::shared_ptr<AsyncOperation> operation;
    bool yieldFirst = false;
};

namespace detail {
RoutineState* currentRoutine();
double gameTimeNow();
double realTimeNow();
int64_t frameNow();
}  // namespace detail

// `ready`: the wait is already over, so the routine goes on without suspending.
template <class Fill>
struct RoutineAwaiter {
    Fill fill;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) { fill(*detail::currentRoutine()); }
    void await_resume() const noexcept {}
};

inline auto operator co_await(NextFrame) {
    auto f = [](RoutineState& s) { s.wait = WaitKind::NextFrame; s.waitFrame = detail::frameNow(); };
    return RoutineAwaiter<decltype(f)>{f};
}
inline auto operator co_await(WaitSeconds w) {
    auto f = [w](RoutineState& s) { s.wait = WaitKind::Seconds; s.resumeAt = detail::gameTimeNow() + w.seconds; };
    return RoutineAwaiter<decltype(f)>{f};
}
inline auto operator co_await(WaitRealSeconds w) {
    auto f = [w](RoutineState& s) { s.wait = WaitKind::RealSeconds; s.resumeAt = detail::realTimeNow() + w.seconds; };
    return RoutineAwaiter<decltype(f)>{f};
}
inline auto operator co_await(WaitUntil w) {
    auto f = [w = std::move(w)](RoutineState& s) { s.wait = WaitKind::Until; s.until = w.condition; };
    return RoutineAwaiter<decltype(f)>{std::move(f)};
}
// Callers name the wait first (`const NextFrameOrDone w{op}; ... co_await w;`): a temporary
// holding a shared pointer in a co_await operand is not safe with g++ 12 either.
inline auto operator co_await(const NextFrameOrDone& w) {
    const bool done = !w.yieldFirst && (!w.operation || w.operation->isDone());
    auto f = [op = w.operation](RoutineState& s) {
        s.wait = WaitKind::NextFrame;
        s.waitFrame = detail::frameNow();
        s.operation = op;
    };
    return RoutineAwaiter<decltype(f)>{std::move(f), done};
}
// The pointers are taken by reference: g++ 12 released a by-value copy made for the operand
// of a co_await once too often (seen with `co_await list[i]`).
template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
auto operator co_await(const std::shared_ptr<Op>& op) {
    auto f = [op](RoutineState& s) { s.wait = WaitKind::Operation; s.operation = op; };
    return RoutineAwaiter<decltype(f)>{f, !op || op->isDone()};
}
inline auto operator co_await(const RoutineHandle& other) {
    auto f = [other](RoutineState& s) { s.wait = WaitKind::Routine; s.awaited = other; };
    return RoutineAwaiter<decltype(f)>{f, !other || other->finished()};
}

}  // namespace engine

namespace engine {
namespace detail {
// Starts `routine` on the owner of the routine that is running now; returns its state.
RoutineHandle startNested(Routine&& routine);
}  // namespace detail

struct NestedRoutineAwaiter {
    Routine routine;
    RoutineHandle started;
    bool await_ready() {
        started = detail::startNested(std::move(routine));
        return !started || started->finished();
    }
    void await_suspend(std::coroutine_handle<>) {
        auto& s = *detail::currentRoutine();
        s.wait = WaitKind::Routine;
        s.awaited = started;
    }
    void await_resume() const noexcept {}
};
inline NestedRoutineAwaiter operator co_await(Routine&& routine) { return NestedRoutineAwaiter{std::move(routine), {}}; }
}  // namespace engine
