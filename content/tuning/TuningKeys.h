#pragma once
// The one list of what a tuning file may set: each key's name (the field's own), kind, default,
// range and what it sets, and how it reaches the scene's components. The loader
// (TuningFile.h), the README's table and docs/tuning.example.json (TuningDocs.h) are all made
// from this list, so they cannot drift apart; a test checks that every default is the value
// the scene builders give the component.
//
//   const TuningKey* key = FindTuningKey("carSpeed");   // nullptr for a name not in the list
//   key->apply(targets, TuningValue{30.0});             // onto whichever targets are there
//
// Keys in the list's order: the gameplay settings (road, traffic, game controller), the upgrade bases,
// the upgrade and character prices, the daily reward, the environments' ground colours.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Math.h"
#include "game/player/DataController.h"

class GameManager;
class RoadBuilder;
class TrafficSpawner;
class UpgradeController;
namespace engine {
class Material;
}
namespace VantryGames {
class CharacterManager;
class DailyRewardManager;
}  // namespace VantryGames

namespace content::tuning {

enum class TuningKind {
    WholeNumber,  // a JSON integer
    Number,       // any JSON number
    Colour,       // [red, green, blue], each a number from 0 to 1; alpha stays 1
};

// What a file gives one key, already checked against its kind and range.
struct TuningValue {
    double number = 0.0;                              // WholeNumber and Number
    engine::Color colour{0.0f, 0.0f, 0.0f, 1.0f};      // Colour
};

// The components of the scene being tuned; each key writes to the ones it needs that are there.
struct TuningTargets {
    GameManager* game = nullptr;
    RoadBuilder* road = nullptr;
    TrafficSpawner* traffic = nullptr;
    VantryGames::DailyRewardManager* dailyReward = nullptr;
    VantryGames::CharacterManager* roster = nullptr;   // its characters' templates
    UpgradeController* upgradeShop = nullptr;
    DataController::UpgradeBases* upgradeBases = nullptr;
    engine::Material* groundMaterial = nullptr;         // the shared ground material, as it is made
};

struct TuningKey {
    std::string_view name;
    TuningKind kind;
    std::array<double, 3> defaultValue;  // a number in [0]; a colour's red, green and blue
    double minimum;                      // inclusive; a colour's channels are 0 to 1
    double maximum;
    std::string_view sets;               // what the value does, for the README
    void (*apply)(TuningTargets& targets, const TuningValue& value);
    // The target's present value, or nullopt when the target is not there: the check that the
    // defaults above are the scene's own.
    std::optional<TuningValue> (*read)(const TuningTargets& targets);

    TuningValue Default() const;
};

std::span<const TuningKey> TuningKeys();
const TuningKey* FindTuningKey(std::string_view name);
std::size_t TuningKeyIndex(const TuningKey& key);  // its place in TuningKeys()

}  // namespace content::tuning
