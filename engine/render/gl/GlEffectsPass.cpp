// Particles as camera-facing soft quads and trails as ribbons; each kind is one draw call.

#include <algorithm>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {

// Gathers the live particles and trail points of the active components into CPU lists, then
// streams each list to GL for one blended draw. Draw handles particles first, then trails: each
// collecting method clears its list, fills it in world space and hands over to its DrawCollected
// method, which sets state, program and uniforms. WarmUp fills the same lists by hand and takes
// the same drawing path, so it meets the states and programs a real frame uses. The lists are
// members, so their memory carries over from frame to frame.
EffectsPass::EffectsPass(std::string* error) {
    // The fog function's text goes in front because GLSL wants a function declared before the code
    // that calls it.
    const std::string particleVertex = std::string(shaders::kFogFunction) + shaders::kParticleVertex;
    particleProgram_ = BuildProgram(particleVertex.c_str(), shaders::kParticleFragment, "particle", error);
    const std::string trailVertex = std::string(shaders::kFogFunction) + shaders::kTrailVertex;
    trailProgram_ = BuildProgram(trailVertex.c_str(), shaders::kTrailFragment, "trail", error);
    // Uniforms are looked up only in a program that was built, as asking program 0 for a location
    // is a GL error.
    if (particleProgram_ != 0) {
        particleWorldUniforms_ = FindWorldUniforms(particleProgram_);
        particleCameraRightUniform_ = glGetUniformLocation(particleProgram_, "uCameraRight");
        particleCameraUpUniform_ = glGetUniformLocation(particleProgram_, "uCameraUp");
    }
    if (trailProgram_ != 0) {
        trailWorldUniforms_ = FindWorldUniforms(trailProgram_);
    }
    // Room for a busy frame's bursts and skid marks from the start: lists that grow to a new
    // most in the middle of play would take memory in that frame.
    particles_.reserve(kParticlesReserved);
    trailPoints_.reserve(kTrailPointsReserved);
    trailAlphas_.reserve(kTrailPointsReserved);
    trailVertices_.reserve(2 * kTrailPointsReserved + 8);

    // Attribute 0 is the quad's corner, written once here. Attributes 1 and 2 come from a second
    // buffer, streamed at each draw, with one ParticleInstance for a whole quad.
    const std::size_t corners = particleQuads_.AddBuffer(2 * sizeof(float), {{0, 2, 0}});
    particleQuads_.Fill(corners, kQuadCorners, sizeof kQuadCorners);
    particleInstances_ = particleQuads_.AddBuffer(sizeof(ParticleInstance), {{1, 4, offsetof(ParticleInstance, positionAndSize)},
                                                                             {2, 4, offsetof(ParticleInstance, color)}},
                                                  1);
    trailVertexBuffer_ = trailRibbons_.AddBuffer(sizeof(TrailVertex), {{0, 3, offsetof(TrailVertex, position)},
                                                                       {1, 4, offsetof(TrailVertex, color)}});
}

EffectsPass::~EffectsPass() {
    // GL may hand out a deleted name again, so the cache must not go on believing that an old
    // program is still in use.
    State().Forget();
    glDeleteProgram(particleProgram_);
    glDeleteProgram(trailProgram_);
}

void EffectsPass::Draw(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats) {
    DrawParticles(view, environment, stats);
    DrawTrails(view, environment);
}

