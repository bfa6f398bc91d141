/*
 * Moves a gamepad's focus among the buttons that can be pressed and turns pad presses into clicks.
 * Update first rebuilds the candidate list, then keeps or replaces the focus, then applies the
 * d-pad and last the A and B buttons. The order matters: the searches read that list and the last
 * known centre of the focus, and a click goes to the button focused after the move. The list holds
 * plain pointers, so it serves the current update, while the focus itself is a handle that
 * survives between frames.
 */
#include "engine/ui/GamepadFocus.h"

#include <cmath>
#include <limits>

#include "engine/core/Gamepad.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTraversal.h"

namespace engine {
namespace {

// Centres this close in height are one row: a row's buttons of different sizes still line up.
constexpr float kSameRowPixels = 2.0f;
// Moving along the d-pad's direction costs less than moving across it, so the focus goes to the
// button straight ahead rather than a nearer one off to the side.
constexpr float kAcrossCostFactor = 2.0f;

bool ComesFirstInReading(Vector2 a, Vector2 b) {
    // Screen y grows upwards, so the larger y is read first. Centres at (100, 500) and (300, 501)
    // count as one row, and the left one comes first although it is slightly lower.
    if (std::abs(a.y - b.y) > kSameRowPixels) return a.y > b.y;
    return a.x < b.x;
}

}  // namespace

Button* GamepadFocus::FocusedButton() const { return focused_.Get(); }

void GamepadFocus::Update() {
    if (!Gamepad::Attached()) {
        focused_ = nullptr;
        pressable_.clear();
        return;
    }
    CollectPressableButtons();

    Button* current = focused_.Get();
    if (const Candidate* kept = Find(current)) {
        // Refreshed on every update, so the point follows a moving button and still marks its last
        // place once it can no longer be pressed.
        focusedCentrePixels_ = kept->centrePixels;
    } else {
        // A button that still exists was slid away, covered or hidden: the focus goes to the
        // nearest one left. None focused before, or its button destroyed: a fresh start.
        Button* next = current != nullptr ? NearestTo(focusedCentrePixels_) : StartingButton();
        // May be null when nothing can be pressed; that lets the focus go, and the check below
        // ends the update.
        focused_ = next;
        if (const Candidate* found = Find(next)) focusedCentrePixels_ = found->centrePixels;
    }
    if (focused_.Get() == nullptr) return;

    struct Move {
        GamepadButton button;
        Vector2 direction;
    };
    static constexpr Move kMoves[] = {{GamepadButton::DpadUp, {0.0f, 1.0f}},
                                      {GamepadButton::DpadDown, {0.0f, -1.0f}},
                                      {GamepadButton::DpadLeft, {-1.0f, 0.0f}},
                                      {GamepadButton::DpadRight, {1.0f, 0.0f}}};
    for (const Move& move : kMoves) {
        if (!Gamepad::PressedThisFrame(move.button)) continue;
        if (Button* next = NextInDirection(move.direction)) {
            focused_ = next;
            // Find succeeds here because next was taken from the same list. The new centre is
            // stored at once, so a second direction pressed in the same frame starts from the
            // button just reached.
            focusedCentrePixels_ = Find(next)->centrePixels;
        }
    }
    // A goes before B when both are pressed in one frame, so a single update clicks at most one
    // button.
    if (Gamepad::PressedThisFrame(GamepadButton::A)) {
        focused_->onClick.Invoke();
    } else if (Gamepad::PressedThisFrame(GamepadButton::B)) {
        for (const Candidate& candidate : pressable_) {
            if (!candidate.button->cancel) continue;
            candidate.button->onClick.Invoke();
            // Handlers may destroy buttons, so no further candidate pointer is read after the
            // click. With several cancel buttons, the first in walk order is the one clicked.
            break;
        }
    }
}

void GamepadFocus::CollectPressableButtons() {
    pressable_.clear();
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    std::vector<Canvas*> canvases;
    UiTraversal::CanvasesInDrawOrder(canvases);
    std::vector<Button*> buttons;
    for (Canvas* canvas : canvases) {
        const float scale = canvas->ScaleFactor();
        UiTraversal::Walk(*canvas, [&](const UiNode& node) {
            // node.interactable is what Button::IsInteractable asks of the CanvasGroups above.
            if (!node.hasRect || !node.interactable) return;
            buttons.clear();
            node.object->GetComponents(buttons);
            for (Button* button : buttons) {
                if (!button->interactable || !button->gamepadFocusable || !button->IsActiveAndEnabled()) continue;
                // Canvases can have different scales; in screen pixels their buttons can be
                // compared with one another and with the screen's edges.
                const Vector2 centre = node.placement.LocalToCanvas(node.placement.localRect.Center()) * scale;
                if (centre.x < 0.0f || centre.y < 0.0f || centre.x >= width || centre.y >= height) continue;
                pressable_.push_back({button, centre});
            }
        });
    }
    // Only what a finger there would press: the button itself on top at its centre.
    std::vector<Vector2> centres;
    centres.reserve(pressable_.size());
    for (const Candidate& candidate : pressable_) centres.push_back(candidate.centrePixels);
    std::vector<UiInput::Hit> hits;
    // The results are read by index below: hits[i] belongs to the centre of pressable_[i].
    UiInput::HitsAt(centres, hits);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pressable_.size(); ++i) {
        // Compacts the list in place and keeps walk order. The write index cannot pass the read
        // index: of three candidates with the second covered, the third moves to slot 1 and the
        // list shrinks to two.
        if (hits[i].control == pressable_[i].button) pressable_[kept++] = pressable_[i];
    }
    pressable_.resize(kept);
}

