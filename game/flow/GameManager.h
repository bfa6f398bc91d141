#pragma once
// The game controller: the hub of a run in the gameplay scene, reached through
// GameManager::Instance().
//
// It holds the run's state and raises GameStateChanged on every change; its start step
// resets the run's counters, measures the road from the scene's first segment, lays the first
// firstPathNumber segments and, when isRestart is set, starts play at once. PlayingGame()
// starts the score clock (1 at once, +1 per second), the environment watcher and the music;
// GameOver() and Revive() stop the music after 0.5 s. The class also builds the road
// (CreateNextPath, game/world/RoadBuilder.cpp) and keeps the pools of road objects with their
// placement operations (game/world/ObjectPools.cpp).
//
// Scene builders set the two editor blocks below before the first frame:
//   auto& game = SceneObject::Create("GameManager").AddComponent<GameManager>();
//   game.pathPrefab = segmentTemplate;  game.firstPath = firstSegment;  ...
//
// Only the newest controller lives: creating a second destroys the first's object at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"
#include "engine/core/SceneObject.h"
#include "game/flow/GameState.h"
#include "game/services/ShareManager.h"
#include "game/world/EnvironmentData.h"

namespace engine {
class Material;
class ParticleSystem;
}  // namespace engine

class CarController;
class GameManager;
class PathController;
struct GameManagerTestAccess;

// The controller's statics, one set per engine (engine/core/PerEngine.h).
struct GameManagerStatics {
    engine::Event<::GameState> gameStateChanged = engine::Event<::GameState>::WithNoOpHandler();
    bool isRestart = false;
    engine::Ref<GameManager> instance;
};

class GameManager : public engine::Component {
public:
    // The live controller, or nullptr.
    static GameManager* Instance() { return instance_.Get(); }
    // Raised with the new state on every change; each engine's starts holding a handler that
    // does nothing.
    static inline engine::PerEngineEvent<&GameManagerStatics::gameStateChanged> GameStateChanged;
    // False until the first GameOver() of the engine (the program's run); from then on every
    // gameplay scene starts playing at the end of the controller's start step.
    static inline engine::PerEngineValue<&GameManagerStatics::isRestart> isRestart;

