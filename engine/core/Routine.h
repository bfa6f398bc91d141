#pragma once
// Routines: timed behaviour written as C++20 coroutines and run by the frame loop.
//
//   Routine GameManager::CountScore() {          // a member function taking arguments by value
//       while (true) {
//           co_await WaitForSeconds(1.0f);       // scaled game time
//           ...
//       }
//   }
//   RoutineHandle h = StartRoutine(CountScore());  // runs to the first wait, inside the call
//   RoutineObserver watch = h.Observe();           // IsRunning only
//   h.Stop();
//
// Waits: NextFrame, WaitForSeconds (scaled), WaitForSecondsRealtime, WaitForEndOfFrame,
// WaitForFixedUpdate (the next physics step), WaitUntilDone(AsyncOperation) and another
// Routine (co_await SubRoutine() runs it to its end first). Every wait except the end of the
// frame and the physics step lasts at least until the next frame.
//
// A routine ends when its component's object is deactivated or destroyed, or when stopped.
// Never write routines as lambdas that capture by reference: the captures dangle.

#include <cstdint>
#include <exception>

#include "engine/core/StdCompat.h"

// A routine that awaits another hands over to it, and one that ends hands back to its awaiter,
// by symmetric transfer (await_suspend returns the routine to run next), so a chain of routines
// that end at once does not grow the stack. WebAssembly can do that only with its tail-call
// extension, which older phone browsers lack: the browser build without -mtail-call resumes by
// plain calls instead (each link of such a chain then takes a little stack until it ends).
// A build may choose (tests/CMakeLists.txt runs the core tests both ways on the desktop).
#ifndef SWERVE_ROUTINE_SYMMETRIC_TRANSFER
#if defined(__EMSCRIPTEN__) && !defined(__wasm_tail_call__)
#define SWERVE_ROUTINE_SYMMETRIC_TRANSFER 0
#else
#define SWERVE_ROUTINE_SYMMETRIC_TRANSFER 1
#endif
#endif

namespace engine {

inline constexpr std::uint32_t kNoRoutineSlot = 0xFFFFFFFFu;

// Anything a routine can wait for that finishes by itself (an HTTP request, a file write).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

struct RoutineId {
    std::uint32_t slot = kNoRoutineSlot;
    std::uint32_t generation = 0;
};

// A routine body not yet started. Move-only; pass it to Component::StartRoutine or co_await it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        std::exception_ptr exception;
#if !SWERVE_ROUTINE_SYMMETRIC_TRANSFER
        bool awaiterSuspended = false;  // the continuation has suspended and may be resumed
#endif

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
#if SWERVE_ROUTINE_SYMMETRIC_TRANSFER
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
#else
            void await_suspend(Handle self) noexcept;
#endif
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Frames come from a reserve taken with the first routine and are kept on free lists
        // when given back, so neither starting nor ending routines touches the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size);
        // How often frames took memory from the heap (the reserve, then frames beyond it): a
        // new most of routines alive at once, told apart from an allocation of steady play.
        static std::size_t HeapAllocations();
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // co_await of a routine: runs it inside the awaiting routine until it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
#if SWERVE_ROUTINE_SYMMETRIC_TRANSFER
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
#else
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept;
#endif
    void await_resume();

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_;
};

class RoutineObserver;

namespace detail {
template <class>
inline constexpr bool kNeverTrue = false;  // fails a static_assert only where it is instantiated
}  // namespace detail

// What StartRoutine returns: names a started routine and may stop it. Move-only, so one place
// holds the right to stop; give others an observer (Observe()). Dropping the handle leaves the
// routine running (it still ends with its object). Reads as finished once the routine has
// ended; a moved-from handle names no routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineHandle&& other) noexcept : id_(other.id_) { other.id_ = {}; }
    RoutineHandle& operator=(RoutineHandle&& other) noexcept;
    // Not copyable: pass it by reference, move it, or hand out Observe() to whoever only watches.
    RoutineHandle(const RoutineHandle&) = delete;
    RoutineHandle& operator=(const RoutineHandle&) = delete;

    bool IsRunning() const;
    void Stop() const;
    RoutineObserver Observe() const;
    RoutineId Id() const { return id_; }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(RoutineId id) : id_(id) {}
    RoutineId id_;
};

// Watches a started routine without the right to stop it; copy it freely.
class RoutineObserver {
public:
    RoutineObserver() = default;
    bool IsRunning() const;
    RoutineId Id() const { return id_; }

    // Only the RoutineHandle that StartRoutine returned can stop its routine.
    template <class Never = void>
    void Stop() const {
        static_assert(detail::kNeverTrue<Never>,
                      "a RoutineObserver cannot stop its routine: call Stop on the RoutineHandle that StartRoutine returned");
    }

private:
    friend class RoutineHandle;
    explicit RoutineObserver(RoutineId id) : id_(id) {}
    RoutineId id_;
};

// --- waits -------------------------------------------------------------------------------

namespace detail {
enum class WaitKind : std::uint8_t { Frame, ScaledSeconds, RealSeconds, Async, EndOfFrame, PhysicsStep };
// Registers the running routine (whose innermost frame is `frame`) for a wait.
void SuspendCurrentRoutine(std::coroutine_handle<> frame, WaitKind kind, double seconds,
                           const AsyncOperation* operation);

template <WaitKind Kind>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const { SuspendCurrentRoutine(frame, Kind, 0.0, nullptr); }
    void await_resume() const noexcept {}
};
}  // namespace detail

using NextFrame = detail::SimpleWait<detail::WaitKind::Frame>;
using WaitForEndOfFrame = detail::SimpleWait<detail::WaitKind::EndOfFrame>;
using WaitForFixedUpdate = detail::SimpleWait<detail::WaitKind::PhysicsStep>;

struct WaitForSeconds {
    explicit WaitForSeconds(double seconds) : seconds(seconds) {}
    double seconds;  // of scaled game time
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const {
        detail::SuspendCurrentRoutine(frame, detail::WaitKind::ScaledSeconds, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
    double seconds;  // of real time, unaffected by the time scale
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const {
        detail::SuspendCurrentRoutine(frame, detail::WaitKind::RealSeconds, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

// The operation must outlive the wait (keep it in the routine's own locals).
struct WaitUntilDone {
    explicit WaitUntilDone(const AsyncOperation& operation) : operation(&operation) {}
    const AsyncOperation* operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const {
        detail::SuspendCurrentRoutine(frame, detail::WaitKind::Async, 0.0, operation);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
