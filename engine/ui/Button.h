#pragma once
// A pressable control. It fires onClick when the primary pointer is pressed and released over
// it while it is interactable, active and enabled (see UiInput for the routing). Its target
// graphic (the Image on its object unless set) is tinted by the state so that a disabled button
// looks disabled: the image's colour times normalColor, pressedColor while held, disabledColor
// when not interactable.
//
//   auto& play = playObject.AddComponent<Button>();
//   play.onClick.AddListener(&menu, &MenuScreen::PlayClickSound);
//   play.onClick.AddListener(&menu, &MenuScreen::Play);
//   play.interactable = false;     // greyed out; presses stop here and fire nothing
//   play.primary = true;           // a gamepad's focus starts here (GamepadFocus.h)

#include "engine/core/Component.h"
#include "engine/ui/HandlerList.h"

namespace engine {

class Image;

class Button : public Component {
public:
    bool interactable = true;
    Ref<Image> targetGraphic;                            // empty: the Image on this object
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    HandlerList onClick;
    // For a gamepad (GamepadFocus.h): `primary` is the main action of its panel, where the focus
    // starts; `cancel` is clicked by the pad's B button while it can be pressed. B is also the
    // back signal (as Escape is), so mark only a button whose screen does not answer that too.
    bool primary = false;
    bool cancel = false;
    // False keeps the gamepad's focus (and its ring) off this button: one a pad reaches by a
    // button of its own, such as a HUD's pause button during play (B is the back signal).
    bool gamepadFocusable = true;

    // Interactable, active and enabled, and no CanvasGroup above forbids interaction.
    bool IsInteractable() const;
    Image* TargetGraphic() const;
    // The tint of the target graphic for a given state.
    const Color& TintFor(bool interactableNow, bool pressedNow) const;
};

}  // namespace engine
