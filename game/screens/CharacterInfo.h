#pragma once
// What a character template carries: its name (upper-cased, the key of its unlock flag), price,
// free flag and trail anchors, and its purchase.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class SceneObject;
}

namespace VantryGames {

class CharacterInfo : public engine::Component {
public:
    int characterSequenceNumber = 0;  // index in the roster; written by the carousel
    std::string characterName;        // upper-cased at creation; the unlock flag's store key
    int characterPrice = 0;           // coins
    bool isFree = false;              // free characters are always unlocked
    engine::Ref<engine::SceneObject> leftTrail;   // where the car's left trail starts
    engine::Ref<engine::SceneObject> rightTrail;  // where the right trail starts

    bool IsUnlocked() const;
    // Buys the character when the wallet holds at least its price; true when it is unlocked.
    bool Unlock();

protected:
    void Awake() override;

private:
    std::string UnlockKey() const;
};

}  // namespace VantryGames
