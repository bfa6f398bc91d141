#pragma once
// The table behind one Engine's handles: which object lives in each slot, and in which
// generation. Every Object joins the registry of the engine current when it is made; the
// Engine owns the registry, so two engines share no slots and a handle carries its registry's
// id: a handle from one engine never resolves in another, even where slot and generation match.
//
// Runtime internals: game code uses Ref<T> (Object.h), never this class.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class ObjectRegistry {
public:
    ObjectRegistry();  // takes an id that no other registry of the process has had
    // Objects still registered (ones made outside any scene that outlive their engine) are
    // orphaned: their handles read empty, and their own destruction later touches nothing here.
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    Handle Add(Object& object);
    void Remove(Handle handle);  // the slot's generation moves on: old handles read empty
    Object* Resolve(Handle handle) const;  // nullptr for an empty, stale or foreign handle
    std::size_t LiveCount() const { return slots_.size() - freeSlots_.size(); }

    CloneScope* ActiveCloneScope() const { return cloneScope_; }

private:
    friend class CloneScope;

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };

    std::uint32_t id_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    CloneScope* cloneScope_ = nullptr;  // the Instantiate under way, if any
};

}  // namespace engine
