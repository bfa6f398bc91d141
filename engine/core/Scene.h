#pragma once
// Scenes are built by registered builder functions and replaced at the end of a frame.
//
//   SceneManager::RegisterScene("Gameplay", BuildGameplayScene);  // void(Scene&)
//   SceneManager::LoadScene("Gameplay");   // happens at the end of the current frame
//
// A builder creates the scene's objects with SceneObject::Create / CreateTemplate. While it
// runs, activation call-backs wait: once it returns, every component gets Awake in creation
// order, then OnEnable in creation order; Start follows before the first frame step.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& GetRoot(std::size_t index) const { return *roots_[index]; }
    // Room for that many roots, so that objects that become roots in play (a trail left on the
    // road) find it: while the scene loads, from what its rules let stand at once.
    void ReserveRoots(std::size_t count);

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    // Replaces the active scene at the end of the frame; objects kept by DontDestroyOnLoad stay.
    static void LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
    static Scene& ActiveScene();
};

}  // namespace engine
