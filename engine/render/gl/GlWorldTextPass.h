#pragma once
// World-space text for GlRenderer: every active, enabled TextMesh of an active object becomes
// one textured quad in the scene, drawn after the opaque meshes and the effects and before the
// 2D pass (see the frame order in GlRenderer.h).
//
//   WorldTextPass pass(resources, &error);                  // Ready() false: the shader failed
//   pass.Draw(view, environment, projection, heightPixels);  // once a frame, inside DrawScene
//
// Placement: the text lies in its object's x-y plane, reading along +x with +y up, facing along
// the object's forward axis: it reads right from a camera looking the way the object's forward
// points (a camera with the object's rotation), and a camera on the far side, the side the
// forward axis points to, sees nothing of it. One line is characterSize units
// high in the object's space, so the object's scale (and its parents') scales the text; the
// anchor puts that point of the text's box at the object's origin, and the anchor's column
// also aligns the lines of a multi-line text. fontName picks the bold face when it names
// "Bold", as canvas labels do.
//
// Glyphs come from TextRasterizer (the 2D pass's cache), rasterised near the size they cover
// on screen, in steps, so a text that stays put costs no rasterising after its first frame.
// Quads are tinted by the TextMesh's colour, fogged like other world geometry, blended, and
// depth-tested against the scene without writing depth; far texts are drawn first. One draw
// call per visible text; texts facing away, outside the view or wholly in the fog cost none.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlVertexArray.h"

namespace engine {
class TextMesh;
}  // namespace engine

namespace engine::gl {

class WorldTextPass {
public:
    static constexpr float kSmallestSizePixels = 8.0f;    // font sizes (ems): never rasterised smaller
    static constexpr float kLargestSizePixels = 128.0f;   // nor larger: close texts are magnified

    WorldTextPass(GlResourceCache& resources, std::string* error);
    ~WorldTextPass();
    WorldTextPass(const WorldTextPass&) = delete;
    WorldTextPass& operator=(const WorldTextPass&) = delete;
    bool Ready() const { return program_ != 0; }

    // projection and heightPixels are the frame's camera projection and drawable height: they
    // give the on-screen size each text is rasterised for.
    void Draw(const FrameView& view, const RenderEnvironment& environment, const Matrix4& projection, int heightPixels);
    // Draws a quad with each of `glyphImages`, with every state Draw uses (see GlRenderer::WarmUp).
    void WarmUp(const FrameView& view, const RenderEnvironment& environment, const std::vector<std::shared_ptr<Texture>>& glyphImages);

    // The font size glyphs are rasterised at for an em of `emPixels` on screen: the next step
    // up of a ladder of ratio 2^(1/6) from kSmallestSizePixels, capped at the largest.
    static float RasterSizeFor(float emPixels);

private:
    struct Vertex {
        float position[3];
        float uv[2];
    };
    struct Item {
        std::shared_ptr<Texture> glyphs;
        Color tint;
        float distanceUnits = 0.0f;
        GLint firstVertex = 0;
    };
    void Collect(const TextMesh& text, const FrameView& view, float focalPixels);
    void DrawItems(const FrameView& view, const RenderEnvironment& environment);  // items_, then lets go of them
    float FontHeightPixels(float sizePixels, bool bold);

    GlResourceCache& resources_;
    GLuint program_ = 0;
    WorldUniforms worldUniforms_;
    GLint tintUniform_ = -1;
    GlVertexArray quads_;
    std::size_t vertexBuffer_ = 0;
    int maxTextureSizePixels_ = 2048;
    std::vector<Vertex> vertices_;
    std::vector<Item> items_;
    std::map<std::pair<int, bool>, float> fontHeights_;  // by rounded size and boldness
};

}  // namespace engine::gl
