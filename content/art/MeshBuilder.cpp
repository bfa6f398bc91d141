/*
 * Turns simple convex parts into flat-shaded triangles held in parallel lists, then packs those
 * lists into a mesh. The part methods work out corners and a point inside the part, and pass both
 * to Face, directly or through Quad; Face settles which way a triangle looks and appends it. The
 * detail level is fixed at construction and thins or drops geometry on the way in. ClusterBy
 * affects the parts added after it, so it belongs before them. Build copies what has been
 * collected and leaves the builder unchanged, so more parts may follow.
 */
#include "content/art/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace content::art {

using engine::Color;
using engine::Vector3;

// At distant detail 60 percent of the sides are kept, rounded up, with a floor of 4: 12 sides give
// 7.2 and so 8, while 3 sides become 4.
int MeshBuilder::Facets(int sides) const {
    if (detail_ == Detail::Full) return sides;
    return std::max(4, static_cast<int>(std::ceil(static_cast<float>(sides) * 0.6f)));
}

int MeshBuilder::Rings(int rings) const { return detail_ == Detail::Full ? rings : std::max(3, rings - 1); }

// The largest dimension decides, so a long thin part stays however narrow it is, and callers may
// give the dimensions in any order.
bool MeshBuilder::TooSmall(const Vector3& size) const {
    return detail_ == Detail::Distant && std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)}) < kSmallestDistantPartUnits;
}

// Appends one triangle. partCenter must lie off the triangle's plane, on the inner side: in the
// plane the dot product is zero, and the order of the corners alone would decide the facing.
void MeshBuilder::Face(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& partCenter,
                       const Color& color) {
    Vector3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    // This has to come before the division, which would otherwise give a normal of NaNs. A ball's
    // top ring gets here, where two corners meet at the pole.
    if (length < 1e-9f) return;  // a degenerate sliver (a cone's tip, a zero-size box side)
    normal /= length;
    const Vector3 centroid = (a + b + c) / 3.0f;
    // The front face is where the corners run clockwise and the cross product points: turn the
    // triangle round when that side faces the part's inside.
    const bool flip = glm::dot(normal, centroid - partCenter) < 0.0f;
    // From far away the camera is always above: undersides are never seen.
    if (detail_ == Detail::Distant && (flip ? -normal.y : normal.y) < -0.99f) return;
    const auto first = static_cast<std::uint32_t>(positions_.size());
    positions_.insert(positions_.end(), {a, flip ? c : b, flip ? b : c});
    normals_.insert(normals_.end(), 3, flip ? -normal : normal);
    colors_.insert(colors_.end(), 3, color);
    indices_.insert(indices_.end(), {first, first + 1, first + 2});
    if (clusterCellUnits_) {
        // The part's centre picks the cell, not the triangle's, so a part stays together. Floor
        // keeps negative positions apart from positive ones: with cells of 10, x = -3 gives cell
        // -1 and x = 3 gives cell 0.
        const engine::Vector2 cell = glm::floor(engine::Vector2{partCenter.x, partCenter.z} / *clusterCellUnits_);
        cellOfTriangle_.emplace_back(static_cast<int>(cell.x), static_cast<int>(cell.y));
    }
}

// The corners must run round the outline, as the split is along a to c. Each half finds its own
// facing, and a half that collapses is dropped without the other.
void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& partCenter,
                       const Color& color) {
    Face(a, b, c, partCenter, color);
    Face(a, c, d, partCenter, color);
}

MeshBuilder& MeshBuilder::Box(const Vector3& size, const Vector3& center, const Color& color, BoxFaces faces) {
    const Vector3 h = size * 0.5f;
    return Block({center.x - h.x, center.z - h.z, center.x + h.x, center.z + h.z}, center.y - h.y,
                 {center.x - h.x, center.z - h.z, center.x + h.x, center.z + h.z}, center.y + h.y, color, faces);
}

