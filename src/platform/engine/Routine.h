#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace platform {

class RoutineScheduler;

// What a suspended routine waits for. The scheduler resumes it in the pass that serves the wait.
namespace wait {
struct NextFrame {};
struct EndOfFrame {};
struct FixedUpdate {};
struct GameSeconds {
    double seconds;
};
struct RealSeconds {
    double seconds;
};
struct Condition {
    std::function<bool()> ready;
};
struct Child {
    uint64_t id;
};
}  // namespace wait

using WaitRequest = std::variant<std::monostate, wait::NextFrame, wait::EndOfFrame, wait::FixedUpdate,
                                 wait::GameSeconds, wait::RealSeconds, wait::Condition, wait::Child>;

// Identifies a started routine; stopping through a stale handle does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// The return type of a timed routine: `Routine Blink() { ...; co_await WaitForSeconds(0.2f); ... }`.
// Nothing runs until it is started on a component (or awaited by a running routine).
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        RoutineScheduler* scheduler = nullptr;
        uint64_t id = 0;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) {
                handle_.destroy();
            }
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    // Hands the coroutine over to the scheduler, which owns it from then on.
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from inside another one runs it as a child: the parent resumes in the same
    // pass in which the child ends (at once, when the child ends without waiting).
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
        ~ChildAwaiter() {
            if (child) {
                child.destroy();
            }
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

  private:
    Handle handle_;
};

namespace detail {
template <typename Request>
struct WaitAwaiter {
    Request request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the coroutine pass of the next frame (after Update, before LateUpdate).
inline auto NextFrame() {
    return detail::WaitAwaiter<wait::NextFrame>{};
}
// Resumes after this frame is rendered.
inline auto WaitForEndOfFrame() {
    return detail::WaitAwaiter<wait::EndOfFrame>{};
}
// Resumes after the next physics step.
inline auto WaitForFixedUpdate() {
    return detail::WaitAwaiter<wait::FixedUpdate>{};
}
// Game seconds: obeys the time scale (never ends at scale 0).
inline auto WaitForSeconds(double seconds) {
    return detail::WaitAwaiter<wait::GameSeconds>{{seconds}};
}
inline auto WaitForSecondsRealtime(double seconds) {
    return detail::WaitAwaiter<wait::RealSeconds>{{seconds}};
}
// Checked once per coroutine pass.
// g++ 12 destroys the temporaries of a co_await expression twice. A predicate whose captures own
// something (a shared_ptr, a string) must be a named local before `co_await WaitUntil(predicate)`;
// captures of pointers and references are safe to write inline.
inline auto WaitUntil(std::function<bool()> ready) {
    return detail::WaitAwaiter<wait::Condition>{{std::move(ready)}};
}
inline auto WaitWhile(std::function<bool()> busy) {
    return detail::WaitAwaiter<wait::Condition>{{[busy = std::move(busy)] {
        return !busy();
    }}};
}
// Waits for a routine started elsewhere to end; goes on at once when it has already ended.
struct RoutineEndAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target; }
    bool await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};
inline RoutineEndAwaiter WaitForRoutine(RoutineHandle handle) {
    return RoutineEndAwaiter{handle};
}

}  // namespace platform
