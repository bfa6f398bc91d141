// TextMeshes as world-space quads of rasterised glyphs: laid out on the CPU, one draw a text.

#include "engine/render/gl/GlWorldTextPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Bounds.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlStateCache.h"
#include "engine/render/gl/GlWorldTextShaders.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine::gl {
namespace {

constexpr int kStepsPerDoubling = 6;  // raster sizes 12% apart: at most that much minified

}  // namespace

WorldTextPass::WorldTextPass(GlResourceCache& resources, std::string* error) : resources_(resources) {
    const std::string fragment = std::string(shaders::kFogFunction) + shaders::kWorldTextFragment;
    program_ = BuildProgram(shaders::kWorldTextVertex, fragment.c_str(), "world text", error);
    if (program_ == 0) return;
    worldUniforms_ = FindWorldUniforms(program_);
    tintUniform_ = glGetUniformLocation(program_, "uTint");
    State().UseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uGlyphs"), 0);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSizePixels_);

    vertexBuffer_ = quads_.AddBuffer(sizeof(Vertex), {{0, 3, offsetof(Vertex, position)}, {1, 2, offsetof(Vertex, uv)}});
}

WorldTextPass::~WorldTextPass() {
    State().Forget();
    glDeleteProgram(program_);
}

float WorldTextPass::RasterSizeFor(float emPixels) {
    if (!(emPixels > kSmallestSizePixels)) return kSmallestSizePixels;  // NaN included
    if (emPixels >= kLargestSizePixels) return kLargestSizePixels;
    // The tolerance keeps a size that sits on a step from rounding up to the next one.
    const float step = std::ceil(std::log2(emPixels / kSmallestSizePixels) * kStepsPerDoubling - 1e-3f);
    return std::min(kLargestSizePixels, std::round(kSmallestSizePixels * std::exp2(step / kStepsPerDoubling)));
}

float WorldTextPass::FontHeightPixels(float sizePixels, bool bold) {
    const std::pair<int, bool> key{static_cast<int>(std::lround(sizePixels)), bold};
    auto found = fontHeights_.find(key);
    if (found != fontHeights_.end()) return found->second;
    // One line's image height: what a line of any text measures.
    const float height = TextRasterizer::Shared().Measure("M", sizePixels, bold).y;
    fontHeights_.emplace(key, height);
    return height;
}

