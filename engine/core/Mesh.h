#pragma once
// Triangle geometry shared by renderers and mesh colliders: positions with optional normals,
// vertex colours and texture coordinates, and indices (three per triangle). Meshes are shared
// through std::shared_ptr; the bounds are computed once the geometry is set.
//
//   auto mesh = std::make_shared<Mesh>("Cube");
//   mesh->SetGeometry(positions, indices);   // then SetNormals / SetColors / SetUvs as needed
//   mesh->SetRenderOnly(true);               // nothing but the renderer reads it (see below)
//
// A render-only mesh gives up its CPU copy once the GL back end has uploaded it: its positions,
// normals, colours, uvs and indices then read empty, while its name, bounds, triangle count and
// version stay. Only meshes that no collider, game code or second renderer reads may be marked
// so; SetGeometry gives a mesh a copy again (a new version, uploaded anew).
//
// Clusters: a mesh that spreads wide (a roadside piece of many props) may name consecutive runs
// of its index list with their bounds; the renderer then draws only the runs in view, as one
// draw per stretch of neighbouring runs. They must cover the whole list, in order:
//
//   mesh->SetClusters({{0, 36, nearBounds}, {36, 120, farBounds}});   // indices [0, 36), [36, 156)
//
// Winding: a triangle's front face is the side from which its corners a, b, c run clockwise.
// In the left-handed world (+x right, +y up, +z forward) glm's cross (b - a) x (c - a) then
// points out of the front face, and on screen the corners of a front face run clockwise too:
// the GL back end culls with glFrontFace(GL_CW) (see Camera.h for the matrices).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

// A run of whole triangles in a mesh's index list, with the local bounds of its corners.
struct MeshCluster {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  // a multiple of 3
    Bounds bounds;
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Indices refer to positions; a triangle whose index is out of range is dropped (logged).
    void SetGeometry(std::vector<Vector3> positions, std::vector<std::uint32_t> indices);
    void SetNormals(std::vector<Vector3> normals);  // one per position, or empty
    void SetColors(std::vector<Color> colors);      // one per position, or empty
    void SetUvs(std::vector<Vector2> uvs);          // one per position, or empty
    void RecalculateNormals();                      // flat-ish: averaged face normals
    // Replaces the clusters (see above; empty: none, the mesh is drawn whole). A list that is not
    // consecutive whole triangles from 0 to the end of the indices is refused (logged) and the
    // mesh has none. SetGeometry drops them.
    void SetClusters(std::vector<MeshCluster> clusters);
    const std::vector<MeshCluster>& Clusters() const { return clusters_; }  // kept when the CPU copy goes

    const std::vector<Vector3>& Positions() const { return positions_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<Vector2>& Uvs() const { return uvs_; }
    const Bounds& LocalBounds() const { return bounds_; }
    std::size_t TriangleCount() const { return triangleCount_; }  // kept when the CPU copy goes
    std::uint64_t Version() const { return version_; }  // changes whenever the geometry does

    void SetRenderOnly(bool renderOnly) { renderOnly_ = renderOnly; }  // default false
    bool IsRenderOnly() const { return renderOnly_; }
    // Called by the GL back end once it holds the mesh; does nothing unless render-only. Keeps
    // the version: the upload stays current.
    void ReleaseCpuCopy();
    bool HasCpuCopy() const { return !cpuCopyReleased_; }  // false once released, until SetGeometry

    static Mesh MakeBox(const Vector3& size, std::string name = "Box");  // centred on the origin

private:
    std::string name_;
    std::vector<Vector3> positions_;
    std::vector<std::uint32_t> indices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uvs_;
    std::vector<MeshCluster> clusters_;
    Bounds bounds_;
    std::size_t triangleCount_ = 0;
    std::uint64_t version_ = 0;
    bool renderOnly_ = false;
    bool cpuCopyReleased_ = false;
};

}  // namespace engine
