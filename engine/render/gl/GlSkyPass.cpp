// The frame's view (camera, frustum, light, and the uniforms every world program reads from it)
// and the sky gradient pass.

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {

// Clamping the camera position into the box gives the box's closest point to it, so the result is
// 0 when the camera is inside.
float FrameView::NearestDistanceTo(const Bounds& bounds) const {
    return glm::distance(glm::clamp(cameraPosition, bounds.Min(), bounds.Max()), cameraPosition);
}

bool FrameView::MayBeVisible(const Bounds& bounds) const { return MayBeVisible(bounds, NearestDistanceTo(bounds)); }

// The test errs towards true: a box is rejected only when it lies wholly past the fog limit or
// wholly outside one plane, so one near a corner of the frustum can pass unseen. The distance must
// come from the same bounds.
bool FrameView::MayBeVisible(const Bounds& bounds, float nearestDistance) const {
    if (nearestDistance > hiddenBeyondUnits) return false;
    for (const Vector4& plane : frustumPlanes) {
        const Vector3 normal(plane);
        // This is how far the box extends along the normal: extents (1, 2, 3) with normal (0.6, 0,
        // -0.8) reach 0.6 + 2.4 = 3. The planes are not normalised, but every term below scales
        // with the normal's length, so the sign still holds.
        const float reach = glm::dot(glm::abs(normal), bounds.extents);
        if (glm::dot(normal, bounds.center) + plane.w + reach < 0.0f) return false;
    }
    return true;
}

FrameView MakeFrameView(const Matrix4& view, const Matrix4& projection, const Vector3& cameraPosition,
                        const RenderEnvironment& environment) {
    FrameView frame;
    frame.viewProjection = projection * view;
    frame.inverseViewProjection = glm::inverse(frame.viewProjection);
    frame.cameraPosition = cameraPosition;
    // The view matrix's rows are the camera's axes in world space.
    frame.cameraRight = glm::normalize(Vector3(view[0][0], view[1][0], view[2][0]));
    frame.cameraUp = glm::normalize(Vector3(view[0][1], view[1][1], view[2][1]));
    // Planes of the clip volume -w <= x, y, z <= w, read off the rows of the matrix.
    const Matrix4& m = frame.viewProjection;
    // glm indexes the column first, so a row takes element i of each of the four columns.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 w = row(3);
    // Each plane is positive on the inside. A point with clip x = -3 and w = 2 gives 2 + (-3) = -1
    // on the first, so it is outside.
    frame.frustumPlanes = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    const FogSettings& fog = environment.fog;
    // Past the end distance the fog's share is 1, so only the fog colour would show. The larger
    // distance is taken because the shader, given start 50 and end 40, reaches full fog only just
    // past 50.
    if (fog.enabled && fog.hideBeyondEnd) frame.hiddenBeyondUnits = std::max(fog.endDistanceUnits, fog.startDistanceUnits);

    bool haveLight = false;
    // The first directional light met sets the frame's light. Zero intensity still counts as
    // having one, so it also keeps the default sun out.
    RenderRegistry<Light>::ForEachActive([&](Light& light) {
        if (light.type != LightType::Directional) return true;
        const Vector3 direction = light.Direction();
        // Normalising a zero vector would give NaN in every lit vertex, so such a light shines
        // straight down instead.
        frame.lightDirection = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vector3(0.0f, -1.0f, 0.0f);
        frame.lightColor = Vector3(light.color.r, light.color.g, light.color.b) * light.intensity;
        haveLight = true;
        return false;
    });
    if (!haveLight) {
        const DefaultSunSettings& sun = environment.sun;
        const Vector3 direction = sun.directionWorld;
        frame.lightDirection = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vector3(0.0f, -1.0f, 0.0f);
        frame.lightColor = Vector3(sun.color.r, sun.color.g, sun.color.b) * sun.intensity;
    }
    return frame;
}

// A program that lacks one of these uniforms gets location -1, which the glUniform calls ignore,
// so one setter can serve programs that use different subsets.
WorldUniforms FindWorldUniforms(GLuint program) {
    return WorldUniforms{glGetUniformLocation(program, "uViewProjection"), glGetUniformLocation(program, "uCameraPosition"),
                         glGetUniformLocation(program, "uFog"), glGetUniformLocation(program, "uFogColor")};
}

// The values go to the program in use, so the matching program must be made current first. The
// enabled flag becomes a factor of 1 or 0 on the fog's share.
void SetWorldUniforms(const WorldUniforms& uniforms, const FrameView& view, const FogSettings& fog) {
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3fv(uniforms.cameraPosition, 1, &view.cameraPosition[0]);
    glUniform4f(uniforms.fog, fog.startDistanceUnits, fog.endDistanceUnits, fog.enabled ? 1.0f : 0.0f, 0.0f);
    glUniform3f(uniforms.fogColor, fog.color.r, fog.color.g, fog.color.b);
}

SkyArea SkyAboveHorizon(const Matrix4& inverseViewProjection, const Vector3& cameraPosition) {
    auto cornerAt = [&](float x, float y) {
        const Vector4 far = inverseViewProjection * Vector4(x, y, 1.0f, 1.0f);
        // Dividing by w turns the unprojected far-plane point into a world position. The direction
        // keeps its length: normalising it here would spoil the linear interpolation between
        // corners.
        const Vector3 direction = Vector3(far) / far.w - cameraPosition;
        return SkyCorner{{x, y}, {direction.x, direction.y, direction.z}};
    };
    // The corners go round the screen in order, so the cut below yields a polygon in order too.
    const std::array<SkyCorner, 4> screen{cornerAt(-1.0f, -1.0f), cornerAt(1.0f, -1.0f), cornerAt(1.0f, 1.0f), cornerAt(-1.0f, 1.0f)};
    // The screen's rectangle cut by the horizon (direction.y = 0, a straight line on screen).
    SkyArea area;
    auto add = [&](const SkyCorner& corner) { area.corners[static_cast<std::size_t>(area.cornerCount++)] = corner; };
    // Each edge adds its start if that is at or above the horizon, then the crossing if its ends
    // lie on different sides. Three corners up and one down give five corners: three kept and two
    // crossings.
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const SkyCorner& from = screen[i];
        const SkyCorner& to = screen[(i + 1) % screen.size()];
        const float fromUp = from.direction[1];
        const float toUp = to.direction[1];
        if (fromUp >= 0.0f) add(from);
        if ((fromUp >= 0.0f) != (toUp >= 0.0f)) {
            // The ends differ in side, so the divisor is not zero. Heights 3 and -1 give t = 3 / 4
            // = 0.75. A start exactly on the horizon gives t = 0 and repeats that corner, which
            // adds no area.
            const float t = fromUp / (fromUp - toUp);
            SkyCorner crossing{};
            for (int k = 0; k < 2; ++k) crossing.ndc[k] = from.ndc[k] + (to.ndc[k] - from.ndc[k]) * t;
            for (int k = 0; k < 3; ++k) crossing.direction[k] = from.direction[k] + (to.direction[k] - from.direction[k]) * t;
            // The height is zero here by definition, and interpolation could leave a rounding
            // error.
            crossing.direction[1] = 0.0f;
            add(crossing);
        }
    }
    if (area.cornerCount < 3) area.cornerCount = 0;
    return area;
}

