#include "content/tuning/SceneTuning.h"

#include <optional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/flow/GameManager.h"
#include "game/screens/UpgradeController.h"
#include "game/services/ServicesManager.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/world/RoadBuilder.h"

namespace content::tuning {
namespace {

struct InstalledTuningState {
    std::optional<Tuning> tuning;
};

// The builders' roots, by type: while a scene is built no Awake has run, so the components'
// own instance look-ups still name the previous scene's (or nothing).
template <class T>
T* FindOnRoots(const engine::Scene& scene) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (T* component = scene.GetRoot(i).GetComponent<T>()) return component;
    }
    return nullptr;
}

}  // namespace

void InstallTuning(engine::Engine& engine, Tuning tuning) {
    InstalledTuningState& state = engine.State<InstalledTuningState>();
    state.tuning = std::move(tuning);
    TuningTargets targets;
    targets.upgradeBases = &engine.State<DataController::UpgradeBases>();
    ApplyTuning(*state.tuning, targets);
}

const Tuning* InstalledTuning() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    const InstalledTuningState* state = engine::Engine::Current().FindState<InstalledTuningState>();
    return state != nullptr && state->tuning ? &*state->tuning : nullptr;
}

void ApplyTuning(const Tuning& tuning, TuningTargets targets) {
    const auto keys = TuningKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const std::optional<TuningValue>& value = tuning.Value(i)) keys[i].apply(targets, *value);
    }
}

void TuneGameplayScene(const engine::Scene& scene) {
    const Tuning* tuning = InstalledTuning();
    if (tuning == nullptr) return;
    TuningTargets targets;
    targets.game = FindOnRoots<GameManager>(scene);
    targets.road = FindOnRoots<RoadBuilder>(scene);
    targets.traffic = FindOnRoots<TrafficSpawner>(scene);
    // A later gameplay scene's registry gives way to the first one, which was tuned when it
    // was built; tuning the newcomer as well does no harm.
    if (const VantryGames::ServicesManager* services = FindOnRoots<VantryGames::ServicesManager>(scene)) {
        targets.dailyReward = services->DailyRewardManager();
        targets.roster = services->CharacterManager();
    }
    ApplyTuning(*tuning, targets);
}

void TuneUpgradeScene(const engine::Scene& scene) {
    const Tuning* tuning = InstalledTuning();
    if (tuning == nullptr) return;
    TuningTargets targets;
    targets.upgradeShop = FindOnRoots<UpgradeController>(scene);
    ApplyTuning(*tuning, targets);
}

void TuneGroundMaterial(engine::Material& groundMaterial) {
    const Tuning* tuning = InstalledTuning();
    if (tuning == nullptr) return;
    TuningTargets targets;
    targets.groundMaterial = &groundMaterial;
    ApplyTuning(*tuning, targets);
}

}  // namespace content::tuning
