/*
 * Finds the UI object under a screen point and turns pointer presses and releases into button
 * clicks and field focus. A hit test takes the canvases from last drawn to first, gathers each
 * one's targets in walk order and searches them backwards, so the topmost wins. A press stores its
 * control, and the release acts only if it lands on that same control. The focused field then
 * receives typed text and keys until its edit is ended by a press elsewhere, by Submit, or because
 * it stops being interactable.
 */
#include "engine/ui/UiInput.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GamepadFocus.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTraversal.h"

namespace engine {
namespace {

bool IsRaycastTarget(const SceneObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(&component)) {
            if (image->raycastTarget) return true;
        } else if (const auto* text = dynamic_cast<const Text*>(&component)) {
            if (text->raycastTarget) return true;
        } else if (dynamic_cast<const Button*>(&component) || dynamic_cast<const InputField*>(&component)) {
            // These count without a raycastTarget flag of their own, so a control with no graphic
            // can still be hit.
            return true;
        }
    }
    return false;
}

// Gives the first live, enabled Button or InputField in component order. Interactability is not
// tested here: a control that refuses clicks still takes the press, and RoutePointer checks it on
// release.
Component* ControlOf(const SceneObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
        if (dynamic_cast<Button*>(&component) || dynamic_cast<InputField*>(&component)) return &component;
    }
    return nullptr;
}

// The control that takes a press on target: on it or above it, up to its canvas.
Component* ControlAbove(SceneObject& target, const SceneObject& canvasObject) {
    for (Transform* node = &target.GetTransform(); node != nullptr; node = node->Parent()) {
        if (Component* control = ControlOf(node->Owner())) return control;
        // Tested after ControlOf, so a control on the canvas object itself can take the press,
        // while the climb never goes beyond that object.
        if (&node->Owner() == &canvasObject) break;
    }
    return nullptr;
}

}  // namespace

UiInput* UiInput::Current() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<UiInput>() : nullptr; }

UiInput::UiInput() : gamepadFocus_(std::make_unique<GamepadFocus>()) {}

UiInput::~UiInput() = default;

namespace {

struct RaycastTarget {
    SceneObject* object;
    UiPlacement placement;
    std::optional<UiRect> clip;
};

void CollectRaycastTargets(Canvas& canvas, std::vector<RaycastTarget>& targets) {
    targets.clear();
    UiTraversal::Walk(canvas, [&](const UiNode& node) {
        if (node.hasRect && node.blocksRaycasts && IsRaycastTarget(*node.object)) {
            targets.push_back({node.object, node.placement, node.clipInCanvas});
        }
    });
}

// The topmost of the canvas's targets under the point; false when none is.
bool TopmostTargetAt(const std::vector<RaycastTarget>& targets, Canvas& canvas, Vector2 screenPixels, UiInput::Hit& hit) {
    // Placements and clips are held in canvas units, so the point is converted once for the whole
    // list.
    const Vector2 canvasPoint = canvas.ScreenToCanvas(screenPixels);
    for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
        if (target->clip && !target->clip->Contains(canvasPoint)) continue;  // cut off by a mask
        if (target->placement.ContainsCanvasPoint(canvasPoint)) {
            hit = {target->object, ControlAbove(*target->object, canvas.Owner())};
            return true;
        }
    }
    return false;
}

}  // namespace

UiInput::Hit UiInput::HitAt(Vector2 screenPixels) {
    // Kept between calls for their room: play tests the pointer against the UI at every touch.
    // Nothing called from here comes back into HitAt.
    static thread_local std::vector<Canvas*> canvases;
    // Pointers left from an earlier call are not read, because CollectRaycastTargets clears the
    // list before filling it.
    static thread_local std::vector<RaycastTarget> targets;
    UiTraversal::CanvasesInDrawOrder(canvases);
    Hit hit;
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        CollectRaycastTargets(**canvas, targets);
        if (TopmostTargetAt(targets, **canvas, screenPixels, hit)) return hit;
    }
    return {};
}

