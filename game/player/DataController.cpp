#include "game/player/DataController.h"

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/StoreSubsystem.h"

namespace {

// The last level above the highest sold that was logged, per key: an edited store says so once.
int loggedHealthLevel = 0;
int loggedHealingLevel = 0;

}  // namespace

DataController::UpgradeBases& DataController::Bases() { return engine::Engine::Current().State<UpgradeBases>(); }

int DataController::GetLevel(std::string_view key, int maxLevel, int& lastLoggedLevel) {
    engine::KeyValueStore& store = engine::PlayerStore();
    if (!store.HasKey(key)) {
        store.SetInt(key, 1);
        return 1;
    }
    const int level = store.GetInt(key);
    if (level <= maxLevel) return level;
    // Only an edited or damaged store holds such a level. Summed step by step it would cost up to
    // 2^24 additions on every health lookup before the sum stops growing, so it reads as the top.
    if (level != lastLoggedLevel) {
        lastLoggedLevel = level;
        engine::Log::Warning("upgrades: the stored " + std::string(key) + " " + std::to_string(level) +
                             " is above the highest level sold (" + std::to_string(maxLevel) + "); using " +
                             std::to_string(maxLevel));
    }
    return maxLevel;
}

void DataController::IncreaseLevel(std::string_view key, int level, int increaseAmount) {
    // Widened and saturated: a signed overflow would be undefined, and a level wrapping to a
    // large negative number would silently take the car back to level-1 health.
    engine::PlayerStore().SetInt(key, engine::math::SaturatingAdd(level, increaseAmount));
}

// One rounded addition per level, not one multiplication: the drift (38.40001 at level 7) is
// part of the tuning players have seen. Levels come in at most Max_..._Level, so this is at most
// 49 additions.
float DataController::ValueAtLevel(int level, int original, int max) {
    const float step = static_cast<float>(max - original) / 50.0f;
    float value = static_cast<float>(original);
    for (int i = 1; i < level; ++i) value += step;
    return value;
}

int DataController::Get_Health_Level() { return GetLevel(Health_Level_PPK, Max_Health_Level, loggedHealthLevel); }
int DataController::Get_Healing_Level() { return GetLevel(Healing_Level_PPK, Max_Healing_Level, loggedHealingLevel); }

float DataController::Get_Health_Value() {
    const UpgradeBases& bases = Bases();
    return ValueAtLevel(Get_Health_Level(), bases.originalHealth, bases.maxHealth);
}
float DataController::Get_Healing_Value() {
    const UpgradeBases& bases = Bases();
    return ValueAtLevel(Get_Healing_Level(), bases.originalHealing, bases.maxHealing);
}

void DataController::Increase_Health_Level(int increaseAmount) {
    IncreaseLevel(Health_Level_PPK, Get_Health_Level(), increaseAmount);
}
void DataController::Increase_Healing_Level(int increaseAmount) {
    IncreaseLevel(Healing_Level_PPK, Get_Healing_Level(), increaseAmount);
}
