#pragma once
// A node of the scene: name, tag, an own active flag, one Transform and its components.
//
//   SceneObject& car = SceneObject::Create("Car");          // into the active scene
//   auto& player = car.AddComponent<PlayerController>();    // Awake/OnEnable now if active
//   SceneObject& coin = SceneObject::CreateTemplate("Coin"); // inactive, outside the scene
//   SceneObject& copy = SceneObject::Instantiate(coin, position, rotation);
//   SceneObject::Destroy(copy);                              // at once, also mid-iteration
//
// Objects are owned by their scene (roots) or parent (children). Refer to them across the
// scene with Ref<SceneObject>; a raw pointer is only safe within the current call.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject final : public Object {
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // --- creation and destruction
    static SceneObject& Create(std::string name = "Object");     // a root in the active scene
    static SceneObject& CreateTemplate(std::string name);        // held by the active scene
    // Deep copy of the tree with its components, placed at position / rotation as a root.
    static SceneObject& Instantiate(const SceneObject& original, const Vector3& position,
                                    const Quaternion& rotation);
    static SceneObject& Instantiate(const SceneObject& original);  // keeps the original's placement
    static void Destroy(SceneObject& object);  // the object, its children and components, at once
    static void Destroy(Component& component);
    static void DontDestroyOnLoad(SceneObject& object);  // its root survives scene loads
    static SceneObject* FindWithTag(std::string_view tag);  // first active object with the tag
    static SceneObject* Find(std::string_view name);        // first active object with the name

    // --- identity
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // --- activity
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsTemplate() const;  // part of a template tree (never active in the hierarchy)
    bool IsDestroyed() const { return destroyed_; }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    // Room for this many children, so that attaching them later (a pooled effect riding on a
    // pooled object in play) allocates nothing.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Scene* GetScene() const;  // the scene that holds its root

    // --- components
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;   // appends every T on this object
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // this object first
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    std::size_t ComponentCount() const { return components_.size(); }
    Component& GetComponentAt(std::size_t index) const { return *components_[index]; }

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;

    explicit SceneObject(std::string name);
    static SceneObject& CreateRoot(std::string name, bool isTemplate);  // in the active scene
    void AttachComponent(std::unique_ptr<Component> component, Component* (*clone)(const Component&));
    SceneObject* Parent() const { return parent_; }
    SceneObject& Root();
    void Reparent(SceneObject* parent, bool keepWorldPlacement);
    std::unique_ptr<SceneObject> DetachFromOwner();  // from its parent's or scene's list
    void CollectTree(std::vector<SceneObject*>& out);  // this object and its subtree, pre-order
    void RefreshActiveInHierarchy();  // recompute the cached flag through the subtree
    // After the own flag or the parent changed: refresh, then the call-backs the change implies.
    void ApplyHierarchyChange(bool wasActiveInHierarchy);
    void CallOnActiveSubtree(void (Component::*step)());  // for each component still active
    void CallAwake();                 // Awake for each awaiting component of the subtree
    void CallOnEnable();              // OnEnable for each enabled component of the subtree
    void CallOnDisable();             // OnDisable and routine stop through the subtree
    void CallOnDestroy();
    void MarkDestroyed();             // handles stop resolving through the subtree
    std::unique_ptr<SceneObject> CloneTree(CloneScope& scope) const;

    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplateRoot_ = false;
    bool destroyed_ = false;
    bool destroying_ = false;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Component* (*clone)(const Component&) = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        clone = [](const Component& original) -> Component* {
            return new T(static_cast<const T&>(original));
        };
    }
    AttachComponent(std::move(component), clone);
    return added;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (component->IsAlive()) {
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        }
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_) {
        if (component->IsAlive()) {
            if (auto* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
        }
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (const auto& child : children_) {
        if (child->destroyed_) continue;
        if (!includeInactive && !child->activeSelf_) continue;
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return;
    GetComponents<T>(out);
    for (const auto& child : children_) {
        if (!child->destroyed_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
}

}  // namespace engine
