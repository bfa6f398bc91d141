#pragma once
// Internal to engine/physics: which collider pairs are touching, so that each pair reports its
// trigger enter once when it starts touching, and again only after it has separated.
// Pairs are named by the colliders' creation sequences, so their order never depends on
// addresses. Every buffer here keeps its capacity from step to step: a steady stream of
// contacts allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

struct ColliderPair {
    std::uint64_t first = 0;   // the smaller creation sequence
    std::uint64_t second = 0;  // the larger one

    static ColliderPair Of(std::uint64_t a, std::uint64_t b) { return a < b ? ColliderPair{a, b} : ColliderPair{b, a}; }
    friend bool operator==(const ColliderPair&, const ColliderPair&) = default;
    friend auto operator<=>(const ColliderPair&, const ColliderPair&) = default;
};

class TriggerContacts {
public:
    // Room for that many touching pairs, and as many entering in one step, with no allocation.
    void Reserve(std::size_t pairs);
    // The buffer to fill with the pairs touching after a step (any order, duplicates allowed);
    // it starts empty.
    std::vector<ColliderPair>& TouchingNow() { return touchingNow_; }
    // Takes the pairs in TouchingNow() as the touching set and returns those that were not
    // touching before, sorted. The result stays valid until the next Update.
    const std::vector<ColliderPair>& Update();
    // The collider left the world: its pairs are no longer touching.
    void Forget(std::uint64_t colliderSequence);
    std::size_t TouchingCount() const { return touching_.size(); }

private:
    std::vector<ColliderPair> touching_;     // sorted, unique
    std::vector<ColliderPair> touchingNow_;  // being filled for the next Update
    std::vector<ColliderPair> entered_;      // the last Update's result
};

}  // namespace engine::physics_detail