void WorldTextPass::Collect(const TextMesh& text, const FrameView& view, float focalPixels) {
    // Blank texts are skipped before the rasteriser, which has no image to give for them.
    if (text.text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    if (!(text.color.a > 0.0f) || !std::isfinite(text.characterSize) || text.characterSize <= 0.0f) return;
    const Matrix4 toWorld = text.GetTransform().LocalToWorldMatrix();
    const Vector3 origin(toWorld[3]);
    const Vector3 right(toWorld[0]);
    const Vector3 up(toWorld[1]);
    // The readable side's normal (the quad's corners run clockwise seen from it, as Mesh.h
    // counts front faces). The camera must be on that side; a mirrored scale turns it over.
    const Vector3 readableSide = glm::cross(up, right);
    if (!(glm::dot(view.cameraPosition - origin, readableSide) > 0.0f)) return;

    // On-screen height of one line at the object's depth (clip w is the view depth).
    const float lineUnits = text.characterSize * glm::length(up);
    const float depthUnits = (view.viewProjection * Vector4(origin, 1.0f)).w;
    const float linePixels = lineUnits * focalPixels / std::max(depthUnits, lineUnits);
    const bool bold = IsBoldFontName(text.fontName);
    const TextAlignX column = ColumnOf(text.anchor);
    TextRasterizer& rasterizer = TextRasterizer::Shared();
    // The font's size is its em; a line is a little taller (DejaVu: 1.16 em).
    const float linesPerEm = FontHeightPixels(kLargestSizePixels, bold) / kLargestSizePixels;
    if (!(linesPerEm > 0.0f)) return;  // no font (logged by the rasteriser)
    float sizePixels = RasterSizeFor(linePixels / linesPerEm);
    const TextImage* image = rasterizer.Rasterize(text.text, sizePixels, bold, column);
    if (image != nullptr && image->texture) {
        const int largest = std::max(image->texture->Width(), image->texture->Height());
        if (largest > maxTextureSizePixels_) {  // a long text close up: fewer pixels a line
            sizePixels = std::floor(sizePixels * static_cast<float>(maxTextureSizePixels_) / static_cast<float>(largest));
            image = sizePixels >= 1.0f ? rasterizer.Rasterize(text.text, sizePixels, bold, column) : nullptr;
        }
    }
    if (image == nullptr || !image->texture) return;  // nothing but line breaks, or no font
    const int widthPixels = image->texture->Width();
    const int heightPixels = image->texture->Height();
    const float fontHeightPixels = FontHeightPixels(sizePixels, bold);
    if (widthPixels > maxTextureSizePixels_ || heightPixels > maxTextureSizePixels_ || !(fontHeightPixels > 0.0f)) return;

    // The text's box in the object's space, placed so that the anchor sits at the origin.
    const float unitsPerPixel = text.characterSize / fontHeightPixels;
    const float width = static_cast<float>(widthPixels) * unitsPerPixel;
    const float height = static_cast<float>(heightPixels) * unitsPerPixel;
    const float left = column == TextAlignX::Left ? 0.0f : column == TextAlignX::Right ? -width : -0.5f * width;
    const TextAlignY row = RowOf(text.anchor);
    const float bottom = row == TextAlignY::Bottom ? 0.0f : row == TextAlignY::Top ? -height : -0.5f * height;
    auto corner = [&](float x, float y) { return Vector3(toWorld * Vector4(x, y, 0.0f, 1.0f)); };
    const Vector3 bottomLeft = corner(left, bottom);
    const Vector3 topLeft = corner(left, bottom + height);
    const Vector3 topRight = corner(left + width, bottom + height);
    const Vector3 bottomRight = corner(left + width, bottom);
    Bounds bounds = Bounds::FromMinMax(glm::min(bottomLeft, topRight), glm::max(bottomLeft, topRight));
    bounds.Encapsulate(topLeft);
    bounds.Encapsulate(bottomRight);
    if (!view.MayBeVisible(bounds)) return;

    Item item;
    item.glyphs = image->texture;
    item.tint = text.color;
    item.distanceUnits = glm::distance(view.cameraPosition, bounds.center);
    item.firstVertex = static_cast<GLint>(vertices_.size());
    // Texture rows run bottom to top, so v = 0 is the text's bottom edge.
    auto vertex = [](const Vector3& p, float u, float v) { return Vertex{{p.x, p.y, p.z}, {u, v}}; };
    vertices_.insert(vertices_.end(), {vertex(bottomLeft, 0.0f, 0.0f), vertex(topLeft, 0.0f, 1.0f), vertex(topRight, 1.0f, 1.0f),
                                       vertex(bottomLeft, 0.0f, 0.0f), vertex(topRight, 1.0f, 1.0f), vertex(bottomRight, 1.0f, 0.0f)});
    items_.push_back(std::move(item));
}

void WorldTextPass::Draw(const FrameView& view, const RenderEnvironment& environment, const Matrix4& projection, int heightPixels) {
    vertices_.clear();
    items_.clear();
    // Pixels per world unit at one unit in front of the camera.
    const float focalPixels = projection[1][1] * 0.5f * static_cast<float>(std::max(heightPixels, 1));
    RenderRegistry<TextMesh>::ForEachActive([&](TextMesh& text) { Collect(text, view, focalPixels); });
    if (items_.empty()) return;
    // Blended without writing depth: far ones first, so a near text blends over a far one.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.distanceUnits > b.distanceUnits; });
    DrawItems(view, environment);
}

void WorldTextPass::WarmUp(const FrameView& view, const RenderEnvironment& environment,
                           const std::vector<std::shared_ptr<Texture>>& glyphImages) {
    vertices_.clear();
    items_.clear();
    for (const std::shared_ptr<Texture>& image : glyphImages) {
        Item& item = items_.emplace_back();
        item.glyphs = image;
        item.tint = Color{1.0f, 1.0f, 1.0f, 1.0f};
        item.firstVertex = static_cast<GLint>(vertices_.size());
        vertices_.insert(vertices_.end(), {Vertex{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}}, Vertex{{0.0f, 1.0f, 1.0f}, {0.0f, 1.0f}},
                                           Vertex{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}}, Vertex{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}},
                                           Vertex{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}}, Vertex{{1.0f, 0.0f, 1.0f}, {1.0f, 0.0f}}});
    }
    if (!items_.empty()) DrawItems(view, environment);
    vertices_.clear();
}

void WorldTextPass::DrawItems(const FrameView& view, const RenderEnvironment& environment) {
    State().SetDepth(DepthTest::Less, DepthWrites::Off);
    State().SetCulling(Culling::Off);  // the side was chosen above, exactly, for the whole quad
    State().SetBlend(BlendMode::OverKeepAlpha);
    State().UseProgram(program_);
    SetWorldUniforms(worldUniforms_, view, environment.fog);
    quads_.Stream(vertexBuffer_, vertices_.data(), vertices_.size() * sizeof(Vertex));
    for (const Item& item : items_) {
        State().BindTexture(resources_.TextureFor(item.glyphs));
        glUniform4f(tintUniform_, item.tint.r, item.tint.g, item.tint.b, item.tint.a);
        DrawArrays(GL_TRIANGLES, item.firstVertex, 6);
    }
    items_.clear();  // the glyph images belong to the rasteriser's cache between frames
}

}  // namespace engine::gl
