#pragma once
// The 2D pass the UI layer draws through: coloured and textured quads and TTF text in screen
// pixels (origin bottom-left, y up, like Input's pointer), drawn over the 3D scene in the
// order the painters ask for. The interface only: the UI paints through it and links nothing of
// GL (render/gl implements it); in a headless run nothing calls its painters.
//
//   class CanvasPainter : public Canvas2DPainter {          // e.g. the UI's Canvas component
//       int PaintOrder() const override { return sortingOrder; }   // lower paints first
//       void Paint(Canvas2D& canvas) override {
//           canvas.DrawQuad({20, 20, 200, 40}, Color{0, 0, 0, 0.5f});
//           canvas.DrawImage({20, 80, 64, 64}, iconTexture);
//           canvas.DrawText("00:42", {0, 900, 540, 60}, TextStyle{.sizePixels = 48, .bold = true});
//           canvas.SetClip(Rect2D{20, 200, 500, 600});   // a list's viewport; SetClip({}) ends it
//       }
//   };
//   Canvas2DPainters::Add(painter);     // e.g. in OnEnable;  Remove(painter) in OnDisable
//
// Painters belong to the Engine that was current when they were added (its own list); the
// renderer calls the current engine's painters at the end of each frame's render, after
// particles and trails. A painter must be removed before it is destroyed. Text metrics are the
// back end's (MeasureText in render/gl/TextRasterizer.h), and work without a window too.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/StableSortInPlace.h"
#include "engine/render/Texture.h"

namespace engine {

struct Rect2D {
    float x = 0.0f;       // left edge, pixels
    float y = 0.0f;       // bottom edge, pixels
    float width = 0.0f;
    float height = 0.0f;
};

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Bottom, Middle, Top };

struct TextStyle {
    float sizePixels = 32.0f;            // the font's pixel height (used clamped to 1..512)
    Color color{};                       // white
    bool bold = false;                   // DejaVu Sans Bold instead of DejaVu Sans
    TextAlignX alignX = TextAlignX::Center;
    TextAlignY alignY = TextAlignY::Middle;
    bool shrinkToFit = false;            // a line wider than the box is drawn smaller to fit
};

class Canvas2D {
public:
    virtual ~Canvas2D() = default;

    virtual int WidthPixels() const = 0;
    virtual int HeightPixels() const = 0;

    virtual void DrawQuad(const Rect2D& rect, const Color& color) = 0;
    // uvRect: the part of the texture, 0..1 with (0, 0) at its bottom-left (its first row).
    virtual void DrawImage(const Rect2D& rect, const std::shared_ptr<Texture>& texture, const Color& tint = Color{},
                           const Rect2D& uvRect = Rect2D{0.0f, 0.0f, 1.0f, 1.0f}) = 0;
    // Any four corners (rotated or skewed widgets), counter-clockwise from the bottom-left, with
    // their texture coordinates; an empty texture draws the tint alone.
    virtual void DrawCorners(const std::array<Vector2, 4>& cornersPixels, const std::array<Vector2, 4>& uvs,
                             const std::shared_ptr<Texture>& texture, const Color& tint) = 0;
    // UTF-8 text placed in `box` by the style's alignment; "\n" starts a new line. Text larger
    // than the box is not clipped (unless the style shrinks it to the box's width).
    virtual void DrawText(std::string_view utf8, const Rect2D& box, const TextStyle& style) = 0;

    // Later draws are cut to this rectangle (pixels) until it changes; none: nothing is cut.
    // Axis-aligned quads are cut exactly; a turned one is dropped only when wholly outside.
    void SetClip(std::optional<Rect2D> clip) { clip_ = clip; }
    const std::optional<Rect2D>& Clip() const { return clip_; }

protected:
    std::optional<Rect2D> clip_;
};

class Canvas2DPainters;

class Canvas2DPainter {
public:
    virtual ~Canvas2DPainter() = default;
    virtual int PaintOrder() const { return 0; }  // lower paints first (further back)
    virtual void Paint(Canvas2D& canvas) = 0;

private:
    friend class Canvas2DPainters;
    Engine* engine_ = nullptr;  // whose list holds it, while added
};

// The painters of each Engine (its own state: two engines share none).
class Canvas2DPainters {
public:
    // Joins the current engine's painters (once: adding an added painter does nothing).
    static void Add(Canvas2DPainter& painter) {
        if (!Engine::HasCurrent() || painter.engine_ != nullptr) return;
        painter.engine_ = &Engine::Current();
        painter.engine_->State<List>().entries.push_back(&painter);
    }
    // Leaves the list of the engine it joined; a painter that is not added is left alone.
    static void Remove(Canvas2DPainter& painter) {
        if (painter.engine_ == nullptr) return;
        if (List* list = painter.engine_->FindState<List>()) std::erase(list->entries, &painter);
        painter.engine_ = nullptr;
    }
    // The current engine's painters by PaintOrder (equal orders: the order they were added).
    static void PaintAll(Canvas2D& canvas) {
        List* list = Engine::HasCurrent() ? Engine::Current().FindState<List>() : nullptr;
        if (list == nullptr) return;
        std::vector<Canvas2DPainter*>& painting = list->painting;  // its room is kept between frames
        painting.assign(list->entries.begin(), list->entries.end());
        StableSortInPlace(painting, [](const Canvas2DPainter* a, const Canvas2DPainter* b) {
            return a->PaintOrder() < b->PaintOrder();
        });
        // Walks its own list, so a painter may add or remove painters while painting; one
        // removed (even destroyed) during the walk is skipped: it is looked for, not read.
        // (A painter must not call PaintAll.)
        for (Canvas2DPainter* painter : painting) {
            if (std::find(list->entries.begin(), list->entries.end(), painter) != list->entries.end()) painter->Paint(canvas);
        }
    }
    // Whether the painter is in the current engine's list.
    static bool Contains(const Canvas2DPainter& painter) {
        return Engine::HasCurrent() && painter.engine_ == &Engine::Current();
    }

private:
    struct List {
        std::vector<Canvas2DPainter*> entries;  // the order they were added
        std::vector<Canvas2DPainter*> painting;
    };
};

}  // namespace engine
