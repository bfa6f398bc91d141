#include "engine/core/RoutineScheduler.h"

#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Waits that end at a time are compared with this slack, so that a wait of 1 s lands on the
// 60th frame at 60 fps although the summed frame times differ from 1 in the last bits.
constexpr double kTimeSlackSeconds = 1e-9;
}  // namespace

RoutineScheduler::RoutineScheduler() {
    // Every list of waiters the same room: resuming swaps lists with scratch_, so their room
    // moves from one to another.
    for (std::vector<RoutineId>* waiters : {&frameWaiters_, &endOfFrameWaiters_, &physicsWaiters_, &scratch_, &due_}) {
        waiters->reserve(kRoutinesReserved);
    }
    slots_.reserve(kRoutinesReserved);
    freeSlots_.reserve(kRoutinesReserved);
}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot].state != SlotState::Free) Release(slot);
    }
}

RoutineScheduler* RoutineScheduler::Current() {
    return Engine::HasCurrent() ? &Engine::Current().Routines() : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& entry = slots_[slot];
    entry.root = root;
    entry.resumePoint = root;
    entry.state = SlotState::Idle;
    LinkToOwner(slot, owner);
    ++runningCount_;
    const RoutineId id{slot, entry.generation};
    Resume(id);
    return RoutineHandle(id);
}

bool RoutineScheduler::IsCurrent(RoutineId id) const {
    return id.slot < slots_.size() && slots_[id.slot].state != SlotState::Free &&
           slots_[id.slot].generation == id.generation;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return IsCurrent(id) && slots_[id.slot].state != SlotState::Stopping;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!IsCurrent(id)) return;
    Slot& entry = slots_[id.slot];
    if (entry.state == SlotState::Running || entry.state == SlotState::Stopping) {
        // It is on the call stack right now: end it when it next suspends.
        entry.state = SlotState::Stopping;
        return;
    }
    Release(id.slot);
}

void RoutineScheduler::StopAllOf(Component& owner) {
    std::uint32_t slot = owner.firstRoutineSlot_;
    while (slot != kNoRoutineSlot) {
        const std::uint32_t next = slots_[slot].nextOfOwner;
        Stop({slot, slots_[slot].generation});
        slot = next;
    }
}

void RoutineScheduler::Suspend(std::coroutine_handle<> frame, detail::WaitKind kind, double seconds,
                               const AsyncOperation* operation) {
    assert(IsCurrent(current_) && "a wait was awaited outside of a running routine");
    Slot& entry = slots_[current_.slot];
    entry.resumePoint = frame;
    if (entry.state == SlotState::Running) entry.state = SlotState::Waiting;  // a stopped one stays Stopping
    entry.waitKind = kind;
    entry.waitFrame = frame_;
    entry.waitOperation = operation;
    switch (kind) {
        case detail::WaitKind::ScaledSeconds: entry.waitUntil = gameTime_ + seconds; break;
        case detail::WaitKind::RealSeconds: entry.waitUntil = realTime_ + seconds; break;
        default: entry.waitUntil = 0.0; break;
    }
    switch (kind) {
        case detail::WaitKind::EndOfFrame: endOfFrameWaiters_.push_back(current_); break;
        case detail::WaitKind::PhysicsStep: physicsWaiters_.push_back(current_); break;
        default: frameWaiters_.push_back(current_); break;
    }
}

void RoutineScheduler::Resume(RoutineId id) {
    Slot& entry = slots_[id.slot];
    entry.state = SlotState::Running;
    const RoutineId outer = current_;
    current_ = id;
    entry.resumePoint.resume();
    current_ = outer;
    // The slot vector may have grown while the routine ran: look the slot up again.
    Slot& after = slots_[id.slot];
    if (after.root.done()) {
        std::exception_ptr failure = after.root.promise().exception;
        Release(id.slot);
        if (failure) std::rethrow_exception(failure);
    } else if (after.state == SlotState::Stopping) {
        Release(id.slot);
    } else if (after.state == SlotState::Running) {
        after.state = SlotState::Idle;  // it suspended without one of the waits
    }
}

