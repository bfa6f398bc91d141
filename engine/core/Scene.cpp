/*
 * Passes the static scene calls on to the current Engine, which holds the active scene, so they
 * need a current Engine; Scene itself owns its roots and templates.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here, where SceneObject is complete: the unique_ptr lists delete their objects.
Scene::~Scene() = default;

void Scene::ReserveRoots(std::size_t count) { roots_.reserve(count); }

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Engine::Current().RegisterScene(name, std::move(builder));
}

bool SceneManager::HasScene(const std::string& name) { return Engine::Current().HasScene(name); }

void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestSceneLoad(name); }

const std::string& SceneManager::ActiveSceneName() { return Engine::Current().ActiveScene().Name(); }

Scene& SceneManager::ActiveScene() { return Engine::Current().ActiveScene(); }

}  // namespace engine
