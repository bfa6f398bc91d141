#include "game/player/DataController.h"

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/platform/StoreSubsystem.h"

int DataController::GetLevel(std::string_view key) {
    engine::KeyValueStore& store = engine::PlayerStore();
    if (store.HasKey(key)) return store.GetInt(key);
    store.SetInt(key, 1);
    return 1;
}

void DataController::IncreaseLevel(std::string_view key, int increaseAmount) {
    // Widened and saturated: a signed overflow would be undefined, and a level wrapping to a
    // large negative number would silently take the car back to level-1 health.
    engine::PlayerStore().SetInt(key, engine::math::SaturatingAdd(GetLevel(key), increaseAmount));
}

// One rounded addition per level, not one multiplication: the drift (38.40001 at level 7) is
// part of the tuning players have seen. Once a sum no longer changes the value (near 2^24 and
// beyond) the rest would not either, so a huge stored level ends there instead of looping for
// billions of steps on every hit.
float DataController::ValueAtLevel(int level, int original, int max) {
    const float step = static_cast<float>(max - original) / 50.0f;
    float value = static_cast<float>(original);
    for (int i = 1; i < level; ++i) {
        const float next = value + step;
        if (next == value) break;
        value = next;
    }
    return value;
}

int DataController::Get_Health_Level() { return GetLevel(Health_Level_PPK); }
int DataController::Get_Healing_Level() { return GetLevel(Healing_Level_PPK); }

float DataController::Get_Health_Value() { return ValueAtLevel(Get_Health_Level(), originalHealth, maxHealth); }
float DataController::Get_Healing_Value() { return ValueAtLevel(Get_Healing_Level(), originalHealing, maxHealing); }

void DataController::Increase_Health_Level(int increaseAmount) { IncreaseLevel(Health_Level_PPK, increaseAmount); }
void DataController::Increase_Healing_Level(int increaseAmount) { IncreaseLevel(Healing_Level_PPK, increaseAmount); }
