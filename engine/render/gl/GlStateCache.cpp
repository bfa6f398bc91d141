/*
 * Remembers the GL state last set through it and sends a call only when the wanted value is
 * unknown or different. The setters ask Changes, which updates the record and the counters, and
 * call GL only if it says so. The record stays true only while nobody changes the same state
 * directly; after that, Forget must empty it. DifferencesFromGl reads the real state back to check
 * the record.
 */
#include "engine/render/gl/GlStateCache.h"

#include <utility>

namespace engine::gl {

// Built on the first call and shared by all callers, without a lock; its one record can describe
// only one GL context.
GlStateCache& State() {
    static GlStateCache cache;
    return cache;
}

// Sends nothing itself: with each value unknown, the next setter for it goes through even if GL
// already has that value.
void GlStateCache::Forget() { known_ = Known{}; }

// The record is updated before GL is called, so a caller that gets true must make the call, or the
// two part ways.
template <class T>
bool GlStateCache::Changes(std::optional<T>& known, const T& wanted) {
    if (!sendEverything_ && known && *known == wanted) {
        ++callsSkipped_;
        return false;
    }
    known = wanted;
    ++callsSent_;
    return true;
}

void GlStateCache::Enable(std::optional<bool>& known, GLenum capability, bool on) {
    if (!Changes(known, on)) return;
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void GlStateCache::UseProgram(GLuint program) {
    if (Changes(known_.program, program)) glUseProgram(program);
}

void GlStateCache::BindVertexArray(GLuint vertexArray) {
    if (Changes(known_.vertexArray, vertexArray)) glBindVertexArray(vertexArray);
}

// The array buffer binding is not part of a vertex array's state, so it stays valid when another
// vertex array is bound.
void GlStateCache::BindArrayBuffer(GLuint buffer) {
    if (Changes(known_.arrayBuffer, buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

// The record has no texture unit, so it holds only while the active unit stays the same.
void GlStateCache::BindTexture(GLuint texture) {
    if (Changes(known_.texture, texture)) glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::SetDepth(DepthTest test, DepthWrites writes) {
    Enable(known_.depthTestOn, GL_DEPTH_TEST, test != DepthTest::Off);
    // With the test off the function does not matter: it is left as it was.
    if (test != DepthTest::Off) {
        const GLenum func = test == DepthTest::Less ? GL_LESS : GL_LEQUAL;
        if (Changes(known_.depthFunc, func)) glDepthFunc(func);
    }
    // The mask also governs glClear: with writes off, clearing depth does nothing.
    const bool on = writes == DepthWrites::On;
    if (Changes(known_.depthWrites, on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlStateCache::SetCulling(Culling culling) {
    Enable(known_.cullOn, GL_CULL_FACE, culling != Culling::Off);
    if (culling == Culling::Off) return;
    // Which faces are culled is steered by the winding that counts as front; glCullFace is not
    // touched here.
    const GLenum front = culling == Culling::BackClockwise ? GL_CW : GL_CCW;
    if (Changes(known_.frontFace, front)) glFrontFace(front);
}

void GlStateCache::SetBlend(BlendMode mode) {
    Enable(known_.blendOn, GL_BLEND, mode != BlendMode::Off);
    // With blending off the function is neither sent nor recorded, so the remembered one still
    // matches GL.
    if (mode == BlendMode::Off || !Changes(known_.blendFunc, mode)) return;
    // The modes differ only in the target's alpha. Drawing alpha 0.5 over 0.5 leaves 0.5 here, but
    // gives 0.5 + 0.5 * 0.5 = 0.75 in the other branch.
    if (mode == BlendMode::OverKeepAlpha) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlStateCache::SetPolygonOffset(bool enabled, float factor, float units) {
    Enable(known_.offsetOn, GL_POLYGON_OFFSET_FILL, enabled);
    // One GL call sets both numbers, so they are compared as a pair.
    if (enabled && Changes(known_.offset, std::pair{factor, units})) glPolygonOffset(factor, units);
}

namespace {

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

template <class T, class U>
void Compare(std::string& differences, const char* what, const std::optional<T>& known, U actual) {
    // Unknown values are passed over, since the cache claims nothing about them.
    if (known && static_cast<U>(*known) != actual) {
        differences += std::string(differences.empty() ? "" : ", ") + what + " is " + std::to_string(actual) +
                       ", not " + std::to_string(static_cast<U>(*known));
    }
}

}  // namespace

std::string GlStateCache::DifferencesFromGl() const {
    std::string differences;
    Compare(differences, "the program", known_.program, Integer(GL_CURRENT_PROGRAM));
    Compare(differences, "the vertex array", known_.vertexArray, Integer(GL_VERTEX_ARRAY_BINDING));
    Compare(differences, "the array buffer", known_.arrayBuffer, Integer(GL_ARRAY_BUFFER_BINDING));
    Compare(differences, "the texture", known_.texture, Integer(GL_TEXTURE_BINDING_2D));
    Compare(differences, "the depth test", known_.depthTestOn, static_cast<bool>(glIsEnabled(GL_DEPTH_TEST)));
    Compare(differences, "the depth function", known_.depthFunc, Integer(GL_DEPTH_FUNC));
    Compare(differences, "depth writes", known_.depthWrites, Integer(GL_DEPTH_WRITEMASK) != 0);
    Compare(differences, "culling", known_.cullOn, static_cast<bool>(glIsEnabled(GL_CULL_FACE)));
    Compare(differences, "the front face", known_.frontFace, Integer(GL_FRONT_FACE));
    Compare(differences, "blending", known_.blendOn, static_cast<bool>(glIsEnabled(GL_BLEND)));
    // GL has no notion of the mode, so it is checked by its factors; the alpha source, zero or
    // one, tells the two apart.
    if (known_.blendFunc) {
        const GLint wantedSourceAlpha = *known_.blendFunc == BlendMode::OverKeepAlpha ? GL_ZERO : GL_ONE;
        Compare(differences, "the blend's alpha source", std::optional<GLint>(wantedSourceAlpha), Integer(GL_BLEND_SRC_ALPHA));
        Compare(differences, "the blend's colour source", std::optional<GLint>(GL_SRC_ALPHA), Integer(GL_BLEND_SRC_RGB));
    }
    // Only the switch is compared, not the factor and units.
    Compare(differences, "the polygon offset", known_.offsetOn, static_cast<bool>(glIsEnabled(GL_POLYGON_OFFSET_FILL)));
    return differences;
}

}  // namespace engine::gl
