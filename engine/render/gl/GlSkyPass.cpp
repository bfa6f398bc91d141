// The frame's view (camera, frustum, light, and the uniforms every world program reads from it)
// and the sky gradient pass.

#include <algorithm>
#include <string>

#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {

float FrameView::NearestDistanceTo(const Bounds& bounds) const {
    return glm::distance(glm::clamp(cameraPosition, bounds.Min(), bounds.Max()), cameraPosition);
}

bool FrameView::MayBeVisible(const Bounds& bounds) const { return MayBeVisible(bounds, NearestDistanceTo(bounds)); }

bool FrameView::MayBeVisible(const Bounds& bounds, float nearestDistance) const {
    if (nearestDistance > hiddenBeyondUnits) return false;
    for (const Vector4& plane : frustumPlanes) {
        const Vector3 normal(plane);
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
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 w = row(3);
    frame.frustumPlanes = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    const FogSettings& fog = environment.fog;
    if (fog.enabled && fog.hideBeyondEnd) frame.hiddenBeyondUnits = std::max(fog.endDistanceUnits, fog.startDistanceUnits);

    bool haveLight = false;
    RenderRegistry<Light>::ForEachActive([&](Light& light) {
        if (light.type != LightType::Directional) return true;
        const Vector3 direction = light.Direction();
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

WorldUniforms FindWorldUniforms(GLuint program) {
    return WorldUniforms{glGetUniformLocation(program, "uViewProjection"), glGetUniformLocation(program, "uCameraPosition"),
                         glGetUniformLocation(program, "uFog"), glGetUniformLocation(program, "uFogColor")};
}

void SetWorldUniforms(const WorldUniforms& uniforms, const FrameView& view, const FogSettings& fog) {
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3fv(uniforms.cameraPosition, 1, &view.cameraPosition[0]);
    glUniform4f(uniforms.fog, fog.startDistanceUnits, fog.endDistanceUnits, fog.enabled ? 1.0f : 0.0f, 0.0f);
    glUniform3f(uniforms.fogColor, fog.color.r, fog.color.g, fog.color.b);
}

SkyPass::SkyPass(std::string* error) {
    program_ = BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky", error);
    if (program_ != 0) {
        inverseViewProjectionUniform_ = glGetUniformLocation(program_, "uInverseViewProjection");
        cameraPositionUniform_ = glGetUniformLocation(program_, "uCameraPosition");
        topColorUniform_ = glGetUniformLocation(program_, "uTopColor");
        horizonColorUniform_ = glGetUniformLocation(program_, "uHorizonColor");
        exponentUniform_ = glGetUniformLocation(program_, "uExponent");
    }
    glGenVertexArrays(1, &emptyVertexArray_);
}

SkyPass::~SkyPass() {
    State().Forget();
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteProgram(program_);
}

void SkyPass::Draw(const FrameView& view, const SkySettings& sky) {
    State().SetDepth(DepthTest::LessEqual, DepthWrites::Off);  // the cleared depth is the far plane, where the sky lies
    State().SetBlend(BlendMode::Off);
    State().SetCulling(Culling::Off);
    State().UseProgram(program_);
    glUniformMatrix4fv(inverseViewProjectionUniform_, 1, GL_FALSE, &view.inverseViewProjection[0][0]);
    glUniform3fv(cameraPositionUniform_, 1, &view.cameraPosition[0]);
    glUniform3f(topColorUniform_, sky.topColor.r, sky.topColor.g, sky.topColor.b);
    glUniform3f(horizonColorUniform_, sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b);
    glUniform1f(exponentUniform_, sky.exponent);
    State().BindVertexArray(emptyVertexArray_);
    DrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine::gl
