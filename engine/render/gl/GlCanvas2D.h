#pragma once
// The GL side of Canvas2D: quads are collected into one vertex stream and drawn in runs that
// share a texture. Flat quads, text runs and pictures up to GlCanvasAtlas::kLargestSidePixels
// all come from one atlas texture, so a whole screen of them is one draw call; a larger
// picture adds one. Owned by GlRenderer; Begin / End bracket one frame's 2D pass.

#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlCanvasAtlas.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlVertexArray.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine::gl {

class GlCanvas2D final : public Canvas2D {
public:
    GlCanvas2D(GlResourceCache& resources, std::string* error);
    ~GlCanvas2D() override;
    bool Ready() const { return program_ != 0; }

    void Begin(int widthPixels, int heightPixels);
    void End();  // draws what is left and restores the 3D state the renderer expects
    // Draws a triangle with each of `pictures`, with every state a frame's draws use (see
    // GlRenderer::WarmUp); outside Begin / End.
    void WarmUp(const std::vector<std::shared_ptr<Texture>>& pictures);

    int WidthPixels() const override { return width_; }
    int HeightPixels() const override { return height_; }
    void DrawQuad(const Rect2D& rect, const Color& color) override;
    void DrawImage(const Rect2D& rect, const std::shared_ptr<Texture>& texture, const Color& tint,
                   const Rect2D& uvRect) override;
    void DrawCorners(const std::array<Vector2, 4>& cornersPixels, const std::array<Vector2, 4>& uvs,
                     const std::shared_ptr<Texture>& texture, const Color& tint) override;
    void DrawText(std::string_view utf8, const Rect2D& box, const TextStyle& style) override;

    const GlCanvasAtlas& Atlas() const { return atlas_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void UseTexture(GLuint texture);
    void Flush();

    GlResourceCache& resources_;
    GlCanvasAtlas atlas_;
    GLuint program_ = 0;
    GLint screenUniform_ = -1;
    GlVertexArray quads_;
    std::size_t vertexBuffer_ = 0;
    std::vector<Vertex> vertices_;
    GLuint runTexture_ = 0;
    TextRasterizer::GlyphLine glyphLine_;  // DrawText's, for its room
    std::size_t glyphImagesPlaced_ = 0;    // of TextRasterizer::GlyphImages(), taken into the atlas
    int width_ = 1;
    int height_ = 1;
};

}  // namespace engine::gl
