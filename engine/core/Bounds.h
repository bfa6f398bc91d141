#pragma once
// An axis-aligned box in world or local units: centre and half-size (extents).

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size along each axis

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    bool Contains(const Vector3& point) const {
        const Vector3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const {
        const Vector3 d = glm::abs(other.center - center);
        const Vector3 reach = extents + other.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    void Encapsulate(const Vector3& point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    // The box that holds this box after the transform given as a matrix.
    Bounds Transformed(const Matrix4& matrix) const {
        const Vector3 worldCenter = Vector3(matrix * Vector4(center, 1.0f));
        const glm::mat3 linear(matrix);
        Vector3 worldExtents{0.0f};
        for (int axis = 0; axis < 3; ++axis) worldExtents += glm::abs(linear[axis]) * extents[axis];
        return {worldCenter, worldExtents};
    }
};

}  // namespace engine
