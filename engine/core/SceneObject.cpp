// Scene objects. Sections (search for "// ---"):
//   creation and destruction   roots, templates, Instantiate's clone, Destroy, finding
//   activity                   active flags and the call-backs they cause
//   hierarchy                  detaching and re-parenting
//   components                 attaching
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Borrows one of the engine's re-entrant walk lists for the lifetime of the scope.
class WalkList {
public:
    // Several lists can be out at once: Destroy keeps its own while CallOnDisable, CallOnDestroy
    // and MarkDestroyed each borrow another.
    WalkList() : engine_(Engine::Current()), list_(engine_.BorrowWalkList()) {}
    ~WalkList() { engine_.ReturnWalkList(); }
    std::vector<SceneObject*>& Objects() { return list_; }

private:
    Engine& engine_;
    std::vector<SceneObject*>& list_;
};

void CopyPlacement(const Transform& from, Transform& to) {
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalScale(from.LocalScale());
    // Several angle triples give one orientation (y at 370 and at 10 degrees, say), so the angles
    // themselves are copied while they still produce the stored rotation. Otherwise the quaternion
    // decides.
    if (const Vector3 euler = from.LocalEulerAngles(); from.LocalRotation() == math::FromEulerDegrees(euler)) {
        to.SetLocalEulerAngles(euler);  // keeps angles read back as set
    } else {
        to.SetLocalRotation(from.LocalRotation());
    }
}

}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}
SceneObject::~SceneObject() = default;

// --- creation and destruction --------------------------------------------------------------

SceneObject& SceneObject::CreateRoot(std::string name, bool isTemplate) {
    Scene& scene = Engine::Current().ActiveScene();
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
    object->scene_ = &scene;
    object->isTemplateRoot_ = isTemplate;
    object->activeInHierarchy_ = !isTemplate;
    // Taken before the move. It stays valid when the scene's list grows, because the list holds
    // pointers and the object itself does not move.
    SceneObject& created = *object;
    (isTemplate ? scene.templates_ : scene.roots_).push_back(std::move(object));
    return created;
}

SceneObject& SceneObject::Create(std::string name) { return CreateRoot(std::move(name), false); }
SceneObject& SceneObject::CreateTemplate(std::string name) { return CreateRoot(std::move(name), true); }

// Takes the world placement, so the copy of a child stands where the original stands although the
// copy becomes a root.
SceneObject& SceneObject::Instantiate(const SceneObject& original) {
    return Instantiate(original, original.GetTransform().Position(), original.GetTransform().Rotation());
}

SceneObject& SceneObject::Instantiate(const SceneObject& original, const Vector3& position,
                                      const Quaternion& rotation) {
    assert(!original.destroyed_ && "Instantiate: the original was destroyed");
    Engine& engine = Engine::Current();
    const std::size_t firstComponent = engine.components_.size();
    // The copy's call-backs wait at least until EndDeferredActivation, when the tree is remapped,
    // placed and listed in the scene, so Awake never meets a half-built copy.
    engine.BeginDeferredActivation();
    std::unique_ptr<SceneObject> copy;
    {
        CloneScope scope;
        copy = original.CloneTree(scope);
        // Needs the mappings of the whole tree, since a component may refer to an object that is
        // cloned after it.
        scope.Remap();
    }
    Scene& scene = engine.ActiveScene();
    copy->scene_ = &scene;
    // CloneTree has already copied the local rotation. For an original without a parent that is
    // also the world rotation, so an equal value is not set again, which could lose the angles
    // CopyPlacement kept. The local rotation of a child is relative to its parent, so there the
    // given one must be set.
    const bool keepEuler = rotation == original.GetTransform().Rotation() && original.parent_ == nullptr;
    copy->transform_.SetLocalPosition(position);
    if (!keepEuler) copy->transform_.SetLocalRotation(rotation);
    // Needs scene_ set first: a root without a scene counts as inactive.
    copy->RefreshActiveInHierarchy();
    SceneObject& placed = *copy;
    scene.roots_.push_back(std::move(copy));
    engine.EndDeferredActivation(firstComponent);
    return placed;
}

