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
// Cloning in play allocates, so a pool's owner fills it while its scene loads: to the most
// members the game's rules let stand at once (its owner works that out from the tuning), or to
// the largest size the pool reached in this engine's earlier runs if that is more. The largest
// size is kept per engine (across scene loads) under a key, the pool's name unless it is given
// one, and covers what a bound misses (knocked-about cars, a tuning without a bound). A filled
// pool that grows all the same logs it once per new size and moves GrowthsAfterFill().
//
//   pool::Fill(listCarControl, carBound, "traffic car", [&](std::size_t i) { return carPrefabs[i % n].Get(); });
//
// A restart loads the scene again; its pools would clone everything anew in the new run's first
// frame. So the engine keeps the clones of every filled pool: KeepClonesForNextScene, at the end
// of the frame that asks for the reload, puts each one back (no parent, inactive) and moves it to
// the persistent scene, and the next scene's Fill of the same key takes them before it clones.
// A clone is a copy of the template with its run-time state reset on reuse, as in any reuse.

#include <algorithm>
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
// Clones taken by filled pools beyond their fill, in this engine: each one allocated in play.
std::size_t GrowthsAfterFill();
// Notes that the pool under the key was filled, and logs and counts a clone it takes later.
void RecordFilled(std::string_view key);
void ReportGrowth(std::string_view key, std::size_t size);
// The clones of filled pools, noted under their key so that they can outlive their scene.
void RecordClone(std::string_view key, engine::SceneObject& clone);
// Puts every noted clone back and keeps it for the next scene (see above); call it after the last
// frame of the scene is drawn, before the scene is loaded again.
void KeepClonesForNextScene();
// The clones kept under the key, for the pool to take (the key's record starts afresh).
std::vector<engine::Ref<engine::SceneObject>> TakeKeptClones(std::string_view key);

template <class Member>
Member* MemberOf(engine::SceneObject& object) {
    if constexpr (std::is_same_v<Member, engine::SceneObject>) {
        return &object;
    } else {
        return object.GetComponent<Member>();
    }
}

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
    Member* member = MemberOf<Member>(clone);
    if (member == nullptr) {
        // A template without the pool's component would be cloned again on every request.
        engine::SceneObject::Destroy(clone);
        ReportMissingTemplate(poolName);
        return nullptr;
    }
    members.emplace_back(member);
    RecordClone(poolName, clone);
    return member;
}

template <class Member>
Member* TakeFree(std::vector<engine::Ref<Member>>& members, const engine::SceneObject* templateObject,
                 std::string_view poolName, std::string_view peakKey = {}) {
    if (Member* free = FindFree(members)) return free;
    const std::string_view key = peakKey.empty() ? poolName : peakKey;
    Member* member = AddClone(members, templateObject, key);
    if (member != nullptr) {
        RecordSize(key, members.size());
        ReportGrowth(key, members.size());
    }
    return member;
}

// Takes the clones a restart kept under the key, then adds inactive clones until the pool holds
// `size` members or its recorded peak, whichever is more; templateAt(i) gives the template of
// the i-th member (const engine::SceneObject*). Stops at the first missing template. From then
// on a clone the pool takes is reported (ReportGrowth).
template <class Member, class TemplateAt>
void Fill(std::vector<engine::Ref<Member>>& members, std::size_t size, std::string_view peakKey, TemplateAt templateAt) {
    RecordFilled(peakKey);
    for (const engine::Ref<engine::SceneObject>& kept : TakeKeptClones(peakKey)) {
        engine::SceneObject* object = kept.Get();
        Member* member = object != nullptr ? MemberOf<Member>(*object) : nullptr;
        if (member == nullptr) continue;
        members.emplace_back(member);
        RecordClone(peakKey, *object);
    }
    const std::size_t target = std::max(size, PeakSize(peakKey));
    if (members.size() >= target) return;
    members.reserve(target);
    while (members.size() < target) {
        if (AddClone(members, templateAt(members.size()), peakKey) == nullptr) return;
    }
}

}  // namespace pool
