#pragma once
// The singleton rule of the gameplay scene's controllers (the game controller, the gameplay
// screen, the player's car): the newest one wins. Its Awake destroys the older one's whole
// object at once, and only the registered one clears the slot when it goes; the older one's
// OnDestroy therefore leaves the newcomer alone.
//
//   void GameManager::Awake() { ClaimNewestInstance(instance_, *this); }
//   void GameManager::OnDestroy() { ReleaseInstance(instance_, *this); }

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// `instance` is a Ref<T> or a per-engine one (engine/core/PerEngine.h).
template <class Slot, class T>
void ClaimNewestInstance(Slot&& instance, T& self) {
    if (T* older = instance.Get(); older != nullptr && older != &self) engine::SceneObject::Destroy(older->Owner());
    instance = self;
}

template <class Slot, class T>
void ReleaseInstance(Slot&& instance, const T& self) {
    if (instance.Get() == &self) instance = nullptr;
}