const GamepadFocus::Candidate* GamepadFocus::Find(const Button* button) const {
    if (button == nullptr) return nullptr;
    for (const Candidate& candidate : pressable_) {
        if (candidate.button == button) return &candidate;
    }
    return nullptr;
}

Button* GamepadFocus::StartingButton() const {
    const Candidate* first = nullptr;
    // The first pass looks at primary buttons alone; the second, reached when there are none,
    // takes them all. Within a pass the earliest in reading order wins.
    for (const bool primaryOnly : {true, false}) {
        for (const Candidate& candidate : pressable_) {
            if (primaryOnly && !candidate.button->primary) continue;
            if (first == nullptr || ComesFirstInReading(candidate.centrePixels, first->centrePixels)) first = &candidate;
        }
        if (first != nullptr) return first->button;
    }
    return nullptr;
}

Button* GamepadFocus::NearestTo(Vector2 pointPixels) const {
    Button* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Candidate& candidate : pressable_) {
        const float distance = glm::length(candidate.centrePixels - pointPixels);
        // The strict comparison gives a tie to the earlier candidate in walk order.
        if (distance < best) {
            best = distance;
            nearest = candidate.button;
        }
    }
    return nearest;
}

Button* GamepadFocus::NextInDirection(Vector2 direction) const {
    // The direction turned by a quarter; its sign does not matter because the cost uses the
    // absolute value.
    const Vector2 across{-direction.y, direction.x};
    Button* next = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Candidate& candidate : pressable_) {
        const Vector2 offset = candidate.centrePixels - focusedCentrePixels_;
        const float along = glm::dot(offset, direction);
        // Drops buttons behind the focus or less than a pixel ahead, so a press to the right
        // cannot pick one straight above.
        if (along < 1.0f || candidate.button == focused_.Get()) continue;
        // Moving right, a button at offset (200, 0) costs 200 and one at (100, 80) costs 100 + 2 *
        // 80 = 260, so the one straight ahead wins although it is farther away.
        const float cost = along + kAcrossCostFactor * std::abs(glm::dot(offset, across));
        if (cost < best) {
            best = cost;
            next = candidate.button;
        }
    }
    return next;
}

}  // namespace engine
