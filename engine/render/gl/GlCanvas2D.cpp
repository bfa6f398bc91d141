#include "engine/render/gl/GlCanvas2D.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {
namespace {

// Glyphs are hinted to whole pixels, so a text's width is only nearly proportional to its
// size: scale down, then step down while a pixel or two still sticks out.
float SizeThatFits(std::string_view utf8, const TextStyle& style, float widthPixels) {
    float size = style.sizePixels;
    for (int attempt = 0; attempt < 4 && size > 1.0f; ++attempt) {
        const float measured = MeasureText(utf8, size, style.bold).x;
        if (!(measured > widthPixels)) break;
        size = std::max(1.0f, std::min(size - 1.0f, std::floor(size * widthPixels / measured)));
    }
    return size;
}

// Cuts a quad to the clip rectangle; false when nothing of it is left. An axis-aligned quad
// (every quad but a turned widget's) is cut exactly, its texture coordinates interpolated
// across it; a turned one is kept whole unless it lies wholly outside.
bool CutToClip(const Rect2D& clip, std::array<Vector2, 4>& corners, std::array<Vector2, 4>& uvs) {
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    for (const Vector2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    const Vector2 clipLow{clip.x, clip.y};
    const Vector2 clipHigh{clip.x + clip.width, clip.y + clip.height};
    if (!(high.x > clipLow.x && high.y > clipLow.y && low.x < clipHigh.x && low.y < clipHigh.y)) return false;
    const Vector2 cutLow = glm::max(low, clipLow);
    const Vector2 cutHigh = glm::min(high, clipHigh);
    if (cutLow == low && cutHigh == high) return true;
    const bool axisAligned = std::all_of(corners.begin(), corners.end(), [&](const Vector2& c) {
        return (c.x == low.x || c.x == high.x) && (c.y == low.y || c.y == high.y);
    });
    if (!axisAligned || !(high.x > low.x) || !(high.y > low.y)) return true;
    // The texture coordinates at the rectangle's four corners: [top][right].
    Vector2 uvAt[2][2]{};
    for (std::size_t i = 0; i < 4; ++i) uvAt[corners[i].y == high.y][corners[i].x == high.x] = uvs[i];
    for (std::size_t i = 0; i < 4; ++i) {
        const bool right = corners[i].x == high.x;
        const bool top = corners[i].y == high.y;
        corners[i] = {right ? cutHigh.x : cutLow.x, top ? cutHigh.y : cutLow.y};
        const float s = (corners[i].x - low.x) / (high.x - low.x);
        const float t = (corners[i].y - low.y) / (high.y - low.y);
        const Vector2 bottomUv = uvAt[0][0] + (uvAt[0][1] - uvAt[0][0]) * s;
        const Vector2 topUv = uvAt[1][0] + (uvAt[1][1] - uvAt[1][0]) * s;
        uvs[i] = bottomUv + (topUv - bottomUv) * t;
    }
    return true;
}

}  // namespace

GlCanvas2D::GlCanvas2D(GlResourceCache& resources, std::string* error) : resources_(resources), atlas_([this] { Flush(); }) {
    program_ = BuildProgram(shaders::kCanvasVertex, shaders::kCanvasFragment, "canvas", error);
    if (program_ == 0) return;
    screenUniform_ = glGetUniformLocation(program_, "uScreenPixels");
    State().UseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    vertexBuffer_ = quads_.AddBuffer(sizeof(Vertex), {{0, 2, offsetof(Vertex, x)}, {1, 2, offsetof(Vertex, u)}, {2, 4, offsetof(Vertex, r)}});
    vertices_.reserve(6 * 256);
}

GlCanvas2D::~GlCanvas2D() { glDeleteProgram(program_); }

void GlCanvas2D::Begin(int widthPixels, int heightPixels) {
    width_ = std::max(1, widthPixels);
    height_ = std::max(1, heightPixels);
    vertices_.clear();
    clip_.reset();
    runTexture_ = resources_.WhiteTexture();
    atlas_.BeginFrame();
    State().UseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(width_), static_cast<float>(height_));
}

void GlCanvas2D::End() { Flush(); }

void GlCanvas2D::WarmUp(const std::vector<std::shared_ptr<Texture>>& pictures) {
    // Past the atlas, as pictures too large for it are drawn: the atlas itself is one more
    // texture of the same kind, and is left as it is.
    State().UseProgram(program_);
    glUniform2f(screenUniform_, 1.0f, 1.0f);
    for (const std::shared_ptr<Texture>& picture : pictures) {
        runTexture_ = resources_.TextureFor(picture);
        vertices_.assign({Vertex{0, 0, 0, 0, 1, 1, 1, 1}, Vertex{0, 1, 0, 1, 1, 1, 1, 1}, Vertex{1, 0, 1, 0, 1, 1, 1, 1}});
        Flush();
    }
}

void GlCanvas2D::UseTexture(GLuint texture) {
    if (texture == runTexture_) return;
    Flush();
    runTexture_ = texture;
}

