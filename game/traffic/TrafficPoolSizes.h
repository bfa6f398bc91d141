#pragma once
// How many members each of the traffic's pools holds before play. The road builder works them out
// from the game's rules (game/world/PoolBounds.h) and hands them to TrafficSpawner::FillPools; a
// pool's peak in this engine's earlier runs wins when larger (game/services/ObjectPool.h).

#include <cstddef>

struct TrafficPoolSizes {
    std::size_t cars = 0;  // on the road and thrown
    std::size_t moneyPacks = 0;
    std::size_t healthPacks = 0;
    std::size_t carFires = 0;
    std::size_t moneyBursts = 0;
};
