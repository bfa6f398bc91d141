#pragma once
// A viewport whose content moves up and down under a drag or the mouse wheel. Put it with a
// RectMask on the viewport's object and point `content` at the rectangle that holds the rows.
//
//   auto& scroll = viewport.Owner().AddComponent<ScrollRect>();
//   viewport.Owner().AddComponent<RectMask>();
//   scroll.content = contentRect;
//
// The content's place as laid out is the top of the list. It scrolls down until the bottom
// edge of its lowest child meets the viewport's bottom edge, and no further either way. A drag
// that starts over the viewport (or anything drawn inside it) moves the content with the
// pointer (once it has moved a few pixels, the button it began on will not click), and a flick
// glides on, slowing down. Enabling the viewport again, as when its panel
// is shown again, brings the list back to its top. Time: unscaled, so a list scrolls in a
// paused game too.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    float wheelStepUnits = 120.0f;    // canvas units a notch of the wheel scrolls
    float decelerationRate = 0.135f;  // share of a glide's speed left after one second, 0..1

    float Offset() const { return offset_; }  // canvas units scrolled down from the top
    float MaxOffset() const;                  // how far the content can scroll, as it is now
    void ScrollTo(float offset);              // clamped to 0..MaxOffset; stops a glide

    void OnEnable() override;
    void Update() override;

private:
    bool TakeRestPlace();  // the content's place as laid out, once it is known
    bool PressedOverViewport() const;
    float UnitsPerPixel() const;
    void Place();

    float offset_ = 0.0f;
    float velocity_ = 0.0f;  // canvas units a second, positive scrolling down the list
    bool dragging_ = false;
    bool dragTookPress_ = false;
    float dragStartY_ = 0.0f;
    float lastPointerY_ = 0.0f;
    bool hasRest_ = false;
    Vector2 restPosition_{0.0f};
};

}  // namespace engine
