#pragma once
// A behaviour attached to a SceneObject. Override the call-backs you need; the runtime calls
// them in this order of life, each transition exactly once:
//
//   Awake        on the first activation of the object (or at creation if already active)
//   OnEnable     on every activation of the object or a parent, and on SetEnabled(true)
//   Start        once, before the component's first Update (start steps run in creation order)
//   Update       every frame while active and enabled;  LateUpdate after every Update
//   OnTriggerEnter(Collider&)   when a physics trigger pair involving the object starts touching
//   OnDisable    on every deactivation, SetEnabled(false), and before OnDestroy
//   OnDestroy    when the component or its object is destroyed
//
// Components used in templates are cloned with their copy constructor: fields are copied and
// Ref<> fields that point into the cloned tree are remapped to the copy.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Engine;
class SceneObject;
class Transform;

// Where a component is in its life. Each call-back moves it on once, so none fires twice.
enum class ComponentLife : std::uint8_t {
    Created,        // not awake yet: its object has not been active in the hierarchy
    Awake,          // Awake ran; not enabled (never yet, or disabled again before its Start)
    AwaitingStart,  // OnEnable ran; in the engine's start queue
    Enabled,        // Start ran; OnEnable ran and OnDisable has not since
    Disabled,       // Start ran; OnDisable ran since the last OnEnable
    Destroyed,      // destroyed: its handle reads empty and no call-back runs again
};

class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    template <class T>
    T* GetComponent() const;  // first component of type T on the same object, or nullptr

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;  // its object is active in the hierarchy and it is enabled
    ComponentLife Life() const { return life_; }

    // Runs the routine until its first wait, inside this call. The routine ends when this
    // object is deactivated or destroyed, or when it is stopped. On an inactive object the
    // routine is not started and the handle reads as finished.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

protected:
    Component() = default;
    Component(const Component& other);  // copies settings (the enabled flag), not life state
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class ComponentEvents;

    using CloneFunction = Component* (*)(const Component&);

    // Each runs its call-back when the life state allows it, and moves the state on.
    void RunAwake();
    void RunOnEnable();
    void RunOnDisable();
    void RunOnDestroy();
    // After OnDestroy: routines stopped, out of the start queue, the handle released.
    void MarkDestroyed(Engine& engine);

    bool IsAwake() const { return life_ != ComponentLife::Created && life_ != ComponentLife::Destroyed; }
    bool IsEnableCalled() const { return life_ == ComponentLife::AwaitingStart || life_ == ComponentLife::Enabled; }
    bool HasStarted() const { return life_ == ComponentLife::Enabled || life_ == ComponentLife::Disabled; }
    bool IsDestroyed() const { return life_ == ComponentLife::Destroyed; }

    SceneObject* owner_ = nullptr;
    CloneFunction clone_ = nullptr;
    std::uint64_t creationSequence_ = 0;
    std::uint32_t firstRoutineSlot_ = kNoRoutineSlot;
    bool enabled_ = true;  // the setting; whether OnEnable has run is in life_
    ComponentLife life_ = ComponentLife::Created;
};

// The one way for runtime subsystems outside core (physics) to deliver call-backs.
class ComponentEvents {
public:
    static void TriggerEnter(Component& component, Collider& other);
};

}  // namespace engine

#include "engine/core/SceneObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
