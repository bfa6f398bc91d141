/*
 * Turns the frame's UI draw list into Canvas2D calls. Paint rebuilds the list and passes its items
 * in order to PaintItem, which sets the item's clip and then draws a quad or a text run. A quad
 * with borders is split into nine pieces that share its colour, texture, turn and pivot. The order
 * of the items is the stacking order, so it must be kept.
 */
#include "engine/ui/UiPainter.h"

#include <array>
#include <cmath>
#include <variant>

#include "engine/render/TextAlignment.h"

namespace engine {
namespace {

Rect2D ToRect2D(const UiRect& rect) { return {rect.min.x, rect.min.y, rect.size.x, rect.size.y}; }

// Counter-clockwise with y up: (3, 1) turned 90 degrees about (1, 1) has offset (2, 0), which
// becomes (0, 2), giving (1, 3) up to rounding.
Vector2 TurnAbout(Vector2 point, Vector2 pivot, float degrees) {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Vector2 offset = point - pivot;
    return pivot + Vector2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
}

void PaintPiece(const UiQuad& quad, const UiRect& rect, const UiRect& uv, Canvas2D& canvas) {
    // Drops the empty pieces of a nine-slice, such as the left column when the left border is 0.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    if (quad.rotationDegrees == 0.0f) {
        if (quad.texture) {
            canvas.DrawImage(ToRect2D(rect), quad.texture, quad.color, ToRect2D(uv));
        } else {
            canvas.DrawQuad(ToRect2D(rect), quad.color);
        }
        return;
    }
    const Vector2 low = rect.min;
    const Vector2 high = rect.Max();
    // Counter-clockwise from the bottom-left before the turn; uvs below must keep the same order,
    // or the texture would be twisted over the quad.
    const std::array<Vector2, 4> corners = {
        TurnAbout(low, quad.pivotPixels, quad.rotationDegrees),
        TurnAbout({high.x, low.y}, quad.pivotPixels, quad.rotationDegrees),
        TurnAbout(high, quad.pivotPixels, quad.rotationDegrees),
        TurnAbout({low.x, high.y}, quad.pivotPixels, quad.rotationDegrees),
    };
    const Vector2 uvLow = uv.min;
    const Vector2 uvHigh = uv.Max();
    const std::array<Vector2, 4> uvs = {uvLow, Vector2(uvHigh.x, uvLow.y), uvHigh, Vector2(uvLow.x, uvHigh.y)};
    canvas.DrawCorners(corners, uvs, quad.texture, quad.color);
}

void PaintQuad(const UiQuad& quad, Canvas2D& canvas) {
    if (quad.borderPixels == Vector4(0.0f)) {
        PaintPiece(quad, quad.rectPixels, quad.uv, canvas);
        return;
    }
    // Nine pieces: edges at the rectangle's sides and inside them by the borders.
    const UiRect& r = quad.rectPixels;
    // With min.x 10, width 100, left border 20 and right border 30 the cuts are 10, 30, 80 and
    // 110, so the middle column is 50 wide.
    const float xs[4] = {r.min.x, r.min.x + quad.borderPixels.x, r.Max().x - quad.borderPixels.z, r.Max().x};
    const float ys[4] = {r.min.y, r.min.y + quad.borderPixels.y, r.Max().y - quad.borderPixels.w, r.Max().y};
    const Vector2 uvLow = quad.uv.min;
    const Vector2 uvHigh = quad.uv.Max();
    // Cut by the texture's own borders, so the corners keep their width on screen while the middle
    // stretches to fill the rest.
    const float us[4] = {uvLow.x, uvLow.x + quad.borderUv.x, uvHigh.x - quad.borderUv.z, uvHigh.x};
    const float vs[4] = {uvLow.y, uvLow.y + quad.borderUv.y, uvHigh.y - quad.borderUv.w, uvHigh.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const UiRect piece{{xs[column], ys[row]}, {xs[column + 1] - xs[column], ys[row + 1] - ys[row]}};
            const UiRect pieceUv{{us[column], vs[row]}, {us[column + 1] - us[column], vs[row + 1] - vs[row]}};
            // Pieces turn about the quad's pivot rather than their own centres, which keeps them
            // joined when the quad is rotated.
            PaintPiece(quad, piece, pieceUv, canvas);
        }
    }
}

TextStyle StyleOf(const UiTextRun& run) {
    TextStyle style;
    style.sizePixels = run.fontSizePixels;
    style.color = run.color;
    style.bold = IsBoldFontName(run.fontName);
    style.alignX = ColumnOf(run.alignment);
    style.alignY = RowOf(run.alignment);
    style.shrinkToFit = run.shrinkToFit;
    return style;
}

}  // namespace

UiPainter::UiPainter() { Canvas2DPainters::Add(*this); }

UiPainter::~UiPainter() { Canvas2DPainters::Remove(*this); }

void UiPainter::Paint(Canvas2D& canvas) {
    list_.Rebuild();
    for (const UiDrawItem& item : list_.Items()) PaintItem(item, canvas);
    canvas.SetClip(std::nullopt);  // for the painters after this one
}

void UiPainter::PaintItem(const UiDrawItem& item, Canvas2D& canvas) {
    const auto clipOf = [](const std::optional<UiRect>& clip) {
        return clip ? std::optional<Rect2D>(ToRect2D(*clip)) : std::nullopt;
    };
    if (const auto* quad = std::get_if<UiQuad>(&item)) {
        // Set for each item, even when it has no clip, so that a mask from the item before does
        // not carry over.
        canvas.SetClip(clipOf(quad->clipPixels));
        PaintQuad(*quad, canvas);
    } else if (const auto* run = std::get_if<UiTextRun>(&item)) {
        canvas.SetClip(clipOf(run->clipPixels));
        canvas.DrawText(run->text, ToRect2D(run->rectPixels), StyleOf(*run));
    }
}

}  // namespace engine
