#pragma once
// A road segment: the component on the root of every segment. Each time the road builder
// places the segment it calls CreateObjects, which fills the segment with traffic cars and
// pickups on its spots (the nodes in `paths`), one object per frame, each on a spot of its
// own, through the segment's traffic spawner. Touching a collider tagged "Respawn" retires the
// segment: its name goes to the log and its object is deactivated, which frees it in the road
// builder's segment pool.
//
//   segment.paths = {spot0, spot1, ...};   // spot0 carries a MeshRenderer; its length along z
//                                          // sets how far cars stand off their spot (a quarter)
//   segment.spawner = traffic;             // set on the template: every clone shares it
//   segment.CreateObjects(3, 0.5f, 0.15f); // 3 cars, then a money pack and a health pack by chance

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class TrafficSpawner;

class PathController : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> paths;  // the spots, set in the scene
    engine::Ref<TrafficSpawner> spawner;                  // places the filling, set in the scene

    // Rebuilds the free spots from `paths` and starts the filling; the first object is placed
    // inside this call. carNumber cars, then a money pack when a random fraction is at most
    // coinFrequency, then a health pack likewise for healthFrequency.
    void CreateObjects(int carNumber, float coinFrequency, float healthFrequency);

    const std::vector<engine::Vector3>& FreeSpots() const { return listPos; }  // world positions

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    // Room for every spot when the segment is made (a pool's clone), not at its first filling.
    void Awake() override { listPos.reserve(paths.size()); }

private:
    engine::Routine CreatingObjects(int carNumber, float coinFrequency, float healthFrequency);
    // Removes spot k; false (and nothing placed) when no spot is left.
    bool TakeRandomSpot(engine::Vector3& spot);

    std::vector<engine::Vector3> listPos;  // spots still free in the current filling
};
