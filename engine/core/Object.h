#pragma once
// Identity and weak references for everything that lives in a scene.
//
// Every SceneObject and Component is an Object with a Handle (slot + generation) in the
// registry of the Engine that was current when it was made (ObjectRegistry.h). A Ref<T> holds a
// handle, never a pointer: it reads as empty from the moment its target is destroyed, and
// resolves only while its own engine is the current one, so no reference can dangle.
//
//   Ref<CarController> target = car;      // from a pointer or reference
//   if (CarController* c = target.Get()) c->Flash();
//
// Refs copied while a template is being cloned are remapped to the copy (see Instantiate).

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Slot and generation in one engine's registry; generation 0 is the empty handle.
struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    std::uint32_t registry = 0;  // the id of the registry that gave it out

    bool IsEmpty() const { return generation == 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

class ObjectRegistry;

class Object {
public:
    virtual ~Object();
    Handle GetHandle() const { return handle_; }
    bool IsAlive() const { return !handle_.IsEmpty(); }  // false once destroyed

    // The live object behind a handle in the current engine, or nullptr.
    static Object* Resolve(Handle handle);

protected:
    Object();  // joins the current engine's registry; asserts that an engine exists
    // A copy is a new object with an identity of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }

    // Called when the object is destroyed: its handle stops resolving at once, although the
    // memory lives on until the frame's safe point.
    void ReleaseHandle();

private:
    friend class ObjectRegistry;
    void JoinCurrentRegistry();

    Handle handle_;
    ObjectRegistry* registry_ = nullptr;  // the one that gave out handle_
};

// Non-template part of Ref<T>, so that cloning can remap refs of every type.
class RefBase {
public:
    Handle GetHandle() const { return handle_; }

protected:
    RefBase() = default;
    explicit RefBase(const Object* target) : handle_(target ? target->GetHandle() : Handle{}) {}
    RefBase(const RefBase& other);
    RefBase& operator=(const RefBase& other);
    ~RefBase();

    Object* ResolveObject() const { return Object::Resolve(handle_); }

private:
    friend class CloneScope;
    Handle handle_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref(T& target) : RefBase(&target) {}

    T* Get() const { return static_cast<T*>(ResolveObject()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return GetHandle() == other.GetHandle(); }
    bool operator==(const T* other) const { return Get() == other; }
};

// While alive, every RefBase copy is recorded; Remap() then points the recorded refs whose
// targets were copied at the copies. Used by Instantiate, in the current engine; scopes do not
// nest.
class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    void AddMapping(const Object& original, const Object& copy);
    void Remap();

    static CloneScope* Active();  // of the current engine

private:
    friend class RefBase;
    ObjectRegistry* registry_;
    std::vector<RefBase*> copiedRefs_;
    std::vector<std::pair<Handle, Handle>> mapping_;  // original -> copy, sorted by Remap
};

}  // namespace engine
