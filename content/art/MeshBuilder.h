#pragma once
// Builds the low-poly models of the game in code: convex parts (boxes, tapered blocks,
// cylinders, cones, faceted balls), each in one colour, merged into one mesh with flat
// normals and vertex colours. Every face gets its own corners, so the lighting shows facets.
//
//   art::MeshBuilder car;
//   car.Box({1.8f, 0.6f, 4.0f}, {0.0f, 0.6f, 0.0f}, bodyColor);
//   car.Cylinder(art::Axis::X, 0.35f, 0.3f, {0.9f, 0.35f, 1.3f}, 10, tyreColor);
//   std::shared_ptr<engine::Mesh> mesh = car.Build("Hatchback");
//
// Parts must be convex: each face is turned to look away from the part's centre, so the
// corners may be given in any order. Meshes are drawn with a white material so that the
// vertex colours show as they are; a tinted material multiplies them (the ground pieces).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace content::art {

enum class Axis { X, Y, Z };

class MeshBuilder {
public:
    // An axis-aligned box of `size` centred on `center`.
    MeshBuilder& Box(const engine::Vector3& size, const engine::Vector3& center, const engine::Color& color);
    // A block whose bottom rectangle (at bottomY) and top rectangle (at topY) differ: cabins with
    // sloping windscreens, roofs, rocks. Each rectangle is {minX, minZ, maxX, maxZ}.
    MeshBuilder& Block(const engine::Vector4& bottomRect, float bottomY, const engine::Vector4& topRect, float topY,
                       const engine::Color& color);
    // A prism of `sides` faces around `axis`, `length` long, centred on `center`.
    MeshBuilder& Cylinder(Axis axis, float radius, float length, const engine::Vector3& center, int sides,
                          const engine::Color& color);
    // A cone standing on its base (centre `baseCenter`), pointing up.
    MeshBuilder& Cone(float radius, float height, const engine::Vector3& baseCenter, int sides, const engine::Color& color);
    // A faceted ball of the given radii (an ellipsoid) with `rings` bands of `sides` faces.
    MeshBuilder& Ball(const engine::Vector3& radii, const engine::Vector3& center, int sides, int rings,
                      const engine::Color& color);
    // A triangle seen from the side `outside` points to (no centre needed).
    MeshBuilder& Triangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                          const engine::Vector3& outside, const engine::Color& color);

    std::size_t VertexCount() const { return positions_.size(); }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    void Face(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
              const engine::Vector3& partCenter, const engine::Color& color);
    void Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, const engine::Vector3& d,
              const engine::Vector3& partCenter, const engine::Color& color);

    std::vector<engine::Vector3> positions_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Color> colors_;
    std::vector<std::uint32_t> indices_;
};

// A colour made lighter (amount > 0) or darker (amount < 0), towards white or black.
engine::Color Shade(const engine::Color& color, float amount);

}  // namespace content::art
