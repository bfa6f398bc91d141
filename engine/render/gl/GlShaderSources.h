#pragma once
// GLSL ES 3.00 sources of the back end's passes (the #version line is added by BuildProgram).
// Shared fog: linear in the distance from the camera, towards uFogColor.

namespace engine::gl::shaders {

inline constexpr const char* kFogFunction = R"(
uniform vec4 uFog;        // start, end, enabled (0/1), unused
uniform vec3 uFogColor;
vec3 ApplyFog(vec3 color, float distanceUnits) {
    float amount = clamp((distanceUnits - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0) * uFog.z;
    return mix(color, uFogColor, amount);
}
)";

// The fog's share at a distance, for shaders that apply it themselves (uFogColor is theirs to
// declare if they need it).
inline constexpr const char* kFogAmountFunction = R"(
uniform vec4 uFog;        // start, end, enabled (0/1), unused
float FogAmount(float distanceUnits) {
    return clamp((distanceUnits - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0) * uFog.z;
}
)";

// --- the sky: the screen's part above the horizon, at the far plane ------------------------
// The pass gives each corner its direction from the camera (SkyAboveHorizon), which the
// rasteriser interpolates exactly, so a pixel pays only for the direction's length and the pow.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aNdc;
layout(location = 1) in vec3 aDirection;
out vec3 vDirection;
void main() {
    vDirection = aDirection;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uTopColor;
uniform vec3 uHorizonColor;
uniform float uExponent;
out vec4 outColor;
void main() {
    float up = pow(clamp(vDirection.y * inversesqrt(dot(vDirection, vDirection)), 0.0, 1.0), uExponent);
    outColor = vec4(mix(uHorizonColor, uTopColor, up), 1.0);
}
)";

// --- lit meshes, instanced ----------------------------------------------------------------
// Lit and fogged per vertex: the content is flat-shaded (one normal per face), so this is
// the per-pixel result at a fraction of the interpolated inputs a software rasteriser sets up.
// Built twice: with kMeshTexturedDefine for materials with a main texture, and without for the
// rest (almost every batch), which then neither interpolates texture coordinates nor samples a
// white texel per pixel, and mixes in the fog per vertex too, so that a pixel only writes the
// colour it is given (a face's colour is one value, so its mix with the fog is linear in the
// fog's share, which the rasteriser interpolates linearly anyway). White texels multiply by
// exactly 1, so both draw the same pixels.
inline constexpr const char* kMeshTexturedDefine = "#define MESH_TEXTURED 1\n";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModelRow0;  // the model matrix's top three rows
layout(location = 5) in vec4 aModelRow1;
layout(location = 6) in vec4 aModelRow2;
uniform mat4 uViewProjection;
uniform vec4 uMaterialColor;
uniform vec3 uLightDirection;   // where the light travels, normalised
uniform vec3 uLightColor;       // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
#ifdef MESH_TEXTURED
out vec4 vLitColor;             // lit colour and alpha, before the texture
out vec3 vUvAndFog;             // texture coordinates, and the fog's share in z
#else
uniform vec3 uFogColor;
out vec4 vColor;                // lit and fogged: all the fragment writes
#endif
void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aModelRow0, local), dot(aModelRow1, local), dot(aModelRow2, local));
    // The cofactors of the linear part are its inverse transpose times its determinant: right
    // for any scale, and the determinant's sign keeps mirrored objects' normals outward.
    vec3 axisX = vec3(aModelRow0.x, aModelRow1.x, aModelRow2.x);
    vec3 axisY = vec3(aModelRow0.y, aModelRow1.y, aModelRow2.y);
    vec3 axisZ = vec3(aModelRow0.z, aModelRow1.z, aModelRow2.z);
    mat3 cofactors = mat3(cross(axisY, axisZ), cross(axisZ, axisX), cross(axisX, axisY));
    float handedness = dot(axisX, cross(axisY, axisZ)) < 0.0 ? -1.0 : 1.0;
    vec3 normal = normalize(cofactors * aNormal * handedness + vec3(0.0, 1e-12, 0.0));
    vec4 base = uMaterialColor * aColor;
    float diffuse = max(dot(normal, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse);
    float fog = FogAmount(distance(world, uCameraPosition));
#ifdef MESH_TEXTURED
    vLitColor = vec4(lit, base.a);
    vUvAndFog = vec3(aUv, fog);
#else
    vColor = vec4(mix(lit, uFogColor, fog), base.a);
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(
out vec4 outColor;
#ifdef MESH_TEXTURED
in vec4 vLitColor;
in vec3 vUvAndFog;
uniform vec3 uFogColor;
uniform sampler2D uMainTexture;
void main() {
    vec4 color = vLitColor * texture(uMainTexture, vUvAndFog.xy);
    outColor = vec4(mix(color.rgb, uFogColor, vUvAndFog.z), color.a);
}
#else
in vec4 vColor;
void main() {
    outColor = vColor;
}
#endif
)";

// --- blob shadows: a unit quad on the ground plane per caster ------------------------------
// Fog, like the meshes', is reckoned per vertex: across a small quad (or a ribbon's short
// piece) the distance to the camera is as good as linear, so a pixel only interpolates it.
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;        // -1..1
layout(location = 1) in vec4 aCenterAndHalfX;  // x, y, z, half-size along x
layout(location = 2) in vec2 aHalfZAndOpacity;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec2 vCorner;
out float vOpacity;             // the blob's, less the fog's share
void main() {
    vec3 world = aCenterAndHalfX.xyz + vec3(aCorner.x * aCenterAndHalfX.w, 0.0, aCorner.y * aHalfZAndOpacity.x);
    vCorner = aCorner;
    vOpacity = aHalfZAndOpacity.y * (1.0 - FogAmount(distance(world, uCameraPosition)));
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
in vec2 vCorner;
in float vOpacity;
out vec4 outColor;
void main() {
    float soft = 1.0 - smoothstep(0.25, 1.0, length(vCorner));
    outColor = vec4(0.0, 0.0, 0.0, soft * vOpacity);
}
)";

// --- particles: camera-facing quads, one instance per particle -----------------------------
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;          // -1..1
layout(location = 1) in vec4 aPositionAndSize; // world position, size in units
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;                // fogged
void main() {
    float half_ = aPositionAndSize.w * 0.5;
    vec3 world = aPositionAndSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * half_;
    vCorner = aCorner;
    vColor = vec4(ApplyFog(aColor.rgb, distance(world, uCameraPosition)), aColor.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
    // No discard where soft is 0: alpha 0 blends to exactly what is there, and a shader that
    // discards has its depth tested only after it has run, which a software rasteriser pays for.
    float soft = 1.0 - smoothstep(0.2, 1.0, length(vCorner));
    outColor = vec4(vColor.rgb, vColor.a * soft);
}
)";

// --- trails: ribbons built on the CPU, position and colour per vertex ----------------------
inline constexpr const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec4 vColor;                // fogged
void main() {
    vColor = vec4(ApplyFog(aColor.rgb, distance(aPosition, uCameraPosition)), aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kTrailFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// --- the 2D canvas: pixel-space quads with a texture and a tint ----------------------------
inline constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPositionPixels;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenPixels;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPositionPixels / uScreenPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kCanvasFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace engine::gl::shaders
