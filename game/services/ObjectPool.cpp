#include "game/services/ObjectPool.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace pool {
namespace {

// The clones of one key's pool, and whether they were put back for the next scene.
struct Clones {
    std::vector<engine::Ref<engine::SceneObject>> objects;
    bool isKept = false;
};

struct Peaks {
    std::map<std::string, std::size_t, std::less<>> sizeByKey;
    std::set<std::string, std::less<>> filledKeys;  // pools filled at least once in this engine
    std::map<std::string, Clones, std::less<>> clonesByKey;
    std::size_t clonesMade = 0;
    std::size_t growthsAfterFill = 0;
};

// This engine's records, or nullptr outside an engine or before anything was recorded.
Peaks* FindPeaks() { return engine::Engine::HasCurrent() ? engine::Engine::Current().FindState<Peaks>() : nullptr; }
// This engine's records, made on first use; nullptr outside an engine.
Peaks* PeaksToRecord() { return engine::Engine::HasCurrent() ? &engine::Engine::Current().State<Peaks>() : nullptr; }

}  // namespace

std::size_t PeakSize(std::string_view key) {
    const Peaks* peaks = FindPeaks();
    if (peaks == nullptr) return 0;
    const auto found = peaks->sizeByKey.find(key);
    return found != peaks->sizeByKey.end() ? found->second : 0;
}

void RecordSize(std::string_view key, std::size_t size) {
    Peaks* peaks = PeaksToRecord();
    if (peaks == nullptr) return;
    auto& sizes = peaks->sizeByKey;
    const auto found = sizes.find(key);
    if (found == sizes.end()) {
        sizes.emplace(std::string(key), size);
    } else {
        found->second = std::max(found->second, size);
    }
}

std::size_t ClonesMade() {
    const Peaks* peaks = FindPeaks();
    return peaks != nullptr ? peaks->clonesMade : 0;
}

std::size_t GrowthsAfterFill() {
    const Peaks* peaks = FindPeaks();
    return peaks != nullptr ? peaks->growthsAfterFill : 0;
}

void RecordFilled(std::string_view key) {
    Peaks* peaks = PeaksToRecord();
    if (peaks == nullptr) return;
    auto& filled = peaks->filledKeys;
    if (filled.find(key) == filled.end()) filled.emplace(key);
}

void ReportGrowth(std::string_view key, std::size_t size) {
    Peaks* peaks = FindPeaks();
    // A pool without a fill (the leaderboard rows) grows as it is used, by design.
    if (peaks == nullptr || peaks->filledKeys.find(key) == peaks->filledKeys.end()) return;
    ++peaks->growthsAfterFill;
    engine::Log::Warning("pool: the " + std::string(key) + " pool grew past its fill to " + std::to_string(size) +
                         " members, cloning in play; its bound from the tuning misses a case (the next run fills to this)");
}

void RecordClone(std::string_view key, engine::SceneObject& clone) {
    Peaks* peaks = FindPeaks();
    if (peaks == nullptr || peaks->filledKeys.find(key) == peaks->filledKeys.end()) return;
    auto found = peaks->clonesByKey.find(key);
    if (found == peaks->clonesByKey.end()) found = peaks->clonesByKey.emplace(std::string(key), Clones{}).first;
    found->second.objects.emplace_back(clone);
}

void KeepClonesForNextScene() {
    Peaks* peaks = FindPeaks();
    if (peaks == nullptr) return;
    for (auto& [key, clones] : peaks->clonesByKey) {
        for (const engine::Ref<engine::SceneObject>& ref : clones.objects) {
            engine::SceneObject* clone = ref.Get();
            if (clone == nullptr) continue;
            // Off whatever carries it (a fire on a car, a trail on the player's car), as it stands.
            if (clone->GetTransform().Parent() != nullptr) clone->GetTransform().SetParent(nullptr, true);
            clone->SetActive(false);
            engine::SceneObject::DontDestroyOnLoad(*clone);
        }
        clones.isKept = true;
    }
}

std::vector<engine::Ref<engine::SceneObject>> TakeKeptClones(std::string_view key) {
    Peaks* peaks = FindPeaks();
    if (peaks == nullptr) return {};
    const auto found = peaks->clonesByKey.find(key);
    if (found == peaks->clonesByKey.end()) return {};
    // Clones not put back belong to a scene loaded otherwise: gone with it, or another pool's.
    std::vector<engine::Ref<engine::SceneObject>> kept;
    if (found->second.isKept) kept = std::move(found->second.objects);
    found->second.objects.clear();
    found->second.isKept = false;
    return kept;
}

engine::SceneObject& CloneInactive(const engine::SceneObject& templateObject) {
    if (Peaks* peaks = PeaksToRecord()) ++peaks->clonesMade;
    engine::SceneObject& clone =
        engine::SceneObject::Instantiate(templateObject, engine::Vector3{0.0f}, engine::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    clone.SetActive(false);
    return clone;
}

void ReportMissingTemplate(std::string_view poolName) {
    engine::Log::Error("pool: no template for the " + std::string(poolName) +
                       " pool; set it (with its component) in the scene builder");
}

}  // namespace pool
