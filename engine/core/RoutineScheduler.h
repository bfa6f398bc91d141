#pragma once
// Runs the routines of one Engine: starts them, keeps them waiting and resumes them at the
// frame's fixed points, in the order they began to wait. Part of the frame loop; game code
// uses Component::StartRoutine and the waits of Routine.h instead.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    // Routines alive at once with no allocation in the scheduler (the game's play keeps under
    // 64): beyond, its lists grow and keep the room.
    static constexpr std::size_t kRoutinesReserved = 256;

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;
    void StopAllOf(Component& owner);
    std::size_t RunningCount() const { return runningCount_; }

    // The frame's fixed points (see Engine.h for where each runs).
    void SetClock(std::uint64_t frame, double gameTime, double realTime);  // at each frame's start
    void ResumeAfterPhysicsStep();
    void ResumeDueWaits();
    void ResumeAtEndOfFrame();

    void Suspend(std::coroutine_handle<> frame, detail::WaitKind kind, double seconds,
                 const AsyncOperation* operation);
    static RoutineScheduler* Current();  // of the current Engine

private:
    enum class SlotState : std::uint8_t {
        Free,      // on the free list
        Idle,      // holds a routine that is neither on the call stack nor at one of the waits
                   // (about to take its first step, or suspended on an awaitable of its own)
        Running,   // on the call stack
        Waiting,   // suspended at one of the waits of Routine.h
        Stopping,  // on the call stack and stopped: released as soon as it suspends or ends
    };

    struct Slot {
        Routine::Handle root;
        std::coroutine_handle<> resumePoint;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t previousOfOwner = kNoRoutineSlot;
        std::uint32_t nextOfOwner = kNoRoutineSlot;
        detail::WaitKind waitKind = detail::WaitKind::Frame;
        double waitUntil = 0.0;
        std::uint64_t waitFrame = 0;
        const AsyncOperation* waitOperation = nullptr;
        SlotState state = SlotState::Free;
    };

    bool IsCurrent(RoutineId id) const;
    void Resume(RoutineId id);
    void Release(std::uint32_t slot);  // destroys the frame chain and frees the slot
    void LinkToOwner(std::uint32_t slot, Component& owner);
    void UnlinkFromOwner(std::uint32_t slot);
    void ResumeAll(std::vector<RoutineId>& waiters);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<RoutineId> frameWaiters_;      // frame, seconds and asynchronous waits
    std::vector<RoutineId> endOfFrameWaiters_;
    std::vector<RoutineId> physicsWaiters_;
    std::vector<RoutineId> scratch_;           // reused each frame so resuming never allocates
    std::vector<RoutineId> due_;
    RoutineId current_;
    std::uint64_t frame_ = 0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    std::size_t runningCount_ = 0;
};

}  // namespace engine
