/*
 * Keeps the render registry's list of lights in step with their lifetimes: construction and
 * copying both add the new object, destruction removes it.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Light::Light() { RenderRegistry<Light>::Add(*this); }

Light::Light(const Light& other)
    : Component(other), type(other.type), color(other.color), intensity(other.intensity), castShadows(other.castShadows) {
    RenderRegistry<Light>::Add(*this);
}

Light::~Light() { RenderRegistry<Light>::Remove(*this); }

}  // namespace engine
