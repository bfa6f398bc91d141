/*
 * Turns the canvases into a flat list of quads and text runs in screen pixels, in drawing order.
 * Rebuild first rescues last time's strings for reuse, then walks each canvas twice: once to
 * collect the tints buttons give their graphics, once to add items for images and labels. AddImage
 * and AddText share FrameOf for placement, and IsVisible and ClipFor for dropping what can't be
 * seen. A gamepad focus ring comes after its canvas's other items. items_, tints_ and spare_ are
 * members refilled each time, so the items last until the next Rebuild.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTraversal.h"

namespace engine {
namespace {

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Where an item lies in screen pixels. rectPixels is the rectangle before turning; rotationDegrees
// then turns it about pivotPixels.
struct ItemFrame {
    UiRect rectPixels;
    Vector2 pivotPixels;
    float rotationDegrees;
    Vector2 unitsToPixels;  // per axis, the canvas scale times the placement's scale
};

// A rectangle of the node's own frame (canvas units about its pivot) on screen. A negative
// scale mirrors: the rectangle is flipped back and mirrored reports the axes.
ItemFrame FrameOf(const UiNode& node, UiRect local, float canvasScale, bool mirrored[2]) {
    ItemFrame frame;
    frame.unitsToPixels = node.placement.scale * canvasScale;
    frame.pivotPixels = node.placement.pivotInCanvas * canvasScale;
    frame.rotationDegrees = node.placement.rotationDegrees;
    Vector2 min = local.min * frame.unitsToPixels;
    Vector2 size = local.size * frame.unitsToPixels;
    // Local -20..80 at scale -1 about a pivot at 300: min 20 and size -100 become min -80 and size
    // 100, so the rectangle covers 220..320.
    for (int axis = 0; axis < 2; ++axis) {
        mirrored[axis] = size[axis] < 0.0f;
        if (mirrored[axis]) {
            min[axis] += size[axis];
            size[axis] = -size[axis];
        }
        // Font sizes and border widths are multiplied by this, and a mirrored item must not make
        // them negative.
        frame.unitsToPixels[axis] = std::abs(frame.unitsToPixels[axis]);
    }
    frame.rectPixels = {frame.pivotPixels + min, size};
    return frame;
}

// An image filled to 0 has no size and is dropped here, as is one whose node has alpha 0.
bool IsVisible(const UiRect& rect, const Color& color) {
    return rect.size.x > 0.0f && rect.size.y > 0.0f && color.a > 0.0f;
}

// The node's mask on screen, if it has one; false when an unturned item lies wholly outside
// it (a long list's rows past its viewport cost nothing to draw).
bool ClipFor(const UiNode& node, float canvasScale, const ItemFrame& frame, std::optional<UiRect>& clipPixels) {
    if (!node.clipInCanvas) return true;
    clipPixels = UiRect{node.clipInCanvas->min * canvasScale, node.clipInCanvas->size * canvasScale};
    // rectPixels is the unturned rectangle, so it can't tell whether a turned item misses the
    // mask. Such an item is kept, with its clip set.
    if (frame.rotationDegrees != 0.0f) return true;
    const UiRect overlap = UiRect::Intersection(*clipPixels, frame.rectPixels);
    return overlap.size.x > 0.0f && overlap.size.y > 0.0f;
}

// Each button's tint by the graphic it colours, for the buttons of one canvas.
using TintByImage = UiDrawList::TintByImage;

// What the pointer routing says about this frame, read once for every canvas and label.
struct PointerFocus {
    const Component* pressed = nullptr;  // the control held down
    const Text* caretLabel = nullptr;    // the focused field's label, while its caret shows
    int caretIndex = -1;
    const SceneObject* gamepadFocused = nullptr;  // the object of the gamepad's focused button

    // Without a current UiInput the defaults stand: nothing pressed, no caret and no ring.
    static PointerFocus Now() {
        PointerFocus focus;
        const UiInput* input = UiInput::Current();
        if (input == nullptr) return focus;
        if (const Button* button = input->GamepadFocusedButton()) focus.gamepadFocused = &button->Owner();
        // PressedControl is asked only while the pointer is down, so no button keeps its pressed
        // tint after the release.
        if (Input::PointerHeld()) focus.pressed = input->PressedControl();
        const InputField* field = input->FocusedField();
        if (field != nullptr && field->CaretVisible()) {
            focus.caretLabel = field->textComponent.Get();
            focus.caretIndex = field->CaretPosition();
        }
        return focus;
    }
};

// Null means no button colours this image. The pointer leads into the vector and is good only
// until tints next changes.
const Color* FindTint(const TintByImage& tints, const Image* image) {
    for (const auto& [graphic, tint] : tints) {
        if (graphic == image) return &tint;
    }
    return nullptr;
}

// The last button met sets a graphic's tint, in walk order.
void CollectTints(Canvas& canvas, const Component* pressed, TintByImage& tints) {
    // A walk of its own before the canvas's items are added, because a button may tint a graphic
    // that the walk meets earlier than the button.
    UiTraversal::Walk(canvas, [&](const UiNode& node) {
        const SceneObject& object = *node.object;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& component = object.GetComponentAt(i);
            if (!component.IsAlive()) continue;
            auto* button = dynamic_cast<Button*>(&component);
            if (button == nullptr || !button->IsActiveAndEnabled()) continue;
            const Image* graphic = button->TargetGraphic();
            if (graphic == nullptr) continue;
            const Color tint = button->TintFor(button->interactable && node.interactable, button == pressed);
            // One entry per graphic is kept, since FindTint stops at the first match.
            auto known = std::find_if(tints.begin(), tints.end(), [&](const auto& entry) { return entry.first == graphic; });
            if (known != tints.end()) {
                known->second = tint;
            } else {
                tints.emplace_back(graphic, tint);
            }
        }
    });
}

void AddImage(const UiNode& node, const Image& image, const TintByImage& tints, float canvasScale,
              std::vector<UiDrawItem>& items) {
    UiQuad quad;
    quad.color = image.color;
    if (const Color* tint = FindTint(tints, &image)) quad.color = Times(quad.color, *tint);
    // Alphas multiply: image 0.8, tint 0.5 and node 0.5 give 0.2.
    quad.color.a *= node.alpha;

    UiRect local = node.placement.localRect;
    // Cut before mirroring, so the fill origin belongs to the image's own frame and flips over
    // with it.
    image.CutForFill(local, quad.uv);
    bool mirrored[2];
    const ItemFrame frame = FrameOf(node, local, canvasScale, mirrored);
    // ClipFor does two jobs: it decides whether to draw and fills in clipPixels.
    if (!IsVisible(frame.rectPixels, quad.color) || !ClipFor(node, canvasScale, frame, quad.clipPixels)) return;
    quad.rectPixels = frame.rectPixels;
    quad.pivotPixels = frame.pivotPixels;
    quad.rotationDegrees = frame.rotationDegrees;
    quad.texture = image.sprite.texture;
    for (int axis = 0; axis < 2; ++axis) {
        if (mirrored[axis]) {
            // FrameOf already made the rectangle's size positive, so the flip moves into the
            // texture: uv 0..0.25 becomes min 0.25 with size -0.25, read backwards.
            quad.uv.min[axis] += quad.uv.size[axis];
            quad.uv.size[axis] = -quad.uv.size[axis];
        }
    }

    const Texture* texture = image.sprite.texture.get();
    // The texture's size is checked because borderUv divides by it.
    if (image.type == ImageType::Sliced && image.sprite.HasBorders() && texture != nullptr && texture->Width() > 0 &&
        texture->Height() > 0) {
        const Vector4 border = glm::max(image.sprite.borderPixels, Vector4(0.0f));
        Vector4 onScreen{border.x * frame.unitsToPixels.x, border.y * frame.unitsToPixels.y,
                         border.z * frame.unitsToPixels.x, border.w * frame.unitsToPixels.y};
        const float horizontal = onScreen.x + onScreen.z;
        const float vertical = onScreen.y + onScreen.w;
        // Borders wider than the rectangle would overlap. Two of 24 at scale 2 need 96 pixels; on
        // a 48 pixel rectangle shrink is 0.5 and each gets 24. borderUv stays whole, so the full
        // border art is squeezed, not cropped.
        if (horizontal > quad.rectPixels.size.x) {
            const float shrink = quad.rectPixels.size.x / horizontal;
            onScreen.x *= shrink;
            onScreen.z *= shrink;
        }
        if (vertical > quad.rectPixels.size.y) {
            const float shrink = quad.rectPixels.size.y / vertical;
            onScreen.y *= shrink;
            onScreen.w *= shrink;
        }
        const float width = static_cast<float>(texture->Width());
        const float height = static_cast<float>(texture->Height());
        quad.borderPixels = onScreen;
        quad.borderUv = {border.x / width, border.y / height, border.z / width, border.w / height};
    }
    items.emplace_back(std::move(quad));
}

template <class SpareStrings>
void AddText(const UiNode& node, const Text& label, const PointerFocus& focus, float canvasScale,
             std::vector<UiDrawItem>& items, SpareStrings& spare) {
    if (label.text.empty()) return;
    UiTextRun run;
    run.color = label.color;
    run.color.a *= node.alpha;
    bool mirrored[2];
    const ItemFrame frame = FrameOf(node, node.placement.localRect, canvasScale, mirrored);
    if (!IsVisible(frame.rectPixels, run.color) || !ClipFor(node, canvasScale, frame, run.clipPixels)) return;
    // Done only past the visibility tests, so a label that isn't drawn uses up no spare strings.
    spare.Assign(run.text, label.text);
    spare.Assign(run.fontName, label.fontName);
    // The vertical scale decides: 40 units at node scale 1.5 and canvas scale 2 is 120 pixels.
    run.fontSizePixels = std::max(0.0f, label.fontSize) * frame.unitsToPixels.y;
    run.alignment = label.alignment;
    run.shrinkToFit = label.shrinkToFit;
    run.rectPixels = frame.rectPixels;
    run.pivotPixels = frame.pivotPixels;
    run.rotationDegrees = frame.rotationDegrees;
    if (focus.caretLabel == &label) run.caretIndex = focus.caretIndex;
    items.emplace_back(std::move(run));
}

// The gamepad's focus: a white frame just outside the button, turned with it.
constexpr float kFocusRingGapUnits = 6.0f;
constexpr float kFocusRingWidthUnits = 8.0f;

void AddFocusRing(const UiNode& node, float canvasScale, std::vector<UiDrawItem>& items) {
    bool mirrored[2];
    const ItemFrame frame = FrameOf(node, node.placement.localRect, canvasScale, mirrored);
    // Scaled by the canvas alone, so a button that is itself scaled gets a ring of the usual
    // thickness.
    const float gap = kFocusRingGapUnits * canvasScale;
    const float width = kFocusRingWidthUnits * canvasScale;
    const Vector2 min = frame.rectPixels.min - Vector2{gap + width};
    const Vector2 outer = frame.rectPixels.size + Vector2{2.0f * (gap + width)};
    // Left and right stop short of the corners, or a half-transparent ring would show them twice.
    // A 100 by 50 button at scale 1 has a 128 by 78 outline and side bars 62 high.
    const UiRect sides[] = {
        {min, {outer.x, width}},                                       // bottom
        {{min.x, min.y + outer.y - width}, {outer.x, width}},          // top
        {{min.x, min.y + width}, {width, outer.y - 2.0f * width}},     // left
        {{min.x + outer.x - width, min.y + width}, {width, outer.y - 2.0f * width}},  // right
    };
    for (const UiRect& side : sides) {
        UiQuad quad;
        quad.rectPixels = side;
        quad.color = Color{1.0f, 1.0f, 1.0f, node.alpha};
        // The four sides take the button's own pivot, so they turn together as one frame.
        quad.pivotPixels = frame.pivotPixels;
        quad.rotationDegrees = frame.rotationDegrees;
        quad.clipPixels = node.clipInCanvas ? std::optional<UiRect>(UiRect{node.clipInCanvas->min * canvasScale,
                                                                           node.clipInCanvas->size * canvasScale})
                                            : std::nullopt;
        if (IsVisible(quad.rectPixels, quad.color)) items.emplace_back(std::move(quad));
    }
}

}  // namespace

void UiDrawList::SpareStrings::Assign(std::string& to, const std::string& from) {
    // Takes over a spare's buffer, so the copy below needs no allocation when the text fits its
    // capacity. With none left, the string allocates as usual.
    if (next < strings.size()) to = std::move(strings[next++]);
    to.assign(from);
}

void UiDrawList::Rebuild() {
    spare_.strings.clear();
    spare_.next = 0;
    // Must come before items_.clear(), which would destroy the strings and their buffers.
    for (UiDrawItem& item : items_) {
        if (auto* run = std::get_if<UiTextRun>(&item)) {
            spare_.strings.push_back(std::move(run->text));
            spare_.strings.push_back(std::move(run->fontName));
        }
    }
    items_.clear();
    struct Pass {
        PointerFocus focus;
        TintByImage* tints;
        float canvasScale = 1.0f;
        std::vector<UiDrawItem>* items;
        SpareStrings* spare;
        std::optional<UiNode> focusRingNode;  // drawn once the canvas's own items are
    } pass{PointerFocus::Now(), &tints_, 1.0f, &items_, &spare_, std::nullopt};
    UiTraversal::CanvasesInDrawOrder(canvases_);
    for (Canvas* canvas : canvases_) {
        pass.canvasScale = canvas->ScaleFactor();
        tints_.clear();
        CollectTints(*canvas, pass.focus.pressed, tints_);
        // One reference captured: std::function holds it in place, with no allocation a frame.
        UiTraversal::Walk(*canvas, [&pass](const UiNode& node) {
            if (!node.hasRect) return;
            const SceneObject& object = *node.object;
            // Copied, because the ring is added after the walk has ended.
            if (&object == pass.focus.gamepadFocused) pass.focusRingNode = node;
            for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
                Component& component = object.GetComponentAt(i);
                if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
                if (const auto* image = dynamic_cast<const Image*>(&component)) {
                    AddImage(node, *image, *pass.tints, pass.canvasScale, *pass.items);
                } else if (const auto* label = dynamic_cast<const Text*>(&component)) {
                    AddText(node, *label, pass.focus, pass.canvasScale, *pass.items, *pass.spare);
                }
            }
        });
        if (pass.focusRingNode) {
            AddFocusRing(*pass.focusRingNode, pass.canvasScale, *pass.items);
            // Otherwise the next canvas would draw the same ring again.
            pass.focusRingNode.reset();
        }
    }
}

}  // namespace engine
