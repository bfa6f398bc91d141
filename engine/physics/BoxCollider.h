#pragma once
// A box collider: a box of `size` around `center`, both in the object's local units (the
// object's scale then applies).
//
//   auto& box = object.AddComponent<BoxCollider>(Vector3{2, 1, 4});
//   box.SetCenter({0, 0.5f, 0});

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const Vector3& size = Vector3{1.0f}, const Vector3& center = Vector3{0.0f});
    BoxCollider(const BoxCollider& other) = default;

    const Vector3& BoxSize() const { return size_; }  // the collider's own size, scale not applied
    void SetSize(const Vector3& size);                 // negative components count as positive
    const Vector3& Center() const { return center_; }  // local units
    void SetCenter(const Vector3& center);

protected:
    engine::Bounds LocalBounds() const override;
    BuiltShape BuildShape(const Vector3& scale, bool mustBeConvex) const override;
    Vector3 LocalCenter() const override { return center_; }

private:
    Vector3 size_;
    Vector3 center_;
};

}  // namespace engine
