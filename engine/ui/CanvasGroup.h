#pragma once
// Alpha and interaction switches for a whole subtree of a canvas: the group's alpha multiplies
// the colour alpha of every image and text below it (nested groups multiply), a group that is
// not interactable makes every button and input field below it non-interactable (and look
// disabled), and a group that does not block raycasts lets presses through to what lies beneath.
// The Animator writes a state's alpha keys here.
//
//   auto& group = settingsPanel.AddComponent<CanvasGroup>();
//   group.alpha = 0.0f;           // invisible, still pressable unless blocksRaycasts is false

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          // 0..1; values outside read clamped
    bool interactable = true;
    bool blocksRaycasts = true;

    float UsableAlpha() const;   // alpha clamped to 0..1 (NaN reads 0)
};

}  // namespace engine
