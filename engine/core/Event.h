#pragma once
// An event with one argument, raised synchronously in subscription order. The game's "static"
// events are one per engine, declared through PerEngineEvent (PerEngine.h) with this interface.
//
//   Event<GameState> stateChanged = Event<GameState>::WithNoOpHandler();
//   GameManager::GameStateChanged.Subscribe(this, &UIManager::OnGameStateChanged);   // OnEnable
//   GameManager::GameStateChanged.Unsubscribe(this, &UIManager::OnGameStateChanged); // OnDisable
//   GameStateChanged.Raise(GameState::Playing);
//
// Raising works on a snapshot of the handlers, so a handler may subscribe or unsubscribe any
// handler while the event is being raised; the change applies from the next raise. Handlers
// on components are skipped once their component is destroyed.

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class Arg>
class Event {
public:
    Event() = default;
    // An event that starts holding one handler that does nothing.
    static Event WithNoOpHandler() {
        Event event;
        event.Subscribe([](Arg) {});
        return event;
    }

    template <class T>
    void Subscribe(T* target, void (T::*method)(Arg)) {
        Handler handler;
        handler.target = target;
        if constexpr (std::is_base_of_v<Object, T>) handler.targetHandle = target->GetHandle();
        handler.isMember = true;
        static_assert(sizeof(method) <= sizeof(handler.methodBytes), "member pointer too large");
        std::memcpy(handler.methodBytes, &method, sizeof(method));
        handler.methodSize = sizeof(method);
        handler.call = [target, method](Arg value) { (target->*method)(value); };
        Change([&](std::vector<Handler>& list) { list.push_back(std::move(handler)); });
    }

    // Removes the most recent subscription of this target and method, if any.
    template <class T>
    void Unsubscribe(T* target, void (T::*method)(Arg)) {
        Change([&](std::vector<Handler>& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->isMember && it->target == target && it->methodSize == sizeof(method) &&
                    std::memcmp(it->methodBytes, &method, sizeof(method)) == 0) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    // A free handler (lambda, function); it cannot be unsubscribed one by one.
    void Subscribe(std::function<void(Arg)> function) {
        Handler handler;
        handler.call = std::move(function);
        Change([&](std::vector<Handler>& list) { list.push_back(std::move(handler)); });
    }

    void Raise(Arg value) const {
        std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& handler : *snapshot) {
            if (!handler.targetHandle.IsEmpty() && Object::Resolve(handler.targetHandle) == nullptr) continue;
            handler.call(value);
        }
    }

    bool HasHandlers() const { return handlers_ && !handlers_->empty(); }
    std::size_t HandlerCount() const { return handlers_ ? handlers_->size() : 0; }
    void Clear() { handlers_.reset(); }

private:
    struct Handler {
        std::function<void(Arg)> call;
        const void* target = nullptr;
        Handle targetHandle;
        alignas(std::max_align_t) unsigned char methodBytes[2 * sizeof(void*)] = {};
        std::size_t methodSize = 0;
        bool isMember = false;
    };

    template <class Edit>
    void Change(Edit&& edit) {
        auto next = handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_)
                              : std::make_shared<std::vector<Handler>>();
        edit(*next);
        handlers_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace engine
