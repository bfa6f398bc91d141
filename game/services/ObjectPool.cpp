#include "game/services/ObjectPool.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace pool {
namespace {

struct Peaks {
    std::map<std::string, std::size_t, std::less<>> sizeByKey;
    std::size_t clonesMade = 0;
};

}  // namespace

std::size_t PeakSize(std::string_view key) {
    if (!engine::Engine::HasCurrent()) return 0;
    const Peaks* peaks = engine::Engine::Current().FindState<Peaks>();
    if (peaks == nullptr) return 0;
    const auto found = peaks->sizeByKey.find(key);
    return found != peaks->sizeByKey.end() ? found->second : 0;
}

void RecordSize(std::string_view key, std::size_t size) {
    if (!engine::Engine::HasCurrent()) return;
    auto& sizes = engine::Engine::Current().State<Peaks>().sizeByKey;
    const auto found = sizes.find(key);
    if (found == sizes.end()) {
        sizes.emplace(std::string(key), size);
    } else {
        found->second = std::max(found->second, size);
    }
}

std::size_t ClonesMade() {
    if (!engine::Engine::HasCurrent()) return 0;
    const Peaks* peaks = engine::Engine::Current().FindState<Peaks>();
    return peaks != nullptr ? peaks->clonesMade : 0;
}

engine::SceneObject& CloneInactive(const engine::SceneObject& templateObject) {
    if (engine::Engine::HasCurrent()) ++engine::Engine::Current().State<Peaks>().clonesMade;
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
