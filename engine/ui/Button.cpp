/*
 * Answers whether a button takes presses, which image shows its state and in which tint.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGroups.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && UiGroups::AllowInteraction(GetTransform());
}

Image* Button::TargetGraphic() const {
    // An image set explicitly wins over the one on this object.
    if (Image* image = targetGraphic.Get()) return image;
    return GetComponent<Image>();
}

const Color& Button::TintFor(bool interactableNow, bool pressedNow) const {
    // Tested first, so a button disabled while held looks disabled.
    if (!interactableNow) return disabledColor;
    return pressedNow ? pressedColor : normalColor;
}

}  // namespace engine
