#include "engine/core/Object.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

struct RegistrySlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Main-thread only, like every other part of the scene.
struct Registry {
    std::vector<RegistrySlot> slots;
    std::vector<std::uint32_t> freeSlots;

    Handle Add(Object* object) {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[slot].object = object;
        return {slot, slots[slot].generation};
    }

    void Remove(Handle handle) {
        RegistrySlot& entry = slots[handle.slot];
        entry.object = nullptr;
        // Generation 0 means empty, so skip it when the counter wraps.
        if (++entry.generation == 0) entry.generation = 1;
        freeSlots.push_back(handle.slot);
    }
};

Registry& GetRegistry() {
    // Never destroyed: objects in static storage may outlive any other static.
    static Registry* registry = new Registry;
    return *registry;
}

CloneScope* activeCloneScope = nullptr;

}  // namespace

Object::Object() : handle_(GetRegistry().Add(this)) {}
Object::Object(const Object&) : handle_(GetRegistry().Add(this)) {}
Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
    if (handle_.IsEmpty()) return;
    GetRegistry().Remove(handle_);
    handle_ = {};
}

Object* Object::Resolve(Handle handle) {
    if (handle.IsEmpty()) return nullptr;
    const Registry& registry = GetRegistry();
    if (handle.slot >= registry.slots.size()) return nullptr;
    const RegistrySlot& entry = registry.slots[handle.slot];
    return entry.generation == handle.generation ? entry.object : nullptr;
}

RefBase::RefBase(const RefBase& other) : handle_(other.handle_) {
    if (activeCloneScope != nullptr) activeCloneScope->copiedRefs_.push_back(this);
}

RefBase& RefBase::operator=(const RefBase& other) {
    handle_ = other.handle_;
    return *this;
}

RefBase::~RefBase() {
    if (activeCloneScope == nullptr) return;
    // A temporary made during the copy must not be remapped after it is gone.
    auto& refs = activeCloneScope->copiedRefs_;
    auto found = std::find(refs.rbegin(), refs.rend(), this);
    if (found != refs.rend()) refs.erase(std::next(found).base());
}

CloneScope::CloneScope() {
    assert(activeCloneScope == nullptr && "clone scopes do not nest");
    activeCloneScope = this;
}

CloneScope::~CloneScope() { activeCloneScope = nullptr; }

CloneScope* CloneScope::Active() { return activeCloneScope; }

void CloneScope::AddMapping(const Object& original, const Object& copy) {
    mapping_.emplace_back(original.GetHandle(), copy.GetHandle());
}

void CloneScope::Remap() {
    auto bySlot = [](const auto& a, const auto& b) { return a.first.slot < b.first.slot; };
    std::sort(mapping_.begin(), mapping_.end(), bySlot);
    for (RefBase* ref : copiedRefs_) {
        auto found = std::lower_bound(mapping_.begin(), mapping_.end(),
                                      std::pair<Handle, Handle>{ref->handle_, {}}, bySlot);
        if (found != mapping_.end() && found->first == ref->handle_) ref->handle_ = found->second;
    }
    copiedRefs_.clear();
}

}  // namespace engine
