#pragma once
// Static names for per-engine values. A class keeps its "statics" (events, flags, the live
// instance) in a struct that each Engine holds as state (EngineState.h), and declares static
// proxies that reach the current engine's copy, so code keeps reading like statics:
//
//   struct GameStatics {
//       engine::Event<GameState> stateChanged = engine::Event<GameState>::WithNoOpHandler();
//       bool isRestart = false;
//       engine::Ref<GameManager> instance;
//   };
//   static inline engine::PerEngineEvent<&GameStatics::stateChanged> GameStateChanged;
//   static inline engine::PerEngineValue<&GameStatics::isRestart> isRestart;
//   static inline engine::PerEngineRef<&GameStatics::instance> instance_;
//
//   GameManager::GameStateChanged.Subscribe(this, &UIManager::OnState);  // this engine's event
//   if (GameManager::isRestart) ...;   GameManager::isRestart = true;
//
// The struct is made with its default member values when an engine first touches it and goes
// with the engine, so a new engine starts from the program's first state. Every use asserts
// that an engine exists.

#include <functional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

namespace detail {
template <class MemberPointer>
struct MemberOf;
template <class State, class Value>
struct MemberOf<Value State::*> {
    using StateType = State;
    using ValueType = Value;
};

template <auto Member>
auto& CurrentEngineValue() {
    using State = typename MemberOf<decltype(Member)>::StateType;
    return Engine::Current().State<State>().*Member;
}
}  // namespace detail

// A plain value (a flag, a number): reads convert, assignments write the current engine's copy.
template <auto Member>
class PerEngineValue {
public:
    using Value = typename detail::MemberOf<decltype(Member)>::ValueType;

    operator Value() const { return detail::CurrentEngineValue<Member>(); }
    const PerEngineValue& operator=(const Value& value) const {
        detail::CurrentEngineValue<Member>() = value;
        return *this;
    }
    Value& Get() const { return detail::CurrentEngineValue<Member>(); }
};

// An Event<Arg> with the interface of Event.h.
template <auto Member>
class PerEngineEvent {
public:
    using EventType = typename detail::MemberOf<decltype(Member)>::ValueType;

    template <class T, class Method>
    void Subscribe(T* target, Method method) const {
        Get().Subscribe(target, method);
    }
    template <class T, class Method>
    void Unsubscribe(T* target, Method method) const {
        Get().Unsubscribe(target, method);
    }
    template <class Function>
    void Subscribe(Function&& function) const {
        Get().Subscribe(std::forward<Function>(function));
    }
    template <class Arg>
    void Raise(Arg&& value) const {
        Get().Raise(std::forward<Arg>(value));
    }
    bool HasHandlers() const { return Get().HasHandlers(); }
    std::size_t HandlerCount() const { return Get().HandlerCount(); }
    void Clear() const { Get().Clear(); }
    EventType& Get() const { return detail::CurrentEngineValue<Member>(); }
};

// A Ref<T> with the interface of Object.h: Get, ->, bool, comparison and assignment.
template <auto Member>
class PerEngineRef {
public:
    using RefType = typename detail::MemberOf<decltype(Member)>::ValueType;

    auto* Get() const { return Slot().Get(); }
    auto* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    template <class Other>
    bool operator==(const Other& other) const {
        return Slot() == other;
    }
    template <class Target>
    const PerEngineRef& operator=(Target&& target) const {
        Slot() = RefType(std::forward<Target>(target));
        return *this;
    }
    RefType& Slot() const { return detail::CurrentEngineValue<Member>(); }
};

}  // namespace engine
