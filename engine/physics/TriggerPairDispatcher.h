#pragma once
// Internal to engine/physics: Bullet's collision dispatcher with one shortcut for trigger pairs.
// Of a pair with a trigger, PhysicsWorld reads only contact points that overlap, and Bullet
// pushes nothing. So when such a pair of a box and another convex shape lies apart along one of
// the box's face normals by more than kProvenApartUnits, the exact narrow phase is left out that
// step and the pair's old contact points are dropped. Why: every traffic car's hull is paired
// with the road box under it (their bounding boxes, grown by Bullet's contact threshold, meet
// across the car's clearance), and a GJK search of hull against box each step was most of the
// physics step; the test along the road's up axis is one support look-up. Every other pair goes
// through Bullet's own near call-back unchanged.
//
//   TriggerPairDispatcher dispatcher(configuration);   // in place of btCollisionDispatcher

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace engine::physics_detail {

class TriggerPairDispatcher final : public btCollisionDispatcher {
public:
    // Far more than GJK's error at the game's scales, far less than a car's clearance.
    static constexpr float kProvenApartUnits = 0.005f;

    explicit TriggerPairDispatcher(btCollisionConfiguration* configuration);

    bool ShortcutEnabled() const { return shortcutEnabled_; }
    void SetShortcutEnabled(bool enabled) { shortcutEnabled_ = enabled; }  // off: Bullet's own path always
    std::uint64_t PairTestsSkipped() const { return pairTestsSkipped_; }   // since construction

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    btManifoldArray manifoldScratch_;  // keeps its capacity: a skip allocates nothing
    std::uint64_t pairTestsSkipped_ = 0;
    bool shortcutEnabled_ = true;
};

// A box and a convex shape other than a box, in either order, lie apart by more than gapUnits
// along one of the box's face normals (margins included). False for any other pair of shapes.
bool ApartAlongABoxFace(const btCollisionObject& a, const btCollisionObject& b, float gapUnits);

}  // namespace engine::physics_detail
