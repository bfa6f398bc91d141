#pragma once
// The runtime of one game: the scenes, the components' call-backs, routines, time, input and
// the subsystems (physics, rendering, audio, store, HTTP) plugged into the frame loop.
// One Engine is current at a time; static accessors (Time, Input, SceneManager, Random, the
// SceneObject factory functions) act on it.
//
// One frame, RunFrame(realDeltaSeconds):
//   1. Input: subsystems poll; the pointer's pressed / held / released flags are derived;
//      subsystems' AfterInput route them (UI buttons fire here, before any Update).
//   2. Physics: zero or more fixed steps of 1/50 s of game time; after each step the trigger
//      call-backs (delivered by the physics subsystem), then routines waiting for the step.
//   3. Start steps that are due, in creation order; then Update of every started, active and
//      enabled component, in creation order.
//   4. Subsystems' BeforeRoutines (HTTP polls); routines whose wait is over (one frame,
//      seconds, an asynchronous operation) resume in the order they began to wait.
//   5. LateUpdate; Render; routines waiting for the end of the frame.
//   6. A pending scene load; destroyed objects freed; subsystems' EndFrame (store commit).
//
// The application is paused while the player cannot see it (the window back end sets it when
// focus is lost or the window is minimised or sent to the background). Frames go on meanwhile;
// subsystems hear of each change through OnApplicationPause (audio holds its output).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/EngineState.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class SceneObject;

// A part of the runtime that takes part in the frame; each hook runs where the frame order
// above says, for every subsystem in the order they were added.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void PollInput() {}
    virtual void AfterInput() {}  // the frame's pointer state is set: route it (UI)
    virtual void FixedStep(float stepSeconds) {}
    virtual void BeforeRoutines() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // The application went out of sight (true) or came back (false); once per change, and at
    // once to a subsystem added while it is paused.
    virtual void OnApplicationPause(bool paused) {}
};

class Engine {
public:
    Engine();   // becomes the current engine; starts in an empty scene named ""
    // Destroys every object of its scenes, then its subsystems, then its per-engine state; the
    // previous engine (if any) becomes current again. Objects made outside any scene that are
    // still alive then are orphaned: their handles read empty.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // asserts that an engine exists
    static bool HasCurrent() { return current_ != nullptr; }
    static Engine* CurrentOrNull() { return current_; }

    void RunFrame(double realDeltaSeconds);
    void LoadSceneNow(const std::string& name);  // outside a frame only: start-up and tests

    // --- subsystems, owned by the engine, found by type
    template <class T>
    T& AddSubsystem(std::unique_ptr<T> subsystem);
    template <class T>
    T* GetSubsystem() const;

    // --- state read by the static accessors
    TimeState& GetTime() { return time_; }
    const PointerState& Pointer() const { return pointer_; }
    // The next frame's raw pointer; a hold keeps the source it was pressed with.
    void SetPointer(bool down, Vector2 positionPixels, PointerSource source = PointerSource::Screen);
    void AddPointerWheel(float notches) { rawWheelNotches_ += notches; }  // summed into the next frame
    void SetScreenSize(int widthPixels, int heightPixels);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // Out of sight; false until a window back end says otherwise. A change is passed on to
    // every subsystem's OnApplicationPause; setting the same value again does nothing.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return applicationPaused_; }
    // Raised after the subsystems hear of a change, at the moment it happens (in the browser
    // that can be between frames): for components that must act before the next frame runs.
    Event<bool>& ApplicationPauseChanged() { return applicationPauseChanged_; }
    RoutineScheduler& Routines() { return routines_; }
    ObjectRegistry& Objects() { return objects_; }  // the handles of this engine's objects
    Scene& ActiveScene() { return *activeScene_; }
    Scene& PersistentScene() { return *persistentScene_; }

    // --- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
    void RequestSceneLoad(const std::string& name);

    std::size_t LiveComponentCount() const;
    // Counts changes of parent in the engine's scenes, so that what a cache derived from the
    // hierarchy (the physics world's collider-to-body links) knows when to look again.
    std::uint64_t HierarchyRevision() const { return hierarchyRevision_; }

    // Per-engine state of the modules above the core (EngineState.h).
    template <class T>
    T& State() { return state_.Get<T>(); }
    template <class T>
    T* FindState() const { return state_.Find<T>(); }

    // Runtime internals: re-entrant scratch lists for walks over a subtree that call out into
    // components (borrow, use, return in the same scope).
    std::vector<SceneObject*>& BorrowWalkList();
    void ReturnWalkList();

private:
    friend class SceneObject;
    friend class Component;

    void RegisterComponent(Component& component);  // at creation: update order, start queue
    void QueueStart(Component& component);    // it has just become AwaitingStart
    template <class Hook>
    void ForEachSubsystem(Hook&& hook);
    void RunStartSteps();
    void RunFrameStep(void (Component::*step)());  // Update or LateUpdate of every stepping component
    void RunUpdates();
    void RunLateUpdates();
    void CarryOutSceneLoad();
    void CollectGarbage();  // frees destroyed objects at the frame's safe point
    void Bury(std::unique_ptr<SceneObject> object);
    void NoteDestroyedComponent(SceneObject& owner);  // compacts the owner's list later
    void UnqueueStart(Component& component);  // it has just left AwaitingStart
    void BeginDeferredActivation() { ++deferActivation_; }
    void EndDeferredActivation(std::size_t firstComponent);
    bool ActivationDeferred() const { return deferActivation_ > 0; }

    static inline Engine* current_ = nullptr;

    // First, so that it goes last: every other member may still hold or free objects.
    ObjectRegistry objects_;
    TimeState time_;
    PointerState pointer_;
    bool rawPointerDown_ = false;
    Vector2 rawPointerPosition_{0.0f};
    PointerSource rawPointerSource_ = PointerSource::Screen;
    float rawWheelNotches_ = 0.0f;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    bool applicationPaused_ = false;
    Event<bool> applicationPauseChanged_;

    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineSubsystem>> subsystems_;
    std::map<std::type_index, EngineSubsystem*> subsystemsByType_;

    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::string pendingSceneLoad_;
    bool hasPendingSceneLoad_ = false;

    std::vector<Component*> components_;    // creation order; destroyed ones are skipped
    std::vector<Component*> startQueue_;    // awaiting Start, in creation order
    std::uint64_t nextCreationSequence_ = 1;
    std::uint64_t hierarchyRevision_ = 0;
    int deferActivation_ = 0;
    bool runningStartSteps_ = false;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Scene>> sceneGraveyard_;
    std::vector<SceneObject*> objectsToCompact_;
    std::vector<std::unique_ptr<std::vector<SceneObject*>>> walkLists_;
    std::size_t walkDepth_ = 0;

    EngineStateTable state_;  // cleared in ~Engine after the objects are gone
    Engine* previous_ = nullptr;
};

template <class T>
T& Engine::AddSubsystem(std::unique_ptr<T> subsystem) {
    T& added = *subsystem;
    subsystemsByType_[std::type_index(typeid(T))] = subsystem.get();
    subsystems_.push_back(std::move(subsystem));
    if (applicationPaused_) added.OnApplicationPause(true);
    return added;
}

template <class T>
T* Engine::GetSubsystem() const {
    auto found = subsystemsByType_.find(std::type_index(typeid(T)));
    return found == subsystemsByType_.end() ? nullptr : static_cast<T*>(found->second);
}

}  // namespace engine
