/*
 * Owns one vertex array together with the buffers that feed it. AddBuffer creates a buffer,
 * records its float layout in the array and returns an index, which Fill and Stream hand to Upload
 * to replace the contents. Binds go through the shared State() cache, and the destructor makes
 * that cache forget before the names are freed.
 */
#include "engine/render/gl/GlVertexArray.h"

#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {

GlVertexArray::GlVertexArray() { glGenVertexArrays(1, &vertexArray_); }

GlVertexArray::~GlVertexArray() {
    State().Forget();
    if (!buffers_.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
    glDeleteVertexArrays(1, &vertexArray_);
}

std::size_t GlVertexArray::AddBuffer(GLsizei strideBytes, std::initializer_list<VertexAttribute> attributes, GLuint divisor) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    buffers_.push_back(buffer);
    // Both binds must come before the loop: glVertexAttribPointer writes into the bound array and
    // ties the slot to whichever buffer is bound at that moment.
    State().BindVertexArray(vertexArray_);
    State().BindArrayBuffer(buffer);
    for (const VertexAttribute& attribute : attributes) {
        glEnableVertexAttribArray(attribute.slot);
        glVertexAttribPointer(attribute.slot, attribute.components, GL_FLOAT, GL_FALSE, strideBytes,
                              reinterpret_cast<void*>(attribute.offsetBytes));
        glVertexAttribDivisor(attribute.slot, divisor);
    }
    return buffers_.size() - 1;
}

void GlVertexArray::Upload(std::size_t buffer, const void* data, std::size_t bytes, GLenum usage) {
    State().BindVertexArray(vertexArray_);
    // at() throws on an index that AddBuffer did not return.
    State().BindArrayBuffer(buffers_.at(buffer));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
}

void GlVertexArray::Fill(std::size_t buffer, const void* data, std::size_t bytes) {
    Upload(buffer, data, bytes, GL_STATIC_DRAW);
}

// A fresh store each time: the driver need not wait for the frame still drawing the last one.
void GlVertexArray::Stream(std::size_t buffer, const void* data, std::size_t bytes) { Upload(buffer, data, bytes, GL_STREAM_DRAW); }

void GlVertexArray::Bind() const { State().BindVertexArray(vertexArray_); }

}  // namespace engine::gl
