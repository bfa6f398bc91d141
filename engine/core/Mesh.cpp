/*
 * Takes in triangle geometry, drops what cannot be drawn and keeps the derived bounds, triangle
 * count and version in step with it. SetGeometry has to come first: the per-vertex setters measure
 * their lists against the positions it stored, and SetClusters checks its runs against the
 * triangle count. Changes to vertex or index data raise the version, while releasing the CPU copy
 * leaves it alone. Once that copy is released, the per-vertex setters and RecalculateNormals
 * assert until SetGeometry supplies a new one.
 */
#include "engine/core/Mesh.h"

#include <cassert>

#include "engine/core/Log.h"

namespace engine {

void Mesh::SetGeometry(std::vector<Vector3> positions, std::vector<std::uint32_t> indices) {
    positions_ = std::move(positions);
    indices_.clear();
    indices_.reserve(indices.size());
    std::size_t dropped = 0;
    // Adding 2 to i, not subtracting from the unsigned size, keeps a list shorter than three from
    // wrapping. With 7 indices the loop takes 0..2 and 3..5 and leaves the last one out.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= positions_.size() || indices[i + 1] >= positions_.size() || indices[i + 2] >= positions_.size()) {
            ++dropped;
            continue;
        }
        indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    // Stored apart from the list because ReleaseCpuCopy empties indices_ while the count must stay
    // right.
    triangleCount_ = indices_.size() / 3;
    // The old runs describe the previous index list.
    clusters_.clear();
    cpuCopyReleased_ = false;
    if (dropped > 0 || indices.size() % 3 != 0) {
        Log::Warning("mesh: '" + name_ + "' had " + std::to_string(dropped) +
                     " triangles with indices out of range (or a partial triangle); they were dropped");
    }
    // Attributes survive a geometry change when the vertex count is unchanged; otherwise they
    // would no longer pair up with the positions.
    if (normals_.size() != positions_.size()) normals_.clear();
    if (colors_.size() != positions_.size()) colors_.clear();
    if (uvs_.size() != positions_.size()) uvs_.clear();
    if (positions_.empty()) {
        bounds_ = {};
    } else {
        // Starting at the first point keeps the origin out of the bounds of a mesh that lies away
        // from it.
        bounds_ = {positions_.front(), Vector3(0.0f)};
        for (const Vector3& p : positions_) bounds_.Encapsulate(p);
    }
    ++version_;
}

void Mesh::SetClusters(std::vector<MeshCluster> clusters) {
    // Only the draw reads them (the uploaded index list is the same), so the version stays.
    std::size_t next = 0;
    bool consecutive = true;
    for (const MeshCluster& cluster : clusters) {
        // Runs {0, 36} and {36, 120} move next from 0 to 36 to 156, which passes for a mesh of 52
        // triangles. A gap, an overlap or an empty run fails.
        consecutive = consecutive && cluster.firstIndex == next && cluster.indexCount > 0 && cluster.indexCount % 3 == 0;
        next += cluster.indexCount;
    }
    clusters_.clear();
    if (clusters.empty()) return;
    // Compares with triangleCount_, not indices_, so clusters can still be set after the CPU copy
    // is gone.
    if (consecutive && next == static_cast<std::size_t>(triangleCount_) * 3) {
        clusters_ = std::move(clusters);
    } else {
        Log::Warning("mesh: '" + name_ + "' was given clusters that do not run in whole triangles from its first index to its last; it is drawn whole");
    }
}

void Mesh::ReleaseCpuCopy() {
    if (!renderOnly_ || cpuCopyReleased_) return;
    // Swapped with empty vectors: clear() would keep the capacity.
    std::vector<Vector3>().swap(positions_);
    std::vector<std::uint32_t>().swap(indices_);
    std::vector<Vector3>().swap(normals_);
    std::vector<Color>().swap(colors_);
    std::vector<Vector2>().swap(uvs_);
    cpuCopyReleased_ = true;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    assert(HasCpuCopy() && "mesh: its CPU copy was released after upload; SetGeometry first (or do not mark it render-only)");
    // A list of the wrong length becomes empty, so a stored list that is not empty has one entry
    // per position. The version rises either way.
    normals_ = normals.size() == positions_.size() ? std::move(normals) : std::vector<Vector3>{};
    ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    assert(HasCpuCopy() && "mesh: its CPU copy was released after upload; SetGeometry first (or do not mark it render-only)");
    colors_ = colors.size() == positions_.size() ? std::move(colors) : std::vector<Color>{};
    ++version_;
}

void Mesh::SetUvs(std::vector<Vector2> uvs) {
    assert(HasCpuCopy() && "mesh: its CPU copy was released after upload; SetGeometry first (or do not mark it render-only)");
    uvs_ = uvs.size() == positions_.size() ? std::move(uvs) : std::vector<Vector2>{};
    ++version_;
}

// Sums the face normals at each vertex. The cross product is left unnormalised, its length being
// twice the triangle's area, so large faces weigh more.
void Mesh::RecalculateNormals() {
    assert(HasCpuCopy() && "mesh: its CPU copy was released after upload; SetGeometry first (or do not mark it render-only)");
    std::vector<Vector3> normals(positions_.size(), Vector3(0.0f));
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vector3& a = positions_[indices_[i]];
        const Vector3& b = positions_[indices_[i + 1]];
        const Vector3& c = positions_[indices_[i + 2]];
        // Front faces run clockwise seen from outside in the left-handed world; for such a
        // triangle glm's cross (b - a) x (c - a) points out of the face (see Mesh.h).
        const Vector3 face = glm::cross(b - a, c - a);
        normals[indices_[i]] += face;
        normals[indices_[i + 1]] += face;
        normals[indices_[i + 2]] += face;
    }
    for (Vector3& n : normals) {
        const float length = glm::length(n);
        // A vertex used by no triangle, or only by degenerate ones, sums to zero; dividing would
        // give NaN.
        n = length > 0.0f ? n / length : math::kUp;
    }
    normals_ = std::move(normals);
    ++version_;
}

Mesh Mesh::MakeBox(const Vector3& size, std::string name) {
    const Vector3 h = size * 0.5f;
    // Four vertices per face so that each face has its own normal.
    const Vector3 faceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> indices;
    for (const Vector3& n : faceNormals) {
        // Two axes spanning the face, chosen so that (u x v) == n.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // For n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), and u x v gives n again.
        const Vector3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(positions.size());
        // This order makes (b - a) x (c - a) of the first triangle 2u x (2u + 2v) = 4n, so it
        // faces outwards.
        const Vector3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
        for (const Vector3& corner : corners) {
            // Corners are -1 or 1 on each axis, hence the half size: for size (2, 4, 6) the corner
            // (1, -1, 1) lands at (1, -2, 3).
            positions.push_back(corner * h);
            normals.push_back(n);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Mesh mesh(std::move(name));
    // Geometry before normals, or SetNormals would find no positions to match and discard the
    // list.
    mesh.SetGeometry(std::move(positions), std::move(indices));
    mesh.SetNormals(std::move(normals));
    return mesh;
}

}  // namespace engine
