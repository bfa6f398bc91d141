/*
 * Decides for each broadphase pair whether Bullet's exact narrow phase has to run. The near
 * call-back picks out trigger pairs and asks for a face of the box that separates the two shapes;
 * if there is one, it empties the pair's old contacts and stops there. The test errs one way only:
 * true means a gap was found, while false merely hands the pair to Bullet.
 */
#include "engine/physics/TriggerPairDispatcher.h"

namespace engine::physics_detail {
namespace {

// The farthest the shape reaches along a world direction, its margin included.
btScalar Reach(const btCollisionObject& object, const btConvexShape& shape, const btVector3& direction) {
    const btTransform& pose = object.getWorldTransform();
    // A vector times the basis multiplies by its transpose, which turns the world direction into
    // the shape's own axes. The support point found there goes back through the pose before it is
    // measured.
    const btVector3 local = shape.localGetSupportingVertex(direction * pose.getBasis());
    return (pose * local).dot(direction);
}

bool BoxAndConvexApart(const btCollisionObject& boxObject, const btBoxShape& box, const btCollisionObject& other,
                       const btConvexShape& convex, float gapUnits) {
    const btTransform& pose = boxObject.getWorldTransform();
    const btVector3 halfExtents = box.getHalfExtentsWithMargin();
    // Up first: the commonest case is a shape resting above a floor.
    for (const int axis : {1, 0, 2}) {
        const btVector3 normal = pose.getBasis().getColumn(axis);
        const btScalar centre = pose.getOrigin().dot(normal);
        // The negated reach along -normal is the shape's lowest point along the normal. With the
        // box centre at 0, a half extent of 0.5 and a lowest point of 0.6, the gap is 0.1, well
        // over 0.005. One such axis is proof enough.
        if (-Reach(other, convex, -normal) - (centre + halfExtents[axis]) > gapUnits) return true;
        // The same test for the opposite face.
        if ((centre - halfExtents[axis]) - Reach(other, convex, normal) > gapUnits) return true;
    }
    return false;
}

}  // namespace

bool ApartAlongABoxFace(const btCollisionObject& a, const btCollisionObject& b, float gapUnits) {
    const btCollisionShape* shapeA = a.getCollisionShape();
    const btCollisionShape* shapeB = b.getCollisionShape();
    if (shapeA == nullptr || shapeB == nullptr) return false;
    const bool boxA = shapeA->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool boxB = shapeB->getShapeType() == BOX_SHAPE_PROXYTYPE;
    // Two boxes: Bullet's own box test is about as cheap as this one.
    if (boxA == boxB) return false;
    // Exactly one shape is a box from here on. isConvex() must hold before the cast to
    // btConvexShape; a compound or triangle mesh fails it and ends at the final false.
    if (boxA && shapeB->isConvex()) {
        return BoxAndConvexApart(a, *static_cast<const btBoxShape*>(shapeA), b, *static_cast<const btConvexShape*>(shapeB), gapUnits);
    }
    if (boxB && shapeA->isConvex()) {
        return BoxAndConvexApart(b, *static_cast<const btBoxShape*>(shapeB), a, *static_cast<const btConvexShape*>(shapeA), gapUnits);
    }
    return false;
}

TriggerPairDispatcher::TriggerPairDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    manifoldScratch_.reserve(4);
    setNearCallback(&TriggerPairDispatcher::NearCallback);
}

void TriggerPairDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                         const btDispatcherInfo& info) {
    // The cast holds because only this class's constructor installs the call-back.
    auto& self = static_cast<TriggerPairDispatcher&>(dispatcher);
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool triggerPair = !a->hasContactResponse() || !b->hasContactResponse();
    // Cheap tests come first. needsCollision keeps filtered pairs out of the skip count, and
    // continuous queries go to Bullet because they need more than a gap at the present poses.
    if (self.shortcutEnabled_ && triggerPair && info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
        dispatcher.needsCollision(a, b) && ApartAlongABoxFace(*a, *b, kProvenApartUnits)) {
        // Points from a step when the two still touched would otherwise read as touching.
        if (pair.m_algorithm != nullptr) {
            self.manifoldScratch_.resize(0);
            pair.m_algorithm->getAllContactManifolds(self.manifoldScratch_);
            // Only the points go; the manifolds stay with the pair's algorithm for when the shapes
            // come close again.
            for (int i = 0; i < self.manifoldScratch_.size(); ++i) self.manifoldScratch_[i]->clearManifold();
        }
        ++self.pairTestsSkipped_;
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace engine::physics_detail
