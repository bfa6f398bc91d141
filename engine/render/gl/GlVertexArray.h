#pragma once
// A vertex array with buffers of its own, each described once by its attributes: the passes
// that stream their vertices or instances every frame (canvas, world text, particles, trails,
// blob shadows) declare their layout here instead of repeating the GL calls.
//
//   GlVertexArray quads;
//   const auto corners = quads.AddBuffer(2 * sizeof(float), {{0, 2, 0}});
//   const auto items = quads.AddBuffer(sizeof(Item), {{1, 4, offsetof(Item, place)}}, 1);  // per instance
//   quads.Fill(corners, cornerData, sizeof cornerData);   // once
//   quads.Stream(items, items_.data(), bytes);            // each frame: a fresh store
//   DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);  // Stream left the array bound

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

struct VertexAttribute {
    GLuint slot;
    GLint components;
    std::size_t offsetBytes;
};

class GlVertexArray {
public:
    GlVertexArray();
    ~GlVertexArray();
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;

    // A buffer of float attributes, strideBytes apart; divisor 1 advances them per instance.
    std::size_t AddBuffer(GLsizei strideBytes, std::initializer_list<VertexAttribute> attributes, GLuint divisor = 0);
    void Fill(std::size_t buffer, const void* data, std::size_t bytes);    // static contents
    void Stream(std::size_t buffer, const void* data, std::size_t bytes);  // new contents each frame
    void Bind() const;

private:
    void Upload(std::size_t buffer, const void* data, std::size_t bytes, GLenum usage);

    GLuint vertexArray_ = 0;
    std::vector<GLuint> buffers_;
};

}  // namespace engine::gl
