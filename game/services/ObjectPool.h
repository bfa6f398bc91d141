#pragma once
// The pool rule shared by every pool of the game: the road builder's, the traffic spawner's and
// the leaderboard view's rows. A pool is an ordered list that only grows; a member is free when
// its scene object is not active in the scene (inactive itself or under an inactive parent).
// TakeFree hands out the first free member in list order, or clones the template at the origin
// with no rotation and no parent, makes the clone inactive and appends it. The member is
// returned as it was left and is not reserved: the caller activates it before it asks the same
// pool again.
//
//   engine::SceneObject* lamp = pool::TakeFree(listLeftLamp, leftLampPrefab.Get(), "left lamp");
//   CarController* car = pool::TakeFree(listCarControl, chosenTemplate, "traffic car");
//
// A pool is rebuilt with its scene, yet each run needs about as many members as the run before.
// So the largest size each pool reached is kept per engine (across scene loads) under a key,
// the pool's name unless it is given one, and the pool's owner fills a new pool to that size
// when its run starts: after a restart, play clones nothing until a pool outgrows its best.
//
//   pool::FillToPeak(listCarControl, "traffic car", [&](std::size_t i) { return carPrefabs[i % n].Get(); });

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace pool {

template <class Member>
engine::SceneObject& ObjectOf(Member& member) {
    if constexpr (std::is_same_v<Member, engine::SceneObject>) {
        return member;
    } else {
        return member.Owner();
    }
}

// The first free member, or nullptr. Members destroyed by somebody else read as empty and
// are passed over.
template <class Member>
Member* FindFree(const std::vector<engine::Ref<Member>>& members) {
    for (const engine::Ref<Member>& ref : members) {
        Member* member = ref.Get();
        if (member != nullptr && !ObjectOf(*member).ActiveInHierarchy()) return member;
    }
    return nullptr;
}

// A clone of the template at the world origin, no rotation, no parent, made inactive.
engine::SceneObject& CloneInactive(const engine::SceneObject& templateObject);

// Logs that a pool could not grow: the scene left out its template (or the component).
void ReportMissingTemplate(std::string_view poolName);

// The largest size recorded under the key in this engine (0 when none), and a new record.
std::size_t PeakSize(std::string_view key);
void RecordSize(std::string_view key, std::size_t size);  // kept when larger than the record
// Members every pool of this engine has cloned so far, start-up fills included: a frame in
// which it moves is one where a pool grew.
std::size_t ClonesMade();

// Clones the template and adds it to the pool; nullptr (logged) without the template or the
// template without the pool's component.
template <class Member>
Member* AddClone(std::vector<engine::Ref<Member>>& members, const engine::SceneObject* templateObject,
                 std::string_view poolName) {
    if (templateObject == nullptr) {
        ReportMissingTemplate(poolName);
        return nullptr;
    }
    engine::SceneObject& clone = CloneInactive(*templateObject);
    Member* member = nullptr;
    if constexpr (std::is_same_v<Member, engine::SceneObject>) {
        member = &clone;
    } else {
        member = clone.GetComponent<Member>();
    }
    if (member == nullptr) {
        // A template without the pool's component would be cloned again on every request.
        engine::SceneObject::Destroy(clone);
        ReportMissingTemplate(poolName);
        return nullptr;
    }
    members.emplace_back(member);
    return member;
}

template <class Member>
Member* TakeFree(std::vector<engine::Ref<Member>>& members, const engine::SceneObject* templateObject,
                 std::string_view poolName, std::string_view peakKey = {}) {
    if (Member* free = FindFree(members)) return free;
    Member* member = AddClone(members, templateObject, poolName);
    if (member != nullptr) RecordSize(peakKey.empty() ? poolName : peakKey, members.size());
    return member;
}

// Adds inactive clones until the pool holds its recorded peak; templateAt(i) gives the template
// of the i-th member (const engine::SceneObject*). Stops at the first missing template.
template <class Member, class TemplateAt>
void FillToPeak(std::vector<engine::Ref<Member>>& members, std::string_view peakKey, TemplateAt templateAt) {
    const std::size_t peak = PeakSize(peakKey);
    if (members.size() >= peak) return;
    members.reserve(peak);
    while (members.size() < peak) {
        if (AddClone(members, templateAt(members.size()), peakKey) == nullptr) return;
    }
}

}  // namespace pool
