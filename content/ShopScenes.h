#pragma once
// The two scenes the gameplay screen opens: the upgrade shop ("Upgrade") and the character
// carousel ("Character"). Both use the service registry that the gameplay scene made and that
// survives scene loads; their back buttons (and the back key) load "Gameplay" at once.

#include "game/flow/SceneNames.h"

namespace content {

inline constexpr const char* kUpgradeSceneName = scenes::kUpgrade;
inline constexpr const char* kCharacterSceneName = scenes::kCharacter;

// A canvas with the wallet, two upgrade cards (health, healing) and the back button, driven by
// one UpgradeController named "UpgradeController".
void BuildUpgradeScene();
// A camera on the centre slot, the 3D coin and price texts, the unlock / select / back buttons,
// and the CharacterScroller named "CharacterScroller" that lays the roster out.
void BuildCharacterScene();

}  // namespace content
