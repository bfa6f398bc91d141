#pragma once
// Paints the UI through the renderer's 2D pass: each frame it rebuilds the UI draw list and
// hands its quads and text runs to a Canvas2D (the GL back end's, or a recording one in tests).
// Add one to an engine that has a window; headless runs need none.
//
//   engine.AddSubsystem(std::make_unique<UiPainter>());   // registers with Canvas2DPainters
//
// Nine-slice quads become nine images, turned items are drawn by their corners, and a font
// name containing "Bold" picks the bold face. The caret of a focused input field is not
// drawn here: placing it needs text metrics, which live in the GL library.

#include "engine/core/Engine.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiPainter : public EngineSubsystem, public Canvas2DPainter {
public:
    UiPainter();   // joins the current engine's painters
    ~UiPainter() override;
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void Paint(Canvas2D& canvas) override;

    // Paints one draw list item; Paint calls it for every item of the frame's list.
    static void PaintItem(const UiDrawItem& item, Canvas2D& canvas);

private:
    UiDrawList list_;
};

}  // namespace engine
