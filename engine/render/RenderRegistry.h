#pragma once
// The live components of one render type (cameras, mesh renderers, particle systems, trails,
// lights) in creation order, so that the back end and Camera::Main() can find them without
// walking the scene. A component joins in its constructors and leaves in its destructor;
// ForEachActive skips components of another engine, templates, and inactive or disabled ones.
//
//   RenderRegistry<MeshRenderer>::ForEachActive([](MeshRenderer& renderer) { ... });
//
// Main thread only, like the rest of the runtime.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class RenderRegistry {
public:
    static void Add(T& component) {
        entries_.push_back({&component, Engine::HasCurrent() ? &Engine::Current() : nullptr});
        ++addedCount_;
    }
    static void Remove(T& component) {
        // From the back: objects are mostly destroyed newest first.
        auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                  [&](const Entry& entry) { return entry.component == &component; });
        if (found != entries_.rend()) entries_.erase(std::next(found).base());
    }

    // Calls visit(T&) for every active and enabled component of the current engine, in
    // creation order, until visit returns false (when it returns bool).
    template <class Visit>
    static void ForEachActive(Visit&& visit) {
        if (!Engine::HasCurrent()) return;
        const Engine* current = &Engine::Current();
        // By index: a visit may create components (the list grows). Destroyed components stay
        // listed, skipped, until the frame's safe point frees them.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry entry = entries_[i];
            if (entry.engine != current || !entry.component->IsActiveAndEnabled()) continue;
            if constexpr (std::is_same_v<decltype(visit(*entry.component)), bool>) {
                if (!visit(*entry.component)) return;
            } else {
                visit(*entry.component);
            }
        }
    }

    // Calls visit(T&) for every listed component of the current engine: inactive, disabled and
    // templates too, i.e. everything the scene may show later.
    template <class Visit>
    static void ForEachOfCurrentEngine(Visit&& visit) {
        if (!Engine::HasCurrent()) return;
        const Engine* current = &Engine::Current();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry entry = entries_[i];
            if (entry.engine == current) visit(*entry.component);
        }
    }

    // How many components have ever joined: a change says that new ones may be listed.
    static std::uint64_t AddedCount() { return addedCount_; }

    static std::size_t CountForTesting() { return entries_.size(); }

private:
    struct Entry {
        T* component;
        const Engine* engine;
    };
    static inline std::vector<Entry> entries_;
    static inline std::uint64_t addedCount_ = 0;
};

}  // namespace engine