MeshBuilder& MeshBuilder::Block(const engine::Vector4& bottomRect, float bottomY, const engine::Vector4& topRect, float topY,
                                const Color& color, BoxFaces faces) {
    const Vector3 extent{std::max(bottomRect.z - bottomRect.x, topRect.z - topRect.x), topY - bottomY,
                         std::max(bottomRect.w - bottomRect.y, topRect.w - topRect.y)};
    if (TooSmall(extent)) return *this;
    // Corners 0..3 round the bottom, 4..7 round the top, in the same order.
    const auto ring = [](const engine::Vector4& r, float y) {
        return std::array<Vector3, 4>{Vector3{r.x, y, r.y}, Vector3{r.z, y, r.y}, Vector3{r.z, y, r.w}, Vector3{r.x, y, r.w}};
    };
    const std::array<Vector3, 4> bottom = ring(bottomRect, bottomY);
    const std::array<Vector3, 4> top = ring(topRect, topY);
    // The mean of the eight corners lies inside a tapered block too, which lets Face orient the
    // sloping sides.
    Vector3 center{0.0f};
    for (int i = 0; i < 4; ++i) center += bottom[i] + top[i];
    center /= 8.0f;
    // A block as flat as paint still needs its centre below the top, or the top would face down.
    if (topY - bottomY < 1e-4f) center.y = topY - 1.0f;
    if ((faces & kFaceBottom) != 0) Quad(bottom[0], bottom[1], bottom[2], bottom[3], center, color);
    if ((faces & kFaceTop) != 0) Quad(top[0], top[1], top[2], top[3], center, color);
    // Side i runs from corner i to corner i + 1: -z, +x, +z, -x.
    constexpr BoxFaces kSides[4] = {kFaceBack, kFaceRight, kFaceFront, kFaceLeft};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if ((faces & kSides[i]) != 0) Quad(bottom[i], bottom[j], top[j], top[i], center, color);
    }
    return *this;
}

namespace {

// The point at `angle` on a circle of `radius` around `axis` through `center`.
Vector3 OnCircle(Axis axis, const Vector3& center, float radius, float angle, float along) {
    const float u = radius * std::cos(angle);
    const float v = radius * std::sin(angle);
    switch (axis) {
        case Axis::X: return center + Vector3{along, u, v};
        case Axis::Y: return center + Vector3{u, along, v};
        case Axis::Z: return center + Vector3{u, v, along};
    }
    return center;
}

}  // namespace

