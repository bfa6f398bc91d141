#pragma once
// The live components of one render type (cameras, mesh renderers, particle systems, trails,
// lights, canvases, world texts) in creation order, so that the back end and Camera::Main() can
// find them without walking the scene. The lists are the Engine's own (Engine::State), so two
// engines in one process share none and a test needs no resets.
//
// A component joins by deriving from RenderListed<Self>: listed in the engine current at its
// construction, copies included (a template's clone is listed as itself), and unlisted at its
// destruction. Its copy constructor can then stay `= default`.
//
//   class Light : public Component, public RenderListed<Light> { ... };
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
class RenderRegistry;

template <class T>
class RenderListed {
protected:
    RenderListed() { Join(); }
    RenderListed(const RenderListed&) { Join(); }
    RenderListed& operator=(const RenderListed&) = delete;
    ~RenderListed();

private:
    friend class RenderRegistry<T>;
    void Join();

    Engine* engine_ = nullptr;  // the engine whose list holds this one; nullptr: none existed
};

template <class T>
class RenderRegistry {
public:
    // Calls visit(T&) for every active and enabled component of the current engine, in
    // creation order, until visit returns false (when it returns bool).
    template <class Visit>
    static void ForEachActive(Visit&& visit) {
        List* list = CurrentList();
        if (list == nullptr) return;
        // By index: a visit may create components (the list grows). Destroyed components stay
        // listed, skipped, until the frame's safe point frees them.
        for (std::size_t i = 0; i < list->entries.size(); ++i) {
            T& component = static_cast<T&>(*list->entries[i]);
            if (!component.IsActiveAndEnabled()) continue;
            if constexpr (std::is_same_v<decltype(visit(component)), bool>) {
                if (!visit(component)) return;
            } else {
                visit(component);
            }
        }
    }

    // Calls visit(T&) for every listed component of the current engine: inactive, disabled and
    // templates too, i.e. everything the scene may show later.
    template <class Visit>
    static void ForEachOfCurrentEngine(Visit&& visit) {
        List* list = CurrentList();
        if (list == nullptr) return;
        for (std::size_t i = 0; i < list->entries.size(); ++i) visit(static_cast<T&>(*list->entries[i]));
    }

    // How many components have ever joined the current engine's list: a change says that new
    // ones may be listed.
    static std::uint64_t AddedCount() {
        const List* list = CurrentList();
        return list != nullptr ? list->addedCount : 0;
    }

    // Listed components of the engine, live or awaiting the frame's safe point.
    static std::size_t CountIn(const Engine& engine) {
        const List* list = engine.FindState<List>();
        return list != nullptr ? list->entries.size() : 0;
    }

private:
    friend class RenderListed<T>;

    struct List {
        std::vector<RenderListed<T>*> entries;  // creation order
        std::uint64_t addedCount = 0;
    };

    static List* CurrentList() { return Engine::HasCurrent() ? Engine::Current().FindState<List>() : nullptr; }

    static void Add(RenderListed<T>& listed, Engine& engine) {
        List& list = engine.State<List>();
        list.entries.push_back(&listed);
        ++list.addedCount;
    }
    static void Remove(RenderListed<T>& listed, Engine& engine) {
        List* list = engine.FindState<List>();
        if (list == nullptr) return;
        // From the back: objects are mostly destroyed newest first.
        auto found = std::find(list->entries.rbegin(), list->entries.rend(), &listed);
        if (found != list->entries.rend()) list->entries.erase(std::next(found).base());
    }
};

template <class T>
void RenderListed<T>::Join() {
    if (!Engine::HasCurrent()) return;
    engine_ = &Engine::Current();
    RenderRegistry<T>::Add(*this, *engine_);
}

template <class T>
RenderListed<T>::~RenderListed() {
    // The engine frees its objects before its state, so its list is still there.
    if (engine_ != nullptr) RenderRegistry<T>::Remove(*this, *engine_);
}

}  // namespace engine
