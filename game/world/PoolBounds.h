#pragma once
// How many members each pool of the road and the traffic can need at once in play, worked out
// from the game's rules, so that the pools are filled while the scene loads and the first run
// clones nothing in play (the pool rule: game/services/ObjectPool.h). The road builder gathers
// the rules from its own settings, the traffic spawner's, the player's car and the recycler:
//
//   PlayRules rules;  rules.segmentsAhead = firstPathNumber;  rules.segmentLengthUnits = ...;
//   const PoolBounds bounds = BoundPools(rules);   // bounds.traffic.cars, bounds.lampsPerSide, ...
//
// The rules behind each bound:
//   - segments: the scene's own and segmentsAhead stand at once, and one more while the
//     recycler retires one (the next is placed before the old one goes);
//   - ground pieces: one per side per standing segment, as long as it and retired with it;
//     all of them may be of one environment;
//   - lamps: one per placed segment on alternating sides, standing until the recycler reaches
//     its segment's centre: as many as the segments, half of them on each side (rounded up);
//   - cars on the road: up to mostCarsPerSegment on each standing segment (no more than it has
//     spots), and the cars of the segments they outlive: a car waits until the player's car is
//     minCarDistance away, then drives ahead at carSpeed until the recycler, recyclerGap
//     behind the player's car at the slowest speed, catches it. A car at least as fast as
//     the player's car is never caught: the bound leaves it out (the pool's peak covers it);
//   - thrown cars: a hit car is thrown up at impact x the player's speed / its mass twice over
//     (the impulse is that over the mass; the two cars stand level on the road) and is put
//     away when it has fallen below putAwayHeight: while one flies, the player's car, at its
//     fastest, meets the cars of every segment it passes. Cars knocked higher by other
//     thrown cars are left to the pool's peak;
//   - pickups: at most one of each kind per segment, standing until the recycler passes;
//   - fires: one per thrown car;
//   - money bursts: one per collected money pack while it lives, one pack per segment passed
//     at the fastest speed.

#include <cstddef>

#include "game/traffic/TrafficPoolSizes.h"

struct PlayRules {
    int segmentsAhead = 0;             // segments placed ahead of the scene's own
    float segmentLengthUnits = 0.0f;   // along the road
    int spotsPerSegment = 0;           // places a segment fills
    int mostCarsPerSegment = 0;        // the traffic's maximum per segment
    bool hasMoneyPacks = false;        // a chance above 0
    bool hasHealthPacks = false;
    float carSpeedUnitsPerSecond = 0.0f;
    float carWaitDistanceUnits = 0.0f;  // a car starts when the player's car is this close
    float slowestPlayerUnitsPerSecond = 0.0f;
    float fastestPlayerUnitsPerSecond = 0.0f;
    float recyclerBehindPlayerUnits = 0.0f;
    float impactPerPlayerSpeed = 0.0f;   // a hit car's impulse per unit of the player's speed
    float carMassKilograms = 1.0f;
    float gravityUnitsPerSecondSquared = 0.0f;  // downwards, positive
    float putAwayHeightUnits = 0.0f;     // a thrown car is put away at or below this y
    float moneyBurstSeconds = 0.0f;    // how long a burst stays out
};

struct PoolBounds {
    std::size_t segments = 0;  // the scene's own included
    std::size_t groundPiecesPerSide = 0;  // of each environment
    std::size_t lampsPerSide = 0;
    std::size_t thrownCars = 0;  // of traffic.cars
    TrafficPoolSizes traffic;
};

// Every count is 0 or more whatever the rules hold (negative or absurd values count as none).
PoolBounds BoundPools(const PlayRules& rules);
