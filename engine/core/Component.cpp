#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    if (owner_ == nullptr || !owner_->ActiveInHierarchy() || !awoken_) return;
    if (enabled) {
        RunOnEnable();
    } else {
        RunOnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed_ || owner_ == nullptr || !owner_->ActiveInHierarchy()) {
        Log::Warning("routine: not started because '" + (owner_ ? owner_->Name() : std::string("?")) +
                     "' is inactive; activate the object before starting routines on it");
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { Engine::Current().Routines().StopAllOf(*this); }

void Component::RunAwake() {
    if (awoken_ || destroyed_) return;
    awoken_ = true;
    Awake();
}

void Component::RunOnEnable() {
    if (!awoken_ || !enabled_ || enabledCalled_ || destroyed_ || !owner_->ActiveInHierarchy()) return;
    enabledCalled_ = true;
    if (!started_ && !pendingStart_) Engine::Current().QueueStart(*this);
    OnEnable();
}

void Component::RunOnDisable() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    Engine::Current().UnqueueStart(*this);
    OnDisable();
}

void Component::RunOnDestroy() {
    if (!awoken_ || destroyed_) return;
    OnDestroy();
}

void ComponentEvents::TriggerEnter(Component& component, Collider& other) {
    // Like a contact, a trigger is reported to the components of an active object even when
    // they are disabled.
    if (!component.destroyed_ && component.owner_->ActiveInHierarchy()) component.OnTriggerEnter(other);
}

}  // namespace engine
