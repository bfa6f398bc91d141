#include "game/services/ObjectPool.h"

#include <string>

#include "engine/core/Log.h"

namespace pool {

engine::SceneObject& CloneInactive(const engine::SceneObject& templateObject) {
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
