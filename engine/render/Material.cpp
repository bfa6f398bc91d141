/*
 * Copies a material under a marked name, sharing its texture by pointer.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::MakeInstance() const {
    auto instance = std::make_shared<Material>(*this);
    instance->name_ = name_ + " (Instance)";
    return instance;
}

}  // namespace engine
