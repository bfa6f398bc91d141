#pragma once
// The world of a run as the game controller (GameManager) sees it: the road and the traffic on
// it. The play layer implements both (game/world/RoadBuilder.h, game/traffic/TrafficSpawner.h);
// the scene builder puts them on the controller's object and hands them to it, and the
// controller's road and placement operations forward to them:
//
//   auto& road = hub.AddComponent<RoadBuilder>();     game.road = road;
//   auto& traffic = hub.AddComponent<TrafficSpawner>();  game.traffic = traffic;
//
// The controller lives in the flow layer, below play: it reaches the world only through these
// two interfaces, never through play's headers.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class RoadBuilding : public engine::Component {
public:
    // At the controller's start step, in Prepare: measures the road from the scene's first
    // segment, lays the first segments ahead of it and blends the ground to the first colour.
    virtual void LayFirstRoad() = 0;
    // When play starts: the environment changes every so many points while the run is Playing.
    virtual void StartEnvironmentChanges() = 0;
    // A free segment at the end of the road, filled with traffic, flanked by ground and a lamp.
    virtual void CreateNextPath() = 0;
};

class TrafficSpawning : public engine::Component {
public:
    // pos is a world position; each takes a free member of its pool (cloning when none is).
    virtual void CreateCar(const engine::Vector3& pos) = 0;  // set going at the traffic speed
    virtual void CreateMoneyPack(const engine::Vector3& pos) = 0;
    virtual void CreateHealthPack(const engine::Vector3& pos) = 0;
    // The fire of a hit car, riding on parent until the car takes it off.
    virtual void PlayCarBurningParticle(const engine::Vector3& pos, engine::Transform& parent) = 0;
    // The burst of a collected money pack, retired after its start lifetime.
    virtual void PlayMoneyExplodeParticle(const engine::Vector3& pos) = 0;
};
