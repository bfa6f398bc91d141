#pragma once
// A light for the back end's shading. Directional lights shine along their object's +z
// (Transform::Forward) from infinitely far away; more types can join LightType when the game needs them.
//
//   auto& sun = SceneObject::Create("Sun").AddComponent<Light>();
//   sun.GetTransform().SetEulerAngles({50, -30, 0});
//   sun.intensity = 1.2f;

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

enum class LightType {
    Directional,  // parallel rays along the object's forward axis
};

class Light : public Component, public RenderListed<Light> {
public:
    LightType type = LightType::Directional;
    Color color{};           // white
    float intensity = 1.0f;  // multiplies the colour
    bool castShadows = false;

    Vector3 Direction() const { return GetTransform().Forward(); }  // where the light travels, world
};

}  // namespace engine
