#pragma once
// The game controller: the hub of a run in the gameplay scene, reached through
// GameManager::Instance().
//
// It holds the run's state and raises GameStateChanged on every change; its start step
// resets the run's counters, has the road builder lay the first road and, when isRestart is
// set, starts play at once. PlayingGame() starts the score clock (1 at once, +1 per second),
// the road's environment changes and the music; GameOver() and Revive() stop the music after
// 0.5 s. The road and the traffic are the play layer's (game/flow/RunWorld.h): the road and
// placement operations below forward to the two the scene builder hands over.
//
//   SceneObject& hub = SceneObject::Create("GameManager");
//   auto& game = hub.AddComponent<GameManager>();
//   game.road = hub.AddComponent<RoadBuilder>();  game.traffic = hub.AddComponent<TrafficSpawner>();
//
// Only the newest controller lives: creating a second destroys the first's object at once.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"
#include "engine/core/SceneObject.h"
#include "game/flow/GameState.h"
#include "game/flow/RunWorld.h"
#include "game/services/ShareManager.h"

class GameManager;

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
    float reviveWaitTime = 4.0f;     // seconds of the revive countdown (read by the screen)
    static constexpr engine::Color kDefaultCarFlashingColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kDefaultCarBurningColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color carFlashingColor = kDefaultCarFlashingColor;
    engine::Color carBurningColor = kDefaultCarBurningColor;
    // The live controller's flash and burn colours, or the defaults when there is none.
    static engine::Color CarFlashingColor() { return Instance() ? Instance()->carFlashingColor : kDefaultCarFlashingColor; }
    static engine::Color CarBurningColor() { return Instance() ? Instance()->carBurningColor : kDefaultCarBurningColor; }

    // --- Gameplay References: the run's world, set by the scene builder. A controller without
    // a road (a test rig's) builds none; the placement operations need the traffic.
    engine::Ref<RoadBuilding> road;
    engine::Ref<TrafficSpawning> traffic;

    // --- state
    ::GameState GameState() const { return gameState; }
    bool IsRevived() const { return isRevived_; }

    // --- flow
    void PlayingGame();      // Playing; music after 0.5 s, a new score clock, environment changes
    void Revive();           // Revive; music stops after 0.5 s
    void SetContinueGame();  // IsRevived, then PlayingGame()
    void GameOver();         // GameOver; music stops after 0.5 s; isRestart
    // After delay seconds of game time; loading the active scene again (a restart) hands the
    // pools' clones on to the new scene (ObjectPool.h).
    void LoadScene(const std::string& sceneName, float delay);
    // The last crash screenshot as a new texture (the caller owns it), read back through the
    // share service; with no readable file (or no share service), the error and no texture.
    VantryGames::ShareManager::LoadedScreenshot LoadedScrenshot() const;

    // --- road, forwarded to the road builder
    void CreateNextPath();  // a free segment at the road's end, filled, flanked

    // --- placement and effects, forwarded to the traffic spawner; pos is a world position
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
    void SetGameState(::GameState state);  // raises GameStateChanged only on a change
    void StartBackgroundMusic(float delay);
    void StopBackgroundMusic(float delay);
    TrafficSpawning* Traffic() const;  // the wired spawner; a missing one is the builder's bug
    engine::Routine LoadingScene(std::string sceneName, float delay);
    engine::Routine PlayBackgroundMusic(float delay);
    engine::Routine PauseBackgroundMusic(float delay);
    engine::Routine CountScore();

    static inline engine::PerEngineRef<&GameManagerStatics::instance> instance_;

    bool isRevived_ = false;
    ::GameState gameState = ::GameState::GameOver;
};
