#pragma once
// Setters through scene references that may be empty (the scene builder left the object out,
// or it is gone): they do nothing then. Shared by the screens and the player's car, below both.
//
//   SetShown(gameOverUI, true);            // a scene object
//   SetShown(unlockButton, false);         // a component: its object
//   SetText(scoreTxt, ClockText(65));

#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

inline void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (T* c = component.Get()) c->Owner().SetActive(shown);
}

inline void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->text = std::move(text);
}