// Copies depth first: the object's own values, its live components, then its children. The top
// copy comes back without parent or scene and inactive, and isTemplateRoot_ is not copied, so the
// copy of a template can become active once Instantiate gives it a scene.
std::unique_ptr<SceneObject> SceneObject::CloneTree(CloneScope& scope) const {
    std::unique_ptr<SceneObject> copy(new SceneObject(name_));
    copy->tag_ = tag_;
    copy->activeSelf_ = activeSelf_;
    CopyPlacement(transform_, copy->transform_);
    scope.AddMapping(*this, *copy);
    for (const auto& component : components_) {
        // Destroy(Component&) marks a component without erasing it here from its owner's list, so
        // dead ones may still be met.
        if (!component->IsAlive()) continue;
        // AddComponent leaves clone_ null when the component type has no copy constructor.
        assert(component->clone_ != nullptr &&
               "Instantiate: a component in the template is not copyable; give it a copy constructor");
        Component* cloned = component->clone_(*component);
        scope.AddMapping(*component, *cloned);
        // Handing clone_ on lets the copy be an original for Instantiate in its turn.
        copy->AttachComponent(std::unique_ptr<Component>(cloned), component->clone_);
    }
    for (const auto& child : children_) {
        std::unique_ptr<SceneObject> childCopy = child->CloneTree(scope);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

void SceneObject::Destroy(SceneObject& object) {
    if (object.destroying_ || object.destroyed_) return;
    Engine& engine = Engine::Current();
    WalkList walk;
    std::vector<SceneObject*>& tree = walk.Objects();
    object.CollectTree(tree);
    // The whole subtree is flagged before the first call-back. A call-back that destroys one of
    // these nodes again returns at the check above, and RefreshActiveInHierarchy can no longer
    // turn any of them active.
    for (SceneObject* node : tree) node->destroying_ = true;

    if (object.activeInHierarchy_) {
        // Lowered before the call-backs, because CallOnDisable passes over nodes that are still
        // active.
        for (SceneObject* node : tree) node->activeInHierarchy_ = false;
        object.CallOnDisable();
    }
    object.CallOnDestroy();
    object.MarkDestroyed();
    if (std::unique_ptr<SceneObject> owned = object.DetachFromOwner()) engine.Bury(std::move(owned));
}

void SceneObject::Destroy(Component& component) {
    if (component.IsDestroyed()) return;
    Engine& engine = Engine::Current();
    if (component.IsEnableCalled()) engine.Routines().StopAllOf(component);
    component.RunOnDisable();
    component.RunOnDestroy();
    component.MarkDestroyed(engine);
    engine.NoteDestroyedComponent(component.Owner());
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.Root();
    if (root.isTemplateRoot_ || root.destroyed_) return;
    Engine& engine = Engine::Current();
    Scene& persistent = engine.PersistentScene();
    if (root.scene_ == &persistent) return;
    // Must come before scene_ changes: DetachFromOwner looks for the root in the list of the scene
    // that scene_ names. No call-backs follow, as the move leaves the active flags alone.
    std::unique_ptr<SceneObject> owned = root.DetachFromOwner();
    root.scene_ = &persistent;
    persistent.roots_.push_back(std::move(owned));
}

namespace {
// Searches depth first without recursion. Roots and children are pushed last to first so that the
// first is popped first: roots A and B, with C under A, are tried as A, C, B.
template <class Match>
SceneObject* FindActive(Scene& scene, Match&& match) {
    std::vector<Transform*> stack;
    for (std::size_t i = scene.RootCount(); i-- > 0;) stack.push_back(&scene.GetRoot(i).GetTransform());
    while (!stack.empty()) {
        Transform* node = stack.back();
        stack.pop_back();
        SceneObject& object = node->Owner();
        // Leaves out the subtree as well, since nothing below an inactive object is active in the
        // hierarchy.
        if (!object.ActiveInHierarchy()) continue;
        if (match(object)) return &object;
        for (std::size_t i = node->ChildCount(); i-- > 0;) stack.push_back(&node->GetChild(i));
    }
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    Engine& engine = Engine::Current();
    auto match = [tag](const SceneObject& object) { return object.CompareTag(tag); };
    // The active scene goes first: an object in the persistent scene is returned only if no active
    // object here matches.
    if (SceneObject* found = FindActive(engine.ActiveScene(), match)) return found;
    return FindActive(engine.PersistentScene(), match);
}

SceneObject* SceneObject::Find(std::string_view name) {
    Engine& engine = Engine::Current();
    auto match = [name](const SceneObject& object) { return object.Name() == name; };
    if (SceneObject* found = FindActive(engine.ActiveScene(), match)) return found;
    return FindActive(engine.PersistentScene(), match);
}

// --- activity ------------------------------------------------------------------------------

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    // Read before the refresh, to compare with afterwards. Under an inactive parent the flag is
    // false both times, so only activeSelf_ changes and no call-back runs.
    const bool wasActive = activeInHierarchy_;
    ApplyHierarchyChange(wasActive);
}

bool SceneObject::IsTemplate() const {
    const SceneObject* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return node->isTemplateRoot_;
}

Scene* SceneObject::GetScene() const {
    const SceneObject* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return node->scene_;
}

SceneObject& SceneObject::Root() {
    SceneObject* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return *node;
}

void SceneObject::RefreshActiveInHierarchy() {
    // A root has no parent to ask, so it counts as under an active one if it is in a scene and is
    // no template.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (!isTemplateRoot_ && scene_ != nullptr);
    activeInHierarchy_ = activeSelf_ && parentActive && !destroying_ && !destroyed_;
    // Goes from the top down, because each child reads the flag its parent has just been given.
    for (const auto& child : children_) child->RefreshActiveInHierarchy();
}

// Uses the list as its own queue, so nodes come level by level: A with children B and C, and D
// under B, gives A, B, C, D. A parent comes before its children, and entries already in the list
// are kept.
void SceneObject::CollectTree(std::vector<SceneObject*>& out) {
    const std::size_t first = out.size();
    out.push_back(this);
    // Goes by index and reads the size anew, since push_back may move the list's storage.
    for (std::size_t i = first; i < out.size(); ++i) {
        for (const auto& child : out[i]->children_) out.push_back(child.get());
    }
}

// The walks below call out into components, which may create, destroy or move objects: the
// subtree is listed first, and each node is checked again before its call-backs run.

void SceneObject::CallOnActiveSubtree(void (Component::*step)()) {
    WalkList walk;
    CollectTree(walk.Objects());
    for (SceneObject* node : walk.Objects()) {
        // Size and flag are read again on each round: a call-back may add a component, which is
        // then reached too, or deactivate the node, which ends its calls.
        for (std::size_t i = 0; i < node->components_.size() && node->activeInHierarchy_; ++i) {
            (node->components_[i].get()->*step)();
        }
    }
}

void SceneObject::CallAwake() { CallOnActiveSubtree(&Component::RunAwake); }
void SceneObject::CallOnEnable() { CallOnActiveSubtree(&Component::RunOnEnable); }

void SceneObject::CallOnDisable() {
    Engine& engine = Engine::Current();
    WalkList walk;
    CollectTree(walk.Objects());
    for (SceneObject* node : walk.Objects()) {
        if (node->activeInHierarchy_) continue;  // re-activated by an earlier call-back
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            Component& component = *node->components_[i];
            engine.Routines().StopAllOf(component);
            component.RunOnDisable();
        }
    }
}

// Unlike the activity walks, this one does not test activeInHierarchy_, so components on inactive
// objects get their call as well.
void SceneObject::CallOnDestroy() {
    WalkList walk;
    CollectTree(walk.Objects());
    for (SceneObject* node : walk.Objects()) {
        for (std::size_t i = 0; i < node->components_.size(); ++i) node->components_[i]->RunOnDestroy();
    }
}

void SceneObject::MarkDestroyed() {
    Engine& engine = Engine::Current();
    WalkList walk;
    // Lists the subtree afresh, so objects that a call-back has put under this one since Destroy
    // began are marked too.
    CollectTree(walk.Objects());
    for (SceneObject* node : walk.Objects()) {
        for (const auto& component : node->components_) component->MarkDestroyed(engine);
        node->destroyed_ = true;
        node->activeInHierarchy_ = false;
        node->ReleaseHandle();
    }
}

// --- hierarchy -----------------------------------------------------------------------------

std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    auto take = [this](std::vector<std::unique_ptr<SceneObject>>& list) -> std::unique_ptr<SceneObject> {
        auto found = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        if (found == list.end()) return nullptr;
        // Moved out before the erase, which would otherwise delete this object. Erasing keeps the
        // order of the remaining siblings, on which the walks and searches depend.
        std::unique_ptr<SceneObject> owned = std::move(*found);
        list.erase(found);
        return owned;
    };
    std::unique_ptr<SceneObject> owned;
    if (parent_ != nullptr) {
        owned = take(parent_->children_);
    } else if (scene_ != nullptr) {
        owned = isTemplateRoot_ ? take(scene_->templates_) : take(scene_->roots_);
    }
    // Only the parent link is cleared; scene_ keeps its value until the caller sets another.
    parent_ = nullptr;
    return owned;
}

