#pragma once
// Small fixtures for the physics tests: objects with a box collider and an optional body, and a
// component that records the trigger enters its object hears ("Self<Other").

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::testing {

inline std::vector<std::string>& Enters() {
    static std::vector<std::string> enters;
    return enters;
}

class EnterRecorder : public Component {
public:
    std::function<void(Collider& other)> onEnter;  // runs after the enter is recorded

protected:
    void OnTriggerEnter(Collider& other) override {
        Enters().push_back(Owner().Name() + "<" + other.Owner().Name());
        if (onEnter) onEnter(other);
    }
};

enum class BodyKind { None, Kinematic, Dynamic };

struct BoxSpec {
    const char* name;
    Vector3 position{0.0f};
    bool trigger = false;
    BodyKind body = BodyKind::None;
};

// A 1 x 1 x 1 box; dynamic bodies float (no gravity) unless the test turns gravity on.
inline SceneObject& MakeBox(const BoxSpec& box) {
    SceneObject& object = SceneObject::Create(box.name);
    object.GetTransform().SetPosition(box.position);
    if (box.body != BodyKind::None) {
        auto& body = object.AddComponent<Rigidbody>();
        body.SetKinematic(box.body == BodyKind::Kinematic);
        body.SetUseGravity(false);
    }
    object.AddComponent<BoxCollider>().SetTrigger(box.trigger);
    object.AddComponent<EnterRecorder>();
    return object;
}

// One frame is one physics step of 1/50 s.
struct PhysicsFixture {
    PhysicsFixture() { Enters().clear(); }
    Engine engine;
    HeadlessDriver driver{engine, 1.0 / 50.0};
};

}  // namespace engine::testing
