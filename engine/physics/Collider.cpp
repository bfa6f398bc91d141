/*
 * Ties a collider's component life to the physics world: enabling registers it, while disabling,
 * destroying or deleting it removes it. Setting changes made in between are passed on to the
 * world, which holds the Bullet side in runtime_.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsRuntime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : creationSequence_(physics_detail::NextCreationSequence()) {}

// The copy takes its own place in the creation order and starts unregistered, with no runtime_.
Collider::Collider(const Collider& other)
    : Component(other), creationSequence_(physics_detail::NextCreationSequence()), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    if (runtime_ && runtime_->world) runtime_->world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    if (runtime_ && runtime_->world) runtime_->world->RefreshCollider(*this);
}

void Collider::ShapeSettingsChanged() {
    // Counted even while unregistered, so a shape kept from an earlier registration can be
    // recognised as outdated by its builtRevision.
    ++shapeRevision_;
    if (runtime_ && runtime_->world) runtime_->world->RefreshCollider(*this);
}

engine::Bounds Collider::Bounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorldMatrix()); }

engine::Rigidbody* Collider::Rigidbody() const {
    for (const Transform* node = &GetTransform(); node != nullptr; node = node->Parent()) {
        // A disabled body does not end the search; an enabled one further up still claims the
        // collider.
        if (engine::Rigidbody* body = node->Owner().GetComponent<engine::Rigidbody>(); body && body->Enabled()) {
            return body;
        }
    }
    return nullptr;
}

void Collider::OnEnable() { PhysicsWorld::Of(Engine::Current()).AddCollider(*this); }

void Collider::OnDisable() {
    if (runtime_ && runtime_->world) runtime_->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (runtime_ && runtime_->world) runtime_->world->RemoveCollider(*this);
}

}  // namespace engine