void GlCanvas2D::Flush() {
    if (vertices_.empty()) return;
    // Set here, not in Begin: atlas uploads and the scene's passes may run between flushes.
    State().SetDepth(DepthTest::Off, DepthWrites::Off);
    State().SetCulling(Culling::Off);
    State().SetBlend(BlendMode::OverAccumulateAlpha);
    State().UseProgram(program_);
    State().BindTexture(runTexture_);
    quads_.Stream(vertexBuffer_, vertices_.data(), vertices_.size() * sizeof(Vertex));
    DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
}

void GlCanvas2D::DrawCorners(const std::array<Vector2, 4>& cornersPixels, const std::array<Vector2, 4>& uvsAsked,
                             const std::shared_ptr<Texture>& texture, const Color& tint) {
    if (tint.a <= 0.0f) return;
    std::array<Vector2, 4> corners = cornersPixels;
    std::array<Vector2, 4> uvs = uvsAsked;
    if (clip_ && !CutToClip(*clip_, corners, uvs)) return;
    // In the atlas a picture has no edge to clamp to: uvs outside 0..1 draw it on its own.
    const bool withinPicture = std::all_of(uvs.begin(), uvs.end(), [](const Vector2& uv) {
        return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
    });
    std::optional<Rect2D> area;
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        area = atlas_.WhiteArea();
    } else if (withinPicture) {
        area = atlas_.Place(texture);
    }
    std::array<Vector2, 4> mapped = uvs;
    if (area) {
        UseTexture(atlas_.Name());
        for (Vector2& uv : mapped) uv = Vector2{area->x + uv.x * area->width, area->y + uv.y * area->height};
    } else {
        UseTexture(resources_.TextureFor(texture));
    }
    auto vertex = [&](int i) {
        return Vertex{corners[i].x, corners[i].y, mapped[i].x, mapped[i].y, tint.r, tint.g, tint.b, tint.a};
    };
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(vertex(i));
}

void GlCanvas2D::DrawQuad(const Rect2D& rect, const Color& color) {
    DrawImage(rect, nullptr, color, Rect2D{0.0f, 0.0f, 1.0f, 1.0f});
}

void GlCanvas2D::DrawImage(const Rect2D& rect, const std::shared_ptr<Texture>& texture, const Color& tint,
                           const Rect2D& uv) {
    const float right = rect.x + rect.width;
    const float top = rect.y + rect.height;
    DrawCorners({Vector2{rect.x, rect.y}, Vector2{right, rect.y}, Vector2{right, top}, Vector2{rect.x, top}},
                {Vector2{uv.x, uv.y}, Vector2{uv.x + uv.width, uv.y}, Vector2{uv.x + uv.width, uv.y + uv.height},
                 Vector2{uv.x, uv.y + uv.height}},
                texture, tint);
}

void GlCanvas2D::DrawText(std::string_view utf8, const Rect2D& box, const TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0.0f) return;
    const float sizePixels = style.shrinkToFit ? SizeThatFits(utf8, style, box.width) : style.sizePixels;
    TextRasterizer& text = TextRasterizer::Shared();
    // A line from glyphs rasterised once, so text that changes as it is shown (a clock, a
    // score) costs no new image; other text is rasterised whole.
    const bool fromGlyphs = text.LayOutLine(utf8, sizePixels, style.bold, glyphLine_);
    // Glyphs made since the last text (the other digits with a first one) join the atlas now,
    // so that a number changing later finds its digits there.
    const std::vector<std::shared_ptr<Texture>>& made = text.GlyphImages();
    for (; glyphImagesPlaced_ < made.size(); ++glyphImagesPlaced_) atlas_.Place(made[glyphImagesPlaced_]);
    const TextImage* image = fromGlyphs ? nullptr : text.Rasterize(utf8, sizePixels, style.bold, style.alignX);
    if (!fromGlyphs && (image == nullptr || !image->texture)) return;
    const auto width = static_cast<float>(fromGlyphs ? glyphLine_.widthPixels : image->texture->Width());
    const auto height = static_cast<float>(fromGlyphs ? glyphLine_.heightPixels : image->texture->Height());
    float x = box.x;
    if (style.alignX == TextAlignX::Center) x = box.x + (box.width - width) * 0.5f;
    if (style.alignX == TextAlignX::Right) x = box.x + box.width - width;
    float y = box.y + box.height - height;  // Top
    if (style.alignY == TextAlignY::Middle) y = box.y + (box.height - height) * 0.5f;
    if (style.alignY == TextAlignY::Bottom) y = box.y;
    // Whole pixels keep the glyphs as crisp as SDL_ttf drew them.
    x = std::round(x);
    y = std::round(y);
    if (!fromGlyphs) {
        DrawImage({x, y, width, height}, image->texture, style.color, Rect2D{0.0f, 0.0f, 1.0f, 1.0f});
        return;
    }
    for (const TextRasterizer::PlacedGlyph& glyph : glyphLine_.glyphs) {
        const std::shared_ptr<Texture>& picture = *glyph.image;
        DrawImage({x + static_cast<float>(glyph.xPixels), y, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())},
                  picture, style.color, Rect2D{0.0f, 0.0f, 1.0f, 1.0f});
    }
}

}  // namespace engine::gl
