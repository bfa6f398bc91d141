#pragma once
// The root of a screen-space interface: the rectangles under it are laid out in canvas units
// of a reference resolution (portrait phone, 1080 x 1920 by default) and scaled to the screen.
//
//   SceneObject& hud = SceneObject::Create("HUD");
//   auto& canvas = hud.AddComponent<Canvas>();
//   canvas.matchWidthOrHeight = 0.5f;      // blend of width and height matching
//   canvas.sortOrder = 10;                 // drawn above canvases of a lower order
//
// Scale rule: with w and h the screen's size over the reference size, the scale factor is
// 2 ^ lerp(log2 w, log2 h, matchWidthOrHeight). 0 matches the width exactly (the canvas is as
// wide as the reference, its height follows the aspect), 1 matches the height, 0.5 keeps the
// geometric mean, so neither side is cut much on a screen of another aspect. The canvas always
// covers the whole screen: its size in canvas units is the screen's size over the scale factor.
//
// Objects under a canvas with a RectTransform are laid out against the canvas's whole area;
// the canvas object's own Transform and RectTransform settings do not move it. A canvas inside
// another canvas is a root of its own, drawn and hit with its own sort order.

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/UiRect.h"

namespace engine {

// How the reference area meets a screen of another shape: blended between fitting its width and
// its height, or expanded so that all of it is on screen (the spare room goes to one axis).
enum class CanvasScreenMatch { WidthOrHeight, Expand };

class Canvas : public Component, public RenderListed<Canvas> {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};  // canvas units; sides below 1 read as 1
    CanvasScreenMatch screenMatch = CanvasScreenMatch::WidthOrHeight;
    float matchWidthOrHeight = 0.5f;                // 0 width .. 1 height; clamped to 0..1
    int sortOrder = 0;                              // higher orders draw above and are hit first

    float ScaleFactor() const;             // screen pixels per canvas unit, at the current screen size
    Vector2 SizeInCanvasUnits() const;     // the whole screen in canvas units
    Vector2 ScreenToCanvas(Vector2 screenPixels) const;
    Vector2 CanvasToScreen(Vector2 canvasUnits) const;
    UiPlacement RootPlacement() const;     // the canvas's whole area, origin bottom-left
};

}  // namespace engine
