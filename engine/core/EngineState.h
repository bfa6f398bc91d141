#pragma once
// State that a module above the core keeps per Engine: render tables, the 2D painters, the
// game's events and single-instance references. The core cannot name those types, so the
// Engine holds them by type: made on first use, destroyed with the engine after its objects
// (a component that unregisters itself on destruction still finds its table). Two engines in
// one process therefore share nothing, and a test needs no hand resets between engines.
//
//   struct MeshTable { std::vector<MeshRenderer*> renderers; };
//   MeshTable& table = Engine::Current().State<MeshTable>();
//
// A type's slot is a small index fixed at first use in the process, so a look-up is one index
// into a vector, cheap enough for every frame.

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class EngineStateTable {
public:
    EngineStateTable() = default;
    EngineStateTable(const EngineStateTable&) = delete;
    EngineStateTable& operator=(const EngineStateTable&) = delete;
    ~EngineStateTable() { Clear(); }

    template <class T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        if (slot >= entries_.size()) entries_.resize(slot + 1);
        Entry& entry = entries_[slot];
        if (!entry.value) {
            entry.value = new T();
            entry.destroy = [](void* value) { delete static_cast<T*>(value); };
            order_.push_back(slot);
        }
        return *static_cast<T*>(entry.value);
    }

    template <class T>
    T* Find() const {
        const std::size_t slot = SlotOf<T>();
        return slot < entries_.size() ? static_cast<T*>(entries_[slot].value) : nullptr;
    }

    // Newest first, so a state made while another was being made (and that may use it) goes
    // before the one it uses.
    void Clear() {
        while (!order_.empty()) {
            Entry& entry = entries_[order_.back()];
            order_.pop_back();
            void* value = entry.value;
            entry.value = nullptr;
            entry.destroy(value);
        }
    }

private:
    struct Entry {
        void* value = nullptr;
        void (*destroy)(void*) = nullptr;
    };

    static std::size_t NextSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    std::vector<Entry> entries_;
    std::vector<std::size_t> order_;  // slots in the order their values were made
};

}  // namespace engine
