/*
 * Runs the game one frame at a time and owns what lives between frames: the clock, the pointer,
 * the subsystems, the active and persistent scenes, the component list and the start queue.
 * RunFrame takes input, physics, start steps, updates, routines and rendering in a fixed order and
 * ends at a safe point. Call-backs may create, destroy or disable components at any moment, so the
 * passes walk their lists by index. Destroyed objects and replaced scenes wait in graveyards until
 * CollectGarbage frees them.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// A frame that took very long runs at most this many physics steps, so that a slow frame
// cannot cause an ever longer one.
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

// Engines nest: previous_ takes the old current engine before the body replaces it, and the
// destructor puts it back. Destroy them in reverse order of creation.
Engine::Engine()
    : activeScene_(std::make_unique<Scene>("")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      previous_(current_) {
    current_ = this;
    components_.reserve(1024);
    startQueue_.reserve(256);
}

Engine::~Engine() {
    // The scenes go first, while this engine is still current and its subsystems exist, because a
    // component being destroyed reaches its routines and start queue through the engine. The loops
    // rely on Destroy taking the object out of the list.
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
        while (!scene->roots_.empty()) SceneObject::Destroy(*scene->roots_.back());
        while (!scene->templates_.empty()) SceneObject::Destroy(*scene->templates_.back());
    }
    CollectGarbage();
    subsystems_.clear();
    state_.Clear();
    current_ = previous_;
}

Engine& Engine::Current() {
    assert(current_ != nullptr && "no Engine exists: create one before using scene objects");
    return *current_;
}

void Engine::SetPointer(bool down, Vector2 positionPixels, PointerSource source) {
    rawPointerDown_ = down;
    rawPointerPosition_ = positionPixels;
    // A release keeps the source of the press it ends.
    if (down) rawPointerSource_ = source;
}

void Engine::SetScreenSize(int widthPixels, int heightPixels) {
    // At least 1 x 1, so a window that reports 0 x 0 never gives a zero size.
    screenWidth_ = std::max(1, widthPixels);
    screenHeight_ = std::max(1, heightPixels);
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

// Only notes the name; the load waits for the safe point. Of several requests in a frame, the last
// one wins.
void Engine::RequestSceneLoad(const std::string& name) {
    pendingSceneLoad_ = name;
    hasPendingSceneLoad_ = true;
}

// Frees the old scene before it returns, so it must not be called from a call-back of an object in
// that scene.
void Engine::LoadSceneNow(const std::string& name) {
    RequestSceneLoad(name);
    CarryOutSceneLoad();
    CollectGarbage();
}

// --- the frame -----------------------------------------------------------------------------

template <class Hook>
void Engine::ForEachSubsystem(Hook&& hook) {
    // By index: a hook may add a subsystem (a component finding its world on first use).
    for (std::size_t i = 0; i < subsystems_.size(); ++i) hook(*subsystems_[i]);
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    // Only those there now: one added by a hook here has been told already, as it was added.
    const std::size_t count = subsystems_.size();
    for (std::size_t i = 0; i < count; ++i) subsystems_[i]->OnApplicationPause(paused);
    applicationPauseChanged_.Raise(paused);
}

void Engine::RunFrame(double realDeltaSeconds) {
    realDeltaSeconds = std::max(0.0, realDeltaSeconds);
    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    // With a scale of 0.5, a real 0.02 s gives a deltaTime of 0.01 and an unscaledDeltaTime of
    // 0.02.
    const double scaledDeltaSeconds = realDeltaSeconds * time_.EffectiveScale();
    time_.deltaTime = static_cast<float>(scaledDeltaSeconds);
    time_.gameTime += scaledDeltaSeconds;
    time_.realTime += realDeltaSeconds;
    routines_.SetClock(time_.frameCount, time_.gameTime, time_.realTime);

    // 1. Input
    ForEachSubsystem([&](EngineSubsystem& s) { s.PollInput(); });
    // Both edges compare the new raw state with last frame's held, so held may be updated only
    // after them.
    pointer_.pressedThisFrame = rawPointerDown_ && !pointer_.held;
    pointer_.releasedThisFrame = !rawPointerDown_ && pointer_.held;
    if (pointer_.pressedThisFrame) pointer_.source = rawPointerSource_;
    pointer_.held = rawPointerDown_;
    pointer_.positionPixels = rawPointerPosition_;
    pointer_.wheelNotches = rawWheelNotches_;
    // Used up here, so that a wheel movement counts in one frame only.
    rawWheelNotches_ = 0.0f;
    ForEachSubsystem([](EngineSubsystem& s) { s.AfterInput(); });

    // 2. Physics, in fixed steps of game time
    time_.physicsAccumulator += scaledDeltaSeconds;
    int steps = 0;
    // With steps of 0.02 s, 0.05 s in the accumulator runs two steps and carries 0.01 s over. The
    // 1e-9 lets a step run when rounding leaves the sum a hair short.
    while (time_.physicsAccumulator + 1e-9 >= time_.fixedDeltaTime) {
        // Reached only when a ninth step is due. The backlog is dropped: a 1 s frame at 0.02 s a
        // step simulates 0.16 s and forgets the rest.
        if (steps == kMaxPhysicsStepsPerFrame) {
            time_.physicsAccumulator = 0.0;
            break;
        }
        time_.physicsAccumulator -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        ForEachSubsystem([&](EngineSubsystem& s) { s.FixedStep(time_.fixedDeltaTime); });
        time_.inFixedStep = false;
        routines_.ResumeAfterPhysicsStep();
        ++steps;
    }

    // 3. Start steps, then Update
    RunStartSteps();
    RunUpdates();

    // 4. Routines whose wait is over
    ForEachSubsystem([&](EngineSubsystem& s) { s.BeforeRoutines(); });
    routines_.ResumeDueWaits();

    // 5. LateUpdate, render, end of frame
    RunLateUpdates();
    ForEachSubsystem([&](EngineSubsystem& s) { s.Render(); });
    routines_.ResumeAtEndOfFrame();

    // 6. Safe point
    CarryOutSceneLoad();
    CollectGarbage();
    ForEachSubsystem([&](EngineSubsystem& s) { s.EndFrame(); });
}

void Engine::RunStartSteps() {
    // Starts may create components whose own start is then due in this same pass.
    runningStartSteps_ = true;
    // The size is read anew each time round, since a Start may insert into the queue. An entry
    // that is not active and enabled is passed over and stays queued.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* component = startQueue_[i];
        if (component == nullptr || component->life_ != ComponentLife::AwaitingStart || !component->IsActiveAndEnabled()) {
            continue;
        }
        // State and slot change before the call: a Start that disables its own component then
        // takes the Enabled to Disabled path, and the empty slot sorts first in QueueStart. With 5
        // and 9 queued, a component 3 queued by 5's Start lands between the empty slot and 9, and
        // is started next.
        component->life_ = ComponentLife::Enabled;
        startQueue_[i] = nullptr;
        component->Start();
    }
    runningStartSteps_ = false;
    std::erase_if(startQueue_, [](Component* c) { return c == nullptr || c->HasStarted(); });
}

// Destroyed components stay in the list until CollectGarbage, so the pointers hold during the
// pass; HasStarted is false for them and they are skipped.
void Engine::RunFrameStep(void (Component::*step)()) {
    // Components created during the pass are appended and have not started: they step next frame.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (component->HasStarted() && component->enabled_ && component->owner_->activeInHierarchy_) {
            (component->*step)();
        }
    }
}

void Engine::RunUpdates() { RunFrameStep(&Component::Update); }
void Engine::RunLateUpdates() { RunFrameStep(&Component::LateUpdate); }

// --- components ----------------------------------------------------------------------------

void Engine::RegisterComponent(Component& component) {
    // The number sets the order of Starts, whatever the order of enabling.
    component.creationSequence_ = nextCreationSequence_++;
    components_.push_back(&component);
}

void Engine::QueueStart(Component& component) {
    auto earlier = [](const Component* a, const Component* b) {
        // Tombstones of the running start pass sort first; they are dropped when it ends.
        if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
        return a->creationSequence_ < b->creationSequence_;
    };
    startQueue_.insert(std::upper_bound(startQueue_.begin(), startQueue_.end(), &component, earlier), &component);
}

void Engine::UnqueueStart(Component& component) {
    auto found = std::find(startQueue_.begin(), startQueue_.end(), &component);
    // Not an error: the start pass may already have emptied this component's slot.
    if (found == startQueue_.end()) return;
    if (runningStartSteps_) {
        *found = nullptr;  // the start pass is walking the queue: leave a tombstone
    } else {
        startQueue_.erase(found);
    }
}

void Engine::EndDeferredActivation(std::size_t firstComponent) {
    assert(deferActivation_ > 0);
    // Deferrals nest, and only the outermost end activates, from the firstComponent it was given.
    if (--deferActivation_ > 0) return;
    // Every new component is created before any is enabled: first all Awakes, then OnEnables.
    for (std::size_t i = firstComponent; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (!component->IsDestroyed() && component->owner_->activeInHierarchy_) component->RunAwake();
    }
    // Tests again, because an Awake may have destroyed or deactivated others. Components added
    // meanwhile are reached too, and their life state keeps a call-back from running twice.
    for (std::size_t i = firstComponent; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (!component->IsDestroyed() && component->owner_->activeInHierarchy_) component->RunOnEnable();
    }
}

void Engine::Bury(std::unique_ptr<SceneObject> object) { graveyard_.push_back(std::move(object)); }

// An owner may be listed several times; compacting it again finds nothing to remove.
void Engine::NoteDestroyedComponent(SceneObject& owner) { objectsToCompact_.push_back(&owner); }

std::size_t Engine::LiveComponentCount() const {
    return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                  [](const Component* c) { return !c->IsDestroyed(); }));
}

// Lends scratch lists as a stack: a walk started inside another gets the next list, and a returned
// one is reused with its capacity. Lists are held by pointer, so a borrowed reference survives
// growth of walkLists_. Pair each call with ReturnWalkList, innermost first.
std::vector<SceneObject*>& Engine::BorrowWalkList() {
    if (walkDepth_ == walkLists_.size()) walkLists_.push_back(std::make_unique<std::vector<SceneObject*>>());
    std::vector<SceneObject*>& list = *walkLists_[walkDepth_++];
    list.clear();
    return list;
}

void Engine::ReturnWalkList() {
    assert(walkDepth_ > 0);
    --walkDepth_;
}

// --- safe point ----------------------------------------------------------------------------

void Engine::CarryOutSceneLoad() {
    if (!hasPendingSceneLoad_) return;
    // Cleared before anything is destroyed or built, so a load requested meanwhile is kept for the
    // next safe point. The name is copied because such a request overwrites it.
    hasPendingSceneLoad_ = false;
    const std::string name = pendingSceneLoad_;
    auto builder = builders_.find(name);
    // With an unknown name the current scene stays as it is.
    if (builder == builders_.end()) {
        Log::Error("scene: no scene named '" + name + "' is registered; register it with SceneManager::RegisterScene");
        return;
    }
    Scene& old = *activeScene_;
    while (!old.roots_.empty()) SceneObject::Destroy(*old.roots_.back());
    while (!old.templates_.empty()) SceneObject::Destroy(*old.templates_.back());
    // Destroyed objects still point at their scene until they are freed.
    sceneGraveyard_.push_back(std::move(activeScene_));
    activeScene_ = std::make_unique<Scene>(name);

    // The old scene's components still fill the slots below this index; the builder's are appended
    // from here on.
    const std::size_t firstComponent = components_.size();
    BeginDeferredActivation();
    builder->second(*activeScene_);
    EndDeferredActivation(firstComponent);
}

void Engine::CollectGarbage() {
    if (graveyard_.empty() && objectsToCompact_.empty() && sceneGraveyard_.empty()) return;
    // Raw pointers leave the engine's lists before what they point to is freed.
    std::erase_if(components_, [](const Component* c) { return c->IsDestroyed(); });
    std::erase_if(startQueue_, [](const Component* c) { return c == nullptr || c->IsDestroyed(); });
    for (SceneObject* owner : objectsToCompact_) {
        // Reads the owner, so the graveyard must not be cleared before this loop.
        if (owner->destroyed_) continue;  // freed with its tree below
        std::erase_if(owner->components_, [](const auto& c) { return c->IsDestroyed(); });
    }
    objectsToCompact_.clear();
    // Objects before scenes, since they point at their scene until they are gone.
    graveyard_.clear();
    sceneGraveyard_.clear();
}

}  // namespace engine
