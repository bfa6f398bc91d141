#include "engine/core/Routine.h"

#include <array>
#include <cassert>
#include <new>
#include <vector>

#include "engine/core/RoutineScheduler.h"

namespace engine {
namespace {

// Free lists of coroutine frames by size class (64-byte steps); larger frames use the heap.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kPooledClasses = 32;

std::array<std::vector<void*>, kPooledClasses>& FramePool() {
    static auto* pool = new std::array<std::vector<void*>, kPooledClasses>;  // never destroyed
    return *pool;
}

std::size_t SizeClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

std::size_t heapAllocations = 0;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    ++heapAllocations;  // undone below when the free list has a frame
    if (sizeClass >= kPooledClasses) return ::operator new(size);
    auto& freeFrames = FramePool()[sizeClass];
    if (!freeFrames.empty()) {
        --heapAllocations;
        void* frame = freeFrames.back();
        freeFrames.pop_back();
        return frame;
    }
    return ::operator new(sizeClass * kFrameGranule);
}

std::size_t Routine::promise_type::HeapAllocations() { return heapAllocations; }

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledClasses) {
        ::operator delete(frame);
        return;
    }
    auto& freeFrames = FramePool()[sizeClass];
    if (freeFrames.size() == freeFrames.capacity()) ++heapAllocations;
    freeFrames.push_back(frame);
}

#if SWERVE_ROUTINE_SYMMETRIC_TRANSFER
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    const promise_type& promise = self.promise();
    if (promise.continuation) return promise.continuation;
    return std::noop_coroutine();
}
#else
void Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    // An awaiter that has not suspended yet (this routine ended inside its await_suspend) goes
    // on by itself. Resuming it may destroy this frame: nothing here is touched afterwards.
    const promise_type& promise = self.promise();
    std::coroutine_handle<> awaiter = promise.continuation;
    if (awaiter && promise.awaiterSuspended) awaiter.resume();
}
#endif

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

#if SWERVE_ROUTINE_SYMMETRIC_TRANSFER
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
}
#else
bool Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    promise_type& promise = handle_.promise();
    promise.continuation = awaiting;
    promise.awaiterSuspended = false;
    handle_.resume();                  // to its first wait, or its end
    if (handle_.done()) return false;  // ended at once: the awaiter goes on without suspending
    promise.awaiterSuspended = true;   // it resumes the awaiter when it ends
    return true;
}
#endif

void Routine::await_resume() {
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

RoutineHandle& RoutineHandle::operator=(RoutineHandle&& other) noexcept {
    id_ = other.id_;
    if (this != &other) other.id_ = {};
    return *this;
}

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->IsRunning(id_);
}

RoutineObserver RoutineHandle::Observe() const { return RoutineObserver(id_); }

bool RoutineObserver::IsRunning() const {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->IsRunning(id_);
}

void RoutineHandle::Stop() const {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->Stop(id_);
}

namespace detail {
void SuspendCurrentRoutine(std::coroutine_handle<> frame, WaitKind kind, double seconds,
                           const AsyncOperation* operation) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    assert(scheduler != nullptr && "a routine can only wait while an Engine runs it");
    scheduler->Suspend(frame, kind, seconds, operation);
}
}  // namespace detail

}  // namespace engine
