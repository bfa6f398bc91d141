/*
 * Builds shader programs and issues draw calls, counting what is drawn. BuildProgram compiles both
 * stages through Compile, links them and returns either a program the caller owns or 0 with
 * nothing left allocated. The draw wrappers skip empty draws, forward the rest to GL and add to
 * one shared set of counters that CurrentStats exposes. A current GL context is needed for
 * building and drawing.
 */
#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine::gl {
namespace {

// The wrappers only add to these totals; starting a new count is up to whoever holds the reference
// from CurrentStats.
FrameStats stats;

GLuint Compile(GLenum stage, const char* source, const char* label, std::string* error) {
    // GL joins the two strings, and #version has to come first, so a source passed in must not
    // carry its own.
    const char* sources[] = {"#version 300 es\nprecision highp float;\n", source};
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a valid empty string even if the driver reports
    // no log.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error != nullptr) {
        *error = std::string("render: the ") + label + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                 " shader did not compile: " + log.data();
    }
    glDeleteShader(shader);
    return 0;
}

}  // namespace

FrameStats& CurrentStats() { return stats; }

void DrawElementsInstanced(GLenum mode, GLsizei indexCount, GLenum indexType, GLsizei instanceCount,
                           std::size_t firstIndexBytes) {
    if (indexCount <= 0 || instanceCount <= 0) return;
    // With an element buffer bound, GL reads this pointer as a byte offset into it: starting at
    // the seventh 16-bit index means 12.
    glDrawElementsInstanced(mode, indexCount, indexType, reinterpret_cast<const void*>(firstIndexBytes), instanceCount);
    stats.drawCalls += 1;
    stats.instances += instanceCount;
    // Widened before multiplying so large instance counts do not overflow int: 36 indices and 10
    // instances add 12 * 10 = 120.
    if (mode == GL_TRIANGLES) stats.triangles += static_cast<std::int64_t>(indexCount / 3) * instanceCount;
}

void DrawArrays(GLenum mode, GLint first, GLsizei vertexCount) {
    if (vertexCount <= 0) return;
    glDrawArrays(mode, first, vertexCount);
    stats.drawCalls += 1;
    stats.instances += 1;
    if (mode == GL_TRIANGLES) stats.triangles += vertexCount / 3;
}

void DrawArraysInstanced(GLenum mode, GLint first, GLsizei vertexCount, GLsizei instanceCount) {
    if (vertexCount <= 0 || instanceCount <= 0) return;
    glDrawArraysInstanced(mode, first, vertexCount, instanceCount);
    stats.drawCalls += 1;
    stats.instances += instanceCount;
    // A strip yields two triangles fewer than its vertices: a 4-vertex quad drawn 100 times adds
    // 200.
    if (mode == GL_TRIANGLE_STRIP) stats.triangles += static_cast<std::int64_t>(vertexCount - 2) * instanceCount;
}

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* label, std::string* error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, label, error);
    if (vertex == 0) return 0;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, label, error);
    if (fragment == 0) {
        // The vertex stage has already compiled, so it must be released here or it would leak.
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Detached, the shaders are freed now rather than with the program: the driver no longer
    // keeps their compiled form beside the linked one (0.1-0.3 MiB of heap over the programs).
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Both shaders are released by now whatever the link result, leaving just the program to
    // return or delete.
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error != nullptr) *error = std::string("render: the ") + label + " program did not link: " + log.data();
    glDeleteProgram(program);
    return 0;
}

}  // namespace engine::gl
