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
// A builder made with Detail::Distant makes the same model for the far distance, where it
// covers a few dozen pixels in the fog: round parts get fewer facets, parts smaller than
// kSmallestDistantPartUnits and faces looking straight down are left out, and the mesh's name
// gets "_distant". Renderers draw it through MeshRenderer::SetDistantMesh.
//
// A builder told to ClusterBy(cell sizes) groups its triangles by the cell (on the ground, x
// and z) that their part's centre falls in, and gives the mesh one cluster per cell (Mesh.h):
// a wide roadside piece is then drawn only where the camera sees it.
//
// Parts must be convex: each face is turned to look away from the part's centre, so the
// corners may be given in any order. Meshes are drawn with a white material so that the
// vertex colours show as they are; a tinted material multiplies them (the ground pieces).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace content::art {

enum class Axis { X, Y, Z };
enum class Detail { Full, Distant };

// Which faces of a box or block to make: leave out the ones nothing can see (the underside of
// paint on a road, the ends of blocks laid end to end) and they cost nothing to draw.
using BoxFaces = unsigned;
inline constexpr BoxFaces kFaceBottom = 1u << 0;
inline constexpr BoxFaces kFaceTop = 1u << 1;
inline constexpr BoxFaces kFaceBack = 1u << 2;   // towards -z
inline constexpr BoxFaces kFaceRight = 1u << 3;  // towards +x
inline constexpr BoxFaces kFaceFront = 1u << 4;  // towards +z
inline constexpr BoxFaces kFaceLeft = 1u << 5;   // towards -x
inline constexpr BoxFaces kAllFaces = 63u;

inline constexpr float kSmallestDistantPartUnits = 0.35f;
inline constexpr std::string_view kDistantNameSuffix = "_distant";

class MeshBuilder {
public:
    explicit MeshBuilder(Detail detail = Detail::Full) : detail_(detail) {}
    Detail GetDetail() const { return detail_; }

    // An axis-aligned box of `size` centred on `center`.
    MeshBuilder& Box(const engine::Vector3& size, const engine::Vector3& center, const engine::Color& color,
                     BoxFaces faces = kAllFaces);
    // A block whose bottom rectangle (at bottomY) and top rectangle (at topY) differ: cabins with
    // sloping windscreens, roofs, rocks. Each rectangle is {minX, minZ, maxX, maxZ}.
    MeshBuilder& Block(const engine::Vector4& bottomRect, float bottomY, const engine::Vector4& topRect, float topY,
                       const engine::Color& color,
                       BoxFaces faces = kAllFaces);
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

    // From now on, parts go into clusters of cells this large on the ground (x, z; units).
    MeshBuilder& ClusterBy(const engine::Vector2& cellUnits);

    std::size_t VertexCount() const { return positions_.size(); }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    int Facets(int sides) const;          // round parts' facets at this detail
    int Rings(int rings) const;
    bool TooSmall(const engine::Vector3& size) const;  // left out at this detail

    void Face(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
              const engine::Vector3& partCenter, const engine::Color& color);
    void Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, const engine::Vector3& d,
              const engine::Vector3& partCenter, const engine::Color& color);

    Detail detail_;
    std::optional<engine::Vector2> clusterCellUnits_;
    // Per triangle when clustering: its part's cell, as (x, z) cell numbers.
    std::vector<std::pair<int, int>> cellOfTriangle_;
    std::vector<engine::Vector3> positions_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Color> colors_;
    std::vector<std::uint32_t> indices_;
};

// A colour made lighter (amount > 0) or darker (amount < 0), towards white or black.
engine::Color Shade(const engine::Color& color, float amount);

}  // namespace content::art
