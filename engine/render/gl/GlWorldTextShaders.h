#pragma once
// GLSL ES 3.00 sources of the world-text pass (GlWorldTextPass.h); the #version line is added
// by BuildProgram, and the fragment shader is prefixed with the shared kFogFunction.

namespace engine::gl::shaders {

// One textured quad per text, corners already in world space (built on the CPU).
inline constexpr const char* kWorldTextVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec3 vWorldPosition;
void main() {
    vUv = aUv;
    vWorldPosition = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The glyph image is white with coverage in alpha, so the tint gives the colour.
inline constexpr const char* kWorldTextFragment = R"(
in vec2 vUv;
in vec3 vWorldPosition;
uniform sampler2D uGlyphs;
uniform vec4 uTint;
uniform vec3 uCameraPosition;
out vec4 outColor;
void main() {
    vec4 color = texture(uGlyphs, vUv) * uTint;
    if (color.a <= 0.0) discard;
    outColor = vec4(ApplyFog(color.rgb, distance(vWorldPosition, uCameraPosition)), color.a);
}
)";

}  // namespace engine::gl::shaders
