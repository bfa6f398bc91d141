#pragma once
// The GL state the back end last set: passes ask for the state they need through State(), and
// only what differs from the last request reaches the driver. Every pass sets every state it
// depends on (no pass relies on what the one before left), so the frame's order can change
// without one pass breaking the next, and the calls that would repeat a value are dropped here.
//
//   State().SetDepth(DepthTest::Less, DepthWrites::On);
//   State().SetBlend(BlendMode::Off);
//   State().UseProgram(program_);
//   State().BindTexture(texture);      // GL_TEXTURE_2D on unit 0, the only unit the back end uses
//
// The cache only knows what went through it: GlRenderer calls Forget() at the start of every
// frame (SDL and the driver may touch the context between frames), and whoever deletes a GL
// object that may be bound (a program, vertex array, buffer or texture) calls Forget() too, as
// GL then unbinds it and may hand its name out again. Every bind in render/gl goes through here.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

enum class DepthTest {
    Off,
    Less,        // the back end's convention: nearer wins, ties keep what was drawn first
    LessEqual,   // the sky and the blob shadows, drawn where a surface already is
};
enum class DepthWrites { Off, On };

enum class Culling {
    Off,
    BackClockwise,         // back faces culled, front faces clockwise (Mesh.h)
    BackCounterClockwise,  // the same for mirrored objects, whose winding turns round on screen
};

enum class BlendMode {
    Off,
    OverKeepAlpha,       // colour over what is there; the frame's alpha stays as it is (3D passes)
    OverAccumulateAlpha, // colour over, and alpha composed too (the 2D pass)
};

class GlStateCache {
public:
    // Sends the next request of every state, whatever it is: GL may have changed behind us.
    void Forget();
    // For tests: send every request, as if nothing were known (the frames must look the same).
    void SetSendEverything(bool sendEverything) { sendEverything_ = sendEverything; }

    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vertexArray);
    void BindArrayBuffer(GLuint buffer);
    void BindTexture(GLuint texture);
    void SetDepth(DepthTest test, DepthWrites writes);
    void SetCulling(Culling culling);
    void SetBlend(BlendMode mode);
    void SetPolygonOffset(bool enabled, float factor = 0.0f, float units = 0.0f);

    std::uint64_t CallsSent() const { return callsSent_; }        // GL calls made, since start
    std::uint64_t CallsSkipped() const { return callsSkipped_; }  // requests that changed nothing
    // "" when every state the cache knows is what GL reports, else the ones that differ. It
    // asks GL for each (slow): for tests and for hunting a bind made behind the cache's back.
    std::string DifferencesFromGl() const;

private:
    struct Known {
        std::optional<GLuint> program;
        std::optional<GLuint> vertexArray;
        std::optional<GLuint> arrayBuffer;
        std::optional<GLuint> texture;
        std::optional<bool> depthTestOn;
        std::optional<GLenum> depthFunc;
        std::optional<bool> depthWrites;
        std::optional<bool> cullOn;
        std::optional<GLenum> frontFace;
        std::optional<bool> blendOn;
        std::optional<BlendMode> blendFunc;
        std::optional<bool> offsetOn;
        std::optional<std::pair<float, float>> offset;
    };
    // True when `wanted` must be sent (and records it as known).
    template <class T>
    bool Changes(std::optional<T>& known, const T& wanted);
    void Enable(std::optional<bool>& known, GLenum capability, bool on);

    Known known_;
    bool sendEverything_ = false;
    std::uint64_t callsSent_ = 0;
    std::uint64_t callsSkipped_ = 0;
};

// The one cache of the process's GL context (the back end draws into one window).
GlStateCache& State();

}  // namespace engine::gl
