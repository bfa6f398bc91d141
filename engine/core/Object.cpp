/*
 * Ties each object to a handle in the current engine's registry, and redirects references after a
 * clone. While a CloneScope is registered there, copy-constructed refs add their own addresses to
 * it and destroyed refs take theirs out. AddMapping pairs originals with copies, and Remap then
 * rewrites the recorded refs.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/ObjectRegistry.h"

namespace engine {
namespace {

ObjectRegistry* CurrentRegistry() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? &engine->Objects() : nullptr;
}

}  // namespace

Object::Object() { JoinCurrentRegistry(); }
// The source is ignored on purpose: sharing its handle would let one object's destruction release
// the other's slot.
Object::Object(const Object&) { JoinCurrentRegistry(); }
Object::~Object() { ReleaseHandle(); }

void Object::JoinCurrentRegistry() {
    registry_ = CurrentRegistry();
    assert(registry_ != nullptr && "no Engine exists: create one before any scene object or component");
    // Without assertions such an object still works on its own; nothing can refer to it.
    if (registry_ != nullptr) handle_ = registry_->Add(*this);
}

void Object::ReleaseHandle() {
    // Lets the destructor run after an earlier release, and covers an object whose registry went
    // first and emptied its handle.
    if (handle_.IsEmpty()) return;
    registry_->Remove(handle_);
    handle_ = {};
}

Object* Object::Resolve(Handle handle) {
    if (handle.IsEmpty()) return nullptr;
    const ObjectRegistry* registry = CurrentRegistry();
    return registry != nullptr ? registry->Resolve(handle) : nullptr;
}

RefBase::RefBase(const RefBase& other) : handle_(other.handle_) {
    if (CloneScope* scope = CloneScope::Active()) scope->copiedRefs_.push_back(this);
}

// Not recorded in a clone scope; only copy construction is.
RefBase& RefBase::operator=(const RefBase& other) {
    handle_ = other.handle_;
    return *this;
}

RefBase::~RefBase() {
    CloneScope* scope = CloneScope::Active();
    if (scope == nullptr) return;
    // A temporary made during the copy must not be remapped after it is gone.
    auto& refs = scope->copiedRefs_;
    // Searched from the back, where the most recent copies are.
    auto found = std::find(refs.rbegin(), refs.rend(), this);
    // A reverse iterator's base() is one past its element, so the next one's base() is the element
    // itself.
    if (found != refs.rend()) refs.erase(std::next(found).base());
}

CloneScope::CloneScope() : registry_(CurrentRegistry()) {
    assert(registry_ != nullptr && "no Engine exists: Instantiate needs one");
    if (registry_ == nullptr) return;
    assert(registry_->cloneScope_ == nullptr && "clone scopes do not nest");
    registry_->cloneScope_ = this;
}

CloneScope::~CloneScope() {
    // Uses the stored registry, so it clears the one it set even if another engine is current by
    // now.
    if (registry_ != nullptr) registry_->cloneScope_ = nullptr;
}

CloneScope* CloneScope::Active() {
    const ObjectRegistry* registry = CurrentRegistry();
    return registry != nullptr ? registry->ActiveCloneScope() : nullptr;
}
void CloneScope::AddMapping(const Object& original, const Object& copy) {
    mapping_.emplace_back(original.GetHandle(), copy.GetHandle());
}

void CloneScope::Remap() {
    // Slot order is enough for the search; the full comparison below also checks generation and
    // registry.
    auto bySlot = [](const auto& a, const auto& b) { return a.first.slot < b.first.slot; };
    std::sort(mapping_.begin(), mapping_.end(), bySlot);
    for (RefBase* ref : copiedRefs_) {
        auto found = std::lower_bound(mapping_.begin(), mapping_.end(),
                                      std::pair<Handle, Handle>{ref->handle_, {}}, bySlot);
        // With slot 5 mapped to 9, a ref to 5 now points at 9, while a ref to an unmapped object
        // keeps its target.
        if (found != mapping_.end() && found->first == ref->handle_) ref->handle_ = found->second;
    }
    copiedRefs_.clear();
}

}  // namespace engine