SkyPass::SkyPass(std::string* error) {
    program_ = BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky", error);
    if (program_ != 0) {
        topColorUniform_ = glGetUniformLocation(program_, "uTopColor");
        horizonColorUniform_ = glGetUniformLocation(program_, "uHorizonColor");
        exponentUniform_ = glGetUniformLocation(program_, "uExponent");
    }
    areaBuffer_ = area_.AddBuffer(sizeof(SkyCorner), {{0, 2, offsetof(SkyCorner, ndc)}, {1, 3, offsetof(SkyCorner, direction)}});
}

// GL may give a deleted program's number to a new one, and a cache that still remembered it would
// skip the call that binds the new program.
SkyPass::~SkyPass() {
    State().Forget();
    glDeleteProgram(program_);
}

void SkyPass::Draw(const FrameView& view, const SkySettings& sky) {
    const SkyArea area = SkyAboveHorizon(view.inverseViewProjection, view.cameraPosition);
    if (area.cornerCount == 0) return;  // all below the horizon: the clear is the sky
    DrawArea(area, sky);
}

// Draws half the screen with the real pass's program and state but no camera, since drivers may
// put off work until a program's first draw. It writes colour, so it belongs before a clear. The
// upward directions give the plain top colour.
void SkyPass::WarmUp(const SkySettings& sky) {
    SkyArea corner;
    corner.corners[0] = SkyCorner{{-1.0f, -1.0f}, {0.0f, 1.0f, 0.0f}};
    corner.corners[1] = SkyCorner{{-1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};
    corner.corners[2] = SkyCorner{{1.0f, -1.0f}, {0.0f, 1.0f, 0.0f}};
    corner.cornerCount = 3;
    DrawArea(corner, sky);
}

void SkyPass::DrawArea(const SkyArea& area, const SkySettings& sky) {
    State().SetDepth(DepthTest::LessEqual, DepthWrites::Off);  // the cleared depth is the far plane, where the sky lies
    State().SetBlend(BlendMode::Off);
    State().SetCulling(Culling::Off);
    // The program must be current before the uniforms below, which write to whichever one is in
    // use.
    State().UseProgram(program_);
    glUniform3f(topColorUniform_, sky.topColor.r, sky.topColor.g, sky.topColor.b);
    glUniform3f(horizonColorUniform_, sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b);
    glUniform1f(exponentUniform_, sky.exponent);
    area_.Stream(areaBuffer_, area.corners.data(), static_cast<std::size_t>(area.cornerCount) * sizeof(SkyCorner));
    // A fan from the first corner fills the area because a rectangle cut by a line stays convex:
    // five corners make three triangles.
    DrawArrays(GL_TRIANGLE_FAN, 0, area.cornerCount);
}

}  // namespace engine::gl
