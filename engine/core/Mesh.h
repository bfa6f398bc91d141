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
    Bounds bounds_;
    std::size_t triangleCount_ = 0;
    std::uint64_t version_ = 0;
    bool renderOnly_ = false;
    bool cpuCopyReleased_ = false;
};

}  // namespace engine