void UiInput::HitsAt(const std::vector<Vector2>& screenPixels, std::vector<Hit>& hits) {
    hits.assign(screenPixels.size(), Hit{});
    std::vector<bool> found(screenPixels.size(), false);
    std::size_t unfound = screenPixels.size();
    std::vector<Canvas*> canvases;
    UiTraversal::CanvasesInDrawOrder(canvases);
    std::vector<RaycastTarget> targets;
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend() && unfound > 0; ++canvas) {
        CollectRaycastTargets(**canvas, targets);
        for (std::size_t i = 0; i < screenPixels.size(); ++i) {
            // TopmostTargetAt writes its hit only on success, so a point that misses every canvas
            // keeps the empty Hit from the assign above. A point already found is skipped, since
            // canvases further down lie beneath its hit.
            if (found[i] || !TopmostTargetAt(targets, **canvas, screenPixels[i], hits[i])) continue;
            found[i] = true;
            --unfound;
        }
    }
}

bool UiInput::IsPointerOverUi() { return HitAt(Input::PointerPosition()).target != nullptr; }

void UiInput::AfterInput() {
    RoutePointer();
    gamepadFocus_->Update();
}

void UiInput::RoutePointer() {
    // A null Get() with a handle that is not empty means the focused field is gone; an empty
    // handle means nothing was focused. Only the first case needs ClearFocus.
    if (InputField* field = focused_.Get(); field != nullptr ? !field->IsInteractable() : !focused_.GetHandle().IsEmpty()) {
        ClearFocus();  // hidden, disabled or destroyed while editing
    }

    const PointerState& pointer = Engine::Current().Pointer();
    if (pointer.pressedThisFrame) {
        // A press from the steering keys counts as hitting nothing, so its release clicks nothing,
        // and it still takes the focus from a field being edited.
        Component* control = pointer.source == PointerSource::SteeringKeys ? nullptr : HitAt(pointer.positionPixels).control;
        pressed_ = control;
        if (!focused_.GetHandle().IsEmpty() && control != focused_.Get()) ClearFocus();
    } else if (pointer.releasedThisFrame) {
        Component* pressed = pressed_.Get();
        // Cleared before the handlers run, so PressedControl() is already null inside onClick, and
        // a release that misses leaves no stale press behind.
        pressed_ = nullptr;
        // Null covers a press that hit no control, one dropped by CancelPress and a control
        // destroyed while held. The hit test is repeated because the pointer may have moved, or
        // something may now cover the control.
        if (pressed == nullptr || HitAt(pointer.positionPixels).control != pressed) return;
        if (auto* button = dynamic_cast<Button*>(pressed)) {
            if (button->IsInteractable()) button->onClick.Invoke();
        } else if (auto* field = dynamic_cast<InputField*>(pressed)) {
            if (field->IsInteractable() && field != focused_.Get()) Focus(*field);
        }
    }
}

Button* UiInput::GamepadFocusedButton() const { return gamepadFocus_->FocusedButton(); }

InputField* UiInput::FocusedField() const { return focused_.Get(); }

void UiInput::Focus(InputField& field) {
    if (focused_.Get() == &field) return;
    // The previous edit ends first, so its onEndEdit runs and the sink gets StopTextInput before
    // the StartTextInput for the new field.
    if (!focused_.GetHandle().IsEmpty()) ClearFocus();
    focused_ = &field;
    field.SetCaretPosition(field.CharacterCount());
    if (sink_ != nullptr) {
        const auto* rect = field.GetComponent<RectTransform>();
        sink_->StartTextInput(rect != nullptr ? rect->RectInScreen() : UiRect{});
    }
}

void UiInput::ClearFocus() {
    InputField* field = focused_.Get();
    const bool hadFocus = !focused_.GetHandle().IsEmpty();
    // Emptied before onEndEdit is invoked, so a handler that calls ClearFocus returns early
    // instead of recursing, and one that focuses a field keeps that focus.
    focused_ = nullptr;
    if (!hadFocus) return;
    // The sink is stopped even when the field has been destroyed; only onEndEdit needs the field
    // alive.
    if (sink_ != nullptr) sink_->StopTextInput();
    if (field != nullptr) field->onEndEdit.Invoke();
}

void UiInput::TypeText(std::string_view utf8) {
    if (InputField* field = focused_.Get()) field->InsertAtCaret(utf8);
}

void UiInput::PressKey(UiKey key) {
    InputField* field = focused_.Get();
    if (field == nullptr) return;
    if (key == UiKey::Submit) {
        ClearFocus();
    } else {
        field->ApplyKey(key);
    }
}

}  // namespace engine
