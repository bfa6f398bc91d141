#pragma once
// What the renderer draws of the UI this frame, free of any graphics API: quads and text runs
// in screen pixels, bottom first. Rebuild it once per frame, after LateUpdate:
//
//   UiDrawList list;
//   list.Rebuild();                                   // walks every active canvas
//   for (const UiDrawItem& item : list.Items()) {
//       if (auto* quad = std::get_if<UiQuad>(&item)) ...   // a textured, tinted rectangle
//       if (auto* run = std::get_if<UiTextRun>(&item)) ... // a label laid out in a rectangle
//   }
//
// Order: canvases by sort order (then creation order); inside a canvas, parents before
// children, siblings in order, and on one object its images and labels in component order.
// Each item's rectangle is axis-aligned in its own frame and then turned by rotationDegrees
// about pivotPixels (zero for unturned UI). Colours already carry the image's or label's
// colour, a button's state tint and the CanvasGroup alpha; items that would be invisible
// (alpha 0, an empty rectangle, an empty label) are left out. The button a gamepad has focused
// (GamepadFocus.h) gets a white frame just outside it, after every other item of its canvas.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Image;

struct UiQuad {
    UiRect rectPixels;                  // already cut to a Filled image's fill amount
    UiRect uv{Vector2(0.0f), Vector2(1.0f)};  // part of the texture, 0..1 from the bottom-left
    float rotationDegrees = 0.0f;       // counter-clockwise about pivotPixels
    Vector2 pivotPixels{0.0f};
    std::shared_ptr<Texture> texture;   // empty: a plain rectangle of colour
    Color color;
    // Nine-slice: the border widths on screen (left, bottom, right, top) and in the texture
    // (uv); all zero for one plain quad. The borders never overlap: on a rectangle too small for
    // them they shrink in proportion.
    Vector4 borderPixels{0.0f};
    Vector4 borderUv{0.0f};
    std::optional<UiRect> clipPixels;   // cut to this box (a RectMask above)
};

struct UiTextRun {
    std::string text;                   // UTF-8
    std::string fontName;
    float fontSizePixels = 0.0f;        // the height of one line on screen
    Color color;
    TextAlignment alignment = TextAlignment::UpperLeft;
    UiRect rectPixels;                  // the box the text is laid out in
    float rotationDegrees = 0.0f;
    Vector2 pivotPixels{0.0f};
    int caretIndex = -1;                // characters before a caret to draw; -1 for none
    bool shrinkToFit = false;           // drawn smaller when wider than rectPixels
    std::optional<UiRect> clipPixels;   // cut to this box (a RectMask above)
};

using UiDrawItem = std::variant<UiQuad, UiTextRun>;

class UiDrawList {
public:
    void Rebuild();  // replaces the items with this frame's
    const std::vector<UiDrawItem>& Items() const { return items_; }

    // The tint each button gives its graphic, for one canvas: few, so a list searched in order.
    using TintByImage = std::vector<std::pair<const Image*, Color>>;

private:
    std::vector<UiDrawItem> items_;
    std::vector<Canvas*> canvases_;  // kept between frames for its room
    TintByImage tints_;              // likewise
    // The last list's text strings, moved out before it is cleared and handed back in the same
    // order, so that a label keeps its string's room from frame to frame.
    struct SpareStrings {
        std::vector<std::string> strings;
        std::size_t next = 0;
        void Assign(std::string& to, const std::string& from);
    };
    SpareStrings spare_;
};

}  // namespace engine
