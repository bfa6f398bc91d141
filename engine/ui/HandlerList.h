#pragma once
// The handlers a control calls, bound in the scene like an editor would bind them: a
// component's method without argument, the same with one bound value, or a free function.
//
//   button.onClick.AddListener(&menu, &MenuScreen::PlayClickSound);
//   button.onClick.AddListener(&menu, &MenuScreen::Restart, 0.5f);      // a bound delay
//   button.onClick.AddListener([] { ... });
//   button.onClick.Invoke();                                                // in binding order
//
// Component targets are held by handle: a destroyed target is skipped, and when a template is
// cloned a target inside the cloned tree is remapped to its copy (free functions are copied as
// they are). Invoke works on a snapshot, so a handler may bind or clear handlers, or destroy the
// control, while the list is being called.

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class HandlerList {
public:
    template <class T>
    void AddListener(T* target, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "AddListener: bind a component's method, or a free function");
        Add(target, [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }

    template <class T, class Param, class Value>
    void AddListener(T* target, void (T::*method)(Param), Value boundValue) {
        static_assert(std::is_base_of_v<Component, T>, "AddListener: bind a component's method, or a free function");
        using Stored = std::decay_t<Param>;
        Add(target, [method, value = Stored(std::move(boundValue))](Component& c) { (static_cast<T&>(c).*method)(value); });
    }

    void AddListener(std::function<void()> function) {
        Entry entry;
        entry.free = std::move(function);
        entries_.push_back(std::move(entry));
    }

    void RemoveAllListeners() { entries_.clear(); }
    std::size_t ListenerCount() const { return entries_.size(); }

    void Invoke() const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (entry.free) {
                entry.free();
            } else if (Component* target = entry.target.Get()) {
                entry.call(*target);
            }
        }
    }

private:
    struct Entry {
        Ref<Component> target;
        std::function<void(Component&)> call;
        std::function<void()> free;
    };

    void Add(Component* target, std::function<void(Component&)> call) {
        Entry entry;
        entry.target = target;
        entry.call = std::move(call);
        entries_.push_back(std::move(entry));
    }

    std::vector<Entry> entries_;
};

}  // namespace engine