void SceneObject::Reparent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_ || destroyed_) return;
    // Climbs from the new parent to its root. Meeting this object would mean a cycle, cut off from
    // every scene; with assertions off the call then changes nothing.
    for (SceneObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent_) {
        assert(ancestor != this && "SetParent: an object cannot become a child of its own subtree");
        if (ancestor == this) return;
    }
    // World values and scene are read while the old parent is still linked: both depend on the
    // chain of parents, which DetachFromOwner breaks.
    const Vector3 worldPosition = transform_.Position();
    const Quaternion worldRotation = transform_.Rotation();
    const Vector3 worldScale = transform_.LossyScale();
    const bool wasActive = activeInHierarchy_;
    Scene* scene = GetScene();

    std::unique_ptr<SceneObject> owned = DetachFromOwner();
    assert(owned && "SetParent: the object has no owner");
    if (Engine::HasCurrent()) ++Engine::Current().hierarchyRevision_;
    if (parent != nullptr) {
        // Just roots carry a scene and the template flag; from here on both are found through the
        // new parent's root.
        scene_ = nullptr;
        isTemplateRoot_ = false;
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        // A child set free becomes a root of the scene its former root was in.
        scene_ = scene ? scene : &Engine::Current().ActiveScene();
        if (isTemplateRoot_) {
            scene_->templates_.push_back(std::move(owned));
        } else {
            scene_->roots_.push_back(std::move(owned));
        }
    }

    if (keepWorldPlacement) {
        const Transform* newParent = transform_.Parent();
        // Along an axis, a world scale of 6 under a parent scaled by 2 becomes a local 3; without
        // a parent the divisor is 1.
        const Vector3 parentScale = newParent ? newParent->LossyScale() : Vector3(1.0f);
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
        transform_.SetLocalScale(worldScale / parentScale);
    }

    ApplyHierarchyChange(wasActive);
}

