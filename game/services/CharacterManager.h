#pragma once
// The character roster: the car models the player can drive, in carousel order, and the chosen
// one's index, kept in the store. Lives on the services object; the player's car dresses as
// characters[SelectedIndex()], the carousel lists them all and writes the choice.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace VantryGames {

class CharacterManager : public engine::Component {
public:
    static constexpr std::string_view Selected_Character_Key = "VANTRY_CURRENT_CHARACTER";

    std::vector<engine::Ref<engine::SceneObject>> characters;  // templates, one per character

    // As stored (0 when nothing is), clamped into the roster; an index outside it is logged once
    // per stored value ("characters: ..."), and 0 for an empty roster.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);      // stores it and saves the store at once
    // characters[index] with the index clamped into the roster, or nullptr for an empty roster.
    engine::SceneObject* CharacterAt(int index) const;

private:
    mutable std::optional<int> loggedOutOfRangeIndex_;  // the stored index last logged as outside
};

}  // namespace VantryGames
