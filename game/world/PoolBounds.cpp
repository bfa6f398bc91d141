// The pool bounds of PoolBounds.h, in segment lengths: a segment is placed when the recycler
// retires the one segmentsAhead + 1 before it, and what stands on it is retired when the
// recycler reaches it.

#include "game/world/PoolBounds.h"

#include <algorithm>
#include <cmath>

namespace {

// However the tuning is set, a pool is filled to no more than this: a bound above it is cloned
// as play needs it (and logged), rather than all at once while the scene loads.
constexpr double kMostMembers = 512.0;

std::size_t Members(double count) {
    if (!(count > 0.0)) return 0;  // negative, zero and NaN
    return static_cast<std::size_t>(std::min(std::ceil(count), kMostMembers));
}

double Positive(double value) { return std::isfinite(value) && value > 0.0 ? value : 0.0; }

}  // namespace

PoolBounds BoundPools(const PlayRules& rules) {
    PoolBounds bounds;
    const double ahead = std::clamp(static_cast<double>(rules.segmentsAhead), 0.0, kMostMembers);
    const double length = Positive(rules.segmentLengthUnits);
    const double segments = ahead + 2.0;
    bounds.segments = Members(segments);
    bounds.groundPiecesPerSide = Members(segments);
    // Standing lamps: a lamp per segment from its placement until the recycler, placed
    // (ahead + 1.5) segments before the segment's centre, reaches that centre.
    bounds.lampsPerSide = Members(std::ceil(segments / 2.0));
    const double fastest = Positive(rules.fastestPlayerUnitsPerSecond);

    // What stands on a segment until the recycler reaches it, half a segment past its centre at
    // most, stands on segments + 1 segments at once.
    const double segmentsWithPickups = segments + 1.0;
    const double spots = Positive(static_cast<double>(rules.spotsPerSegment));
    const double carsPerSegment = std::min(Positive(static_cast<double>(rules.mostCarsPerSegment)), spots);
    double driftUnits = 0.0;
    const double carSpeed = Positive(rules.carSpeedUnitsPerSecond);
    const double slowest = Positive(rules.slowestPlayerUnitsPerSecond);
    if (carSpeed > 0.0 && slowest > carSpeed) {
        const double catchUpUnits = Positive(rules.carWaitDistanceUnits) + Positive(rules.recyclerBehindPlayerUnits);
        driftUnits = carSpeed * catchUpUnits / (slowest - carSpeed);
    }
    const double outlived = length > 0.0 ? std::ceil(std::min(driftUnits / length, kMostMembers)) : 0.0;
    const double onTheRoad = carsPerSegment * (segmentsWithPickups + outlived);
    // The flight of a thrown car: up at throwUp, down past putAwayHeight.
    const double mass = Positive(rules.carMassKilograms);
    const double gravity = Positive(rules.gravityUnitsPerSecondSquared);
    double thrown = 0.0;
    if (mass > 0.0 && gravity > 0.0 && length > 0.0) {
        const double throwUp = std::min(Positive(rules.impactPerPlayerSpeed) * fastest / (mass * mass), 1e6);
        const double fall = std::min(Positive(-static_cast<double>(rules.putAwayHeightUnits)), 1e6);
        const double flightSeconds = (throwUp + std::sqrt(throwUp * throwUp + 2.0 * gravity * fall)) / gravity;
        thrown = carsPerSegment * (std::ceil(std::min(fastest * flightSeconds / length, kMostMembers)) + 1.0);
    }
    bounds.thrownCars = Members(thrown);
    bounds.traffic.cars = Members(onTheRoad + thrown);
    bounds.traffic.carFires = bounds.thrownCars;
    bounds.traffic.moneyPacks = rules.hasMoneyPacks && spots > 0.0 ? Members(segmentsWithPickups) : 0;
    bounds.traffic.healthPacks = rules.hasHealthPacks && spots > 0.0 ? Members(segmentsWithPickups) : 0;
    // Packs are a segment apart but for two neighbours' packs on facing spot rows.
    if (bounds.traffic.moneyPacks > 0 && length > 0.0) {
        const double passedUnits = fastest * Positive(rules.moneyBurstSeconds);
        bounds.traffic.moneyBursts = Members(std::floor(std::min(passedUnits / length, kMostMembers)) + 2.0);
    }
    return bounds;
}