void EffectsPass::WarmUp(const FrameView& view, const RenderEnvironment& environment) {
    particles_.assign(1, ParticleInstance{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    DrawCollectedParticles(view, environment);
    particles_.clear();
    // The three copies become (0,0,1), (0,1,1) and (1,0,1), a triangle with real area.
    const TrailVertex corner{{0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    trailVertices_.assign(3, corner);
    trailVertices_[1].position[1] = 1.0f;
    trailVertices_[2].position[0] = 1.0f;
    DrawCollectedTrails(view, environment);
    trailVertices_.clear();
}

void EffectsPass::SetBlendedState() {
    // The test stays on, so nearer surfaces already in the depth buffer still hide effects.
    State().SetDepth(DepthTest::Less, DepthWrites::Off);  // effects blend over each other and never hide what lies behind
    State().SetCulling(Culling::Off);
    State().SetBlend(BlendMode::OverKeepAlpha);
}

// Particles of all systems land in one list, in the order visited and without sorting by depth.
void EffectsPass::DrawParticles(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats) {
    particles_.clear();
    RenderRegistry<ParticleSystem>::ForEachActive([&](ParticleSystem& system) {
        const std::span<const Particle> live = system.Particles();
        if (live.empty()) return;
        // Local particles follow their system's transform, while the others already hold world
        // positions. Only the position is transformed: sizeUnits is passed on unscaled.
        const bool local = system.Main().simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4 toWorld = local ? system.GetTransform().LocalToWorldMatrix() : Matrix4(1.0f);
        for (const Particle& particle : live) {
            if (particle.color.a <= 0.0f || particle.sizeUnits <= 0.0f) continue;
            const Vector3 world = local ? Vector3(toWorld * Vector4(particle.position, 1.0f)) : particle.position;
            particles_.push_back(ParticleInstance{{world.x, world.y, world.z, particle.sizeUnits},
                                                  {particle.color.r, particle.color.g, particle.color.b, particle.color.a}});
        }
    });
    // Counted after the invisible ones were skipped, so this equals the number of instances
    // submitted.
    stats.particlesDrawn = static_cast<int>(particles_.size());
    DrawCollectedParticles(view, environment);
}

void EffectsPass::DrawCollectedParticles(const FrameView& view, const RenderEnvironment& environment) {
    if (particles_.empty()) return;
    SetBlendedState();
    State().UseProgram(particleProgram_);
    SetWorldUniforms(particleWorldUniforms_, view, environment.fog);
    glUniform3fv(particleCameraRightUniform_, 1, &view.cameraRight[0]);
    glUniform3fv(particleCameraUpUniform_, 1, &view.cameraUp[0]);
    particleQuads_.Stream(particleInstances_, particles_.data(), particles_.size() * sizeof(ParticleInstance));
    // Four strip vertices make one quad, repeated for each instance: 500 particles are still one
    // call.
    DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
}

void EffectsPass::DrawTrails(const FrameView& view, const RenderEnvironment& environment) {
    trailVertices_.clear();
    RenderRegistry<TrailRenderer>::ForEachActive([&](TrailRenderer& trail) {
        trailPoints_.clear();
        trailAlphas_.clear();
        // The floor keeps the division below finite when timeSeconds is zero or negative.
        const float lifetime = std::max(trail.timeSeconds, 1e-4f);
        for (const TrailPoint& point : trail.Points()) {
            trailPoints_.push_back(point.position);
            // Opacity falls linearly with age: with a lifetime of 2 s, a point 0.5 s old gets
            // 0.75, and one of 2 s or more gets 0.
            trailAlphas_.push_back(1.0f - std::clamp(trail.PointAgeSeconds(point) / lifetime, 0.0f, 1.0f));
        }
        // Joins the ribbon to where the object is now, as the last recorded point may lag behind
        // it. A point almost on top of the last one is left out, as it would add a segment with no
        // usable direction.
        if (trail.emitting && !trailPoints_.empty()) {
            const Vector3 present = trail.GetTransform().Position();
            if (glm::distance(present, trailPoints_.back()) > 1e-4f) {
                trailPoints_.push_back(present);
                trailAlphas_.push_back(1.0f);
            }
        }
        // One point spans no segment. This leaves only the current trail; the others are still
        // collected.
        if (trailPoints_.size() < 2) return;
        const float halfWidth = trail.widthUnits * 0.5f;
        const Color& color = trail.color;
        // Each point gets a pair of vertices across the ribbon, facing the camera.
        auto sideAt = [&](std::size_t i) {
            // The direction at a point runs between its neighbours, clamped at the ends. With five
            // points, point 2 uses 1 and 3, point 0 uses 0 and 1, and point 4 uses 3 and 4.
            const std::size_t before = i == 0 ? 0 : i - 1;
            const std::size_t after = std::min(i + 1, trailPoints_.size() - 1);
            const Vector3 along = trailPoints_[after] - trailPoints_[before];
            const Vector3 toCamera = view.cameraPosition - trailPoints_[i];
            // The cross product is perpendicular to both the ribbon and the line to the camera, so
            // the width shows in full. Its length is arbitrary and is scaled to halfWidth: for a
            // width of 0.4 and a length of 5, the factor is 0.2 / 5 = 0.04.
            Vector3 side = glm::cross(along, toCamera);
            const float length = glm::length(side);
            // The product vanishes when neighbouring points coincide or the ribbon points straight
            // at the camera; the world X axis then stands in, avoiding a division by zero.
            return length > 1e-6f ? side * (halfWidth / length) : Vector3(halfWidth, 0.0f, 0.0f);
        };
        Vector3 previousSide = sideAt(0);
        for (std::size_t i = 0; i + 1 < trailPoints_.size(); ++i) {
            const Vector3 nextSide = sideAt(i + 1);
            const Vector3& a = trailPoints_[i];
            const Vector3& b = trailPoints_[i + 1];
            const float alphaA = color.a * trailAlphas_[i];
            const float alphaB = color.a * trailAlphas_[i + 1];
            auto vertex = [&](const Vector3& p, float alpha) {
                return TrailVertex{{p.x, p.y, p.z}, {color.r, color.g, color.b, alpha}};
            };
            const TrailVertex a0 = vertex(a - previousSide, alphaA), a1 = vertex(a + previousSide, alphaA);
            const TrailVertex b0 = vertex(b - nextSide, alphaB), b1 = vertex(b + nextSide, alphaB);
            // Two triangles share the diagonal a0 to b1. Separate triangles rather than a strip
            // let unconnected trails share one draw; a trail of four points adds 3 * 6 = 18
            // vertices.
            trailVertices_.insert(trailVertices_.end(), {a0, a1, b1, a0, b1, b0});
            // The next segment starts with the very side this one ended with, so the two meet
            // without a gap.
            previousSide = nextSide;
        }
    });
    DrawCollectedTrails(view, environment);
}

void EffectsPass::DrawCollectedTrails(const FrameView& view, const RenderEnvironment& environment) {
    // With nothing collected, state, uniforms and buffer stay untouched.
    if (trailVertices_.empty()) return;
    SetBlendedState();
    State().UseProgram(trailProgram_);
    SetWorldUniforms(trailWorldUniforms_, view, environment.fog);
    trailRibbons_.Stream(trailVertexBuffer_, trailVertices_.data(), trailVertices_.size() * sizeof(TrailVertex));
    DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailVertices_.size()));
}

}  // namespace engine::gl