void RoutineScheduler::Release(std::uint32_t slot) {
    Slot& entry = slots_[slot];
    UnlinkFromOwner(slot);
    Routine::Handle root = entry.root;
    entry.root = {};
    entry.resumePoint = {};
    entry.state = SlotState::Free;
    if (++entry.generation == 0) entry.generation = 1;
    freeSlots_.push_back(slot);
    --runningCount_;
    // Destroying the frames runs the routine's destructors, which may start or stop routines:
    // the slot is already free by then.
    root.destroy();
}

void RoutineScheduler::LinkToOwner(std::uint32_t slot, Component& owner) {
    Slot& entry = slots_[slot];
    entry.owner = &owner;
    entry.previousOfOwner = kNoRoutineSlot;
    entry.nextOfOwner = owner.firstRoutineSlot_;
    if (owner.firstRoutineSlot_ != kNoRoutineSlot) slots_[owner.firstRoutineSlot_].previousOfOwner = slot;
    owner.firstRoutineSlot_ = slot;
}

void RoutineScheduler::UnlinkFromOwner(std::uint32_t slot) {
    Slot& entry = slots_[slot];
    if (entry.previousOfOwner != kNoRoutineSlot) {
        slots_[entry.previousOfOwner].nextOfOwner = entry.nextOfOwner;
    } else if (entry.owner != nullptr) {
        entry.owner->firstRoutineSlot_ = entry.nextOfOwner;
    }
    if (entry.nextOfOwner != kNoRoutineSlot) slots_[entry.nextOfOwner].previousOfOwner = entry.previousOfOwner;
    entry.owner = nullptr;
    entry.previousOfOwner = entry.nextOfOwner = kNoRoutineSlot;
}

void RoutineScheduler::SetClock(std::uint64_t frame, double gameTime, double realTime) {
    frame_ = frame;
    gameTime_ = gameTime;
    realTime_ = realTime;
}

void RoutineScheduler::ResumeDueWaits() {
    // Decide on a snapshot which waits are over; those still waiting keep their place ahead
    // of the routines that wait again after resuming now.
    scratch_.swap(frameWaiters_);
    frameWaiters_.clear();
    due_.clear();
    for (const RoutineId id : scratch_) {
        if (!IsCurrent(id) || slots_[id.slot].state != SlotState::Waiting) continue;
        const Slot& entry = slots_[id.slot];
        bool over = entry.waitFrame < frame_;
        if (over) {
            switch (entry.waitKind) {
                case detail::WaitKind::ScaledSeconds: over = gameTime_ + kTimeSlackSeconds >= entry.waitUntil; break;
                case detail::WaitKind::RealSeconds: over = realTime_ + kTimeSlackSeconds >= entry.waitUntil; break;
                case detail::WaitKind::Async: over = entry.waitOperation->IsDone(); break;
                default: break;
            }
        }
        (over ? due_ : frameWaiters_).push_back(id);
    }
    scratch_.clear();
    for (const RoutineId id : due_) {
        if (IsCurrent(id) && slots_[id.slot].state == SlotState::Waiting) Resume(id);
    }
    due_.clear();
}

void RoutineScheduler::ResumeAll(std::vector<RoutineId>& waiters) {
    scratch_.swap(waiters);
    waiters.clear();
    for (const RoutineId id : scratch_) {
        if (IsCurrent(id) && slots_[id.slot].state == SlotState::Waiting) Resume(id);
    }
    scratch_.clear();
}

void RoutineScheduler::ResumeAfterPhysicsStep() { ResumeAll(physicsWaiters_); }
void RoutineScheduler::ResumeAtEndOfFrame() { ResumeAll(endOfFrameWaiters_); }

}  // namespace engine
