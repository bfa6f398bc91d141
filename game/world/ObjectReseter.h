#pragma once
// The recycler: a trigger volume behind the player's car. While the run is Playing it follows
// the car along +z at the distance it had at the scene's start; in every state it retires what
// its volume touches by deactivating it, which frees it in its pool. A collider under a parent
// retires the parent as a whole (once, however many of its colliders touch in a row), and a
// retired parent tagged "Finish" (a road segment) has the road builder place the next segment.
// A collider without a parent is retired itself, whatever its tag.
//
// The object needs a trigger collider with a kinematic Rigidbody so that it meets the road's
// static colliders; segments carry their touching colliders on child nodes.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class ObjectReseter : public engine::Component {
public:
    const engine::SceneObject* CurrentObject() const { return currentObject.Get(); }
    float OriginalZDistance() const { return originalZDistance; }

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::SceneObject> currentObject;  // the parent retired last
    float originalZDistance = 0.0f;                  // units along z to the car, from the start
};
