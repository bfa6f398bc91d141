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

// --- the sky: a full-screen triangle behind everything -------------------------------------
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTopColor;
uniform vec3 uHorizonColor;
uniform float uExponent;
out vec4 outColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float up = pow(clamp(direction.y, 0.0, 1.0), uExponent);
    outColor = vec4(mix(uHorizonColor, uTopColor, up), 1.0);
}
)";

// --- lit meshes, instanced ----------------------------------------------------------------
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uMaterialColor;
uniform sampler2D uMainTexture;
uniform vec3 uLightDirection;   // where the light travels, normalised
uniform vec3 uLightColor;       // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
out vec4 outColor;
void main() {
    vec4 base = uMaterialColor * vColor * texture(uMainTexture, vUv);
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse);
    outColor = vec4(ApplyFog(lit, distance(vWorldPosition, uCameraPosition)), base.a);
}
)";

// --- blob shadows: a unit quad on the ground plane per caster ------------------------------
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;        // -1..1
layout(location = 1) in vec4 aCenterAndHalfX;  // x, y, z, half-size along x
layout(location = 2) in vec2 aHalfZAndOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
out vec3 vWorldPosition;
void main() {
    vec3 world = aCenterAndHalfX.xyz + vec3(aCorner.x * aCenterAndHalfX.w, 0.0, aCorner.y * aHalfZAndOpacity.x);
    vCorner = aCorner;
    vOpacity = aHalfZAndOpacity.y;
    vWorldPosition = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
in vec2 vCorner;
in float vOpacity;
in vec3 vWorldPosition;
uniform vec3 uCameraPosition;
out vec4 outColor;
void main() {
    float r = length(vCorner);
    float soft = 1.0 - smoothstep(0.25, 1.0, r);
    float fogged = 1.0 - clamp((distance(vWorldPosition, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0) * uFog.z;
    outColor = vec4(0.0, 0.0, 0.0, soft * vOpacity * fogged);
}
)";

// --- particles: camera-facing quads, one instance per particle -----------------------------
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;          // -1..1
layout(location = 1) in vec4 aPositionAndSize; // world position, size in units
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorldPosition;
void main() {
    float half_ = aPositionAndSize.w * 0.5;
    vec3 world = aPositionAndSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * half_;
    vCorner = aCorner;
    vColor = aColor;
    vWorldPosition = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorldPosition;
uniform vec3 uCameraPosition;
out vec4 outColor;
void main() {
    float soft = 1.0 - smoothstep(0.2, 1.0, length(vCorner));
    if (soft <= 0.0) discard;
    outColor = vec4(ApplyFog(vColor.rgb, distance(vWorldPosition, uCameraPosition)), vColor.a * soft);
}
)";

// --- trails: ribbons built on the CPU, position and colour per vertex ----------------------
inline constexpr const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorldPosition;
void main() {
    vColor = aColor;
    vWorldPosition = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kTrailFragment = R"(
in vec4 vColor;
in vec3 vWorldPosition;
uniform vec3 uCameraPosition;
out vec4 outColor;
void main() {
    outColor = vec4(ApplyFog(vColor.rgb, distance(vWorldPosition, uCameraPosition)), vColor.a);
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
