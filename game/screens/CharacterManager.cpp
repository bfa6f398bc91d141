/*
 * Keeps the chosen index in the player store and looks characters up in the roster.
 */
#include "game/screens/CharacterManager.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {

int CharacterManager::SelectedIndex() const { return engine::PlayerStore().GetInt(Selected_Character_Key, 0); }

void CharacterManager::SetSelectedIndex(int index) {
    engine::PlayerStore().SetInt(Selected_Character_Key, index);
    engine::PlayerStore().Save();
}

engine::SceneObject* CharacterManager::CharacterAt(int index) const {
    // An empty roster would make last -1 and reverse the clamp's bounds. With 5 entries, index 9
    // gives entry 4.
    if (characters.empty()) return nullptr;
    const int last = static_cast<int>(characters.size()) - 1;
    return characters[static_cast<std::size_t>(std::clamp(index, 0, last))].Get();
}

}  // namespace VantryGames
