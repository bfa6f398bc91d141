#include "engine/core/ObjectRegistry.h"

#include <atomic>

namespace engine {
namespace {
// Ids are never reused, so a handle kept past its engine cannot match a later one. 0 is left
// for the empty handle.
std::atomic<std::uint32_t> nextRegistryId{1};
}  // namespace

ObjectRegistry::ObjectRegistry() : id_(nextRegistryId.fetch_add(1, std::memory_order_relaxed)) {}

ObjectRegistry::~ObjectRegistry() {
    for (Slot& slot : slots_) {
        if (slot.object == nullptr) continue;
        slot.object->handle_ = {};
        slot.object->registry_ = nullptr;
    }
}

Handle ObjectRegistry::Add(Object& object) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].object = &object;
    return {slot, slots_[slot].generation, id_};
}

void ObjectRegistry::Remove(Handle handle) {
    Slot& entry = slots_[handle.slot];
    entry.object = nullptr;
    // Generation 0 means empty, so skip it when the counter wraps.
    if (++entry.generation == 0) entry.generation = 1;
    freeSlots_.push_back(handle.slot);
}

Object* ObjectRegistry::Resolve(Handle handle) const {
    if (handle.registry != id_ || handle.slot >= slots_.size()) return nullptr;
    const Slot& entry = slots_[handle.slot];
    return entry.generation == handle.generation ? entry.object : nullptr;
}

}  // namespace engine