MeshBuilder& MeshBuilder::Cylinder(Axis axis, float radius, float length, const Vector3& center, int sides,
                                   const Color& color) {
    if (TooSmall({radius * 2.0f, radius * 2.0f, length})) return *this;
    sides = std::max(Facets(sides), 3);
    const float half = length * 0.5f;
    const Vector3 capA = OnCircle(axis, center, 0.0f, 0.0f, -half);
    const Vector3 capB = OnCircle(axis, center, 0.0f, 0.0f, half);
    for (int i = 0; i < sides; ++i) {
        // Half a step of turn puts a flat face at the bottom: wheels stand on a face.
        const float a0 = (static_cast<float>(i) + 0.5f) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
        // With 10 sides a step is 36 degrees, and corners fall at 162 and 198, either side of 180,
        // which is straight down when the axis is x. An odd count would put a corner there.
        const float a1 = (static_cast<float>(i) + 1.5f) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
        const Vector3 p0 = OnCircle(axis, center, radius, a0, -half);
        const Vector3 p1 = OnCircle(axis, center, radius, a1, -half);
        const Vector3 q0 = OnCircle(axis, center, radius, a0, half);
        const Vector3 q1 = OnCircle(axis, center, radius, a1, half);
        Quad(p0, p1, q1, q0, center, color);
        Face(capA, p0, p1, center, Shade(color, -0.15f));
        Face(capB, q0, q1, center, Shade(color, -0.15f));
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, const Vector3& baseCenter, int sides, const Color& color) {
    if (TooSmall({radius * 2.0f, height, radius * 2.0f})) return *this;
    sides = std::max(Facets(sides), 3);
    const Vector3 tip = baseCenter + Vector3{0.0f, height, 0.0f};
    // A point a quarter of the way up is off the base's plane and within the slopes. Using
    // baseCenter itself would give Face a zero dot product for the base.
    const Vector3 inside = baseCenter + Vector3{0.0f, height * 0.25f, 0.0f};
    for (int i = 0; i < sides; ++i) {
        const float a0 = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
        const float a1 = static_cast<float>(i + 1) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
        const Vector3 p0 = OnCircle(Axis::Y, baseCenter, radius, a0, 0.0f);
        const Vector3 p1 = OnCircle(Axis::Y, baseCenter, radius, a1, 0.0f);
        Face(p0, p1, tip, inside, color);
        Face(baseCenter, p0, p1, inside, Shade(color, -0.2f));
    }
    return *this;
}

MeshBuilder& MeshBuilder::Ball(const Vector3& radii, const Vector3& center, int sides, int rings, const Color& color) {
    if (TooSmall(radii * 2.0f)) return *this;
    sides = std::max(Facets(sides), 3);
    rings = std::max(Rings(rings), 2);
    // Ring 0 is the top pole and the last ring the bottom one. Side numbers are not wrapped: the
    // one after the last comes out a full turn on, at the first corner again.
    const auto point = [&](int ring, int side) {
        const float polar = static_cast<float>(ring) * std::numbers::pi_v<float> / static_cast<float>(rings);
        // Alternate rings are turned half a step, which breaks up the banding of a UV sphere.
        const float azimuth = (static_cast<float>(side) + 0.5f * static_cast<float>(ring % 2)) * 2.0f *
                              std::numbers::pi_v<float> / static_cast<float>(sides);
        const Vector3 unit{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
        return center + unit * radii;
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int side = 0; side < sides; ++side) {
            const Vector3 a = point(ring, side), b = point(ring, side + 1);
            const Vector3 c = point(ring + 1, side + 1), d = point(ring + 1, side);
            Face(a, b, c, center, color);
            Face(a, c, d, center, color);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outside,
                                   const Color& color) {
    const Vector3 centroid = (a + b + c) / 3.0f;
    // The centre given to Face sits 0.01 units behind the triangle, opposite to outside, so the
    // dot product favours that side. outside must not be a zero vector, which cannot be
    // normalised.
    Face(a, b, c, centroid - glm::normalize(outside) * 0.01f, color);
    return *this;
}

MeshBuilder& MeshBuilder::ClusterBy(const engine::Vector2& cellUnits) {
    // Parts added before had no cell: they stay in the cell of the origin.
    cellOfTriangle_.resize(indices_.size() / 3, {0, 0});
    // The minimum keeps Face from dividing by zero. Calling this again with another size leaves
    // earlier triangles with the cell numbers worked out from the old one.
    clusterCellUnits_ = glm::max(cellUnits, engine::Vector2(1e-3f));
    return *this;
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    if (detail_ == Detail::Distant) name += kDistantNameSuffix;
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    if (!clusterCellUnits_) {
        mesh->SetGeometry(positions_, indices_);
        mesh->SetNormals(normals_);
        mesh->SetColors(colors_);
        return mesh;
    }
    // Every triangle has its own three corners (Face), so triangles move with their corners:
    // put them in cell order, keeping the order of parts within a cell.
    std::vector<std::size_t> order(cellOfTriangle_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Pairs compare by x and then z, which brings equal cells together. Triangles in cells (0,0),
    // (1,0), (0,0) come out in the order 0, 2, 1, making one cluster of 6 indices and one of 3.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cellOfTriangle_[a] < cellOfTriangle_[b]; });
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<engine::MeshCluster> clusters;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t from = order[k] * 3;
        // Each triangle adds three vertices and three indices, so this number is at once its first
        // vertex and its place in the index list, and a cluster can start from it.
        const auto first = static_cast<std::uint32_t>(positions.size());
        if (k == 0 || cellOfTriangle_[order[k]] != cellOfTriangle_[order[k - 1]]) {
            clusters.push_back({first, 0, engine::Bounds{positions_[from], Vector3(0.0f)}});
        }
        engine::MeshCluster& cluster = clusters.back();
        for (std::size_t corner = from; corner < from + 3; ++corner) {
            positions.push_back(positions_[corner]);
            normals.push_back(normals_[corner]);
            colors.push_back(colors_[corner]);
            cluster.bounds.Encapsulate(positions_[corner]);
        }
        indices.insert(indices.end(), {first, first + 1, first + 2});
        cluster.indexCount += 3;
    }
    mesh->SetGeometry(std::move(positions), std::move(indices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    mesh->SetClusters(std::move(clusters));
    return mesh;
}

// Each channel moves the given share of the way to its target: 0.8 at -0.15 becomes 0.8 - 0.8 *
// 0.15 = 0.68. Amounts beyond 1 either way stop at white or black, and alpha is kept.
Color Shade(const Color& color, float amount) {
    const float target = amount >= 0.0f ? 1.0f : 0.0f;
    const float t = std::min(std::abs(amount), 1.0f);
    return Color{color.r + (target - color.r) * t, color.g + (target - color.g) * t, color.b + (target - color.b) * t,
                 color.a};
}

}  // namespace content::art
