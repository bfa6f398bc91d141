#pragma once
// Which pickup an ItemController is (set on each pickup template).

enum class ItemType : int {
    MoneyPack = 0,   // coin sound, 10 coins, a money burst at its top
    HealthPack = 1,  // asks the player's car to heal
};
