// The pool bounds worked out from the rules of play, against counts derived by hand from the
// rules (segments placed as others retire, cars driving ahead until the recycler catches
// them), and against tunings that give no bound or absurd values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/world/PoolBounds.h"

namespace {

// The game's own tuning: five segments ahead of 60 units, six spots, up to three cars at 15
// units/s starting 50 units before the player's car (40..80 units/s), the recycler 105 behind
// it, a money burst of one second, and cars of 1 kg thrown at 0.75 x the speed under gravity.
PlayRules GameRules() {
    PlayRules rules;
    rules.segmentsAhead = 5;
    rules.segmentLengthUnits = 60.0f;
    rules.spotsPerSegment = 6;
    rules.mostCarsPerSegment = 3;
    rules.hasMoneyPacks = true;
    rules.hasHealthPacks = true;
    rules.carSpeedUnitsPerSecond = 15.0f;
    rules.carWaitDistanceUnits = 50.0f;
    rules.slowestPlayerUnitsPerSecond = 40.0f;
    rules.fastestPlayerUnitsPerSecond = 80.0f;
    rules.recyclerBehindPlayerUnits = 105.0f;
    rules.moneyBurstSeconds = 1.0f;
    rules.impactPerPlayerSpeed = 0.75f;
    rules.carMassKilograms = 1.0f;
    rules.gravityUnitsPerSecondSquared = 9.81f;
    rules.putAwayHeightUnits = -3.0f;
    return rules;
}

struct Case {
    const char* name;
    void (*change)(PlayRules&);
    PoolBounds expected;
};

TEST(PoolBounds, EachPoolHoldsWhatTheRulesLetStandAtOnce) {
    // segments, ground pieces per side, lamps per side, cars (on the road and thrown), thrown
    // cars, money packs, health packs, fires, bursts
    const Case cases[] = {
        // 7 segments stand; a car drives 15 x 155 / 25 = 93 units before the recycler catches
        // it, outliving two more segments than the 8 whose pickups stand: 30 on the road. A car
        // thrown up at 60 units/s flies 12.3 s, while the car at 80 passes 17 segments: 54.
        {"the game's tuning", [](PlayRules&) {}, {7, 7, 4, 54, {84, 8, 8, 54, 3}}},
        {"at a slowest speed of 80 a car drives 36 units: one more segment",
         [](PlayRules& r) { r.slowestPlayerUnitsPerSecond = 80.0f; }, {7, 7, 4, 54, {81, 8, 8, 54, 3}}},
        {"a car as fast as the player's car gives no bound beyond the standing segments",
         [](PlayRules& r) { r.carSpeedUnitsPerSecond = 40.0f; }, {7, 7, 4, 54, {78, 8, 8, 54, 3}}},
        {"cars standing still", [](PlayRules& r) { r.carSpeedUnitsPerSecond = 0.0f; }, {7, 7, 4, 54, {78, 8, 8, 54, 3}}},
        {"no more cars on a segment than it has spots",
         [](PlayRules& r) {
             r.mostCarsPerSegment = 6;
             r.spotsPerSegment = 2;
         },
         {7, 7, 4, 36, {56, 8, 8, 36, 3}}},
        // Thrown up at 15 units/s: 3.2 s in the air, 5 segments passed.
        {"a car of 2 kg flies a quarter as fast", [](PlayRules& r) { r.carMassKilograms = 2.0f; },
         {7, 7, 4, 18, {48, 8, 8, 18, 3}}},
        {"without gravity a thrown car has no bound", [](PlayRules& r) { r.gravityUnitsPerSecondSquared = 0.0f; },
         {7, 7, 4, 0, {30, 8, 8, 0, 3}}},
        {"three segments ahead: an odd count of lamps rounds up", [](PlayRules& r) { r.segmentsAhead = 3; },
         {5, 5, 3, 54, {78, 6, 6, 54, 3}}},
        {"no pickups: no packs and no bursts",
         [](PlayRules& r) {
             r.hasMoneyPacks = false;
             r.hasHealthPacks = false;
         },
         {7, 7, 4, 54, {84, 0, 0, 54, 0}}},
        {"a burst outlasting three segments at the top speed", [](PlayRules& r) { r.moneyBurstSeconds = 2.5f; },
         {7, 7, 4, 54, {84, 8, 8, 54, 5}}},
        {"no spots: nothing placed on the road",
         [](PlayRules& r) { r.spotsPerSegment = 0; }, {7, 7, 4, 0, {0, 0, 0, 0, 0}}},
        {"absurd values count as none",
         [](PlayRules& r) {
             r.segmentsAhead = -3;
             r.segmentLengthUnits = std::numeric_limits<float>::quiet_NaN();
             r.mostCarsPerSegment = -1;
             r.moneyBurstSeconds = -1.0f;
             r.carMassKilograms = -1.0f;
         },
         {2, 2, 1, 0, {0, 3, 3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRules rules = GameRules();
        c.change(rules);
        const PoolBounds bounds = BoundPools(rules);
        EXPECT_EQ(bounds.segments, c.expected.segments);
        EXPECT_EQ(bounds.groundPiecesPerSide, c.expected.groundPiecesPerSide);
        EXPECT_EQ(bounds.lampsPerSide, c.expected.lampsPerSide);
        EXPECT_EQ(bounds.traffic.cars, c.expected.traffic.cars);
        EXPECT_EQ(bounds.thrownCars, c.expected.thrownCars);
        EXPECT_EQ(bounds.traffic.moneyPacks, c.expected.traffic.moneyPacks);
        EXPECT_EQ(bounds.traffic.healthPacks, c.expected.traffic.healthPacks);
        EXPECT_EQ(bounds.traffic.carFires, c.expected.traffic.carFires);
        EXPECT_EQ(bounds.traffic.moneyBursts, c.expected.traffic.moneyBursts);
    }
}

TEST(PoolBounds, ACarBarelySlowerThanThePlayersCarOrBarelyHeavierThanNothingIsBoundedBySizeNotByOverflow) {
    PlayRules rules = GameRules();
    rules.carSpeedUnitsPerSecond = std::nextafter(40.0f, 0.0f);
    rules.segmentsAhead = std::numeric_limits<int>::max();
    rules.carMassKilograms = std::numeric_limits<float>::denorm_min();
    const PoolBounds bounds = BoundPools(rules);
    EXPECT_EQ(bounds.traffic.cars, 512u);
    EXPECT_EQ(bounds.segments, 512u);
    EXPECT_EQ(bounds.thrownCars, 512u);
}

}  // namespace
