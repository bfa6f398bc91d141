#include "engine/core/Routine.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, bytes) ((void)(address), (void)(bytes))
#define ASAN_UNPOISON_MEMORY_REGION(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace engine {
namespace {

// Frames by size class (64-byte steps); larger frames use the heap. A class's frames are carved
// from one block taken with the first routine, so a new most of routines alive at once (the
// first run's traffic filling the road) costs no allocation; beyond it they come from the heap.
// Either way a frame given back is kept on its class's free list, linked through the frame
// itself, so giving frames back never allocates either. The sanitizer build marks the reserve
// not yet carved and every frame given back (but its link) as unusable, as the heap would.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kPooledClasses = 32;
// Room for about 500 frames of the usual size (64 to 192 bytes): the game's heaviest play keeps
// under 64 routines alive at once.
constexpr std::size_t kReservedFrameBytes = 64 * 1024;

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    std::array<FreeFrame*, kPooledClasses> freeFrames{};
    std::byte* reserve = nullptr;  // never freed, like the frames carved from it
    std::size_t reserveUsedBytes = 0;
    bool reportedReserveUsedUp = false;
};

FramePool& Frames() {
    static FramePool pool;
    return pool;
}

std::size_t SizeClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

std::size_t heapAllocations = 0;

void* FromReserve(FramePool& pool, std::size_t bytes) {
    if (pool.reserve == nullptr) {
        pool.reserve = static_cast<std::byte*>(::operator new(kReservedFrameBytes));
        ASAN_POISON_MEMORY_REGION(pool.reserve, kReservedFrameBytes);
        ++heapAllocations;
    }
    if (kReservedFrameBytes - pool.reserveUsedBytes < bytes) {
        if (!pool.reportedReserveUsedUp) {
            pool.reportedReserveUsedUp = true;
            Log::Warning("routines: more are alive at once than the frames' reserve holds; the rest take the heap "
                         "(raise kReservedFrameBytes in engine/core/Routine.cpp)");
        }
        return nullptr;
    }
    void* frame = pool.reserve + pool.reserveUsedBytes;
    pool.reserveUsedBytes += bytes;
    ASAN_UNPOISON_MEMORY_REGION(frame, bytes);
    return frame;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledClasses) {
        ++heapAllocations;
        return ::operator new(size);
    }
    FramePool& pool = Frames();
    if (FreeFrame* free = pool.freeFrames[sizeClass]) {
        pool.freeFrames[sizeClass] = free->next;
        ASAN_UNPOISON_MEMORY_REGION(free, sizeClass * kFrameGranule);
        return free;
    }
    const std::size_t bytes = sizeClass * kFrameGranule;
    if (void* carved = FromReserve(pool, bytes)) return carved;
    ++heapAllocations;
    return ::operator new(bytes);
}

std::size_t Routine::promise_type::HeapAllocations() { return heapAllocations; }

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledClasses) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = Frames();
    pool.freeFrames[sizeClass] = ::new (frame) FreeFrame{pool.freeFrames[sizeClass]};
    ASAN_POISON_MEMORY_REGION(static_cast<std::byte*>(frame) + sizeof(FreeFrame), sizeClass * kFrameGranule - sizeof(FreeFrame));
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
