#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsRuntime.h"

namespace engine {

using physics_detail::IsFinite;

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center)
    : size_(IsFinite(size) ? glm::abs(size) : Vector3{1.0f}), center_(IsFinite(center) ? center : Vector3{0.0f}) {}

void BoxCollider::SetSize(const Vector3& size) {
    if (!IsFinite(size)) {
        Log::Warning("physics: box collider on '" + Owner().Name() + "' refused a size that is not finite; kept its size");
        return;
    }
    size_ = glm::abs(size);
    ShapeSettingsChanged();
}

void BoxCollider::SetCenter(const Vector3& center) {
    if (!IsFinite(center)) {
        Log::Warning("physics: box collider on '" + Owner().Name() + "' refused a centre that is not finite; kept its centre");
        return;
    }
    center_ = center;
    ShapeSettingsChanged();
}

engine::Bounds BoxCollider::LocalBounds() const { return {center_, size_ * 0.5f}; }

Collider::BuiltShape BoxCollider::BuildShape(const Vector3& scale, bool /*mustBeConvex*/) const {
    // Bullet's box keeps its margin inside the half extents (and shrinks it for thin boxes), so
    // the box's faces are where the size says.
    const Vector3 halfExtents = glm::abs(size_ * scale) * 0.5f;
    BuiltShape built;
    built.shape = std::make_unique<btBoxShape>(physics_detail::ToBullet(halfExtents));
    return built;
}

}  // namespace engine
