#pragma once
// The OpenGL ES 3.0 API as the GL back end uses it, and the few helpers every pass shares:
// shader compilation and a counter of draw calls (so tests and benchmarks can see batching).
// Only files in engine/render/gl include this; nothing outside the back end sees GL types.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::gl {

// Counts what one frame submitted; GlRenderer resets it at the start of each frame.
struct FrameStats {
    int drawCalls = 0;
    std::int64_t instances = 0;   // meshes, blobs, particles and glyph quads drawn, summed
    std::int64_t triangles = 0;
};

FrameStats& CurrentStats();

// Every draw of the back end goes through these, so the draw-call count is exact.
// firstIndexBytes: where in the bound index buffer the draw starts.
void DrawElementsInstanced(GLenum mode, GLsizei indexCount, GLenum indexType, GLsizei instanceCount,
                           std::size_t firstIndexBytes = 0);
void DrawArrays(GLenum mode, GLint first, GLsizei vertexCount);
void DrawArraysInstanced(GLenum mode, GLint first, GLsizei vertexCount, GLsizei instanceCount);

// Compiles and links a program from ES 3.0 sources (without the #version line, which is added).
// Returns 0 and sets *error on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* label, std::string* error);

}  // namespace engine::gl