void SceneObject::ApplyHierarchyChange(bool wasActive) {
    // Refreshes the whole subtree before any call-back, so that each one sees the final flags.
    RefreshActiveInHierarchy();
    if (wasActive == activeInHierarchy_) return;
    if (activeInHierarchy_) {
        if (Engine::Current().ActivationDeferred()) return;  // the builder's end calls them
        // Two full walks: the Awake calls of the subtree are done before its first OnEnable.
        CallAwake();
        CallOnEnable();
    } else {
        CallOnDisable();
    }
}

// --- components ----------------------------------------------------------------------------

void SceneObject::AttachComponent(std::unique_ptr<Component> component, Component* (*clone)(const Component&)) {
    Engine& engine = Engine::Current();
    Component& attached = *component;
    // Owner, list entry and registration are all in place before Awake, which may already use its
    // object and look up components on it. On an inactive object the call-backs wait until
    // ApplyHierarchyChange finds it active.
    attached.owner_ = this;
    attached.clone_ = clone;
    components_.push_back(std::move(component));
    engine.RegisterComponent(attached);
    if (activeInHierarchy_ && !engine.ActivationDeferred()) {
        attached.RunAwake();
        // Tested again because Awake may have deactivated or destroyed the object.
        if (activeInHierarchy_) attached.RunOnEnable();
    }
}

}  // namespace engine
