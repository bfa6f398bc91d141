#pragma once
// The two persistent upgrade levels the upgrade screen sells, and what the player's car makes
// of them: its maximum (and starting) health and the health one health pack restores.
//
//   float maxHealth = DataController::Get_Health_Value();    // 30 at level 1
//   DataController::Increase_Health_Level(1);                 // the upgrade screen's purchase
//
// Static members only; every call goes to the key-value store (engine::PlayerStore()), so the
// levels are whatever is stored now. An absent level reads as 1 and is written as 1 on that
// read. 1 or less gives the level-1 values; a stored level above the highest sold (which only an
// edited store holds) reads as the highest sold, with one "upgrades: ..." line per stored value.
// The bases the values grow from are the editor's (Bases()), per engine, so a tuning file can
// change them (content/tuning/).

#include <string_view>

class DataController {
public:
    static constexpr int Max_Health_Level = 50;   // the upgrade screen sells no level beyond it
    static constexpr int Max_Healing_Level = 50;

    // What the two values grow from: the value at level 1 and the far end the per-level step
    // (a fiftieth of the distance) is derived from.
    struct UpgradeBases {
        int originalHealth = 30;   // health at level 1
        int maxHealth = 100;
        int originalHealing = 5;   // healing at level 1
        int maxHealing = 30;
    };
    static UpgradeBases& Bases();  // the current engine's; the editor's values until changed

    static int Get_Health_Level();    // 1 when nothing is stored (and 1 is then stored); at most Max_Health_Level
    static int Get_Healing_Level();
    // 30 + 1.4 per level above 1, added one single-precision step at a time (level 7: 38.40001),
    // with the editor's bases.
    static float Get_Health_Value();
    // 5 + 0.5 per level above 1 (level 50: 29.5), with the editor's bases.
    static float Get_Healing_Value();
    static void Increase_Health_Level(int increaseAmount);   // from the level read; saturates, no upper bound
    static void Increase_Healing_Level(int increaseAmount);

private:
    static constexpr std::string_view Health_Level_PPK = "HEALTH_LEVEL_KEY";
    static constexpr std::string_view Healing_Level_PPK = "HEALING_LEVEL_KEY";

    static int GetLevel(std::string_view key, int maxLevel, int& lastLoggedLevel);
    static void IncreaseLevel(std::string_view key, int level, int increaseAmount);
    static float ValueAtLevel(int level, int original, int max);
};
