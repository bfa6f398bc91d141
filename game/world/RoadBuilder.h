#pragma once
// The road builder: lays the road's segments end to end along +z, flanks each with ground
// pieces of the current environment one and two frames later and with a lamp on alternating
// sides, and changes the environment every survivingTime points with a blend of the shared
// ground colour. It keeps the pools of segments, ground pieces and lamps (the pool rule of
// game/services/ObjectPool.h); each segment fills itself through its own traffic spawner.
//
// The game controller drives it (game/flow/RunWorld.h): the first road at its start step, the
// environment changes when play starts, and every CreateNextPath (the recycler's, when a
// segment is retired). The scene builder puts it on the controller's object:
//
//   auto& road = hub.AddComponent<RoadBuilder>();
//   road.pathPrefab = segmentTemplate;  road.firstPath = firstSegment;  ...
//   game.road = road;

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/flow/RunWorld.h"
#include "game/world/EnvironmentData.h"

namespace engine {
class Material;
}

class PathController;
struct GameManagerTestAccess;
struct PlayRules;

class RoadBuilder : public RoadBuilding {
public:
    // Ground pieces stand this many road widths (the road mesh's) beside their segment's centre.
    static constexpr float kGroundBesideRoadInRoadWidths = 2.5f;

    // --- Road Config
    int firstPathNumber = 5;           // segments placed ahead of the scene's own at start
    int survivingTime = 30;            // score between two environment changes; at least 1
    float groundColorLerpTime = 2.0f;  // seconds of a ground colour blend

    // --- Road References
    engine::Ref<engine::SceneObject> pathPrefab;  // segment template with a PathController
    engine::Ref<engine::SceneObject> firstPath;   // the scene's own segment; child 0 has the road mesh
    engine::Ref<engine::SceneObject> leftLampPrefab;
    engine::Ref<engine::SceneObject> rightLampPrefab;
    engine::Ref<engine::SceneObject> recycler;  // behind the car; its distance bounds the pools
    std::shared_ptr<engine::Material> groundMaterial;    // shared by every ground piece
    std::vector<EnvironmentData> listEnvironmentPrefab;  // ground templates and colour per environment

    int EnvironmentIndex() const { return environmentIndex; }

    void LayFirstRoad() override;
    void StartEnvironmentChanges() override;
    // A free segment at pathPos, filled (no traffic while the run is in Prepare), flanked;
    // pathPos moves on by one segment length.
    void CreateNextPath() override;

private:
    friend struct GameManagerTestAccess;

    engine::Routine CreateGrounds(engine::Vector3 pathPos);
    engine::Routine ChangeEnvironmentIndex();
    engine::Routine ChangeGroundColor();
    engine::SceneObject* GetLeftGround();
    engine::SceneObject* GetRightGround();
    engine::SceneObject* GetLeftLamp();
    engine::SceneObject* GetRightLamp();
    // A member that is not active in the scene, cloning one when none is free; nullptr only
    // when the scene left the template out (logged).
    PathController* GetPathControl();
    // Before the first road: every pool of the road, the traffic's through its spawner, takes
    // the clones a restart kept and fills to the most members the rules let stand at once
    // (PoolBounds.h) or the size it reached in this engine's earlier runs, whichever is more:
    // play clones nothing.
    void FillPools();
    PlayRules GatherPlayRules() const;  // from the templates, the traffic, the car, the recycler

    std::vector<engine::Ref<PathController>> listPathControl;
    std::vector<engine::Ref<engine::SceneObject>> listLeftLamp;
    std::vector<engine::Ref<engine::SceneObject>> listRightLamp;
    std::vector<EnvironmentData> listEnvironment;  // per environment, the pools of ground pieces
    engine::Vector3 pathPos{0.0f};    // where the next segment goes
    float pathZLength = 0.0f;         // one segment's length along z
    float pathXLength = 0.0f;         // from a segment's position to its ground pieces along x
    int environmentIndex = 0;
    int lampTurn = 1;                 // +1 or -1: flipped before each lamp; -1 puts it left
    int previousScore = 0;            // score at the last environment change
};