    // --- Gameplay Config
    int firstPathNumber = 5;         // segments placed ahead of the scene's own at start
    int minCarOnOnePath = 1;         // fewest traffic cars on a populated segment
    int maxCarOnOnePath = 3;         // most traffic cars on a populated segment (inclusive)
    float carSpeed = 15.0f;          // units per second handed to every placed traffic car
    float minCarDistance = 50.0f;    // units: a placed car waits until the player is this close
    int survivingTime = 30;          // score between two environment changes; at least 1
    float groundColorLerpTime = 2.0f;  // seconds of a ground colour blend
    float coinFrequency = 0.5f;      // chance 0..1 of a money pack on a populated segment
    float healthFrequency = 0.15f;   // chance 0..1 of a health pack on a populated segment
    float reviveWaitTime = 4.0f;     // seconds of the revive countdown (read by the screen)
    static constexpr engine::Color kDefaultCarFlashingColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kDefaultCarBurningColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Ground pieces stand this many road widths (the road mesh's) beside their segment's centre.
    static constexpr float kGroundBesideRoadInRoadWidths = 2.5f;
    engine::Color carFlashingColor = kDefaultCarFlashingColor;
    engine::Color carBurningColor = kDefaultCarBurningColor;
    // The live controller's flash and burn colours, or the defaults when there is none.
    static engine::Color CarFlashingColor() { return Instance() ? Instance()->carFlashingColor : kDefaultCarFlashingColor; }
    static engine::Color CarBurningColor() { return Instance() ? Instance()->carBurningColor : kDefaultCarBurningColor; }

    // --- Gameplay References
    engine::Ref<engine::SceneObject> pathPrefab;        // segment template with a PathController
    engine::Ref<engine::SceneObject> firstPath;         // the scene's own segment; child 0 has the road mesh
    engine::Ref<engine::SceneObject> leftLampPrefab;
    engine::Ref<engine::SceneObject> rightLampPrefab;
    engine::Ref<engine::SceneObject> moneyPackPrefab;
    engine::Ref<engine::SceneObject> healthPackPrefab;
    engine::Ref<engine::ParticleSystem> carBurningParticlePrefab;    // fire on a hit traffic car
    engine::Ref<engine::ParticleSystem> moneyExplodeParticlePrefab;  // burst on a collected money pack
    std::shared_ptr<engine::Material> groundMaterial;   // shared by every ground piece
    std::vector<engine::Ref<engine::SceneObject>> carPrefabs;  // each carries a CarController
    std::vector<EnvironmentData> listEnvironmentPrefab;  // ground templates and colour per environment

    // --- state
    ::GameState GameState() const { return gameState; }
    bool IsRevived() const { return isRevived_; }

    // --- flow
    void PlayingGame();      // Playing; music after 0.5 s, a new score clock and environment watcher
    void Revive();           // Revive; music stops after 0.5 s
    void SetContinueGame();  // IsRevived, then PlayingGame()
    void GameOver();         // GameOver; music stops after 0.5 s; isRestart
    void LoadScene(const std::string& sceneName, float delay);  // after delay seconds of game time
    // The last crash screenshot as a new texture (the caller owns it), read back through the
    // share service; with no readable file (or no share service), the error and no texture.
    VantryGames::ShareManager::LoadedScreenshot LoadedScrenshot() const;

    // --- road (game/world/RoadBuilder.cpp)
    void CreateNextPath();  // a free segment at pathPos, filled, flanked; pathPos moves on

    // --- placement and effects (game/world/ObjectPools.cpp); pos is a world position
    void CreateCar(const engine::Vector3& pos);
    void CreateMoneyPack(const engine::Vector3& pos);
    void CreateHealthPack(const engine::Vector3& pos);
    void PlayCarBurningParticle(const engine::Vector3& pos, engine::Transform& parent);  // rides on parent
    void PlayMoneyExplodeParticle(const engine::Vector3& pos);  // retired after its start lifetime

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct GameManagerTestAccess;

    void SetGameState(::GameState state);  // raises GameStateChanged only on a change
    void StartBackgroundMusic(float delay);
    void StopBackgroundMusic(float delay);
    engine::Routine LoadingScene(std::string sceneName, float delay);
    engine::Routine PlayBackgroundMusic(float delay);
    engine::Routine PauseBackgroundMusic(float delay);
    engine::Routine CountScore();

    // Road builder.
    engine::Routine CreateGrounds(engine::Vector3 pathPos);
    engine::Routine ChangeEnvironmentIndex();
    engine::Routine ChangeGroundColor();
    engine::SceneObject* GetLeftGround();
    engine::SceneObject* GetRightGround();
    engine::SceneObject* GetLeftLamp();
    engine::SceneObject* GetRightLamp();
    int CurrentScore() const;

    // Pools: each returns a member that is not active in the scene, cloning one when none is
    // free; nullptr only when the scene left the template out (logged).
    PathController* GetPathControl();
    CarController* GetCarControl();
    engine::SceneObject* GetMoneyPack();
    engine::SceneObject* GetHealthPack();
    engine::ParticleSystem* GetCarBurningParticle();
    engine::ParticleSystem* GetMoneyExplodeParticle();
    engine::Routine PlayParticle(engine::Ref<engine::ParticleSystem> par);

    static inline engine::PerEngineRef<&GameManagerStatics::instance> instance_;

    bool isRevived_ = false;
    ::GameState gameState = ::GameState::GameOver;
    std::vector<engine::Ref<PathController>> listPathControl;
    std::vector<engine::Ref<CarController>> listCarControl;
    std::vector<engine::Ref<engine::SceneObject>> listLeftLamp;
    std::vector<engine::Ref<engine::SceneObject>> listRightLamp;
    std::vector<engine::Ref<engine::SceneObject>> listMoneyPack;
    std::vector<engine::Ref<engine::SceneObject>> listHealthPack;
    std::vector<engine::Ref<engine::ParticleSystem>> listCarBurningParticle;
    std::vector<engine::Ref<engine::ParticleSystem>> listMoneyExplodeParticle;
    std::vector<EnvironmentData> listEnvironment;  // per environment, the pools of ground pieces
    engine::Vector3 pathPos{0.0f};    // where the next segment goes
    float pathZLength = 0.0f;         // one segment's length along z
    float pathXLength = 0.0f;         // from a segment's position to its ground pieces along x
    int environmentIndex = 0;
    int lampTurn = 1;                 // +1 or -1: flipped before each lamp; -1 puts it left
    int previousScore = 0;            // score at the last environment change
};
