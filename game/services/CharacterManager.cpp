/*
 * Keeps the chosen character as an index in the player store and turns indices into roster
 * templates. The store is read again on each query, so a choice written by SetSelectedIndex shows
 * at the next SelectedIndex. Writing does not check the index; both readers clamp instead.
 */
#include "game/services/CharacterManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {

int CharacterManager::SelectedIndex() const {
    const int stored = engine::PlayerStore().GetInt(Selected_Character_Key, 0);
    if (characters.empty()) return 0;
    const int last = static_cast<int>(characters.size()) - 1;
    const int selected = std::clamp(stored, 0, last);
    // With 5 characters and 7 stored, 4 is returned and the store keeps 7. The unset optional
    // differs from every int, so the first stray value is logged.
    if (selected != stored && loggedOutOfRangeIndex_ != stored) {
        loggedOutOfRangeIndex_ = stored;
        engine::Log::Warning("characters: the stored " + std::string(Selected_Character_Key) + " " +
                             std::to_string(stored) + " is outside the roster of " + std::to_string(last + 1) +
                             " characters; using " + std::to_string(selected));
    }
    return selected;
}

void CharacterManager::SetSelectedIndex(int index) {
    engine::PlayerStore().SetInt(Selected_Character_Key, index);
    engine::PlayerStore().Save();
}

engine::SceneObject* CharacterManager::CharacterAt(int index) const {
    if (characters.empty()) return nullptr;
    const int last = static_cast<int>(characters.size()) - 1;
    return characters[static_cast<std::size_t>(std::clamp(index, 0, last))].Get();
}

}  // namespace VantryGames
