/*
 * Builds the fixed list of tuning keys and gives each one a pair of functions, one that writes a
 * checked value into a scene component and one that reads the present value back. Each pair comes
 * from templates instantiated on a pointer to member or on a list index, so a key holds plain
 * function pointers and needs no state of its own. For an ordinary field, the member's class
 * selects the component from the caller's targets, and the member's type selects the conversion.
 * An absent component makes a write do nothing and a read return nullopt. The list is built on
 * first use, and lookups return pointers into it, from which a key's index is worked out.
 */
#include "content/tuning/TuningKeys.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "game/flow/GameManager.h"
#include "game/services/CharacterInfo.h"
#include "game/services/CharacterManager.h"
#include "game/screens/UpgradeController.h"
#include "game/services/DailyRewardManager.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/world/RoadBuilder.h"

namespace content::tuning {
namespace {

// Coins are counted in 32 bits; a price of a billion stays far from their end.
constexpr double kMaxPrice = 1'000'000'000.0;

// --- how a field is reached ----------------------------------------------------------------

template <class Owner>
Owner* Target(const TuningTargets& targets);
// The general template has no body, so a key on a field of a class without its own specialization
// here does not build. A new component needs a pointer in TuningTargets and a specialization,
// placed ahead of the code that uses it.
template <>
GameManager* Target<GameManager>(const TuningTargets& targets) { return targets.game; }
template <>
RoadBuilder* Target<RoadBuilder>(const TuningTargets& targets) { return targets.road; }
template <>
TrafficSpawner* Target<TrafficSpawner>(const TuningTargets& targets) { return targets.traffic; }
template <>
VantryGames::DailyRewardManager* Target<VantryGames::DailyRewardManager>(const TuningTargets& targets) {
    return targets.dailyReward;
}
template <>
UpgradeController* Target<UpgradeController>(const TuningTargets& targets) { return targets.upgradeShop; }
// The owner is the nested struct, not DataController itself, because that is the class a pointer
// to one of its fields names.
template <>
DataController::UpgradeBases* Target<DataController::UpgradeBases>(const TuningTargets& targets) {
    return targets.upgradeBases;
}

// Values come in checked against the key's kind and range, so the casts cannot overflow.
void Assign(int& field, const TuningValue& value) { field = static_cast<int>(value.number); }
// A double holds each whole number up to 2^53 exactly, so a price up to kMaxPrice arrives here
// without rounding.
void Assign(std::int64_t& field, const TuningValue& value) { field = static_cast<std::int64_t>(value.number); }
void Assign(float& field, const TuningValue& value) { field = static_cast<float>(value.number); }
void Assign(engine::Color& field, const TuningValue& value) { field = value.colour; }

// The overloads mirror Assign and leave the unused half of TuningValue at its default, here the
// colour at opaque black.
TuningValue ValueOf(int field) { return {static_cast<double>(field)}; }
TuningValue ValueOf(std::int64_t field) { return {static_cast<double>(field)}; }
// A float widened to double keeps its float rounding: a field set from 0.15 reads back as about
// 0.150000006. Compare it with a default as floats or with a tolerance, not as exact doubles.
TuningValue ValueOf(float field) { return {static_cast<double>(field)}; }
TuningValue ValueOf(const engine::Color& field) { return {0.0, field}; }

template <class>
struct MemberOf;
// Splits a pointer to member into its class and its field type. For an inherited field the class
// is the base that declares it, even when the pointer is written through the derived class, and
// Target would then need a specialization for that base.
template <class Type, class Owner>
struct MemberOf<Type Owner::*> {
    using OwnerType = Owner;
    using FieldType = Type;
};

// Member is a template argument rather than a parameter, so each field gets its own function with
// the one signature that TuningKey::apply can store.
template <auto Member>
void ApplyField(TuningTargets& targets, const TuningValue& value) {
    using Owner = typename MemberOf<decltype(Member)>::OwnerType;
    if (Owner* owner = Target<Owner>(targets)) Assign(owner->*Member, value);
}

template <auto Member>
std::optional<TuningValue> ReadField(const TuningTargets& targets) {
    using Owner = typename MemberOf<decltype(Member)>::OwnerType;
    if (const Owner* owner = Target<Owner>(targets)) return ValueOf(owner->*Member);
    return std::nullopt;
}

// Derives the kind from the field's own type, so the list cannot state a kind that disagrees with
// the component. Any type other than float or Color counts as a whole number; a double field, say,
// would land there too, but Assign has no overload that binds to it, so the build stops.
template <auto Member>
constexpr TuningKind KindOf() {
    using Field = typename MemberOf<decltype(Member)>::FieldType;
    if constexpr (std::is_same_v<Field, float>) return TuningKind::Number;
    else if constexpr (std::is_same_v<Field, engine::Color>) return TuningKind::Colour;
    else return TuningKind::WholeNumber;
}

// The name and description are kept as views, so they must outlive the list, as string literals
// do. Only the first default slot is filled, which is why colours go through ColourField.
template <auto Member>
TuningKey Field(std::string_view name, double defaultValue, double minimum, double maximum, std::string_view sets) {
    return {name, KindOf<Member>(), {defaultValue, 0.0, 0.0}, minimum, maximum, sets, &ApplyField<Member>, &ReadField<Member>};
}

template <auto Member>
TuningKey ColourField(std::string_view name, std::array<double, 3> defaultValue, std::string_view sets) {
    // Stops the build if a numeric field is listed as a colour, since its three defaults and 0 to
    // 1 range would make no sense for it.
    static_assert(KindOf<Member>() == TuningKind::Colour);
    return {name, TuningKind::Colour, defaultValue, 0.0, 1.0, sets, &ApplyField<Member>, &ReadField<Member>};
}

// --- fields inside lists -------------------------------------------------------------------

template <std::size_t Environment>
void ApplyGroundColour(TuningTargets& targets, const TuningValue& value) {
    // The index is fixed at compile time but the list's length is known only at run time, so a key
    // for an environment the road lacks is skipped.
    if (targets.road != nullptr && Environment < targets.road->listEnvironmentPrefab.size()) {
        targets.road->listEnvironmentPrefab[Environment].groundColor = value.colour;
    }
    // The shared material starts in the first environment's colour.
    if (Environment == 0 && targets.groundMaterial != nullptr) targets.groundMaterial->SetColor(value.colour);
}

// Reads the road's list only. With no road this gives nullopt, even for environment 0, whose write
// may still have reached the ground material.
template <std::size_t Environment>
std::optional<TuningValue> ReadGroundColour(const TuningTargets& targets) {
    if (targets.road == nullptr || Environment >= targets.road->listEnvironmentPrefab.size()) return std::nullopt;
    return ValueOf(targets.road->listEnvironmentPrefab[Environment].groundColor);
}

// Nothing ties the number in the name to the template argument; the two must be kept equal by
// hand.
template <std::size_t Environment>
TuningKey GroundColour(std::string_view name, std::array<double, 3> defaultValue, std::string_view sets) {
    return {name, TuningKind::Colour, defaultValue, 0.0, 1.0, sets, &ApplyGroundColour<Environment>,
            &ReadGroundColour<Environment>};
}

// Gives nullptr when there is no roster, the index is past its end, the slot holds no object or
// the object has no CharacterInfo, so callers need just one check.
template <std::size_t Index>
VantryGames::CharacterInfo* Character(const TuningTargets& targets) {
    if (targets.roster == nullptr || Index >= targets.roster->characters.size()) return nullptr;
    engine::SceneObject* character = targets.roster->characters[Index].Get();
    return character != nullptr ? character->GetComponent<VantryGames::CharacterInfo>() : nullptr;
}

template <std::size_t Index>
void ApplyCharacterPrice(TuningTargets& targets, const TuningValue& value) {
    if (VantryGames::CharacterInfo* info = Character<Index>(targets)) Assign(info->characterPrice, value);
}

template <std::size_t Index>
std::optional<TuningValue> ReadCharacterPrice(const TuningTargets& targets) {
    if (const VantryGames::CharacterInfo* info = Character<Index>(targets)) return ValueOf(info->characterPrice);
    return std::nullopt;
}

// All prices share the range 0 to kMaxPrice, and the kind is stated here rather than derived, so
// characterPrice must stay an integer field.
template <std::size_t Index>
TuningKey CharacterPrice(std::string_view name, double defaultValue, std::string_view sets) {
    return {name, TuningKind::WholeNumber, {defaultValue, 0.0, 0.0}, 0.0, kMaxPrice, sets, &ApplyCharacterPrice<Index>,
            &ReadCharacterPrice<Index>};
}

// --- the list ------------------------------------------------------------------------------

std::vector<TuningKey> MakeKeys() {
    using U = DataController::UpgradeBases;
    using Reward = VantryGames::DailyRewardManager;
    // An entry's position is its index in Tuning's values, so reordering shifts the indices and
    // none should be stored between builds. Names must be unique, because a lookup stops at the
    // first match. Ranges are checked one key at a time: a file with minCarOnOnePath 5 and
    // maxCarOnOnePath 3 passes both checks.
    return {
        // The gameplay settings: the road builder's, the traffic spawner's, the game controller's.
        Field<&RoadBuilder::firstPathNumber>("firstPathNumber", 5, 1, 20,
                                             "road segments (60 units each) laid ahead of the first one when a run starts"),
        Field<&TrafficSpawner::minCarOnOnePath>("minCarOnOnePath", 1, 0, 6,
                                             "fewest traffic cars on a segment (a segment has 6 spots; a pickup takes one too)"),
        Field<&TrafficSpawner::maxCarOnOnePath>("maxCarOnOnePath", 3, 0, 6,
                                             "most traffic cars on a segment; below minCarOnOnePath, minCarOnOnePath is used"),
        Field<&TrafficSpawner::carSpeed>("carSpeed", 15.0, 0, 80, "speed of the traffic cars, units per second (the player: 40 to 80)"),
        Field<&TrafficSpawner::minCarDistance>("minCarDistance", 50.0, 0, 1000,
                                            "units: a placed traffic car waits until the player is this close, then drives"),
        Field<&RoadBuilder::survivingTime>("survivingTime", 30, 1, 100000,
                                           "the environment length: points scored between two changes of scenery"),
        Field<&RoadBuilder::groundColorLerpTime>("groundColorLerpTime", 2.0, 0, 60,
                                                 "seconds the ground takes to blend into the next environment's colour"),
        Field<&TrafficSpawner::coinFrequency>("coinFrequency", 0.5, 0, 1, "chance of a money pack on a segment with traffic"),
        Field<&TrafficSpawner::healthFrequency>("healthFrequency", 0.15, 0, 1, "chance of a health pack on a segment with traffic"),
        Field<&GameManager::reviveWaitTime>("reviveWaitTime", 4.0, 0, 60, "seconds the revive offer counts down after a crash"),
        ColourField<&GameManager::carFlashingColor>("carFlashingColor", {1.0, 1.0, 1.0},
                                                    "the colour a crashed car flashes in, 0.1 s at a time, turn about with carBurningColor"),
        ColourField<&GameManager::carBurningColor>("carBurningColor", {0.0, 0.0, 0.0}, "the colour a crashed car burns out in"),
        // The upgrade bases: level 1, and the far end each level moves a fiftieth of the way to.
        Field<&U::originalHealth>("originalHealth", 30, 1, 10000, "the car's health at health level 1"),
        Field<&U::maxHealth>("maxHealth", 100, 1, 10000, "health level 50 reaches 49/50 of the way from originalHealth to this"),
        Field<&U::originalHealing>("originalHealing", 5, 0, 10000, "health a health pack gives back at healing level 1"),
        Field<&U::maxHealing>("maxHealing", 30, 0, 10000, "healing level 50 reaches 49/50 of the way from originalHealing to this"),
        // Prices.
        Field<&UpgradeController::coinToUpgradeHealth>("coinToUpgradeHealth", 100, 0, kMaxPrice,
                                                        "coins for health level 2; each purchase doubles the price"),
        Field<&UpgradeController::coinToUpgradeTurningSpeed>("coinToUpgradeTurningSpeed", 100, 0, kMaxPrice,
                                                              "coins for healing level 2; each purchase doubles the price"),
        CharacterPrice<1>("characterPrice.1", 300, "coins for the garage's second car (the first is free)"),
        CharacterPrice<2>("characterPrice.2", 800, "coins for the third car"),
        CharacterPrice<3>("characterPrice.3", 1500, "coins for the fourth car"),
        CharacterPrice<4>("characterPrice.4", 2500, "coins for the fifth car"),
        CharacterPrice<5>("characterPrice.5", 5000, "coins for the sixth car"),
        // The daily reward.
        Field<&Reward::minRewardValue>("minRewardValue", 150, 0, 10000,
                                       "fewest coins of a daily reward (rounded down to a multiple of 5)"),
        Field<&Reward::maxRewardValue>("maxRewardValue", 200, 0, 10000,
                                       "most coins of a daily reward; below minRewardValue, minRewardValue is paid"),
        Field<&Reward::rewardHours>("rewardHours", 6, 0, 720, "hours from one daily reward to the next"),
        Field<&Reward::rewardMinutes>("rewardMinutes", 0, 0, 59, "minutes added to rewardHours"),
        Field<&Reward::rewardSeconds>("rewardSeconds", 0, 0, 59, "seconds added to them"),
        // The environments, in the order they come.
        GroundColour<0>("groundColor.0", {0.35, 0.62, 0.3}, "the ground of the first environment (meadow), also at start"),
        GroundColour<1>("groundColor.1", {0.86, 0.74, 0.5}, "the ground of the second environment (desert)"),
        GroundColour<2>("groundColor.2", {0.9, 0.93, 0.97}, "the ground of the third environment (snow)"),
    };
}

}  // namespace

// Gives the default in the same form as a value checked from a file, with alpha 1 for colours. For
// carSpeed that is number 15; for groundColor.0 it is number 0 and the colour 0.35, 0.62, 0.3, 1.
TuningValue TuningKey::Default() const {
    if (kind != TuningKind::Colour) return {defaultValue[0]};
    return {0.0, engine::Color{static_cast<float>(defaultValue[0]), static_cast<float>(defaultValue[1]),
                               static_cast<float>(defaultValue[2]), 1.0f}};
}

std::span<const TuningKey> TuningKeys() {
    // Built on the first call, so it does not depend on the order in which other files' globals
    // are initialized. It is const and never resized, which keeps the spans and key pointers
    // handed out valid until the program's statics are destroyed.
    static const std::vector<TuningKey> keys = MakeKeys();
    return keys;
}

// An exact, case-sensitive match by linear scan. The pointer returned is to the list's own
// element, as TuningKeyIndex requires.
const TuningKey* FindTuningKey(std::string_view name) {
    for (const TuningKey& key : TuningKeys()) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// Works by address, so the key must be an element of TuningKeys() and not a copy, whose address
// would give a meaningless index. The entry for carSpeed is fourth in the list and gives 3.
std::size_t TuningKeyIndex(const TuningKey& key) { return static_cast<std::size_t>(&key - TuningKeys().data()); }

}  // namespace content::tuning
