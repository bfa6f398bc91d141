#pragma once
// A UI picture: a sprite (or a plain rectangle) tinted by a colour, drawn over its object's
// RectTransform. A Filled image shows only a part of itself, cut along one axis from a chosen
// edge: a health bar fills horizontally from the left; a cover that shrinks towards the top as
// its fill drops is a vertical fill from the top.
//
//   auto& bar = object.AddComponent<Image>();
//   bar.type = ImageType::Filled;
//   bar.fillMethod = FillMethod::Horizontal;   // fillOrigin Left
//   bar.SetFillAmount(0.5f);                   // the left half shows
//
// Images are raycast targets by default: a press on one is taken by the nearest button or
// input field on its object or above, or stops there when there is none.

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class ImageType {
    Simple,  // the whole sprite stretched over the rectangle
    Sliced,  // nine-slice: the sprite's borders keep their size, the middle stretches
    Filled,  // a part of the sprite, cut by fillMethod, fillOrigin and the fill amount
};

enum class FillMethod { Horizontal, Vertical };

// Which edge a fill grows from: Horizontal reads Left / Right, Vertical reads Bottom / Top.
enum class FillOrigin { Left = 0, Bottom = 0, Right = 1, Top = 1 };

class Image : public Component {
public:
    Sprite sprite;
    Color color;                 // tint; white by default
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool raycastTarget = true;   // takes presses

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0

    // The shown part of a rectangle and of the texture (uv 0..1) for the image's fill;
    // the whole of both unless the image is Filled.
    void CutForFill(UiRect& rect, UiRect& uv) const;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
