/*
 * Scrolls content by adding offset_ to the y of its remembered rest position. Each Update turns a
 * drag, the wheel or a leftover glide into a wanted offset, clamps it to 0..MaxOffset, and Place
 * writes it. The rest position has to be taken before the first Place, so OnEnable tries and
 * Update tries again while content is unset. A drag that travels far enough also cancels the press
 * UiInput holds.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"

namespace engine {
namespace {

constexpr float kStoppedUnitsPerSecond = 1.0f;
constexpr float kDragTakesPressPixels = 12.0f;
constexpr float kDragSpeedSmoothing = 0.5f;  // share of a frame's speed taken into the glide's

// The ancestor itself counts as within; a null object does not.
bool IsWithin(const SceneObject* object, const SceneObject& ancestor) {
    for (const Transform* node = object != nullptr ? &object->GetTransform() : nullptr; node != nullptr;
         node = node->Parent()) {
        if (&node->Owner() == &ancestor) return true;
    }
    return false;
}

}  // namespace

float ScrollRect::MaxOffset() const {
    const RectTransform* viewport = GetComponent<RectTransform>();
    const RectTransform* list = content.Get();
    if (viewport == nullptr || list == nullptr) return 0.0f;
    // The lowest bottom edge among the content's active children, where it is at the top.
    float lowest = list->RectInCanvas().min.y;
    const Transform& transform = list->GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        const SceneObject& child = transform.GetChild(i).Owner();
        if (!child.ActiveInHierarchy()) continue;
        if (const auto* rect = child.GetComponent<RectTransform>()) lowest = std::min(lowest, rect->RectInCanvas().min.y);
    }
    // Scrolling raises the content, so the offset is taken out. A lowest edge of -700 at offset
    // 100 is -800 at the top; with the viewport's bottom at -500 the list can scroll 300.
    const float lowestAtTop = lowest - offset_;
    return std::max(0.0f, viewport->RectInCanvas().min.y - lowestAtTop);
}

void ScrollRect::ScrollTo(float offset) {
    velocity_ = 0.0f;
    offset_ = std::isfinite(offset) ? std::clamp(offset, 0.0f, MaxOffset()) : 0.0f;
    Place();
}

bool ScrollRect::TakeRestPlace() {
    // Taken once only: after Place the anchored position includes the offset, which would then
    // count twice.
    if (hasRest_) return true;
    RectTransform* list = content.Get();
    if (list == nullptr) return false;
    restPosition_ = list->anchoredPosition;
    hasRest_ = true;
    return true;
}

void ScrollRect::OnEnable() {
    dragging_ = false;
    if (TakeRestPlace()) ScrollTo(0.0f);
}

void ScrollRect::Update() {
    // The rest place may be known while content is gone, and UnitsPerPixel dereferences content.
    if (!TakeRestPlace() || content.Get() == nullptr) return;
    const float seconds = Time::UnscaledDeltaTime();
    const float pointerY = Input::PointerPosition().y;

    if (Input::PointerPressedThisFrame() && PressedOverViewport()) {
        dragging_ = true;
        dragTookPress_ = false;
        velocity_ = 0.0f;
        dragStartY_ = lastPointerY_ = pointerY;
    }
    float wanted = offset_;
    // A press let go within the same frame falls to the other branch, which ends the drag.
    if (dragging_ && Input::PointerHeld()) {
        const float moved = (pointerY - lastPointerY_) * UnitsPerPixel();  // a drag up shows what lies below
        lastPointerY_ = pointerY;
        wanted += moved;
        // Measured from where the press began, so a slow drag counts as well.
        if (!dragTookPress_ && std::abs(pointerY - dragStartY_) > kDragTakesPressPixels) {
            dragTookPress_ = true;
            if (UiInput* input = UiInput::Current()) input->CancelPress();
        }
        // Moves halfway to this frame's speed: 20 units in 0.02 s is 1000 a second, so from rest
        // 500, then 750.
        if (seconds > 0.0f) velocity_ += (moved / seconds - velocity_) * kDragSpeedSmoothing;
    } else {
        dragging_ = false;
        const RectTransform* viewport = GetComponent<RectTransform>();
        if (const float notches = Input::PointerWheel();
            notches != 0.0f && viewport != nullptr && viewport->ContainsScreenPoint(Input::PointerPosition())) {
            wanted -= notches * wheelStepUnits;  // turned away: back up the list
            velocity_ = 0.0f;
        }
        wanted += velocity_ * seconds;
        // The power makes the slowdown independent of the frame rate: at 0.135, half a second
        // leaves about 0.37, two halves 0.135.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), seconds);
        if (std::abs(velocity_) < kStoppedUnitsPerSecond) velocity_ = 0.0f;
    }

    if (wanted == offset_ && offset_ == 0.0f) return;  // at rest at the top: nothing to measure or clamp
    // Measured even when nothing moved, so a scrolled list that got shorter is pulled back to its
    // new end.
    const float limit = MaxOffset();
    const float clamped = std::isfinite(wanted) ? std::clamp(wanted, 0.0f, limit) : offset_;
    if (clamped != wanted && !dragging_) velocity_ = 0.0f;  // a glide stops at either end
    if (clamped != offset_) {
        offset_ = clamped;
        Place();
    }
}

bool ScrollRect::PressedOverViewport() const {
    const RectTransform* viewport = GetComponent<RectTransform>();
    if (viewport == nullptr || !viewport->ContainsScreenPoint(Input::PointerPosition())) return false;
    // Over it and not covered: the topmost thing there is the viewport or lies inside it.
    return IsWithin(UiInput::HitAt(Input::PointerPosition()).target, Owner());
}

float ScrollRect::UnitsPerPixel() const {
    const Canvas* canvas = content.Get()->GetCanvas();
    const float pixelsPerUnit = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    return pixelsPerUnit > 0.0f ? 1.0f / pixelsPerUnit : 1.0f;
}

void ScrollRect::Place() {
    RectTransform* list = content.Get();
    if (list == nullptr || !hasRest_) return;
    list->anchoredPosition = restPosition_ + Vector2{0.0f, offset_};
}

}  // namespace engine
