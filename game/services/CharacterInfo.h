#pragma once
// What a character template carries: its name (upper-cased, the key of its unlock flag), price,
// free flag and trail anchors, and its purchase.

#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class SceneObject;
}

namespace VantryGames {

// A character's name, upper-cased as it is set, so that every CharacterInfo holds it upper-cased
// from its creation on, the roster's templates (never awoken) included:
//   info.characterName = "Runner";   // info.characterName.Text() == "RUNNER"
class UpperCaseName {
public:
    UpperCaseName() = default;
    UpperCaseName(std::string_view text);  // implicit: a name is assigned as a text is
    UpperCaseName(const char* text) : UpperCaseName(std::string_view(text)) {}
    UpperCaseName(const std::string& text) : UpperCaseName(std::string_view(text)) {}

    const std::string& Text() const { return text_; }
    operator std::string_view() const { return text_; }
    bool empty() const { return text_.empty(); }
    friend bool operator==(const UpperCaseName& name, std::string_view text) { return name.text_ == text; }
    friend std::ostream& operator<<(std::ostream& out, const UpperCaseName& name) { return out << name.text_; }

private:
    std::string text_;
};

class CharacterInfo : public engine::Component {
public:
    int characterSequenceNumber = 0;  // index in the roster; written by the carousel
    UpperCaseName characterName;      // the unlock flag's store key
    int characterPrice = 0;           // coins
    bool isFree = false;              // free characters are always unlocked
    engine::Ref<engine::SceneObject> leftTrail;   // where the car's left trail starts
    engine::Ref<engine::SceneObject> rightTrail;  // where the right trail starts

    bool IsUnlocked() const;
    // Buys the character when the wallet holds at least its price; true when it is unlocked.
    bool Unlock();

private:
    std::string UnlockKey() const;
};

}  // namespace VantryGames
