/*
 * Moves a component through its life states and hands its routines to the current engine's
 * scheduler. RunAwake, RunOnEnable and RunOnDisable test life_, move it on and then make the
 * call-back, so a call-back that re-enters them sees the new state. The first enabling also puts
 * the component in the engine's start queue, and the engine's start pass takes it from there to
 * Enabled. Destruction takes two steps: RunOnDestroy, then MarkDestroyed.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && owner_ != nullptr && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) return;
    enabled_ = enabled;
    // On an inactive object, or before Awake, only the flag is stored; RunOnEnable reads it when
    // the object is activated.
    if (owner_ == nullptr || !owner_->ActiveInHierarchy() || !IsAwake()) return;
    if (enabled) {
        RunOnEnable();
    } else {
        RunOnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (IsDestroyed() || owner_ == nullptr || !owner_->ActiveInHierarchy()) {
        Log::Warning("routine: not started because '" + (owner_ ? owner_->Name() : std::string("?")) +
                     "' is inactive; activate the object before starting routines on it");
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { Engine::Current().Routines().StopAllOf(*this); }

void Component::RunAwake() {
    if (life_ != ComponentLife::Created) return;
    life_ = ComponentLife::Awake;
    Awake();
}

void Component::RunOnEnable() {
    if (!IsAwake() || !enabled_ || IsEnableCalled() || !owner_->ActiveInHierarchy()) return;
    if (life_ == ComponentLife::Awake) {
        life_ = ComponentLife::AwaitingStart;
        Engine::Current().QueueStart(*this);
    } else {
        life_ = ComponentLife::Enabled;  // from Disabled
    }
    OnEnable();
}

void Component::RunOnDisable() {
    if (life_ == ComponentLife::AwaitingStart) {
        // Disabled before its Start: going back to Awake rather than Disabled makes the next
        // enabling queue it again, so Start is put off, not lost.
        life_ = ComponentLife::Awake;
        Engine::Current().UnqueueStart(*this);
    } else if (life_ == ComponentLife::Enabled) {
        life_ = ComponentLife::Disabled;
    } else {
        return;
    }
    OnDisable();
}

void Component::RunOnDestroy() {
    // The state moves on in MarkDestroyed, once the whole tree has had its OnDestroy.
    if (!IsAwake()) return;
    OnDestroy();
}

void Component::MarkDestroyed(Engine& engine) {
    engine.Routines().StopAllOf(*this);
    // Must come before life_ is overwritten, or the test fails and the queue keeps the pointer.
    if (life_ == ComponentLife::AwaitingStart) engine.UnqueueStart(*this);
    life_ = ComponentLife::Destroyed;
    ReleaseHandle();
}

void ComponentEvents::TriggerEnter(Component& component, Collider& other) {
    // Like a contact, a trigger is reported to the components of an active object even when
    // they are disabled.
    if (!component.IsDestroyed() && component.owner_->ActiveInHierarchy()) component.OnTriggerEnter(other);
}

}  // namespace engine
