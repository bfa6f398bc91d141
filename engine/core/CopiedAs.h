#pragma once
// Members that say how a component's copy treats them, so that its copy constructor can stay
// `= default` and a field added later is copied without anyone listing it. A template's clone
// (SceneObject::Instantiate) copies settings; what an object gathers while it runs belongs to
// that object alone.
//
//   FreshWhenCopied<std::vector<TrailPoint>> points_;   // a clone starts with no points
//   points_->push_back(point);  points_->clear();  for (auto& p : *points_) ...
//   OwnCopyWhenCopied<Material> instance_;              // a clone gets its own copy of the pointee
//
// Neither assigns on copy assignment: components are not assigned (Component deletes it).

#include <memory>
#include <utility>

namespace engine {

// A value a copy does not take: the copy starts from T{}.
template <class T>
class FreshWhenCopied {
public:
    FreshWhenCopied() = default;
    FreshWhenCopied(const FreshWhenCopied&) : value_() {}
    FreshWhenCopied& operator=(const FreshWhenCopied&) = delete;

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

// A shared_ptr whose copy points to a copy of the pointee (or to nothing, like the original),
// so that a change through one object never reaches the other.
template <class T>
class OwnCopyWhenCopied {
public:
    OwnCopyWhenCopied() = default;
    OwnCopyWhenCopied(const OwnCopyWhenCopied& other)
        : pointer_(other.pointer_ ? std::make_shared<T>(*other.pointer_) : nullptr) {}
    OwnCopyWhenCopied& operator=(const OwnCopyWhenCopied&) = delete;

    OwnCopyWhenCopied& operator=(std::shared_ptr<T> pointer) {
        pointer_ = std::move(pointer);
        return *this;
    }
    void reset() { pointer_.reset(); }
    T* get() const { return pointer_.get(); }
    T& operator*() const { return *pointer_; }
    T* operator->() const { return pointer_.get(); }
    explicit operator bool() const { return pointer_ != nullptr; }
    bool operator==(std::nullptr_t) const { return pointer_ == nullptr; }

private:
    std::shared_ptr<T> pointer_;
};

}  // namespace engine
