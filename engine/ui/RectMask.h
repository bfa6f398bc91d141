#pragma once
// Clips its object's subtree to the object's rectangle: images and texts below it are cut at
// its edges (the axis-aligned box around it, if turned) and presses outside it do not reach
// them. Nested masks clip to the overlap of their rectangles. A scrolling list puts one on its
// viewport.
//
//   viewport.Owner().AddComponent<RectMask>();

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
